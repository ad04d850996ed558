#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/pictures/PictureScaler.h"
#include "core/typography/BookStyle.h"

class FontFace;
class UnicodeGlyphs;
class UnicodeText;

// A glyph as the book layout placed it: the left of its cell and the top of its line.
struct PlacedGlyph {
    std::int64_t x;
    std::int64_t y;
    char32_t ch;         // a code-page byte, or in the Unicode layout a character
    std::size_t at = 0;  // the Unicode layout's position of it (from 1); 0 for an added hyphen
};

// The glyphs of one line: page.glyphs[first, end).
struct LaidLine {
    std::size_t first;
    std::size_t end;
    bool endsParagraph;  // the last line of a paragraph, of a chapter or of the text
};

// A picture as the book layout placed it: its number among the text's pictures and the
// top-left corner of its block, centred across the page.
struct PlacedPicture {
    std::size_t number;
    std::int64_t x;
    std::int64_t y;
};

// What one page holds; kept between pages of a run so its buffers are reused.
struct LaidPage {
    std::vector<PlacedGlyph> glyphs;
    std::vector<LaidLine> lines;
    std::vector<PlacedPicture> pictures;
    void Clear() {
        glyphs.clear();
        lines.clear();
        pictures.clear();
    }
};

// The page as the layout sees it, before any quarter turn.
struct PageFrame {
    int width = 0;
    int height = 0;
    int letterSpace = 0;
    int lineSpace = 0;
    bool wholeWords = true;
    bool chapterBreaks = false;  // a form feed ends the page
    // The size each of the text's pictures is shown at (see PictureMark.h), at most the page's;
    // an empty one is passed over. None: the text's control characters are blanks, as ever.
    std::vector<PictureSize> pictures;
};

// The book layout: paragraphs, dictionary and soft hyphens, justified lines. Lines are filled
// one at a time from the first word that does not fit on the line before; a word fits when its
// last glyph ends at or before the right edge (the blank after it is not counted). A line
// always takes at least one character, so a page always moves on. A picture is a block of its
// own, a line space from the lines around it; one that does not fit the rest of a page starts
// the next, where it always fits.
//
// Arithmetic is 64-bit: the plain layout's 32-bit wrap-around is no part of these options.
class BookLayout {
public:
    BookLayout(const FontFace& face, int codePage, const PageFrame& frame, const BookStyle& style,
               ParagraphMode paragraphs);

    // Lays out one page from position start (counted from 1) and returns the position just
    // before the first character of the next page (the text's length at its end). A page may
    // start anywhere: whether it starts a paragraph is read from the text before it.
    std::int64_t LayOut(std::string_view text, std::int64_t start, LaidPage& page) const;
    // The same over the characters of a UTF-8 text (positions count characters), with the
    // text's line break opportunities as further places to break a word.
    std::int64_t LayOut(const UnicodeText& text, UnicodeGlyphs& glyphs, std::int64_t start,
                        LaidPage& page) const;

    int Indent() const { return indent_; }

private:
    enum class Separator : std::uint8_t { space, paragraph, page, end };
    struct PageLines {
        std::int64_t next;     // as LayOut returns it
        bool startsParagraph;  // the page's first line starts a paragraph
        bool full;             // the page ended because no further line fit on it
    };
    struct LineEnd {
        std::size_t next;
        Separator separator;
    };
    // The picture whose mark is at text[i]: its number, its size (empty for a picture not
    // shown) and where the mark ends.
    struct PictureMarkAt {
        std::size_t number = 0;
        PictureSize size;
        std::size_t end = 0;
    };
    // Where the scan of a word stopped: at the blank after it (or the text's end), or at the
    // first character that does not fit (overflow); end is where the last one that fits ends.
    struct ScanEnd {
        std::size_t next;
        std::int64_t end;
        bool overflow;
    };
    // Where a word that does not fit is broken: after its first count characters that fit (0:
    // nowhere), with an added hyphen or not.
    struct WordBreak {
        std::size_t count;
        bool hyphen;
    };
    // The visible characters of a word that fit on the line, with where they go; soft hyphens
    // are not among them, but a character that one follows is marked.
    struct WordScan {
        std::vector<std::size_t> index;  // the character's place in the text
        std::vector<std::int64_t> x;
        std::vector<std::uint8_t> softAfter;
    };

    // The text is read through a view (of bytes or of characters) made in BookLayout.cpp.
    template <class Text>
    std::int64_t LayOutText(const Text& text, std::int64_t start, LaidPage& page) const;
    // The page from start with at most maxLines lines.
    template <class Text>
    PageLines LayOutLines(const Text& text, std::int64_t start, LaidPage& page, std::size_t maxLines) const;
    // How many of a full page's lines stay on it so that no widow, orphan or heading is left.
    template <class Text>
    std::size_t LinesToKeep(const Text& text, const PageLines& laid, const LaidPage& page) const;
    template <class Text>
    bool Heading(const Text& text, const LaidPage& page, std::size_t line, bool startsParagraph) const;
    template <class Text>
    Separator Classify(const Text& text, std::size_t first, std::size_t end) const;
    template <class Text>
    LineEnd LayOutLine(const Text& text, std::size_t i, bool paragraphStart, bool lastLine, std::int64_t y,
                       LaidPage& page) const;
    // Reads the word at text[i] into scan_, its first glyph at x.
    template <class Text>
    ScanEnd ScanWord(const Text& text, std::size_t i, std::int64_t x) const;
    // The last point where the first part of the word in scan_ fits: a hyphen in it, a line
    // break opportunity, or (unless the line is the page's last and the word would fit a line
    // of its own) a soft hyphen or the dictionary's point with a hyphen added.
    template <class Text>
    WordBreak BreakWord(const Text& text, std::size_t i, bool lastLine) const;
    template <class Text>
    bool FitsALine(const Text& text, std::size_t i) const;
    template <class Text>
    PictureMarkAt ReadPictureMark(const Text& text, std::size_t i) const;
    // The dictionary's points of the word around text[i] (nothing for a word too long to be
    // one), and in offset how many of its characters come before i.
    template <class Text>
    const std::vector<std::uint8_t>* DictionaryPoints(const Text& text, std::size_t i,
                                                      std::size_t& offset) const;
    template <class Text>
    void Justify(const Text& text, LaidPage& page, std::size_t first,
                 const std::vector<std::size_t>& gaps) const;

    const FontFace& face_;
    int codePage_;
    PageFrame frame_;
    BookStyle style_;
    ParagraphMode paragraphs_;
    int softHyphen_ = -1;  // the code page's soft hyphen byte, if it has one
    int blank_ = 0;
    int indent_ = 0;
    // Buffers of one line, kept so that a run does not allocate line after line.
    mutable WordScan scan_;
    mutable std::vector<std::size_t> gaps_;
    mutable std::string word_;
    mutable LaidPage nextPage_;  // the top of the next page, looked at for widows
    mutable std::unordered_map<std::string, std::vector<std::uint8_t>> wordCache_;
    // The code page's byte of each character it has, for asking the dictionary in the Unicode
    // layout.
    std::unordered_map<char32_t, std::uint8_t> codePageBytes_;
    // The character of each byte of the code page, for telling a heading's last letter.
    std::array<char32_t, 256> byteChars_{};
};
