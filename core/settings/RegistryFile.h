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

// One value: its type and its data bytes. Text values hold 8-bit text in the system code page
// followed by a NUL.
struct TRegValue {
    TRegDataType type = REG_NONE;
    std::string data;

    static TRegValue String(std::string_view text);
    bool operator==(const TRegValue&) const = default;
};

// A text that does not read as a registry file; the message names the line.
class ERegistryFileError : public Exception {
public:
    using Exception::Exception;
};

// A registry export file ("REGEDIT4"): keys in brackets, each followed by its values.
//
// The file is kept line by line, so that everything this program does not change - other keys,
// values of types it never writes, comments, blank lines - is written back exactly as it was
// read. Changed and new values are written in the export form of their type:
//   "Name"="text"        REG_SZ ending in its only NUL, no line breaks; \ and " escaped
//   "Name"=dword:0000002a REG_DWORD of four bytes, little-endian
//   "Name"=hex:01,02     REG_BINARY
//   "Name"=hex(N):...    any other type N (hex), bytes as they are; a REG_EXPAND_SZ is its
//                        8-bit text and NUL, as an export on an 8-bit system writes it
//   "Name"=-             deletes the value; [-Key] deletes a key with everything below it
// "@" names the default value. Long hex lists continue on the next line after a "\".
// Key paths and value names compare without letter case, as in the registry.
class TRegistryFile {
public:
    static constexpr std::string_view kHeader = "REGEDIT4";

    // A new file with the header and nothing else.
    TRegistryFile();
    // Throws ERegistryFileError for a text that is not a registry export.
    static TRegistryFile Parse(std::string_view text);
    std::string Text() const;

    // A key exists when it or a key below it is listed, and no later [-Key] removed it.
    bool KeyExists(std::string_view key) const;
    // Adds an empty [key] at the end when the key does not exist.
    void CreateKey(std::string_view key);
    // The value as the file leaves it, after every later line that sets or deletes it.
    std::optional<TRegValue> Value(std::string_view key, std::string_view name) const;
    // Changes the value where it last stood, or adds it after the key's other values.
    void SetValue(std::string_view key, std::string_view name, const TRegValue& value);

private:
    enum class EntryKind : std::uint8_t { kOther, kValue, kDelete };
    struct Entry {
        EntryKind kind = EntryKind::kOther;
        std::string name;
        TRegValue value;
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

    std::string header_;
    std::vector<std::string> preamble_;
    std::vector<Section> sections_;
    std::string eol_ = "\r\n";
};
