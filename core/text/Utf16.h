#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text in UTF-16LE, as the registry and the exports of its regedit hold it, to and from UTF-8.
//
// A registry text may hold a surrogate without its partner. For a file to be written back as it
// was read, such a unit is carried in UTF-8 as the three bytes it would take were it a
// character (the "WTF-8" form); iconv refuses it, hence the conversion here.
class Utf16 {
public:
    // Units of two bytes; an odd last byte is not read. A lone surrogate becomes U+FFFD.
    static std::string ToUtf8(std::string_view littleEndian);
    // The same, keeping a lone surrogate in its three bytes.
    static std::string ToWtf8(std::string_view littleEndian);
    // Nothing when the text is not UTF-8; a surrogate in three bytes is taken as it stands.
    static std::optional<std::string> FromUtf8(std::string_view utf8);
    // The same, a byte that starts no character becoming U+FFFD.
    static std::string FromUtf8Lossy(std::string_view utf8);
};
