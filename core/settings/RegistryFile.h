#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Exceptions.h"

// Registry value types, numbered as the registry numbers them.
using TRegDataType = std::uint32_t;
constexpr TRegDataType REG_NONE = 0;
constexpr TRegDataType REG_SZ = 1;
constexpr TRegDataType REG_EXPAND_SZ = 2;
constexpr TRegDataType REG_BINARY = 3;
constexpr TRegDataType REG_DWORD = 4;
constexpr TRegDataType REG_MULTI_SZ = 7;
constexpr TRegDataType REG_QWORD = 11;

// One value: its type and its data bytes, as the registry holds them. In a REGEDIT4 file a text
// value is 8-bit text in the system code page followed by a NUL; in a version 5 file it is
// UTF-16LE followed by a NUL unit (RegistryFile::TextValue makes either).
struct RegValue {
    TRegDataType type = REG_NONE;
    std::string data;

    static RegValue String(std::string_view text);
    bool operator==(const RegValue&) const = default;
};

// A text that does not read as a registry file; the message names the line.
class ERegistryFileError : public Exception {
public:
    using Exception::Exception;
};

// A registry export file: keys in brackets, each followed by its values.
//
// Forms read, each written back in the form it was read in:
//   "REGEDIT4"                              8-bit text in the system code page (cp1251)
//   "Windows Registry Editor Version 5.00"  UTF-16LE after its byte order mark, as every regedit
//                                           since Windows 2000 exports; or UTF-8, with or without
//                                           a byte order mark
// with CR LF or LF line ends. A new file is REGEDIT4 with CR LF. In a version 5 file "text" is
// Unicode, and so are hex(2) and hex(7) lists, as UTF-16LE bytes.
//
// The file is kept line by line, so that everything this program does not change - other keys,
// values of types it never writes, comments, blank lines - is written back exactly as it was
// read. Changed and new values are written in the export form of their type:
//   "Name"="text"        REG_SZ ending in its only NUL, no line breaks; \ and " escaped
//   "Name"=dword:0000002a REG_DWORD of four bytes, little-endian
//   "Name"=hex:01,02     REG_BINARY
//   "Name"=hex(N):...    any other type N (hex), bytes as they are; a REG_EXPAND_SZ is its
//                        text and NUL, 8-bit or UTF-16LE by the form of the file
//   "Name"=-             deletes the value; [-Key] deletes a key with everything below it
// "@" names the default value. Long hex lists continue on the next line after a "\".
// Key paths and value names compare without letter case, as in the registry.
class RegistryFile {
public:
    static constexpr std::string_view kHeader = "REGEDIT4";
    static constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
    enum class Form : std::uint8_t { kRegedit4, kVersion5Utf16, kVersion5Utf8, kVersion5Utf8Bom };

    // A new file with the header and nothing else.
    RegistryFile();
    // Throws ERegistryFileError for bytes that are not a registry export in one of the forms,
    // among them a UTF-16 file cut in half a character and a REGEDIT4 text after a byte order
    // mark (regedit reads REGEDIT4 only as 8-bit text).
    static RegistryFile Parse(std::string_view bytes);
    // The file's bytes, in its form.
    std::string Text() const;
    Form GetForm() const { return form_; }
    // Texts are Unicode (version 5), not 8-bit.
    bool Wide() const { return form_ != Form::kRegedit4; }

    // A REG_SZ value of the text: 8-bit text for a REGEDIT4 file, UTF-8 for a version 5 one.
    RegValue TextValue(std::string_view text) const;
    // A text value's data up to its first NUL, in the same terms; lone surrogates become U+FFFD.
    std::string TextOf(const RegValue& value) const;

    // A key exists when it or a key below it is listed, and no later [-Key] removed it.
    bool KeyExists(std::string_view key) const;
    // Adds an empty [key] at the end when the key does not exist.
    void CreateKey(std::string_view key);
    // The value as the file leaves it, after every later line that sets or deletes it.
    std::optional<RegValue> Value(std::string_view key, std::string_view name) const;
    // Changes the value where it last stood, or adds it after the key's other values. A value
    // set to what it holds already keeps its lines as they were.
    void SetValue(std::string_view key, std::string_view name, const RegValue& value);

private:
    enum class EntryKind : std::uint8_t { kOther, kValue, kDelete };
    struct Entry {
        EntryKind kind = EntryKind::kOther;
        std::string name;
        RegValue value;
        // The lines as read; empty for an entry made or changed here.
        std::vector<std::string> lines;
    };
    struct Section {
        std::string key;
        bool deletes = false;
        std::string line;
        std::vector<Entry> entries;
    };

    // Appends an empty [key], set apart by a blank line.
    void AddSection(std::string_view key);
    // The index past the last [-Key] that removes key; sections before it no longer count.
    std::size_t LiveFrom(std::string_view key) const;

    // The text of a value that is written as "text": one that ends in its only NUL and holds
    // no line break.
    std::optional<std::string> PlainText(const RegValue& value) const;

    Form form_ = Form::kRegedit4;
    std::string header_;
    std::vector<std::string> preamble_;
    std::vector<Section> sections_;
    std::string eol_ = "\r\n";
};
