// Shows the window while it reads back a split from its medium, for the screenshots of the
// README: splits SOURCE into the folder DEST as the window does and holds the run part-way
// through the read-back, its progress drawn, until the program is ended. The folder stands in
// for a stick labelled with its name.
//   quarzel-read-back-shot SOURCE DEST      (language from the locale)
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdio>

#include "ui/TForm1.h"
#include "ui/TQtApplication.h"

int main(int argc, char** argv) {
    quarzel::TQtApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE DEST\n", argv[0]);
        return 2;
    }
    quarzel::TForm1 form("", {});
    form.SourceE->setText(QString::fromLocal8Bit(argv[1]));
    form.DestE->setText(QString::fromLocal8Bit(argv[2]));
    form.SplitSizeE->setText("10000");
    // A folder that is no user medium reads back only when asked to.
    form.Splitter.SetReadBack(quarzel::TReadBackChoice::Always);
    const std::string stick = QFileInfo(QString::fromLocal8Bit(argv[2])).fileName().toStdString();
    const auto shown = form.Splitter.OnReadBackProgress;
    form.Splitter.OnReadBackProgress = [&shown, &stick](const std::string&, int Percent,
                                                        bool& Abort) {
        shown(stick, Percent, Abort);
        if (Percent >= 40) {
            QEventLoop held;
            held.exec();
        }
    };
    form.show();
    form.ActionBitBtnClick();
    return 0;
}
