// A book's cover as its first page: found where EPUB and FictionBook books keep it, fitted to
// the page and centred, in the page's levels, the same page on every path that lays pages out;
// a bad picture passed over with one line naming it, the text converted as without a cover.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/books/ZipArchive.h"
#include "core/gfx/Bitmap.h"
#include "core/plan/BookPlan.h"
#include "core/preview/ChapterPages.h"
#include "core/preview/PageIndex.h"
#include "core/render/PageLayout.h"
#include "core/text/StringList.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/PictureWriter.h"
#include "support/PlannedBook.h"
#include "support/ScratchDir.h"
#include "support/ZipWriter.h"

namespace {

// Sixteen greys, black at the top left to white at the bottom right: grey 17 k is level k of 16.
GreyImage Ramp() {
    GreyImage ramp(4, 4);
    for (std::size_t i = 0; i < ramp.pixels.size(); ++i) ramp.pixels[i] = static_cast<std::uint8_t>(i * 17);
    return ramp;
}

// Black on the left half, white on the right: what a JPEG keeps exactly enough to be dithered
// to the same dots.
GreyImage Halves() {
    GreyImage halves(8, 8, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) halves.At(x, y) = 0;
    return halves;
}

const std::string kText = "Some words to lay out after the cover, enough for a few pages.";

std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" + body + "<p>" +
           kText + "</p></body></html>";
}

// An EPUB whose manifest holds the text and, when itemAttributes is not empty, the picture
// images/c.png with those attributes; meta goes into the metadata.
std::string Epub(const std::string& itemAttributes, const std::string& meta, const std::string& body,
                 const std::string& picture) {
    std::string manifest = "<item id=\"t\" href=\"t.xhtml\" media-type=\"application/xhtml+xml\"/>";
    if (!itemAttributes.empty())
        manifest += "<item id=\"c\" href=\"images/c.png\" media-type=\"image/png\"" + itemAttributes + "/>";
    Members members = EpubMembers(
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Cover</dc:title>" +
        meta + "</metadata><manifest>" + manifest +
        "</manifest><spine><itemref idref=\"t\"/></spine></package>");
    members.emplace_back("OPS/t.xhtml", Document(body));
    if (!picture.empty()) members.emplace_back("OPS/images/c.png", picture);
    return MakeZip(members, true);
}

// A FictionBook whose coverpage names #c.jpg, with that binary's text.
std::string FictionBook(const std::string& binaryText) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook "
           "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
           "<description><title-info><book-title>Cover</book-title><coverpage><image l:href=\"#c.jpg\"/>"
           "</coverpage></title-info></description><body><section><p>" +
           kText + "</p></section></body><binary id=\"c.jpg\" content-type=\"image/jpeg\">" + binaryText +
           "</binary></FictionBook>";
}

BookRequest Request(int width, int height, int depth, CoverMode cover = CoverMode::page) {
    BookRequest request = TestFontRequest(width, height, depth);
    request.cover = cover;
    return request;
}

struct Laid {
    BookPlan plan;
    std::shared_ptr<TStrings> lines = std::make_shared<TStrings>();
    // A whole run's pages as their pixels (LevelsPicture), and the first as ink and paper.
    std::vector<std::string> pages;
    std::string firstPicture;
};

Laid LayOut(const std::string& name, const std::string& bytes, const BookRequest& request,
            bool layoutAhead = false) {
    Laid laid;
    PlannedBook book = PlanAndRun(name, bytes, request, layoutAhead, [&](std::int64_t page, TBitmap& bmp) {
        EXPECT_EQ(page, static_cast<std::int64_t>(laid.pages.size()));
        if (laid.pages.empty()) laid.firstPicture = PagePicture(bmp, clWhite);
        laid.pages.push_back(LevelsPicture(bmp));
    });
    laid.plan = std::move(book.plan);
    laid.lines = std::move(book.lines);
    return laid;
}

bool SamePages(const std::vector<std::string>& a, std::size_t fromA, const std::vector<std::string>& b) {
    return std::vector<std::string>(a.begin() + static_cast<std::ptrdiff_t>(fromA), a.end()) == b;
}

TEST(CoverPageTest, EachWayABookNamesItsCoverGivesTheCoverPageCentred) {
    const std::string png = WritePngPicture(Ramp());
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
    } cases[] = {
        {"EPUB 3 cover-image", "a.epub", Epub(" properties=\"cover-image\"", "", "", png)},
        {"EPUB 2 meta", "b.epub", Epub(" ", "<meta name=\"cover\" content=\"c\"/>", "", png)},
        {"first picture of the first document", "c.epub",
         Epub(" ", "", "<p><img src=\"images/c.png\"/></p>", png)},
        {"SVG image of the first document", "e.epub",
         Epub(" ", "",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
              "<image xlink:href=\"images/c.png\"/></svg>",
              png)},
        {"FictionBook binary", "d.fb2", FictionBook(EncodeBase64(png))},
    };
    // Fitted to the page's height, grown to fill it and centred across: four white columns each
    // side, the ramp's levels between.
    const std::string expected =
        "ffff0123ffff\n"
        "ffff4567ffff\n"
        "ffff89abffff\n"
        "ffffcdefffff\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Laid covered = LayOut(c.file, c.bytes, Request(12, 4, 4));
        const Laid plain = LayOut(c.file, c.bytes, Request(12, 4, 4, CoverMode::none));
        ASSERT_FALSE(covered.pages.empty());
        EXPECT_EQ(covered.pages[0], expected);
        EXPECT_TRUE(covered.plan.loaded.notes.empty());
        // The text's pages follow, each as without the cover.
        EXPECT_TRUE(SamePages(covered.pages, 1, plain.pages));
        EXPECT_FALSE(plain.plan.params.cover);
    }
}

TEST(CoverPageTest, DitheredAtDepthOneAndTwoGrownToTheWidthAndCentredDown) {
    const std::string book = Epub(" properties=\"cover-image\"", "", "", WritePngPicture(Ramp()));
    // Grown from 4 x 4 to 8 x 8 on a page 8 x 12: two paper rows above and below. Atkinson
    // passes on three quarters of the error, so the dark top stays black and the light bottom
    // white, with dots between.
    const struct {
        int depth;
        std::string dither;
        std::string expected;
    } cases[] = {
        {1, "atkinson",
         "........\n"
         "........\n"
         "########\n"
         "########\n"
         "####..#.\n"
         "#..##.#.\n"
         "#.#.....\n"
         "..#..#..\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {2, "atkinson",
         "33333333\n"
         "33333333\n"
         "00000110\n"
         "00011011\n"
         "11111111\n"
         "11111221\n"
         "11222222\n"
         "22222222\n"
         "22223333\n"
         "23333333\n"
         "33333333\n"
         "33333333\n"},
        {1, "ordered",
         "........\n"
         "........\n"
         "########\n"
         "######.#\n"
         "#####.##\n"
         ".#.#.#.#\n"
         "#.#.#.#.\n"
         ".#......\n"
         "#.#.....\n"
         "........\n"
         "........\n"
         "........\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dither + " at depth " + std::to_string(c.depth));
        BookRequest request = Request(8, 12, c.depth);
        request.page.dither = *ParseDitherMethod(c.dither);
        const Laid laid = LayOut("a.epub", book, request);
        ASSERT_FALSE(laid.pages.empty());
        EXPECT_EQ(c.depth == 1 ? laid.firstPicture : laid.pages[0], c.expected);
    }
}

TEST(CoverPageTest, JpegCoverOfAFictionBookOnAOneBitPage) {
    const Laid laid =
        LayOut("a.fb2", FictionBook(EncodeBase64(WriteJpegPicture(Halves()))), Request(8, 12, 1));
    ASSERT_FALSE(laid.pages.empty());
    EXPECT_EQ(laid.firstPicture,
              "........\n"
              "........\n"
              "####....\n"
              "####....\n"
              "####....\n"
              "####....\n"
              "####....\n"
              "####....\n"
              "####....\n"
              "####....\n"
              "........\n"
              "........\n");
}

TEST(CoverPageTest, EveryPathShowsTheSamePages) {
    std::string words;
    for (int i = 0; i < 300; ++i) words += "word" + std::to_string(i) + " ";
    const std::string book =
        Epub(" properties=\"cover-image\"", "", "<p>" + words + "</p>", WritePngPicture(Ramp()));
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "on two threads" : "on one");
        const Laid run = LayOut("a.epub", book, Request(40, 24, 2), ahead);
        PageIndex index;
        index.Start(run.lines, run.plan.params);
        index.WaitUntilDone();
        ASSERT_TRUE(index.Complete());
        ASSERT_EQ(index.PagesKnown(), static_cast<std::int64_t>(run.pages.size()));
        // The pass that finds the chapters' pages counts the cover too.
        const std::vector<std::int64_t> starts = PageStarts(run.plan.params, run.lines->Text());
        ASSERT_EQ(starts.size(), run.pages.size());
        EXPECT_EQ(starts[0], 0);
        EXPECT_EQ(starts[1], 1);
        for (std::int64_t page = 0; page < index.PagesKnown(); ++page) {
            TBitmap bmp;
            EXPECT_EQ(index.PageStart(page), starts[static_cast<std::size_t>(page)]);
            index.RenderPage(page, bmp);
            ASSERT_EQ(LevelsPicture(bmp), run.pages[static_cast<std::size_t>(page)]) << "page " << page;
        }
    }
}

// A quarter turn as the text's pages take: the picture's right column becomes the top row.
TEST(CoverPageTest, LandscapeCoverIsTurnedWithItsPage) {
    BookRequest request = Request(12, 4, 4);
    request.page.orientation = TTextOrientation::toLandscape;
    const Laid laid =
        LayOut("a.epub", Epub(" properties=\"cover-image\"", "", "", WritePngPicture(Ramp())), request);
    ASSERT_FALSE(laid.pages.empty());
    EXPECT_EQ(laid.pages[0],
              "ffff\nffff\nffff\nffff\n"
              "37bf\n26ae\n159d\n048c\n"
              "ffff\nffff\nffff\nffff\n");
}

TEST(CoverPageTest, BadCoverIsSkippedWithOneLineNamingItAndTheTextConverted) {
    const std::string png = WritePngPicture(Ramp());
    std::string unnamed = FictionBook("");
    unnamed.replace(unnamed.find("id=\"c.jpg\""), 10, "id=\"x\"");
    const std::string past(static_cast<std::size_t>(ZipArchive::kMemberLimit) + 1, '\0');
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        std::string named;
    } cases[] = {
        {"truncated", "a.epub", Epub(" properties=\"cover-image\"", "", "", png.substr(0, png.size() / 2)),
         "OPS/images/c.png"},
        {"not a picture", "a.epub", Epub(" properties=\"cover-image\"", "", "", "GIF89a, or so it says"),
         "OPS/images/c.png"},
        {"claiming 100000 x 100000", "a.epub",
         Epub(" properties=\"cover-image\"", "", "", PngClaiming(100000, 100000)), "OPS/images/c.png"},
        {"missing from the archive", "a.epub", Epub(" properties=\"cover-image\"", "", "", ""),
         "OPS/images/c.png"},
        {"past the member limit", "a.epub", Epub(" properties=\"cover-image\"", "", "", past),
         "OPS/images/c.png"},
        {"binary not base64", "a.fb2", FictionBook("not base64!"), "c.jpg"},
        {"no binary of that id", "a.fb2", unnamed, "c.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Laid covered = LayOut(c.file, c.bytes, Request(12, 4, 1));
        const Laid plain = LayOut(c.file, c.bytes, Request(12, 4, 1, CoverMode::none));
        EXPECT_FALSE(covered.plan.params.cover);
        ASSERT_EQ(covered.plan.loaded.notes.size(), 1u);
        EXPECT_NE(covered.plan.loaded.notes[0].find("cover " + c.named + " is skipped"), std::string::npos)
            << covered.plan.loaded.notes[0];
        EXPECT_TRUE(SamePages(covered.pages, 0, plain.pages));
        EXPECT_FALSE(plain.pages.empty());
        // A cover not asked for is no news.
        EXPECT_TRUE(plain.plan.loaded.notes.empty());
    }
}

}  // namespace
