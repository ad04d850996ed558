#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What goes into a version block: the fixed record's two version numbers, the translation list
// and the string tables. Texts are UTF-8; the block stores them as UTF-16.
struct VersionBlockContents {
    struct TStringTable {
        std::string key;  // eight hexadecimal digits: language then code page, "041904E3"
        std::vector<std::pair<std::string, std::string>> strings;  // name, value
    };

    std::array<std::uint16_t, 4> fileVersion{};  // major, minor, release, build
    std::array<std::uint16_t, 4> productVersion{};
    std::vector<std::uint32_t> translations;  // language in the low half, code page in the high half
    std::vector<TStringTable> tables;
};

// Lays the contents out in the published version-information layout: a VS_VERSION_INFO root
// holding VS_FIXEDFILEINFO, then StringFileInfo (one child per table) and VarFileInfo with
// Translation; every node is wLength, wValueLength, wType, a UTF-16 key and 32-bit padding.
// StringFileInfo is left out when there are no tables, VarFileInfo when there are no translations.
std::vector<std::uint8_t> WriteVersionBlock(const VersionBlockContents& contents);

// Parses "1.2.3.4" (missing parts are 0). Throws std::invalid_argument for anything else.
std::array<std::uint16_t, 4> ParseVersionNumber(const std::string& text);
