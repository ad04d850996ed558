// The book typography in figures: for each text given, the page count, the mean line fill and
// the layout speed of the plain layout, paragraphs, paragraphs with hyphenation, and paragraphs
// with hyphenation and justified lines, at 100 x 125, default font, line space 0.
// Usage: layout_figures FILE:LANGUAGE...   (texts in code page 1251)
//        layout_figures --picture OUT.pbm FILE:LANGUAGE POSITION
// The second form draws the page from POSITION with each of the four settings, side by side,
// twice the size, as a PBM picture.
// Mean line fill: how far across the page the ink of a line reaches, as a share of the width,
// averaged over the lines that do not end a paragraph.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/gfx/FontFace.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/CodePage.h"
#include "core/typography/BookLayout.h"
#include "core/typography/Hyphenator.h"

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 125;

struct Figures {
    std::int64_t pages = 0;
    double fill = 0;
    double megabytesPerSecond = 0;
};

void Setup(TTxt2Bmp& cnv) {
    cnv.SetWidth(kWidth);
    cnv.SetHeight(kHeight);
    cnv.SetLineSpace(0);
    cnv.SetColor(clWhite);
    cnv.Font().SetColor(clBlack);
}

// The plain layout has no paragraphs: every line with ink counts, read off the pages.
double PlainFill(TTxt2Bmp& cnv) {
    const int band = cnv.Font().Face().CellHeight();
    double sum = 0;
    std::int64_t lines = 0;
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t, int, TBitmap& bmp) {
        for (int top = 0; top + band <= bmp.Height(); top += band) {
            int right = 0;
            for (int y = top; y < top + band; ++y)
                for (int x = right; x < bmp.Width(); ++x)
                    if (bmp.Pixel(x, y) != clWhite) right = x + 1;
            if (right == 0) continue;
            sum += static_cast<double>(right) / kWidth;
            ++lines;
        }
    };
    cnv.Execute();
    return lines ? sum / static_cast<double>(lines) : 0;
}

double BookFill(const TTxt2Bmp& cnv, const std::string& text) {
    const FontFace& face = cnv.Font().Face();
    PageFrame frame{kWidth, kHeight, cnv.LetterSpace(), cnv.LineSpace(), cnv.WhollyWords(), false};
    BookStyle style;
    style.paragraphs = cnv.Paragraphs();
    style.justify = cnv.Justify();
    if (!cnv.Hyphenation().empty()) style.hyphenator = Hyphenator::Load(cnv.Hyphenation());
    const BookLayout layout(face, CodePageForCharset(cnv.Font().Charset()), frame, style,
                            ResolveParagraphMode(style.paragraphs, text));
    LaidPage page;
    double sum = 0;
    std::int64_t lines = 0;
    for (std::int64_t j = 1; j <= static_cast<std::int64_t>(text.size());) {
        j = layout.LayOut(text, j, page) + 1;
        for (const LaidLine& line : page.lines) {
            if (line.endsParagraph || line.first == line.end) continue;
            std::int64_t right = 0;
            for (std::size_t g = line.first; g < line.end; ++g) {
                const PlacedGlyph& glyph = page.glyphs[g];
                const GlyphImage& image = face.Glyph(glyph.ch);
                if (image.width > 0) right = std::max(right, glyph.x + image.left + image.width);
            }
            sum += static_cast<double>(std::min<std::int64_t>(right, kWidth)) / kWidth;
            ++lines;
        }
    }
    return lines ? sum / static_cast<double>(lines) : 0;
}

Figures Measure(TTxt2Bmp& cnv, const std::string& text, bool book) {
    Figures figures;
    figures.fill = book ? BookFill(cnv, text) : PlainFill(cnv);
    cnv.OnNewPage = [&figures](TTxt2Bmp&, std::int64_t, int, TBitmap&) { ++figures.pages; };
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        figures.pages = 0;
        const auto start = std::chrono::steady_clock::now();
        cnv.Execute();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    figures.megabytesPerSecond = static_cast<double>(text.size()) / (1 << 20) / best;
    return figures;
}

// The four pages from one position, side by side with 8 pixels between, each pixel 2 x 2.
int Picture(const std::string& out, const std::string& path, const std::string& language,
            std::int64_t position) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TStringList lines;
    lines.SetText(bytes);
    TTxt2Bmp cnv;
    Setup(cnv);
    const std::string& text = lines.Text();
    std::vector<TBitmap> pages(4);
    cnv.GeneratePage(text, position, pages[0]);
    cnv.SetParagraphs(ParagraphMode::automatic);
    cnv.GeneratePage(text, position, pages[1]);
    cnv.SetHyphenation(language);
    cnv.GeneratePage(text, position, pages[2]);
    cnv.SetJustify(true);
    cnv.GeneratePage(text, position, pages[3]);
    constexpr int kScale = 2;
    constexpr int kGap = 8;
    const int width = (4 * kWidth + 3 * kGap) * kScale;
    const int height = kHeight * kScale;
    std::ofstream pbm(out, std::ios::binary);
    pbm << "P1\n" << width << " " << height << "\n";
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const int panel = x / kScale / (kWidth + kGap);
            const int px = x / kScale - panel * (kWidth + kGap);
            const bool ink =
                px < kWidth && pages[static_cast<std::size_t>(panel)].Pixel(px, y / kScale) != clWhite;
            row += ink ? '1' : '0';
        }
        pbm << row << "\n";
    }
    return pbm ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--picture") {
        const std::string arg = argv[3];
        const auto colon = arg.rfind(':');
        return Picture(argv[2], arg.substr(0, colon), arg.substr(colon + 1), std::stoll(argv[4]));
    }
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        const auto colon = arg.rfind(':');
        const std::string path = arg.substr(0, colon);
        const std::string language = arg.substr(colon + 1);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TStringList lines;
        lines.SetText(bytes);

        TTxt2Bmp cnv;
        Setup(cnv);
        cnv.SetText(lines);
        const std::string& text = cnv.GetText().Text();
        std::printf("%s (%zu bytes, paragraphs: %s)\n", path.c_str(), text.size(),
                    ParagraphModeName(ResolveParagraphMode(ParagraphMode::automatic, text)));
        std::printf("  %-40s %7s %6s %8s\n", "layout", "pages", "fill", "MB/s");
        const auto report = [&](const char* name, bool book) {
            const Figures f = Measure(cnv, text, book);
            std::printf("  %-40s %7lld %5.1f%% %8.1f\n", name, static_cast<long long>(f.pages), 100 * f.fill,
                        f.megabytesPerSecond);
            return f;
        };
        report("plain", false);
        cnv.SetParagraphs(ParagraphMode::automatic);
        const Figures paragraphs = report("paragraphs (auto)", true);
        cnv.SetHyphenation(language);
        const Figures hyphenated = report(("paragraphs + hyphenation (" + language + ")").c_str(), true);
        cnv.SetJustify(true);
        report("paragraphs + hyphenation + justified", true);
        std::printf("  hyphenation saves %.1f%% of the pages of paragraphs alone\n",
                    100.0 * static_cast<double>(paragraphs.pages - hyphenated.pages) /
                        static_cast<double>(std::max<std::int64_t>(paragraphs.pages, 1)));
    }
    return 0;
}
