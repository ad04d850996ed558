#pragma once

#include <string>
#include <string_view>

class TStrings;

// Text files come as 8-bit text in the font's code page, or in another encoding that is turned
// into that code page before layout. Encodings: "auto", "utf-8", or any name iconv knows
// ("cp1251", "koi8-r", "cp866", "utf-16", ...). Characters the code page lacks become "?".
//
// "auto": a file that starts with a UTF-8 byte order mark, or is valid UTF-8 and holds
// non-ASCII characters, is read as UTF-8; one that starts with a UTF-16 byte order mark (as
// Windows' editors save "Unicode" text) as UTF-16 of the order it names; any other file is
// taken byte for byte.

// How a text is read: "auto" picks one of the first three or the last; a named encoding other
// than UTF-8 is converted from.
enum class TextReading { Utf8WithBom, Utf8, EightBit, Converted, Utf16WithBom };
TextReading ReadingOf(const std::string& bytes, const std::string& encoding);
// Whether a text so read is decoded from its bytes (DecodeText) rather than taken as they are.
inline bool IsDecoded(TextReading reading) {
    return reading == TextReading::Converted || reading == TextReading::Utf16WithBom;
}

// The bytes of the file, whole. Throws EFOpenError "Cannot open file <path>".
std::string ReadTextFile(const std::string& path);

// The byte order mark the bytes start with: UTF-8's (3 bytes), UTF-16's (2, either order) or none.
enum class ByteOrderMark { none, utf8, utf16 };
ByteOrderMark ByteOrderMarkOf(std::string_view bytes);

// Whether an encoding name is accepted.
bool IsKnownEncoding(const std::string& encoding);
// Whether an encoding iconv knows takes one byte a character (cp1251, KOI8-R), so that a line
// of its bytes reads as some text in any code page; UTF-16's does not.
bool IsSingleByteEncoding(const std::string& encoding);

// The text in the code page. The bytes are taken over and, where possible, converted in
// place. Throws Exception "Unknown text encoding <name>" for a name no converter knows.
std::string DecodeText(std::string bytes, const std::string& encoding, int codePage);

// Which layout a text is read for: the font's code page (as ever); the Unicode layout, which
// reads UTF-8; or chosen from the text: the Unicode layout when the encoding is "auto" and the
// text is UTF-8 (or UTF-16 with its byte order mark) holding a character the code page lacks
// (which would otherwise become "?").
enum class TextMode { CodePage, Unicode, Auto };

// A choice of the book view's encoding list, kept with the book's settings: the text read as
// "auto" reads it, laid out in the Unicode layout whatever it holds.
inline constexpr const char* kUnicodeChoice = "unicode";

// How a chosen encoding reads: the encoding the text is decoded with, and the layout. Every
// name but kUnicodeChoice reads as the command line's --encoding does: "auto" takes the Unicode
// layout for a UTF-8 text holding a character the code page lacks, any other name the code
// page's layout.
struct EncodingChoice {
    std::string encoding;
    TextMode mode = TextMode::CodePage;
};
EncodingChoice ChoiceOfEncoding(const std::string& chosen);

// Whether the mode and text call for the Unicode layout.
bool ReadsAsUnicode(const std::string& bytes, const std::string& encoding, int codePage, TextMode mode);

// The text as UTF-8 without a byte order mark: a UTF-8 text as it is (bad sequences are left
// for the layout to show), a text of another encoding converted, an 8-bit text ("auto") read
// in the code page. Throws Exception "Unknown text encoding <name>" as DecodeText does.
std::string DecodeTextToUtf8(std::string bytes, const std::string& encoding, int codePage);

// Reads the file whole, decodes it and puts it into the list by the rules of
// TStrings::SetText. Holds at most the file and one converted copy at a time.
// Throws EFOpenError "Cannot open file <path>" when the file cannot be opened or read.
void LoadTextFile(TStrings& into, const std::string& path, const std::string& encoding, int codePage);
