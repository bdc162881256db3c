#include "TButton.h"

#include <QKeyEvent>

namespace quarzel {

void TButton::keyPressEvent(QKeyEvent* Event) {
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key presses once, as Space does.
        if (!Event->isAutoRepeat()) {
            click();
        }
        return;
    }
    QPushButton::keyPressEvent(Event);
}

}  // namespace quarzel
