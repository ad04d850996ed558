#pragma once

#include <QGroupBox>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons, one per item, stacked in a column: one tab stop, entered at
// the checked item, with the arrow keys moving between the items.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // The selected item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;
    int Count() const;

    // Fires when another item becomes selected, by the user or by the program.
    std::function<void(QObject& sender)> OnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceButtons();
    void FixTabStop();

    QButtonGroup* group_;
};
