#include "core/render/StatusLines.h"

#include <algorithm>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/text/Utf8.h"
#include "core/unicode/UnicodeGlyphs.h"

namespace {

bool IsText(StatusItem item) {
    return item != StatusItem::progress;
}

// A title or chapter gives way when a line is too short for everything; numbers never do.
bool Shrinks(StatusItem item) {
    return item == StatusItem::title || item == StatusItem::chapter;
}

std::u32string Decoded(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t ch = DecodeUtf8(text, i);
        // A title's line breaks and tabs read as blanks on one line.
        if (ch != kBadUtf8) out += ch < U' ' ? U' ' : ch;
    }
    return out;
}

std::u32string Ascii(const std::string& text) {
    return std::u32string(text.begin(), text.end());
}

}  // namespace

TFont StatusLines::Font(const PageParams& params) {
    TFont font = params.GlyphFont();
    if (params.frame.fontHeight != 0) font.SetHeight(params.frame.fontHeight);
    return font;
}

FontRequest StatusLines::Request(const PageParams& params) {
    const TFont font = Font(params);
    return {font.Name(), font.Height(), font.Style(), font.Charset(), font.Pitch(), font.Rendering()};
}

int StatusLines::LineHeight(const std::vector<StatusItem>& items, int cellHeight, int barHeight) {
    int height = 0;
    for (const StatusItem item : items)
        height = std::max(height, IsText(item) ? cellHeight : barHeight + kTickRise);
    return height;
}

void StatusLines::Measure(const PageParams& params, StatusFacts& facts) {
    const StatusFrame& frame = params.frame;
    const int cell = frame.Any() ? FontFace::Find(Request(params))->CellHeight() : 0;
    // Half a line keeps the status apart from the text, as a paragraph's gap would.
    const auto band = [&](const std::vector<StatusItem>& items) {
        const int line = LineHeight(items, cell, frame.barHeight);
        return line == 0 ? 0 : line + line / 2;
    };
    facts.headerHeight = band(frame.header);
    facts.footerHeight = band(frame.footer);
}

void StatusLines::Draw(std::int64_t start, TBitmap& bmp) const {
    const StatusFacts& facts = *params_.frame.facts;
    const auto after = std::upper_bound(facts.pageStarts.begin(), facts.pageStarts.end(), start);
    const std::int64_t page = after == facts.pageStarts.begin() ? 0 : after - facts.pageStarts.begin() - 1;
    const int cell = glyphs_.Face().CellHeight();
    if (!params_.frame.header.empty()) DrawLine(params_.frame.header, params_.margins.top, page, bmp);
    if (!params_.frame.footer.empty()) {
        const int line = LineHeight(params_.frame.footer, cell, params_.frame.barHeight);
        DrawLine(params_.frame.footer, params_.height - params_.margins.bottom - line, page, bmp);
    }
}

std::u32string StatusLines::TextOf(StatusItem item, std::int64_t page) const {
    const StatusFacts& facts = *params_.frame.facts;
    const auto total = std::max<std::int64_t>(static_cast<std::int64_t>(facts.pageStarts.size()), page + 1);
    switch (item) {
        case StatusItem::title:
            return Decoded(facts.title);
        case StatusItem::chapter: {
            const auto after = std::upper_bound(
                facts.chapters.begin(), facts.chapters.end(), page,
                [](std::int64_t p, const StatusFacts::Chapter& c) { return p < c.shownFrom; });
            if (after != facts.chapters.begin()) return Decoded((after - 1)->title);
            // A page before any chapter's start names the first chapter when it begins there,
            // below the book's title lines.
            if (!facts.chapters.empty() && facts.chapters.front().firstPage <= page)
                return Decoded(facts.chapters.front().title);
            return {};
        }
        case StatusItem::page:
            return Ascii(std::to_string(page + 1) + "/" + std::to_string(total));
        case StatusItem::percent:
            return Ascii(std::to_string((page + 1) * 100 / total) + "%");
        case StatusItem::progress:
            break;
    }
    return {};
}

int StatusLines::WidthOf(const std::u32string& text) const {
    int width = 0;
    for (const char32_t ch : text) width += glyphs_.Advance(ch);
    return width;
}

std::u32string StatusLines::Cut(const std::u32string& text, int width) const {
    if (WidthOf(text) <= width) return text;
    // The ellipsis when the status font has it, else three full stops: another font's would be
    // of another size and weight, and which font that is depends on the machine.
    const std::u32string ellipsis = glyphs_.Get(U'\u2026').from == &glyphs_.Face() ? U"\u2026" : U"...";
    const int room = width - WidthOf(ellipsis);
    if (room < 0) return {};
    std::u32string cut;
    int used = 0;
    for (const char32_t ch : text) {
        const int advance = glyphs_.Advance(ch);
        if (used + advance > room) break;
        used += advance;
        cut += ch;
    }
    // A cut just after a blank would leave it before the ellipsis.
    while (!cut.empty() && cut.back() == U' ') cut.pop_back();
    return cut + ellipsis;
}

void StatusLines::DrawLine(const std::vector<StatusItem>& items, int top, std::int64_t page,
                           TBitmap& bmp) const {
    const int cell = glyphs_.Face().CellHeight();
    const int lineHeight = LineHeight(items, cell, params_.frame.barHeight);
    const int left = params_.margins.left;
    const int width = params_.TextWidth();
    const int gap = cell / 2;

    std::vector<Piece> pieces;
    int bars = 0;
    for (const StatusItem item : items) {
        Piece piece{item, TextOf(item, page), 0};
        piece.width = WidthOf(piece.text);
        // A chapter item before the first chapter has nothing to show and takes no room.
        if (IsText(item) && piece.text.empty()) continue;
        bars += item == StatusItem::progress;
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return;
    const int gaps = gap * static_cast<int>(pieces.size() - 1);
    // A bar keeps at least a quarter of the line beside a title or chapter.
    int room = width - gaps - (bars > 0 ? width / 4 : 0);
    int shrinking = 0;
    for (const Piece& piece : pieces) {
        if (!IsText(piece.item)) continue;
        if (Shrinks(piece.item))
            ++shrinking;
        else
            room -= piece.width;
    }
    int texts = 0;
    for (const Piece& piece : pieces)
        if (Shrinks(piece.item)) texts += piece.width;
    if (shrinking > 0 && texts > room) {
        const int share = std::max(0, room) / shrinking;
        for (Piece& piece : pieces) {
            if (!Shrinks(piece.item)) continue;
            piece.text = Cut(piece.text, share);
            piece.width = WidthOf(piece.text);
        }
    }
    int used = gaps;
    for (const Piece& piece : pieces) used += piece.width;
    const int slack = std::max(0, width - used);

    TCanvas& canvas = bmp.Canvas();
    const int textTop = top + (lineHeight - cell) / 2;
    int x = left;
    if (bars == 0 && pieces.size() == 1) x += slack / 2;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        if (piece.item == StatusItem::progress) {
            const int barWidth = slack / bars + (static_cast<int>(k) == 0 ? slack % bars : 0);
            DrawBar(x, barWidth, top, lineHeight, page, bmp);
            x += barWidth;
        } else {
            for (const char32_t ch : piece.text) {
                const int advance = glyphs_.Advance(ch);
                // The line stops at the text area's edge, so nothing is drawn into the margin.
                if (x + advance > left + width) break;
                canvas.DrawGlyph(x, textTop, glyphs_.Get(ch).image);
                x += advance;
            }
        }
        if (k + 1 == pieces.size()) break;
        x += gap;
        // Without a bar the slack goes between the items, evenly.
        if (bars == 0) {
            const int between = static_cast<int>(pieces.size() - 1);
            x += slack / between + (static_cast<int>(k) < slack % between ? 1 : 0);
        }
    }
}

void StatusLines::DrawBar(int left, int width, int top, int lineHeight, std::int64_t page,
                          TBitmap& bmp) const {
    if (width <= 0) return;
    const StatusFacts& facts = *params_.frame.facts;
    const auto total = std::max<std::int64_t>(static_cast<std::int64_t>(facts.pageStarts.size()), page + 1);
    const int thickness = params_.frame.barHeight;
    const int bandTop = top + (lineHeight - thickness - kTickRise) / 2;
    const int barTop = bandTop + kTickRise;
    const int done = static_cast<int>((page + 1) * width / total);
    // A grey page's ink is black whatever the colours, as its glyphs are.
    const std::uint8_t ink = bmp.IndexOf(params_.depth > 1 ? clBlack : bmp.Canvas().Font().Color());
    const auto mark = [&](int x, int y) {
        if (x >= 0 && x < bmp.Width() && y >= 0 && y < bmp.Height()) bmp.ScanLine(y)[x] = ink;
    };
    // What is read is the bar at full thickness; what is left a dotted line along its foot.
    for (int x = 0; x < width; ++x) {
        if (x < done) {
            for (int y = 0; y < thickness; ++y) mark(left + x, barTop + y);
        } else if (x % 2 == 0) {
            mark(left + x, barTop + thickness - 1);
        }
    }
    // A tick rises above the bar where each chapter starts. The chapters come in page order and
    // many share a column: each column is found once, and the chapters it holds are passed over
    // by their pages, so that a text of a chapter a line costs a page no more than the bar's width.
    using Chapter = StatusFacts::Chapter;
    for (auto chapter = facts.chapters.begin(); chapter != facts.chapters.end();) {
        const std::int64_t x = chapter->firstPage * width / total;
        if (x >= width) break;
        for (int y = bandTop; y < barTop + thickness; ++y) mark(left + static_cast<int>(x), y);
        // The first page whose column lies past this one.
        const std::int64_t nextPage = ((x + 1) * total + width - 1) / width;
        chapter = std::lower_bound(chapter + 1, facts.chapters.end(), nextPage,
                                   [](const Chapter& c, std::int64_t p) { return c.firstPage < p; });
    }
}
