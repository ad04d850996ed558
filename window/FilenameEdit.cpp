/*
 * Turns the field's text into a file name and back around Qt's file dialog. Browse starts from
 * FileName, which takes quotes off, and writes the choice back with quotes when it holds a space,
 * so the text can be read again as a command line.
 */
#include "window/FilenameEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

QString FirstCommandLineItem(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] <= u' ') ++i;
    QString item;
    bool quoted = false;
    // Quotes switch the state wherever they stand and are dropped: "a b"c d gives a bc. An
    // unclosed quote runs to the end of the text.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c <= u' ' && !quoted) {
            break;
        } else {
            item += c;
        }
    }
    return item;
}

QString QtFileDialogFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList choices;
    // Takes the parts in pairs, so a last description without a pattern is dropped.
    // Text|*.txt;*.log becomes Text (*.txt *.log).
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        choices << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return choices.join(QStringLiteral(";;"));
}

TFilenameEdit::TFilenameEdit(QWidget* parent) : BrowseEdit(parent) {}

QString TFilenameEdit::FileName() const {
    const QString text = Text();
    const QFileInfo info(text);
    // The whole text is tried first, so an existing file whose name has blanks is found even when
    // typed without quotes.
    if (!text.isEmpty() && info.exists() && !info.isDir()) return text;
    return FirstCommandLineItem(text);
}

void TFilenameEdit::Browse() {
    const QString current = FileName();
    QFileDialog dialog(this, QString(), QFileInfo(current).path(), QtFileDialogFilter(filter_));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Opens on the file named, when there is one, rather than on an empty name in its folder.
    if (QFileInfo(current).isFile()) dialog.selectFile(current);
    ShowPlacesWhole(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().constFirst();
    // A name with blanks goes in quotes, which FileName takes off again.
    SetText(chosen.contains(u' ') ? u'"' + chosen + u'"' : chosen);
}
