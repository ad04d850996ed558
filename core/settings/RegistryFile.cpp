#include "core/settings/RegistryFile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/i18n/Tr.h"
#include "core/text/AsciiCase.h"
#include "core/text/Utf16.h"

namespace {

constexpr std::size_t kLineLimit = 80;
constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// True when key is ancestor itself or lies below it.
bool IsAncestorOrSelf(std::string_view ancestor, std::string_view key) {
    if (EqualIgnoringAsciiCase(ancestor, key)) return true;
    // The character after the shared start must be a backslash: A\B is an ancestor of A\B\C but
    // not of A\BC.
    return key.size() > ancestor.size() && key[ancestor.size()] == '\\' &&
           EqualIgnoringAsciiCase(key.substr(0, ancestor.size()), ancestor);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

// Unlike TrimLeft this also drops a CR, so a first line cut at its LF can be compared with the
// header before the line ends are known.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Gives -1 for anything that is not a hex digit; the callers turn that into an error with their
// own wording.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The reverse of Reader::Quoted for backslashes and quotes. Line breaks are not escaped here,
// which is why PlainText turns down values that contain them.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// The parameter is unsigned so that the byte FF prints as "ff" and is not widened to a negative
// int.
std::string HexByte(unsigned char byte) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02x", byte);
    return buffer;
}

class Reader {
public:
    explicit Reader(std::size_t lineNo) : lineNo_(lineNo) {}

    [[noreturn]] void Fail(const std::string& why) const {
        throw ERegistryFileError(Tr("line %1: %2", {std::to_string(lineNo_), why}));
    }

    // A quoted text from just after its opening quote; \\ and \" are the escapes, any other
    // backslash stands for itself. In a version 5 file \n and \r are line breaks, as Wine's
    // regedit writes them.
    std::string Quoted(std::string_view& s, bool wide) const {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"') {
                s.remove_prefix(i + 1);
                return out;
            }
            if (s[i] == '\\' && i + 1 < s.size()) {
                const char next = s[i + 1];
                if (next == '\\' || next == '"') {
                    ++i;
                } else if (wide && (next == 'n' || next == 'r')) {
                    out += next == 'n' ? '\n' : '\r';
                    ++i;
                    continue;
                }
            }
            out += s[i];
        }
        Fail(Tr("a quote is not closed"));
    }

    std::string HexList(std::string_view s) const {
        std::string bytes;
        s = TrimRight(TrimLeft(s));
        while (!s.empty()) {
            const std::size_t comma = s.find(',');
            const std::string_view token = TrimRight(TrimLeft(s.substr(0, comma)));
            if (token.empty() || token.size() > 2) Fail(Tr("a byte is not two hex digits"));
            int byte = 0;
            for (char c : token) {
                const int digit = HexDigit(c);
                if (digit < 0) Fail(Tr("a byte is not two hex digits"));
                byte = byte * 16 + digit;
            }
            bytes += static_cast<char>(byte);
            if (comma == std::string_view::npos) break;
            s = TrimLeft(s.substr(comma + 1));
        }
        return bytes;
    }

private:
    std::size_t lineNo_;
};

// The form of the file from its first bytes; text is what follows a byte order mark, turned
// into UTF-8 (held in decoded) for a UTF-16 file.
RegistryFile::Form ReadForm(std::string_view bytes, std::string& decoded, std::string_view& text) {
    using Form = RegistryFile::Form;
    if (bytes.starts_with(kUtf16Bom)) {
        decoded = Utf16::ToWtf8(bytes.substr(kUtf16Bom.size()));
        text = decoded;
        if (bytes.size() % 2 != 0)
            Reader(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1)
                .Fail(Tr("the file ends in half a UTF-16 character"));
        return Form::kVersion5Utf16;
    }
    if (bytes.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
        return Form::kVersion5Utf8Bom;
    }
    if (TrimRight(text.substr(0, text.find('\n'))) == RegistryFile::kVersion5Header)
        return Form::kVersion5Utf8;
    return Form::kRegedit4;
}

// The lines without their ends; crlf tells whether the first one ended in CR LF.
std::vector<std::string_view> SplitLines(std::string_view text, bool& crlf) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            // Every CR before the line end goes: one kept would read as the line end next time.
            while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (lines.empty()) crlf = true;
        }
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// The number of hex digits; -1 when one is not a hex digit.
std::int64_t HexNumber(std::string_view digits) {
    std::int64_t number = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return -1;
        number = number * 16 + digit;
    }
    return number;
}

// A value's data after its "=", continued lines joined; nothing for "-", which deletes it.
std::optional<RegValue> ReadData(std::string_view form, const Reader& reader, const RegistryFile& file) {
    if (form == "-") return std::nullopt;
    if (!form.empty() && form.front() == '"') {
        form.remove_prefix(1);
        const RegValue value = file.TextValue(reader.Quoted(form, file.Wide()));
        if (!TrimRight(form).empty()) reader.Fail(Tr("text follows a quoted value"));
        return value;
    }
    if (StartsNoCase(form, "dword:")) {
        const std::string_view digits = TrimRight(form.substr(6));
        const std::int64_t number = digits.size() > 8 ? -1 : HexNumber(digits);
        if (digits.empty() || number < 0) reader.Fail(Tr("a dword is not 1 to 8 hex digits"));
        RegValue value{REG_DWORD, {}};
        for (int b = 0; b < 4; ++b) value.data += static_cast<char>((number >> (8 * b)) & 0xFF);
        return value;
    }
    if (StartsNoCase(form, "hex:")) return RegValue{REG_BINARY, reader.HexList(form.substr(4))};
    if (StartsNoCase(form, "hex(")) {
        const std::size_t close = form.find("):");
        if (close == std::string_view::npos || close == 4 || close > 12)
            reader.Fail(Tr("a hex type is not closed"));
        const std::int64_t type = HexNumber(form.substr(4, close - 4));
        if (type < 0) reader.Fail(Tr("a hex type is not a hex number"));
        return RegValue{static_cast<TRegDataType>(type), reader.HexList(form.substr(close + 2))};
    }
    reader.Fail(Tr("a value has a form that is not known"));
}

}  // namespace

// The data includes the closing NUL, so "ab" becomes three bytes. This is the narrow form;
// TextValue picks the right one for a file.
RegValue RegValue::String(std::string_view text) {
    RegValue value{REG_SZ, std::string(text)};
    value.data += '\0';
    return value;
}

// A new file is the header and one blank line, so the first AddSection finds its separator already
// there.
RegistryFile::RegistryFile() : header_(kHeader), preamble_{""} {}

RegistryFile RegistryFile::Parse(std::string_view bytes) {
    std::string decoded;
    std::string_view text = bytes;
    const Form read = ReadForm(bytes, decoded, text);
    bool crlf = false;
    const std::vector<std::string_view> lines = SplitLines(text, crlf);

    RegistryFile file;
    file.form_ = read;
    file.preamble_.clear();
    file.eol_ = crlf ? "\r\n" : "\n";
    const std::string_view header = lines.empty() ? std::string_view() : TrimRight(lines[0]);
    if (read == Form::kRegedit4 ? header != kHeader : header != kVersion5Header) {
        if (header == kHeader) Reader(1).Fail(Tr("a REGEDIT4 file has no byte order mark"));
        Reader(1).Fail(Tr("the file does not start with REGEDIT4 or Windows Registry Editor Version 5.00"));
    }
    if (read == Form::kVersion5Utf8 || read == Form::kVersion5Utf8Bom) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!Utf16::FromUtf8(lines[i])) Reader(i + 1).Fail(Tr("a line is not UTF-8"));
    }
    file.header_ = lines[0];

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const Reader reader(i + 1);
        const std::string_view trimmed = TrimRight(TrimLeft(lines[i]));
        if (trimmed.empty() || trimmed.front() == ';') {
            if (file.sections_.empty())
                file.preamble_.emplace_back(lines[i]);
            else
                file.sections_.back().entries.push_back({EntryKind::kOther, {}, {}, {std::string(lines[i])}});
            continue;
        }
        if (trimmed.front() == '[') {
            if (trimmed.back() != ']') reader.Fail(Tr("a key line does not end with ]"));
            Section section;
            std::string_view key = trimmed.substr(1, trimmed.size() - 2);
            if (!key.empty() && key.front() == '-') {
                section.deletes = true;
                key.remove_prefix(1);
            }
            if (key.empty()) reader.Fail(Tr("a key has no name"));
            section.key = key;
            section.line = lines[i];
            file.sections_.push_back(std::move(section));
            continue;
        }
        if (trimmed.front() != '"' && trimmed.front() != '@')
            reader.Fail(Tr("a line is neither a key nor a value"));
        if (file.sections_.empty()) reader.Fail(Tr("a value comes before the first key"));

        Entry entry;
        entry.lines.emplace_back(lines[i]);
        std::string_view rest = trimmed.substr(1);
        if (trimmed.front() == '"') entry.name = reader.Quoted(rest, file.Wide());
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=') reader.Fail(Tr("a value name is not followed by ="));
        rest = TrimLeft(rest.substr(1));

        std::string data(rest);
        if (rest.empty() || rest.front() != '"') {
            // Hex lists may go on over several lines, each but the last ending in a backslash.
            while (!data.empty() && data.back() == '\\') {
                data.pop_back();
                if (i + 1 >= lines.size()) reader.Fail(Tr("a continued line is the last line"));
                ++i;
                entry.lines.emplace_back(lines[i]);
                data += TrimRight(TrimLeft(lines[i]));
            }
        }
        const std::optional<RegValue> value = ReadData(data, reader, file);
        entry.kind = value ? EntryKind::kValue : EntryKind::kDelete;
        if (value) entry.value = *value;
        file.sections_.back().entries.push_back(std::move(entry));
    }
    return file;
}

std::string RegistryFile::Text() const {
    std::string out = header_ + eol_;
    for (const auto& line : preamble_) out += line + eol_;
    for (const auto& section : sections_) {
        out += section.line + eol_;
        for (const auto& entry : section.entries) {
            if (!entry.lines.empty()) {
                for (const auto& line : entry.lines) out += line + eol_;
                continue;
            }
            std::string line = entry.name.empty() ? std::string("@") : "\"" + Escape(entry.name) + "\"";
            line += '=';
            const RegValue& value = entry.value;
            const std::string& data = value.data;
            // Empty when quotes cannot carry the value; a REG_SZ with a line break, for one, is
            // then written as hex(1): below.
            const auto plainText = PlainText(value);
            if (entry.kind == EntryKind::kDelete) {
                out += line + "-" + eol_;
            } else if (plainText) {
                // Escape doubles backslashes and guards quotes, so Quoted reads the same text
                // back.
                out += line + "\"" + Escape(*plainText) + "\"" + eol_;
            } else if (value.type == REG_DWORD && data.size() == 4) {
                std::uint32_t number = 0;
                for (int b = 3; b >= 0; --b) number = number * 256 + static_cast<unsigned char>(data[b]);
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
                out += line + buffer + eol_;
            } else {
                if (value.type == REG_BINARY) {
                    line += "hex:";
                } else {
                    char buffer[16];
                    std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
                    line += buffer;
                }
                std::size_t inLine = 0;
                for (std::size_t b = 0; b < data.size(); ++b) {
                    const std::string piece =
                        HexByte(static_cast<unsigned char>(data[b])) + (b + 1 < data.size() ? "," : "");
                    // The extra 1 leaves room for the backslash. A line takes at least one byte
                    // before it may break, so a very long name makes its line longer than the
                    // limit but never leaves it without data.
                    if (inLine > 0 && line.size() + piece.size() + 1 > kLineLimit) {
                        out += line + "\\" + eol_;
                        line = "  ";
                        inLine = 0;
                    }
                    line += piece;
                    ++inLine;
                }
                out += line + eol_;
            }
        }
    }
    if (form_ == Form::kRegedit4) return out;
    // Names come from the program and are UTF-8; should one not be, it must not make the
    // file unreadable.
    if (!Utf16::FromUtf8(out)) out = Utf16::ToWtf8(Utf16::FromUtf8Lossy(out));
    // A version 5 file goes out with the mark it was read with, or with none if it had none.
    if (form_ == Form::kVersion5Utf8) return out;
    if (form_ == Form::kVersion5Utf8Bom) return std::string(kUtf8Bom) + out;
    return std::string(kUtf16Bom) + *Utf16::FromUtf8(out);
}

// Gives the text without its NUL, or nothing when a quoted form would not read back as the same
// bytes: the type must be REG_SZ, with exactly one NUL at the end and no CR or LF.
std::optional<std::string> RegistryFile::PlainText(const RegValue& value) const {
    const std::string& data = value.data;
    if (value.type != REG_SZ) return std::nullopt;
    if (!Wide()) {
        if (data.empty() || data.find('\0') != data.size() - 1 ||
            data.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        return data.substr(0, data.size() - 1);
    }
    if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
    // Works on whole UTF-16 units, so the low byte 0A of U+010A is not taken for a line break. The
    // last unit must be NUL and no other may be.
    for (std::size_t i = 0; i < data.size(); i += 2) {
        const bool last = i + 2 == data.size();
        const bool nul = data[i] == 0 && data[i + 1] == 0;
        const bool lineBreak = (data[i] == '\r' || data[i] == '\n') && data[i + 1] == 0;
        if (nul != last || lineBreak) return std::nullopt;
    }
    return Utf16::ToWtf8(std::string_view(data).substr(0, data.size() - 2));
}

RegValue RegistryFile::TextValue(std::string_view text) const {
    if (!Wide()) return RegValue::String(text);
    return {REG_SZ, Utf16::FromUtf8Lossy(text) + std::string(2, '\0')};
}

// More lenient than PlainText: it does not look at the type, stops at the first NUL and takes
// everything when there is none. In wide data an odd byte at the end is left out, so 5 bytes
// without a NUL give 2 units.
std::string RegistryFile::TextOf(const RegValue& value) const {
    const std::string& data = value.data;
    if (!Wide()) return data.substr(0, data.find('\0'));
    std::size_t end = 0;
    while (end + 1 < data.size() && (data[end] != 0 || data[end + 1] != 0)) end += 2;
    return Utf16::ToUtf8(std::string_view(data).substr(0, end));
}

// Gives the index after the last deletion that covers the key, as sections before it no longer
// count. With [A\B], [-A], [A\B] the result for A\B is 2; without a deletion it is 0.
std::size_t RegistryFile::LiveFrom(std::string_view key) const {
    std::size_t from = 0;
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].deletes && IsAncestorOrSelf(sections_[i].key, key)) from = i + 1;
    return from;
}

// A key also exists when only a key below it has a section.
bool RegistryFile::KeyExists(std::string_view key) const {
    for (std::size_t i = LiveFrom(key); i < sections_.size(); ++i)
        if (!sections_[i].deletes && IsAncestorOrSelf(key, sections_[i].key)) return true;
    return false;
}

void RegistryFile::CreateKey(std::string_view key) {
    if (KeyExists(key)) return;
    AddSection(key);
}

void RegistryFile::AddSection(std::string_view key) {
    // Keys are set apart by a blank line, as an export writes them.
    std::vector<std::string>* lastLines = &preamble_;
    if (!sections_.empty()) {
        auto& entries = sections_.back().entries;
        lastLines = entries.empty() ? nullptr : &entries.back().lines;
        // Null means a section without entries, and empty lines mean a value changed by SetValue;
        // neither ends in a blank line, so one is added.
        if (!lastLines || lastLines->empty() || !TrimRight(lastLines->back()).empty())
            entries.push_back({EntryKind::kOther, {}, {}, {""}});
    } else if (preamble_.empty() || !TrimRight(preamble_.back()).empty()) {
        preamble_.emplace_back();
    }
    Section section;
    section.key = key;
    section.line = "[" + std::string(key) + "]";
    // The new section brings its own closing blank line, so the next AddSection need not add one.
    section.entries.push_back({EntryKind::kOther, {}, {}, {""}});
    sections_.push_back(std::move(section));
}

std::optional<RegValue> RegistryFile::Value(std::string_view key, std::string_view name) const {
    std::optional<RegValue> found;
    for (std::size_t i = LiveFrom(key); i < sections_.size(); ++i) {
        const Section& section = sections_[i];
        // Only the key itself counts here, not keys below it as in KeyExists.
        if (section.deletes || !EqualIgnoringAsciiCase(section.key, key)) continue;
        for (const auto& entry : section.entries) {
            if (entry.kind == EntryKind::kOther || !EqualIgnoringAsciiCase(entry.name, name)) continue;
            if (entry.kind == EntryKind::kValue)
                found = entry.value;
            else
                found.reset();
        }
    }
    return found;
}

void RegistryFile::SetValue(std::string_view key, std::string_view name, const RegValue& value) {
    const std::size_t from = LiveFrom(key);
    Entry* last = nullptr;
    Section* lastSection = nullptr;
    for (std::size_t i = from; i < sections_.size(); ++i) {
        Section& section = sections_[i];
        if (section.deletes || !EqualIgnoringAsciiCase(section.key, key)) continue;
        lastSection = &section;
        // The last match is the entry that decides what Value returns, so changing that one is
        // enough and earlier ones may stay.
        for (auto& entry : section.entries)
            if (entry.kind != EntryKind::kOther && EqualIgnoringAsciiCase(entry.name, name)) last = &entry;
    }
    if (last) {
        // An equal value keeps its source lines, so setting it again does not change how the file
        // is written.
        if (last->kind == EntryKind::kValue && last->value == value) return;
        // A deletion entry is turned into a value in place.
        last->kind = EntryKind::kValue;
        last->value = value;
        last->lines.clear();
        return;
    }
    if (!lastSection) {
        // Also when the key exists only through keys below it: the value needs a [key] of its own.
        AddSection(key);
        // Taken after AddSection, since adding to the vector may move its sections.
        lastSection = &sections_.back();
    }
    // New values go after the key's other values, before the blank lines that end it.
    auto& entries = lastSection->entries;
    auto at = entries.end();
    while (at != entries.begin()) {
        const Entry& before = *(at - 1);
        // Steps back over blank lines only. With a value, a comment and a blank line, the new
        // value goes between the comment and the blank line.
        if (before.kind != EntryKind::kOther || before.lines.size() != 1 ||
            !TrimRight(before.lines[0]).empty())
            break;
        --at;
    }
    // The entry has no lines, so Text will form them from the name and the value.
    entries.insert(at, Entry{EntryKind::kValue, std::string(name), value, {}});
}
