/*
 * Joins Qt's application with the TApplication interface that the engine and the window call. The
 * constructor remembers the previous Application and puts itself there, and the destructor puts
 * the previous one back. MessageBox turns the platform's button and icon flags into a QMessageBox
 * with button texts in the chosen language. AskForMedium opens a TMediumDialog instead. notify
 * catches std::exception from event handlers and shows it in a message box.
 */
#include "TQtApplication.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "QuarzelVersion.h"
#include "ui/TMediumDialog.h"

namespace quarzel {

namespace {

// The low four bits of Flags pick the buttons and the next four pick the icon.
constexpr int ButtonMask = 0x0F;
constexpr int IconMask = 0xF0;
// Not among the platform's flags: the icon of the exception display.
constexpr int MB_ICONERROR = 0x10;

struct TButtonKind {
    int Id;
    QMessageBox::StandardButton Standard;
    const char* German;
    const char* English;
};

constexpr TButtonKind Ok{IDOK, QMessageBox::Ok, "OK", "OK"};
constexpr TButtonKind Cancel{IDCANCEL, QMessageBox::Cancel, "Abbrechen", "Cancel"};
constexpr TButtonKind Yes{IDYES, QMessageBox::Yes, "Ja", "Yes"};
constexpr TButtonKind No{IDNO, QMessageBox::No, "Nein", "No"};

// Any button flag other than OK/Cancel or Yes/No gives a single OK.
std::vector<TButtonKind> ButtonsOf(int Flags) {
    switch (Flags & ButtonMask) {
        case MB_OKCANCEL:
            return {Ok, Cancel};
        case MB_YESNO:
            return {Yes, No};
        default:
            return {Ok};
    }
}

QMessageBox::Icon IconOf(int Flags) {
    switch (Flags & IconMask) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

TQtApplication::TQtApplication(int& Argc, char** Argv)
    : QApplication(Argc, Argv), FPrevious(Application) {
    setApplicationName("Quarzel");
    setApplicationVersion(QUARZEL_VERSION);
    setDesktopFileName(QUARZEL_DESKTOP_ID);
    QIcon icon;
    // One file per size lets Qt pick the nearest image for each use.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QString(":/icons/quarzel-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
    Application = this;
}

TQtApplication::~TQtApplication() {
    Application = FPrevious;
}

void TQtApplication::SetLanguage(TSplitLanguage Value) {
    FLanguage = Value;
    // Removing first keeps a German translation from staying installed after a switch away from
    // German.
    removeTranslator(&FTranslator);
    if (Value != lanDE) {
        return;
    }
    // Only German loads a translation; in English, Qt's own texts are used as they are.
    if (FTranslator.load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&FTranslator);
    } else {
        qWarning("Qt's German translation is missing; its dialogs stay in English.");
    }
}

int TQtApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    // The box starts without buttons, so it shows only those added below, each with its text in
    // FLanguage.
    QMessageBox box(IconOf(Flags), QString::fromStdString(Caption), QString::fromStdString(Text),
                    QMessageBox::NoButton, activeWindow());
    const std::vector<TButtonKind> kinds = ButtonsOf(Flags);
    std::vector<QPushButton*> buttons;
    for (const TButtonKind& kind : kinds) {
        buttons.push_back(box.addButton(kind.Standard));
        buttons.back()->setText(FLanguage == lanDE ? kind.German : kind.English);
    }
    // The first button, OK or Yes, is the default.
    box.setDefaultButton(buttons.front());
    // Escape means Cancel only for OK/Cancel; with Yes/No no Escape button is set here.
    if ((Flags & ButtonMask) == MB_OKCANCEL) {
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    // The clicked button is mapped back to its id by position. A box closed without any of these
    // buttons gives IDCANCEL.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) {
            return kinds[i].Id;
        }
    }
    return IDCANCEL;
}

int TQtApplication::AskForMedium(TMediumPrompt& Prompt) {
    TMediumDialog dialog(Prompt, FLanguage, activeWindow());
    return dialog.Ask();
}

void TQtApplication::ProcessMessages() {
    processEvents();
}

void TQtApplication::ShowException(const std::exception& E) {
    MessageBox(E.what(), applicationDisplayName().toStdString(), MB_OK | MB_ICONERROR);
}

bool TQtApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& E) {
        // Only exceptions derived from std::exception are caught; the event then counts as not
        // handled.
        ShowException(E);
        return false;
    }
}

}  // namespace quarzel
