/*
 * Checks the translation of single code page bytes to Unicode and the choice of a code page for a
 * font charset. CodePageTable gives a table indexed by the byte, and CodePageForCharset gives the
 * number to ask it for. Charsets without a page of their own fall back to the system code page,
 * which is shared state that the last test changes and sets back.
 */
#include "core/text/CodePage.h"

#include <gtest/gtest.h>

#include "core/base/Exceptions.h"
#include "core/gfx/Font.h"

namespace {

TEST(CodePageTest, TablesMapBytesToUnicode) {
    struct Case {
        int codePage;
        unsigned byte;
        char32_t expected;
    };
    // Bytes without a character, such as 0x98 in 1251, give kUndefinedChar, while control bytes
    // such as 0x0D map to themselves.
    const Case cases[] = {
        {1251, 0x41, U'A'},   {1251, 0xC0, 0x0410},         {1251, 0xFF, 0x044F},
        {1251, 0xA8, 0x0401}, {1251, 0xB8, 0x0451},         {1251, 0x98, kUndefinedChar},
        {1251, 0x0D, 0x000D}, {1251, 0x00, 0x0000},         {1252, 0x80, 0x20AC},
        {1252, 0xE9, 0x00E9}, {1252, 0x81, kUndefinedChar}, {866, 0x80, 0x0410},
        {866, 0xF0, 0x0401},  {1250, 0x8A, 0x0160},         {1253, 0xC1, 0x0391},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cp" << c.codePage << " byte 0x" << std::hex << c.byte);
        EXPECT_EQ(static_cast<std::uint32_t>(CodePageTable(c.codePage)[c.byte]),
                  static_cast<std::uint32_t>(c.expected));
    }
}

TEST(CodePageTest, TableIsBuiltOnceAndStaysPut) {
    // Other tables are requested in between because the address must not move when more are built;
    // callers may hold on to the reference.
    const auto* first = &CodePageTable(1251);
    CodePageTable(1252);
    CodePageTable(866);
    EXPECT_EQ(first, &CodePageTable(1251));
}

TEST(CodePageTest, UnknownCodePageThrowsWithItsNumber) {
    for (int codePage : {12345, -1, 0}) {
        SCOPED_TRACE(codePage);
        try {
            CodePageTable(codePage);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Unsupported code page " + std::to_string(codePage));
        }
    }
}

TEST(CodePageTest, CharsetsPickTheirCodePage) {
    const struct {
        TFontCharset charset;
        int codePage;
    } cases[] = {
        {RUSSIAN_CHARSET, 1251},
        {ANSI_CHARSET, 1252},
        {EASTEUROPE_CHARSET, 1250},
        {GREEK_CHARSET, 1253},
        {TURKISH_CHARSET, 1254},
        {BALTIC_CHARSET, 1257},
        {OEM_CHARSET, 866},
        {DEFAULT_CHARSET, 1251},
        {2, 1251},
        {128, 1251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.charset));
        EXPECT_EQ(CodePageForCharset(c.charset), c.codePage);
    }
}

TEST(CodePageTest, DefaultCharsetFollowsTheSystemCodePage) {
    EXPECT_EQ(SystemCodePage(), 1251);
    SetSystemCodePage(1252);
    EXPECT_EQ(CodePageForCharset(DEFAULT_CHARSET), 1252);
    EXPECT_EQ(CodePageForCharset(77), 1252);
    EXPECT_EQ(CodePageForCharset(RUSSIAN_CHARSET), 1251);
    // Must be set back, because the charset test above expects 1251 for DEFAULT_CHARSET.
    SetSystemCodePage(1251);
}

}  // namespace
