/*
 * Reduces grey pictures to a few levels and fits and scales them, on inputs small enough to work
 * out by hand. The dither cases send a 4 x 4 ramp through DitherPicture and turn the levels into
 * strings, so a failure prints rows that can be read as a picture. The scaling cases compare sizes
 * and pixels with exact numbers, so a change in rounding shows up too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pictures/Dither.h"
#include "core/pictures/PictureScaler.h"

namespace {

// Sixteen greys from black to white, row by row.
GreyImage Ramp() {
    GreyImage ramp(4, 4);
    // 17 is 255 / 15, so the steps are even and the last pixel, 15 * 17, is exactly white.
    for (int i = 0; i < 16; ++i) ramp.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 17);
    return ramp;
}

// Two levels as '#' (black) and '.', more as the level's digit.
std::vector<std::string> Rows(const LevelImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        // A digit stands for one level, which works for up to ten levels.
        for (int x = 0; x < image.width; ++x)
            row += image.levelCount == 2 ? (image.At(x, y) ? '.' : '#')
                                         : static_cast<char>('0' + image.At(x, y));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(DitherTest, GreyRampInEveryMethodAndDepth) {
    struct Case {
        DitherMethod method;
        int levels;
        std::vector<std::string> rows;
    };
    // Undithered, a grey goes to the nearest level. With four levels, at 0, 85, 170 and 255, 34
    // falls to 0 and 51 rises to 85, hence the first row 0001. With two, 119 turns black and 136
    // white. Atkinson makes the 102 in the second row white, through the error carried over from
    // the darker pixels before it.
    const Case cases[] = {
        {DitherMethod::none, 2, {"####", "####", "....", "...."}},
        {DitherMethod::floydSteinberg, 2, {"####", "#.#.", ".#..", "...."}},
        {DitherMethod::atkinson, 2, {"####", "##..", "....", "...."}},
        {DitherMethod::ordered, 2, {"####", ".#.#", "#.#.", "...."}},
        {DitherMethod::none, 4, {"0001", "1111", "2222", "2333"}},
        {DitherMethod::floydSteinberg, 4, {"0001", "1112", "2222", "2333"}},
        {DitherMethod::atkinson, 4, {"0001", "1111", "2222", "2333"}},
        {DitherMethod::ordered, 4, {"0001", "1121", "1222", "3333"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DitherMethodName(c.method)) + " " + std::to_string(c.levels));
        EXPECT_EQ(Rows(DitherPicture(Ramp(), c.levels, c.method)), c.rows);
    }
}

// Black and white are levels at every depth, so they leave no error to spread; white is the
// highest level: 1, 3 or 15.
TEST(DitherTest, PureBlackAndWhiteStayAsTheyAre) {
    GreyImage picture(3, 1);
    picture.pixels = {0, 255, 0};
    for (DitherMethod method :
         {DitherMethod::none, DitherMethod::floydSteinberg, DitherMethod::atkinson, DitherMethod::ordered})
        for (int levels : {2, 4, 16})
            EXPECT_EQ(DitherPicture(picture, levels, method).levels,
                      (std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(levels - 1), 0}));
}

TEST(DitherTest, MethodNamesRoundTrip) {
    for (const char* name : {"none", "floyd-steinberg", "atkinson", "ordered"})
        EXPECT_EQ(DitherMethodName(ParseDitherMethod(name).value()), name);
    // Names are matched with their case.
    EXPECT_FALSE(ParseDitherMethod("Atkinson").has_value());
}

TEST(PictureScalerTest, FitKeepsProportionsWithinTheBox) {
    struct Case {
        PictureSize picture, box;
        bool mayEnlarge;
        PictureSize fitted;
    };
    const Case cases[] = {
        {{200, 100}, {100, 100}, false, {100, 50}},   // width decides
        {{100, 200}, {100, 100}, false, {50, 100}},   // height decides
        {{100, 100}, {100, 100}, false, {100, 100}},  // exactly the box
        {{50, 25}, {100, 100}, false, {50, 25}},      // small pictures in the text keep their size
        {{50, 25}, {100, 100}, true, {100, 50}},      // a cover grows to the page
        {{1000, 1}, {10, 10}, false, {10, 1}},        // never below a pixel
        {{0, 10}, {10, 10}, false, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPicture(c.picture, c.box, c.mayEnlarge), c.fitted)
            << c.picture.width << "x" << c.picture.height << " in " << c.box.width << "x" << c.box.height;
}

TEST(PictureScalerTest, ShrinkingAveragesAndEnlargingInterpolates) {
    GreyImage row(3, 1);
    row.pixels = {0, 90, 255};
    // Each new pixel covers one and a half old ones: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 255) /
    // 1.5 = 200.
    EXPECT_EQ(ScalePicture(row, {2, 1}).pixels, (std::vector<std::uint8_t>{30, 200}));
    GreyImage pair(2, 1);
    pair.pixels = {0, 255};
    // The new pixel centres fall at -0.25, 0.25, 0.75 and 1.25 of the old row. The outer two are
    // held to the edge pixels; the inner ones give 63.75 and 191.25, rounded.
    EXPECT_EQ(ScalePicture(pair, {4, 1}).pixels, (std::vector<std::uint8_t>{0, 64, 191, 255}));
    GreyImage blocks(4, 2);
    blocks.pixels = {0, 0, 255, 255, 0, 0, 255, 255};
    EXPECT_EQ(ScalePicture(blocks, {2, 1}).pixels, (std::vector<std::uint8_t>{0, 255}));
}
