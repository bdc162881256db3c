#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace quarzel {

// A framed group of radio buttons, one per line of its items; ItemIndex is the chosen one.
// Tab into the group, and its key, land on the chosen item, so that Space there changes nothing.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    explicit TRadioGroup(QWidget* Parent);

    // -1 when no item is chosen.
    int ItemIndex() const;
    // Chooses the item Index; other values change nothing.
    void SetItemIndex(int Index);
    QStringList Items() const;
    // One item per line; the chosen item stays chosen while it exists.
    void SetItems(const QString& Lines);
    QRadioButton* Button(int Index) const;

  signals:
    // The user chose an item.
    void Click();

  protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    // Tab lands on the chosen item only; the arrow keys move between the items.
    void SetTabStops();

    QButtonGroup* FButtons;
};

}  // namespace quarzel
