/*
 * Turns a page into C source text: the name becomes an identifier, the page is packed with its
 * leftmost pixel in the low bit, and the bytes are written as hex between the braces.
 */
#include "core/pages/XbmPage.h"

#include "core/gfx/Bitmap.h"
#include "core/pages/PagePacker.h"

std::string CIdentifier(std::string_view name) {
    std::string id;
    id.reserve(name.size() + 1);
    for (const char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        id += ok ? c : '_';
    }
    // Runs after the replacement, so "12.xbm" has become "12_xbm" and ends as "p12_xbm".
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id.insert(0, "p");
    return id;
}

void AppendCBytes(std::string& text, const std::uint8_t* bytes, std::size_t count, std::size_t perLine,
                  std::string_view indent) {
    static constexpr char kHex[] = "0123456789abcdef";
    // The separator goes before each byte, not after it, so no line ends in a space: 13 bytes at
    // 12 a line give two lines, the second holding one.
    for (std::size_t i = 0; i < count; ++i) {
        if (i % perLine == 0) {
            if (i != 0) text += '\n';
            text += indent;
        } else {
            text += ' ';
        }
        const char hex[] = {'0', 'x', kHex[bytes[i] >> 4], kHex[bytes[i] & 15], ','};
        text.append(hex, sizeof hex);
    }
    if (count != 0) text += '\n';
}

std::vector<std::uint8_t> EncodeXbmPage(const TBitmap& page, std::string_view name, bool invert) {
    const std::string id = CIdentifier(name);
    const std::vector<std::uint8_t> bits = PackPage(page, ByteOrder::hLsb, !invert);
    std::string text = "#define " + id + "_width " + std::to_string(page.Width()) + "\n#define " + id +
                       "_height " + std::to_string(page.Height()) + "\nstatic unsigned char " + id +
                       "_bits[] = {\n";
    text.reserve(text.size() + bits.size() * 6 + 8);
    AppendCBytes(text, bits.data(), bits.size(), 12, "   ");
    text += "};\n";
    return {text.begin(), text.end()};
}
