/*
 * Checks the About box by itself: its texts, its geometry, how it closes and the build date it
 * shows. Code that calls exec() first queues a zero-delay timer, which fires once the box's own
 * event loop runs and closes the box from inside; without it exec() would wait for a user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "window/AboutForm.h"
#include "window/MainIcon.h"
#include "window/VersionLabel.h"

namespace {

// The date line: the caption, then the compiler's date and time forms.
const QRegularExpression kDateLine(
    QStringLiteral("^Дата реализации:  (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] "
                   "[0-9]{4}  [0-2][0-9]:[0-5][0-9]:[0-6][0-9]$"));

// Opens a box the way the main window does and closes it with its OK button; returns what
// the box showed.
struct TShowing {
    // -1 is neither Accepted nor Rejected, so a box that was not run cannot pass for one.
    int result = -1;
    QString dateLine;
    bool buttonHadFocus = false;
};

TShowing ShowOnce(QWidget* owner) {
    TShowing showing;
    FmAboutDlg = new TFmAboutDlg(owner);
    // The lambda writes to showing by reference, which holds because exec() returns before showing
    // goes out of scope. The focus is read before the click, while the box is still open.
    QTimer::singleShot(0, FmAboutDlg, [&showing] {
        showing.dateLine = FmAboutDlg->LbDate->text();
        showing.buttonHadFocus = FmAboutDlg->focusWidget() == FmAboutDlg->Button1;
        FmAboutDlg->Button1->click();
    });
    showing.result = FmAboutDlg->exec();
    // exec() does not destroy the box; deleting it and clearing the global leaves no pointer to an
    // old box between showings.
    delete FmAboutDlg;
    FmAboutDlg = nullptr;
    return showing;
}

}  // namespace

TEST(AboutBox, ShowsEveryText) {
    TFmAboutDlg box(nullptr);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(box.LbProgramName->text(), QStringLiteral("Folimar for Mobile"));
    EXPECT_EQ(box.VerLabel->GetLabelText(), QStringLiteral("Версия:  1.0.0.0"));
    EXPECT_EQ(box.Label1->text(), QStringLiteral("Автор: Тарнвик"));
    EXPECT_TRUE(kDateLine.match(box.LbDate->text()).hasMatch()) << box.LbDate->text().toStdString();
    EXPECT_EQ(box.StaticText1->text(), QStringLiteral("Написать: folimar@example.org"));
    EXPECT_EQ(box.Button1->text(), QStringLiteral("OK"));
    // Enter therefore has to work through the button's focus, which the next test covers.
    EXPECT_FALSE(box.Button1->isDefault());

    const QPixmap icon = box.AboutImage->pixmap();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
}

TEST(AboutBox, EnterOnTheFocusedButtonClosesIt) {
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        TFmAboutDlg box(nullptr);
        QTimer::singleShot(0, &box, [&box, key] {
            QTest::keyClick(box.Button1, key);
            // Not closed by the key: closed another way, so the test fails instead of hanging.
            if (box.isVisible()) box.reject();
        });
        // Accepted proves the key did it, since the fallback gives Rejected.
        EXPECT_EQ(box.exec(), QDialog::Accepted) << key;
    }
}

TEST(AboutBox, KeepsItsDesignedPlaces) {
    TFmAboutDlg box(nullptr);
    EXPECT_EQ(box.size(), QSize(339, 208));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());  // a dialog frame: not resizable
    struct TPlace {
        QWidget* control;
        QRect rect;
    };
    // geometry() is relative to a control's parent, and so are these rectangles. FmChooseUser ends
    // at 167 + 41 = 208, the height of the box.
    const TPlace places[] = {
        {box.FmChooseUser, {0, 167, 339, 41}},  {box.Bevel1, {0, 0, 339, 5}},
        {box.Button1, {259, 10, 75, 25}},       {box.Win2kDlgPanel, {0, 0, 339, 57}},
        {box.Shape1, {0, 0, 339, 57}},          {box.AboutImage, {290, 10, 41, 33}},
        {box.LbProgramName, {49, 17, 241, 17}}, {box.VerLabel, {88, 32, 169, 13}},
        {box.StaticText1, {11, 112, 317, 41}},
    };
    for (const TPlace& place : places) {
        // Names the control in a failure message, which would otherwise show just two rectangles.
        SCOPED_TRACE(place.control->objectName().toStdString());
        EXPECT_EQ(place.control->geometry(), place.rect);
    }
    // The two text lines size themselves to their text: the date line outgrows its design width.
    EXPECT_EQ(box.LbDate->pos(), QPoint(11, 88));
    EXPECT_GE(box.LbDate->width(), box.LbDate->fontMetrics().horizontalAdvance(box.LbDate->text()));
    EXPECT_GT(box.LbDate->width(), 98);
    EXPECT_EQ(box.Label1->pos(), QPoint(11, 64));
    EXPECT_TRUE(box.LbProgramName->font().bold());
    EXPECT_FALSE(box.Label1->font().bold());
    // pixelSize() gives -1 for a font sized in points, so this also checks that the size was set
    // in pixels.
    EXPECT_EQ(box.Label1->font().pixelSize(), 11);
}

TEST(AboutBox, LongProgramNameWrapsInsideItsFixedBox) {
    // The display name belongs to the application the tests share, so it is saved here and put
    // back at the end.
    const QString title = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(
        QStringLiteral("Folimar for Mobile, the long edition for every small screen there is"));
    {
        // Built after the name is changed and gone before it is restored, so the box meets just
        // the long one.
        TFmAboutDlg box(nullptr);
        box.show();
        // Handles the events show() posts, so a label that grows with its text would have done so
        // by now.
        QApplication::processEvents();
        EXPECT_EQ(box.LbProgramName->size(), QSize(241, 17));
        EXPECT_TRUE(box.LbProgramName->wordWrap());
        EXPECT_TRUE(box.LbProgramName->text().startsWith(QStringLiteral("Folimar for Mobile, the long")));
    }
    QApplication::setApplicationDisplayName(title);
}

TEST(AboutBox, EveryShowingIsANewBoxWithTheDateOnce) {
    QWidget owner;
    // Repeating catches text carried over from one box to the next: the pattern is anchored at
    // both ends, so a second date on the line fails it.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TShowing showing = ShowOnce(&owner);
        EXPECT_EQ(showing.result, QDialog::Accepted);
        EXPECT_TRUE(kDateLine.match(showing.dateLine).hasMatch()) << showing.dateLine.toStdString();
        EXPECT_TRUE(showing.buttonHadFocus);
    }
}

// A day below ten is padded with a space, as in "Mar  7", which [ 1-3] in the pattern allows.
TEST(AboutBox, BuildMomentHasTheCompilerForms) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$"))
                    .match(BuildDate())
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-2][0-9]:[0-5][0-9]:[0-6][0-9]$"))
                    .match(BuildTime())
                    .hasMatch());
}

TEST(AboutBox, IconLoadsByItsNames) {
    // The order counts: 32 pixels first, then 16.
    EXPECT_EQ(LoadMainIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    EXPECT_EQ(QIcon(QStringLiteral(":/MAINICON")).pixmap(QSize(32, 32)).size(), QSize(32, 32));
}
