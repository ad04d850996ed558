/*
 * Builds the About box, a modal window of 339 by 208 pixels with the program's name, icon,
 * version, build moment and contact address. The constructor places every control at fixed
 * coordinates and calls FormCreate last, which fills in what is known only at run time. Each time
 * the program shows the box, showEvent centres it on its screen. The controls are owned by their
 * Qt parents, so the destructor has nothing to release.
 */
#include "window/AboutForm.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "window/Button.h"
#include "window/MainIcon.h"
#include "window/VersionLabel.h"

TFmAboutDlg* FmAboutDlg = nullptr;

// A reproducible build fixes the moment through SOURCE_DATE_EPOCH; CMake then hands it in.
QString BuildDate() {
#ifdef FOLIMAR_BUILD_DATE
    // The macro must expand to a quoted string, as QStringLiteral accepts only literals.
    return QStringLiteral(FOLIMAR_BUILD_DATE);
#else
    // The day this source file was compiled: a build that reuses its object file keeps the older
    // date.
    return QStringLiteral(__DATE__);
#endif
}

// Chosen by a macro of its own, so date and time are fixed independently of each other.
QString BuildTime() {
#ifdef FOLIMAR_BUILD_TIME
    return QStringLiteral(FOLIMAR_BUILD_TIME);
#else
    return QStringLiteral(__TIME__);
#endif
}

namespace {

// The box's font: "MS Sans Serif" 11 pixels high, or the nearest sans serif the system has.
QFont DialogFont(bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels rather than points keep the text in proportion to the fixed pixel coordinates at any
    // screen resolution.
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// The given width and height are only a start: adjustSize refits the label to its text, so a
// longer translation is not cut. The left and top stay as given.
QLabel* AutoSizedLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    label->adjustSize();
    return label;
}

}  // namespace

TFmAboutDlg::TFmAboutDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FmAboutDlg"));
    setWindowTitle(tr("About"));
    // CustomizeWindowHint switches off the default decorations, leaving only those listed here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(339, 208);
    // Set before any label exists, because AutoSizedLabel measures with the font inherited from
    // the box.
    setFont(DialogFont(false));
    setModal(true);

    Label1 = AutoSizedLabel(this, tr("Author: Tarnwick"), 11, 64, 121, 13);
    Label1->setObjectName(QStringLiteral("Label1"));
    LbDate = AutoSizedLabel(this, tr("Build date:  "), 11, 88, 98, 13);
    LbDate->setObjectName(QStringLiteral("LbDate"));

    // The button strip along the bottom, a lowered separator line above the button.
    FmChooseUser = new QWidget(this);
    FmChooseUser->setObjectName(QStringLiteral("FmChooseUser"));
    // 167 + 41 = 208, flush with the bottom of the box. Positions inside the strip count from its
    // own corner, so the button's top lies at 167 + 10 = 177.
    FmChooseUser->setGeometry(0, 167, 339, 41);
    Bevel1 = new QFrame(FmChooseUser);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setLineWidth(1);
    Bevel1->setGeometry(0, 0, 339, 5);
    Button1 = new TButton(QStringLiteral("OK"), FmChooseUser);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(259, 10, 75, 25);
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // The header: a white band with a black border under the icon, the name and the version.
    Win2kDlgPanel = new QWidget(this);
    Win2kDlgPanel->setObjectName(QStringLiteral("Win2kDlgPanel"));
    Win2kDlgPanel->setGeometry(0, 0, 339, 57);
    // Created before the icon and the labels, which are stacked above it as later siblings;
    // otherwise its white fill would hide them.
    Shape1 = new QFrame(Win2kDlgPanel);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 0, 339, 57);
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setLineWidth(1);
    QPalette band = Shape1->palette();
    band.setColor(QPalette::Window, Qt::white);
    band.setColor(QPalette::WindowText, Qt::black);
    Shape1->setPalette(band);
    // Without this the white of the Window role would not be painted; WindowText colours the
    // border.
    Shape1->setAutoFillBackground(true);

    AboutImage = new QLabel(Win2kDlgPanel);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    AboutImage->setGeometry(290, 10, 41, 33);
    AboutImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AboutImage->setScaledContents(false);

    LbProgramName = new QLabel(QStringLiteral("LbProgramName"), Win2kDlgPanel);
    LbProgramName->setObjectName(QStringLiteral("LbProgramName"));
    LbProgramName->setGeometry(49, 17, 241, 17);
    LbProgramName->setFixedSize(241, 17);
    LbProgramName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LbProgramName->setWordWrap(true);
    LbProgramName->setFont(DialogFont(true));

    VerLabel = new TVersionLabel(Win2kDlgPanel);
    VerLabel->SetName(QStringLiteral("VerLabel"));
    VerLabel->setGeometry(88, 32, 169, 13);
    VerLabel->setFixedSize(169, 13);
    VerLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    VerLabel->SetCaption(tr("Version: "));
    VerLabel->SetInfoCategory(TInfoCategory::icVersion);

    StaticText1 = new QLabel(tr("Write to: ") + QLatin1String(kContactAddress), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    // 317 is 339 - 2 * 11, which leaves equal margins on both sides.
    StaticText1->setGeometry(11, 112, 317, 41);
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setLineWidth(1);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button1->setFocus();
    FormCreate();
}

TFmAboutDlg::~TFmAboutDlg() = default;

void TFmAboutDlg::FormCreate() {
    // The style decides the icon size. The label does not scale its picture, so an icon larger
    // than 41 by 33 is cut at the edges.
    const int large = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    AboutImage->setPixmap(LoadMainIcon().pixmap(QSize(large, large)));
    LbProgramName->setText(QGuiApplication::applicationDisplayName());
    // Appends to the caption already there, so a second call would repeat the date; the label is
    // then refitted to the longer text.
    LbDate->setText(LbDate->text() + BuildDate() + QStringLiteral("  ") + BuildTime());
    LbDate->adjustSize();
}

// Spontaneous events come from the window system, as when a minimised window returns, and leave
// the box where the user put it. On a free area of 1920 by 1080 at the origin the centre is (959,
// 539), the box's own centre (169, 103), and the box goes to (790, 436).
void TFmAboutDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen rather than over the main window.
    if (!event->spontaneous()) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Repeated at each show, since the focus may have moved to another control in the meantime.
    Button1->setFocus();
}
