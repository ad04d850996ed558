/*
 * Turns the bytes of a text into code page text or UTF-8, and tells beforehand how they will be
 * read. Under "auto" a UTF-16 mark is looked for first, then a UTF-8 mark or content that is valid
 * UTF-8, and what remains counts as 8-bit text; other names go to iconv, except those of UTF-8.
 * For the code page, UTF-8 and single-byte texts are rewritten inside their own buffer, while
 * multi-byte ones pass through UTF-32 in chunks. The decoded string is then handed to TStrings,
 * which can join its lines in the same buffer.
 */
#include "core/text/TextDecoder.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/base/FileBytes.h"
#include "core/i18n/Tr.h"
#include "core/text/AsciiCase.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"
#include "core/text/Utf8.h"

namespace {

constexpr char32_t kInvalid = kBadUtf8;
constexpr char32_t kByteOrderMark = 0xFEFF;

bool IsUtf8Name(const std::string& encoding) {
    const std::string name = LowerAscii(encoding);
    return name == "utf-8" || name == "utf8";
}

bool HasUtf8Bom(const std::string& bytes) {
    return ByteOrderMarkOf(bytes) == ByteOrderMark::utf8;
}

// A text of either byte order that says so at its start; iconv's "UTF-16" reads the mark and
// drops it.
bool HasUtf16Bom(const std::string& bytes) {
    return ByteOrderMarkOf(bytes) == ByteOrderMark::utf16;
}

constexpr const char* kUtf16 = "UTF-16";

// Valid UTF-8 with at least one non-ASCII character, up to the NUL that ends the text.
bool LooksLikeUtf8(const std::string& bytes) {
    const std::string_view text(bytes.data(), std::min(bytes.find('\0'), bytes.size()));
    bool nonAscii = false;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        if (DecodeUtf8(text, i) == kBadUtf8) return false;
    }
    // Pure ASCII answers no and so counts as 8-bit, which DecodeText returns unchanged.
    return nonAscii;
}

// Unicode to a byte of the code page, '?' where it has none.
class ToByte {
public:
    explicit ToByte(int codePage) : reverse_(CodePageReverseTable(codePage)) {}
    char operator()(char32_t c) const {
        const int byte = CodePageByte(reverse_, c);
        return byte < 0 ? '?' : static_cast<char>(byte);
    }

private:
    // A reference is enough, since a reverse table once built is kept until the program ends.
    const CodePageReverse& reverse_;
};

// Every UTF-8 character takes at least one byte and gives one, so the text shrinks in place.
std::string Utf8ToCodePageInPlace(std::string bytes, int codePage) {
    const ToByte toByte(codePage);
    // Writing never overtakes reading, so the view stays good for what is still to read.
    const std::string_view text(bytes);
    // The mark is stepped over, not copied: EF BB BF D0 90 for CP1251 is read from 3, writes C0 at
    // 0 and ends one byte long.
    std::size_t i = HasUtf8Bom(bytes) ? 3 : 0;
    std::size_t out = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            bytes[out++] = text[i++];
            continue;
        }
        const char32_t c = DecodeUtf8(text, i);
        bytes[out++] = c == kBadUtf8 ? '?' : toByte(c);
    }
    bytes.resize(out);
    return bytes;
}

// Owns one iconv descriptor that converts to UTF-32LE; copying is barred because two owners would
// close it twice. An unknown name still makes an object, so Valid has to be asked before anything
// is converted.
class Iconv {
public:
    explicit Iconv(const std::string& from) : cd_(iconv_open("UTF-32LE", from.c_str())) {}
    ~Iconv() {
        if (Valid()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
    std::size_t Convert(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
        return iconv(cd_, in, inLeft, out, outLeft);
    }

private:
    iconv_t cd_;
};

char32_t ReadUtf32(const unsigned char* at) {
    // The top byte is widened to unsigned first, as shifting it by 24 in an int could reach the
    // sign bit.
    return static_cast<char32_t>(at[0] | (at[1] << 8) | (at[2] << 16) |
                                 (static_cast<std::uint32_t>(at[3]) << 24));
}

// The character of every byte when the encoding is one byte a character; empty otherwise.
std::vector<char32_t> SingleByteTable(Iconv& converter) {
    std::vector<char32_t> table(256);
    for (int byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[16];
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        converter.Reset();
        const std::size_t done = converter.Convert(&inPtr, &inLeft, &outPtr, &outLeft);
        if (done == static_cast<std::size_t>(-1)) {
            // EILSEQ is just a hole in the table. Another error, such as EINVAL for a lead byte
            // waiting for its next one, shows that a byte alone is no character here.
            if (errno != EILSEQ) return {};
            table[byte] = kInvalid;
        } else if (sizeof out - outLeft == 4) {
            table[byte] = ReadUtf32(out);
        } else {
            // A byte accepted without giving exactly one character, as a shift code that only
            // changes the state does, rules out a table too.
            return {};
        }
    }
    converter.Reset();
    return table;
}

std::string SingleByteToCodePage(std::string bytes, const std::vector<char32_t>& source, int codePage) {
    const auto& target = CodePageTable(codePage);
    // When both tables agree, the bytes go back untouched, and even undefined ones survive; the
    // map below would make them '?'.
    bool same = true;
    for (int b = 0; b < 256 && same; ++b)
        same = source[b] == target[b] || (source[b] == kInvalid && target[b] == kUndefinedChar);
    if (same) return bytes;

    const ToByte toByte(codePage);
    std::array<char, 256> map;
    // Both steps are joined into one byte-to-byte map: 0xE1 in KOI8-R is U+0410, which CP1251
    // shows as 0xC0.
    for (int b = 0; b < 256; ++b) map[b] = source[b] == kInvalid ? '?' : toByte(source[b]);
    for (char& c : bytes) c = map[static_cast<unsigned char>(c)];
    return bytes;
}

// Encodings of several bytes a character: converted in chunks into a new string; put appends
// one character.
template <class Put>
std::string MultiByteConverted(std::string bytes, Iconv& converter, std::size_t room, Put put) {
    std::string text;
    // Room for the joined lines too (see ReadTextFile); untouched room costs no memory.
    text.reserve(room);
    // Room for 65,536 characters of 4 bytes at a time.
    std::vector<unsigned char> chunk(64 * 1024 * 4);
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    bool first = true;
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(chunk.data());
        std::size_t outLeft = chunk.size();
        // iconv moves in and inLeft past what it has consumed. A full chunk is reported as E2BIG,
        // which is no failure here: the next turn goes on from there with the chunk empty again.
        const std::size_t done = converter.Convert(&in, &inLeft, &out, &outLeft);
        const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
        const std::size_t produced = (chunk.size() - outLeft) / 4;
        // Characters converted before an error are written first, so the "?" lands at the place of
        // the broken sequence.
        for (std::size_t i = 0; i < produced; ++i) {
            const char32_t c = ReadUtf32(chunk.data() + i * 4);
            // Only the first converted character can be a mark; a later U+FEFF belongs to the text
            // and is kept.
            if (!(first && c == kByteOrderMark)) put(text, c);
            first = false;
        }
        if (error == EILSEQ || error == EINVAL) {
            // A broken or cut-off sequence shows as one "?", and the reading goes on after it.
            put(text, U'?');
            ++in;
            --inLeft;
            converter.Reset();
        } else if (error != 0 && error != E2BIG) {
            throw Exception(Tr("Cannot convert the text from its encoding"));
        }
    }
    return text;
}

// The text in the code page, never longer than the input.
std::string MultiByteToCodePage(std::string bytes, Iconv& converter, int codePage) {
    const ToByte toByte(codePage);
    // Joining makes a lone LF two bytes and may add a break at the end, so n bytes come to at most
    // 2n + 2: 10 bytes reserve 22. TakeText can then work in this buffer. The size is read before
    // bytes is moved away.
    const std::size_t room = 2 * bytes.size() + 2;
    return MultiByteConverted(std::move(bytes), converter, room,
                              [&toByte](std::string& text, char32_t c) { text += toByte(c); });
}

}  // namespace

ByteOrderMark ByteOrderMarkOf(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return ByteOrderMark::utf8;
    // Both byte orders share one answer, because iconv finds the order from the mark itself.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return ByteOrderMark::utf16;
    return ByteOrderMark::none;
}

// Makes the same choices as DecodeText without converting. When UTF-8 is named, the content is not
// tested, and the mark only decides between the two UTF-8 answers.
TextReading ReadingOf(const std::string& bytes, const std::string& encoding) {
    if (LowerAscii(encoding) == "auto" && HasUtf16Bom(bytes)) return TextReading::Utf16WithBom;
    const bool utf8 =
        LowerAscii(encoding) == "auto" ? HasUtf8Bom(bytes) || LooksLikeUtf8(bytes) : IsUtf8Name(encoding);
    if (utf8) return HasUtf8Bom(bytes) ? TextReading::Utf8WithBom : TextReading::Utf8;
    return LowerAscii(encoding) == "auto" ? TextReading::EightBit : TextReading::Converted;
}

std::string ReadTextFile(const std::string& path) {
    return ReadFileBytes(path, std::numeric_limits<std::size_t>::max(), 2);
}

bool IsKnownEncoding(const std::string& encoding) {
    if (LowerAscii(encoding) == "auto" || IsUtf8Name(encoding)) return true;
    return Iconv(encoding).Valid();
}

bool IsSingleByteEncoding(const std::string& encoding) {
    if (IsUtf8Name(encoding)) return false;
    Iconv converter(encoding);
    // Valid comes first because SingleByteTable runs the converter at once.
    return converter.Valid() && !SingleByteTable(converter).empty();
}

std::string DecodeText(std::string bytes, const std::string& encoding, int codePage) {
    if (LowerAscii(encoding) == "auto") {
        // The second call names an encoding, so it passes by this branch and the recursion is one
        // level deep.
        if (HasUtf16Bom(bytes)) return DecodeText(std::move(bytes), kUtf16, codePage);
        if (HasUtf8Bom(bytes) || LooksLikeUtf8(bytes))
            return Utf8ToCodePageInPlace(std::move(bytes), codePage);
        // Text recognised as neither UTF-16 nor UTF-8 is taken to be in codePage already.
        return bytes;
    }
    if (IsUtf8Name(encoding)) return Utf8ToCodePageInPlace(std::move(bytes), codePage);

    Iconv converter(encoding);
    if (!converter.Valid()) throw Exception(Tr("Unknown text encoding %1", {encoding}));
    // Trying 256 bytes once spares a single-byte text the run through iconv; an empty table sends
    // the text down the multi-byte path.
    const std::vector<char32_t> table = SingleByteTable(converter);
    if (!table.empty()) return SingleByteToCodePage(std::move(bytes), table, codePage);
    return MultiByteToCodePage(std::move(bytes), converter, codePage);
}

void LoadTextFile(TStrings& into, const std::string& path, const std::string& encoding, int codePage) {
    // Reading and decoding finish before TakeText starts, so an exception from either leaves the
    // lines of into as they were.
    into.TakeText(
        DecodeText(ReadFileBytes(path, std::numeric_limits<std::size_t>::max(), 2), encoding, codePage));
}

EncodingChoice ChoiceOfEncoding(const std::string& chosen) {
    // The choice is lowered before comparing, so kUnicodeChoice has to be lower case. It is no
    // encoding name: it stands for automatic detection with the mode already fixed.
    if (LowerAscii(chosen) == kUnicodeChoice) return {"auto", TextMode::Unicode};
    return {chosen, TextMode::Auto};
}

// Tells whether the text needs Unicode because the code page lacks some of its characters. A fixed
// mode answers at once; otherwise a named encoding means no, and only "auto" looks at the bytes.
bool ReadsAsUnicode(const std::string& bytes, const std::string& encoding, int codePage, TextMode mode) {
    if (mode != TextMode::Auto) return mode == TextMode::Unicode;
    if (LowerAscii(encoding) != "auto") return false;
    // The text is asked about again as UTF-8, which never contains the bytes FF or FE, so the
    // second call does not come back here.
    if (HasUtf16Bom(bytes))
        return ReadsAsUnicode(DecodeTextToUtf8(bytes, kUtf16, codePage), encoding, codePage, mode);
    // One pass over a text that may be large: whether it reads as UTF-8 (as ReadingOf finds,
    // up to a NUL) and whether any character of it lies outside the code page.
    const bool bom = HasUtf8Bom(bytes);
    const std::size_t nul = std::min(bytes.find('\0'), bytes.size());
    const CodePageReverse& reverse = CodePageReverseTable(codePage);
    const std::string_view text(bytes);
    bool nonAscii = false;
    bool outside = false;
    for (std::size_t i = bom ? 3 : 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        // A NUL never continues a sequence, so one that starts before it reads the same in
        // the whole text.
        const bool beforeNul = i < nul;
        const char32_t c = DecodeUtf8(text, i);
        if (beforeNul) {
            // Without a mark, one bad sequence before the NUL makes this 8-bit text, whatever was
            // found so far; with a mark it is still UTF-8.
            if (c == kBadUtf8 && !bom) return false;
            nonAscii = true;
        }
        if (c != kBadUtf8 && !outside) outside = CodePageByte(reverse, c) < 0;
        // A mark settles the reading from the start. Without one, a bad sequence may still follow,
        // so a character outside the code page gives an early yes only once the scan has reached
        // the NUL or the end.
        if (outside && (bom || (nonAscii && i >= nul))) return true;
    }
    return outside && (bom || nonAscii);
}

// Follows the order of DecodeText with UTF-8 as the target; codePage matters only as the source of
// 8-bit text under "auto".
std::string DecodeTextToUtf8(std::string bytes, const std::string& encoding, int codePage) {
    const bool automatic = LowerAscii(encoding) == "auto";
    if (automatic && HasUtf16Bom(bytes)) return DecodeTextToUtf8(std::move(bytes), kUtf16, codePage);
    // UTF-16 with a mark has been dealt with above, so any reading but EightBit is UTF-8 here.
    if (IsUtf8Name(encoding) || (automatic && ReadingOf(bytes, encoding) != TextReading::EightBit)) {
        // Only the mark is removed; bad sequences stay in the result as they are.
        if (HasUtf8Bom(bytes)) bytes.erase(0, 3);
        return bytes;
    }
    if (automatic) return CodePageToUtf8(bytes, codePage, U'?');
    Iconv converter(encoding);
    if (!converter.Valid()) throw Exception(Tr("Unknown text encoding %1", {encoding}));
    // UTF-8 takes at most 4 bytes a character, hence 4 for each input byte. This is a reserve, not
    // a limit: a longer result makes the string grow.
    const std::size_t room = 4 * bytes.size() + 2;
    return MultiByteConverted(std::move(bytes), converter, room,
                              [](std::string& text, char32_t c) { AppendUtf8(text, c); });
}
