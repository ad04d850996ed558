/*
 * Checks the text a version label composes from its caption and one value of the version block,
 * first by direct calls and then through painting. The fixture decides which block lookups see: it
 * starts with one loaded, LoadVersionBlock loads one from a file, and LoadNothing leaves none.
 * GetLabelText composes on request, whereas text() reads what the widget has stored, so the paint
 * test grabs the label before it reads text().
 */
#include <gtest/gtest.h>

#include <QPixmap>

#include "support/VersionFixtures.h"
#include "window/VersionLabel.h"

namespace {

using TVersionLabelText = VersionBlockSwap;

struct TCase {
    const char* caption;
    TInfoCategory category;
    // False means no block at all, and every value then reads "Unknown". That differs from a block
    // whose value is empty: icComments gives "" with a block and "Unknown" without one.
    bool withBlock;
    // Blanks count. One blank joins caption and value, so "Версия: ", which already ends in a
    // blank, gives two before "1.0". An empty caption or value drops the joining blank.
    const char* shown;
};

}  // namespace

TEST_F(TVersionLabelText, ComposesCaptionAndValue) {
    const TCase cases[] = {
        {"Версия: ", TInfoCategory::icVersion, true, "Версия:  1.0.0.0"},
        {"Версия: ", TInfoCategory::icShortVersion, true, "Версия:  1.0"},
        {"Фирма:", TInfoCategory::icCompanyName, true, "Фирма: Tarnwick"},
        {"Продукт:", TInfoCategory::icProductName, true, "Продукт: Folimar for Mobile"},
        {"Имя:", TInfoCategory::icInternalName, true, "Имя: folimar"},
        {"Описание:", TInfoCategory::icFileDescription, true, "Описание:"},  // empty value: caption alone
        {"Права:", TInfoCategory::icLegalCopyright, true, "Права:"},
        {"Марки:", TInfoCategory::icLegalTrademarks, true, "Марки:"},
        {"Файл:", TInfoCategory::icOriginalFilename, true, "Файл:"},
        {"", TInfoCategory::icProductName, true, "Folimar for Mobile"},  // empty caption: value alone
        {"", TInfoCategory::icComments, true, ""},
        {"Версия: ", TInfoCategory::icVersion, false, "Версия:  Unknown"},
        {"Версия: ", TInfoCategory::icShortVersion, false, "Версия:  Unknown"},
        {"Примечание:", TInfoCategory::icComments, false, "Примечание: Unknown"},
        {"", TInfoCategory::icCompanyName, false, "Unknown"},
    };
    // One label serves every row, so caption and category are both set again in each pass.
    TVersionLabel label;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.withBlock) {
            LoadVersionBlock("/proc/self/exe");
        } else {
            LoadNothing();
        }
        label.SetCaption(QString::fromUtf8(c.caption));
        label.SetInfoCategory(c.category);
        EXPECT_EQ(label.GetLabelText().toStdString(), c.shown);
    }
}

TEST_F(TVersionLabelText, DesignModeShowsTheComponentName) {
    TVersionLabel label;
    label.SetName(QStringLiteral("VerLabel1"));
    label.SetCaption(QStringLiteral("Версия: "));
    label.SetDesigning(true);
    for (TInfoCategory category : {TInfoCategory::icVersion, TInfoCategory::icComments}) {
        label.SetInfoCategory(category);
        EXPECT_EQ(label.GetLabelText(), QStringLiteral("VerLabel1"));
    }
    // The new name must reach the stored text at once, since no paint or GetLabelText call comes
    // between.
    label.SetName(QStringLiteral("Renamed"));
    EXPECT_EQ(label.text(), QStringLiteral("Renamed"));
}

TEST_F(TVersionLabelText, FollowsTheCategoryAndTheBlockAtEveryPaint) {
    TVersionLabel label;
    label.SetCaption(QStringLiteral("Версия: "));
    label.resize(200, 20);
    // grab() renders the widget without showing a window, which runs its paint code. No category
    // was set, so the result also pins icVersion as the default.
    label.grab();
    EXPECT_EQ(label.text(), QStringLiteral("Версия:  1.0.0.0"));

    label.SetInfoCategory(TInfoCategory::icShortVersion);
    label.grab();
    EXPECT_EQ(label.text(), QStringLiteral("Версия:  1.0"));

    LoadNothing();  // nothing is cached: the next paint asks again
    label.grab();
    EXPECT_EQ(label.text(), QStringLiteral("Версия:  Unknown"));
}
