#pragma once

#include <QString>

#include "window/BrowseEdit.h"

// The first item of a text read as a command line: an item in double quotes may hold blanks
// and loses its quotes, an unquoted item ends at the first blank, and an empty text gives "".
QString FirstCommandLineItem(const QString& text);

// "Description|pattern|Description|pattern..." in the form the Qt file dialog takes:
// "Description (pattern);;...".
QString QtFileDialogFilter(const QString& filter);

// A file name edit whose browse button opens the system's dialog for one existing file.
class TFilenameEdit : public BrowseEdit {
    Q_OBJECT

public:
    explicit TFilenameEdit(QWidget* parent = nullptr);

    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }

    // The text when it names an existing file; otherwise the text's first command-line item,
    // so that a name the dialog put in quotes (it holds blanks) comes back without them.
    QString FileName() const;

protected:
    void Browse() override;

private:
    QString filter_;
};
