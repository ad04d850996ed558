/*
 * Works out the label's text from the caption and the version information. Painting, measuring and
 * the setters for caption, design mode and name go through RefreshText, which asks the virtual
 * GetLabelText and passes a changed text to QLabel. Outside design mode, GetPrgVer or GetPrgInfo
 * leaves the result in composedText_ by way of Compose, and GetLabelText returns it from there.
 */
#include "window/VersionLabel.h"

#include "core/base/Exceptions.h"
#include "core/text/CodePage.h"

namespace {

// Version texts come in the system code page; the label shows Unicode.
QString FromSystemCodePage(const std::string& text) {
    try {
        return QString::fromStdString(CodePageToUtf8(text, SystemCodePage(), U'?'));
    } catch (const Exception&) {
        // A code page the system cannot convert: the ASCII still reads.
        QString result;
        // Works byte by byte, so a two-byte character may give two question marks. The cast
        // matters where char is signed: bytes from 0x80 up would be negative and pass as ASCII.
        for (const char c : text)
            result += static_cast<unsigned char>(c) < 0x80 ? QLatin1Char(c) : QLatin1Char('?');
        return result;
    }
}

}  // namespace

TVersionLabel::TVersionLabel(QWidget* parent) : QLabel(parent) {}

void TVersionLabel::SetCaption(const QString& value) {
    caption_ = value;
    RefreshText();
}

void TVersionLabel::SetDesigning(bool value) {
    designing_ = value;
    RefreshText();
}

QString TVersionLabel::GetLabelText() {
    if (designing_) return objectName();
    switch (infoCategory_) {
        case TInfoCategory::icVersion:
            GetPrgVer(false);
            break;
        case TInfoCategory::icShortVersion:
            GetPrgVer(true);
            break;
        default:
            GetPrgInfo(InfoCategoryKey(infoCategory_));
            break;
    }
    return composedText_;
}

void TVersionLabel::SetName(const QString& value) {
    setObjectName(value);
    RefreshText();
    update();
}

void TVersionLabel::GetPrgInfo(const std::string& Key) {
    Compose(GetVersionString(Key));
}

void TVersionLabel::GetPrgVer(bool Short) {
    Compose(GetVersionDigits(Short));
}

// The blank is added only between two non-empty parts: "Version" and "1.2" give "Version 1.2".
void TVersionLabel::Compose(const std::string& value) {
    const QString shown = FromSystemCodePage(value);
    const QString caption = Caption();
    if (shown.isEmpty()) {
        composedText_ = caption;
    } else if (caption.isEmpty()) {
        composedText_ = shown;
    } else {
        composedText_ = caption + QLatin1Char(' ') + shown;
    }
}

void TVersionLabel::RefreshText() {
    const QString text = GetLabelText();
    // Setting a text asks for a new layout and repaint, so a repaint must not do it unless the
    // text differs.
    if (text != QLabel::text()) QLabel::setText(text);
}

QSize TVersionLabel::sizeHint() const {
    // The hint is const in Qt, yet the text must be renewed first, or the layout would measure the
    // previous one.
    const_cast<TVersionLabel*>(this)->RefreshText();
    return QLabel::sizeHint();
}

QSize TVersionLabel::minimumSizeHint() const {
    const_cast<TVersionLabel*>(this)->RefreshText();
    return QLabel::minimumSizeHint();
}

void TVersionLabel::paintEvent(QPaintEvent* event) {
    RefreshText();
    QLabel::paintEvent(event);
}
