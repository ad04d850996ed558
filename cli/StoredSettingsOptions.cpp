#include "cli/StoredSettingsOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/pages/DeviceProfile.h"
#include "core/render/PageParams.h"
#include "core/settings/BookSettings.h"
#include "core/settings/BookTypography.h"
#include "core/settings/FrameSettings.h"
#include "core/settings/OutputSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/StoredProperties.h"
#include "core/text/TextDecoder.h"

std::vector<std::string> TakeStoredSettings(ConvertOptions& options, const CLI::App& app,
                                            SettingsStore& store) {
    std::vector<std::string> notices;
    const auto given = [&app](const char* name) { return app.get_option(name)->count() > 0; };
    // The window makes no cover page and no pictures (it has no setting for them yet), and what
    // --settings writes is what the window writes.
    if (!given("--cover")) options.cover = "none";
    if (!given("--images")) options.images = "none";
    // The encoding chosen in the book view is kept apart from the window's values.
    // Its Unicode choice reads the text as "auto" does, in the Unicode layout.
    if (!given("--encoding")) {
        const EncodingChoice choice = ChoiceOfEncoding(BookSettings(store.FilePath()).Encoding());
        options.encoding = choice.encoding;
        if (choice.mode == TextMode::Unicode) options.unicode = true;
    }
    // So is the output; a --device given still sets what the command line leaves open.
    const OutputOptions storedOutput = StoredOutput(BookSettings(store.FilePath()));
    OutputOptions& output = options.output.output;
    if (!given("--format")) output.format = storedOutput.format;
    if (!given("--byte-order")) output.byteOrder = storedOutput.byteOrder;
    if (!given("--invert")) output.invert = storedOutput.invert;
    if (!given("--per-folder")) output.perFolder = storedOutput.perFolder;
    // The depth as far as the format finally written holds it, once any device has had its say.
    if (!given("--depth")) options.storedDepth = StoredDepth(BookSettings(store.FilePath()));

    // The stored values are read by the window's own rules, over the options' values.
    PageParams params = DesignParams(options);
    const TFont& font = params.font;
    std::map<std::string, std::string> texts = {{"EdPref", options.prefix}};
    const bool stored = StoredProperties::ReadMainWindowSettings(store, params, texts);
    if (std::string notice = options.typography.TakeStored(app, store); !notice.empty())
        notices.push_back(std::move(notice));
    if (!given("--chapter-break"))
        options.chapterBreak = BookTypography::Read(BookSettings(store.FilePath())).chapterBreak;
    // The frame, the contents pages and a device's own page, as the window lays its pages out.
    const FrameSettings frame = FrameSettings::Read(BookSettings(store.FilePath()));
    if (!given("--margin") && frame.margins != PageMargins{})
        options.margin = FrameSettings::MarginsName(frame.margins);
    if (!given("--header") && !frame.header.empty()) options.header = StatusItemsName(frame.header);
    if (!given("--footer") && !frame.footer.empty()) options.footer = StatusItemsName(frame.footer);
    if (!given("--status-font-height") && frame.statusFontHeight != 0)
        options.statusFontHeight = frame.statusFontHeight;
    if (!given("--contents")) options.contents = frame.contents;
    const DeviceProfile* device = FindDeviceProfile(frame.device);
    if (device) {
        if (!given("--width")) options.width = device->width;
        if (!given("--height")) options.height = device->height;
        if (!given("--landscape")) options.landscape = device->landscape;
    }
    if (!stored) return notices;

    if (!given("--width") && !device) options.width = std::clamp(params.width, 30, 160);
    if (!given("--height") && !device) options.height = std::clamp(params.height, 30, 160);
    if (!given("--letter-space")) options.letterSpace = std::clamp(params.letterSpace, -10, 100);
    if (!given("--line-space")) options.lineSpace = std::clamp(params.lineSpace, -10, 100);
    if (!given("--landscape") && !device)
        options.landscape = params.orientation == TTextOrientation::toLandscape;
    if (!given("--no-whole-words")) options.noWholeWords = !params.wholeWords;
    if (!given("--font")) options.font = font.Name();
    if (!given("--font-height") && !given("--font-size")) {
        options.fontHeight = std::clamp(font.Height(), -1000, 1000);
        if (options.fontHeight == 0) options.fontHeight = -11;
        options.fontSize = 0;
    }
    if (!given("--bold")) options.bold = (font.Style() & fsBold) != 0;
    if (!given("--italic")) options.italic = (font.Style() & fsItalic) != 0;
    if (!given("--underline")) options.underline = (font.Style() & fsUnderline) != 0;
    if (!given("--strike-out")) options.strikeOut = (font.Style() & fsStrikeOut) != 0;
    if (!given("--charset")) options.charset = font.Charset();
    if (!given("--prefix")) options.prefix = texts["EdPref"];
    return notices;
}
