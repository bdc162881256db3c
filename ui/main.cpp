#include <exception>
#include <string>
#include <vector>

#include "platform/SettingsPath.h"
#include "ui/TForm1.h"
#include "ui/TQtApplication.h"

int main(int argc, char** argv) {
    // Qt takes its own options out of argv; what stays is the program's command line.
    quarzel::TQtApplication application(argc, argv);
    try {
        quarzel::TForm1 form(quarzel::SettingsFileName(application.ExeName()),
                             std::vector<std::string>(argv + 1, argv + argc));
        application.SetLanguage(form.Splitter.Language());
        form.show();
        quarzel::TQtApplication::exec();
    } catch (const std::exception& E) {
        application.ShowException(E);
    }
    return 0;
}
