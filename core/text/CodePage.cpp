/*
 * Maps the single bytes of a code page to Unicode and back. iconv supplies the 256 characters of a
 * code page once; the reverse table is derived from that forward table, and the two string
 * converters only look characters up in one or the other. Both kinds of table are built on first
 * use, under a lock, and kept until the program ends, so callers may hold on to the references.
 */
#include "core/text/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"
#include "core/text/Utf8.h"

namespace {

int systemCodePage = 1251;

std::array<char32_t, 256> BuildTable(int codePage) {
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw Exception(Tr("Unsupported code page %1", {std::to_string(codePage)}));

    std::array<char32_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // Each byte on its own: a lead byte of a double-byte code page (EINVAL) counts as
        // undefined like an invalid one (EILSEQ). Reset the state so one failure cannot leak
        // into the next byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Only a byte that gives exactly one UTF-32 character, 4 bytes, is defined. The 8-byte
        // buffer leaves room for a second character to show up and be refused.
        if (done == static_cast<std::size_t>(-1) || sizeof out - outLeft != 4) {
            table[byte] = kUndefinedChar;
            continue;
        }
        // Low byte first, as "UTF-32LE" asks: byte 0xC0 of CP1251 arrives as 10 04 00 00 and
        // becomes 0x0410.
        table[byte] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                            (static_cast<std::uint32_t>(out[3]) << 24));
    }
    iconv_close(cd);
    return table;
}

}  // namespace

int CodePageForCharset(std::uint8_t charset) {
    switch (charset) {
        case 204:
            return 1251;
        case 0:
            return 1252;
        case 238:
            return 1250;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 186:
            return 1257;
        case 255:
            return 866;
        default:
            return SystemCodePage();
    }
}

int SystemCodePage() {
    return systemCodePage;
}

void SetSystemCodePage(int codePage) {
    systemCodePage = codePage;
}

const std::array<char32_t, 256>& CodePageTable(int codePage) {
    // Node-based, so references handed out stay valid as further tables are added.
    static std::map<int, std::array<char32_t, 256>> tables;
    // Books are laid out on several threads at once; a table once built never changes.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto found = tables.find(codePage);
    // When BuildTable throws, nothing has been stored, so a later call for the same code page
    // tries again.
    if (found == tables.end()) found = tables.emplace(codePage, BuildTable(codePage)).first;
    return found->second;
}

const CodePageReverse& CodePageReverseTable(int codePage) {
    static std::map<int, std::unique_ptr<CodePageReverse>> tables;
    // Texts are decoded on the book view's thread as well as the window's.
    const auto& table = CodePageTable(codePage);
    static std::mutex guard;
    const std::lock_guard lock(guard);
    auto found = tables.find(codePage);
    if (found == tables.end()) {
        // 65,536 entries of two bytes make 128 KB, which belongs on the heap rather than on a
        // thread's stack.
        auto reverse = std::make_unique<CodePageReverse>();
        reverse->fill(-1);
        // Counting down writes the lowest byte last, which is what lets it win when several bytes
        // show one character.
        for (int b = 255; b >= 0; --b)
            if (table[b] != kUndefinedChar && table[b] < reverse->size())
                (*reverse)[table[b]] = static_cast<std::int16_t>(b);
        found = tables.emplace(codePage, std::move(reverse)).first;
    }
    return *found->second;
}

std::string Utf8ToCodePage(std::string_view utf8, int codePage) {
    const auto& reverse = CodePageReverseTable(codePage);
    std::string bytes;
    // A character takes at least one byte and gives exactly one, so this room is never outgrown.
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t ch = DecodeUtf8(utf8, i);
        const int byte = ch == kBadUtf8 ? -1 : CodePageByte(reverse, ch);
        bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return bytes;
}

std::string CodePageToUtf8(std::string_view bytes, int codePage, char32_t undefinedAs) {
    const auto& table = CodePageTable(codePage);
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char c : bytes) {
        const char32_t ch = table[static_cast<unsigned char>(c)];
        AppendUtf8(utf8, ch == kUndefinedChar ? undefinedAs : ch);
    }
    return utf8;
}
