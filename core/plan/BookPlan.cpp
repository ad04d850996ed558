#include "core/plan/BookPlan.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/base/Processors.h"
#include "core/books/Base64.h"
#include "core/gfx/FontFace.h"
#include "core/i18n/Tr.h"
#include "core/pictures/PictureDecoder.h"
#include "core/pictures/PictureError.h"
#include "core/pictures/PictureScaler.h"
#include "core/plan/BookFrame.h"
#include "core/preview/BookText.h"
#include "core/preview/ChapterPages.h"
#include "core/preview/PageIndex.h"
#include "core/preview/TextCheck.h"
#include "core/preview/UnicodeTextCheck.h"
#include "core/render/PageLayout.h"
#include "core/render/StatusLines.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"
#include "core/text/Utf8.h"

namespace {

// A pipe or another stream named as the book, rather than a file that can be read again.
bool IsStream(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// The one reading of a file for every path; the check's path keeps the file's own bytes until
// it has been checked, since the code page's reading loses them.
LoadedBook Load(TStrings& into, const std::string& path, const BookRequest& request,
                const BookOptions& options, int codePage, BookReading reading,
                std::optional<TextCheck>* check) {
    const bool reader = reading != BookReading::Convert;
    if (reader) CheckBookFile(path);
    std::optional<Book> book;
    std::string bytes;
    try {
        if (IsStream(path)) {
            // A pipe gives its bytes once: the whole of it is read, and the kind found from that.
            bytes = ReadTextFile(path);
            if (options.input != InputKind::Text) {
                Book read = ReadBook(bytes, path, options.input, options.chapterBreaks, options.pictures);
                if (read.kind != BookKind::Text) book = std::move(read);
            }
        } else {
            book = LoadBook(path, options);
            if (!book) bytes = ReadTextFile(path);
        }
    } catch (const EFOpenError&) {
        if (!reader) throw;
        throw Exception(Tr("The file cannot be read: %1", {path}));
    }
    LoadedBook loaded;
    // A book's text is UTF-8 whatever its file held.
    std::string encoding = "utf-8";
    TextReading textReading = TextReading::Utf8;
    if (book) {
        loaded = LoadedOf(*book);
        loaded.pictureSources = std::move(book->pictures);
        bytes = std::move(book->text);
        loaded.unicode = ReadsAsUnicode(bytes, "auto", codePage, options.mode);
    } else {
        // The text is scanned once for how it reads; the decoding and the check below are then
        // told the answer, UTF-8 by name, so that neither scans the whole text again.
        textReading = ReadingOf(bytes, request.encoding);
        const bool utf8 = textReading == TextReading::Utf8 || textReading == TextReading::Utf8WithBom;
        encoding = utf8 ? "utf-8" : request.encoding;
        // Only a text that reads as Unicode can call for the Unicode layout by what it holds.
        const bool unicodeText = utf8 || textReading == TextReading::Utf16WithBom;
        loaded.unicode = options.mode != TextMode::Auto
                             ? options.mode == TextMode::Unicode
                             : unicodeText && ReadsAsUnicode(bytes, request.encoding, codePage, options.mode);
    }
    std::optional<std::int64_t> binaryEnd;
    // The code page's text when the check has already converted it, kept for the layout.
    std::optional<std::string> decoded;
    // In an encoding of several bytes a character, a zero byte is no NUL: the converted text tells.
    if (check && !book) {
        if (IsDecoded(textReading)) {
            std::string text = DecodeText(bytes, encoding, codePage);
            binaryEnd = BinaryTextEnd(text);
            if (!loaded.unicode) decoded = std::move(text);
        } else {
            binaryEnd = BinaryTextEnd(bytes);
        }
    }
    // The book view plans on a thread of its own, over parameters copied from the window's: the
    // check renders glyphs through this thread's face, never through the face the copy still
    // holds from the thread that made it (a FreeType face is for one thread at a time).
    const std::shared_ptr<const FontFace> face =
        check ? FontFace::Find(request.page.font.Face().Request()) : nullptr;
    if (check && !loaded.unicode) *check = CheckText(bytes, encoding, codePage, *face);
    if (loaded.unicode)
        into.TakeText(DecodeTextToUtf8(std::move(bytes), encoding, codePage));
    else
        into.TakeText(decoded ? std::move(*decoded) : DecodeText(std::move(bytes), encoding, codePage));
    // The Unicode layout draws every character it can find a font for: the check says which
    // font, over the text as laid out.
    if (check && loaded.unicode)
        *check = CheckUnicodeText(into.Text(), textReading, *face, request.page.fallback);
    if (check && check->has_value()) (*check)->binaryEnd = binaryEnd;
    if (!book) FindChaptersOfText(loaded, into, codePage, options);
    return loaded;
}

// The cover decoded once for every plan of the book's pages; a bad picture is passed over with
// one line naming it, and the book has no cover page.
void DecodeCover(LoadedBook& loaded, const std::string& path, const BookRequest& request) {
    std::string bytes = std::move(loaded.coverBytes);
    loaded.coverBytes.clear();
    if (request.cover != CoverMode::page || loaded.coverName.empty()) return;
    std::string problem = loaded.coverProblem;
    if (problem.empty()) {
        try {
            // Decoded no larger than the page needs, whichever way it is turned.
            const int side = std::max(request.page.width, request.page.height);
            loaded.cover = SharedPicture(DecodePicture(bytes, PictureLimits{}, side, side));
            return;
        } catch (const EPictureError& e) {
            problem = e.what();
        }
    }
    loaded.notes.push_back(Tr("The book %1: its cover %2 is skipped: %3", {path, loaded.coverName, problem}));
}

// One picture of the text decoded and scaled down to the text area at once: only that much of it
// is ever drawn, and a book of large pictures keeps no more of them.
SharedPicture DecodeTextPicture(const Book::Picture& source, PictureSize area, std::string& problem) {
    std::optional<std::string> decoded;
    if (source.base64) {
        decoded = DecodeBase64(source.bytes);
        if (!decoded) {
            problem = Tr("its binary is not base64");
            return {};
        }
    }
    try {
        GreyImage image =
            DecodePicture(decoded ? *decoded : source.bytes, PictureLimits{}, area.width, area.height);
        const PictureSize size = FitPicture({image.width, image.height}, area, false);
        if (size != PictureSize{image.width, image.height}) image = ScalePicture(image, size);
        return SharedPicture(std::move(image));
    } catch (const EPictureError& e) {
        problem = e.what();
        return {};
    }
}

// The text area the pages will have: the page less its margins and, when the pages have a
// header or a footer, less their lines as the plan of the frame measures them.
PictureSize TextArea(const PageParams& page) {
    if (!page.frame.Any()) return {page.TextWidth(), page.TextHeight()};
    CheckFrame(page);
    StatusFacts facts;
    StatusLines::Measure(page, facts);
    PageParams framed = page;
    framed.frame.facts = SharedStatusFacts(facts);
    return {framed.TextWidth(), framed.TextHeight()};
}

// The pictures the text shows, each decoded once however often it is shown, on as many threads
// as the process may use: a book of illustrations spends most of its planning here. Bad ones are
// passed over with one line each, in the order the text shows them; one the cover page shows
// already is not shown again.
void DecodePictures(LoadedBook& loaded, const std::string& path, const BookRequest& request) {
    std::vector<Book::Picture> sources = std::move(loaded.pictureSources);
    loaded.pictureSources.clear();
    if (request.images != ImageMode::block) return;
    const PictureSize area = TextArea(request.page);
    // The first showing of each picture, and which of those each showing is.
    std::map<std::string, std::size_t> firsts;
    std::vector<std::size_t> unique;
    std::vector<std::size_t> shows;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const auto [at, added] = firsts.try_emplace(sources[k].name, unique.size());
        if (added) unique.push_back(k);
        shows.push_back(at->second);
    }
    std::vector<SharedPicture> decoded(unique.size());
    std::vector<std::string> problems(unique.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t u; (u = next++) < unique.size();) {
            Book::Picture& source = sources[unique[u]];
            problems[u] = source.problem;
            const bool onCover = loaded.cover && source.name == loaded.coverName;
            if (problems[u].empty() && !onCover) decoded[u] = DecodeTextPicture(source, area, problems[u]);
            source.bytes = std::string();
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(static_cast<std::size_t>(UsableProcessors()), unique.size());
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t u = 0; u < unique.size(); ++u)
        if (!problems[u].empty())
            loaded.notes.push_back(Tr("The book %1: its picture %2 is skipped: %3",
                                      {path, sources[unique[u]].name, problems[u]}));
    for (const std::size_t u : shows) loaded.pictures.push_back(decoded[u]);
}

}  // namespace

std::optional<ImageMode> ParseImageMode(const std::string& name) {
    if (name == "none") return ImageMode::none;
    if (name == "block") return ImageMode::block;
    return std::nullopt;
}

std::optional<CoverMode> ParseCoverMode(const std::string& name) {
    if (name == "none") return CoverMode::none;
    if (name == "page") return CoverMode::page;
    return std::nullopt;
}

void CheckTextArea(const PageParams& params) {
    const PageMargins& m = params.margins;
    if (m.top < 0 || m.right < 0 || m.bottom < 0 || m.left < 0)
        throw Exception(Tr("Margins cannot be negative"));
    if (params.TextWidth() <= 0 || params.TextHeight() <= 0)
        throw Exception(Tr("The margins leave no room for text on a page of %1 x %2 pixels",
                           {std::to_string(params.width), std::to_string(params.height)}));
}

PageParams PlanPages(const BookRequest& request, const LoadedBook& loaded) {
    CheckTextArea(request.page);
    PageParams params = request.page;
    params.cover = request.cover == CoverMode::page ? loaded.cover : SharedPicture();
    if (request.images == ImageMode::block) params.pictures = loaded.pictures;
    params.paragraphs = ParagraphModeFor(loaded, params.paragraphs);
    params.unicode = loaded.unicode;
    params.contents = SharedContents();
    return params;
}

void PlanContents(PageParams& params, const TStrings& lines, const std::vector<TextChapter>& chapters) {
    params.contents = SharedContents();
    if (chapters.empty()) return;
    // The frame's first pass has found the text's pages already; without a frame one is made.
    const std::vector<std::int64_t> starts =
        params.frame.facts ? params.frame.facts->pageStarts : PageStarts(params, lines.Text());
    const std::vector<BookChapter> onPages = ChaptersOnPages(
        lines, chapters, [&](std::int64_t position) { return PageHolding(starts, position); });
    const PageLayout layout(params);
    const int perPage = ContentsPages::LinesPerPage(PageLayout::ContentsAreaOf(params, layout.Font().Face()));
    const auto count = static_cast<std::int64_t>(onPages.size());
    // The pages the list takes are known from its length alone, before its numbers.
    const std::int64_t contentsPages = (count + perPage - 1) / perPage;
    const int codePage = CodePageForCharset(params.font.Charset());
    std::vector<ContentsLine> listed;
    listed.reserve(onPages.size());
    for (const BookChapter& chapter : onPages) {
        ContentsLine line;
        line.level = chapter.level;
        line.page = chapter.firstPage + contentsPages + 1;
        // The title in the form the page's glyphs are had by, its controls as blanks.
        const std::string text = params.unicode ? chapter.title : Utf8ToCodePage(chapter.title, codePage);
        for (std::size_t i = 0; i < text.size();) {
            char32_t c = params.unicode ? DecodeUtf8(text, i) : static_cast<std::uint8_t>(text[i++]);
            if (c < 0x20) c = U' ';
            line.title += c;
        }
        listed.push_back(std::move(line));
    }
    params.contents = SharedContents(ContentsPages(std::move(listed), perPage));
    if (!params.frame.facts) return;
    // The status lines count the contents pages among the book's: the text's pages start where
    // they did, after one more start for each contents page.
    StatusFacts facts = *params.frame.facts;
    const std::int64_t first = PageLayout(params).FirstStart();
    std::vector<std::int64_t> shifted;
    shifted.reserve(facts.pageStarts.size() + static_cast<std::size_t>(contentsPages));
    for (std::int64_t start = first; start < 1; ++start) shifted.push_back(start);
    for (const std::int64_t start : facts.pageStarts)
        if (start >= 1) shifted.push_back(start);
    facts.pageStarts = std::move(shifted);
    for (StatusFacts::Chapter& chapter : facts.chapters) {
        chapter.firstPage += contentsPages;
        chapter.shownFrom += contentsPages;
    }
    params.frame.facts = SharedStatusFacts(std::move(facts));
}

std::vector<std::string> BookPlan::Report(const PageIndex& index) const {
    std::vector<std::string> report = ReportLines(check.value_or(TextCheck{}), index);
    // The chapters and the page each begins on, numbered as --show and --pages number them,
    // before the page count that ends the report.
    if (!loaded.chapters.empty() && index.Text() != nullptr) {
        std::vector<std::string> listed = {Tr("Chapters: %1", {std::to_string(loaded.chapters.size())})};
        for (const BookChapter& chapter :
             ChaptersOnPages(*index.Text(), loaded.chapters,
                             [&](std::int64_t position) { return index.PageHolding(position); }))
            listed.push_back(std::string(2 + 2 * static_cast<std::size_t>(chapter.level), ' ') +
                             Tr("page %1: %2", {std::to_string(chapter.firstPage), chapter.title}));
        report.insert(report.end() - 1, listed.begin(), listed.end());
    }
    if (loaded.kind == BookKind::Text) return report;
    // A book's text is UTF-8 whatever its file held: how it "reads" says nothing to a reader.
    report.erase(report.begin());
    const std::string none = Tr("(none)");
    const std::vector<std::string> head = {TrC("book kind", "%1 book", {BookKindName(loaded.kind)}),
                                           Tr("Title: %1", {loaded.title.empty() ? none : loaded.title}),
                                           Tr("Author: %1", {loaded.author.empty() ? none : loaded.author})};
    report.insert(report.begin(), head.begin(), head.end());
    report.insert(report.begin() + static_cast<std::ptrdiff_t>(head.size()), loaded.notes.begin(),
                  loaded.notes.end());
    return report;
}

BookPlan PlanBook(TStrings& into, const std::string& path, const BookRequest& request, BookReading reading) {
    const int codePage = CodePageForCharset(request.page.font.Charset());
    BookOptions options;
    options.input = request.input;
    options.chapterBreaks = request.page.chapterBreaks;
    options.mode = request.mode;
    options.textChapters = request.textChapters;
    options.breakTextChapters = request.breakTextChapters;
    options.pictures = request.images == ImageMode::block;
    BookPlan plan;
    plan.loaded = Load(into, path, request, options, codePage, reading,
                       reading == BookReading::Check ? &plan.check : nullptr);
    DecodeCover(plan.loaded, path, request);
    DecodePictures(plan.loaded, path, request);
    plan.params = PlanPages(request, plan.loaded);
    plan.title = BookTitle(plan.loaded, path, CodePageForCharset(plan.params.font.Charset()));
    PlanFrame(plan.params, into, plan.loaded, plan.title);
    if (request.contents) PlanContents(plan.params, into, plan.loaded.chapters);
    // Asked for, contents pages that do not come are said, or a reader would look for them.
    if (request.contents && plan.loaded.chapters.empty())
        plan.loaded.notes.push_back(
            Tr("The book %1 has no chapters to list: it has no contents pages", {path}));
    return plan;
}
