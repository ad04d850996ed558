/*
 * Carries the book options between their stored texts, a plain value and the live component.
 * Reading starts from the defaults and replaces only what parses, bringing numbers into range;
 * writing puts the fields back as texts without checking them. Applying goes through the
 * component's setters, each of which renders the preview, and leaves hyphenation, whose dictionary
 * may fail to load, for last.
 */
#include "core/settings/BookTypography.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/base/Exceptions.h"
#include "core/render/Txt2Bmp.h"
#include "core/settings/BookSettings.h"

namespace {

// The whole text must be one number: from_chars skips no blanks, so "12px", " 12", an empty text
// and a number too large for int all give nullopt.
std::optional<int> ReadInteger(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool ReadFlag(const std::string& text) {
    return text == "1" || text == "true";
}

}  // namespace

BookTypography BookTypography::Read(const BookSettings& settings) {
    BookTypography typography;
    if (const auto mode = ParagraphModeFromName(settings.Read(kParagraphs, "")))
        typography.paragraphs = *mode;
    // Every negative indent means the same, so -7 becomes -1, while 5000 is cut to 1000.
    if (const auto value = ReadInteger(settings.Read(kIndent, "")))
        typography.indent = *value < 0 ? -1 : std::min(*value, kMaxPixels);
    if (const auto value = ReadInteger(settings.Read(kParagraphGap, "")))
        typography.paragraphGap = std::clamp(*value, 0, kMaxPixels);
    typography.hyphenation = settings.Read(kHyphenation, "");
    typography.justify = ReadFlag(settings.Read(kJustify, ""));
    typography.chapterBreak = ReadFlag(settings.Read(kChapterBreak, ""));
    if (const auto value = ReadInteger(settings.Read(kWidows, "")))
        typography.widows = std::clamp(*value, 0, kMaxLines);
    if (const auto value = ReadInteger(settings.Read(kOrphans, "")))
        typography.orphans = std::clamp(*value, 0, kMaxLines);
    return typography;
}

void BookTypography::Write(BookSettings& settings) const {
    settings.Write(kParagraphs, ParagraphModeName(paragraphs));
    settings.Write(kIndent, std::to_string(indent));
    settings.Write(kParagraphGap, std::to_string(paragraphGap));
    settings.Write(kHyphenation, hyphenation);
    settings.Write(kJustify, justify ? "1" : "0");
    settings.Write(kChapterBreak, chapterBreak ? "1" : "0");
    settings.Write(kWidows, std::to_string(widows));
    settings.Write(kOrphans, std::to_string(orphans));
}

std::string BookTypography::ApplyTo(TTxt2Bmp& cnv) const {
    if (cnv.Paragraphs() != paragraphs) cnv.SetParagraphs(paragraphs);
    if (cnv.Indent() != indent) cnv.SetIndent(indent);
    if (cnv.ParagraphGap() != paragraphGap) cnv.SetParagraphGap(paragraphGap);
    if (cnv.Justify() != justify) cnv.SetJustify(justify);
    if (cnv.ChapterBreaks() != chapterBreak) cnv.SetChapterBreaks(chapterBreak);
    if (cnv.Widows() != widows) cnv.SetWidows(widows);
    if (cnv.Orphans() != orphans) cnv.SetOrphans(orphans);
    if (cnv.Hyphenation() == hyphenation) return {};
    try {
        cnv.SetHyphenation(hyphenation);
    } catch (const Exception& e) {
        // SetHyphenation loads before it assigns, so after a failed load the component still holds
        // its former dictionary. Clearing it loads nothing, and the check spares a rendering when
        // there was none.
        if (!cnv.Hyphenation().empty()) cnv.SetHyphenation("");
        return e.Message();
    }
    return {};
}
