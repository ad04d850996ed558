// Pictures in a book's text: each a block of its own between the paragraphs, scaled down to the
// text area, moved whole to the next page when the rest of one cannot hold it, the same on every
// path that lays pages out; a bad picture passed over with one line naming it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/books/ZipArchive.h"
#include "core/gfx/Bitmap.h"
#include "core/pictures/PictureMark.h"
#include "core/plan/BookPlan.h"
#include "core/preview/ChapterPages.h"
#include "core/preview/PageIndex.h"
#include "core/render/PageLayout.h"
#include "core/render/StatusFrame.h"
#include "core/text/StringList.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/PictureWriter.h"
#include "support/PlannedBook.h"
#include "support/ScratchDir.h"
#include "support/ZipWriter.h"

namespace {

// A small shape of pure black and white, which every dither keeps as it is.
GreyImage Cross() {
    GreyImage cross(4, 3, 255);
    for (const auto& [x, y] : {std::pair{0, 0}, {3, 0}, {1, 1}, {2, 1}, {0, 2}, {3, 2}}) cross.At(x, y) = 0;
    return cross;
}

GreyImage Black(int width, int height) {
    return GreyImage(width, height, 0);
}

// A FictionBook titled T: its paragraphs, and <image> elements where a body holds "@id"; each
// binary's text by id.
std::string FictionBook(const std::vector<std::string>& body,
                        const std::vector<std::pair<std::string, std::string>>& binaries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook "
        "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
        "<description><title-info><book-title>T</book-title></title-info></description><body><section>";
    for (const std::string& part : body)
        xml += part[0] == '@' ? "<image l:href=\"#" + part.substr(1) + "\"/>" : "<p>" + part + "</p>";
    xml += "</section></body>";
    for (const auto& [id, text] : binaries)
        xml += "<binary id=\"" + id + "\" content-type=\"image/png\">" + text + "</binary>";
    return xml + "</FictionBook>";
}

// An EPUB titled T of one document holding body, with the members given beside it in OPS/.
std::string Epub(const std::string& body, const Members& pictures, const std::string& manifest = "") {
    Members members = EpubMembers(
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>T</dc:title></metadata><manifest>"
        "<item id=\"t\" href=\"t.xhtml\" media-type=\"application/xhtml+xml\"/>" +
        manifest + "</manifest><spine><itemref idref=\"t\"/></spine></package>");
    members.emplace_back(
        "OPS/t.xhtml",
        "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"><body>" +
            body + "</body></html>");
    for (const auto& [name, bytes] : pictures) members.emplace_back("OPS/" + name, bytes);
    return MakeZip(members, true);
}

BookRequest Request(int width, int height, int depth = 1) {
    BookRequest request = TestFontRequest(width, height, depth);
    request.page.indent = 0;
    request.images = ImageMode::block;
    // An EPUB's first picture would be its cover: the cover's own test asks for that.
    request.cover = CoverMode::none;
    return request;
}

struct Laid {
    BookPlan plan;
    std::shared_ptr<TStrings> lines = std::make_shared<TStrings>();
    std::vector<std::string> pages;  // as ink and paper, or at depth 4 as levels
};

Laid LayOut(const std::string& name, const std::string& bytes, const BookRequest& request,
            bool layoutAhead = false) {
    Laid laid;
    PlannedBook book = PlanAndRun(name, bytes, request, layoutAhead, [&](std::int64_t, TBitmap& bmp) {
        laid.pages.push_back(request.page.depth == 4 ? LevelsPicture(bmp) : PagePicture(bmp, clWhite));
    });
    laid.plan = std::move(book.plan);
    laid.lines = std::move(book.lines);
    return laid;
}

std::string Joined(const std::vector<std::string>& pages) {
    std::string all;
    for (const std::string& page : pages) all += page + "--\n";
    return all;
}

TEST(TextPictureTest, APictureBetweenTwoParagraphsIsABlockOfItsOwnCentred) {
    const std::string png = WritePngPicture(Cross());
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
    } cases[] = {
        {"FictionBook image", "a.fb2", FictionBook({"ab", "@p.png", "cd"}, {{"p.png", EncodeBase64(png)}})},
        {"EPUB img", "a.epub",
         Epub("<p>ab</p><img src=\"images/p.png\"/><p>cd</p>", {{"images/p.png", png}})},
        {"EPUB img inside a paragraph", "a.epub",
         Epub("<p>ab <img src=\"images/p.png\"/> cd</p>", {{"images/p.png", png}})},
        {"SVG image in XHTML", "a.epub",
         Epub("<p>ab</p><svg:svg><svg:image xlink:href=\"images/p.png\"/></svg:svg><p>cd</p>",
              {{"images/p.png", png}})},
        {"data: URI", "a.epub",
         Epub("<p>ab</p><img src=\"data:image/png;base64," + EncodeBase64(png) + "\"/><p>cd</p>", {})},
    };
    // The title's line (every glyph of the test font is a block), the picture a line space
    // below the next one, the last line a line space below the picture: the page holds exactly
    // these 36 rows, the picture in the middle of its 20 columns.
    const std::string expected =
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "....................\n"
        "....................\n"
        "....................\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "....................\n"
        "....................\n"
        "....................\n"
        "........#..#........\n"
        ".........##.........\n"
        "........#..#........\n"
        "....................\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "....................\n"
        "....................\n"
        "--\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Laid laid = LayOut(c.file, c.bytes, Request(20, 36));
        EXPECT_TRUE(laid.plan.loaded.notes.empty()) << laid.plan.loaded.notes[0];
        EXPECT_EQ(Joined(laid.pages), expected);
        // One row less and the last line goes to a page of its own.
        EXPECT_EQ(LayOut(c.file, c.bytes, Request(20, 35)).pages.size(), 2u);
    }
}

// A line space below zero brings lines into each other's blank rows; a picture has none, so it
// keeps to its own rows and the line after it starts below it. Exactly those rows fit a page.
TEST(TextPictureTest, ANegativeLineSpaceNeverDrawsTextOverAPicture) {
    const std::string png = WritePngPicture(Cross());
    const std::string book = Epub("<p>ab</p><img src=\"images/p.png\"/><p>cd</p>", {{"images/p.png", png}});
    BookRequest request = Request(20, 31);
    request.page.lineSpace = -2;
    const std::string expected =
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####...............\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "....................\n"
        "....................\n"
        "........#..#........\n"
        ".........##.........\n"
        "........#..#........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "#####..#####........\n"
        "....................\n"
        "....................\n"
        "--\n";
    EXPECT_EQ(Joined(LayOut("a.epub", book, request).pages), expected);
    request.page.height = 30;
    EXPECT_EQ(LayOut("a.epub", book, request).pages.size(), 2u);
}

TEST(TextPictureTest, AtDepthFourAPictureTakesTheNearestLevels) {
    GreyImage ramp(4, 4);
    for (std::size_t i = 0; i < ramp.pixels.size(); ++i) ramp.pixels[i] = static_cast<std::uint8_t>(i * 17);
    const Laid laid =
        LayOut("a.fb2", FictionBook({"@r"}, {{"r", EncodeBase64(WritePngPicture(ramp))}}), Request(8, 20, 4));
    ASSERT_EQ(laid.pages.size(), 1u);
    // Below the title's line and a line space, centred.
    EXPECT_EQ(laid.pages[0].substr(11 * 9, 4 * 9),
              "ff0123ff\n"
              "ff4567ff\n"
              "ff89abff\n"
              "ffcdefff\n");
}

// Where a black picture's ink is: its left and top, its width and height, on which page.
struct Ink {
    std::size_t page = 0;
    int left = -1, top = -1, width = 0, height = 0;
    bool operator==(const Ink&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ink& ink) {
    return out << "page " << ink.page << ": " << ink.width << " x " << ink.height << " at " << ink.left
               << ", " << ink.top;
}

Ink InkOf(const std::vector<std::string>& pages, std::size_t page) {
    Ink ink;
    ink.page = page;
    const std::string& rows = pages.at(page);
    const int rowWidth = static_cast<int>(rows.find('\n')) + 1;
    int right = -1, bottom = -1;
    for (std::size_t at = rows.find('#'); at != std::string::npos; at = rows.find('#', at + 1)) {
        const int x = static_cast<int>(at) % rowWidth, y = static_cast<int>(at) / rowWidth;
        ink.left = ink.left < 0 ? x : std::min(ink.left, x);
        ink.top = ink.top < 0 ? y : std::min(ink.top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    ink.width = right - ink.left + 1;
    ink.height = bottom - ink.top + 1;
    return ink;
}

TEST(TextPictureTest, APictureIsScaledDownToTheTextAreaAndNeverCrossesAPageTurn) {
    // Pages of 20 x 30: the title's line takes rows 0 to 9, so the rest of the first page starts
    // at row 11 and holds 19 rows.
    const struct {
        const char* name;
        int width, height;
        Ink ink;
    } cases[] = {
        {"fits the rest of the page exactly", 4, 19, {0, 8, 11, 4, 19}},
        {"a row more moves to the next page", 4, 20, {1, 8, 0, 4, 20}},
        {"exactly the text area", 20, 30, {1, 0, 0, 20, 30}},
        {"a row taller is scaled to fit", 20, 31, {1, 0, 0, 19, 30}},
        {"a column wider is scaled to fit", 21, 30, {1, 0, 0, 20, 29}},
        {"far taller, scaled to the height", 10, 300, {1, 9, 0, 1, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string book =
            FictionBook({"@p"}, {{"p", EncodeBase64(WritePngPicture(Black(c.width, c.height)))}});
        const Laid laid = LayOut("a.fb2", book, Request(20, 30));
        ASSERT_EQ(laid.pages.size(), c.ink.page + 1) << Joined(laid.pages);
        Ink ink = InkOf(laid.pages, c.ink.page);
        if (c.ink.page == 0) {
            // The title's ink is above the picture's.
            ink = InkOf({laid.pages[0].substr(11 * 21)}, 0);
            ink.top += 11;
        }
        EXPECT_EQ(ink, c.ink) << Joined(laid.pages);
    }
    // With margins the text area is what the picture is fitted to.
    BookRequest request = Request(26, 36);
    request.page.margins = {2, 3, 4, 3};
    const Laid laid =
        LayOut("a.fb2", FictionBook({"@p"}, {{"p", EncodeBase64(WritePngPicture(Black(20, 31)))}}), request);
    ASSERT_EQ(laid.pages.size(), 2u);
    EXPECT_EQ(InkOf(laid.pages, 1), (Ink{1, 3, 2, 19, 30}));
}

TEST(TextPictureTest, APictureKeepsToTheTextAreaBelowAHeader) {
    BookRequest request = Request(20, 60);
    request.page.frame.header = {StatusItem::page};
    const Laid laid =
        LayOut("a.fb2", FictionBook({"@p"}, {{"p", EncodeBase64(WritePngPicture(Black(20, 100)))}}), request);
    const int top = laid.plan.params.TextTop();
    const int height = laid.plan.params.TextHeight();
    ASSERT_GT(top, 0);
    // Decoded for the area the header leaves, so it is drawn as it was scaled.
    EXPECT_EQ(laid.plan.params.pictures[0]->height, height);
    ASSERT_EQ(laid.pages.size(), 2u);
    Ink ink = InkOf({laid.pages[1].substr(static_cast<std::size_t>(top) * 21)}, 0);
    ink.top += top;
    const int width = static_cast<int>(std::lround(20.0 * height / 100));
    EXPECT_EQ(ink, (Ink{0, (20 - width) / 2, top, width, height})) << laid.pages[1];
}

TEST(TextPictureTest, EveryPathShowsTheSamePages) {
    std::vector<std::string> body;
    for (int i = 0; i < 40; ++i) {
        body.push_back("word" + std::to_string(i) + " and more words " + std::to_string(i));
        if (i % 4 == 1) body.push_back(i % 8 == 1 ? "@a" : "@b");
    }
    const std::string book = FictionBook(body, {{"a", EncodeBase64(WritePngPicture(Cross()))},
                                                {"b", EncodeBase64(WritePngPicture(Black(30, 20)))}});
    for (const TextMode mode : {TextMode::Auto, TextMode::Unicode}) {
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(mode == TextMode::Unicode ? "Unicode layout" : "code page") +
                         (ahead ? ", two threads" : ", one"));
            BookRequest request = Request(40, 36);
            request.mode = mode;
            const Laid run = LayOut("a.fb2", book, request, ahead);
            EXPECT_EQ(run.plan.params.unicode, mode == TextMode::Unicode);
            // The picture shown five times is decoded once.
            ASSERT_EQ(run.plan.params.pictures.size(), 10u);
            EXPECT_EQ(&*run.plan.params.pictures[0], &*run.plan.params.pictures[2]);
            PageIndex index;
            index.Start(run.lines, run.plan.params);
            index.WaitUntilDone();
            ASSERT_TRUE(index.Complete());
            ASSERT_EQ(index.PagesKnown(), static_cast<std::int64_t>(run.pages.size()));
            const std::vector<std::int64_t> starts = PageStarts(run.plan.params, run.lines->Text());
            ASSERT_EQ(starts.size(), run.pages.size());
            for (std::int64_t page = 0; page < index.PagesKnown(); ++page) {
                TBitmap bmp;
                EXPECT_EQ(index.PageStart(page), starts[static_cast<std::size_t>(page)]);
                index.RenderPage(page, bmp);
                ASSERT_EQ(PagePicture(bmp, clWhite), run.pages[static_cast<std::size_t>(page)])
                    << "page " << page;
            }
        }
    }
}

TEST(TextPictureTest, ABadPictureIsSkippedWithOneLineNamingItAndTheRestConverted) {
    const std::string png = WritePngPicture(Cross());
    const std::string past(static_cast<std::size_t>(ZipArchive::kMemberLimit) + 1, '\0');
    const auto epub = [](const std::string& picture) {
        return Epub("<p>ab</p><img src=\"images/p.png\"/><p>cd</p>",
                    picture.empty() ? Members{} : Members{{"images/p.png", picture}});
    };
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        std::string named;
    } cases[] = {
        {"truncated", "a.epub", epub(png.substr(0, png.size() / 2)), "OPS/images/p.png"},
        {"corrupt", "a.epub", epub(png.substr(0, 33) + std::string(40, 'x') + png.substr(73)),
         "OPS/images/p.png"},
        {"no picture at all", "a.epub", epub("GIF89a, or so it says"), "OPS/images/p.png"},
        {"claiming 100000 x 100000", "a.epub", epub(PngClaiming(100000, 100000)), "OPS/images/p.png"},
        {"missing from the archive", "a.epub", epub(""), "OPS/images/p.png"},
        {"past the member limit", "a.epub", epub(past), "OPS/images/p.png"},
        {"climbing out of the archive", "a.epub", Epub("<p>ab</p><img src=\"../../p.png\"/><p>cd</p>", {}),
         "../../p.png"},
        {"a data: URI not base64", "a.epub", Epub("<p>ab</p><img src=\"data:image/png,abc\"/><p>cd</p>", {}),
         "data:image/png"},
        {"binary not base64", "a.fb2", FictionBook({"ab", "@p", "cd"}, {{"p", "not base64!"}}), "p"},
        {"no binary of that id", "a.fb2", FictionBook({"ab", "@p", "cd"}, {{"q", EncodeBase64(png)}}), "p"},
    };
    const std::vector<std::string> plain =
        LayOut("a.fb2", FictionBook({"ab", "cd"}, {}), Request(20, 36)).pages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Laid laid = LayOut(c.file, c.bytes, Request(20, 36));
        ASSERT_EQ(laid.plan.loaded.notes.size(), 1u);
        EXPECT_NE(laid.plan.loaded.notes[0].find("picture " + c.named + " is skipped: "), std::string::npos)
            << laid.plan.loaded.notes[0];
        // The text's pages are those of the book without the picture.
        EXPECT_EQ(laid.pages, plain);
    }
}

TEST(TextPictureTest, WithoutPicturesTheTextIsTheSameAsEver) {
    const std::string png = WritePngPicture(Cross());
    const std::string with = FictionBook({"ab", "@p", "cd"}, {{"p", EncodeBase64(png)}});
    const std::string without = FictionBook({"ab", "cd"}, {{"p", EncodeBase64(png)}});
    BookRequest request = Request(20, 36);
    request.images = ImageMode::none;
    const Laid none = LayOut("a.fb2", with, request);
    EXPECT_EQ(none.lines->Text(), LayOut("a.fb2", without, request).lines->Text());
    EXPECT_EQ(none.lines->Text().find(kPictureMark), std::string::npos);
    EXPECT_TRUE(none.plan.params.pictures.empty());
    EXPECT_TRUE(none.plan.loaded.notes.empty());
    EXPECT_EQ(none.pages.size(), 1u);
}

TEST(TextPictureTest, ThePictureTheCoverPageShowsIsNotShownAgainInTheText) {
    // No cover in the manifest: the first document's first picture is the cover.
    const std::string book =
        Epub("<p>ab</p><img src=\"p.png\"/><p>cd</p>", {{"p.png", WritePngPicture(Cross())}});
    BookRequest request = Request(20, 36);
    request.cover = CoverMode::page;
    const Laid covered = LayOut("a.epub", book, request);
    request.cover = CoverMode::none;
    const Laid uncovered = LayOut("a.epub", book, request);
    ASSERT_EQ(covered.pages.size(), 2u);
    ASSERT_EQ(uncovered.pages.size(), 1u);
    EXPECT_NE(covered.pages[1], uncovered.pages[0]);
    EXPECT_EQ(covered.pages[1], LayOut("a.fb2", FictionBook({"ab", "cd"}, {}), request).pages[0]);
}

}  // namespace
