#pragma once

#include <string>
#include <string_view>

// The form a text takes in the settings: 8-bit in the system code page, as a REGEDIT4 file
// holds it. A text that code page cannot hold is stored in UTF-8 after a byte order mark
// instead of losing its characters.
class StoredText {
public:
    static std::string FromUtf8(std::string_view utf8);
    static std::string ToUtf8(std::string_view stored);
};
