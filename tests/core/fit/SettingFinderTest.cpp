#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/fit/SettingFinder.h"
#include "tests/support/PagePicture.h"

namespace {

// The least line space found at a letter space, in the plain layout; none when no line space
// keeps within the limits.
std::optional<int> LeastLineSpace(const std::vector<FitSetting>& settings, int letterSpace) {
    for (const FitSetting& setting : settings)
        if (!setting.bookTypography && setting.params.letterSpace == letterSpace)
            return setting.params.lineSpace;
    return std::nullopt;
}

// "abcd efgh" in the test font's 5 x 8 letters on two lines of a 27 x 40 page: at letter space
// -1, 6 of the 8 letters touch the one before them; at letter space 0 and line space -1, there
// are 10 line collisions (each letter of the second line near the one above and those beside
// it), and none at line space 0.
TEST(SettingFinder, TouchingLettersAndLineCollisionsAreHeldToTheirSharesOfTheLetters) {
    FitRequest request;
    request.base.width = 27;
    request.base.height = 40;
    request.base.font.SetName(TestFontPath());
    request.base.font.SetHeight(-10);
    request.onlyFont = TestFontPath();
    request.threads = 2;
    const auto find = [&](double touching, double lines) {
        request.maxTouchingShare = touching;
        request.maxLineShare = lines;
        return SettingFinder::Find(request, "abcd efgh");
    };
    EXPECT_EQ(LeastLineSpace(find(0.75, 0), -1), 0);
    EXPECT_EQ(LeastLineSpace(find(0.74, 0), -1), std::nullopt);
    EXPECT_EQ(LeastLineSpace(find(0, 0), 0), 0);
    EXPECT_LT(LeastLineSpace(find(0, 1.25), 0).value_or(0), 0);
    EXPECT_EQ(LeastLineSpace(find(0, 1.24), 0), 0);

    // A limit a page overrides the shares.
    request.maxCollisions = 0;
    EXPECT_EQ(LeastLineSpace(find(1, 2), -1), std::nullopt);
    EXPECT_EQ(LeastLineSpace(find(1, 2), 0), 0);
}

}  // namespace
