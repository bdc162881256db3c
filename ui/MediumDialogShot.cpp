// Shows the question for a medium with a medium found, for the screenshots of the README.
//   quarzel-medium-dialog-shot eject|choices      (language from the locale)
#include <cstring>
#include <string>

#include "platform/SplitLanguage.h"
#include "ui/TMediumDialog.h"
#include "ui/TQtApplication.h"

int main(int argc, char** argv) {
    using namespace quarzel;
    TQtApplication application(argc, argv);
    const TSplitLanguage language = LanguageFromEnvironment();
    application.SetLanguage(language);
    const bool choose = argc > 1 && std::strcmp(argv[1], "choices") == 0;
    TMediumPrompt prompt;
    prompt.Caption = "Info";
    prompt.Text = Tr(language, "2. Datenträger von 3 einlegen:\n", "Insert disk 2 of 3\n") +
                  std::string("/media/root/STICK1/film.bin.001");
    if (choose) {
        prompt.Arrivals = [language] {
            return std::string(Tr(language,
                                  "Gefunden: STICK2 in /media/root/STICK2, 58 MB frei\n"
                                  "Gefunden: STICK3 in /media/root/STICK3, 29 MB frei",
                                  "Found: STICK2 at /media/root/STICK2, 58 MB free\n"
                                  "Found: STICK3 at /media/root/STICK3, 29 MB free"));
        };
        prompt.Choices = {Tr(language, "STICK2 in /media/root/STICK2, 58 MB frei",
                             "STICK2 at /media/root/STICK2, 58 MB free"),
                          Tr(language, "STICK3 in /media/root/STICK3, 29 MB frei",
                             "STICK3 at /media/root/STICK3, 29 MB free")};
    } else {
        prompt.Arrivals = [language] {
            return std::string(Tr(language, "Gefunden: STICK2 in /media/root/STICK2, 58 MB frei",
                                  "Found: STICK2 at /media/root/STICK2, 58 MB free"));
        };
    }
    prompt.Eject = [] { return TEjectReport(); };
    TMediumDialog dialog(prompt, language);
    dialog.Ask();
    return 0;
}
