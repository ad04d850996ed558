#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// An edit with a browse button at its right end; the base of the file and folder edits.
class TBrowseEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText)

public:
    explicit TBrowseEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    QLineEdit* Edit() const { return edit_; }
    QToolButton* BrowseButton() const { return button_; }

protected:
    virtual void Browse() = 0;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* edit_;
    QToolButton* button_;
};
