#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The program's version block travels in an ELF section of its executable file (Linux has no
// version resources). These three functions read it back the way the program expects them to;
// every length and offset in the file and in the block is checked, so a damaged or missing
// block only ever makes them fail.

// The ELF section that carries the version block.
inline constexpr const char* kVersionSectionName = ".folimar_version";

// The buffer size GetFileVersionInfoA needs for the version block of the executable file at path:
// the block and as much room again, where VerQueryValueA puts 8-bit copies of the texts it hands
// out. 0 when the file has no version block or cannot be read. *handle (if given) is set to 0.
std::uint32_t GetFileVersionInfoSizeA(const char* path, std::uint32_t* handle);

// Copies the version block of the file into data, which holds len bytes (at least the size
// above); the rest is cleared. True when the block was filled.
bool GetFileVersionInfoA(const char* path, std::uint32_t handle, std::uint32_t len, void* data);

// Looks a path up in a block filled by GetFileVersionInfoA whose buffer holds size bytes:
// "\" for the fixed record (VS_FIXEDFILEINFO), "\VarFileInfo\Translation" for the translation
// list, "\StringFileInfo\041904E3\ProductName" for a text. Names compare without regard to case.
// On success *buffer points at the value, a text as a zero-terminated copy in the system code
// page (written into the buffer's spare room), and *len is its length: bytes for binary data,
// characters without the terminator for a text. False when the path is not in the block or the
// block is damaged.
bool VerQueryValueA(void* block, std::uint32_t size, const char* subBlock, void** buffer, std::uint32_t* len);

// Where a section lies in an ELF file: its offset and size in bytes.
struct FileSection {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Finds the named section of the ELF file at path (32- or 64-bit, little-endian); nothing when
// the file is not such a file, has no such section, or its headers point outside the file.
std::optional<FileSection> FindElfSection(const std::string& path, const std::string& name);
