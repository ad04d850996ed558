#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Font.h"
#include "core/render/Txt2Bmp.h"

namespace {

// Past 21474836 characters, position x 100 no longer fits 32 bits; the share of the text done
// must still climb from 0 to 100 and never leave that range.
TEST(LargeText, ShareOfTheTextStaysBetween0And100BeyondThe32BitLimit) {
    std::string text;
    const std::string line = "one two three four five six seven eight nine ten\n";
    while (text.size() <= 21474836 + 500000) text += line;

    TTxt2Bmp cnv;
    TFont font;
    // A one-pixel font on the largest page keeps the number of pages (and the test) small.
    font.SetName("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    font.SetHeight(-1);
    cnv.SetFont(font);
    cnv.SetWidth(160);
    cnv.SetHeight(160);
    cnv.SetLetterSpace(0);
    cnv.SetLineSpace(0);
    cnv.GetText().TakeText(std::move(text));
    ASSERT_GT(cnv.GetText().Text().size(), 21474836u);

    std::vector<int> shares;
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t numPage, int percentText, TBitmap&) {
        ASSERT_EQ(numPage, static_cast<std::int64_t>(shares.size()));
        shares.push_back(percentText);
    };
    cnv.Execute();

    ASSERT_GT(shares.size(), 10u);
    EXPECT_EQ(shares.back(), 100);
    for (std::size_t i = 0; i < shares.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        EXPECT_GE(shares[i], i == 0 ? 0 : shares[i - 1]);
        EXPECT_LE(shares[i], 100);
    }
}

}  // namespace
