/*
 * Builds the group's controls, fills them from the stored settings and carries each edit on. An
 * edit's signal reaches Changed, which reads all the controls through Value, writes and saves the
 * settings, hands the values to OnChange and shows the message that comes back. Show goes the
 * other way, from values to controls, and holds showing_ true meanwhile so that the signals it
 * causes store nothing.
 */
#include "window/TypographyGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

#include "core/base/Exceptions.h"
#include "core/i18n/LanguageName.h"
#include "core/typography/Hyphenator.h"

namespace {

// The order here is the order of the rows in CbParagraphs. Each row carries the mode's name as its
// data, and Value and Show look it up by that name, so rows can be reordered without changing what
// is stored.
const struct {
    ParagraphMode mode;
    const char* shown;
} kParagraphModes[] = {{ParagraphMode::none, QT_TRANSLATE_NOOP("TypographyGroup", "none")},
                       {ParagraphMode::lines, QT_TRANSLATE_NOOP("TypographyGroup", "by lines")},
                       {ParagraphMode::blank, QT_TRANSLATE_NOOP("TypographyGroup", "by blank lines")},
                       {ParagraphMode::automatic, QT_TRANSLATE_NOOP("TypographyGroup", "auto")}};

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

TypographyGroup::TypographyGroup(QWidget* parent) : QGroupBox(tr("Typography"), parent) {
    setObjectName(QStringLiteral("Typography"));
    auto* grid = new QGridLayout(this);

    CbParagraphs = Named(new QComboBox(this), "CbParagraphs");
    for (const auto& mode : kParagraphModes)
        CbParagraphs->addItem(tr(mode.shown), QString::fromLatin1(ParagraphModeName(mode.mode)));
    SeIndent = Named(new QSpinBox(this), "SeIndent");
    // -1 is the default indent, the width of two blanks of the font.
    SeIndent->setRange(-1, BookTypography::kMaxPixels);
    // Shown in place of the number at the range's minimum, here -1, so the reader never sees "-1
    // px".
    SeIndent->setSpecialValueText(tr("2 blanks"));
    SeIndent->setSuffix(tr(" px"));
    // Typing 120 then signals once, when the entry is finished, not for 1, 12 and 120; each signal
    // would save the settings and call OnChange.
    SeIndent->setKeyboardTracking(false);
    SeGap = Named(new QSpinBox(this), "SeGap");
    SeGap->setRange(0, BookTypography::kMaxPixels);
    SeGap->setSuffix(tr(" px"));
    SeGap->setKeyboardTracking(false);
    CbHyphenation = Named(new QComboBox(this), "CbHyphenation");
    CbHyphenation->addItem(tr("none"), QString());
    for (const HyphenationLanguage& language : Hyphenator::InstalledLanguages())
        CbHyphenation->addItem(QString::fromStdString(LanguageName(language.name)),
                               QString::fromStdString(language.name));
    CbJustify = Named(new QCheckBox(tr("Justify"), this), "CbJustify");
    CbChapterBreak = Named(new QCheckBox(tr("Chapters on a new page"), this), "CbChapterBreak");
    const auto lines = [this](const char* name) {
        auto* box = Named(new QSpinBox(this), name);
        box->setRange(0, BookTypography::kMaxLines);
        // The minimum, 0, reads as "off".
        box->setSpecialValueText(tr("off"));
        box->setKeyboardTracking(false);
        return box;
    };
    SeWidows = lines("SeWidows");
    SeOrphans = lines("SeOrphans");
    LbNotice = Named(new QLabel(this), "LbNotice");
    LbNotice->setWordWrap(true);
    LbNotice->hide();

    // The buddy gets the focus when the letter marked with & in the label is pressed with Alt.
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("&Paragraphs:"), CbParagraphs), 0, 0);
    grid->addWidget(CbParagraphs, 0, 1);
    grid->addWidget(label(tr("&Indent:"), SeIndent), 0, 2);
    grid->addWidget(SeIndent, 0, 3);
    grid->addWidget(label(tr("&Hyphenation:"), CbHyphenation), 1, 0);
    grid->addWidget(CbHyphenation, 1, 1);
    grid->addWidget(label(tr("Paragraph &gap:"), SeGap), 1, 2);
    grid->addWidget(SeGap, 1, 3);
    grid->addWidget(CbJustify, 2, 0, 1, 2);
    grid->addWidget(CbChapterBreak, 2, 2, 1, 2);
    grid->addWidget(label(tr("Lines at the &top:"), SeWidows), 3, 0);
    grid->addWidget(SeWidows, 3, 1);
    grid->addWidget(label(tr("Lines at the &foot:"), SeOrphans), 3, 2);
    grid->addWidget(SeOrphans, 3, 3);
    grid->addWidget(LbNotice, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Tab goes as the group reads, row by row, not in the order the controls were made.
    const QList<QWidget*> order = {CbParagraphs, SeIndent, CbHyphenation, SeGap, CbJustify, CbChapterBreak};
    // SeGap was made before CbHyphenation, and this puts it after. SeWidows and SeOrphans were
    // made last and so already follow CbChapterBreak.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Comes before the connections, so filling in the stored values calls no handler.
    Show(BookTypography::Read(settings_));
    connect(CbParagraphs, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(SeIndent, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(SeGap, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(CbHyphenation, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(CbJustify, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(CbChapterBreak, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(SeWidows, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(SeOrphans, &QSpinBox::valueChanged, this, [this] { Changed(); });
}

BookTypography TypographyGroup::Value() const {
    BookTypography value;
    // A row whose name is not recognised, or no row at all, counts as none.
    value.paragraphs = ParagraphModeFromName(CbParagraphs->currentData().toString().toStdString())
                           .value_or(ParagraphMode::none);
    value.indent = SeIndent->value();
    value.paragraphGap = SeGap->value();
    value.hyphenation = CbHyphenation->currentData().toString().toStdString();
    value.justify = CbJustify->isChecked();
    value.chapterBreak = CbChapterBreak->isChecked();
    value.widows = SeWidows->value();
    value.orphans = SeOrphans->value();
    return value;
}

void TypographyGroup::Show(const BookTypography& value) {
    // Without the flag the first control set would call Changed, which would store a mixture of
    // new and old values. Changed returns at once while it is set.
    showing_ = true;
    // findData gives -1 for a name not in the list; max turns that into row 0 rather than leaving
    // the box with no selection.
    CbParagraphs->setCurrentIndex(
        std::max(0, CbParagraphs->findData(QString::fromLatin1(ParagraphModeName(value.paragraphs)))));
    SeIndent->setValue(value.indent);
    SeGap->setValue(value.paragraphGap);
    // A language stored that is not among those installed (or a dictionary file) stays chosen
    // as it is; whether it can be had is for the layout to say.
    const QString language = QString::fromStdString(value.hyphenation);
    if (CbHyphenation->findData(language) < 0) CbHyphenation->addItem(language, language);
    CbHyphenation->setCurrentIndex(CbHyphenation->findData(language));
    CbJustify->setChecked(value.justify);
    CbChapterBreak->setChecked(value.chapterBreak);
    SeWidows->setValue(value.widows);
    SeOrphans->setValue(value.orphans);
    showing_ = false;
}

void TypographyGroup::ShowNotice(const std::string& text) {
    LbNotice->setText(QString::fromStdString(text));
    LbNotice->setVisible(!text.empty());
}

void TypographyGroup::Apply() {
    // With no OnChange the text is empty, which hides an earlier notice.
    ShowNotice(OnChange ? OnChange(Value()) : std::string());
}

void TypographyGroup::Choose(const BookTypography& value) {
    Show(value);
    // Show has silenced the signals, so this single call stores and applies all the values
    // together, even when none of them differs from before.
    Changed();
}

void TypographyGroup::Changed() {
    if (showing_) return;
    const BookTypography value = Value();
    value.Write(settings_);
    std::string notice;
    // A failed save does not stop the change: its message is kept for the notice and OnChange
    // still gets the values, but OnStored is not called.
    bool stored = false;
    try {
        settings_.Save();
        stored = true;
    } catch (const Exception& e) {
        notice = e.Message();
    }
    if (OnChange) {
        const std::string applied = OnChange(value);
        // The line break goes in only between two messages: "A" from the save and "B" from
        // OnChange give "A", a break, then "B"; if either is empty, the other stands alone.
        notice += notice.empty() || applied.empty() ? applied : "\n" + applied;
    }
    // After OnChange, which may have changed the main window's values.
    if (stored && OnStored) OnStored();
    ShowNotice(notice);
}
