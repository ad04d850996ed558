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

#include "core/gfx/FontFace.h"
#include "core/pages/PageFile.h"
#include "core/settings/BookSettings.h"
#include "core/settings/SettingsStore.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/MainFormFixture.h"
#include "support/PagePicture.h"
#include "support/PngPicture.h"
#include "support/RunProgram.h"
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
    // Every screen can be chosen: one larger than the spin edits hold keeps its page under Book.
    const auto* model = qobject_cast<QStandardItemModel*>(group.CbDevice->model());
    for (int i = 1; i < group.CbDevice->count(); ++i) EXPECT_TRUE(model->item(i)->isEnabled()) << i;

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

    // From a screen with a page of its own back to the window's page.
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

// The depths a control offers, and whether it can be changed at all.
std::vector<int> OpenDepths(const OutputGroup& group) {
    const auto* model = qobject_cast<QStandardItemModel*>(group.CbDepth->model());
    std::vector<int> open;
    for (int i = 0; i < group.CbDepth->count(); ++i)
        if (model->item(i)->isEnabled()) open.push_back(group.CbDepth->itemData(i).toInt());
    return group.CbDepth->isEnabled() ? open : std::vector<int>{};
}

bool VLsbOpen(const OutputGroup& group) {
    const auto* model = qobject_cast<QStandardItemModel*>(group.CbByteOrder->model());
    return model->item(group.CbByteOrder->findData(static_cast<int>(ByteOrder::vLsb)))->isEnabled();
}

TEST_F(OutputGroupTest, TheDepthIsOfferedWhereTheFormatHoldsGreyAndTheWindowLaysOutAtIt) {
    OutputGroup& group = Group();
    EXPECT_EQ(group.CbDepth->currentText().toStdString(), "1 бит: чёрно-белые");
    const std::map<PageFormat, std::vector<int>> open = {
        {PageFormat::bmp, {}},        {PageFormat::png, {1, 2, 4}}, {PageFormat::pbm, {}},
        {PageFormat::xbm, {}},        {PageFormat::raw, {1, 2, 4}}, {PageFormat::c, {1, 2, 4}},
        {PageFormat::cbz, {1, 2, 4}},
    };
    for (const auto& [format, depths] : open) {
        Choose(group.CbFormat, static_cast<int>(format));
        EXPECT_EQ(OpenDepths(group), depths) << FormatName(format);
        EXPECT_EQ(group.Depth(), 1) << FormatName(format);
    }
    // A format chosen stores no depth: with none chosen the pages stay one-bit.
    EXPECT_EQ(BookSettings().Read("Depth", "none"), "none");
    EXPECT_EQ(form->Cnv.Params().depth, 1);

    Choose(group.CbFormat, static_cast<int>(PageFormat::png));
    Choose(group.CbDepth, 2);
    EXPECT_EQ(BookSettings().Read("Depth", ""), "2");
    EXPECT_EQ(form->Cnv.Params().depth, 2);
    // A format that holds one bit writes one, and keeps the choice for the next that holds more.
    Choose(group.CbFormat, static_cast<int>(PageFormat::bmp));
    EXPECT_EQ(group.CbDepth->currentData().toInt(), 1);
    EXPECT_EQ(form->Cnv.Params().depth, 1);
    EXPECT_EQ(BookSettings().Read("Depth", ""), "2");
    Choose(group.CbFormat, static_cast<int>(PageFormat::raw));
    EXPECT_EQ(group.CbDepth->currentData().toInt(), 2);
    EXPECT_EQ(form->Cnv.Params().depth, 2);

    // v-lsb holds one bit: closed to grey pages, and grey closed to it.
    EXPECT_FALSE(VLsbOpen(group));
    Choose(group.CbDepth, 1);
    ASSERT_TRUE(VLsbOpen(group));
    Choose(group.CbByteOrder, static_cast<int>(ByteOrder::vLsb));
    EXPECT_EQ(OpenDepths(group), std::vector<int>{});
    Choose(group.CbByteOrder, static_cast<int>(ByteOrder::hLsb));
    Choose(group.CbDepth, 4);
    EXPECT_EQ(form->Cnv.Params().depth, 4);

    // A grey screen sets its depth with the rest; a one-bit one its own.
    ChooseDevice("ssd1327-128x128");
    EXPECT_EQ(group.CbDevice->currentText(),
              QString::fromUtf8("ssd1327-128x128: 128 × 128, RAW h-msb, серые по 4 бита"));
    EXPECT_EQ(group.Depth(), 4);
    EXPECT_EQ(form->Cnv.Params().depth, 4);
    EXPECT_EQ(form->Cnv.Width(), 128);
    ChooseDevice("ssd1306-128x64");
    EXPECT_EQ(group.Depth(), 1);
    EXPECT_EQ(form->Cnv.Params().depth, 1);
    EXPECT_EQ(BookSettings().Read("Depth", ""), "1");

    // The next run of the window lays out at the depth stored; a value not understood is none.
    Choose(group.CbFormat, static_cast<int>(PageFormat::cbz));
    Choose(group.CbDepth, 2);
    Close();
    Open();
    EXPECT_EQ(form->Cnv.Params().depth, 2);
    EXPECT_EQ(Group().CbDepth->currentData().toInt(), 2);
    Close();
    BookSettings damaged;
    damaged.Write("Depth", "3");
    damaged.Save();
    Open();
    EXPECT_EQ(form->Cnv.Params().depth, 1);
    EXPECT_EQ(OpenDepths(Group()), (std::vector<int>{1, 2, 4}));
}

// The book view shows a grey page as the window's conversion and folimar-convert with the
// window's settings write it.
TEST_F(OutputGroupTest, TheBookViewShowsGreyPagesAsTheyAreWritten) {
    TFont font;
    font.Assign(form->Cnv.Font());
    font.SetName("DejaVu Sans");
    // 12 points, a height that the stored size gives back.
    font.SetHeight(-16);
    form->Cnv.SetFont(font);
    ASSERT_NE(form->Cnv.Font().Face().FilePath().find("DejaVuSans.ttf"), std::string::npos);
    Prepare(Words(300));
    OutputGroup& group = Group();
    Choose(group.CbFormat, static_cast<int>(PageFormat::png));
    Choose(group.CbDepth, 2);
    BookView& view = *form->Book();
    ASSERT_TRUE(SettleBookView(view));
    const QImage shown = view.Canvas->Image();
    ASSERT_EQ(shown.size(), QSize(100, 125));
    std::vector<int> levels;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) levels.push_back(qGray(shown.pixel(x, y)));
    // The glyphs' edges are grey: both greys between ink and paper show.
    for (const int grey : {85, 170}) EXPECT_GT(std::count(levels.begin(), levels.end(), grey), 10) << grey;
    EXPECT_TRUE(std::all_of(levels.begin(), levels.end(),
                            [](int grey) { return grey == 0 || grey == 85 || grey == 170 || grey == 255; }));

    Convert();
    EXPECT_TRUE(boxes.empty());
    const Bytes written = ReadBytes(dir / "out" / "Txt00000.png");
    int width = 0;
    int height = 0;
    EXPECT_EQ(ReadPngGrey(written, width, height), levels);
    EXPECT_EQ(QSize(width, height), shown.size());

    // folimar-convert with the settings the window keeps writes the same file, and --show draws
    // the page's darker half.
    fs::create_directories(dir / "cli");
    const fs::path book = dir / "book.txt";
    ProgramResult result =
        RunProgram({FOLIMAR_CONVERT, "-q", "--settings", book.string(), (dir / "cli").string()}, dir.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir / "cli" / "Txt00000.png"), written);
    result = RunProgram({FOLIMAR_CONVERT, "--settings", "--show", "0", book.string()}, dir.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    std::string halves;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; ++x) {
            const bool top = levels[static_cast<std::size_t>(y * width + x)] < 128;
            const bool bottom = y + 1 < height && levels[static_cast<std::size_t>((y + 1) * width + x)] < 128;
            halves += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        halves += '\n';
    }
    EXPECT_EQ(result.out, halves);

    // Every grey output the window writes, folimar-convert --settings writes byte for byte.
    const struct {
        PageFormat format;
        ByteOrder order;
        int depth;
    } outputs[] = {
        {PageFormat::png, ByteOrder::hMsb, 4},
        {PageFormat::raw, ByteOrder::hLsb, 2},
        {PageFormat::c, ByteOrder::hMsb, 4},
    };
    for (const auto& output : outputs) {
        const std::string name = std::string(FormatName(output.format)) + std::to_string(output.depth);
        SCOPED_TRACE(name);
        Choose(group.CbFormat, static_cast<int>(output.format));
        if (group.CbByteOrder->isEnabled()) Choose(group.CbByteOrder, static_cast<int>(output.order));
        Choose(group.CbDepth, output.depth);
        EXPECT_EQ(form->Cnv.Params().depth, output.depth);
        Prepare(Words(300), "window-" + name);
        Convert();
        EXPECT_TRUE(boxes.empty());
        const fs::path cli = dir / ("cli-" + name);
        fs::create_directories(cli);
        result = RunProgram({FOLIMAR_CONVERT, "-q", "--settings", book.string(), cli.string()}, dir.Path());
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> files = FilesUnder(dir / ("window-" + name));
        ASSERT_FALSE(files.empty());
        ASSERT_EQ(FilesUnder(cli), files);
        for (const std::string& file : files)
            EXPECT_EQ(ReadBytes(cli / file), ReadBytes(dir / ("window-" + name) / file)) << file;
    }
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
