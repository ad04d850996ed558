#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A zip archive's members in order, name and bytes, read by libzip with its consistency
// checks; what could be read when it cannot read on. Two archives of the same pages differ in
// their members' times when written in different seconds, so tests compare these instead.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ZipMembers(const std::filesystem::path& path);
