#include "window/MainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <array>
#include <exception>
#include <map>

#include "core/base/Exceptions.h"
#include "core/base/TextFileCheck.h"
#include "core/pages/PageFileHandler.h"
#include "core/plan/BookPlan.h"
#include "core/preview/ChapterPages.h"
#include "core/settings/BookSettings.h"
#include "core/settings/BookTypography.h"
#include "core/settings/CnvDesign.h"
#include "core/settings/FrameSettings.h"
#include "core/settings/OutputSettings.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"
#include "window/AboutForm.h"
#include "window/Application.h"
#include "window/BookView.h"
#include "window/Button.h"
#include "window/CheckBox.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/FormStorage.h"
#include "window/Image.h"
#include "window/RadioGroup.h"
#include "window/RxSpinEdit.h"

TForm1* Form1 = nullptr;
// Set by a press of BtConvert during a run, read by the run through its stopRequested sink, and
// cleared when the next conversion is asked for.
bool StopRequested = false;

namespace {

// The core code takes names as byte strings, so the text is put into the encoding Qt uses for file
// names. The file prefix goes through here too, as it becomes part of a name.
std::string LocalPath(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QLabel* MakeLabel(const QString& caption, QWidget* parent, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->adjustSize();
    label->move(left, top);
    return label;
}

QPushButton* MakeButton(const QString& caption, QWidget* parent, const QRect& place) {
    auto* button = new TButton(caption, parent);
    button->setGeometry(place);
    return button;
}

// What the core says of how a book was read, one line each, as the command line prints them.
QString Lines(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    return text.join(u'\n');
}

// The form storage finds the edits by object name, so renaming EdDir, EdFile or EdPref here would
// cut them off from their stored texts.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

const std::string& SampleText() {
    // Made once a language: the window's language may change while the program runs.
    static std::map<QString, std::string> texts;
    const QString sentence =
        QCoreApplication::translate("TForm1", " This is a test sample, read it carefully to the end! ");
    const auto [found, added] = texts.try_emplace(sentence);
    if (added) found->second = Utf8ToCodePage(sentence.repeated(4).toStdString(), 1251);
    return found->second;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    // A dialog border: fixed size, a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(496, 362);
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPixelSize(11);
    setFont(face);

    ApplyCnvDesign(Cnv);
    // The book view's typography; a dictionary no longer installed leaves hyphenation off, and
    // the view says why when it opens.
    BookTypography::Read(BookSettings()).ApplyTo(Cnv);
    TakeStoredDepth();

    CreateControls();
    SetTabOrder();
    FormStorage1 = std::make_unique<TFormStorage>(*this, Cnv);

    Cnv.OnNewPage = [this](TTxt2Bmp& sender, std::int64_t numPage, int percentText, TBitmap& bmp) {
        CnvNewPage(sender, numPage, percentText, bmp);
    };
    Cnv.OnParamsChanged = [this](TTxt2Bmp& sender) { CnvParamsChanged(sender); };

    setWindowTitle(Application.Title());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

TForm1::~TForm1() {
    // Comes first, while the edits still exist to be read: Qt deletes the child widgets only after
    // this body has ended.
    Application.Guard([this] { FormStorage1->SaveOnDestroy(); });
    // The controls outlive Cnv by a moment while Qt tears them down; nothing may reach it then.
    for (const Parameter& parameter : parameters_) *parameter.onChange = nullptr;
    Cnv.OnParamsChanged = nullptr;
    Cnv.OnNewPage = nullptr;
    // The global is cleared only when it points here, so destroying another instance leaves it
    // alone.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateControls() {
    const auto guarded = [this](auto handler) {
        return [this, handler](auto&&... args) { Application.Guard([&] { (this->*handler)(args...); }); };
    };

    EdDir = Named(new TDirectoryEdit(this), "EdDir");
    EdDir->setGeometry(9, 72, 481, 21);
    EdFile = Named(new TFilenameEdit(this), "EdFile");
    EdFile->setGeometry(9, 32, 481, 21);
    // Every kind the program reads first, whatever the field names; then each kind alone.
    EdFile->SetFilter(
        tr("Books|*.txt;*.fb2;*.fb2.zip;*.epub|Text files|*.txt|FictionBook books|*.fb2;*.fb2.zip|EPUB "
           "books|*.epub|All files|*"));
    Label1 = Named(MakeLabel(tr("Text file"), this, 9, 16), "Label1");
    Label2 = Named(MakeLabel(tr("Folder for the output files:"), this, 9, 56), "Label2");

    RGStyle = Named(new TRadioGroup(tr("Style"), {tr("Portrait"), tr("Landscape")}, this), "RGStyle");
    RGStyle->setGeometry(173, 250, 177, 49);
    RGStyle->SetItemIndex(0);

    Bevel1 = Named(new QFrame(this), "Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(7, 131, 160, 168);
    Img = Named(new TImage(this), "Img");
    Img->setGeometry(11, 136, 150, 158);

    BtFont = Named(MakeButton(tr("Font..."), this, {376, 240, 107, 25}), "BtFont");
    connect(BtFont, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::BtFontClick)(); });

    GroupBox1 = Named(new QGroupBox(tr("Size"), this), "GroupBox1");
    GroupBox1->setGeometry(173, 127, 177, 60);
    Label4 = Named(MakeLabel(tr("Width"), GroupBox1, 9, 14), "Label4");
    SEWidth = Named(new TRxSpinEdit(30, 160, GroupBox1), "SEWidth");
    SEWidth->setGeometry(8, 29, 73, 21);
    Label6 = Named(MakeLabel(tr("Height"), GroupBox1, 96, 14), "Label6");
    Label5 = Named(MakeLabel(QStringLiteral("X"), GroupBox1, 84, 33), "Label5");
    SEHeight = Named(new TRxSpinEdit(30, 160, GroupBox1), "SEHeight");
    SEHeight->setGeometry(96, 30, 73, 21);

    GroupBox2 = Named(new QGroupBox(tr("Spacing"), this), "GroupBox2");
    GroupBox2->setGeometry(173, 189, 177, 60);
    Label7 = Named(MakeLabel(tr("Letters"), GroupBox2, 9, 16), "Label7");
    SELetterSpace = Named(new TRxSpinEdit(-10, 100, GroupBox2), "SELetterSpace");
    SELetterSpace->setGeometry(8, 30, 73, 21);
    Label8 = Named(MakeLabel(tr("Lines"), GroupBox2, 99, 15), "Label8");
    SELineSpace = Named(new TRxSpinEdit(-10, 100, GroupBox2), "SELineSpace");
    SELineSpace->setGeometry(97, 30, 73, 21);

    BtConvert = Named(MakeButton(tr("Convert"), this, {281, 324, 99, 25}), "BtConvert");
    connect(BtConvert, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::BtConvertClick)(); });
    Bevel2 = Named(new QFrame(this), "Bevel2");
    Bevel2->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel2->setGeometry(4, 310, 487, 5);
    Button3 = Named(MakeButton(tr("Close"), this, {385, 324, 99, 25}), "Button3");
    connect(Button3, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::Button3Click)(); });

    PProgress = Named(new QFrame(this), "PProgress");
    PProgress->setFrameStyle(QFrame::NoFrame);
    PProgress->setGeometry(5, 320, 265, 36);
    PProgress->hide();
    ProgressBar = Named(new QProgressBar(PProgress), "ProgressBar");
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(5, 11, 250, 13);

    CBWhollyWords = Named(new TCheckBox(tr("Whole words"), this), "CBWhollyWords");
    CBWhollyWords->setGeometry(369, 192, 114, 17);

    EdPref = Named(new QLineEdit(QStringLiteral("Txt"), this), "EdPref");
    EdPref->setGeometry(368, 160, 121, 21);
    Label9 = Named(MakeLabel(tr("File prefix"), this, 369, 144), "Label9");

    Button1 = Named(MakeButton(tr("About..."), this, {376, 271, 107, 25}), "Button1");
    connect(Button1, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::Button1Click)(); });

    // In the bottom row where the progress panel shows during a run.
    BtBook = Named(MakeButton(tr("Book..."), this, {9, 324, 99, 25}), "BtBook");
    connect(BtBook, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::BtBookClick)(); });
    Img->OnDblClick = [guarded] { guarded (&TForm1::BtBookClick)(); };
    BindParameters();
    for (const Parameter& parameter : parameters_) *parameter.onChange = guarded(&TForm1::SEWidthChange);
}

// Fills the table that drives the parameter controls. A row holds the control, the address of its
// handler field, and one function for each direction; a new parameter needs just a row here to be
// synchronised, locked during a run and unhooked in the destructor.
void TForm1::BindParameters() {
    const auto spinEdit = [this](TRxSpinEdit* edit, int (TTxt2Bmp::*get)() const,
                                 void (TTxt2Bmp::*set)(int)) {
        // The address of OnChange is kept, not a copy, so that CreateControls can fill the
        // control's own field and the destructor can empty it. It stays valid only as long as the
        // control does.
        return Parameter{edit, &edit->OnChange, [this, edit, set] { (Cnv.*set)(edit->Value()); },
                         [this, edit, get] { edit->SetValue((Cnv.*get)()); }};
    };
    // In the order SyncControls writes them and a run locks them.
    parameters_ = {
        spinEdit(SEWidth, &TTxt2Bmp::Width, &TTxt2Bmp::SetWidth),
        spinEdit(SEHeight, &TTxt2Bmp::Height, &TTxt2Bmp::SetHeight),
        spinEdit(SELineSpace, &TTxt2Bmp::LineSpace, &TTxt2Bmp::SetLineSpace),
        spinEdit(SELetterSpace, &TTxt2Bmp::LetterSpace, &TTxt2Bmp::SetLetterSpace),
        {RGStyle, &RGStyle->OnClick,
         [this] {
             // Index 0 is portrait and 1 landscape, in the order of the captions given in
             // CreateControls; the reverse function below depends on the same order.
             Cnv.SetOrientation(RGStyle->ItemIndex() != 0 ? TTextOrientation::toLandscape
                                                          : TTextOrientation::toPortrait);
         },
         [this] { RGStyle->SetItemIndex(Cnv.Orientation() == TTextOrientation::toLandscape ? 1 : 0); }},
        {CBWhollyWords, &CBWhollyWords->OnClick, [this] { Cnv.SetWhollyWords(CBWhollyWords->Checked()); },
         [this] { CBWhollyWords->SetChecked(Cnv.WhollyWords()); }},
    };
}

void TForm1::SetTabOrder() {
    // Qt would otherwise follow the order of creation. The style group is entered through its two
    // buttons.
    const QList<QWidget*> order = {EdDir,
                                   EdFile,
                                   RGStyle->Button(0),
                                   RGStyle->Button(1),
                                   BtFont,
                                   SEWidth,
                                   SEHeight,
                                   SELetterSpace,
                                   SELineSpace,
                                   BtConvert,
                                   Button3,
                                   CBWhollyWords,
                                   EdPref,
                                   Button1,
                                   BtBook};
    // Each call links one pair, and each pair starts where the last one ended: 15 controls make 14
    // calls.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

bool TForm1::Running() const {
    // isHidden reads the panel's own flag. isVisible would also be false while the whole window is
    // hidden, and a run would then pass for idle.
    return !PProgress->isHidden();
}

// Used both to disable and to enable, so the two always match. BtConvert is left out because it
// stops the run; Button3 stays enabled too, but its handler ignores clicks then.
QList<QWidget*> TForm1::LockedControls() const {
    QList<QWidget*> controls;
    for (const Parameter& parameter : parameters_) controls << parameter.control;
    return controls << BtFont << EdDir << EdFile << EdPref;
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window
    // returns, and must not reset the controls and the sample text.
    if (event->spontaneous()) return;
    if (!restored_) {
        // Set before the call, so a Restore that throws is not tried again at the next show.
        restored_ = true;
        Application.Guard([this] { FormStorage1->Restore(); });
    }
    // Must follow Restore, so that the controls pick up the parameters it has put into Cnv.
    Application.Guard([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A run goes on to its end; the window closes then.
    if (Running()) {
        // Only noted here: RunConversion calls close again once the window is idle, and that
        // request gets past this test.
        closeWhenIdle_ = true;
        event->ignore();
        return;
    }
    Application.Guard([this] { FormStorage1->SaveOnCloseQuery(); });
    event->accept();
    // The book view belongs to this window and goes with it.
    if (bookView_) bookView_->close();
}

void TForm1::FormShow() {
    SyncControls();
}

void TForm1::SyncControls() {
    // Each write that changes a control goes back into Cnv through SEWidthChange.
    for (const Parameter& parameter : parameters_) parameter.fromCnv();
    // Makes the sample Cnv's text again; after a run it takes the place of the book loaded for it.
    TStringList sample;
    sample.SetText(SampleText());
    Cnv.SetText(sample);
}

// Handles every control in parameters_, not just the width.
void TForm1::SEWidthChange(QObject& sender) {
    // Cnv must not change under a run. SyncControls relies on this test too: after a run it works
    // only because the panel is hidden before it is called.
    if (Running()) return;
    for (const Parameter& parameter : parameters_) {
        if (parameter.control == &sender) {
            parameter.toCnv();
            return;
        }
    }
}

// The preview is redrawn from this callback, so the handlers that set parameters do not refresh it
// themselves.
void TForm1::CnvParamsChanged(TTxt2Bmp&) {
    Img->SetPicture(Cnv.GetPreview());
}

void TForm1::BtFontClick() {
    if (Running()) return;
    // The dialog works on its own copy, so a cancel leaves Cnv's font as it was.
    FontDialog.SetFont(Cnv.Font());
    if (!FontDialog.Execute(this)) return;
    // The dialog hands the colour through unchanged, so without this a font that came in with
    // another colour would keep it.
    FontDialog.Font().SetColor(clBlack);
    Cnv.SetFont(FontDialog.Font());
}

void TForm1::Button3Click() {
    // A click during a run is dropped, whereas a close from the title bar is remembered until the
    // run ends.
    if (!Running()) close();
}

void TForm1::Button1Click() {
    // The box has this window as its parent but is deleted at the end of this function; Qt then
    // takes it off the parent's list, so it is not deleted twice.
    std::unique_ptr<TFmAboutDlg> box(new TFmAboutDlg(this));
    FmAboutDlg = box.get();
    box->exec();
    FmAboutDlg = nullptr;
}

void TForm1::BtBookClick() {
    if (!bookView_) {
        BookView::Source source;
        source.params = &Cnv;
        source.fileName = [this] { return LocalPath(EdFile->FileName()); };
        source.prefix = [this] { return LocalPath(EdPref->text()); };
        // As a user would set them: each control passes its value on to Cnv.
        source.setPageSize = [this](int width, int height, bool landscape) {
            if (Running()) return false;
            SEWidth->SetValue(width);
            SEHeight->SetValue(height);
            RGStyle->SetItemIndex(landscape ? 1 : 0);
            return true;
        };
        source.typography = [this](const BookTypography& value) {
            return Running() ? std::string() : value.ApplyTo(Cnv);
        };
        source.busy = [this] { return Running(); };
        // As the font dialog and the spin edits set them.
        source.setFontAndSpacing = [this](const std::string& name, int height, int letterSpace,
                                          int lineSpace) {
            if (Running()) return false;
            TFont font;
            font.Assign(Cnv.Font());
            font.SetName(name);
            font.SetHeight(height);
            Cnv.SetFont(font);
            SELetterSpace->SetValue(letterSpace);
            SELineSpace->SetValue(lineSpace);
            return true;
        };
        // The view's options and the page parameters they go with, as --settings reads them;
        // a run keeps its depth to its end, which takes the one stored.
        source.stored = [this] {
            Application.Guard([this] { FormStorage1->SaveValues(); });
            if (!Running()) TakeStoredDepth();
        };
        bookView_ = std::make_unique<BookView>(std::move(source));
    }
    bookView_->show();
    bookView_->raise();
    bookView_->activateWindow();
}

void TForm1::BtConvertClick() {
    if (Running()) {
        StopRequested = true;
        return;
    }
    StopRequested = false;
    const std::string fileName = LocalPath(EdFile->FileName());
    if (!IsTextFileToConvert(fileName, StreamTexts::refused)) {
        Application.MessageBox(tr("Invalid file to convert"), tr("Error"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!IsExistingFolder(LocalPath(EdDir->Text()))) {
        Application.MessageBox(tr("Invalid output folder"), tr("Error"), MB_OK | MB_ICONERROR);
        return;
    }
    // folimar-convert --settings takes what the window shows now, not what it showed when it
    // was last closed.
    Application.Guard([this] { FormStorage1->SaveValues(); });
    ProgressBar->setValue(0);
    BtBook->hide();
    PProgress->show();
    RunConversion(fileName);
}

void TForm1::TakeStoredDepth() {
    const BookSettings settings;
    const int depth = DepthToWrite(StoredDepth(settings), StoredOutput(settings));
    if (Cnv.Params().depth == depth) return;
    PageParams params = Cnv.Params();
    params.depth = depth;
    Cnv.SetParams(params);
}

void TForm1::RunConversion(const std::string& fileName) {
    // The depth goes with the output read below, even where the settings changed since.
    TakeStoredDepth();
    OutputOptions output;
    // The run lays the book out by its own plan (a book's paragraphs, the Unicode layout where
    // the text calls for it); the window's own parameters come back after it.
    const PageParams asked = Cnv.Params();
    std::vector<std::string> notes;
    // What a book file carries besides its pages: the title, the author and the chapters.
    BookContents contents;
    std::vector<TextChapter> chapters;
    try {
        // What the book view's output group chose; nothing stored: the BMP page files.
        output = StoredOutput(BookSettings());
        // The encoding chosen in the book view, read as folimar-convert reads its --encoding:
        // "auto" takes a UTF-8 text into the font's code page, or into the Unicode layout when
        // it holds a character the code page lacks, and any other text byte for byte; a
        // FictionBook or an EPUB, found by its content, gives its paragraphs.
        const BookPlan plan = PlanBook(
            Cnv.GetText(), fileName,
            BookView::RequestFor(asked, BookSettings().Encoding(), FrameSettings::Read(BookSettings())),
            BookReading::Convert);
        notes = plan.loaded.notes;
        contents.title = plan.title;
        contents.author = plan.loaded.author;
        chapters = plan.loaded.chapters;
        if (plan.params != asked) Cnv.SetParams(plan.params);
    } catch (...) {
        PProgress->hide();
        BtBook->show();
        throw;
    }

    // A text of no characters (or one that a NUL ends at once) makes no page: nothing to run.
    const bool empty = Cnv.GetText().Text().empty();
    std::exception_ptr failure;
    try {
        for (QWidget* control : LockedControls()) control->setEnabled(false);
        BtConvert->setText(tr("Stop"));
        PageSinks sinks;
        sinks.progress = [this](int percent) { ProgressBar->setValue(percent); };
        sinks.processPendingInput = [] { QCoreApplication::processEvents(); };
        sinks.stopRequested = [] { return StopRequested; };
        sinks.preview = [this](const TBitmap& page) { Img->SetPicture(page); };
        pageHandler_ = std::make_unique<PageFileHandler>(LocalPath(EdPref->text()), LocalPath(EdDir->Text()),
                                                         std::move(sinks), output);
        if (!empty) {
            Cnv.Execute();
            if (CarriesChapters(output.format) && !chapters.empty()) {
                const std::vector<std::int64_t> starts = PageStarts(Cnv.Params(), Cnv.GetText().Text());
                contents.chapters = ChaptersOnPages(Cnv.GetText(), chapters, [&](std::int64_t position) {
                    return PageHolding(starts, position);
                });
            }
            pageHandler_->SetContents(std::move(contents));
            // A one-file book goes in place only now; a stop or an error above leaves none.
            pageHandler_->Finish();
            // The last page may start well before the end of the text; a run that got through
            // all of it shows the bar full before the window goes back to idle.
            ProgressBar->setValue(100);
            ProgressBar->repaint();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    pageHandler_.reset();

    // Back to idle however the run ended, before any message is shown.
    PProgress->hide();
    BtBook->show();
    for (QWidget* control : LockedControls()) control->setEnabled(true);
    try {
        if (Cnv.Params() != asked) Cnv.SetParams(asked);
        TakeStoredDepth();
        SyncControls();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    BtConvert->setText(tr("Convert"));

    if (failure) {
        Application.HandleException(failure);
    } else {
        // A book read otherwise than written (a broken document read as HTML) is said, or a
        // user would take its pages for the whole book.
        if (!notes.empty())
            Application.MessageBox(Lines(notes), Application.Title(), MB_OK | MB_ICONINFORMATION);
        if (empty)
            Application.MessageBox(tr("The file is empty, there are no pages: %1")
                                       .arg(QFile::decodeName(QByteArray::fromStdString(fileName))),
                                   Application.Title(), MB_OK | MB_ICONINFORMATION);
    }
    if (closeWhenIdle_) {
        closeWhenIdle_ = false;
        close();
    }
}

void TForm1::CnvNewPage(TTxt2Bmp&, std::int64_t numPage, int percentText, TBitmap& bmp) {
    // Outside a run of the conversion command there is no handler; such a run writes nothing.
    if (pageHandler_) pageHandler_->HandlePage(numPage, percentText, bmp);
}
