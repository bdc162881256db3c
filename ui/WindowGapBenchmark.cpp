// Splits SOURCE into the folder DEST in the window, as a user would, and prints the longest
// time during the run in which the window's event loop did not run, and the run's wall time.
//   quarzel-window-gap-benchmark SOURCE DEST SIZE_KBYTE
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "ui/TForm1.h"
#include "ui/TQtApplication.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    quarzel::TQtApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE DEST SIZE_KBYTE\n", argv[0]);
        return 2;
    }
    quarzel::TForm1 form("", {});
    form.SourceE->setText(QString::fromLocal8Bit(argv[1]));
    form.DestE->setText(QString::fromLocal8Bit(argv[2]));
    form.SplitSizeE->setText(QString::fromLocal8Bit(argv[3]));
    form.show();
    // A zero-interval timer fires each time the event loop runs.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start();
    clock.start();
    form.ActionBitBtnClick();
    const qint64 end = clock.nsecsElapsed();
    longest = std::max(longest, end - last);
    std::printf("longest without messages: %.3f s\nwall: %.3f s\n", longest / 1e9, end / 1e9);
    return 0;
}
