/*
 * Checks the integer arithmetic that turns font sizes in points into pixel heights and back, at 96
 * pixels and 72 points an inch, up to the limits of int.
 */
#include "core/gfx/Font.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FontTest, MulDivRoundsHalfAwayFromZeroAndGivesMinusOneWhenItCannot) {
    struct Case {
        int a, b, c, result;
    };
    // -11 * 72 / 96 is -8.25 and gives -8; 5 / 2 is 2.5 and gives 3. A zero divisor or a result
    // too big for int gives -1.
    for (const Case c : {Case{-11, 72, 96, -8}, Case{5, 1, 2, 3}, Case{-5, 1, 2, -3}, Case{5, -1, 2, -3},
                         Case{1, 1, 0, -1}, Case{INT_MAX, 4, 2, -1}, Case{INT_MIN, 1, 1, INT_MIN}}) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
    }
}

TEST(FontTest, SizeInPointsAndHeightInPixelsFollowEachOther) {
    struct Case {
        int points, height;
    };
    TFont font;
    // 8 points are 10.67 pixels, rounded to 11 and negated.
    for (const Case c : {Case{8, -11}, Case{10, -13}, Case{12, -16}, Case{0, 0}, Case{-9, 12}}) {
        font.SetSize(c.points);
        EXPECT_EQ(font.Height(), c.height) << c.points << " pt";
        EXPECT_EQ(font.Size(), c.points) << c.height << " px";
    }
    // Stored settings can hold any number; none of them may overflow.
    for (const int extreme : {INT_MIN, INT_MAX, -1610612736}) {
        font.SetSize(extreme);
        font.SetHeight(extreme);
        EXPECT_GE(font.Size(), -INT_MAX) << extreme;
    }
}

}  // namespace
