#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Writes a minimal little-endian ELF file holding the given sections (name, contents), 64-bit
// unless wide is false: enough for the section lookup, nothing that could run.
void WriteElfFile(const std::filesystem::path& path,
                  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& sections,
                  bool wide = true);
