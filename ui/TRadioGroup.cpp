/*
 * Shows a group box of radio buttons addressed by index. Each button's id in the QButtonGroup is
 * its position. SetItems builds or renames the buttons from lines of text. Only one button at a
 * time is a Tab stop: the checked one, or the first when none is checked. Toggles, focus changes
 * and rebuilds all call SetTabStops to keep that true.
 */
#include "TRadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarzel {

TRadioGroup::TRadioGroup(QWidget* Parent) : QGroupBox(Parent), FButtons(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->setSpacing(0);
    connect(FButtons, &QButtonGroup::idClicked, this, &TRadioGroup::Click);
    connect(FButtons, &QButtonGroup::idToggled, this, &TRadioGroup::SetTabStops);
}

bool TRadioGroup::event(QEvent* Event) {
    // Not on the item that had the focus last, which a choice made by the program leaves.
    if (Event->type() == QEvent::Shortcut && FButtons->checkedButton() != nullptr) {
        FButtons->checkedButton()->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QGroupBox::event(Event);
}

bool TRadioGroup::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::FocusIn) {
        return false;
    }
    // A focused radio button makes itself the group's tab stop; the chosen one is.
    Watched->event(Event);
    SetTabStops();
    return true;
}

void TRadioGroup::SetTabStops() {
    const QList<QAbstractButton*> buttons = FButtons->buttons();
    for (QAbstractButton* button : buttons) {
        const bool stop =
            FButtons->checkedButton() != nullptr ? button->isChecked() : button == buttons.front();
        button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

int TRadioGroup::ItemIndex() const {
    // -1 when no button is checked.
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int Index) {
    // An index with no button is ignored.
    if (QAbstractButton* button = FButtons->button(Index)) {
        button->setChecked(true);
    }
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (QAbstractButton* button : FButtons->buttons()) {
        items << button->text();
    }
    return items;
}

void TRadioGroup::SetItems(const QString& Lines) {
    const QStringList items = Lines.split('\n');
    // Surplus buttons are deleted from the end; deleting a button also takes it out of the group.
    // For example, "a\nb" over three buttons deletes the third.
    while (FButtons->buttons().size() > items.size()) {
        delete FButtons->buttons().back();
    }
    for (int i = 0; i < items.size(); ++i) {
        // Existing ids are renamed and only missing ones are added. An empty Lines still gives one
        // button with empty text.
        if (QAbstractButton* button = FButtons->button(i)) {
            button->setText(items[i]);
            continue;
        }
        auto* button = new QRadioButton(items[i], this);
        FButtons->addButton(button, i);
        layout()->addWidget(button);
        button->installEventFilter(this);
    }
    SetTabStops();
}

QRadioButton* TRadioGroup::Button(int Index) const {
    // Every button in the group is a QRadioButton created by SetItems, so the cast holds.
    return static_cast<QRadioButton*>(FButtons->button(Index));
}

}  // namespace quarzel
