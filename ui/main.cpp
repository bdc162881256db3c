#include <exception>
#include <string>
#include <vector>

#include "platform/SettingsPath.h"
#include "platform/SplitLanguage.h"
#include "ui/TForm1.h"
#include "ui/TQtApplication.h"
#include "ui/TWindowCommandLine.h"

int main(int argc, char** argv) {
    using quarzel::TWindowCommandLine;
    // The version, the help and the refusal of an option need no display, so they are
    // answered before Qt looks for one, which ends the program where there is none.
    const TWindowCommandLine early(std::vector<std::string>(argv + 1, argv + argc));
    if (early.Action() != TWindowCommandLine::TAction::Open) {
        return early.Print(quarzel::LanguageFromEnvironment());
    }
    // Qt takes its own options after the first argument out of argv; what stays is the
    // program's command line.
    quarzel::TQtApplication application(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        quarzel::TForm1 form(quarzel::SettingsFileName(application.ExeName()), args);
        application.SetLanguage(form.Splitter.Language());
        form.show();
        quarzel::TQtApplication::exec();
    } catch (const std::exception& E) {
        application.ShowException(E);
    }
    return 0;
}
