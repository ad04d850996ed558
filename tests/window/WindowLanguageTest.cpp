// Every text of the main window, the book view and the About box, walked widget by widget in
// each language: none empty, none in the other language, none wider than its control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/i18n/Language.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "window/AboutForm.h"
#include "window/Application.h"
#include "window/BookView.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/MainForm.h"

namespace fs = std::filesystem;

namespace {

// Names, formats, keys, the device the window's page stands for and the months of the build
// date (the compiler's form) that a Russian text keeps in Latin letters.
const std::set<QString> kLatinNames = {
    "Folimar", "Mobile",      "for", "BMP", "PNG",   "PBM", "XBM",   "CBZ",    "XTC", "XTCH", "raw",
    "EPUB",    "FictionBook", "fb",  "zip", "epub",  "txt", "bin",   "UTF",    "KOI", "cp",   "Unicode",
    "OLED",    "LCD",         "SSD", "SH",  "Nokia", "PCD", "Sharp", "Xteink", "Txt", "Alt",  "Ctrl",
    "Shift",   "window",      "Jan", "Feb", "Mar",   "Apr", "May",   "Jun",    "Jul", "Aug",  "Sep",
    "Oct",     "Nov",         "Dec", "MSB", "LSB",   "h",   "v",     "x",      "X",   "C"};

struct Seen {
    QString where;
    QString text;
    int width = 0;      // what the text takes, 0 where the control wraps or scrolls it
    int room = 0;       // what the control gives it
    bool fixed = true;  // a text the control always has; a label may wait for what it shows
};

QString Shown(QString text) {
    // A mnemonic's "&" is drawn as an underline, "&&" as one "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QString Where(const QWidget* widget) {
    QString path = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                  : widget->objectName();
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
        if (!up->objectName().isEmpty()) path = up->objectName() + "/" + path;
    return path;
}

// The texts of one window, with the width each needs and the width it has.
std::vector<Seen> TextsOf(QWidget& window) {
    std::vector<Seen> seen;
    seen.push_back({Where(&window) + " (title)", window.windowTitle(), 0, 0});
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) continue;
        const QFontMetrics metrics(widget->font());
        const QString where = Where(widget);
        const QStyle* style = widget->style();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty() && (!label->pixmap().isNull() || label->objectName().isEmpty()))
                continue;
            const QString text = Shown(label->text());
            const int room =
                label->contentsRect().width() - 2 * label->margin() - 2 * std::max(label->indent(), 0);
            seen.push_back(
                {where, text, label->wordWrap() ? 0 : metrics.horizontalAdvance(text), room, false});
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            const QString text = Shown(check->text());
            const int box = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
                            style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            seen.push_back({where, text, metrics.horizontalAdvance(text) + box, check->width()});
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            const QString text = Shown(radio->text());
            const int box = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
                            style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
            seen.push_back({where, text, metrics.horizontalAdvance(text) + box, radio->width()});
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (button->text().isEmpty() && !button->icon().isNull()) continue;
            const QString text = Shown(button->text());
            const int frame = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            seen.push_back({where, text, metrics.horizontalAdvance(text) + frame, button->width()});
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            const QString text = Shown(group->title());
            seen.push_back({where, text, metrics.horizontalAdvance(text) + 8, group->width()});
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The list opens as wide as its longest item; the texts are checked for language.
            for (int i = 0; i < combo->count(); ++i)
                seen.push_back({where + QStringLiteral("[%1]").arg(i), combo->itemText(i), 0, 0});
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            if (!spin->suffix().isEmpty())
                seen.push_back({where + " (suffix)", spin->suffix().trimmed(), 0, 0});
            if (!spin->specialValueText().isEmpty())
                seen.push_back({where + " (special)", spin->specialValueText(), 0, 0});
        }
        if (!widget->toolTip().isEmpty()) seen.push_back({where + " (hint)", widget->toolTip(), 0, 0});
    }
    return seen;
}

// What in a text belongs to the other language: a Cyrillic letter in English; in Russian a
// word of Latin letters alone that is not a name.
QString Foreign(const QString& text, Language language) {
    if (language == Language::English) {
        static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}+"));
        return cyrillic.match(text).captured();
    }
    // Identifiers and file names (with digits, dots, hyphens or underscores) and names in capitals
    // (formats, encodings) are names; so are the keys of the keyboard.
    static const QRegularExpression token(QStringLiteral("[A-Za-z0-9._+@-]+"));
    static const QRegularExpression capitals(QStringLiteral("^[A-Z0-9]+$"));
    for (auto it = token.globalMatch(text); it.hasNext();) {
        for (const QString& word : it.next().captured().split(QRegularExpression(QStringLiteral("[+]")))) {
            const bool name = word.contains(QRegularExpression(QStringLiteral("[0-9._@-]"))) ||
                              capitals.match(word).hasMatch() || kLatinNames.count(word) > 0;
            if (!name && word.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) return word;
        }
    }
    return {};
}

class WindowLanguage : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        configHome.emplace("XDG_CONFIG_HOME", config.Path().c_str());
        Application.SetLanguage(GetParam());
        std::ofstream(dir / "book.txt", std::ios::binary) << "A short book.\n";
    }
    void TearDown() override { Application.SetLanguage(Language::Russian); }

    void Check(QWidget& window) {
        for (const Seen& seen : TextsOf(window)) {
            SCOPED_TRACE(seen.where.toStdString() + ": \"" + seen.text.toStdString() + "\"");
            if (seen.fixed) {
                EXPECT_FALSE(seen.text.trimmed().isEmpty());
            }
            EXPECT_EQ(Foreign(seen.text, GetParam()).toStdString(), "");
            EXPECT_LE(seen.width, seen.room);
        }
    }

    ScratchDir config;
    std::optional<ScopedEnv> configHome;
    ScratchDir dir;
};

TEST_P(WindowLanguage, EveryTextIsWordedAndFitsItsControl) {
    TForm1 form;
    Form1 = &form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    {
        SCOPED_TRACE("main window");
        Check(form);
    }

    form.EdFile->SetText(QString::fromStdString((dir / "book.txt").string()));
    form.BtBook->click();
    ASSERT_NE(form.Book(), nullptr);
    {
        SCOPED_TRACE("book view");
        Check(*form.Book());
    }

    TFmAboutDlg about(&form);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    {
        SCOPED_TRACE("About box");
        Check(about);
    }
    Form1 = nullptr;
}

// Qt's own boxes and dialogs take their words from Qt's catalogue, loaded and dropped with the
// program's language: a Russian window must not offer an English "Cancel", nor keep "Отмена"
// after a switch to English.
TEST_P(WindowLanguage, QtsOwnDialogsSpeakTheLanguage) {
    const bool russian = GetParam() == Language::Russian;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Folimar"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(Shown(box.button(QMessageBox::Cancel)->text()), russian ? "Отмена" : "Cancel");

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(Shown(lookIn->text()), russian ? "Перейти к:" : "Look in:");
}

// Qt's file and folder dialogs give their list of places a share of their width that can cut the
// Russian "Компьютер" short; the window's dialogs show every place whole.
TEST_P(WindowLanguage, TheFileDialogsShowEveryPlaceWhole) {
    TForm1 form;
    Form1 = &form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (BrowseEdit* edit : std::vector<BrowseEdit*>{form.EdFile, form.EdDir}) {
        SCOPED_TRACE(Where(edit).toStdString());
        int room = -1;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            // As narrow as the dialog's divider lets it be: where a window manager's fonts are
            // wider, or Qt's stored dialog state narrower, this is where the list starts.
            if (auto* divider = dialog->findChild<QSplitter*>(QStringLiteral("splitter")))
                divider->setSizes({1, dialog->width()});
            if (auto* places = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"))) {
                room = places->viewport()->width();
                needed = places->sizeHintForColumn(0);
            }
            dialog->reject();
        });
        edit->BrowseButton()->click();
        EXPECT_GT(needed, 0);
        EXPECT_LE(needed, room);
    }
    Form1 = nullptr;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowLanguage,
                         ::testing::Values(Language::Russian, Language::English), [](const auto& param) {
                             return param.param == Language::Russian ? "Russian" : "English";
                         });

}  // namespace
