#pragma once

#include <QString>
#include <QWidget>

class QFileDialog;
class QLineEdit;
class QToolButton;

// An edit with a browse button at its right end; the base of the file and folder edits.
// Alt+Down or F4 in the edit presses the button, as the edit's tooltip says.
class BrowseEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText)

public:
    explicit BrowseEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    QLineEdit* Edit() const { return edit_; }
    QToolButton* BrowseButton() const { return button_; }

protected:
    virtual void Browse() = 0;
    // Widens the list of places of Qt's own file dialog to its longest name ("Компьютер"),
    // which the dialog's fixed share of its width cuts short.
    static void ShowPlacesWhole(QFileDialog& dialog);
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QToolButton* button_;
};
