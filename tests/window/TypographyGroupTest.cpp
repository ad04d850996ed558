// The book view's group "Оформление": what it stores, and that the view, the main window's
// preview and the written pages all follow it; books read through the book loader.
#include "window/TypographyGroup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/books/BookLoader.h"
#include "core/pages/PageFile.h"
#include "core/plan/BookPlan.h"
#include "core/settings/BookSettings.h"
#include "core/settings/BookTypography.h"
#include "core/settings/SettingsStore.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"
#include "core/typography/Hyphenator.h"
#include "support/FileText.h"
#include "support/ImagePicture.h"
#include "support/MainFormFixture.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"
#include "support/SettleBookView.h"
#include "window/Application.h"
#include "window/BookView.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/Image.h"
#include "window/MainForm.h"

namespace {

namespace fs = std::filesystem;

// The window's page parameters as they were, with the typography set on them directly.
struct CorePages {
    // SetParams goes first because it brings a whole set of parameters; the setters after it then
    // put the given typography on top. Widows and orphans have no setter here, so they stay as
    // params has them.
    CorePages(const TTxt2Bmp& params, const BookTypography& typography) {
        cnv.SetParams(params.Params());
        cnv.SetParagraphs(typography.paragraphs);
        cnv.SetIndent(typography.indent);
        cnv.SetParagraphGap(typography.paragraphGap);
        cnv.SetJustify(typography.justify);
        cnv.SetHyphenation(typography.hyphenation);
        cnv.SetChapterBreaks(typography.chapterBreak);
    }

    // Every page of a run over the lines, as pictures or as page files.
    std::vector<std::string> Pictures(const TStrings& lines) {
        // Each page becomes a string inside the callback, so nothing refers to the run's bitmap
        // once the handler has returned.
        std::vector<std::string> pages;
        Run(lines, [&](TBitmap& bmp) { pages.push_back(PagePicture(bmp, cnv.Color())); });
        return pages;
    }
    std::vector<std::vector<std::uint8_t>> Files(const TStrings& lines) {
        std::vector<std::vector<std::uint8_t>> pages;
        Run(lines, [&](TBitmap& bmp) { pages.push_back(EncodePageFile(bmp)); });
        return pages;
    }
    // Takes the place of whatever text an earlier run gave cnv, so one object can serve for the
    // pages first and the preview after. The picture is drawn before lines goes out of scope.
    std::string Preview(const std::string& text) {
        TStringList lines;
        lines.SetText(text);
        cnv.SetText(lines);
        return PagePicture(cnv.GetPreview().Bitmap(), cnv.Color());
    }

    template <typename Take>
    void Run(const TStrings& lines, Take take) {
        cnv.SetText(lines);
        // The handler holds take by reference, and through it the caller's list of pages. It is
        // cleared after Execute because both are gone when the caller returns, while cnv lives on.
        cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t, int, TBitmap& bmp) { take(bmp); };
        cnv.Execute();
        cnv.OnNewPage = nullptr;
    }

    TTxt2Bmp cnv;
};

// Callers dereference the result within one call expression; the temporary lives to the end of
// that expression, which is long enough for the run that reads it.
std::unique_ptr<TStringList> Lines(const std::string& text) {
    auto lines = std::make_unique<TStringList>();
    lines->SetText(text);
    return lines;
}

// Short lines, each a paragraph when paragraphs are on.
std::string Text() {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "Line " + std::to_string(i) + " has some words.\n";
    return text;
}

class TypographyGroupTest : public MainFormFixture {
protected:
    // The book is written before the form is made, since MakeForm puts its path into the file
    // field. The stream is a temporary, so the file is closed by the end of its statement.
    void SetUp() override {
        MainFormFixture::SetUp();
        std::ofstream(book, std::ios::binary) << Text();
        MakeForm();
    }

    // Called again inside a test, it stands for the next run of the program: the window is made
    // anew and takes up what is stored. The font, the 60 x 45 page and the file are set each time,
    // so that pages of both runs can be compared. The base class is named because Open below hides
    // its function.
    void MakeForm() {
        MainFormFixture::Open();
        UseTestFont(form->Cnv);
        form->Cnv.SetWidth(60);
        form->Cnv.SetHeight(45);
        form->EdFile->SetText(QString::fromStdString(book.string()));
    }

    // Waits until the view has settled, so a test can read its pages as soon as this returns. A
    // test that changes an option or the file afterwards has to call Settle itself.
    BookView& Open() {
        form->BtBook->click();
        BookView* view = form->Book();
        EXPECT_NE(view, nullptr);
        Settle(*view);
        return *view;
    }

    static void Settle(BookView& view) { EXPECT_TRUE(SettleBookView(view)); }

    // Sets every control of the group as a user would.
    static void Choose(TypographyGroup& group, const BookTypography& value) {
        // The combo boxes are set by the data of their items, not by position. findData gives -1
        // for a value not in the list, which leaves nothing selected. A control that already has
        // its value sends no change signal, so only real differences reach the view.
        group.CbParagraphs->setCurrentIndex(
            group.CbParagraphs->findData(QString::fromLatin1(ParagraphModeName(value.paragraphs))));
        group.SeIndent->setValue(value.indent);
        group.SeGap->setValue(value.paragraphGap);
        group.CbHyphenation->setCurrentIndex(
            group.CbHyphenation->findData(QString::fromStdString(value.hyphenation)));
        group.CbJustify->setChecked(value.justify);
        group.CbChapterBreak->setChecked(value.chapterBreak);
        group.SeWidows->setValue(value.widows);
        group.SeOrphans->setValue(value.orphans);
    }

    // Empty when no dictionary is installed, so the tests using it run on such a machine too, only
    // without a language to check.
    std::string FirstLanguage() const {
        const auto languages = Hyphenator::InstalledLanguages();
        return languages.empty() ? std::string() : languages.front().name;
    }

    // Must stay above book: members are initialised in the order of declaration, and book takes
    // its path from dir.
    ScratchDir dir;
    const fs::path book = dir / "book.txt";
};

TEST_F(TypographyGroupTest, NothingStoredLeavesTheLayoutAsItWas) {
    const BookTypography defaults;
    // Laid out before the view is opened, so the expected pages cannot have been touched by
    // anything the view does to the window's parameters.
    const std::vector<std::string> plain = CorePages(form->Cnv, defaults).Pictures(*Lines(Text()));
    BookView& view = Open();
    EXPECT_EQ(view.Typography->title(), "Оформление");
    EXPECT_EQ(view.Typography->Value(), defaults);
    EXPECT_EQ(view.Typography->SeIndent->text(), "2 пробела");
    // isHidden tells whether the label itself was hidden, whatever the state of the windows around
    // it.
    EXPECT_TRUE(view.Typography->LbNotice->isHidden());
    EXPECT_EQ(BookViewPages(view), plain);
    // Opening and closing the view stores none of the options.
    view.close();
    // The bare names are searched for in the whole file, so an option stored under the wrong
    // section is caught as well.
    const std::string stored = ReadAll(SettingsStore::DefaultPath());
    for (const char* name :
         {BookTypography::kParagraphs, BookTypography::kIndent, BookTypography::kParagraphGap,
          BookTypography::kHyphenation, BookTypography::kJustify, BookTypography::kChapterBreak,
          BookTypography::kWidows, BookTypography::kOrphans})
        EXPECT_EQ(stored.find(name), std::string::npos) << name << "\n" << stored;
}

TEST_F(TypographyGroupTest, TheControlsStoreUnderBookAndANewRunStartsWithThem) {
    BookTypography chosen;
    chosen.paragraphs = ParagraphMode::blank;
    chosen.indent = 7;
    chosen.paragraphGap = 3;
    chosen.hyphenation = FirstLanguage();
    chosen.justify = true;
    chosen.chapterBreak = true;
    // Widows and orphans get different numbers, so that the two exchanged anywhere between
    // control, store and layout would fail the checks.
    chosen.widows = 2;
    chosen.orphans = 3;
    Choose(*Open().Typography, chosen);
    // Nothing is closed or saved between Choose and this read, so the controls must store each
    // choice as it is made.
    EXPECT_EQ(BookTypography::Read(BookSettings()), chosen);
    const std::string stored = ReadAll(SettingsStore::DefaultPath());
    EXPECT_NE(stored.find("\"Paragraphs\"=\"blank\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"Indent\"=\"7\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"ParagraphGap\"=\"3\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"Justify\"=\"1\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"ChapterBreak\"=\"1\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"Widows\"=\"2\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"Orphans\"=\"3\""), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Velkaro\\TForm1]"), std::string::npos) << stored;

    // The next run of the program lays out with them before the view is opened, and the view
    // shows them.
    MakeForm();
    EXPECT_EQ(form->Cnv.Paragraphs(), ParagraphMode::blank);
    EXPECT_EQ(form->Cnv.Indent(), 7);
    EXPECT_EQ(form->Cnv.ParagraphGap(), 3);
    EXPECT_EQ(form->Cnv.Hyphenation(), chosen.hyphenation);
    EXPECT_TRUE(form->Cnv.Justify());
    EXPECT_TRUE(form->Cnv.ChapterBreaks());
    EXPECT_EQ(form->Cnv.Widows(), 2);
    EXPECT_EQ(form->Cnv.Orphans(), 3);
    EXPECT_EQ(Open().Typography->Value(), chosen);
}

TEST_F(TypographyGroupTest, AChangeLaysOutTheViewAndThePreviewAnew) {
    form->SyncControls();  // the preview's sample text, as showing the window gives it
    // Keeps the parameters as they were, because the choices made below change those of form->Cnv.
    TTxt2Bmp before;
    before.SetParams(form->Cnv.Params());
    BookView& view = Open();
    const std::vector<std::string> plain = BookViewPages(view);

    BookTypography chosen;
    chosen.paragraphs = ParagraphMode::lines;
    chosen.indent = 12;
    chosen.paragraphGap = 2;
    chosen.justify = true;
    Choose(*view.Typography, chosen);
    Settle(view);
    CorePages core(before, chosen);
    const std::vector<std::string> expected = core.Pictures(*Lines(Text()));
    // Without this the next check would prove nothing: if the options made no difference, a view
    // that ignored them would pass.
    ASSERT_NE(expected, plain);
    EXPECT_EQ(BookViewPages(view), expected);
    // section(' ', 2) is the text from the third word on, so "a b 12" gives "12". Text that is not
    // a number turns into 0.
    EXPECT_EQ(view.EdPage->text().section(' ', 2).toULongLong(), expected.size());
    // The preview is checked twice, as the converter draws it and as the window's image holds it:
    // the layout could be new while the picture shown is still the old one.
    EXPECT_EQ(PagePicture(form->Cnv.GetPreview().Bitmap(), form->Cnv.Color()), core.Preview(SampleText()));
    ASSERT_NE(form->Img->Picture().BitmapOrNull(), nullptr);
    EXPECT_EQ(PagePicture(*form->Img->Picture().BitmapOrNull(), form->Cnv.Color()),
              core.Preview(SampleText()));

    // Back to none: the pages of before.
    chosen = {};
    Choose(*view.Typography, chosen);
    Settle(view);
    EXPECT_EQ(BookViewPages(view), plain);
}

TEST_F(TypographyGroupTest, TheConversionWritesThePagesOfTheOptions) {
    BookView& view = Open();
    BookTypography chosen;
    chosen.paragraphs = ParagraphMode::lines;
    chosen.indent = 0;
    chosen.paragraphGap = 4;
    Choose(*view.Typography, chosen);
    Settle(view);
    const fs::path out = dir / "out";
    fs::create_directory(out);
    form->EdDir->SetText(QString::fromStdString(out.string()));
    const auto expected = CorePages(form->Cnv, chosen).Files(*Lines(Text()));

    // The group cannot change the layout while the run lays it out.
    bool lockedDuringRun = false;
    // The window's own handler is kept and called at the end of the new one, so the run goes on
    // handling its pages as usual.
    const TNewPageEvent handler = form->Cnv.OnNewPage;
    form->Cnv.OnNewPage = [&](TTxt2Bmp& sender, std::int64_t page, int percent, TBitmap& bmp) {
        // Follow brings the view up to the window's present state, so it has to come before the
        // group is asked whether it is enabled. The flag is set again on every page and ends with
        // the answer of the last.
        view.Follow();
        lockedDuringRun = !view.Typography->isEnabled();
        handler(sender, page, percent, bmp);
    };
    form->BtConvert->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(lockedDuringRun);
    view.Follow();
    EXPECT_TRUE(view.Typography->isEnabled());
    // The count catches files too many, which the loop below would not notice since it opens only
    // the expected names.
    ASSERT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(out), fs::directory_iterator())),
              expected.size());
    for (std::size_t page = 0; page < expected.size(); ++page) {
        // A file that cannot be opened reads as no bytes and so fails the comparison.
        std::ifstream in(out / PageFileName("Txt", static_cast<std::int64_t>(page)), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes, expected[page]) << page;
    }
}

TEST_F(TypographyGroupTest, ADictionaryNoLongerInstalledIsNamedAndLeftOut) {
    {
        // Written straight to the store, as a language that is not installed has to be there
        // before the window is made.
        BookSettings settings;
        settings.Write(BookTypography::kHyphenation, "xx");
        settings.Write(BookTypography::kIndent, "wide");  // unreadable: the default
        settings.Save();
    }
    std::string message;
    // The expected words come from the loader itself, so the test does not repeat them. An empty
    // message afterwards means that nothing was thrown, that is, "xx" could be loaded.
    try {
        Hyphenator::Load("xx");
    } catch (const Exception& e) {
        message = e.Message();
    }
    ASSERT_FALSE(message.empty());
    MakeForm();
    // The layout drops the language while the combo box, checked below, still shows "xx": the
    // stored choice is not lost by being unusable.
    EXPECT_EQ(form->Cnv.Hyphenation(), "");
    EXPECT_EQ(form->Cnv.Indent(), -1);
    const std::vector<std::string> plain = CorePages(form->Cnv, BookTypography()).Pictures(*Lines(Text()));
    BookView& view = Open();
    EXPECT_EQ(view.Typography->CbHyphenation->currentData().toString(), "xx");
    EXPECT_FALSE(view.Typography->LbNotice->isHidden());
    EXPECT_EQ(view.Typography->LbNotice->text().toStdString(), message);
    EXPECT_EQ(BookViewPages(view), plain);

    // Choosing no hyphenation takes the message away.
    view.Typography->CbHyphenation->setCurrentIndex(0);
    EXPECT_TRUE(view.Typography->LbNotice->isHidden());
    // With the key absent Read would give back "?", so this also proves that the new choice was
    // stored.
    EXPECT_EQ(BookSettings().Read(BookTypography::kHyphenation, "?"), "");
}

TEST_F(TypographyGroupTest, ABookShowsItsKindTitleAuthorAndParagraphs) {
    const struct {
        const char* fixture;
        const char* head;
    } cases[] = {
        {"book.fb2", "Книга FictionBook\nНазвание: Тихая гавань\nАвтор: Анна Зимина\n"},
        {"book.fb2.zip", "Книга FictionBook\nНазвание: Тихая гавань\nАвтор: Анна Зимина\n"},
        {"book.epub", "Книга EPUB\nНазвание: Ночной поезд\nАвтор: Пётр Лесов\n"},
    };
    BookView& view = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Named as anything: the kind is found from the content.
        const fs::path file = dir / (std::string(c.fixture) + ".book");
        // The copies get names such as "book.fb2.zip.book", different for each case, so none is in
        // the way of another in the same folder.
        fs::copy_file(fs::path(FOLIMAR_TEST_FIXTURES) / "books" / c.fixture, file);
        form->EdFile->SetText(QString::fromStdString(file.string()));
        // Its paragraphs, one a line, laid out as paragraphs; the same with chapters on new pages.
        for (const bool chapterBreak : {false, true}) {
            SCOPED_TRACE(chapterBreak);
            BookTypography typography;
            typography.chapterBreak = chapterBreak;
            view.Typography->CbChapterBreak->setChecked(chapterBreak);
            Settle(view);
            EXPECT_TRUE(view.MmCheck->toPlainText().startsWith(QString::fromUtf8(c.head)))
                << view.MmCheck->toPlainText().toStdString();
            TStringList lines;
            BookRequest request;
            request.page = form->Cnv.Params();
            request.page.chapterBreaks = chapterBreak;
            // Both runs below use these same lines and differ only in the paragraph mode, so
            // asBook against asText shows what laying out by paragraphs changes.
            PlanBook(lines, file.string(), request, BookReading::Convert);
            const auto asText = CorePages(form->Cnv, typography).Pictures(lines);
            typography.paragraphs = ParagraphMode::lines;
            const auto asBook = CorePages(form->Cnv, typography).Pictures(lines);
            ASSERT_NE(asBook, asText);
            EXPECT_EQ(BookViewPages(view), asBook);
        }
        // Off again before the next file is set, so that its first pass starts without chapter
        // breaks.
        view.Typography->CbChapterBreak->setChecked(false);
    }

    // A broken book is named with what is wrong with it, and nothing is shown.
    const fs::path broken = dir / "broken.fb2";
    std::ofstream(broken, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<FictionBook><body><p>open</body></FictionBook>";
    form->EdFile->SetText(QString::fromStdString(broken.string()));
    Settle(view);
    EXPECT_FALSE(view.LbMessage->isHidden());
    EXPECT_EQ(view.LbMessage->text().toStdString(),
              "Не удаётся прочитать книгу " + broken.string() +
                  ": ошибка XML в строке 2: тег p из строки 2 закрыт тегом body");
    // The last good book was on show until now, so this also checks that its page does not stay
    // behind the message.
    EXPECT_TRUE(view.Canvas->Image().isNull());
}

}  // namespace
