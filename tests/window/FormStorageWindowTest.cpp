// The stored settings through the real main window, on Qt's offscreen platform, with the
// settings file in a scratch XDG_CONFIG_HOME of each test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsStore.h"
#include "support/FileText.h"
#include "support/MainFormFixture.h"
#include "window/Application.h"
#include "window/CheckBox.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/FormStorage.h"
#include "window/MainForm.h"
#include "window/RadioGroup.h"
#include "window/RxSpinEdit.h"

namespace {

namespace fs = std::filesystem;

// Adds the path of the settings file to the window fixture. The tests drive the form in the order
// Open, Show, Close: what Close saves is what the next Open and Show bring back, so a second round
// stands for a restart of the program.
class FormStorageWindow : public MainFormFixture {
protected:
    // The file the window itself reads and writes, so a test can plant contents before Open and
    // inspect them after Close.
    fs::path File() const { return SettingsStore::DefaultPath(); }
};

TEST_F(FormStorageWindow, FirstShowRendersTheDesignValuesBeforeTheShowHandler) {
    Open();
    // Until the window's own show handler runs, the spin edits still read 0.
    int beforeShowHandler = 0;
    // The handler found on the form is kept and called from the wrapper, so the window still
    // reacts to each change while the test counts. The wrapper holds references to these locals,
    // so they must outlive the form's notifications.
    const auto handler = form->Cnv.OnParamsChanged;
    form->Cnv.OnParamsChanged = [&](TTxt2Bmp& cnv) {
        if (form->SEWidth->Value() == 0) ++beforeShowHandler;
        handler(cnv);
    };
    Show();
    // The design width is 100, so a width edit reading 0 marks a notification that came before the
    // show handler filled it. The exact count also catches an extra or lost notification during
    // loading.
    EXPECT_EQ(beforeShowHandler, 6);
    EXPECT_TRUE(boxes.empty());
    // Showing the window leaves just the header and an empty key; the values arrive with the save
    // at Close.
    EXPECT_EQ(ReadAll(File()), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro]\r\n\r\n");

    Close();
    const std::string saved = ReadAll(File());
    for (const char* line : {R"("FormVersion"="0")", R"("Visible"="0")", R"("Cnv_Width"="100")",
                             R"("EdPref_Text"="Txt")", R"("Cnv_FontName"="MS Sans Serif")"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    // The closing quote matters: without it the first pattern would also match "Cnv_FontName",
    // which the file does hold.
    for (const char* name : {"\"Cnv_Font\"=", "\"Cnv_BW\"", "\"ActiveControl\""})
        EXPECT_EQ(saved.find(name), std::string::npos) << name;
}

TEST_F(FormStorageWindow, SettingsSurviveARestartOfTheWindow) {
    Open();
    Show();
    // Values unlike the design ones, so a form that ignored the saved file could not pass.
    form->SEWidth->SetValue(64);
    form->SEHeight->SetValue(48);
    form->RGStyle->SetItemIndex(1);
    // The spaces at both ends are there to be lost: the prefix comes back trimmed.
    form->EdPref->setText(QStringLiteral("  Стр "));
    form->EdDir->SetText(QStringLiteral("/srv/книги"));
    form->move(40, 50);
    Close();

    Open();
    Show();
    EXPECT_EQ(form->Cnv.Width(), 64);
    EXPECT_EQ(form->SEHeight->Value(), 48);
    EXPECT_EQ(form->Cnv.Orientation(), TTextOrientation::toLandscape);
    EXPECT_EQ(form->RGStyle->ItemIndex(), 1);
    EXPECT_EQ(form->EdPref->text(), QStringLiteral("Стр"));
    EXPECT_EQ(form->EdDir->Text(), QStringLiteral("/srv/книги"));
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(40, 50));
    EXPECT_EQ(form->size(), QSize(496, 362));
    EXPECT_TRUE(boxes.empty());
}

// A key exported by regedit on Windows (version 5, UTF-16LE) and copied over as it is.
TEST_F(FormStorageWindow, AnExportFromWindowsGivesEveryValueAndStaysVersion5) {
    const std::string fixture = ReadAll(fs::path(FOLIMAR_TEST_FIXTURES) / "Velkaro-regedit5.reg");
    WriteAll(File(), fixture);
    Open();
    Show();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->SEWidth->Value(), 80);
    EXPECT_EQ(form->SEHeight->Value(), 60);
    EXPECT_EQ(form->SELetterSpace->Value(), 0);
    EXPECT_EQ(form->SELineSpace->Value(), 2);
    EXPECT_EQ(form->Cnv.Orientation(), TTextOrientation::toLandscape);
    EXPECT_FALSE(form->CBWhollyWords->Checked());
    const TFont& font = form->Cnv.Font();
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Height(), -13);
    EXPECT_EQ(font.Style(), fsBold);
    EXPECT_EQ(font.Charset(), 204);
    EXPECT_EQ(font.Color(), -2147483640);
    EXPECT_EQ(font.Pitch(), TFontPitch::fpDefault);
    EXPECT_EQ(form->EdPref->text(), QStringLiteral("Книга"));
    EXPECT_EQ(form->EdDir->Text(), QStringLiteral("C:\\Книги\\Толстой"));
    EXPECT_EQ(form->EdFile->property("text").toString(),
              QStringLiteral("C:\\Книги\\Толстой\\Война и мир.txt"));
    // The stored place is left, top, right, bottom: "100,80,596,442" gives the corner 100,80 and
    // the size 596 - 100 = 496 by 442 - 80 = 362.
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(100, 80));
    EXPECT_EQ(form->size(), QSize(496, 362));

    // The save keeps the file version 5 in UTF-16LE and changes only what changed: the prefix,
    // and the place kept for this screen, whose frame differs from the Windows one.
    form->EdPref->setText(QStringLiteral("Том ☃"));
    // Both are read while the form is still open, as the expected text below is built after Close.
    const QRect frame = form->frameGeometry();
    const QSize screen = form->screen()->geometry().size();
    Close();
    // Changes the first match only. Text that is not found makes std::string::replace throw, so a
    // changed fixture fails the test instead of passing unnoticed.
    const auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    // Right and bottom are summed from the width and height because QRect::right() and bottom()
    // give one less.
    const std::string norm = std::to_string(frame.left()) + "," + std::to_string(frame.top()) + "," +
                             std::to_string(frame.left() + frame.width()) + "," +
                             std::to_string(frame.top() + frame.height());
    // A screen of 1024 by 768 gives "(1024x768)".
    const std::string suffix =
        "(" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ")";
    // The first two bytes are the byte order mark; it is left out of both texts compared and
    // checked on its own at the end.
    std::string text = Recode(fixture.substr(2), "UTF-16LE", "UTF-8");
    replace(text, "\"EdPref_Text\"=\"Книга\"", "\"EdPref_Text\"=\"Том ☃\"");
    replace(text, "\"NormPos\"=\"100,80,596,442\"", "\"NormPos\"=\"" + norm + "\"");
    replace(text, "\"Visible\"=\"0\"\r\n",
            "\"Visible\"=\"0\"\r\n\"MinMaxPos" + suffix + "\"=\"-1,-1,-3,-3\"\r\n\"NormPos" + suffix +
                "\"=\"" + norm + "\"\r\n");
    EXPECT_EQ(Recode(ReadAll(File()).substr(2), "UTF-16LE", "UTF-8"), text);
    EXPECT_TRUE(ReadAll(File()).starts_with("\xFF\xFE"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FormStorageWindow, MinimizedAtCloseComesBackMinimizedAfterTheShow) {
    Open();
    Show();
    form->showMinimized();
    Close();
    EXPECT_NE(ReadAll(File()).find(R"("ShowCmd"="2")"), std::string::npos);

    // Shown first (Show waits until it is on the screen), minimized right after.
    Open();
    Show();
    // The minimizing follows the show, so the check keeps running the event loop until it has
    // happened.
    QTRY_VERIFY(form->isMinimized());
}

TEST_F(FormStorageWindow, ProblemsReachTheErrorBox) {
    fs::create_directories(File().parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the form opens.
    std::ofstream(File(), std::ios::binary) << "garbage";
    Open();
    Show();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(BoxTexts()[0].starts_with("Файл настроек " + File().string() + " не удалось прочитать"))
        << BoxTexts()[0];
    // An unreadable file leaves the design values in place.
    EXPECT_EQ(form->SEWidth->Value(), 100);

    // A save that cannot be written is reported, and tried once more when the window goes.
    fs::remove_all(File().parent_path());
    // A plain file now bears the directory's name, so the save can't create its directory.
    std::ofstream(File().parent_path()) << "in the way";
    Close();
    // The boxes add up over the whole test: the reading problem first, then one message for each
    // of the two failed saves.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{BoxTexts()[0], "Failed to create key TForm1.",
                                                    "Failed to create key TForm1."}));
}

}  // namespace
