#pragma once

#include <QApplication>
#include <QTranslator>

#include "engine/FileSplitter.h"
#include "platform/TApplication.h"

namespace quarzel {

// The program's application object: Qt's, and the one the engine and the window ask and
// report through. Installs itself as Application for its lifetime.
class TQtApplication : public QApplication, public TApplication {
  public:
    TQtApplication(int& Argc, char** Argv);
    ~TQtApplication() override;

    // The language of the boxes' buttons and of Qt's own dialogs.
    void SetLanguage(TSplitLanguage Value);

    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override;
    // A dialog of its own: the media that arrive while it is shown, a choice, an eject.
    int AskForMedium(TMediumPrompt& Prompt) override;
    void ProcessMessages() override;
    void ShowException(const std::exception& E) override;

    // An exception that leaves an event handler is shown, and the loop goes on.
    bool notify(QObject* Receiver, QEvent* Event) override;

  private:
    TApplication* FPrevious;
    TSplitLanguage FLanguage = lanDE;
    QTranslator FTranslator;
};

}  // namespace quarzel
