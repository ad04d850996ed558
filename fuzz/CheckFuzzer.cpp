// The check of text and font: every character it reports must sit where it says in the text
// that a conversion lays out, and must really be one that comes out wrong there.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/gfx/Font.h"
#include "core/gfx/FontFace.h"
#include "core/i18n/Language.h"
#include "core/preview/BookText.h"
#include "core/preview/TextCheck.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"

namespace {

// Aborting is what makes the fuzzer record the input; an ordinary return would count as a pass.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "check fault: %s\n", what);
    std::abort();
}

}  // namespace

// The properties checked below read the messages' English wording, whatever the locale.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLanguage(Language::English);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string encoding = in.PickValueInArray<std::string>({"auto", "utf-8", "koi8-r", "cp1251"});
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    // Built on the first input and kept for all later ones.
    static const TFont font = [] {
        TFont f;
        f.SetName(FOLIMAR_TEST_FONT);
        f.SetHeight(-10);
        return f;
    }();
    const FontFace& face = font.Face();
    constexpr int kCodePage = 1251;
    const TextCheck check = CheckText(bytes, encoding, kCodePage, face);
    // Decoded separately because reported positions refer to the converted text, not to the raw
    // input bytes.
    const std::string text = DecodeBook(bytes, encoding, kCodePage)->Text();
    const auto& table = CodePageTable(kCodePage);
    std::int64_t total = 0;
    for (const TextCheck::Missing& m : check.missing) {
        // Positions start at 1: in a text of 5 characters 1 to 5 pass, read below as indexes 0 to
        // 4.
        if (m.count < 1 || m.firstPosition < 1 || m.firstPosition > static_cast<std::int64_t>(text.size()))
            Fail("a character outside the text");
        total += m.count;
        const auto byte = static_cast<std::uint8_t>(text[static_cast<std::size_t>(m.firstPosition - 1)]);
        const bool replaced = m.shown.find("read as \"?\"") != std::string::npos;
        // A character lost in conversion must have left a '?' at its position. Any other must be
        // above the space and either lack a glyph or be undefined in the code page.
        if (replaced ? byte != '?' : (byte <= 0x20 || (face.HasGlyph(byte) && table[byte] != kUndefinedChar)))
            Fail("a character reported where the text holds another");
    }
    // Holds only if no position is counted twice across the entries.
    if (total > static_cast<std::int64_t>(text.size())) Fail("more characters than the text holds");
    return 0;
}
