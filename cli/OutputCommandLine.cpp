/*
 * Declares the output options and, once the command line is parsed, settles them into one set that
 * fits together. Declare binds the options to fields; ApplyOutputOptions must run after the parse,
 * because it asks the app which options were typed. A typed value wins over the device's, and the
 * device's over what the field already held. ApplyDepth comes between the device's values and the
 * remaining format checks, since it may still change the format. Combinations that cannot be
 * written end in a UsageError.
 */
#include "cli/OutputCommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ConvertOptions.h"
#include "cli/UsageError.h"
#include "core/i18n/Tr.h"
#include "core/pages/DeviceProfile.h"
#include "core/pages/XtcBook.h"

namespace {

// Takes a value by its name alone and hands the option its enumerator. (CLI11's own checked
// transformer takes the enumerators' numbers too, and shows both lists in help and errors.)
template <typename Enum>
CLI::Validator NamedChoice(const std::vector<Enum>& choices, std::string_view (*nameOf)(Enum)) {
    // The names joined as {bmp,png,pbm}, used both in the error message and as the validator's
    // description in the help.
    std::string shown;
    for (const Enum choice : choices) shown += (shown.empty() ? "{" : ",") + std::string(nameOf(choice));
    shown += "}";
    return CLI::Validator(
        [choices, nameOf, shown](std::string& value) -> std::string {
            for (const Enum choice : choices) {
                if (value == nameOf(choice)) {
                    // CLI11 converts the string to the option's field only after this transform,
                    // so the name is swapped for its enumerator's number in decimal. A number
                    // typed by the user matches no name and is refused.
                    value = std::to_string(static_cast<int>(choice));
                    return {};
                }
            }
            return Tr("%1 is not one of %2", {value, shown});
        },
        shown);
}

// The depth when not given (the device's, else the one stored as the window writes it, else 2
// for xtch), the xtch book of a device that makes xtc books asked for grey, and the checks that
// the format and byte order can hold it.
void ApplyDepth(ConvertOptions& options, const CLI::App& app, const DeviceProfile* device) {
    // Counts how often the option was typed, so a value equal to the default still counts as
    // given. get_option throws for a name the app does not know, so the names asked for here must
    // stay the declared ones.
    const auto given = [&app](const char* name) { return app.get_option(name)->count() > 0; };
    OutputOptions& output = options.output.output;
    if (!given("--depth")) {
        // The device's depth belongs to the device's own format. A typed --format sets it aside,
        // and the depth then comes from the stored one and the format, as it does without a
        // device.
        const bool fromDevice = device && !given("--format");
        options.depth = fromDevice ? device->depth : DepthToWrite(options.storedDepth, output);
        // The format can only be the device's own here, and its xtch pages take 2 bits whatever
        // depth the profile names.
        if (fromDevice && output.format == PageFormat::xtch) options.depth = 2;
    }
    // With a device whose format is xtc, --depth 2 alone turns the book into xtch, while a typed
    // --format xtc stays as it is. This has to come before the check below, which measures the
    // depth against the final format.
    if (device && !given("--format") && output.format == PageFormat::xtc && options.depth == 2)
        output.format = PageFormat::xtch;
    // --show, --check and --fit write nothing: any depth goes.
    if (!options.LooksOnly() && options.depth > MaxDepth(output.format))
        throw UsageError(
            Tr("--depth %1 needs a format that holds grey (png, pgm, raw, c, cbz; xtch at depth 2), "
               "not %2",
               {std::to_string(options.depth), FormatName(output.format)}));
    // Only the packed formats follow the byte order; another keeps a stored one unread.
    if (options.depth > 1 && FollowsByteOrder(output.format) && output.byteOrder == ByteOrder::vLsb)
        throw UsageError(Tr("--byte-order v-lsb holds 1 bit a pixel: at --depth %1 take h-msb, h-lsb or xth",
                            {std::to_string(options.depth)}));
    // This check and the next go by what was typed, not by the field: gamma holds a default even
    // at depth 1, where only a typed --gamma is an error.
    if (given("--threshold") && options.depth > 1)
        throw UsageError(Tr("--threshold applies at --depth 1 only: grey pages keep their levels"));
    if (given("--gamma") && options.depth == 1)
        throw UsageError(Tr("--gamma applies at --depth 2 and 4 only"));
}

}  // namespace

// The options keep references to this object's fields and fill them during the parse, so the
// object must stay in place until then. default_str only sets the text the help shows; the value
// without the option is the field's own initial one, and the two have to be kept in step.
void OutputCommandLine::Declare(CLI::App& app) {
    app.add_option(
           "--format", output.format,
           Tr("Page files: bmp, png, pbm, xbm, pgm one a page; raw (PREFIX.bin), c (PREFIX.h), cbz "
              "(PREFIX.cbz), "
              "xtc and xtch (PREFIX.xtc, PREFIX.xtch: books of the pocket e-readers) one for the book. Grey "
              "pages (--depth 2, 4): png (grey of 2 or 4 bits), pgm, raw, c, cbz, and xtch at depth 2"))
        ->transform(NamedChoice<PageFormat>(
            {PageFormat::bmp, PageFormat::png, PageFormat::pbm, PageFormat::xbm, PageFormat::pgm,
             PageFormat::raw, PageFormat::c, PageFormat::cbz, PageFormat::xtc, PageFormat::xtch},
            FormatName))
        ->type_name("FORMAT")
        ->default_str("bmp");
    app.add_option(
           "--byte-order", output.byteOrder,
           Tr("Bits of the raw and c formats: h-msb (rows, leftmost pixel in the top bit), h-lsb (rows, "
              "leftmost in the low bit), v-lsb (bands of 8 rows, a byte a column, top pixel in the low bit; "
              "1 bit only), xth (the XTH page's bit planes: columns right to left, 8 rows a byte, top pixel "
              "in the top bit, the top bit's plane first). At 2 and 4 bits a pixel h-msb packs 4 or 2 pixels "
              "a byte leftmost in the top bits (SSD1327, SSD1322), h-lsb leftmost in the low bits; a pixel "
              "is its ink level, 0 for paper (unlit)"))
        ->transform(NamedChoice<ByteOrder>(
            {ByteOrder::hMsb, ByteOrder::hLsb, ByteOrder::vLsb, ByteOrder::xth}, ByteOrderName))
        ->type_name("ORDER")
        ->default_str("h-msb");
    app.add_flag("--invert", output.invert, Tr("Swap ink and paper"));
    app.add_option("--per-folder", output.perFolder,
                   Tr("Put the page files into subfolders 0000, 0001, ... of N pages"))
        ->check(CLI::Range(1, 100000000));
    // The upper end is the page limit of one book, so no volume can be asked to hold more. The
    // cast gives both ends of the range the same type.
    app.add_option("--split", output.split,
                   Tr("Write an xtc or xtch book as volumes of N pages: PREFIX.1.xtc, PREFIX.2.xtc, ..."))
        ->check(CLI::Range(1, static_cast<int>(XtcBook::kMaxPages)));
    app.add_option("--device", device,
                   Tr("Page size, orientation, format, byte order and polarity of a screen "
                      "(see --list-devices); options given here win"))
        ->check(CLI::Validator(
            [](const std::string& name) {
                // An empty string tells CLI11 that the value is accepted, any other text is the
                // error shown. A device name that passes the parse is therefore one that
                // FindDeviceProfile knows.
                return FindDeviceProfile(name) ? std::string()
                                               : Tr("unknown device %1: --list-devices names them", {name});
            },
            "DEVICE"));
    // trigger_on_parse runs the callback as soon as the flag is read, so the table is printed even
    // where the rest of the command line is incomplete. Throwing CLI::Success then ends the parse
    // without an error.
    app.add_flag_callback(
           "--list-devices",
           [] {
               std::fputs(DeviceTable().c_str(), stdout);
               throw CLI::Success();
           },
           Tr("Print the built-in devices and stop"))
        ->trigger_on_parse();
}

// Fills in the device's values for the options not typed, then checks the result. Without a device
// the fields keep what they held, and the checks still run.
void ApplyOutputOptions(ConvertOptions& options, const CLI::App& app) {
    const auto given = [&app](const char* name) { return app.get_option(name)->count() > 0; };
    OutputOptions& output = options.output.output;
    if (const DeviceProfile* device = FindDeviceProfile(options.output.device)) {
        if (!given("--width")) options.width = device->width;
        if (!given("--height")) options.height = device->height;
        if (!given("--landscape")) options.landscape = device->landscape;
        if (!given("--format")) output.format = device->output.format;
        if (!given("--byte-order")) output.byteOrder = device->output.byteOrder;
        if (!given("--invert")) output.invert = device->output.invert;
        if (const DeviceFont* text = device->text) {
            if (!given("--font")) options.font = std::string(text->font);
            // --font-size sets the height too, in points, so either option keeps the device's
            // height out.
            if (!given("--font-height") && !given("--font-size")) options.fontHeight = text->fontHeight;
            if (!given("--letter-space")) options.letterSpace = text->letterSpace;
            if (!given("--line-space")) options.lineSpace = text->lineSpace;
            // An empty margin or footer, or a status height of 0 below, means the profile sets
            // none, and the option keeps its earlier value.
            if (!given("--margin") && !text->margin.empty()) options.margin = std::string(text->margin);
            if (!given("--footer") && !text->footer.empty()) options.footer = std::string(text->footer);
            if (!given("--status-font-height") && text->statusFontHeight != 0)
                options.statusFontHeight = text->statusFontHeight;
        }
    }
    // Runs once the device's format is in place; an xtc book that becomes xtch here must also pass
    // the page height check at the end.
    ApplyDepth(options, app, FindDeviceProfile(options.output.device));
    const bool packed = FollowsByteOrder(output.format);
    if (given("--byte-order") && !packed)
        throw UsageError(Tr("--byte-order applies to the raw and c formats only"));
    if (given("--per-folder") && IsOneFileFormat(output.format))
        throw UsageError(Tr("--per-folder applies to the formats with a file a page only"));
    const bool xtc = output.format == PageFormat::xtc || output.format == PageFormat::xtch;
    if (given("--split") && !xtc) throw UsageError(Tr("--split applies to the xtc and xtch formats only"));
    // A landscape page is laid out on its side and turned, so its picture is width high.
    const int pageHeight = options.landscape ? options.width : options.height;
    // For a page 300 wide and 400 high, portrait tests 400, which divides by 8, and passes;
    // landscape tests 300, which leaves 4, and is refused.
    if (output.format == PageFormat::xtch && pageHeight % 8 != 0)
        throw UsageError(Tr("--format xtch needs a page a multiple of 8 pixels high, not %1",
                            {std::to_string(pageHeight)}));
}

std::string DeviceTable() {
    // Columns padded by characters, not bytes: the Russian headings are two bytes a letter.
    const auto column = [](std::string_view text, std::size_t width) {
        std::size_t characters = 0;
        // Counts every byte except UTF-8 continuation bytes, whose top two bits are 10. A Cyrillic
        // letter stored as D0 94 counts once, for its D0.
        for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // The comparison keeps the unsigned subtraction from wrapping when the text is wider than
        // its column. Such a text is not cut and still gets the one space that parts it from the
        // next column.
        return std::string(text) + std::string(width > characters ? width - characters : 0, ' ') + ' ';
    };
    std::string table = column(Tr("DEVICE"), 16) + column(Tr("SIZE"), 11) + column(Tr("FORMAT"), 7) +
                        column(Tr("ORDER"), 6) + column(Tr("SET BIT"), 9) + column(Tr("DEPTH"), 5) +
                        Tr("SCREEN") + "\n";
    for (const DeviceProfile& device : DeviceProfiles()) {
        const bool packed = device.output.format == PageFormat::raw || device.output.format == PageFormat::c;
        // L marks a landscape device; a size such as 800 x 480 L is 11 characters and just fills
        // its column.
        const std::string size = std::to_string(device.width) + " x " + std::to_string(device.height) +
                                 (device.landscape ? " L" : "");
        // A device whose book has a grey form offers both depths.
        const std::string depth =
            device.output.format == PageFormat::xtc ? "1,2" : std::to_string(device.depth);
        // The widths repeat those of the heading row and have to change with them. Byte order and
        // the meaning of a set bit are shown for raw and c only, with a dash for the other
        // formats; a set bit is paper when the profile inverts, else ink.
        table += column(device.name, 16) + column(size, 11) + column(FormatName(device.output.format), 7) +
                 column(packed ? ByteOrderName(device.output.byteOrder) : "-", 6) +
                 column(packed ? (device.output.invert ? Tr("paper") : Tr("ink")) : "-", 9) +
                 column(depth, 5) + DeviceDescription(device) + "\n";
    }
    return table;
}
