#include "window/PageCanvas.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

// A page of 200 x 150 pixels in a canvas of a given size, shown.
class PageCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage page(200, 150, QImage::Format_ARGB32);
        page.fill(Qt::white);
        canvas.SetImage(page);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }

    void Room(int width, int height) {
        canvas.resize(width, height);
        QCoreApplication::processEvents();
    }

    PageCanvas canvas;
};

// Fitted: the largest whole zoom while the page fits, a fraction only below its own size, and
// never past the room (so never a scroll bar).
TEST_F(PageCanvasTest, FittedThePageIsShownWholeAtTheLargestZoomThatFits) {
    struct Case {
        int width, height;
        double scale;
    };
    const std::vector<Case> cases = {
        {400, 300, 2},     {399, 300, 1},   {400, 299, 1},   {200, 150, 1},
        {199, 150, 0.995}, {100, 100, 0.5}, {1600, 1200, 8}, {1800, 1350, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Room(c.width, c.height);
        ASSERT_EQ(canvas.viewport()->size(), QSize(c.width, c.height));
        if (c.scale >= 1) {
            EXPECT_EQ(canvas.ShownScale(), static_cast<int>(c.scale));
        } else {
            EXPECT_DOUBLE_EQ(canvas.ShownScale(), c.scale);
        }
        EXPECT_LE(canvas.ShownScale() * 200, c.width);
        EXPECT_LE(canvas.ShownScale() * 150, c.height);
        EXPECT_EQ(canvas.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(canvas.verticalScrollBar()->maximum(), 0);
    }
}

// At a chosen zoom a page larger than the room scrolls by what does not fit; one that fits
// exactly needs no scrolling.
TEST_F(PageCanvasTest, AZoomedPageScrollsByWhatDoesNotFit) {
    canvas.SetZoom(2);
    Room(400, 300);
    EXPECT_EQ(canvas.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(canvas.verticalScrollBar()->maximum(), 0);
    Room(400, 299);
    const QSize room = canvas.viewport()->size();
    ASSERT_LT(room.height(), 300);
    EXPECT_EQ(canvas.verticalScrollBar()->maximum(), 300 - room.height());
    // The vertical bar takes room from the width, which then scrolls too.
    EXPECT_EQ(canvas.horizontalScrollBar()->maximum(), std::max(0, 400 - room.width()));
    canvas.SetZoom(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.verticalScrollBar()->maximum(), 0);
}

}  // namespace
