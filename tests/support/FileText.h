#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The whole content of a file as bytes ("" when it cannot be read).
std::string ReadAll(const std::filesystem::path& path);

// Writes the bytes as the file's whole content, making its folders first.
void WriteAll(const std::filesystem::path& path, const std::string& text);

// The same as byte vectors, for binary formats.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// The text converted by iconv from one encoding to another ("UTF-8", "UTF-16LE", "CP1251").
std::string Recode(const std::string& text, const char* from, const char* to);

// The names of the entries of a folder (not of its subfolders), sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);
