#pragma once

#include <QLabel>
#include <QString>
#include <string>

#include "core/version/VersionInfoUnit.h"

// A label that shows its caption followed by one item of the program's version information.
// The text is worked out anew every time the label paints or measures itself; nothing is cached.
class TVersionLabel : public QLabel {
    Q_OBJECT

public:
    explicit TVersionLabel(QWidget* parent = nullptr);

    // Which item the label shows. Writing it repaints nothing; the next repaint shows it.
    TInfoCategory InfoCategory() const { return infoCategory_; }
    void SetInfoCategory(TInfoCategory value) { infoCategory_ = value; }

    // The caption the value follows.
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);

    // Design mode: the label shows its component name instead of its text.
    bool Designing() const { return designing_; }
    void SetDesigning(bool value);

    // The text the label draws and measures.
    virtual QString GetLabelText();
    // Renames the component and repaints the label.
    virtual void SetName(const QString& value);

    // Compose the text from the caption and one version string / the version number.
    void GetPrgInfo(const std::string& Key);
    void GetPrgVer(bool Short);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Compose(const std::string& value);
    // Hands the freshly worked-out text to the base label, which draws and measures it.
    void RefreshText();

    QString composedText_;
    TInfoCategory infoCategory_ = TInfoCategory::icVersion;
    QString caption_;
    bool designing_ = false;
};
