#include "window/BookView.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <sstream>

#include "core/base/Exceptions.h"
#include "core/books/BookLoader.h"
#include "core/gfx/Bitmap.h"
#include "core/pages/DeviceProfile.h"
#include "core/pages/PageOutput.h"
#include "core/plan/BookFit.h"
#include "core/plan/BookFrame.h"
#include "core/preview/BookText.h"
#include "core/preview/ChapterPages.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"
#include "window/FrameGroup.h"
#include "window/Image.h"
#include "window/OutputGroup.h"
#include "window/TypographyGroup.h"
#include "window/WindowFrame.h"

namespace {

// Often enough that a change in the main window shows within a fraction of a second; the look
// costs a few comparisons.
constexpr int kFollowMs = 50;
constexpr std::size_t kFirstPartBytes = 64 * 1024;
// A frame's or a contents list's first pass over a longer book would hold the window up (some
// 0.1 s a megabyte with the book typography): the loading thread makes it instead.
constexpr std::size_t kPassOnThisThreadBytes = 1024 * 1024;

const struct {
    const char* name;
    const char* shown;
} kEncodings[] = {{"auto", QT_TRANSLATE_NOOP("BookView", "Auto")},
                  {"utf-8", "UTF-8"},
                  {"cp1251", "cp1251"},
                  {"koi8-r", "KOI8-R"},
                  {"cp866", "cp866"},
                  {kUnicodeChoice, QT_TRANSLATE_NOOP("BookView", "Unicode")}};

// Another font or character set reads the text anew: the check and the code page depend on it;
// so do a book's chapter breaks and the fonts the check may name.
bool ReadsAnew(const PageParams& read, const PageParams& now) {
    return read.font != now.font || read.chapterBreaks != now.chapterBreaks || read.fallback != now.fallback;
}

}  // namespace

BookView::BookView(Source source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
    setObjectName(QStringLiteral("BookView"));
    setWindowFlags(Qt::Window);
    encoding_ = settings_.Encoding();
    CreateControls();
    // Until it is shown, a place it had is not known: the default size.
    const QRect room = screen()->availableGeometry();
    // Tall enough that the typography and output groups leave a default page room at twice its
    // size, and wide enough for the page frame beside the output, on screens that have the
    // room; the frame's title bar needs some too.
    resize(std::min(880, room.width()), std::min(780, room.height() - 40));
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { Follow(); });
    timer_->start(kFollowMs);
    Follow();
}

BookView::~BookView() {
    index_.Cancel();
    if (loading_.valid()) loading_.wait();
    stopFit_ = true;
    if (fitting_.valid()) fitting_.wait();
}

void BookView::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    LbMessage = new QLabel(this);
    LbMessage->setObjectName(QStringLiteral("LbMessage"));
    LbMessage->setWordWrap(true);
    LbMessage->hide();
    layout->addWidget(LbMessage);
    Canvas = new PageCanvas(this);
    Canvas->setObjectName(QStringLiteral("Canvas"));
    Canvas->OnWheel = [this](int steps) { return Turn(-steps); };
    Canvas->OnZoom = [this](int zoom) { CbZoom->setCurrentIndex(CbZoom->findData(zoom)); };
    layout->addWidget(Canvas, 1);

    auto* row = new QHBoxLayout;
    const auto button = [this, row](const char* text, const char* name, auto go) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, go);
        row->addWidget(b);
        return b;
    };
    BtFirst = button("|<", "BtFirst", [this] { GoTo(0); });
    BtPrev = button("<", "BtPrev", [this] { GoTo(page_ - 1); });
    EdPage = new QLineEdit(this);
    EdPage->setObjectName(QStringLiteral("EdPage"));
    EdPage->setAlignment(Qt::AlignCenter);
    EdPage->setMinimumWidth(120);
    connect(EdPage, &QLineEdit::returnPressed, this, [this] { PageFieldEntered(); });
    EdPage->installEventFilter(this);
    row->addWidget(EdPage);
    BtNext = button(">", "BtNext", [this] { GoTo(page_ + 1); });
    BtLast = button(">|", "BtLast", [this] { GoTo(index_.PagesKnown() - 1); });
    row->addStretch();
    CbZoom = new QComboBox(this);
    CbZoom->setObjectName(QStringLiteral("CbZoom"));
    CbZoom->addItem(tr("Fit"), 0);
    for (int zoom = 1; zoom <= PageCanvas::kMaxZoom; ++zoom)
        CbZoom->addItem(QStringLiteral("%1x").arg(zoom), zoom);
    connect(CbZoom, &QComboBox::currentIndexChanged, this,
            [this] { Canvas->SetZoom(CbZoom->currentData().toInt()); });
    row->addWidget(CbZoom);
    layout->addLayout(row);

    auto* second = new QHBoxLayout;
    LbFile = new QLabel(this);
    LbFile->setObjectName(QStringLiteral("LbFile"));
    second->addWidget(LbFile, 1);
    second->addWidget(new QLabel(tr("Encoding:"), this));
    CbEncoding = new QComboBox(this);
    CbEncoding->setObjectName(QStringLiteral("CbEncoding"));
    for (const auto& encoding : kEncodings) {
        CbEncoding->addItem(tr(encoding.shown), QString::fromUtf8(encoding.name));
        if (encoding_ == encoding.name) CbEncoding->setCurrentIndex(CbEncoding->count() - 1);
    }
    if (CbEncoding->currentData().toString().toStdString() != encoding_) {
        CbEncoding->addItem(QString::fromStdString(encoding_), QString::fromStdString(encoding_));
        CbEncoding->setCurrentIndex(CbEncoding->count() - 1);
    }
    connect(CbEncoding, &QComboBox::currentIndexChanged, this, [this] { EncodingChosen(); });
    second->addWidget(CbEncoding);
    layout->addLayout(second);

    BtFit = new QPushButton(tr("Densest legible setting"), this);
    BtFit->setObjectName(QStringLiteral("BtFit"));
    BtFit->setToolTip(
        tr("Tries the installed fonts, their sizes, the spacing and the typography on this book and "
           "sets the one that puts the most characters on a page with letters that can be told apart and "
           "letters and lines that seldom touch"));
    connect(BtFit, &QPushButton::clicked, this, [this] { StartFit(); });
    layout->addWidget(BtFit);

    Typography = new TypographyGroup(this);
    Typography->OnChange = [this](const BookTypography& value) {
        return source_.typography ? source_.typography(value) : std::string();
    };
    Typography->OnStored = [this] { Stored(); };
    Typography->Apply();
    layout->addWidget(Typography);

    MmCheck = new QPlainTextEdit(this);
    MmCheck->setObjectName(QStringLiteral("MmCheck"));
    MmCheck->setReadOnly(true);
    MmCheck->setFocusPolicy(Qt::ClickFocus);
    MmCheck->setMaximumHeight(100);
    layout->addWidget(MmCheck);
    LwChapters = new QListWidget(this);
    LwChapters->setObjectName(QStringLiteral("LwChapters"));
    LwChapters->setMaximumHeight(100);
    LwChapters->hide();
    connect(LwChapters, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ChapterChosen(LwChapters->row(item)); });
    connect(LwChapters, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ChapterChosen(LwChapters->row(item)); });
    layout->addWidget(LwChapters);
    Output = new OutputGroup(source_.setPageSize, this);
    Output->OnStored = [this] { Stored(); };
    Frame = new FrameGroup(Output);
    Frame->OnStored = [this] { Stored(); };
    // A device with a text of its own (a pocket reader's screen at some 220 pixels an inch)
    // sets that text in the main window and its frame here.
    Output->OnDevice = [this](const DeviceProfile& device) {
        const DeviceFont* text = device.text;
        if (!text) return true;
        if (!source_.setFontAndSpacing ||
            !source_.setFontAndSpacing(std::string(text->font), text->fontHeight, text->letterSpace,
                                       text->lineSpace))
            return false;
        Frame->TakeDevice(device);
        return true;
    };
    Output->AddFrame(Frame);
    layout->addWidget(Output);
    Canvas->setFocus();
}

bool BookView::Settled() const {
    return !loading_.valid() && (!lines_ || settled_);
}

BookRequest BookView::RequestFor(const PageParams& page, const std::string& encoding,
                                 const FrameSettings& frame) {
    BookRequest request;
    request.page = page;
    frame.ApplyTo(request);
    // A text's chapters are found by its headings, as folimar-convert finds them, for the list,
    // the check, the contents pages and a book's chapter table; they never break its pages.
    request.textChapters = ChapterRule::Parse("auto");
    const EncodingChoice choice = ChoiceOfEncoding(encoding);
    request.encoding = choice.encoding;
    request.mode = choice.mode;
    // The window has no cover or picture setting yet: its pages stay those of the settings it
    // keeps.
    request.cover = CoverMode::none;
    request.images = ImageMode::none;
    return request;
}

BookRequest BookView::Request() const {
    // The reading is the view's own choice, not one of the main window's.
    BookRequest request = RequestFor(seen_, encoding_, frameSeen_);
    return request;
}

FrameSettings BookView::CurrentFrame() const {
    FrameSettings frame = Frame->Value();
    frame.device = Output->Device();
    return frame;
}

bool BookView::PassHoldsUp() const {
    if (!lines_ || lines_->Text().size() <= kPassOnThisThreadBytes) return false;
    const BookRequest request = RequestFor(source_.params->Params(), encoding_, CurrentFrame());
    return request.page.frame.Any() || request.contents;
}

void BookView::TakeParams() {
    seen_ = source_.params->Params();
    frameSeen_ = CurrentFrame();
    // Until the book is read, its first page from the start alone shows the page and margins
    // the frame asks for too.
    params_ = Request().page;
    try {
        CheckTextArea(params_);
    } catch (const Exception&) {
        params_ = seen_;
    }
    if (!viewed_) return;
    const BookRequest request = Request();
    const PageParams planned = PlanPages(request, viewed_->loaded);
    // The book's own plan, made as it was read, already holds the first pass over its pages
    // for these parameters and contents: it is not made again.
    PageParams bare = viewed_->params;
    bare.frame.facts = SharedStatusFacts();
    bare.contents = SharedContents();
    const bool listed = request.contents && !viewed_->loaded.chapters.empty();
    if (planned == bare && listed == static_cast<bool>(viewed_->params.contents) &&
        planned.frame.Any() == static_cast<bool>(viewed_->params.frame.facts)) {
        params_ = viewed_->params;
        return;
    }
    viewed_->params = planned;
    try {
        PlanFrame(viewed_->params, *lines_, viewed_->loaded, viewed_->title);
        if (request.contents) PlanContents(viewed_->params, *lines_, viewed_->loaded.chapters);
    } catch (const Exception& e) {
        // The pages are shown without their frame and contents, and the message says why.
        viewed_->params.frame.facts = SharedStatusFacts();
        viewed_->params.contents = SharedContents();
        ShowMessage(QString::fromStdString(e.Message()));
    }
    params_ = viewed_->params;
}

void BookView::StartFit() {
    if (fitting_.valid()) return;
    if (!lines_ || !viewed_) {
        ShowMessage(tr("The book is not read yet"));
        return;
    }
    const std::shared_ptr<TStringList> lines = lines_;
    // As folimar-convert --fit asks it of the same plan.
    const FitRequest request = FitRequestOf(*viewed_, lines->Text());
    stopFit_ = false;
    BtFit->setEnabled(false);
    BtFit->setText(tr("Looking for the densest setting..."));
    fitting_ = std::async(std::launch::async, [request, lines, this] {
        return SettingFinder::Find(request, lines->Text(), &stopFit_);
    });
}

void BookView::TakeFit() {
    std::vector<FitSetting> settings;
    QString failure;
    try {
        settings = fitting_.get();
    } catch (const Exception& e) {
        failure = QString::fromStdString(e.Message());
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    BtFit->setEnabled(true);
    BtFit->setText(tr("Densest legible setting"));
    if (failure.isEmpty() && settings.empty()) failure = tr("No setting keeps the letters and lines apart");
    if (!failure.isEmpty()) {
        ShowMessage(failure);
        return;
    }
    const FitSetting& best = settings.front();
    const PageParams& p = best.params;
    if (!source_.setFontAndSpacing ||
        !source_.setFontAndSpacing(p.font.Name(), p.font.Height(), p.letterSpace, p.lineSpace)) {
        ShowMessage(tr("The setting cannot change while the book is converted"));
        return;
    }
    BookTypography typography = Typography->Value();
    typography.paragraphs = best.bookTypography ? p.paragraphs : ParagraphMode::none;
    typography.justify = best.bookTypography && p.justify;
    typography.hyphenation = best.bookTypography ? p.hyphenation : std::string();
    Typography->Choose(typography);
    fitNote_ = tr("Set: %1, %2 px, letter space %3, line space %4; %5 characters a page")
                   .arg(QString::fromStdString(p.font.Name()))
                   .arg(-p.font.Height())
                   .arg(p.letterSpace)
                   .arg(p.lineSpace)
                   .arg(static_cast<int>(best.charsPerPage));
    fitParams_ = source_.params->Params();
    checkShown_ = false;
    Follow();
}

void BookView::Follow() {
    if (fitting_.valid() && fitting_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        TakeFit();
    // A run of the main window lays a book out in its own paragraph mode for the time it runs;
    // nothing else can change then, so the view waits for the end rather than follow that.
    const bool busy = source_.busy && source_.busy();
    Typography->setEnabled(!busy);
    const std::string prefix = source_.prefix();
    if (prefix != prefix_) {
        prefix_ = prefix;
        ShowCounts();
    }
    const std::string fileName = source_.fileName();
    if (fileName != fileName_) {
        fileName_ = fileName;
        anchor_.reset();
        place_.reset();
        page_ = 0;
        const QString name = QFileInfo(QString::fromStdString(fileName)).fileName();
        setWindowTitle(tr("Book — %1").arg(name));
        StartLoading();
        return;
    }
    if (loading_.valid()) {
        if (loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ShowFirstPage();
            return;
        }
        if (firstPart_.valid()) firstPart_.wait();
        firstPart_ = {};
        TakeLoaded();
        return;
    }
    if (!busy && (seen_ != source_.params->Params() || frameSeen_ != CurrentFrame())) {
        if (!anchor_) anchor_ = place_;
        if (!anchor_ && lines_ && page_ < index_.PagesKnown()) anchor_ = index_.PageStart(page_);
        if (!lines_ || ReadsAnew(seen_, source_.params->Params()) || PassHoldsUp()) {
            StartLoading();
            return;
        }
        TakeParams();
        try {
            index_.Start(lines_, params_);
        } catch (const Exception& e) {
            ShowMessage(QString::fromStdString(e.Message()));
            return;
        }
        checkShown_ = false;
    }
    if (!lines_) return;
    // Taken once, so that what is shown and what Settled says agree.
    const bool complete = index_.Complete();
    const std::int64_t known = index_.PagesKnown();
    if (anchor_) {
        if (complete || (known > 0 && index_.PageStart(known - 1) > *anchor_)) {
            page_ = index_.PageHolding(*anchor_);
            anchor_.reset();
            ShowPage();
        }
    } else if (!pageShown_ && page_ < known) {
        ShowPage();
    }
    if (complete && known == 0) ShowMessage(tr("0 pages"));
    if (!checkShown_ && viewed_ && complete) {
        QString report;
        if (fitParams_ && *fitParams_ != seen_) fitParams_.reset();
        if (fitParams_) report = fitNote_ + '\n';
        for (const std::string& line : viewed_->Report(index_)) report += QString::fromStdString(line) + '\n';
        MmCheck->setPlainText(report);
        checkShown_ = true;
    }
    ShowCounts();
    settled_ = complete && !anchor_;
}

void BookView::StartLoading() {
    if (loading_.valid()) {
        reloadWanted_ = true;
        return;
    }
    index_.Cancel();
    lines_.reset();
    settled_ = false;
    viewed_.reset();
    checkShown_ = false;
    Canvas->SetImage({});
    pageShown_ = false;
    MmCheck->setPlainText(tr("Checking…"));
    LwChapters->clear();
    LwChapters->hide();
    LbMessage->hide();
    TakeParams();
    BookRequest request = Request();
    int codePage = 0;
    try {
        request.page.font.Face();  // found here: the face cache belongs to this thread
        codePage = CodePageForCharset(request.page.font.Charset());
        CodePageTable(codePage);
    } catch (const Exception& e) {
        ShowMessage(QString::fromStdString(e.Message()));
        return;
    }
    // The start of the book, read and decoded alone, gives page 0 long before a big book is
    // read whole.
    firstPart_ = std::async(std::launch::async, [file = fileName_, request, codePage] {
        FirstPart part;
        try {
            std::string start = ReadBookStart(file, kFirstPartBytes);
            // A book is laid out only once it is read whole.
            if (DetectContent(start) != ContentKind::Text) return part;
            // Cut where no character can be split: after the last ASCII byte.
            while (!start.empty() && static_cast<unsigned char>(start.back()) >= 0x80) start.pop_back();
            part.unicode = ReadsAsUnicode(start, request.encoding, codePage, request.mode);
            part.lines = DecodeBook(std::move(start), request.encoding, codePage, part.unicode);
        } catch (const std::exception&) {
            // The whole reading reports it.
        }
        return part;
    });
    loading_ = std::async(std::launch::async, [file = fileName_, request] {
        Loaded loaded;
        try {
            loaded.lines = std::make_shared<TStringList>();
            loaded.plan = PlanBook(*loaded.lines, file, request, BookReading::Check);
        } catch (const std::exception& e) {
            loaded.error = e.what();
        }
        return loaded;
    });
    ShowCounts();
}

void BookView::ShowFirstPage() {
    if (!firstPart_.valid() || firstPart_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    const FirstPart part = firstPart_.get();
    if (!part.lines || reloadWanted_ || page_ != 0 || anchor_) return;
    const std::string& text = part.lines->Text();
    // A text's plan: the window's parameters in the layout its start reads for.
    PageParams params = params_;
    params.unicode = part.unicode;
    TBitmap bmp;
    const auto next = static_cast<std::size_t>(PageLayout(params).RunPage(text, 1, bmp, nullptr));
    // Exact only when the word the page stopped at ends inside the part read: a blank or a line
    // break must follow.
    if (next > text.size()) return;
    const bool wordEnds = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(next - 1), text.end(),
                                      [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
    if (!wordEnds) return;
    LbMessage->hide();
    Canvas->SetImage(BitmapToImage(bmp, false));
}

void BookView::TakeLoaded() {
    Loaded loaded = loading_.get();
    // A change made while the book was read, which the reading depends on, reads it again.
    if (reloadWanted_ || ReadsAnew(seen_, source_.params->Params())) {
        reloadWanted_ = false;
        StartLoading();
        return;
    }
    if (!loaded.error.empty()) {
        MmCheck->clear();
        ShowMessage(QString::fromStdString(loaded.error));
        ShowCounts();
        return;
    }
    lines_ = std::move(loaded.lines);
    viewed_ = std::move(loaded.plan);
    ShowChapters();
    TakeParams();
    try {
        index_.Start(lines_, params_);
    } catch (const Exception& e) {
        lines_.reset();
        ShowMessage(QString::fromStdString(e.Message()));
        return;
    }
    Follow();
}

void BookView::GoTo(std::int64_t page) {
    const std::int64_t known = index_.PagesKnown();
    if (!lines_ || known == 0) return;
    // A turn by the reader cancels a pending return to an earlier position. The new page's start
    // becomes place_, where later changes of parameters lead back to.
    anchor_.reset();
    page_ = std::clamp<std::int64_t>(page, 0, known - 1);
    place_ = index_.PageStart(page_);
    ShowPage();
}

bool BookView::Turn(std::int64_t by) {
    const std::int64_t known = index_.PagesKnown();
    if (!lines_ || known == 0) return false;
    const std::int64_t page = std::clamp<std::int64_t>(page_ + by, 0, known - 1);
    // Showing the same page again would take a scrolled page back to its top.
    if (page == page_) return false;
    GoTo(page);
    return true;
}

void BookView::ShowPage() {
    if (!lines_ || page_ >= index_.PagesKnown()) return;
    TBitmap bmp;
    index_.RenderPage(page_, bmp);
    pageShown_ = true;
    LbMessage->hide();
    Canvas->SetImage(BitmapToImage(bmp, false));
    ShowCounts();
}

void BookView::ShowChapters() {
    LwChapters->clear();
    if (!viewed_) return;
    for (const TextChapter& chapter : viewed_->loaded.chapters)
        LwChapters->addItem(QString(2 * chapter.level, QLatin1Char(' ')) +
                            QString::fromStdString(chapter.title));
    LwChapters->setVisible(LwChapters->count() > 0);
}

void BookView::ChapterChosen(int row) {
    if (!lines_ || !viewed_ || row < 0 || row >= static_cast<int>(viewed_->loaded.chapters.size())) return;
    const std::int64_t position =
        ChapterPosition(*lines_, viewed_->loaded.chapters[static_cast<std::size_t>(row)]);
    if (position == 0) return;
    // The index may not have reached the chapter yet: the view goes there once it has.
    anchor_ = position;
    place_ = position;
    Follow();
}

void BookView::ShowCounts() {
    const std::int64_t known = lines_ ? index_.PagesKnown() : 0;
    for (QPushButton* b : {BtFirst, BtPrev, BtNext, BtLast}) b->setEnabled(known > 0);
    EdPage->setEnabled(known > 0);
    QString text;
    QString file;
    if (!lines_) {
        if (loading_.valid()) text = tr("Reading…");
    } else if (known == 0) {
        text = index_.Complete() ? tr("0 pages") : tr("Laying out…");
    } else {
        const QString count = index_.Complete() ? QString::number(known) : QStringLiteral("≥ %1…").arg(known);
        text = tr("%1 of %2").arg(page_ + 1).arg(count);
        const OutputOptions output = Output ? Output->Output() : OutputOptions{};
        file = (IsOneFileFormat(output.format) ? tr("Book file: %1") : tr("Page file: %1"))
                   .arg(QString::fromStdString(PageOutputName(prefix_, page_, output)));
    }
    // Set only when it changes: setting it would drop the reader's selection or typing.
    if (EdPage->text() != text && !(EdPage->hasFocus() && EdPage->isModified())) EdPage->setText(text);
    if (LbFile->text() != file) LbFile->setText(file);
}

void BookView::ShowMessage(const QString& text) {
    // Lets Follow draw the page again once one is available, which also hides the message.
    pageShown_ = false;
    LbMessage->setText(text);
    LbMessage->show();
    Canvas->SetImage({});
}

void BookView::PageFieldEntered() {
    // "17" or "17 из 400": the first number is the page, counted from 1 as shown.
    const QString text = EdPage->text().trimmed();
    const QString number = text.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const qlonglong page = number.toLongLong(&ok);
    // Cleared before ShowCounts, which leaves a modified field with the focus alone; so even an
    // entry that is no number gives way to the current page. "0" leads to GoTo(-1), which the
    // clamp turns into the first page.
    EdPage->setModified(false);
    if (ok) GoTo(page - 1);
    ShowCounts();
}

void BookView::EncodingChosen() {
    encoding_ = CbEncoding->currentData().toString().toStdString();
    settings_.SetEncoding(encoding_);
    try {
        settings_.Save();
        Stored();
    } catch (const Exception& e) {
        ShowMessage(QString::fromStdString(e.Message()));
    }
    if (!place_ && lines_ && page_ < index_.PagesKnown()) place_ = index_.PageStart(page_);
    anchor_ = place_;
    StartLoading();
}

void BookView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // On a zoomed page the page keys first scroll through it a screen at a time, as the
        // wheel does, and turn only at its end; back past its top the page before shows from
        // its end, so that reading on with them never skips a part of a page.
        case Qt::Key_PageUp:
            if (!Canvas->ScrollScreen(-1) && Turn(-1)) Canvas->ShowEnd();
            break;
        case Qt::Key_PageDown:
            if (!Canvas->ScrollScreen(1)) Turn(1);
            break;
        case Qt::Key_Up:
        case Qt::Key_Left:
            GoTo(page_ - 1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            GoTo(page_ + 1);
            break;
        case Qt::Key_Home:
            GoTo(0);
            break;
        case Qt::Key_End:
            GoTo(index_.PagesKnown() - 1);
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

bool BookView::eventFilter(QObject* watched, QEvent* event) {
    // A click into the page field while it shows "N из M" selects it whole, ready for a new
    // number; the click's own release would put the cursor there, so the selection follows it.
    if (watched == EdPage && event->type() == QEvent::MouseButtonRelease && !EdPage->isModified()) {
        EdPage->selectAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BookView::Stored() {
    if (source_.stored) source_.stored();
}

void BookView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placed once, before it first reaches the screen, as the main window is.
    if (event->spontaneous() || placed_) return;
    placed_ = true;
    RestorePlace();
}

void BookView::closeEvent(QCloseEvent* event) {
    if (placed_) SavePlace();
    QWidget::closeEvent(event);
}

// "x y width height": the frame's corner, where the window manager draws it and a user moves
// it, and the size of the client area, which the frame's extents (unknown until the window is
// on the screen) do not change.
void BookView::RestorePlace() {
    std::istringstream place(settings_.Read("ViewPlace", ""));
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    if (place >> x >> y >> w >> h && w >= 200 && h >= 200)
        WindowFrame::Place(*this, QPoint(x, y), QSize(w, h));
}

void BookView::SavePlace() {
    const QRect frame = WindowFrame::NormalFrame(*this);
    const QSize size = WindowFrame::NormalSize(*this);
    settings_.Write("ViewPlace", std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " " +
                                     std::to_string(size.width()) + " " + std::to_string(size.height()));
    try {
        settings_.Save();
    } catch (const Exception&) {
        // The place is a convenience; the view closes all the same.
    }
}
