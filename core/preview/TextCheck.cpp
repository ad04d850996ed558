/*
 * Tallies the characters of a book that would come out wrong and words the result as a report.
 * CheckText walks the text once, by UTF-8 characters or by single bytes, and both ways end in the
 * same check of a code page byte against the table and the font. Each line break counts as two
 * positions, so a first use can be looked up in the page index when ReportLines runs. CheckText
 * does not set binaryEnd; BinaryTextEnd works out such a value separately.
 */
#include "core/preview/TextCheck.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <utility>

#include "core/gfx/FontFace.h"
#include "core/i18n/Tr.h"
#include "core/preview/PageIndex.h"
#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

namespace {

constexpr std::size_t kSampleBytes = 72;

std::string Utf8Of(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

// The digits are a minimum: with 4, 0x41 gives 0041 and 0x1F600 gives 1F600.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Converts a sample for display and reports no errors: an encoding iconv does not know gives an
// empty string, and a byte it rejects does not stop the rest.
std::string ToUtf8(const std::string& bytes, const char* from) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // UTF-8 takes at most four bytes a character, so four for each input byte leave room for the
    // whole sample.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        // On an error iconv leaves the input pointer at the byte it could not convert and the
        // output pointer after what it has written, so the loop can step over that byte and go on.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
        // A byte the encoding leaves undefined shows as "?".
        ++in;
        --inLeft;
        if (outLeft > 0) *outPtr++ = '?', --outLeft;
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The first line holding a byte past ASCII, up to kSampleBytes of it from its start.
std::string FirstNonAsciiLine(const std::string& bytes) {
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A NUL ends the text here as it does in Walk, so nothing after it is sampled.
        if (c == 0) break;
        if (c == '\r' || c == '\n') {
            // CR LF passes here twice, and the second time leaves the start after the LF.
            lineStart = i + 1;
        } else if (c >= 0x80) {
            // The length is given because the set itself contains a NUL, at which a plain literal
            // would end.
            std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), i);
            if (end == std::string::npos) end = bytes.size();
            return bytes.substr(lineStart, std::min(end - lineStart, kSampleBytes));
        }
    }
    return {};
}

// Gathers the wrong characters under one key each, with the count of all uses and the wording and
// position of the first. Keys are code points, or a byte with a bit above the code point range, so
// that an undefined byte 0x98 and the character U+0098 stay apart.
class Tally {
public:
    void Add(std::uint64_t key, const std::string& shown, std::int64_t position) {
        // An existing entry is left as it is, so the position is that of the first use only
        // because Walk calls in ascending order.
        auto [entry, added] = entries_.try_emplace(key);
        if (added) {
            entry->second = TextCheck::Missing{shown, 0, position};
        }
        ++entry->second.count;
    }
    std::vector<TextCheck::Missing> Take() {
        std::vector<TextCheck::Missing> list;
        // The entries are moved out, so this is for one call, after the last Add.
        for (auto& [key, entry] : entries_) list.push_back(std::move(entry));
        // The map is ordered by key, while the report wants the order of first use.
        std::sort(list.begin(), list.end(),
                  [](const auto& a, const auto& b) { return a.firstPosition < b.firstPosition; });
        return list;
    }

private:
    std::map<std::uint64_t, TextCheck::Missing> entries_;
};

// Counts positions as the line list joins the text: every CR, LF or CR LF becomes CR LF, and a
// NUL ends the text. Step gets each other character with its position and advances by one.
template <typename Next, typename Step>
void Walk(const std::string& bytes, std::size_t from, Next next, Step step) {
    // In "a", LF, "b" the letters get positions 1 and 4, the break taking 2 and 3. Next must move
    // p by at least one byte, or the loop would not end.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + from;
    const auto* end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size();
    std::int64_t position = 1;
    while (p < end) {
        const unsigned char* at = p;
        const char32_t c = next(p, end);
        if (c == 0) break;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && p < end && *p == '\n') ++p;
            position += 2;
            continue;
        }
        // The byte at the character's start goes along because next has already moved p, and a
        // broken sequence is reported by that byte.
        step(c, *at, position);
        ++position;
    }
}

}  // namespace

TextCheck CheckText(const std::string& bytes, const std::string& encoding, int codePage,
                    const FontFace& face) {
    TextCheck check;
    check.reading = ReadingOf(bytes, encoding);
    const std::array<char32_t, 256>& table = CodePageTable(codePage);
    Tally tally;
    const std::string pageNumber = std::to_string(codePage);

    const auto checkByte = [&](std::uint8_t byte, std::int64_t position) {
        if (byte <= 0x20) return;  // blanks and controls are never drawn
        // This comes before the font check: a byte with no character in the code page is reported
        // by its number, as there is no character to show.
        if (table[byte] == kUndefinedChar) {
            tally.Add(0x100000000ULL | byte,
                      Tr("byte 0x%1 (undefined in code page %2)", {Hex(byte, 2), pageNumber}), position);
        } else if (!face.HasGlyph(byte)) {
            tally.Add(table[byte], ShownCharacter(table[byte]), position);
        }
    };

    if (check.reading == TextReading::Utf8 || check.reading == TextReading::Utf8WithBom) {
        const CodePageReverse& toByte = CodePageReverseTable(codePage);
        // The mark's three bytes are skipped before counting begins, so the first real character
        // is at position 1.
        const std::size_t from = check.reading == TextReading::Utf8WithBom ? 3 : 0;
        const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
        // Walk moves a pointer while DecodeUtf8 moves an index, so the step converts one to the
        // other and back.
        const auto utf8Step = [&bytes, begin](const unsigned char*& p, const unsigned char*) {
            auto i = static_cast<std::size_t>(p - begin);
            const char32_t c = DecodeUtf8(bytes, i);
            p = begin + i;
            return c;
        };
        Walk(bytes, from, utf8Step, [&](char32_t c, unsigned char first, std::int64_t position) {
            if (c == kBadUtf8) {
                tally.Add(0x200000000ULL | first, Tr("byte 0x%1 (not UTF-8, read as \"?\")", {Hex(first, 2)}),
                          position);
                return;
            }
            const int byte = CodePageByte(toByte, c);
            // Reported under the character itself, without checking the "?" that takes its place
            // against the font.
            if (byte < 0) {
                tally.Add(c, Tr("%1 (not in code page %2, read as \"?\")", {ShownCharacter(c), pageNumber}),
                          position);
                return;
            }
            checkByte(static_cast<std::uint8_t>(byte), position);
        });
    } else {
        // Text that is not decoded is checked byte for byte as it stands; otherwise the bytes
        // checked are those DecodeText returns.
        const std::string text = IsDecoded(check.reading) ? DecodeText(bytes, encoding, codePage) : bytes;
        const auto byteStep = [](const unsigned char*& p, const unsigned char*) -> char32_t { return *p++; };
        Walk(text, 0, byteStep,
             [&](char32_t, unsigned char byte, std::int64_t position) { checkByte(byte, position); });
        // A line of two bytes a character (UTF-16, chosen or by its mark) shows nothing as any
        // of the three.
        const bool oneByte = check.reading == TextReading::EightBit ||
                             (check.reading == TextReading::Converted && IsSingleByteEncoding(encoding));
        // Taken from the file's own bytes, not the decoded text, so that the three encodings are
        // tried on what the file really holds.
        const std::string sample = oneByte ? FirstNonAsciiLine(bytes) : std::string();
        if (!sample.empty()) {
            check.sampleCp1251 = ToUtf8(sample, "CP1251");
            check.sampleKoi8r = ToUtf8(sample, "KOI8-R");
            check.sampleCp866 = ToUtf8(sample, "CP866");
        }
    }
    check.missing = tally.Take();
    return check;
}

std::string ShownCharacter(char32_t c) {
    // Control characters would upset a terminal; they are named by their code alone.
    const std::string code = "U+" + Hex(static_cast<unsigned>(c), 4);
    // U+007F to U+009F are controls too, so U+0085 is given as its code alone.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) ? code : Utf8Of(c) + " (" + code + ")";
}

std::optional<std::int64_t> BinaryTextEnd(const std::string& bytes) {
    // With no NUL, find returns npos, the largest size, and the minimum is the whole length.
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    if (end < bytes.size()) return static_cast<std::int64_t>(end);
    std::size_t controls = 0;
    for (std::size_t i = 0; i < end; ++i) {
        // Without the cast, bytes from 0x80 up could be negative and count as controls, and 8-bit
        // Cyrillic text would look binary.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F) ++controls;
    }
    // More than half must be controls: 6 of 10 bytes are enough, 5 are not. An empty file gives 0
    // > 0 and passes as text.
    if (controls * 2 > end) return static_cast<std::int64_t>(end);
    return std::nullopt;
}

std::vector<std::string> ReportLines(const TextCheck& check, const PageIndex& index) {
    std::vector<std::string> lines;
    switch (check.reading) {
        case TextReading::Utf8WithBom:
            lines.push_back(Tr("Read as UTF-8 with a byte order mark"));
            break;
        case TextReading::Utf8:
            lines.push_back(Tr("Read as UTF-8 without a byte order mark"));
            break;
        case TextReading::EightBit:
            lines.push_back(Tr("Read as 8-bit text, byte for byte"));
            break;
        case TextReading::Converted:
            lines.push_back(Tr("Read as 8-bit text in the encoding chosen"));
            break;
        case TextReading::Utf16WithBom:
            lines.push_back(Tr("Read as UTF-16 with a byte order mark"));
            break;
    }
    if (check.binaryEnd)
        lines.push_back(Tr("This looks like a binary file: the text ends at byte %1",
                           {std::to_string(*check.binaryEnd)}));
    if (!check.sampleCp1251.empty() || !check.sampleKoi8r.empty() || !check.sampleCp866.empty()) {
        lines.push_back(Tr("First line with non-ASCII characters:"));
        lines.push_back("  cp1251: " + check.sampleCp1251);
        lines.push_back("  KOI8-R: " + check.sampleKoi8r);
        lines.push_back("  cp866:  " + check.sampleCp866);
    }
    if (check.unicode) lines.push_back(Tr("Laid out by Unicode characters"));
    if (!check.fallbacks.empty()) {
        lines.push_back(Tr("Characters drawn from other fonts:"));
        for (const TextCheck::FromFallback& f : check.fallbacks)
            lines.push_back("  " + f.font + ": " + f.characters + " (" + std::to_string(f.count) + ")");
    }
    if (check.missing.empty()) {
        lines.push_back(Tr("Every character can be drawn"));
    } else {
        // The wider claim, that no font draws them, holds only when other fonts were asked as
        // well.
        lines.push_back(check.unicode && check.fallback ? Tr("Characters no font draws:")
                                                        : Tr("Characters the font cannot draw:"));
        for (const TextCheck::Missing& m : check.missing) {
            lines.push_back(
                Tr("  %1: %2, first on page %3",
                   {m.shown, std::to_string(m.count), std::to_string(index.PageHolding(m.firstPosition))}));
        }
    }
    if (!check.unshapedScripts.empty()) {
        std::string scripts;
        for (const std::string& name : check.unshapedScripts) scripts += (scripts.empty() ? "" : ", ") + name;
        lines.push_back(Tr("Shown unshaped, in the order of the text: %1", {scripts}));
    }
    const std::int64_t pages = index.PagesKnown();
    // The number itself picks the plural form, and its text fills %1.
    lines.push_back(TrN("%1 page", "%1 pages", pages, {std::to_string(pages)}));
    return lines;
}
