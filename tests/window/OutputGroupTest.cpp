// The book view's output group and the window's conversion through it, driven as a user drives
// them; the pages written are read back with the real readers.
#include "window/OutputGroup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/pages/PageFile.h"
#include "core/settings/BookSettings.h"
#include "core/settings/SettingsStore.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/MainFormFixture.h"
#include "support/PagePicture.h"
#include "support/PngPicture.h"
#include "support/ScratchDir.h"
#include "support/SettleBookView.h"
#include "window/Application.h"
#include "window/BookView.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/MainForm.h"
#include "window/RadioGroup.h"
#include "window/RxSpinEdit.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Every file under a folder, by its path relative to it.
std::vector<std::string> FilesUnder(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The lines of one section of the settings file, as it is written.
std::string Section(const std::string& file, const std::string& name) {
    const std::size_t start = file.find("\\" + name + "]");
    if (start == std::string::npos) return {};
    return file.substr(start, file.find("\r\n\r\n", start) - start);
}

std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "word" + std::to_string(i % 10) + " ";
    return text;
}

class OutputGroupTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        Open();
    }

    // The window shown, as the program shows it.
    void Open() {
        MainFormFixture::Open();
        Show();
    }

    OutputGroup& Group() {
        form->BtBook->click();
        EXPECT_NE(form->Book(), nullptr);
        return *form->Book()->Output;
    }

    static void Choose(QComboBox* combo, const QVariant& data) {
        const int index = combo->findData(data);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
    }

    // Steps down the device list with the arrow key, as a user does, to the device of that name.
    void ChooseDevice(const std::string& name) {
        QComboBox* list = Group().CbDevice;
        list->setCurrentIndex(0);
        list->setFocus();
        for (int step = 0; step < list->count() && list->currentData().toString().toStdString() != name;
             ++step)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentData().toString().toStdString(), name);
    }

    void Prepare(const std::string& text, const std::string& out = "out") {
        const fs::path file = dir / "book.txt";
        std::ofstream(file, std::ios::binary) << text;
        fs::create_directories(dir / out);
        form->EdFile->SetText(QString::fromStdString(file.string()));
        form->EdDir->SetText(QString::fromStdString((dir / out).string()));
    }

    void Convert() { QTest::mouseClick(form->BtConvert, Qt::LeftButton); }

    std::string Settings() const { return ReadAll(SettingsStore::DefaultPath()); }

    ScratchDir dir;
};

TEST_F(OutputGroupTest, KeepsItsValuesUnderBookAndLeavesTheWindowsOwnAlone) {
    // What a window stores when its book view is never opened.
    Close();
    const std::string before = Section(Settings(), "TForm1");
    ASSERT_FALSE(before.empty());
    fs::remove(SettingsStore::DefaultPath());
    Open();

    OutputGroup& group = Group();
    EXPECT_EQ(group.title(), "Вывод");
    EXPECT_EQ(group.Output(), OutputOptions{});
    EXPECT_EQ(group.CbDevice->currentText().toStdString(), "—");
    EXPECT_FALSE(group.CbByteOrder->isEnabled());
    EXPECT_TRUE(group.SEPerFolder->isEnabled());
    EXPECT_EQ(group.SEPerFolder->text(), "все в одной");

    // Byte orders for the packed formats only, folders for the formats with a file a page.
    const std::map<PageFormat, std::pair<bool, bool>> enabled = {
        {PageFormat::bmp, {false, true}}, {PageFormat::png, {false, true}}, {PageFormat::pbm, {false, true}},
        {PageFormat::xbm, {false, true}}, {PageFormat::raw, {true, false}}, {PageFormat::c, {true, false}},
        {PageFormat::cbz, {false, false}}};
    for (const auto& [format, expected] : enabled) {
        Choose(group.CbFormat, static_cast<int>(format));
        EXPECT_EQ(group.CbByteOrder->isEnabled(), expected.first) << FormatName(format);
        EXPECT_EQ(group.SEPerFolder->isEnabled(), expected.second) << FormatName(format);
    }

    Choose(group.CbFormat, static_cast<int>(PageFormat::c));
    Choose(group.CbByteOrder, static_cast<int>(ByteOrder::vLsb));
    group.CBInvert->click();
    Choose(group.CbFormat, static_cast<int>(PageFormat::pbm));
    group.SEPerFolder->setValue(250);
    // Stored at once, in the command line's words.
    const BookSettings stored;
    EXPECT_EQ(stored.Read("Format", ""), "pbm");
    EXPECT_EQ(stored.Read("ByteOrder", ""), "v-lsb");
    EXPECT_EQ(stored.Read("Invert", ""), "1");
    EXPECT_EQ(stored.Read("PerFolder", ""), "250");

    Close();
    EXPECT_EQ(Section(Settings(), "TForm1"), before);
    Open();
    OutputGroup& again = Group();
    EXPECT_EQ(again.CbFormat->currentData().toInt(), static_cast<int>(PageFormat::pbm));
    EXPECT_EQ(again.CbByteOrder->currentData().toInt(), static_cast<int>(ByteOrder::vLsb));
    EXPECT_TRUE(again.CBInvert->isChecked());
    EXPECT_EQ(again.SEPerFolder->value(), 250);
    EXPECT_FALSE(again.CbByteOrder->isEnabled());
}

TEST_F(OutputGroupTest, ADeviceSetsThePageSizeThroughTheWindowAndTheOutput) {
    OutputGroup& group = Group();
    // Only the screens whose size the spin edits hold can be chosen.
    const auto* model = qobject_cast<QStandardItemModel*>(group.CbDevice->model());
    std::vector<std::string> offered;
    for (int i = 1; i < group.CbDevice->count(); ++i)
        if (model->item(i)->isEnabled())
            offered.push_back(group.CbDevice->itemData(i).toString().toStdString());
    EXPECT_EQ(offered, (std::vector<std::string>{"ssd1306-128x64", "ssd1306-128x32", "sh1106-128x64",
                                                 "nokia5110", "phone-128x160", "window"}));

    form->RGStyle->SetItemIndex(1);
    group.SEPerFolder->setValue(40);
    ChooseDevice("ssd1306-128x32");
    EXPECT_EQ(form->SEWidth->Text(), "128");
    EXPECT_EQ(form->SEHeight->Text(), "32");
    EXPECT_EQ(form->RGStyle->ItemIndex(), 0);
    EXPECT_EQ(form->Cnv.Width(), 128);
    EXPECT_EQ(form->Cnv.Height(), 32);
    EXPECT_EQ(form->Cnv.Orientation(), TTextOrientation::toPortrait);
    OutputOptions expected;
    expected.format = PageFormat::raw;
    expected.byteOrder = ByteOrder::vLsb;
    expected.perFolder = 40;  // a device has no say in folders
    EXPECT_EQ(group.Output(), expected);
    EXPECT_FALSE(group.SEPerFolder->isEnabled());
    EXPECT_EQ(BookSettings().Read("Format", ""), "raw");
    EXPECT_EQ(BookSettings().Read("ByteOrder", ""), "v-lsb");

    // The keys pass over the screens the window cannot show: from the last small one to the
    // window's own page.
    ChooseDevice("window");
    EXPECT_EQ(form->SEWidth->Text(), "100");
    EXPECT_EQ(form->SEHeight->Text(), "125");
    EXPECT_EQ(group.Output().format, PageFormat::bmp);
    EXPECT_EQ(group.CbDevice->currentText(), QString::fromUtf8("window: 100 × 125, BMP"));

    // A value of the user's own: the list no longer names a device.
    group.CBInvert->click();
    EXPECT_EQ(group.CbDevice->currentText().toStdString(), "—");
}

TEST_F(OutputGroupTest, NothingStoredWritesTodaysBmpFilesAndPngPagesMatchThem) {
    const std::string text = Words(300);
    Prepare(text, "bmp");
    // The view open but untouched: nothing stored, nothing changes.
    Group();
    std::vector<Bytes> expected;
    {
        TTxt2Bmp direct;
        direct.SetParams(form->Cnv.Params());
        direct.GetText().SetText(text);
        direct.OnNewPage = [&](TTxt2Bmp&, std::int64_t, int, TBitmap& bmp) {
            expected.push_back(EncodePageFile(bmp));
        };
        direct.Execute();
    }
    ASSERT_GE(expected.size(), 3u);
    Convert();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(BookSettings().Read("Format", "none"), "none");
    std::vector<std::string> bmpNames;
    for (std::size_t page = 0; page < expected.size(); ++page) bmpNames.push_back(PageFileName("Txt", page));
    ASSERT_EQ(FilesUnder(dir / "bmp"), bmpNames);
    for (std::size_t page = 0; page < expected.size(); ++page)
        EXPECT_EQ(ReadBytes(dir / "bmp" / bmpNames[page]), expected[page]) << page;

    // PNG pages, two a folder, as the BMP pages show them.
    OutputGroup& group = Group();
    Choose(group.CbFormat, static_cast<int>(PageFormat::png));
    group.SEPerFolder->setValue(2);
    Prepare(text, "png");
    Convert();
    EXPECT_TRUE(boxes.empty());
    std::vector<std::string> pngNames;
    for (std::size_t page = 0; page < expected.size(); ++page) {
        char name[64];
        std::snprintf(name, sizeof name, "%04zu/Txt%05zu.png", page / 2, page);
        pngNames.push_back(name);
    }
    ASSERT_EQ(FilesUnder(dir / "png"), pngNames);
    // The book view names the file a page goes to.
    BookView& view = *form->Book();
    ASSERT_TRUE(SettleBookView(view));
    view.GoTo(2);
    EXPECT_EQ(view.LbFile->text().toStdString(), "Файл страницы: 0001/Txt00002.png");
    Choose(group.CbFormat, static_cast<int>(PageFormat::cbz));
    view.Follow();
    EXPECT_EQ(view.LbFile->text().toStdString(), "Файл книги: Txt.cbz");
    for (std::size_t page = 0; page < expected.size(); ++page)
        EXPECT_EQ(PngPicture(ReadBytes(dir / "png" / pngNames[page])), ReadBmp(expected[page]).picture)
            << page;
}

TEST_F(OutputGroupTest, RawIsOneWholeFileAndAStopKeepsTheEarlierBook) {
    const std::string text = Words(300);
    Prepare(text);
    OutputGroup& group = Group();
    Choose(group.CbFormat, static_cast<int>(PageFormat::raw));
    std::size_t pages = 0;
    {
        TTxt2Bmp direct;
        direct.SetParams(form->Cnv.Params());
        direct.GetText().SetText(text);
        direct.OnNewPage = [&](TTxt2Bmp&, std::int64_t, int, TBitmap&) { ++pages; };
        direct.Execute();
    }
    ASSERT_GE(pages, 3u);
    Convert();
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(FilesUnder(dir / "out"), std::vector<std::string>{"Txt.bin"});
    const Bytes book = ReadBytes(dir / "out" / "Txt.bin");
    const std::size_t stride = (100 + 7) / 8 * 125;  // rows of whole bytes, the window's page
    EXPECT_EQ(book.size(), 16 + pages * stride);

    // A longer book stopped on its third page: the earlier book stays whole, no stray file. A
    // device chosen during the run changes nothing.
    Prepare(Words(900));
    const TNewPageEvent handler = form->Cnv.OnNewPage;
    form->Cnv.OnNewPage = [&](TTxt2Bmp& sender, std::int64_t numPage, int percent, TBitmap& bmp) {
        if (numPage == 2) {
            // One step down onto a device, as a user makes it.
            group.CbDevice->setCurrentIndex(group.CbDevice->findData(QStringLiteral("nokia5110")) - 1);
            QTest::keyClick(group.CbDevice, Qt::Key_Down);
            QMetaObject::invokeMethod(form->BtConvert, "click", Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        handler(sender, numPage, percent, bmp);
    };
    Convert();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(FilesUnder(dir / "out"), std::vector<std::string>{"Txt.bin"});
    EXPECT_EQ(ReadBytes(dir / "out" / "Txt.bin"), book);
    EXPECT_EQ(form->SEWidth->Text(), "100");
    EXPECT_EQ(group.CbDevice->currentText().toStdString(), "—");
    EXPECT_EQ(group.Output().format, PageFormat::raw);
}

TEST_F(OutputGroupTest, AOneFileBookThatCannotBePutInPlaceIsNamedAndLeavesNoTemporaryFile) {
    Prepare(Words(100));
    Choose(Group().CbFormat, static_cast<int>(PageFormat::cbz));
    // A folder holds the book's name: the finished book cannot take it.
    fs::create_directory(dir / "out" / "Txt.cbz");
    Convert();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Не удаётся создать файл " + (dir / "out" / "Txt.cbz").string() + ": Это папка.");
    EXPECT_EQ(FilesUnder(dir / "out"), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_directory(dir / "out" / "Txt.cbz"));
    EXPECT_TRUE(form->PProgress->isHidden());
}

}  // namespace
