#include "core/version/VersionInfoUnit.h"

#include <cstdio>
#include <vector>

#include "core/version/VersionInfo.h"

namespace {

const char* const kUnknown = "Unknown";

struct VersionBlock {
    bool present = false;
    std::uint16_t size = 0;
    std::vector<std::uint8_t> bytes;
};

VersionBlock ReadBlock(const std::string& path) {
    VersionBlock block;
    const std::uint32_t size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    // The size is kept in 16 bits; a block that does not fit is taken as none rather than cut.
    if (size == 0 || size > 0xFFFF) return block;
    block.size = static_cast<std::uint16_t>(size);
    block.bytes.assign(size, 0);
    block.present = GetFileVersionInfoA(path.c_str(), 0, size, block.bytes.data());
    return block;
}

// The program's own block is read on first use, not while statics are set up, where a failure
// could not be reported and the order against other statics is not ours to choose.
// /proc/self/exe is the running program's own file, whatever its path and however long it is,
// even when the file has since been replaced on disk.
VersionBlock& Block() {
    static VersionBlock block = ReadBlock("/proc/self/exe");
    return block;
}

std::uint32_t Dword(const void* at) {
    const auto* bytes = static_cast<const std::uint8_t*>(at);
    return bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[3]} << 24);
}

bool Query(const char* path, void** value, std::uint32_t* len) {
    VersionBlock& block = Block();
    return VerQueryValueA(block.bytes.data(), block.size, path, value, len);
}

}  // namespace

std::string InfoCategoryKey(TInfoCategory category) {
    switch (category) {
        case TInfoCategory::icVersion:
        case TInfoCategory::icShortVersion:
            return {};
        case TInfoCategory::icCompanyName:
            return "CompanyName";
        case TInfoCategory::icFileDescription:
            return "FileDescription";
        case TInfoCategory::icInternalName:
            return "InternalName";
        case TInfoCategory::icLegalCopyright:
            return "LegalCopyright";
        case TInfoCategory::icLegalTrademarks:
            return "LegalTrademarks";
        case TInfoCategory::icOriginalFilename:
            return "OriginalFilename";
        case TInfoCategory::icProductName:
            return "ProductName";
        case TInfoCategory::icComments:
            return "Comments";
    }
    return {};
}

void LoadVersionBlock(const std::string& path) {
    Block() = ReadBlock(path);
}

bool VerInfoPresent() {
    return Block().present;
}

std::string GetVersionDigits(bool Short) {
    if (!VerInfoPresent()) return kUnknown;
    void* value = nullptr;
    std::uint32_t len = 0;
    if (!Query("\\", &value, &len)) return kUnknown;
    const std::uint32_t ms = Dword(static_cast<const char*>(value) + 8);   // dwFileVersionMS
    const std::uint32_t ls = Dword(static_cast<const char*>(value) + 12);  // dwFileVersionLS
    std::string result = std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF);
    if (!Short) result += "." + std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFF);
    return result;
}

std::string GetVersionString(const std::string& Key) {
    if (!VerInfoPresent()) return kUnknown;
    void* value = nullptr;
    std::uint32_t len = 0;
    std::string segment;
    if (Query("\\VarFileInfo\\Translation", &value, &len) && len >= 4) {
        const std::uint32_t entry = Dword(value);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>((entry << 16) | (entry >> 16)));
        segment = digits;
    }
    const std::string path = "\\StringFileInfo\\" + segment + "\\" + Key;
    if (!Query(path.c_str(), &value, &len)) return kUnknown;
    return static_cast<const char*>(value);
}
