/*
 * Lays out one page at a time, turning text from a 1-based start into placed glyphs, lines and
 * pictures, and returns how many characters are used up, so the next page starts at that count
 * plus one. ByteView and UnitView give both kinds of text the same members, and the templates
 * below work on either. LayOutLines fills the page line by line, LayOutLine fits words through
 * ScanWord and BreakWord, and LinesToKeep may have the page laid out again shorter. The const
 * methods share scratch members such as scan_, gaps_ and nextPage_, so one object can serve only
 * one layout at a time.
 */
#include "core/typography/BookLayout.h"

#include <algorithm>
#include <cstdint>

#include <unicode/uchar.h>

#include "core/base/Exceptions.h"
#include "core/gfx/FontFace.h"
#include "core/pictures/PictureMark.h"
#include "core/text/CodePage.h"
#include "core/typography/Hyphenator.h"
#include "core/unicode/UnicodeGlyphs.h"
#include "core/unicode/UnicodeText.h"

namespace {

constexpr std::uint8_t kHyphen = '-';
constexpr std::uint8_t kFormFeed = 0x0C;
// The dictionary is asked about words of at most this many bytes; longer ones are no words.
constexpr std::size_t kLongestWord = 64;
// Past this many words the cache is emptied whole, which bounds its memory.
constexpr std::size_t kCachedWords = 100000;
// Lines that move up instead of down stop here, far below any sum that could overflow.
constexpr std::int64_t kLowestY = -(std::int64_t{1} << 40);

constexpr char32_t kSoftHyphen = 0xAD;
// The cast through unsigned char keeps a mark from being sign-extended, so it compares equal to
// what At returns.
constexpr char32_t kMark = static_cast<unsigned char>(kPictureMark);

// The 8-bit text: a character is a byte of the font's code page.
struct ByteView {
    std::string_view text;
    const FontFace& face;
    // -1 when the code page has no table; no byte equals it, so Soft is then false throughout.
    int softHyphen;
    const std::array<char32_t, 256>& chars;
    bool marks;  // whether a picture's mark stands for it rather than for a blank

    std::size_t Size() const { return text.size(); }
    char32_t At(std::size_t i) const { return static_cast<std::uint8_t>(text[i]); }
    bool Space(std::size_t i) const { return At(i) <= 0x20 && !(marks && At(i) == kMark); }
    std::int64_t Advance(char32_t c) const { return face.Advance(static_cast<std::uint8_t>(c)); }
    bool Soft(char32_t c) const { return static_cast<int>(c) == softHyphen; }
    // Bytes carry no break opportunities of their own: such a line breaks at blanks, hyphens,
    // hyphenation points or, failing those, by width.
    static bool BreakAfter(std::size_t) { return false; }
    static std::size_t Position(std::size_t) { return 0; }
    // The byte the dictionary is asked with.
    static int CodePageByte(char32_t c) { return static_cast<int>(c); }
    char32_t Unicode(char32_t c) const { return chars[c & 0xFF]; }
};

// The Unicode text: a character with its combining marks.
struct UnitView {
    const UnicodeText& text;
    UnicodeGlyphs& glyphs;
    // Filled only when the style has a hyphenator; DictionaryPoints, which asks for these bytes,
    // is not called without one.
    const std::unordered_map<char32_t, std::uint8_t>& codePageBytes;
    bool marks;

    std::size_t Size() const { return text.Size(); }
    char32_t At(std::size_t i) const { return text.Base(i); }
    bool Space(std::size_t i) const { return At(i) <= 0x20 && !(marks && At(i) == kMark); }
    std::int64_t Advance(char32_t c) const { return glyphs.Advance(c); }
    static bool Soft(char32_t c) { return c == kSoftHyphen; }
    bool BreakAfter(std::size_t i) const { return text.BreakAfter(i); }
    // Counted from 1, so that 0 is left for glyphs without a place in the text, such as the hyphen
    // LayOutLine adds.
    static std::size_t Position(std::size_t i) { return i + 1; }
    int CodePageByte(char32_t c) const {
        const auto found = codePageBytes.find(c);
        return found == codePageBytes.end() ? -1 : found->second;
    }
    static char32_t Unicode(char32_t c) { return c; }
};

}  // namespace

BookLayout::BookLayout(const FontFace& face, int codePage, const PageFrame& frame, const BookStyle& style,
                       ParagraphMode paragraphs)
    : face_(face), codePage_(codePage), frame_(frame), style_(style), paragraphs_(paragraphs) {
    blank_ = face_.Advance(0x20);
    // A negative indent in the style asks for the default of two blanks: with a blank of 5 that is
    // 10. Without paragraphs there is no indent at all.
    indent_ = paragraphs_ == ParagraphMode::none ? 0 : style_.indent < 0 ? 2 * blank_ : style_.indent;
    // The ASCII half is set before the table is asked for, so it holds even when the code page has
    // none. The upper half then stays 0, which Heading takes for no letter.
    for (std::size_t b = 0; b < byteChars_.size(); ++b)
        byteChars_[b] = b < 0x80 ? static_cast<char32_t>(b) : 0;
    try {
        const auto& table = CodePageTable(codePage_);
        for (std::size_t b = 0x80; b < byteChars_.size(); ++b) byteChars_[b] = table[b];
        for (int b = 0x80; b < 256; ++b)
            if (table[static_cast<std::size_t>(b)] == 0xAD) softHyphen_ = b;
        // Counting down lets the lowest byte win when several stand for the same character, since
        // later writes replace earlier ones.
        if (style_.hyphenator)
            for (int b = 255; b >= 0; --b)
                codePageBytes_[table[static_cast<std::size_t>(b)]] = static_cast<std::uint8_t>(b);
    } catch (const Exception&) {
        softHyphen_ = -1;
    }
}

// Tells what the blanks from first up to end amount to. The end of the text outranks a form feed,
// and a form feed outranks a paragraph. CR LF counts as one break, because a CR is counted only
// when no LF follows: two CR LF pairs make 2 breaks, enough for a paragraph in blank mode, while a
// single pair is a mere space there.
template <class Text>
BookLayout::Separator BookLayout::Classify(const Text& text, std::size_t first, std::size_t end) const {
    if (end >= text.Size()) return Separator::end;
    int breaks = 0;
    bool page = false;
    for (std::size_t k = first; k < end; ++k) {
        const char32_t c = text.At(k);
        if (c == '\n' || (c == '\r' && (k + 1 >= text.Size() || text.At(k + 1) != '\n'))) ++breaks;
        if (frame_.chapterBreaks && c == kFormFeed) page = true;
    }
    if (page) return Separator::page;
    if ((paragraphs_ == ParagraphMode::lines && breaks >= 1) ||
        (paragraphs_ == ParagraphMode::blank && breaks >= 2))
        return Separator::paragraph;
    return Separator::space;
}

// Marks are recognised only when the frame has pictures; otherwise a mark character is treated
// like any other of its value.
std::int64_t BookLayout::LayOut(std::string_view text, std::int64_t start, LaidPage& page) const {
    return LayOutText(ByteView{text, face_, softHyphen_, byteChars_, !frame_.pictures.empty()}, start, page);
}

std::int64_t BookLayout::LayOut(const UnicodeText& text, UnicodeGlyphs& glyphs, std::int64_t start,
                                LaidPage& page) const {
    return LayOutText(UnitView{text, glyphs, codePageBytes_, !frame_.pictures.empty()}, start, page);
}

// Lays the page out once without a line limit, then, if the style keeps lines together, asks
// LinesToKeep how many may stay. A page that is not full ended at a form feed or with the text, so
// no paragraph is split and the first layout stands.
template <class Text>
std::int64_t BookLayout::LayOutText(const Text& text, std::int64_t start, LaidPage& page) const {
    const std::size_t unlimited = SIZE_MAX;
    const PageLines laid = LayOutLines(text, start, page, unlimited);
    if (!style_.KeepsLines() || !laid.full) return laid.next;
    const std::size_t keep = LinesToKeep(text, laid, page);
    if (keep == page.lines.size()) return laid.next;
    // Laid out again rather than cut: the new last line is a page's last line, where a word
    // that fits a line of its own is not hyphenated.
    return LayOutLines(text, start, page, keep).next;
}

// Fills the page until the height, maxLines, a form feed or the text ends it. The first line or
// picture is placed even when it is taller than the frame, so a page with something to show moves
// forward. The result carries the characters used up, whether the page began a paragraph, and
// whether it stopped for lack of room.
template <class Text>
BookLayout::PageLines BookLayout::LayOutLines(const Text& text, std::int64_t start, LaidPage& page,
                                              std::size_t maxLines) const {
    page.Clear();
    const auto n = static_cast<std::int64_t>(text.Size());
    if (std::max<std::int64_t>(start, 1) > n) return {start, false, false};  // nothing to look at
    std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(start, 1) - 1);

    // Whether the page starts a paragraph: the blanks around its start say so.
    std::size_t runStart = i;
    while (runStart > 0 && text.Space(runStart - 1)) --runStart;
    // The start may lie inside a run of blanks, so the run is measured both ways. With no blanks
    // on either side the page goes on inside a word, and no paragraph starts.
    std::size_t runEnd = i;
    while (runEnd < text.Size() && text.Space(runEnd)) ++runEnd;
    bool paragraphStart = runStart == 0;
    if (runStart < runEnd && runStart > 0)
        paragraphStart = Classify(text, runStart, runEnd) != Separator::space;
    i = runEnd;  // a page never starts with blanks, empty lines or a form feed
    // Kept apart because paragraphStart changes with each line, while LinesToKeep needs to know
    // how the page began.
    const bool startsParagraph = paragraphStart;

    const std::int64_t h = face_.CellHeight();
    const std::int64_t gap = paragraphs_ != ParagraphMode::none ? style_.paragraphGap : 0;
    std::int64_t bottom = 0;  // of the last line or picture
    // A line space below zero takes back the blank rows of a line's cell; a picture has none,
    // so next to one it would draw over the letters.
    const std::int64_t pictureSpace = std::max<std::int64_t>(frame_.lineSpace, 0);
    bool afterPicture = false;
    bool first = true;
    bool full = false;
    while (i < text.Size()) {
        if (page.lines.size() >= maxLines) {
            full = true;
            break;
        }
        if (!frame_.pictures.empty() && text.At(i) == kMark) {
            const PictureMarkAt mark = ReadPictureMark(text, i);
            const bool shown = mark.size.height > 0;
            if (shown) {
                const std::int64_t top = first ? 0 : bottom + pictureSpace + gap;
                if (!first && top + mark.size.height > frame_.height) {
                    full = true;
                    break;
                }
                // Centred: a picture 100 wide in a frame of 300 goes to 100. One wider than the
                // frame gets a negative place and sticks out on both sides.
                page.pictures.push_back({mark.number, (frame_.width - mark.size.width) / 2, top});
                bottom = top + mark.size.height;
                first = false;
                afterPicture = true;
            }
            // A mark whose picture is not shown still goes through here, so its digits and the
            // blanks after it are dropped rather than laid out as text.
            std::size_t b = mark.end;
            while (b < text.Size() && text.Space(b)) ++b;
            const Separator separator = Classify(text, mark.end, b);
            i = b;
            // Text after a mark starts a paragraph whatever blanks lie between.
            paragraphStart = true;
            // While nothing has been placed, a form feed does not end the page, which would
            // otherwise come out empty.
            if (separator == Separator::page && !first) break;
            continue;
        }
        std::int64_t lineY = 0;
        if (!first) {
            lineY = bottom + (afterPicture ? pictureSpace : frame_.lineSpace);
            if (paragraphStart) lineY += gap;
            lineY = std::max(lineY, kLowestY);
            if (lineY + h > frame_.height) {
                full = true;
                break;
            }
        }
        // The last line is known before it is laid out, since BreakWord hyphenates less there.
        // With a cell of 16, a line space of 2 and a height of 50, the line at 18 is the last: 18
        // + 16 + 2 + 16 = 52.
        const bool lastLine =
            lineY + h + frame_.lineSpace + h > frame_.height || page.lines.size() + 1 == maxLines;
        const LineEnd end = LayOutLine(text, i, paragraphStart, lastLine, lineY, page);
        i = end.next;
        paragraphStart = end.separator != Separator::space;
        bottom = lineY + h;
        first = false;
        afterPicture = false;
        // full stays false here, so a page ended by a form feed is not shortened by LinesToKeep.
        if (end.separator == Separator::page) break;
    }
    return {static_cast<std::int64_t>(i), startsParagraph, full && i < text.Size()};
}

// Gives the number of lines that may stay, at least 1 for a page that has lines, so the shorter
// layout still moves forward. It first settles the paragraph split by the page's end, then pulls
// headings off the bottom.
template <class Text>
std::size_t BookLayout::LinesToKeep(const Text& text, const PageLines& laid, const LaidPage& page) const {
    const std::vector<LaidLine>& lines = page.lines;
    const std::size_t count = lines.size();
    if (count <= 1) return count;
    std::size_t keep = count;
    if (!lines.back().endsParagraph) {
        // The paragraph that runs on to the next page: its lines here and its first ones there.
        std::size_t first = count - 1;
        while (first > 0 && !lines[first - 1].endsParagraph) --first;
        const std::size_t here = count - first;
        const bool startsHere = first > 0 || laid.startsParagraph;
        const auto orphans = static_cast<std::size_t>(std::max(style_.orphans, 1));
        const auto widows = static_cast<std::size_t>(std::max(style_.widows, 0));
        // The orphan rule guards a paragraph's beginning; one carried over from an earlier page
        // may leave a single line here.
        const std::size_t least = startsHere ? orphans : 1;
        std::size_t move = 0;
        if (here < least) {
            move = here;
        } else if (widows > 1) {
            // Only as many lines of the next page are laid out as the widow rule needs to see.
            // laid.next counts characters used up, hence the + 1 for a start counted from 1.
            LayOutLines(text, laid.next + 1, nextPage_, widows);
            std::size_t there = 0;
            // The increment inside the condition counts the line that ends the paragraph too.
            while (there < nextPage_.lines.size() && !nextPage_.lines[there++].endsParagraph) {
            }
            if (there < widows && there == nextPage_.lines.size() && !nextPage_.lines.empty() &&
                !nextPage_.lines.back().endsParagraph)
                there = widows;  // the paragraph goes on past what was looked at
            // With orphans and widows of 2, a paragraph with 5 lines here and 1 there moves one
            // line, making 4 and 2. With 2 here and 1 there, moving one would leave a single line,
            // so both move.
            if (there < widows) move = here - least >= widows - there ? widows - there : here;
        }
        // When the paragraph fills the page, moving it whole would leave nothing here, so the
        // lines stay and the rule gives way.
        if (move < count) keep = count - move;
    }
    // A heading stays with what follows it.
    while (keep > 1 && Heading(text, page, keep - 1, laid.startsParagraph)) --keep;
    return keep;
}

// Takes a paragraph of a single line for a heading when its last glyph is a letter or digit:
// "Chapter 1" is one, "Yes." is not.
template <class Text>
bool BookLayout::Heading(const Text& text, const LaidPage& page, std::size_t line,
                         bool startsParagraph) const {
    const LaidLine& laid = page.lines[line];
    // An empty line has no last glyph, so it must be turned away before glyphs[laid.end - 1] is
    // read.
    if (!laid.endsParagraph || laid.end == laid.first) return false;
    // The line must begin its paragraph as well as end it. The page's first line has no line
    // before it to ask, so startsParagraph answers.
    if (line == 0 ? !startsParagraph : !page.lines[line - 1].endsParagraph) return false;
    return u_isalnum(static_cast<UChar32>(text.Unicode(page.glyphs[laid.end - 1].ch))) != 0;
}

// Measures from i to the next blank as if the line began there without an indent, leaving out soft
// hyphens. BreakWord uses it to send a word whole to the next page instead of hyphenating it.
template <class Text>
bool BookLayout::FitsALine(const Text& text, std::size_t i) const {
    std::int64_t end = 0;
    bool any = false;
    for (; i < text.Size() && !text.Space(i); ++i) {
        const char32_t c = text.At(i);
        if (text.Soft(c)) continue;
        end = (any ? end + frame_.letterSpace : 0) + text.Advance(c);
        any = true;
        if (end > frame_.width) return false;
    }
    return true;
}

// Reads a mark followed by the decimal number of a picture, counted from 0. A size is filled in
// only for a number the frame has; LayOutLines shows a picture only when its height is above zero.
template <class Text>
BookLayout::PictureMarkAt BookLayout::ReadPictureMark(const Text& text, std::size_t i) const {
    PictureMarkAt mark;
    std::size_t j = i + 1;
    std::size_t digits = 0;
    // More digits than any count of pictures has make a number no picture has.
    for (; j < text.Size() && text.At(j) >= '0' && text.At(j) <= '9'; ++j, ++digits)
        if (digits < 9) mark.number = mark.number * 10 + static_cast<std::size_t>(text.At(j) - '0');
    // Digits past the ninth are passed over too, so none of them turn up as text.
    mark.end = j;
    if (digits > 0 && digits <= 9 && mark.number < frame_.pictures.size())
        mark.size = frame_.pictures[mark.number];
    return mark;
}

// Looks up the whole word around i, which may lie inside it when an earlier line took the
// beginning. offset is the number of characters before i, soft hyphens left out: 6 when "hyphen"
// of "hyphenation" is already laid out. Returns null when the word is longer than kLongestWord.
template <class Text>
const std::vector<std::uint8_t>* BookLayout::DictionaryPoints(const Text& text, std::size_t i,
                                                              std::size_t& offset) const {
    std::size_t first = i;
    while (first > 0 && !text.Space(first - 1) && i - first < kLongestWord) --first;
    if (first > 0 && !text.Space(first - 1)) return nullptr;
    std::size_t end = i;
    while (end < text.Size() && !text.Space(end) && end - first < kLongestWord) ++end;
    if (end < text.Size() && !text.Space(end)) return nullptr;
    std::string& word = word_;
    word.clear();
    offset = 0;
    for (std::size_t k = first; k < end; ++k) {
        if (text.Soft(text.At(k))) continue;
        if (k < i) ++offset;
        // A character the code page lacks is no letter to the dictionary.
        const int byte = text.CodePageByte(text.At(k));
        // Exactly one byte goes in per character, even for one the code page lacks, so an index
        // into the points matches a count of characters.
        word += static_cast<char>(byte < 0 ? '?' : byte);
    }
    // Books repeat their words: each is looked up once.
    if (wordCache_.size() > kCachedWords) wordCache_.clear();
    const auto [known, added] = wordCache_.try_emplace(word);
    if (added) style_.hyphenator->Points(word, codePage_, known->second);
    // Points into the cache, so it holds only until a later call empties that; BreakWord is done
    // with it before then.
    return &known->second;
}

// Measures the word from i with its first character at x and leaves the characters that fit in
// scan_, whose three lists run in parallel. It stops at a blank, or with overflow set at the first
// character past the width. With a width of 100, x at 90 and letters 6 wide without letter space,
// one fits, ending at 96; the next would end at 102.
template <class Text>
BookLayout::ScanEnd BookLayout::ScanWord(const Text& text, std::size_t i, std::int64_t x) const {
    WordScan& scan = scan_;
    scan.index.clear();
    scan.x.clear();
    scan.softAfter.clear();
    const std::int64_t width = frame_.width;
    const std::int64_t ls = frame_.letterSpace;
    std::size_t j = i;
    std::int64_t end = x;
    for (; j < text.Size() && !text.Space(j); ++j) {
        const char32_t c = text.At(j);
        if (text.Soft(c)) {
            // A soft hyphen is not placed but marks the character before it as a possible break.
            // One that comes before any scanned character has nothing to mark.
            if (!scan.softAfter.empty()) scan.softAfter.back() = 1;
            continue;
        }
        const std::int64_t gx = scan.x.empty() ? x : end + ls;
        if (gx + text.Advance(c) > width) return {j, end, true};
        scan.index.push_back(j);
        scan.x.push_back(gx);
        scan.softAfter.push_back(0);
        end = gx + text.Advance(c);
    }
    return {j, end, false};
}

// Walks back from the last character that fits to the nearest place where the line may end.
// Returns how many characters stay and whether a hyphen must be added; a count of 0 means no such
// place. It reads scan_, so ScanWord must have run for the same i just before.
template <class Text>
BookLayout::WordBreak BookLayout::BreakWord(const Text& text, std::size_t i, bool lastLine) const {
    const WordScan& scan = scan_;
    const std::int64_t width = frame_.width;
    const std::int64_t ls = frame_.letterSpace;
    const std::size_t fitting = scan.x.size();
    // Holds back only added hyphens: a word may still break after its own hyphen or where
    // BreakAfter allows it.
    const bool hyphensAllowed = !(lastLine && FitsALine(text, i));
    std::size_t offset = 0;
    // A break needs a letter or two before it: no dictionary for less.
    const std::vector<std::uint8_t>* points = nullptr;
    if (hyphensAllowed && style_.hyphenator && fitting > 1) points = DictionaryPoints(text, i, offset);
    for (std::size_t m = fitting; m >= 1; --m) {
        const char32_t c = text.At(scan.index[m - 1]);
        if (c == kHyphen) {
            // A hyphen that comes first is not left alone at the line's end, as in "-5".
            if (m >= 2) return {m, false};
            continue;
        }
        // A line break opportunity of the Unicode layout (between ideographs, after a dash).
        if (text.BreakAfter(scan.index[m - 1])) return {m, false};
        if (!hyphensAllowed) continue;
        // Character m of the scan is character offset + m of the word, so the entry for a break
        // after it has index offset + m - 1.
        const bool point = scan.softAfter[m - 1] != 0 ||
                           (points && offset + m - 1 < points->size() && (*points)[offset + m - 1] != 0);
        // The added hyphen must fit as well: a letter at 88, 6 wide, with a hyphen of 4 and no
        // letter space ends at 98, within a width of 100.
        if (point && scan.x[m - 1] + text.Advance(c) + ls + text.Advance(kHyphen) <= width) return {m, true};
    }
    return {0, false};
}

// Adds words until one does not fit or the blanks after one end the paragraph, the page or the
// text. Returns where the next line starts and what stood between. Each way out either places a
// glyph or passes over text, or leaves a word for the next line after placing others here, so
// LayOutLines cannot stall.
template <class Text>
BookLayout::LineEnd BookLayout::LayOutLine(const Text& text, std::size_t i, bool paragraphStart,
                                           bool lastLine, std::int64_t y, LaidPage& page) const {
    const std::size_t lineFirst = page.glyphs.size();
    const std::int64_t ls = frame_.letterSpace;
    std::vector<std::size_t>& gaps = gaps_;
    WordScan& scan = scan_;
    gaps.clear();
    std::int64_t x = paragraphStart ? indent_ : 0;
    bool empty = true;
    bool gapPending = false;

    // Puts the first count scanned characters on the page. A gap is recorded only when a word
    // really follows the blank, so a blank at the line's end takes no share in justifying.
    const auto commit = [&](std::size_t count) {
        if (count == 0) return;
        if (gapPending) gaps.push_back(page.glyphs.size());
        gapPending = false;
        for (std::size_t k = 0; k < count; ++k)
            page.glyphs.push_back({scan.x[k], y, text.At(scan.index[k]), text.Position(scan.index[k])});
        empty = false;
    };
    // Justifies before the line is recorded, and only when the paragraph goes on; its last line
    // keeps its natural width.
    const auto finish = [&](std::size_t next, Separator separator) {
        const bool endsParagraph = separator != Separator::space;
        if (!endsParagraph && style_.justify) Justify(text, page, lineFirst, gaps);
        page.lines.push_back({lineFirst, page.glyphs.size(), endsParagraph});
        return LineEnd{next, separator};
    };
    // After the last glyph of a line that ended inside the text: the blanks that follow, if any.
    const auto finishAt = [&](std::size_t next) {
        std::size_t b = next;
        while (b < text.Size() && text.Space(b)) ++b;
        if (b == next) return finish(next, Separator::space);
        return finish(b, Classify(text, next, b));
    };

    for (;;) {
        const ScanEnd scanned = ScanWord(text, i, x);
        const std::size_t j = scanned.next;
        const std::int64_t end = scanned.end;

        if (!scanned.overflow) {
            const bool any = !scan.x.empty();
            commit(scan.x.size());
            std::size_t b = j;
            while (b < text.Size() && text.Space(b)) ++b;
            const Separator separator = Classify(text, j, b);
            if (separator != Separator::space) return finish(b, separator);
            // A word of nothing but soft hyphens places no glyph, so the pen stays and the blanks
            // on both sides of it count once.
            if (any) {
                // Justify works out the width of a blank from the same sum, so the two must change
                // together.
                x = end + ls + blank_ + ls;
                gapPending = true;
            }
            i = b;
            continue;
        }

        // The word does not fit: break it at the last point where its first part fits.
        const std::size_t fitting = scan.x.size();
        const WordBreak broken = BreakWord(text, i, lastLine);
        const std::size_t best = broken.count;
        if (best > 0) {
            commit(best);
            if (broken.hyphen) {
                const PlacedGlyph& last = page.glyphs.back();
                // The glyph is built before push_back can move the array, so last is still valid
                // when it is read. Position 0 marks it as not taken from the text.
                page.glyphs.push_back({last.x + text.Advance(last.ch) + ls, y, kHyphen, 0});
            }
            // The next line starts at the first character left out, or where the scan stopped if
            // all that fitted stay.
            return finish(best < fitting ? scan.index[best] : j, Separator::space);
        }
        if (!empty) {
            // The word goes whole to the next line. Without wholeWords it is cut where the width
            // ends, or moved as well if not one character fitted.
            if (frame_.wholeWords) return finish(i, Separator::space);
            commit(fitting);
            return finish(fitting > 0 ? j : i, Separator::space);
        }
        if (x > 0) {
            x = 0;  // the indent gives way to a word that would not fit beside it
            continue;
        }
        // Even wholeWords cannot help a word wider than an empty line, so it is cut at the width.
        if (fitting > 0) {
            commit(fitting);
            return finish(j, Separator::space);
        }
        // Not even one character fits the width: it goes alone on the line, clipped.
        page.glyphs.push_back({0, y, text.At(j), text.Position(j)});
        // Takes in the blanks after the character, so that a paragraph or page ending there is
        // noticed.
        return finishAt(j + 1);
    }
}

// Spreads the width left at the right over the line's blanks by moving glyphs only; no glyph is
// added or resized. gaps holds the index of the first glyph after each blank, in rising order.
template <class Text>
void BookLayout::Justify(const Text& text, LaidPage& page, std::size_t first,
                         const std::vector<std::size_t>& gaps) const {
    // A blank as laid out is its advance with a letter space on each side.
    const std::int64_t blank = blank_ + 2 * std::int64_t{frame_.letterSpace};
    // A negative letter space can bring the blank down to zero or less, which would leave no
    // sensible limit for its growth.
    if (gaps.empty() || page.glyphs.size() <= first || blank <= 0) return;
    const PlacedGlyph& last = page.glyphs.back();
    const std::int64_t free = frame_.width - (last.x + text.Advance(last.ch));
    if (free <= 0) return;
    const auto count = static_cast<std::int64_t>(gaps.size());
    const std::int64_t each = free / count;
    // The remainder goes to the first gaps, one unit each: 14 over 4 gaps widens them by 4, 4, 3
    // and 3, so the right edge is met exactly.
    const std::int64_t rest = free % count;
    // No blank grows past three times its own width; a line that would need it stays ragged.
    if (each + (rest > 0 ? 1 : 0) > 2 * blank) return;
    std::int64_t shift = 0;
    std::size_t gap = 0;
    // shift adds up along the line, so in that example glyphs after the second gap move by 8 and
    // those after the last by 14. Glyphs before the first gap stay put.
    for (std::size_t g = gaps.front(); g < page.glyphs.size(); ++g) {
        while (gap < gaps.size() && gaps[gap] == g) {
            shift += each + (static_cast<std::int64_t>(gap) < rest ? 1 : 0);
            ++gap;
        }
        page.glyphs[g].x += shift;
    }
}
