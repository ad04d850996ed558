#include "cli/OutputCommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ConvertOptions.h"
#include "cli/UsageError.h"
#include "core/pages/DeviceProfile.h"
#include "core/pages/XtcBook.h"

namespace {

// Takes a value by its name alone and hands the option its enumerator. (CLI11's own checked
// transformer takes the enumerators' numbers too, and shows both lists in help and errors.)
template <typename Enum>
CLI::Validator NamedChoice(const std::vector<Enum>& choices, std::string_view (*nameOf)(Enum)) {
    std::string shown;
    for (const Enum choice : choices) shown += (shown.empty() ? "{" : ",") + std::string(nameOf(choice));
    shown += "}";
    return CLI::Validator(
        [choices, nameOf, shown](std::string& value) -> std::string {
            for (const Enum choice : choices) {
                if (value == nameOf(choice)) {
                    value = std::to_string(static_cast<int>(choice));
                    return {};
                }
            }
            return value + " is not one of " + shown;
        },
        shown);
}

}  // namespace

void OutputCommandLine::Declare(CLI::App& app) {
    app.add_option(
           "--format", output.format,
           "Page files: bmp, png, pbm, xbm one a page; raw (PREFIX.bin), c (PREFIX.h), cbz (PREFIX.cbz), "
           "xtc and xtch (PREFIX.xtc, PREFIX.xtch: books of the pocket e-readers) one for the book")
        ->transform(NamedChoice<PageFormat>(
            {PageFormat::bmp, PageFormat::png, PageFormat::pbm, PageFormat::xbm, PageFormat::raw,
             PageFormat::c, PageFormat::cbz, PageFormat::xtc, PageFormat::xtch},
            FormatName))
        ->type_name("FORMAT")
        ->default_str("bmp");
    app.add_option(
           "--byte-order", output.byteOrder,
           "Bits of the raw and c formats: h-msb (rows, leftmost pixel in the top bit), h-lsb (rows, "
           "leftmost in the low bit), v-lsb (bands of 8 rows, a byte a column, top pixel in the low bit)")
        ->transform(
            NamedChoice<ByteOrder>({ByteOrder::hMsb, ByteOrder::hLsb, ByteOrder::vLsb}, ByteOrderName))
        ->type_name("ORDER")
        ->default_str("h-msb");
    app.add_flag("--invert", output.invert, "Swap ink and paper");
    app.add_option("--per-folder", output.perFolder,
                   "Put the page files into subfolders 0000, 0001, ... of N pages")
        ->check(CLI::Range(1, 100000000));
    app.add_option("--split", output.split,
                   "Write an xtc or xtch book as volumes of N pages: PREFIX.1.xtc, PREFIX.2.xtc, ...")
        ->check(CLI::Range(1, static_cast<int>(XtcBook::kMaxPages)));
    app.add_option("--device", device,
                   "Page size, orientation, format, byte order and polarity of a screen "
                   "(see --list-devices); options given here win")
        ->check(CLI::Validator(
            [](const std::string& name) {
                return FindDeviceProfile(name) ? std::string()
                                               : "unknown device " + name + " (see --list-devices)";
            },
            "DEVICE"));
    app.add_flag_callback(
           "--list-devices",
           [] {
               std::fputs(DeviceTable().c_str(), stdout);
               throw CLI::Success();
           },
           "Print the built-in devices and stop")
        ->trigger_on_parse();
}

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
            if (!given("--font-height") && !given("--font-size")) options.fontHeight = text->fontHeight;
            if (!given("--letter-space")) options.letterSpace = text->letterSpace;
            if (!given("--line-space")) options.lineSpace = text->lineSpace;
        }
    }
    const bool packed = output.format == PageFormat::raw || output.format == PageFormat::c;
    if (given("--byte-order") && !packed)
        throw UsageError("--byte-order applies to the raw and c formats only");
    if (given("--per-folder") && IsOneFileFormat(output.format))
        throw UsageError("--per-folder applies to the formats with a file a page only");
    const bool xtc = output.format == PageFormat::xtc || output.format == PageFormat::xtch;
    if (given("--split") && !xtc) throw UsageError("--split applies to the xtc and xtch formats only");
    // A landscape page is laid out on its side and turned, so its picture is width high.
    const int pageHeight = options.landscape ? options.width : options.height;
    if (output.format == PageFormat::xtch && pageHeight % 8 != 0)
        throw UsageError("--format xtch needs a page a multiple of 8 pixels high, not " +
                         std::to_string(pageHeight));
}

std::string DeviceTable() {
    std::string table;
    char line[200];
    std::snprintf(line, sizeof line, "%-16s %-11s %-7s %-6s %-9s %s\n", "DEVICE", "SIZE", "FORMAT", "ORDER",
                  "SET BIT", "SCREEN");
    table += line;
    for (const DeviceProfile& device : DeviceProfiles()) {
        const bool packed = device.output.format == PageFormat::raw || device.output.format == PageFormat::c;
        const std::string size = std::to_string(device.width) + " x " + std::to_string(device.height) +
                                 (device.landscape ? " L" : "");
        std::snprintf(line, sizeof line, "%-16.*s %-11s %-7.*s %-6.*s %-9s %.*s\n",
                      static_cast<int>(device.name.size()), device.name.data(), size.c_str(),
                      static_cast<int>(FormatName(device.output.format).size()),
                      FormatName(device.output.format).data(),
                      packed ? static_cast<int>(ByteOrderName(device.output.byteOrder).size()) : 1,
                      packed ? ByteOrderName(device.output.byteOrder).data() : "-",
                      packed ? (device.output.invert ? "paper" : "ink") : "-",
                      static_cast<int>(device.description.size()), device.description.data());
        table += line;
    }
    return table;
}
