#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "window/AboutForm.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/MainForm.h"
#include "window/VersionLabel.h"

namespace fs = std::filesystem;

namespace {

std::size_t FilesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

// The About button answers during a run: the box comes up between two pages, and the run
// waits inside the page handler until the box is closed, then finishes.
TEST(AboutFromWindow, OpensDuringARunAndHoldsItUntilClosed) {
    ScratchDir dir;
    std::string book;
    for (int i = 0; i < 400; ++i) book += "word ";
    std::ofstream(dir / "book.txt", std::ios::binary) << book;
    fs::create_directory(dir / "out");

    TForm1 form;
    Form1 = &form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.EdFile->SetText(QString::fromStdString((dir / "book.txt").string()));
    form.EdDir->SetText(QString::fromStdString((dir / "out").string()));

    std::vector<std::int64_t> pages;
    struct TSeen {
        bool boxUp = false;
        bool running = false;
        std::size_t pagesSoFar = 0;
        std::size_t filesSoFar = 0;
        QString title;
        QString version;
    } seen;
    const TNewPageEvent handler = form.Cnv.OnNewPage;
    form.Cnv.OnNewPage = [&](TTxt2Bmp& sender, std::int64_t numPage, int percent, TBitmap& bmp) {
        pages.push_back(numPage);
        if (numPage == 0) {
            // A press of the About button waiting for the window's next look at its input.
            QTimer::singleShot(0, &form, [&] {
                QTimer::singleShot(0, [&] {
                    seen.boxUp = FmAboutDlg != nullptr && FmAboutDlg->isVisible();
                    seen.running = form.Running();
                    seen.pagesSoFar = pages.size();
                    seen.filesSoFar = FilesIn(dir / "out");
                    if (FmAboutDlg) {
                        seen.title = FmAboutDlg->LbProgramName->text();
                        seen.version = FmAboutDlg->VerLabel->GetLabelText();
                        FmAboutDlg->Button1->click();
                    }
                });
                form.Button1->click();
            });
        }
        handler(sender, numPage, percent, bmp);
    };

    QTest::mouseClick(form.BtConvert, Qt::LeftButton);

    EXPECT_TRUE(seen.boxUp);
    EXPECT_TRUE(seen.running);
    EXPECT_EQ(seen.pagesSoFar, 1u);  // the run stood still while the box was up
    EXPECT_LE(seen.filesSoFar, 1u);
    EXPECT_EQ(seen.title, QStringLiteral("Folimar for Mobile"));
    EXPECT_EQ(seen.version, QStringLiteral("Версия:  1.0.0.0"));  // the window's program carries the block
    EXPECT_EQ(FmAboutDlg, nullptr);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(FilesIn(dir / "out"), pages.size());  // and then went on to the end
    EXPECT_FALSE(form.Running());
    Form1 = nullptr;
}
