#pragma once

#include <QGroupBox>
#include <functional>
#include <string>

#include "core/settings/BookSettings.h"
#include "core/settings/BookTypography.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The book view's group "Оформление": paragraphs, first-line indent, gap between paragraphs,
// hyphenation language, justified lines, chapters on a new page, and the lines of a paragraph
// kept together at the top and the foot of a page. It shows what is stored
// under Book and stores every change there at once, then tells OnChange, which lays the book
// out with it.
class TypographyGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TypographyGroup(QWidget* parent = nullptr);

    QComboBox* CbParagraphs = nullptr;
    QSpinBox* SeIndent = nullptr;
    QSpinBox* SeGap = nullptr;
    QComboBox* CbHyphenation = nullptr;
    QCheckBox* CbJustify = nullptr;
    QCheckBox* CbChapterBreak = nullptr;
    QSpinBox* SeWidows = nullptr;
    QSpinBox* SeOrphans = nullptr;
    QLabel* LbNotice = nullptr;

    // The values the controls show.
    BookTypography Value() const;
    // Hands the values shown to OnChange, as a change does, without storing them.
    void Apply();
    // Shows the values and takes them as a reader's change: stored and handed to OnChange.
    void Choose(const BookTypography& value);

    // Lays the book out with the values; returns a message to show under the controls (a
    // dictionary that cannot be had), or an empty text.
    std::function<std::string(const BookTypography& value)> OnChange;
    // Once a change is stored and handed to OnChange.
    std::function<void()> OnStored;

private:
    void Show(const BookTypography& value);
    void Changed();
    void ShowNotice(const std::string& text);

    BookSettings settings_;
    bool showing_ = false;
};
