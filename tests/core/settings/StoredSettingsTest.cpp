// The stored settings of the main window, run against a stand-in window and a scratch file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/render/Txt2Bmp.h"
#include "core/settings/CnvDesign.h"
#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/StorageWindow.h"
#include "core/settings/StoredProperties.h"
#include "core/text/AsciiCase.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kSectionKey = "[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1]";

// A settings file whose section holds the given value lines.
std::string SectionFile(const std::vector<std::string>& lines) {
    // Ends each entry with CRLF and the section with a blank line. An entry may itself contain a
    // line break and so carry two values, which some cases below use.
    std::string text = "REGEDIT4\r\n\r\n" + kSectionKey + "\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    return text + "\r\n";
}

// The window as the storage sees it: three edits, an image without a text, a fixed-size frame
// centred on a 1024 x 768 screen at 96 pixels per inch.
class FakeWindow : public StorageWindow {
public:
    // The image is missing here on purpose: it can be found by name but has no text.
    std::map<std::string, std::string> texts = {{"EdDir", ""}, {"EdFile", ""}, {"EdPref", "Txt"}};
    // The frame is 496 by 362, and (1024 - 496) / 2 = 264 and (768 - 362) / 2 = 203 give its
    // centred corner. Tests compare against these numbers.
    WindowPlacement placement{0, SW_SHOWNORMAL, -1, -1, -1, -1, {264, 203, 760, 565}};
    bool visible = false;
    bool applicationMinimized = false;
    PixelExtent screen{1024, 768};
    int pixelsPerInch = 96;
    // What the storage asked of the window, in order; the tests compare the whole sequence.
    std::vector<std::string> calls;

    std::optional<std::string> FindComponent(const std::string& name) const override {
        // Gives back the component's own spelling, so "edpref" becomes "EdPref" and later lookups
        // in texts, which are case-sensitive, succeed.
        for (const char* known : {"EdDir", "EdFile", "EdPref", "Img"})
            if (EqualIgnoringAsciiCase(known, name)) return known;
        return std::nullopt;
    }
    std::optional<std::string> ComponentText(const std::string& component) const override {
        const auto found = texts.find(component);
        // Reached for the image: a known component may have no text, which is not the same as an
        // empty one.
        if (found == texts.end()) return std::nullopt;
        return found->second;
    }
    void SetComponentText(const std::string& component, const std::string& text) override {
        texts[component] = text;
    }
    WindowPlacement GetPlacement() const override { return placement; }
    void SetPlacement(const WindowPlacement& p) override {
        // A hidden window keeps its show state when it is placed, so the old value is saved before
        // the assignment overwrites it. While the window is hidden, the state changes through
        // SetWindowState alone.
        const auto showCmd = placement.showCmd;
        placement = p;
        if (!visible) placement.showCmd = showCmd;
        calls.push_back("place " + std::to_string(p.normal.Left) + "," + std::to_string(p.normal.Top) + "," +
                        std::to_string(p.normal.Right) + "," + std::to_string(p.normal.Bottom));
    }
    bool IsVisible() const override { return visible; }
    bool ApplicationMinimized() const override { return applicationMinimized; }
    // With a fixed size, a restored place moves the window but does not resize it.
    bool FixedSize() const override { return true; }
    TRect BoundsRect() const override { return placement.normal; }
    PixelExtent ScreenSize() const override { return screen; }
    int ScreenPixelsPerInch() const override { return pixelsPerInch; }
    // These 3 pixels are where the -3,-3 in the stored MinMaxPos values comes from.
    PixelExtent DialogFrame() const override { return {3, 3}; }
    void SwitchOffCentring() override { calls.push_back("no centring"); }
    void SetWindowState(TWindowState state) override {
        // Any state other than maximized is logged and applied as normal. Unlike SetPlacement,
        // this changes the show state even while the window is hidden.
        calls.push_back(state == TWindowState::wsMaximized ? "maximized" : "normal");
        placement.showCmd = state == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    void MinimizeApplicationLater() override { calls.push_back("minimize later"); }
};

// One run of the program: Cnv with the window's design values, the window, the storage.
struct Session {
    explicit Session(const fs::path& file) : store(file) {
        // The design values have to be in place before the restore, since a value that is missing
        // or refused in the file leaves them standing.
        ApplyCnvDesign(cnv);
        properties = std::make_unique<StoredProperties>(StoredProperties::MainWindowList(), cnv, window);
        placement = std::make_unique<TFormPlacement>(window, store, *properties, "TForm1");
    }
    // The show: restore, then the window becomes visible.
    std::string Show() {
        std::string error;
        try {
            // The exception becomes the returned text, and the window is made visible in either
            // case, so tests can go on to close a window whose restore failed.
            placement->Restore();
        } catch (const Exception& e) {
            error = e.Message();
        }
        window.visible = true;
        return error;
    }
    // Calls one of the save hooks through a member pointer and turns an Exception into its
    // message; an empty result means that nothing was thrown.
    std::string Catch(void (TFormPlacement::*hook)()) {
        try {
            (placement.get()->*hook)();
        } catch (const Exception& e) {
            return e.Message();
        }
        return "";
    }

    // The store, cnv and window are declared before the two objects built on them, so they are
    // constructed first and destroyed last.
    SettingsStore store;
    TTxt2Bmp cnv;
    FakeWindow window;
    std::unique_ptr<StoredProperties> properties;
    std::unique_ptr<TFormPlacement> placement;
};

class StoredSettings : public ::testing::Test {
protected:
    ScratchDir dir;
    // Initialised from dir, which therefore has to be declared first. The subfolder does not exist
    // yet when a test starts.
    fs::path file = dir / "Tarnwick" / "Velkaro.reg";
};

TEST_F(StoredSettings, ListIsPreparedOnceWithItsOwnRules) {
    ScratchDir scratch;
    Session run(scratch / "Velkaro.reg");
    EXPECT_EQ(run.properties->Items(), StoredProperties::MainWindowList());
    // Blanks around the parts are trimmed and components take their own spelling: " cnv . Width\t"
    // becomes "Cnv.Width". Entries without a dot, component or property are dropped, as is the
    // unknown "Ghost". "Img.Text" stays, since the component exists and whether it has a text is
    // not asked here.
    StoredProperties odd(
        {" cnv . Width\t", "NoDot", ".Text", "Cnv.", "Ghost.Text", "edpref.Text", "Img.Text"}, run.cnv,
        run.window);
    EXPECT_EQ(odd.Items(), (std::vector<std::string>{"Cnv.Width", "EdPref.Text", "Img.Text"}));
}

TEST_F(StoredSettings, FirstRunKeepsTheDesignValuesAndRendersOncePerSetter) {
    Session run(file);
    int renders = 0;
    run.cnv.OnParamsChanged = [&](TTxt2Bmp&) { ++renders; };
    EXPECT_EQ(run.Show(), "");
    // Six setters render: orientation, height, letter space, line space, wholly words and width.
    // They run even though the file holds no values; the font values cause no render of their own.
    EXPECT_EQ(renders, 6);
    EXPECT_TRUE(run.placement->Restored());
    // The restore creates the key but not the section, which appears with the first save.
    EXPECT_EQ(ReadAll(file), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro]\r\n\r\n");
    // Not moved: the window stays centred; only the maximized place is set.
    EXPECT_EQ(run.window.calls, (std::vector<std::string>{"normal", "place 264,203,760,565"}));
    // It was -1 before; the restore sets it to the negated frame width from DialogFrame.
    EXPECT_EQ(run.window.placement.maxX, -3);
    EXPECT_EQ(run.cnv.Width(), 100);
    EXPECT_EQ(run.cnv.LineSpace(), -4);
    EXPECT_EQ(run.window.texts["EdPref"], "Txt");
}

TEST_F(StoredSettings, NormalCloseWritesTheTwentyFiveValues) {
    Session run(file);
    run.Show();
    EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnCloseQuery), "");
    EXPECT_TRUE(run.placement->Saved());
    // The bare key written by the restore stays, and the section follows it, so SectionFile's own
    // header is cut off. The 25 values are 9 for the window, 13 for Cnv and 3 edit texts. Font
    // height and size agree at 96 pixels per inch: 8 * 96 / 72 is 10.67, rounded to 11 and stored
    // as -11. Entries such as NormPos(1024x768) need the v delimiter, because a bracket followed
    // by a quote would end a plain raw string.
    EXPECT_EQ(ReadAll(file),
              "REGEDIT4\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro]\r\n\r\n" +
                  SectionFile({
                                  R"("FormVersion"="0")",
                                  R"("Flags"="0")",
                                  R"("ShowCmd"="1")",
                                  R"("PixelsPerInch"="96")",
                                  R"v("MinMaxPos(1024x768)"="-1,-1,-3,-3")v",
                                  R"("MinMaxPos"="-1,-1,-3,-3")",
                                  R"v("NormPos(1024x768)"="264,203,760,565")v",
                                  R"("NormPos"="264,203,760,565")",
                                  R"("Visible"="0")",
                                  R"("Cnv_Orientation"="toPortrait")",
                                  R"("Cnv_FontCharset"="1")",
                                  R"("Cnv_FontColor"="-2147483640")",
                                  R"("Cnv_FontHeight"="-11")",
                                  R"("Cnv_FontName"="MS Sans Serif")",
                                  R"("Cnv_FontPitch"="fpDefault")",
                                  R"("Cnv_FontSize"="8")",
                                  R"("Cnv_FontStyle"="[]")",
                                  R"("Cnv_Height"="125")",
                                  R"("Cnv_LetterSpace"="1")",
                                  R"("Cnv_LineSpace"="-4")",
                                  R"("Cnv_WhollyWords"="true")",
                                  R"("Cnv_Width"="100")",
                                  R"("EdDir_Text"="")",
                                  R"("EdFile_Text"="")",
                                  R"("EdPref_Text"="Txt")",
                              })
                      .substr(std::string("REGEDIT4\r\n\r\n").size()));

    // Destruction after a completed save writes nothing more.
    run.window.texts["EdPref"] = "Changed";
    // Taken after the edit was changed: if the hook saved again, "Changed" would show up as a
    // difference.
    const std::string before = ReadAll(file);
    EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnDestroy), "");
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(StoredSettings, EveryParameterComesBackInTheNextRun) {
    {
        Session run(file);
        run.Show();
        run.cnv.SetOrientation(TTextOrientation::toLandscape);
        run.cnv.SetWhollyWords(false);
        run.cnv.SetWidth(64);
        run.cnv.SetHeight(48);
        run.cnv.SetLetterSpace(-2);
        run.cnv.SetLineSpace(7);
        TFont font;
        font.SetName("DejaVu Sans");
        // Sets the height as well: 12 * 96 / 72 = 16, stored as -16.
        font.SetSize(12);
        font.SetStyle(fsBold | fsItalic);
        font.SetCharset(RUSSIAN_CHARSET);
        font.SetPitch(TFontPitch::fpVariable);
        font.SetColor(clBlack);
        run.cnv.SetFont(font);
        // The blanks and the tab around these texts are there to be trimmed; the empty text has to
        // survive as a value of its own.
        run.window.texts = {
            {"EdDir", "  /home/reader/Книги  "}, {"EdFile", "\t/srv/Éléments.txt "}, {"EdPref", ""}};
        EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnCloseQuery), "");
    }
    const std::string text = ReadAll(file);
    // The Cyrillic path fits cp1251 and is stored in those bytes. The accented letters of the
    // other path do not, so it is stored as UTF-8 after the marker EF BB BF. Neither keeps its
    // outer blanks.
    for (const char* line : {R"("Cnv_Orientation"="toLandscape")", R"("Cnv_WhollyWords"="false")",
                             R"("Cnv_FontStyle"="[fsBold,fsItalic]")", R"("EdPref_Text"="")",
                             R"("Cnv_FontColor"="0")", R"("Cnv_FontSize"="12")", R"("Cnv_FontHeight"="-16")",
                             "\"EdDir_Text\"=\"/home/reader/\xca\xed\xe8\xe3\xe8\"",
                             "\"EdFile_Text\"=\"\xEF\xBB\xBF/srv/\xC3\x89l\xC3\xA9ments.txt\""})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    Session next(file);
    // Puts a non-empty text in place so that the final check can fail: the stored empty text has
    // to overwrite it.
    next.window.texts["EdPref"] = "Txt";
    EXPECT_EQ(next.Show(), "");
    EXPECT_EQ(next.cnv.Orientation(), TTextOrientation::toLandscape);
    EXPECT_FALSE(next.cnv.WhollyWords());
    EXPECT_EQ(next.cnv.Width(), 64);
    EXPECT_EQ(next.cnv.Height(), 48);
    EXPECT_EQ(next.cnv.LetterSpace(), -2);
    EXPECT_EQ(next.cnv.LineSpace(), 7);
    const TFont& font = next.cnv.Font();
    EXPECT_EQ(font.Name(), "DejaVu Sans");
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Style(), fsBold | fsItalic);
    EXPECT_EQ(font.Charset(), RUSSIAN_CHARSET);
    EXPECT_EQ(font.Pitch(), TFontPitch::fpVariable);
    EXPECT_EQ(font.Color(), clBlack);
    EXPECT_EQ(next.window.texts["EdDir"], "/home/reader/Книги");
    EXPECT_EQ(next.window.texts["EdFile"], "/srv/Éléments.txt");
    EXPECT_EQ(next.window.texts["EdPref"], "");
}

// The command line reads the stored values into a plain value, without Cnv: each must land
// where the window's restore puts it.
TEST_F(StoredSettings, ReadingIntoAValueGivesWhatTheWindowRestores) {
    struct Case {
        std::string line;
        // Guards against both ways agreeing merely because neither read the line. It is false
        // where the type is refused or the name is not on the list, as with Cnv_Color, and true
        // for the height "abc", because an unreadable number replaces the design value.
        bool changes;  // whether the value differs from the design's
    };
    const std::vector<Case> cases = {
        {R"("Cnv_Orientation"="toLandscape")", true},
        {R"("Cnv_FontCharset"="204")", true},
        {R"("Cnv_FontColor"="0")", true},
        {R"("Cnv_FontHeight"="-20")", true},
        {R"("Cnv_FontName"="DejaVu Sans")", true},
        {R"("Cnv_FontPitch"="fpFixed")", true},
        {R"("Cnv_FontSize"="12")", true},
        {R"("Cnv_FontStyle"="[fsItalic,fsStrikeOut]")", true},
        {R"("Cnv_Height"="60")", true},
        {R"("Cnv_Height"="abc")", true},
        {R"("Cnv_LetterSpace"="-3")", true},
        {R"("Cnv_LineSpace"="9")", true},
        {R"("Cnv_WhollyWords"="false")", true},
        {R"("Cnv_Width"="70")", true},
        {R"("Cnv_Width"=dword:00000046)", false},
        {R"("Cnv_Color"="5")", false},
        {R"("EdPref_Text"=" Pg ")", true},
        {R"("EdDir_Text"="/books")", true},
        {R"("EdFile_Text"="/books/a.txt")", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteAll(file, SectionFile({c.line}));
        Session window(file);
        // Copied before Show, as the restore overwrites both; the same starting values then feed
        // the read without a window.
        const PageParams design = window.cnv.Params();
        const std::map<std::string, std::string> designTexts = window.window.texts;
        ASSERT_EQ(window.Show(), "");

        SettingsStore store(file);
        PageParams params = design;
        std::map<std::string, std::string> texts = designTexts;
        EXPECT_TRUE(StoredProperties::ReadMainWindowSettings(store, params, texts));
        // Compared with the restored window and not with fixed numbers, so the two ways of reading
        // cannot drift apart.
        EXPECT_TRUE(params == window.cnv.Params());
        EXPECT_EQ(texts, window.window.texts);
        EXPECT_EQ(!(params == design) || texts != designTexts, c.changes);
    }
}

TEST_F(StoredSettings, RestoreRendersEachSetterInListOrderWithTheFontAlreadyBack) {
    WriteAll(file, SectionFile({R"("Cnv_Orientation"="toLandscape")", R"("Cnv_FontSize"="10")",
                                R"("Cnv_Height"="50")", R"("Cnv_LetterSpace"="2")", R"("Cnv_LineSpace"="3")",
                                R"("Cnv_WhollyWords"="false")", R"("Cnv_Width"="40")"}));
    Session run(file);
    std::vector<std::string> seen;
    // Records the state at the moment of each render: orientation, font size, height, letter
    // space, line space, wholly words, width.
    run.cnv.OnParamsChanged = [&](TTxt2Bmp& c) {
        seen.push_back(std::to_string(static_cast<int>(c.Orientation())) + " " +
                       std::to_string(c.Font().Size()) + " " + std::to_string(c.Height()) + " " +
                       std::to_string(c.LetterSpace()) + " " + std::to_string(c.LineSpace()) + " " +
                       std::to_string(c.WhollyWords()) + " " + std::to_string(c.Width()));
    };
    run.Show();
    // The first render has the new orientation but still font size 8. By the second, caused by the
    // height, the size is already 10: the font values lie between the two in the list and wait for
    // the next setter to show. From there on one number changes per render, so another order of
    // the list would give other intermediate pages.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1 8 125 1 -4 1 100", "1 10 50 1 -4 1 100", "1 10 50 2 -4 1 100",
                                        "1 10 50 2 3 1 100", "1 10 50 2 3 0 100", "1 10 50 2 3 0 40"}));
}

TEST_F(StoredSettings, StoredTextsAreReadByTheirOwnRules) {
    struct Case {
        std::string line;
        // Fetches the property under test from the restored session as text, so that one table can
        // serve numbers, flags, styles and edit texts.
        std::function<std::string(Session&)> property;
        std::string expected;
    };
    const auto width = [](Session& r) { return std::to_string(r.cnv.Width()); };
    const auto wholly = [](Session& r) { return std::to_string(r.cnv.WhollyWords()); };
    const auto orientation = [](Session& r) { return std::to_string(static_cast<int>(r.cnv.Orientation())); };
    const auto style = [](Session& r) { return StoredProperties::StyleText(r.cnv.Font().Style()); };
    const auto height = [](Session& r) { return std::to_string(r.cnv.Font().Height()); };
    // Only "false", in any case and with blanks after it, switches wholly words off; "no" counts
    // as true. Style names may be parted by commas or blanks, brackets are optional, and unknown
    // names are skipped. A number must fill the whole trimmed text: "12px", an empty text and one
    // too large for an int give 0, not the design value. A dword is no text at all, so there the
    // design's 100 stays. Where height and size are both stored, the size comes later in the list
    // and decides: 12 gives -16.
    const std::vector<Case> cases = {
        {R"("Cnv_WhollyWords"="FALSE")", wholly, "0"},
        {R"("Cnv_WhollyWords"="fAlSe  ")", wholly, "0"},
        {R"("Cnv_WhollyWords"="no")", wholly, "1"},
        {R"("Cnv_Orientation"="TOLANDSCAPE")", orientation, "1"},
        {R"("Cnv_Orientation"="sideways")", orientation, "0"},
        {R"("Cnv_FontStyle"="[fsBold, fsItalic]")", style, "[fsBold,fsItalic]"},
        {R"("Cnv_FontStyle"="fsstrikeout fsBOLD,,junk")", style, "[fsBold,fsStrikeOut]"},
        {R"("Cnv_FontStyle"="[junk]")", style, "[]"},
        {R"("Cnv_Width"="")", width, "0"},
        {R"("Cnv_Width"="12px")", width, "0"},
        {R"("Cnv_Width"="99999999999")", width, "0"},
        {R"("Cnv_Width"=" 90	")", width, "90"},
        {R"("Cnv_Width"="200")", width, "200"},
        {R"("Cnv_Width"=hex(2):31,32,00)", width, "12"},
        {R"("Cnv_Width"=hex(1):)", width, "0"},
        {R"("Cnv_Width"=dword:0000005a)", width, "100"},
        {"\"Cnv_FontHeight\"=\"-11\"\r\n\"Cnv_FontSize\"=\"12\"", height, "-16"},
        {R"("Cnv_FontHeight"="-20")", height, "-20"},
        {R"("Cnv_FontSize"="-1610612736")", height, "1333333333"},
        {"\"Cnv_FontName\"=dword:00000001\r\n\"Cnv_FontSize\"=\"12\"", height, "-16"},
        {R"("Cnv_FontColor"="-2147483640")", [](Session& r) { return std::to_string(r.cnv.Font().Color()); },
         std::to_string(clWindowText)},
        {R"("Cnv_FontPitch"="FPFIXED")",
         [](Session& r) { return std::to_string(static_cast<int>(r.cnv.Font().Pitch())); }, "2"},
        {R"("EdPref_Text"="  Pg  ")", [](Session& r) { return r.window.texts["EdPref"]; }, "Pg"},
        {R"("EdPref_Text"=dword:00000001)", [](Session& r) { return r.window.texts["EdPref"]; }, "Txt"},
        {R"("Cnv_BW"="1")", width, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScratchDir scratch;
        // The line space is 9 here because the design has -4, so a 9 can come from the file alone.
        WriteAll(scratch / "Velkaro.reg", SectionFile({c.line, R"("Cnv_LineSpace"="9")"}));
        Session run(scratch / "Velkaro.reg");
        // A listed property of the wrong type is passed over without a message, unlike the
        // window's own values in the next test.
        EXPECT_EQ(run.Show(), "");
        EXPECT_EQ(c.property(run), c.expected);
        EXPECT_EQ(run.cnv.LineSpace(), 9);  // the items after it still come back
    }
}

TEST_F(StoredSettings, VersionAndWindowValuesGuardTheRestore) {
    struct Case {
        std::string line;
        std::string error;
        bool restored;
        // 90 is the stored width and 100 the design's, so this tells whether the stored properties
        // were applied.
        int width;
    };
    // A version of -1 counts as restored but applies nothing from the file, while "abc" and 7 let
    // the values through. A wrong type in one of the window's own values stops the restore with a
    // message before any property is read, so the width stays at 100.
    const std::vector<Case> cases = {
        {R"("FormVersion"="-1")", "", true, 100},
        {R"("FormVersion"="abc")", "", true, 90},
        {R"("FormVersion"="7")", "", true, 90},
        {R"("FormVersion"=dword:00000000)", "Invalid data type for 'FormVersion'", false, 100},
        {R"("Flags"=dword:00000000)", "Invalid data type for 'Flags'", false, 100},
        {R"("ShowCmd"=hex:31,00)", "Invalid data type for 'ShowCmd'", false, 100},
        {R"("PixelsPerInch"=dword:00000060)", "Invalid data type for 'PixelsPerInch'", false, 100},
        {R"v("MinMaxPos(1024x768)"=dword:00000000)v", "Invalid data type for 'MinMaxPos(1024x768)'", false,
         100},
        {R"("NormPos"=dword:00000000)", "Invalid data type for 'NormPos'", false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScratchDir scratch;
        const auto path = scratch / "Velkaro.reg";
        // The case's line comes last, so for NormPos it repeats a name already present, and the
        // later line is the one that counts.
        WriteAll(path, SectionFile({R"("NormPos"="10,20,30,40")", R"("Cnv_Width"="90")", c.line}));
        const std::string before = ReadAll(path);
        Session run(path);
        EXPECT_EQ(run.Show(), c.error);
        EXPECT_EQ(run.placement->Restored(), c.restored);
        EXPECT_EQ(run.cnv.Width(), c.width);
        EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnCloseQuery), "");
        // After a restore that failed, neither hook may write, and neither reports an error.
        // Saving the design values at this point would overwrite settings that were never loaded.
        if (!c.restored) {
            EXPECT_EQ(ReadAll(path), before);
            EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnDestroy), "");
            EXPECT_EQ(ReadAll(path), before);
        } else {
            // Whatever version was stored, ours is written, so the next run restores.
            run.cnv.SetWidth(77);
            // This second save on the same session is written although the first one completed.
            // Being saved silences SaveOnDestroy but not SaveOnCloseQuery.
            EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnCloseQuery), "");
            EXPECT_NE(ReadAll(path).find(R"("FormVersion"="0")"), std::string::npos);
            Session next(path);
            next.Show();
            EXPECT_EQ(next.cnv.Width(), 77);
        }
    }
}

TEST_F(StoredSettings, PlacementFollowsScreenSizeAndPixelsPerInch) {
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        PixelExtent screen;
        std::vector<std::string> calls;
    };
    // With a stored position, centring is switched off and the window is placed twice, before and
    // after its state is set; without one, only the last placement remains. Just the corner is
    // used: 10,20 with the frame's 496 by 362 gives 506,382. In "  15 , x" the unreadable and
    // missing words keep the window's own top, 203, so the right edge is 15 + 496 = 511. A
    // position stored at 120 pixels per inch is ignored on a screen with 96, but the maximized
    // state still applies.
    const std::vector<Case> cases = {
        {"suffixed for this screen wins",
         {R"v("NormPos(1024x768)"="10,20,30,40")v", R"("NormPos"="50,60,70,80")"},
         {1024, 768},
         {"no centring", "place 10,20,506,382", "normal", "place 10,20,506,382"}},
        {"plain after a change of screen size",
         {R"v("NormPos(1024x768)"="10,20,30,40")v", R"("NormPos"="50,60,70,80")"},
         {1280, 1024},
         {"no centring", "place 50,60,546,422", "normal", "place 50,60,546,422"}},
        {"missing words keep the window's own",
         {R"("NormPos"="  15 , x")"},
         {1024, 768},
         {"no centring", "place 15,203,511,565", "normal", "place 15,203,511,565"}},
        {"another pixels per inch: not moved, state still restored",
         {R"("PixelsPerInch"="120")", R"("NormPos"="10,20,30,40")", R"("ShowCmd"="3")"},
         {1024, 768},
         {"maximized", "place 264,203,760,565"}},
        {"minimized: shown, then the application minimizes",
         {R"("ShowCmd"="2")"},
         {1024, 768},
         {"normal", "minimize later", "place 264,203,760,565"}},
        {"unknown show state: normal",
         {R"("ShowCmd"="42")"},
         {1024, 768},
         {"normal", "place 264,203,760,565"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        WriteAll(scratch / "Velkaro.reg", SectionFile(c.lines));
        Session run(scratch / "Velkaro.reg");
        // Set after construction and still in time, because the screen size is asked for during
        // the restore.
        run.window.screen = c.screen;
        EXPECT_EQ(run.Show(), "");
        EXPECT_EQ(run.window.calls, c.calls);
    }
}

TEST_F(StoredSettings, SaveWritesTheWindowsPlaceAndState) {
    Session run(file);
    run.Show();
    // Assigned directly, without SetPlacement, as if the user had moved the window: the same 496
    // by 362 frame with its corner at 100,50.
    run.window.placement.normal = {100, 50, 596, 412};
    // Being minimized belongs to the application and not to the window's own show state, which is
    // still normal, yet it must be saved as ShowCmd 2.
    run.window.applicationMinimized = true;
    // The size and resolution at the time of saving decide the names and values, not those seen by
    // the restore.
    run.window.screen = {800, 600};
    run.window.pixelsPerInch = 120;
    EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnCloseQuery), "");
    const std::string text = ReadAll(file);
    for (const char* line :
         {R"("ShowCmd"="2")", R"("PixelsPerInch"="120")", R"v("MinMaxPos(800x600)"="-1,-1,-3,-3")v",
          R"v("NormPos(800x600)"="100,50,596,412")v", R"("NormPos"="100,50,596,412")"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(StoredSettings, AFailedSaveIsTriedAgainAtDestruction) {
    Session run(file);
    run.Show();
    // The folder of the file cannot be made: a plain file stands in its way.
    fs::rename(file.parent_path(), dir / "aside");
    WriteAll(dir / "blocker", "x");
    fs::rename(dir / "blocker", file.parent_path());
    EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnCloseQuery), "Failed to create key TForm1");
    // Saved must stay false after the failure, as it is what would keep SaveOnDestroy from trying
    // again.
    EXPECT_FALSE(run.placement->Saved());
    EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnDestroy), "Failed to create key TForm1");
    // The flag is taken back when the save throws, so the third attempt below is a real one.
    EXPECT_FALSE(run.placement->Destroying());

    // Removes the blocking plain file, which frees the name for the real folder.
    fs::remove(file.parent_path());
    fs::rename(dir / "aside", file.parent_path());
    EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnDestroy), "");
    // A save from SaveOnDestroy stores Visible as 1, where the one from SaveOnCloseQuery stored 0,
    // so this line shows which hook wrote the file.
    EXPECT_NE(ReadAll(file).find(R"("Visible"="1")"), std::string::npos);
}

TEST_F(StoredSettings, DamagedFileIsKeptAsideAndTheDefaultsAreUsed) {
    WriteAll(file,
             "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1]\r\n\"Cnv_Width\"=\"90");
    Session run(file);
    int renders = 0;
    run.cnv.OnParamsChanged = [&](TTxt2Bmp&) { ++renders; };
    // The notice about the damage arrives as the exception of the restore, but after its work is
    // done: the six renders have happened, the defaults are in place and Restored is true. That is
    // why the save below is allowed to write.
    const std::string error = run.Show();
    EXPECT_TRUE(error.starts_with("The settings file " + file.string() + " could not be read")) << error;
    EXPECT_NE(error.find("it was kept as " + file.string() + ".damaged-"), std::string::npos) << error;
    EXPECT_EQ(renders, 6);
    EXPECT_EQ(run.cnv.Width(), 100);
    EXPECT_TRUE(run.placement->Restored());
    EXPECT_EQ(run.Catch(&TFormPlacement::SaveOnCloseQuery), "");
    EXPECT_NE(ReadAll(file).find(R"("Cnv_Width"="100")"), std::string::npos);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        aside += entry.path().filename().string().starts_with("Velkaro.reg.damaged-");
    // The later save works on the new file and must not set anything aside a second time.
    EXPECT_EQ(aside, 1);
}

}  // namespace
