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
#include <filesystem>

#include "core/base/Exceptions.h"
#include "core/pages/PageFileHandler.h"
#include "core/settings/BookSettings.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"
#include "window/AboutForm.h"
#include "window/Application.h"
#include "window/BookView.h"
#include "window/CheckBox.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/FormStorage.h"
#include "window/Image.h"
#include "window/RadioGroup.h"
#include "window/RxSpinEdit.h"

TForm1* Form1 = nullptr;
bool StopRequested = false;

namespace {

std::string ToCodePage1251(const QString& text) {
    const std::array<char32_t, 256>& table = CodePageTable(1251);
    std::string bytes;
    for (const char32_t ch : text.toStdU32String()) {
        char byte = '?';
        for (int b = 0; b < 256; ++b) {
            if (table[b] == ch) {
                byte = static_cast<char>(b);
                break;
            }
        }
        bytes += byte;
    }
    return bytes;
}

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
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

const std::string& SampleText() {
    static const std::string text = [] {
        const QString sentence = QStringLiteral(" Это тестовый пример, внимательно прочитайте до конца! ");
        return ToCodePage1251(sentence.repeated(4));
    }();
    return text;
}

bool FileExists(const std::string& name) {
    std::error_code error;
    // Only a plain file: reading a named pipe or a device whole could wait or read for ever.
    return !name.empty() && std::filesystem::is_regular_file(name, error);
}

bool DirectoryExists(const std::string& name) {
    std::error_code error;
    return !name.empty() && std::filesystem::is_directory(name, error);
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

    // The design values of Cnv, set through its setters as the window's design is read.
    Cnv.SetWidth(100);
    Cnv.SetHeight(125);
    Cnv.SetLetterSpace(1);
    Cnv.SetLineSpace(-4);
    Cnv.SetWhollyWords(true);
    Cnv.SetColor(clWhite);
    Cnv.Font().SetName(TFont::kDefaultName);
    Cnv.Font().SetHeight(-11);
    Cnv.Font().SetColor(clWindowText);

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
    Application.Guard([this] { FormStorage1->SaveOnDestroy(); });
    // The controls outlive Cnv by a moment while Qt tears them down; nothing may reach it then.
    for (TRxSpinEdit* edit : {SEWidth, SEHeight, SELetterSpace, SELineSpace}) edit->OnChange = nullptr;
    RGStyle->OnClick = nullptr;
    CBWhollyWords->OnClick = nullptr;
    Cnv.OnParamsChanged = nullptr;
    Cnv.OnNewPage = nullptr;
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
    EdFile->SetFilter(QStringLiteral("Текстовые файлы|*.txt"));
    Label1 = Named(MakeLabel(QStringLiteral("Текстовой файл"), this, 9, 16), "Label1");
    Label2 = Named(MakeLabel(QStringLiteral("Каталог для выходных файлов:"), this, 9, 56), "Label2");

    RGStyle = Named(new TRadioGroup(QStringLiteral("Стиль"),
                                    {QStringLiteral("Портрет"), QStringLiteral("Ландшафт")}, this),
                    "RGStyle");
    RGStyle->setGeometry(173, 250, 177, 49);
    RGStyle->SetItemIndex(0);
    RGStyle->OnClick = guarded(&TForm1::SEWidthChange);

    Bevel1 = Named(new QFrame(this), "Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(7, 131, 160, 168);
    Img = Named(new TImage(this), "Img");
    Img->setGeometry(11, 136, 150, 158);

    BtFont = Named(MakeButton(QStringLiteral("Шрифт..."), this, {376, 240, 107, 25}), "BtFont");
    connect(BtFont, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::BtFontClick)(); });

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Размер"), this), "GroupBox1");
    GroupBox1->setGeometry(173, 127, 177, 60);
    Label4 = Named(MakeLabel(QStringLiteral("Ширина"), GroupBox1, 9, 14), "Label4");
    SEWidth = Named(new TRxSpinEdit(30, 160, GroupBox1), "SEWidth");
    SEWidth->setGeometry(8, 29, 73, 21);
    Label6 = Named(MakeLabel(QStringLiteral("Высота"), GroupBox1, 96, 14), "Label6");
    Label5 = Named(MakeLabel(QStringLiteral("X"), GroupBox1, 84, 33), "Label5");
    SEHeight = Named(new TRxSpinEdit(30, 160, GroupBox1), "SEHeight");
    SEHeight->setGeometry(96, 30, 73, 21);

    GroupBox2 = Named(new QGroupBox(QStringLiteral("Расстояние"), this), "GroupBox2");
    GroupBox2->setGeometry(173, 189, 177, 60);
    Label7 = Named(MakeLabel(QStringLiteral("Между букв"), GroupBox2, 9, 16), "Label7");
    SELetterSpace = Named(new TRxSpinEdit(-10, 100, GroupBox2), "SELetterSpace");
    SELetterSpace->setGeometry(8, 30, 73, 21);
    Label8 = Named(MakeLabel(QStringLiteral("Между строк"), GroupBox2, 99, 15), "Label8");
    SELineSpace = Named(new TRxSpinEdit(-10, 100, GroupBox2), "SELineSpace");
    SELineSpace->setGeometry(97, 30, 73, 21);
    for (TRxSpinEdit* edit : {SEWidth, SEHeight, SELetterSpace, SELineSpace}) {
        edit->OnChange = guarded(&TForm1::SEWidthChange);
    }

    BtConvert = Named(MakeButton(QStringLiteral("Конвертировать"), this, {281, 324, 99, 25}), "BtConvert");
    connect(BtConvert, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::BtConvertClick)(); });
    Bevel2 = Named(new QFrame(this), "Bevel2");
    Bevel2->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel2->setGeometry(4, 310, 487, 5);
    Button3 = Named(MakeButton(QStringLiteral("Закрыть"), this, {385, 324, 99, 25}), "Button3");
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

    CBWhollyWords = Named(new TCheckBox(QStringLiteral("Переносить слова"), this), "CBWhollyWords");
    CBWhollyWords->setGeometry(369, 192, 114, 17);
    CBWhollyWords->OnClick = guarded(&TForm1::SEWidthChange);

    EdPref = Named(new QLineEdit(QStringLiteral("Txt"), this), "EdPref");
    EdPref->setGeometry(368, 160, 121, 21);
    Label9 = Named(MakeLabel(QStringLiteral("Префикс файлов"), this, 369, 144), "Label9");

    Button1 = Named(MakeButton(QStringLiteral("О программе..."), this, {376, 271, 107, 25}), "Button1");
    connect(Button1, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::Button1Click)(); });

    // In the bottom row where the progress panel shows during a run.
    BtBook = Named(MakeButton(QStringLiteral("Книга..."), this, {9, 324, 99, 25}), "BtBook");
    connect(BtBook, &QPushButton::clicked, this, [guarded] { guarded (&TForm1::BtBookClick)(); });
    Img->OnDblClick = [guarded] { guarded (&TForm1::BtBookClick)(); };
}

void TForm1::SetTabOrder() {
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
    for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

bool TForm1::Running() const {
    return !PProgress->isHidden();
}

QList<QWidget*> TForm1::LockedControls() const {
    return {SEWidth,       SEHeight, SELineSpace, SELetterSpace, RGStyle,
            CBWhollyWords, BtFont,   EdDir,       EdFile,        EdPref};
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    if (!restored_) {
        restored_ = true;
        Application.Guard([this] { FormStorage1->Restore(); });
    }
    Application.Guard([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A run goes on to its end; the window closes then.
    if (Running()) {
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
    SEWidth->SetValue(Cnv.Width());
    SEHeight->SetValue(Cnv.Height());
    SELineSpace->SetValue(Cnv.LineSpace());
    SELetterSpace->SetValue(Cnv.LetterSpace());
    RGStyle->SetItemIndex(Cnv.Orientation() == TTextOrientation::toLandscape ? 1 : 0);
    CBWhollyWords->SetChecked(Cnv.WhollyWords());
    TStringList sample;
    sample.SetText(SampleText());
    Cnv.SetText(sample);
}

void TForm1::SEWidthChange(QObject& sender) {
    if (Running()) return;
    const QString name = sender.objectName();
    if (name == u"SEWidth") {
        Cnv.SetWidth(SEWidth->Value());
    } else if (name == u"SEHeight") {
        Cnv.SetHeight(SEHeight->Value());
    } else if (name == u"SELetterSpace") {
        Cnv.SetLetterSpace(SELetterSpace->Value());
    } else if (name == u"SELineSpace") {
        Cnv.SetLineSpace(SELineSpace->Value());
    } else if (name == u"RGStyle") {
        Cnv.SetOrientation(RGStyle->ItemIndex() != 0 ? TTextOrientation::toLandscape
                                                     : TTextOrientation::toPortrait);
    } else if (name == u"CBWhollyWords") {
        Cnv.SetWhollyWords(CBWhollyWords->Checked());
    }
}

void TForm1::CnvParamsChanged(TTxt2Bmp&) {
    Img->SetPicture(Cnv.GetPreview());
}

void TForm1::BtFontClick() {
    if (Running()) return;
    FontDialog.SetFont(Cnv.Font());
    if (!FontDialog.Execute(this)) return;
    FontDialog.Font().SetColor(clBlack);
    Cnv.SetFont(FontDialog.Font());
}

void TForm1::Button3Click() {
    if (!Running()) close();
}

void TForm1::Button1Click() {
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
    if (!FileExists(fileName)) {
        Application.MessageBox(QStringLiteral("Файл для конвертации указан неверно"),
                               QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!DirectoryExists(LocalPath(EdDir->Text()))) {
        Application.MessageBox(QStringLiteral("Выходной каталог указан неверно"), QStringLiteral("Ошибка"),
                               MB_OK | MB_ICONERROR);
        return;
    }
    ProgressBar->setValue(0);
    BtBook->hide();
    PProgress->show();
    RunConversion(fileName);
}

void TForm1::RunConversion(const std::string& fileName) {
    try {
        // A UTF-8 book is turned into the font's code page; any other file is taken byte for byte.
        // The encoding chosen in the book view, else: a UTF-8 book is turned into the font's code
        // page and any other file is taken byte for byte.
        LoadTextFile(Cnv.GetText(), fileName, BookSettings().Encoding(),
                     CodePageForCharset(Cnv.Font().Charset()));
    } catch (...) {
        PProgress->hide();
        BtBook->show();
        throw;
    }

    std::exception_ptr failure;
    try {
        for (QWidget* control : LockedControls()) control->setEnabled(false);
        BtConvert->setText(QStringLiteral("Остановить"));
        PageSinks sinks;
        sinks.progress = [this](int percent) { ProgressBar->setValue(percent); };
        sinks.processPendingInput = [] { QCoreApplication::processEvents(); };
        sinks.stopRequested = [] { return StopRequested; };
        sinks.preview = [this](const TBitmap& page) { Img->SetPicture(page); };
        pageHandler_ = std::make_unique<PageFileHandler>(LocalPath(EdPref->text()), LocalPath(EdDir->Text()),
                                                         std::move(sinks));
        Cnv.Execute();
    } catch (...) {
        failure = std::current_exception();
    }
    pageHandler_.reset();

    // Back to idle however the run ended, before any message is shown.
    PProgress->hide();
    BtBook->show();
    for (QWidget* control : LockedControls()) control->setEnabled(true);
    try {
        SyncControls();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    BtConvert->setText(QStringLiteral("Конвертировать"));

    if (failure) Application.HandleException(failure);
    if (closeWhenIdle_) {
        closeWhenIdle_ = false;
        close();
    }
}

void TForm1::CnvNewPage(TTxt2Bmp& sender, std::int64_t numPage, int percentText, TBitmap& bmp) {
    // Outside a run of the conversion command there is no handler; such a run writes nothing.
    if (pageHandler_) pageHandler_->HandlePage(sender, numPage, percentText, bmp);
}
