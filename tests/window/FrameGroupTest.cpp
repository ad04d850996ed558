// The book view's page frame and the devices with a page of their own, driven as a user drives
// them: what is stored under Book, what the view shows and what the window's conversion writes.
#include "window/FrameGroup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/pages/DeviceProfile.h"
#include "core/pages/PageFile.h"
#include "core/settings/BookSettings.h"
#include "core/settings/SettingsStore.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/ImagePicture.h"
#include "support/MainFormFixture.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"
#include "support/SettleBookView.h"
#include "support/XtcReader.h"
#include "window/BookView.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/MainForm.h"
#include "window/OutputGroup.h"
#include "window/RxSpinEdit.h"

namespace {

namespace fs = std::filesystem;

// The lines of one section of the settings file, as it is written.
std::string Section(const std::string& file, const std::string& name) {
    const std::size_t start = file.find("\\" + name + "]");
    if (start == std::string::npos) return {};
    return file.substr(start, file.find("\r\n\r\n", start) - start);
}

class FrameGroupTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        Open();
        Show();
        const fs::path file = dir / "book.txt";
        std::ofstream(file, std::ios::binary)
            << "Глава 1\n\nПервые слова книги.\n\nГлава 2\n\nИ ещё слова.\n";
        fs::create_directories(dir / "out");
        form->EdFile->SetText(QString::fromStdString(file.string()));
        form->EdDir->SetText(QString::fromStdString((dir / "out").string()));
    }

    BookView& View() {
        form->BtBook->click();
        EXPECT_NE(form->Book(), nullptr);
        return *form->Book();
    }

    // The page files the window's conversion wrote, as pictures.
    std::vector<std::string> Converted() {
        QTest::mouseClick(form->BtConvert, Qt::LeftButton);
        std::vector<std::string> pages;
        for (int page = 0; fs::exists(dir / "out" / PageFileName("Txt", page)); ++page)
            pages.push_back(ReadBmp(ReadBytes(dir / "out" / PageFileName("Txt", page))).picture);
        return pages;
    }

    ScratchDir dir;
};

}  // namespace

// Nothing chosen: nothing of the frame is stored and the pages are the window's. Margins and the
// contents pages chosen are stored at once, and the view and the window's conversion both lay
// the book out with them; the window's own values stay as they were.
TEST_F(FrameGroupTest, MarginsAndContentsAreStoredAndLaidOutByViewAndConversion) {
    Close();
    const std::string before = Section(ReadAll(SettingsStore::DefaultPath()), "TForm1");
    ASSERT_FALSE(before.empty());
    Open();
    Show();
    BookView& view = View();
    FrameGroup& frame = *view.Frame;
    EXPECT_EQ(frame.title(), "Рамка страницы");
    EXPECT_EQ(frame.Value(), FrameSettings{});
    EXPECT_EQ(frame.CbHeader->currentText(), "нет");
    ASSERT_TRUE(SettleBookView(view));
    const std::vector<std::string> plain = BookViewPages(view);
    EXPECT_EQ(BookSettings().Read(FrameSettings::kMargins, "absent"), "absent");

    frame.SeMarginTop->setValue(3);
    frame.SeMarginLeft->setValue(5);
    frame.CbContents->click();
    EXPECT_EQ(BookSettings().Read(FrameSettings::kMargins, ""), "3,0,0,5");
    EXPECT_EQ(BookSettings().Read(FrameSettings::kContents, ""), "1");
    ASSERT_TRUE(SettleBookView(view));
    const std::vector<std::string> framed = BookViewPages(view);
    // One contents page listing both chapters, then the text inside its margins.
    ASSERT_EQ(framed.size(), plain.size() + 1);
    const auto [top, left] = InkCorner(plain.front());
    for (const std::string& page : framed)
        EXPECT_EQ(InkCorner(page), (std::pair<std::size_t, std::size_t>{top + 3, left + 5}));
    EXPECT_EQ(Converted(), framed);
    EXPECT_EQ(form->Cnv.Params().margins, PageMargins{});

    Close();
    EXPECT_EQ(Section(ReadAll(SettingsStore::DefaultPath()), "TForm1"), before);
    Open();
    Show();
    const FrameSettings kept = View().Frame->Value();
    EXPECT_EQ(kept.margins, (PageMargins{3, 0, 0, 5}));
    EXPECT_TRUE(kept.contents);
}

// A footer chosen for a long book needs a pass over all of it for its page counts: the view
// makes it on its loading thread, as for a book newly read, and the window stays free; the page
// then shows the footer. A short book's pass is made at once.
TEST_F(FrameGroupTest, AFrameForALongBookIsPlannedOffTheWindowsThread) {
    const fs::path file = dir / "long.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (int line = 0; line < 30000; ++line) out << "Слова длинной книги, строка " << line << ".\n";
    }
    ASSERT_GT(fs::file_size(file), 1024u * 1024u);
    for (const bool longBook : {false, true}) {
        SCOPED_TRACE(longBook);
        if (longBook) form->EdFile->SetText(QString::fromStdString(file.string()));
        BookView& view = View();
        view.Frame->CbFooter->setCurrentIndex(0);
        ASSERT_TRUE(SettleBookView(view, 120000));
        view.GoTo(0);
        const std::string plain = ImagePicture(view.Canvas->Image());
        view.Frame->CbFooter->setCurrentIndex(1);
        view.Follow();
        // Read anew, the book is checked anew; planned here, its check stays.
        EXPECT_EQ(view.MmCheck->toPlainText() == QString::fromUtf8("Проверка…"), longBook);
        ASSERT_TRUE(SettleBookView(view, 120000));
        view.GoTo(0);
        EXPECT_NE(ImagePicture(view.Canvas->Image()), plain);
    }
}

// A pocket reader's page is larger than the window's sides: the book takes the device's page,
// its text in the main window and its frame here, and the window writes its XTC book of them.
// Another device gives the window's page size back.
TEST_F(FrameGroupTest, APocketReaderGivesTheBookItsPageTextAndFrame) {
    BookView& view = View();
    OutputGroup& output = *view.Output;
    const int index = output.CbDevice->findData(QStringLiteral("xteink-x4"));
    ASSERT_GE(index, 0);
    output.CbDevice->setCurrentIndex(index);
    emit output.CbDevice->activated(index);
    const DeviceProfile& device = *FindDeviceProfile("xteink-x4");
    EXPECT_EQ(output.Device(), "xteink-x4");
    EXPECT_EQ(BookSettings().Read(FrameSettings::kDevice, ""), "xteink-x4");
    EXPECT_EQ(output.Output().format, PageFormat::xtc);
    EXPECT_EQ(form->SEWidth->Text(), "100");
    EXPECT_EQ(form->Cnv.Font().Name(), std::string(device.text->font));
    EXPECT_EQ(form->Cnv.Font().Height(), device.text->fontHeight);
    FrameSettings expected;
    expected.TakeDevice(device);
    EXPECT_EQ(view.Frame->Value(), expected);
    EXPECT_FALSE(expected.footer.empty());

    ASSERT_TRUE(SettleBookView(view));
    EXPECT_EQ(view.Canvas->Image().width(), 480);
    EXPECT_EQ(view.Canvas->Image().height(), 800);
    QTest::mouseClick(form->BtConvert, Qt::LeftButton);
    const XtcFile book = ReadXtc(ReadBytes(dir / "out" / "Txt.xtc"));
    EXPECT_EQ(book.width, 480);
    EXPECT_EQ(book.height, 800);
    EXPECT_EQ(book.chapters.size(), 2u);
    EXPECT_EQ(book.title, "book");
    // The window's own page size and font come back after the run.
    EXPECT_EQ(form->Cnv.Width(), 100);
    EXPECT_EQ(form->SEWidth->Text(), "100");

    const int window = output.CbDevice->findData(QStringLiteral("window"));
    output.CbDevice->setCurrentIndex(window);
    emit output.CbDevice->activated(window);
    EXPECT_EQ(output.Device(), "");
    ASSERT_TRUE(SettleBookView(view));
    EXPECT_EQ(view.Canvas->Image().width(), 100);
}
