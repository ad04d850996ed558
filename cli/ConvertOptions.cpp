/*
 * Declares the options that shape a conversion on a CLI11 app and turns the parsed values into
 * what the core takes. The order is Declare, then the parse, then RequestOf, which gets the page
 * from DesignParams, which in turn gets the font from MakeFont. Ranges and word lists are checked
 * during the parse; margins, status items and the room left for text are checked in DesignParams
 * and end in a UsageError. CLI11 keeps references to the fields, so the ConvertOptions object has
 * to stay in place from Declare until the parse is over.
 */
#include "cli/ConvertOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <vector>

#include "cli/UsageError.h"
#include "core/gfx/Font.h"
#include "core/i18n/Tr.h"
#include "core/pages/DeviceProfile.h"
#include "core/plan/BookFrame.h"
#include "core/text/TextDecoder.h"

namespace {

// "T" for all four edges or "T,R,B,L" as CSS orders them, in whole pixels from 0.
PageMargins ParseMargins(const std::string& value) {
    std::vector<int> sides;
    std::size_t from = 0;
    for (;;) {
        // Without another comma find gives npos, and the minimum turns that into the end of the
        // text, so the last piece needs no case of its own.
        const std::size_t comma = std::min(value.find(',', from), value.size());
        int side = 0;
        const char* first = value.data() + from;
        const char* last = value.data() + comma;
        const auto [end, error] = std::from_chars(first, last, side);
        // An empty piece, an overflowing number and anything left after the digits are all
        // refused: "5,,5", "5," and "5px" end here. A minus sign is read as part of the number, so
        // that a negative margin can get its own message below.
        if (first == last || error != std::errc() || end != last)
            throw UsageError(Tr("--margin takes T or T,R,B,L in whole pixels, not \"%1\"", {value}));
        if (side < 0) throw UsageError(Tr("Margins cannot be negative"));
        sides.push_back(side);
        if (comma == value.size()) break;
        from = comma + 1;
    }
    // "8" gives 8 on all four edges. Two or three values, which CSS would accept, are refused.
    if (sides.size() == 1) return {sides[0], sides[0], sides[0], sides[0]};
    if (sides.size() != 4)
        throw UsageError(Tr("--margin takes T or T,R,B,L in whole pixels, not \"%1\"", {value}));
    // The values fill PageMargins by position, so the order of its fields has to stay top, right,
    // bottom, left.
    return {sides[0], sides[1], sides[2], sides[3]};
}

// The option's name serves the message alone, so that --header and --footer can share the parser;
// the item that was not understood comes back through unknown.
std::vector<StatusItem> ParseItems(const char* option, const std::string& value) {
    std::string unknown;
    const std::optional<std::vector<StatusItem>> items = ParseStatusItems(value, &unknown);
    if (!items)
        throw UsageError(
            Tr("%1 takes items of title, chapter, page, percent and progress, comma-separated; "
               "\"%2\" is none of them",
               {option, unknown}));
    return *items;
}

}  // namespace

void ConvertOptions::Declare(CLI::App& app) {
    // capture_default_str copies the field's value into the help at the moment it is called, so a
    // different default has to be in the field before Declare runs.
    app.add_option("--prefix", prefix, Tr("Page file names: the prefix, then the page number"))
        ->capture_default_str();
    app.add_option("--width", width, Tr("Page width in pixels"))
        ->check(CLI::Range(kMinPageSide, kMaxPageSide))
        ->capture_default_str();
    app.add_option("--height", height, Tr("Page height in pixels"))
        ->check(CLI::Range(kMinPageSide, kMaxPageSide))
        ->capture_default_str();
    // Negative values are allowed and draw the letters closer together, as those of --line-space
    // do the lines.
    app.add_option("--letter-space", letterSpace, Tr("Pixels between letters"))
        ->check(CLI::Range(-10, 100))
        ->capture_default_str();
    app.add_option("--line-space", lineSpace, Tr("Pixels between lines"))
        ->check(CLI::Range(-10, 100))
        ->capture_default_str();
    // Kept as text here and taken apart by ParseMargins after the parse. The field is optional, so
    // that leaving the option out keeps the margins PageParams starts with.
    app.add_option(
        "--margin", margin,
        Tr("Pixels kept free at the page's edges: one value for all four, or top,right,bottom,left; "
           "the text is laid out in the rest"));
    app.add_option(
        "--header", header,
        Tr("A status line above the text: items of title (the book's), chapter (the current "
           "chapter's title), page (\"17/403\"), percent and progress (a bar with a tick where each "
           "chapter starts), comma-separated, e.g. chapter,page"));
    app.add_option(
        "--footer", footer,
        Tr("A status line below the text, of the items --header takes, e.g. page,percent,progress"));
    app.add_option("--status-font-height", statusFontHeight,
                   Tr("Font height of the header and footer in pixels, as --font-height takes it (default: "
                      "the text's)"))
        ->check(CLI::Validator(
            [](const std::string& value) {
                // A CLI11 check accepts a value by returning an empty string; any other string is
                // the complaint. from_chars has to use up the whole value, so "12px" is refused,
                // as are 0 and a height beyond the limit in either direction.
                int asked = 0;
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), asked);
                if (error == std::errc() && end == value.data() + value.size() && asked != 0 &&
                    asked >= -StatusFrame::kMaxFontHeight && asked <= StatusFrame::kMaxFontHeight)
                    return std::string();
                // The option's name stands before the complaint already.
                return Tr("a height from -%1 to %1 pixels other than 0, not %2",
                          {std::to_string(StatusFrame::kMaxFontHeight), value});
            },
            "HEIGHT"));
    app.add_option("--progress-height", progressHeight, Tr("Thickness of the progress bar in pixels, 1 to 4"))
        ->check(CLI::Range(StatusFrame::kMinBarHeight, StatusFrame::kMaxBarHeight))
        ->capture_default_str();
    app.add_flag("--landscape", landscape, Tr("Lay the page out on its side and turn it a quarter turn"));
    app.add_flag("--no-whole-words", noWholeWords,
                 Tr("Break words at the page edge instead of carrying them over"));
    app.add_option("--font", font, Tr("Font family name or font file (default: the window's default font)"));
    // The pointer is kept for --font-size to exclude: both options set how large the font is, and
    // MakeFont applies just one of them. The two checks are joined with &, so a value has to pass
    // the range and the test against 0.
    auto* heightOption = app.add_option("--font-height", fontHeight,
                                        Tr("Font height in pixels: negative for the character height"))
                             ->check(CLI::Range(-1000, 1000) & CLI::Validator(
                                                                   [](const std::string& value) {
                                                                       return value == "0"
                                                                                  ? Tr("must not be 0")
                                                                                  : std::string();
                                                                   },
                                                                   "NOT 0"))
                             ->capture_default_str();
    app.add_option("--font-size", fontSize, Tr("Font size in points"))
        ->check(CLI::Range(1, 720))
        ->excludes(heightOption);
    app.add_flag("--bold", bold, Tr("Bold font"));
    app.add_flag("--italic", italic, Tr("Italic font"));
    app.add_flag("--underline", underline, Tr("Underlined font"));
    app.add_flag("--strike-out", strikeOut, Tr("Struck-out font"));
    app.add_option("--charset", charset,
                   Tr("Font character set: 204 Cyrillic, 0 Western, 1 system default, ..."))
        ->check(CLI::Range(0, 255))
        ->capture_default_str();
    app.add_option("--depth", depth,
                   Tr("Bits a pixel: 1 (black and white, the default), 2 or 4 (grey pages of 4 or 16 levels, "
                      "anti-aliased glyphs; for png, pgm, raw, c, cbz and xtch); --format xtch means 2"))
        ->check(CLI::IsMember({1, 2, 4}));
    app.add_option(
           "--gamma", gamma,
           Tr("At depth 2 and 4: coverage c of a glyph pixel becomes ink c^(1/GAMMA); above 1 thin stems "
              "stay dark"))
        ->check(CLI::Range(0.2, 5.0))
        ->capture_default_str();
    app.add_option("--hinting", hinting,
                   Tr("Hinting of outline fonts: none, light (heights only) or full (the font's own, for its "
                      "target); default: the font's own for small one-bit text, light for grey"))
        ->check(CLI::IsMember({"none", "light", "full"}));
    // The value is accepted at any depth, but DesignParams passes it on only at depth 1.
    app.add_option("--threshold", threshold,
                   Tr("At depth 1: draw the glyphs anti-aliased and make ink of every pixel covered at least "
                      "N/255, instead of the one-bit rendering"))
        ->check(CLI::Range(1, 255));
    app.add_option("--encoding", encoding, Tr("Text encoding: auto, cp1251, utf-8, koi8-r, cp866, ..."))
        ->check(CLI::Validator(
            [](const std::string& value) {
                return IsKnownEncoding(value) ? std::string() : Tr("unknown encoding %1", {value});
            },
            "ENCODING"))
        ->capture_default_str();
    app.add_flag(
        "--unicode", unicode,
        Tr("Lay the text out as UTF-8, each character by its own glyph (any script); with --encoding auto "
           "this is chosen for a UTF-8 text that holds characters the font's code page lacks"));
    app.add_flag("--no-fallback", noFallback,
                 Tr("In the Unicode layout, draw nothing for a character the font lacks instead of taking it "
                    "from another installed font"));
    app.add_option("--input", input,
                   Tr("What the file is: text, fb2 (FictionBook, also zipped), epub, or auto to tell from "
                      "its content; a book's own XML names its encoding, so --encoding is for texts"))
        ->check(CLI::IsMember({"auto", "text", "fb2", "epub"}))
        ->capture_default_str();
    app.add_flag(
        "--chapter-break", chapterBreak,
        Tr("Start every chapter of a book (a titled FictionBook section, an EPUB document, h1 or h2) "
           "on a new page"));
    // Whether this option was given matters as much as its value: RequestOf starts chapters on new
    // pages only when it was, even if the value is the default "auto".
    app.add_option("--chapters", chapters,
                   Tr("How a plain text's chapters are found: auto (heading lines standing alone, such as "
                      "\"Глава 1\", \"Часть вторая\", \"CHAPTER IV\" or a roman numeral), none, or a regular "
                      "expression a chapter's line matches (case-insensitive); given, --chapter-break starts "
                      "them on a new page too. Default: auto, for the book's contents only"));
    app.add_option("--cover", cover,
                   Tr("A book's cover picture: page (its first page, scaled to fill it and centred) or none"))
        ->check(CLI::IsMember({"none", "page"}))
        ->capture_default_str();
    app.add_flag("--contents", contents,
                 Tr("Start the book with contents pages (after its cover) that list every chapter with the "
                    "page it begins on, counted from 1 with the contents pages; a title too long for its "
                    "line is cut and ends in \"...\""));
    app.add_option("--images", images,
                   Tr("The pictures in a book's text: block (each a block of its own, scaled down to the "
                      "text area and centred, never across a page turn) or none"))
        ->check(CLI::IsMember({"none", "block"}))
        ->capture_default_str();
    app.add_option(
           "--dither", dither,
           Tr("How pictures come down to the levels of depth 1 and 2: atkinson, floyd-steinberg, ordered "
              "or none (the nearest level); at depth 4 they take the nearest of the 16 levels"))
        ->check(CLI::IsMember({"atkinson", "floyd-steinberg", "ordered", "none"}))
        ->capture_default_str();
    app.add_flag("-q,--quiet", quiet, Tr("Print nothing but errors"));
    // The pointers to --pages and --show are kept because the options below exclude them. Showing
    // a page, checking and fitting write no files, so none of them goes with a choice of pages to
    // write, nor with each other.
    auto* pagesOption = app.add_option("--pages", pages,
                                       Tr("Write only these pages, numbered as in a full run, e.g. 0-9,120"));
    auto* showOption =
        app.add_option("--show", show,
                       Tr("Print page N with half blocks instead of writing files; no OUTPUT_DIR"))
            ->check(CLI::NonNegativeNumber)
            ->excludes(pagesOption);
    app.add_flag("--check", check,
                 Tr("Print how the text reads, the characters the font cannot draw and the page count; "
                    "no OUTPUT_DIR. Exit status 1 when some character cannot be drawn, the file looks binary "
                    "or the "
                    "book cannot be read"))
        ->excludes(pagesOption)
        ->excludes(showOption);
    auto* fitOption =
        app.add_flag(
               "--fit", fit,
               Tr("Print the settings (font, size, spacing, book typography) that put the most characters "
                  "on a page of this size with letters that can be told apart and lines and letters that "
                  "seldom touch, best first, and the options that give each; with --show, draw the worst "
                  "page of the best one. No OUTPUT_DIR"))
            ->excludes(pagesOption)
            ->excludes(showOption);
    // Excluded by name, since no pointer to --check was kept. CLI11 looks the name up at once, so
    // --check has to be declared before this line.
    fitOption->excludes("--check");
    // "--fit --show" arrives here, as main hands it on.
    app.add_flag("--show-worst", showWorst)->group("")->needs(fitOption);
    // The range starts at 0, which leaves negative values free to mean that no limit was given;
    // FitBook picks its message by that.
    app.add_option("--max-collisions", maxCollisions,
                   Tr("With --fit: the touching letters and nearly touching lines any page may have "
                      "(default: 6 letters in 100 touching, 2.5 line collisions in 100 letters)"))
        ->check(CLI::Range(0, 1000000));
    app.add_option("--fit-count", fitCount, Tr("With --fit: how many settings to print"))
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_flag("--settings", useSettings,
                 Tr("Take the page size, spacing, orientation, font, prefix and book typography last set in "
                    "the window; "
                    "options given here win"));
    // Both groups go on the same app, and CLI11 throws when an option name is declared twice, so a
    // new name here must not clash with theirs.
    typography.Declare(app);
    output.Declare(app);
}

// Builds the page without its book typography and chapter breaks, which RequestOf adds. Throws
// UsageError when the values cannot work together, even though each passed its own check in the
// parse.
PageParams DesignParams(const ConvertOptions& options) {
    PageParams params;
    params.width = options.width;
    params.height = options.height;
    params.letterSpace = options.letterSpace;
    params.lineSpace = options.lineSpace;
    params.orientation = options.landscape ? TTextOrientation::toLandscape : TTextOrientation::toPortrait;
    params.wholeWords = !options.noWholeWords;
    params.color = kCnvDesign.color;
    params.font = MakeFont(options);
    params.fallback = !options.noFallback;
    params.depth = options.depth;
    // ParseHinting may come back empty, and the page then takes Hinting::standard.
    params.hinting = ParseHinting(options.hinting).value_or(Hinting::standard);
    // At depth 2 and 4 the threshold is dropped rather than refused: --depth 2 --threshold 128
    // gives 0, a value the option itself does not accept.
    params.threshold = options.depth == 1 ? options.threshold : 0;
    params.gamma = options.gamma;
    // These three are touched only when their option was given; otherwise the defaults of
    // PageParams stand.
    if (options.margin) params.margins = ParseMargins(*options.margin);
    if (options.header) params.frame.header = ParseItems("--header", *options.header);
    if (options.footer) params.frame.footer = ParseItems("--footer", *options.footer);
    params.frame.fontHeight = options.statusFontHeight;
    params.frame.barHeight = options.progressHeight;
    try {
        // Both checks weigh several values against each other, so they come after the size, font,
        // margins and status lines are set. Side margins of 300 each on a page 600 wide, for
        // instance, are fine as numbers but leave no width for text.
        CheckTextArea(params);
        CheckFrame(params);
    } catch (const Exception& e) {
        // Passed on as a UsageError, so that a caller meets the same type here as for a malformed
        // margin or status item.
        throw UsageError(e.Message());
    }
    params.dither = ParseDitherMethod(options.dither).value_or(DitherMethod::atkinson);
    return params;
}

BookRequest RequestOf(const ConvertOptions& options) {
    BookRequest request;
    request.page = DesignParams(options);
    // ApplyTo writes onto a page that already exists, so it follows DesignParams; assigned before
    // it, the whole page would be overwritten and the typography lost.
    options.typography.ApplyTo(request.page);
    // Set after ApplyTo, so the value of --chapter-break is the one that stands.
    request.page.chapterBreaks = options.chapterBreak;
    request.encoding = options.encoding;
    // Leaving out --unicode does not rule the Unicode layout out; it leaves the choice to
    // TextMode::Auto.
    request.mode = options.unicode ? TextMode::Unicode : TextMode::Auto;
    // The parse has already limited these words to the ones listed in Declare; value_or supplies a
    // mode should a parser still not know one.
    request.input = ParseInputKind(options.input).value_or(InputKind::Auto);
    request.cover = ParseCoverMode(options.cover).value_or(CoverMode::page);
    request.contents = options.contents;
    request.images = ParseImageMode(options.images).value_or(ImageMode::block);
    // Without --chapters the rule is "auto" and chapters cause no page breaks. With --chapters
    // auto the rule is the same, but breakTextChapters is true, so giving the default value is not
    // the same as leaving the option out.
    request.textChapters = ChapterRule::Parse(options.chapters.value_or("auto"));
    request.breakTextChapters = options.chapters.has_value();
    return request;
}

TFont MakeFont(const ConvertOptions& options) {
    TFont font;
    // An empty name keeps the one a new TFont starts with.
    if (!options.font.empty()) font.SetName(options.font);
    // The option's range starts at 1, so 0 can only mean that no size in points was given, and the
    // height in pixels, which has a default, is used instead. Calling both setters would let the
    // later one win.
    if (options.fontSize > 0)
        font.SetSize(options.fontSize);
    else
        font.SetHeight(options.fontHeight);
    // The styles are bits joined with |, so any mix can be set at once; the result is a plain
    // integer and needs the cast back.
    font.SetStyle(static_cast<TFontStyles>((options.bold ? fsBold : 0) | (options.italic ? fsItalic : 0) |
                                           (options.underline ? fsUnderline : 0) |
                                           (options.strikeOut ? fsStrikeOut : 0)));
    // The option's range of 0 to 255 keeps the number within one byte before the cast.
    font.SetCharset(static_cast<TFontCharset>(options.charset));
    font.SetColor(kCnvDesign.fontColor);
    return font;
}
