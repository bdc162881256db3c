#pragma once

#include <QDialog>

#include "platform/SplitLanguage.h"
#include "platform/TMediumPrompt.h"
#include "platform/TMountWatch.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSocketNotifier;

namespace quarzel {

// The question for a medium: its text, the media that arrive while it is shown, a list where
// the user chooses among several, and a button that ejects the medium written last.
class TMediumDialog : public QDialog {
    Q_OBJECT

  public:
    // Prompt outlives the dialog; the chosen row goes to its Choice on OK.
    TMediumDialog(TMediumPrompt& Prompt, TSplitLanguage Language, QWidget* Parent = nullptr);
    ~TMediumDialog() override;

    // Asks; IDOK or IDCANCEL.
    int Ask();
    void EjectBtnClick();

    QLabel* TextL;
    // What Prompt.Arrivals says; hidden while it says nothing.
    QLabel* ArrivalsL;
    QLabel* ChoicesL;
    QListWidget* ChoicesLB;
    QPushButton* EjectBtn;
    // What the ejection did.
    QLabel* EjectedL;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    void done(int Result) override;

  private:
    void ShowArrivals();
    void MountTableChanged();

    TMediumPrompt& FPrompt;
    TSplitLanguage FLanguage;
    TMountWatch FWatch;
    QSocketNotifier* FNotifier = nullptr;
};

}  // namespace quarzel
