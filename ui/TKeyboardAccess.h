#pragma once

#include <QObject>

#include "platform/SplitLanguage.h"

class QWidget;

namespace quarzel {

class TForm1;

// What the window needs for a user without a mouse: labels whose mnemonic leads to their
// field, a mnemonic on every command, and the key that opens a combo box's list (Alt+Down,
// F4) opening the file dialog of the source and destination fields.
class TKeyboardAccess : public QObject {
    Q_OBJECT

  public:
    // Links Form's labels to their fields and watches the two path fields; Form outlives it.
    explicit TKeyboardAccess(TForm1& Form);

    // Marks the mnemonics in the texts of Language, which the controls show now.
    void SetMnemonics(TSplitLanguage Language);

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    TForm1& FForm;
};

// Control's text with the mnemonic mark taken out: what the control shows.
QString ShownText(const QString& Text);

}  // namespace quarzel
