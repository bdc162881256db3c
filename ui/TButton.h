#pragma once

#include <QPushButton>

namespace quarzel {

// A push button that Return and Enter press as well as Space, as a focused button is pressed
// on the desktops this window's users come from.
class TButton : public QPushButton {
    Q_OBJECT

  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

}  // namespace quarzel
