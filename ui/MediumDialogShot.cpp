// Shows the question for a medium, for the screenshots of the README: with one medium found,
// with two to choose from, or with one found after the medium written last refused its eject
// because programs hold it.
//   quarzel-medium-dialog-shot eject|choices|busy      (language from the locale)
#include <cstring>
#include <string>

#include "engine/text/MediumTexts.h"
#include "platform/MediumEject.h"
#include "platform/SplitLanguage.h"
#include "ui/TMediumDialog.h"
#include "ui/TQtApplication.h"

int main(int argc, char** argv) {
    using namespace quarzel;
    TQtApplication application(argc, argv);
    const TSplitLanguage language = LanguageFromEnvironment();
    application.SetLanguage(language);
    // With no argument the eject shot is shown. Any word other than choices or busy gives the same
    // dialog as eject.
    const char* kind = argc > 1 ? argv[1] : "eject";
    const bool choose = std::strcmp(kind, "choices") == 0;
    TMediumPrompt prompt;
    prompt.Caption = "Info";
    // This matches the prompt the main window builds for the second of three media: the count
    // line, then the part file that goes on it.
    prompt.Text = Tr(language, "2. Datenträger von 3 einlegen:\n", "Insert disk 2 of 3\n") +
                  std::string("/media/root/STICK1/film.bin.001");
    if (choose) {
        // Arrivals returns one line per medium found. In the choices shot two media are listed,
        // and Choices offers both for picking.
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
    // The int argument is ignored, and every eject reports STICK1 as busy with two holding
    // processes. That way the refusal text lists holders, and the retry flag comes from the
    // outcome itself.
    prompt.Eject = [language](int) {
        TMedium written;
        written.MountPoint = "/media/root/STICK1";
        written.Label = "STICK1";
        TEjectOutcome busy;
        busy.Result = TEjectResult::Busy;
        busy.Holders = {{.Pid = 1234, .Name = "bash"}, {.Pid = 5678, .Name = "vlc"}};
        return TEjectReport{EjectOutcomeText(language, written, busy), busy.MayRetry()};
    };
    TMediumDialog dialog(prompt, language);
    // Only busy presses Eject before the dialog opens, so the refusal text is already on screen
    // when the dialog is asked.
    if (std::strcmp(kind, "busy") == 0) {
        dialog.EjectBtnClick();
    }
    // The answer from Ask is not used; the program exits with 0 whatever the user picks.
    dialog.Ask();
    return 0;
}
