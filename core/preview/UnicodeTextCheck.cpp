/*
 * Finds which font draws each non-ASCII character of a UTF-8 text, in one pass. The font and
 * script are looked up when a character is first met and remembered, so later uses only add to
 * counts. The glyph's font decides where it goes: the chosen face needs no report, another font
 * goes into the fallbacks, and null means that no font has it. Scripts are noted whichever font
 * draws them.
 */
#include "core/preview/UnicodeTextCheck.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "core/i18n/Tr.h"
#include "core/text/Utf8.h"
#include "core/unicode/UnicodeGlyphs.h"
#include "core/unicode/UnicodeText.h"

namespace {

// Past this many, a fallback font's characters are only counted.
constexpr std::size_t kShownCharacters = 16;

// Scripts whose letters join or change shape, or that run right to left: the layout shows
// their characters one by one in the order of the text, which a reader should be told. Their
// names as ICU gives them; null for the other scripts.
const char* UnshapedScriptName(UScriptCode script) {
    // The names come back untranslated; the caller passes them through Tr when it fills the
    // result.
    switch (script) {
        case USCRIPT_ARABIC:
            return TR_NOOP("Arabic");
        case USCRIPT_HEBREW:
            return TR_NOOP("Hebrew");
        case USCRIPT_SYRIAC:
            return TR_NOOP("Syriac");
        case USCRIPT_THAANA:
            return TR_NOOP("Thaana");
        case USCRIPT_NKO:
            return TR_NOOP("Nko");
        case USCRIPT_DEVANAGARI:
            return TR_NOOP("Devanagari");
        case USCRIPT_BENGALI:
            return TR_NOOP("Bengali");
        case USCRIPT_GURMUKHI:
            return TR_NOOP("Gurmukhi");
        case USCRIPT_GUJARATI:
            return TR_NOOP("Gujarati");
        case USCRIPT_ORIYA:
            return TR_NOOP("Oriya");
        case USCRIPT_TAMIL:
            return TR_NOOP("Tamil");
        case USCRIPT_TELUGU:
            return TR_NOOP("Telugu");
        case USCRIPT_KANNADA:
            return TR_NOOP("Kannada");
        case USCRIPT_MALAYALAM:
            return TR_NOOP("Malayalam");
        case USCRIPT_SINHALA:
            return TR_NOOP("Sinhala");
        case USCRIPT_TIBETAN:
            return TR_NOOP("Tibetan");
        case USCRIPT_MYANMAR:
            return TR_NOOP("Myanmar");
        case USCRIPT_KHMER:
            return TR_NOOP("Khmer");
        case USCRIPT_MONGOLIAN:
            return TR_NOOP("Mongolian");
        default:
            return nullptr;
    }
}

}  // namespace

TextCheck CheckUnicodeText(std::string_view utf8, TextReading reading, const FontFace& face, bool fallback) {
    TextCheck check;
    check.reading = reading;
    check.unicode = true;
    check.fallback = fallback;
    const std::shared_ptr<UnicodeGlyphs> glyphs = UnicodeGlyphs::For(face, fallback);
    std::map<char32_t, const FontFace*> seen;           // which font draws each character met
    std::map<const FontFace*, std::size_t> fallbackAt;  // place in check.fallbacks
    std::vector<std::size_t> shownOf;                   // characters shown, by that place
    // Holds each character's place in check.missing, so a repeat finds its entry without a search.
    std::map<char32_t, std::size_t> missingAt;
    std::set<UScriptCode> scripts;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        char32_t c = DecodeUtf8(utf8, i);
        // ASCII is passed over before any lookup, so nothing below U+0080 is ever reported here.
        if (c < 0x80) continue;
        // The layout draws a broken sequence as U+FFFD.
        if (c == kBadUtf8) c = UnicodeText::kReplacement;
        auto [entry, first] = seen.try_emplace(c);
        if (first) {
            entry->second = glyphs->Get(c).from;
            UErrorCode error = U_ZERO_ERROR;
            const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
            // A set keeps each script once, ordered by ICU's script code and not by first use.
            if (U_SUCCESS(error) && UnshapedScriptName(script) != nullptr) scripts.insert(script);
        }
        const FontFace* from = entry->second;
        if (from == &glyphs->Face()) continue;
        if (from == nullptr) {
            // The size before the push is the index the new entry will get. Positions are bytes
            // counted from 1, so a character at offset 0 is at 1.
            auto [place, added] = missingAt.try_emplace(c, check.missing.size());
            if (added) check.missing.push_back({ShownCharacter(c), 0, static_cast<std::int64_t>(at) + 1});
            ++check.missing[place->second].count;
            continue;
        }
        auto [place, added] = fallbackAt.try_emplace(from, check.fallbacks.size());
        if (added) {
            check.fallbacks.push_back({std::filesystem::path(from->FilePath()).filename().string(), {}, 0});
            // Grows together with check.fallbacks, so that one index serves both.
            shownOf.push_back(0);
        }
        // Taken only after the push above, which may move the entries and leave an earlier
        // reference dangling.
        TextCheck::FromFallback& use = check.fallbacks[place->second];
        ++use.count;
        // The count goes up only for a character new to the text. The 16th sees 15 and is shown;
        // the 17th sees 16, raises the count to 17 and adds the dots below; the 18th makes it 18
        // and adds nothing.
        if (first && shownOf[place->second]++ < kShownCharacters) {
            if (!use.characters.empty()) use.characters += ' ';
            AppendUtf8(use.characters, c);
        } else if (first && shownOf[place->second] == kShownCharacters + 1) {
            use.characters += " ...";
        }
    }
    for (const UScriptCode script : scripts) check.unshapedScripts.push_back(Tr(UnshapedScriptName(script)));
    return check;
}
