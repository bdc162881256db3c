/*
 * Gives the main window its keyboard access. The constructor links each label to its field as
 * buddy and installs this object as event filter on the source and destination fields.
 * SetMnemonics puts an '&' before the chosen letter of each control's current text, so it must run
 * after the controls have their texts in that language. eventFilter turns the keys that open a
 * combo box's list into a click on the field's browse button. ShownText takes the marks out again.
 */
#include "TKeyboardAccess.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <initializer_list>

#include "ui/TForm1.h"
#include "ui/TRadioGroup.h"

namespace quarzel {

namespace {

// Puts '&' before the first occurrence of Key, case-sensitive; when Key does not occur the text
// comes back unchanged. For example, "Source" with 'u' gives "So&urce".
QString Marked(QString Text, QChar Key) {
    const qsizetype at = Text.indexOf(Key);
    if (at >= 0) {
        Text.insert(at, '&');
    }
    return Text;
}

// Marks the first Key in Control's text.
void Mark(QWidget* Control, QChar Key) {
    if (auto* label = qobject_cast<QLabel*>(Control)) {
        label->setText(Marked(label->text(), Key));
        // The label is resized to fit its new text.
        label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(Control)) {
        button->setText(Marked(button->text(), Key));
    } else if (auto* group = qobject_cast<QGroupBox*>(Control)) {
        group->setTitle(Marked(group->title(), Key));
    }
}

bool IsListKey(const QKeyEvent& Event) {
    // The keypad flag is dropped so that the Down arrow of the numeric keypad counts as well.
    const Qt::KeyboardModifiers modifiers = Event.modifiers() & ~Qt::KeypadModifier;
    return (Event.key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
           (Event.key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}

struct TMnemonic {
    QWidget* Control;
    char German;
    char English;
};

}  // namespace

// Form is the QObject parent, so the window deletes this object. A label's buddy is the field that
// its mnemonic moves the focus to.
TKeyboardAccess::TKeyboardAccess(TForm1& Form) : QObject(&Form), FForm(Form) {
    Form.SplitSizeL->setBuddy(Form.SplitSizeE);
    Form.SourceL->setBuddy(Form.SourceE);
    Form.DestDirL->setBuddy(Form.DestE);
    Form.SplitOptions.RecoveryL->setBuddy(Form.SplitOptions.RecoveryE);
    Form.SourceE->installEventFilter(this);
    Form.DestE->installEventFilter(this);
}

void TKeyboardAccess::SetMnemonics(TSplitLanguage Language) {
    // "Info" and "Stop" read the same in both languages, and so do their keys.
    const std::initializer_list<TMnemonic> mnemonics = {
        {FForm.ActionRG, 'V', 'P'},
        {FForm.SplitSizeL, 'S', 'S'},
        {FForm.RequestCB, 'B', 'R'},
        {FForm.OverwriteCB, 'W', 'W'},
        {FForm.SplitOptions.ManifestCB, 'L', 'l'},
        {FForm.SplitOptions.RecoveryL, 'e', 'v'},
        {FForm.CompleteBtn, 'p', 'm'},
        {FForm.SourceL, 'Q', 'u'},
        {FForm.DestDirL, 'Z', 'D'},
        {FForm.ActionBitBtn, 'k', 'o'},
        {FForm.InfoBitBtn, 'I', 'I'},
        {FForm.StopBitBtn, 't', 't'},
        {FForm.CloseBitBtn, 'h', 'C'},
    };
    // Any language other than lanDE takes the English letter.
    for (const TMnemonic& mnemonic : mnemonics) {
        Mark(mnemonic.Control, QChar(Language == lanDE ? mnemonic.German : mnemonic.English));
    }
}

bool TKeyboardAccess::eventFilter(QObject* Watched, QEvent* Event) {
    // Any event other than a press of F4 or Alt+Down goes on to the field unchanged.
    if (Event->type() != QEvent::KeyPress || !IsListKey(*static_cast<QKeyEvent*>(Event))) {
        return false;
    }
    // Only SourceE and DestE carry this filter, so any watched object other than SourceE stands
    // for DestE.
    QPushButton* const opener = Watched == FForm.SourceE ? FForm.SourceBtn : FForm.DestBtn;
    // A held key opens one dialog, as it would open one list.
    if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat() && opener->isEnabled()) {
        opener->click();
    }
    // The key is consumed even when no dialog opens, so the line edit never sees it.
    return true;
}

// Drops each '&' that has a character after it and keeps that character. For example, "So&urce"
// gives "Source", "a&&b" gives "a&b", and a trailing '&' stays.
QString ShownText(const QString& Text) {
    QString shown;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == '&' && i + 1 < Text.size()) {
            ++i;
        }
        shown += Text[i];
    }
    return shown;
}

}  // namespace quarzel
