/*
 * Starts the built window program in a shell with a chosen set of language variables and checks
 * the options that only print: the version line, the refusal of an unknown option, the help text
 * in the language the environment picks, and the failure when standard output cannot be written.
 * Each case goes through RunProgram, which builds one env command line and hands it to RunShell,
 * then compares the captured output and the exit status.
 */
#include <QTemporaryDir>
#include <QtTest>
#include <string>

#include "QuarzelVersion.h"
#include "support/Shell.h"

using quarzel::test::RunShell;

namespace {

// The built window program with Args in a shell, with no display at all unless Platform
// names one of Qt's, and with the language variables of Language alone.
quarzel::test::TShellRun RunProgram(const QString& Args, const QString& Language,
                                    const QString& Platform = "") {
    // Qt warns on standard error without a runtime folder of the user's own.
    const QTemporaryDir runtime;
    // env -u removes the display and language variables the calling shell may carry, so only
    // Platform and Language decide. Language is given as NAME=VALUE assignments for env to set,
    // and Args is left unquoted so that it may carry shell redirections.
    const QString command =
        "( env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "
        "XDG_RUNTIME_DIR=" +
        runtime.path() + " QT_QPA_PLATFORM=" + Platform + " " + Language + " " +
        QUARZEL_WINDOW_PATH + " " + Args + " )";
    // runtime is removed when it goes out of scope, so it must outlive RunShell, which returns
    // only after the program has ended.
    return RunShell(command.toStdString());
}

}  // namespace

// The options that print and end, which must work without a display.
class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void printsAndEnds_data();
    void printsAndEnds();
    void helpInTheLanguageOfTheEnvironment_data();
    void helpInTheLanguageOfTheEnvironment();
    void outputThatCannotBeWrittenFails();
};

void ProgramTest::printsAndEnds_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");
    const QString version = "quarzel " QUARZEL_VERSION "\n";
    // The version line is the same whatever the locale.
    QTest::newRow("--version") << "--version"
                               << "LC_ALL=de_DE.UTF-8"
                               << "" << version << 0;
    // With --version first, the c after it is not acted on and only the version line is printed.
    QTest::newRow("--version before c") << "--version c"
                                        << ""
                                        << "" << version << 0;
    // Refused before Qt looks for a display, which it would not find.
    QTest::newRow("unknown option, German")
        << "--bogus"
        << "LANG=de_DE.UTF-8"
        << "xcb"
        << "quarzel: Unbekannte Option: --bogus\nHilfe: quarzel --help\n"
        << 2;
    // A refused option ends with status 2, and LANGUAGE=en alone is enough to switch the texts to
    // English.
    QTest::newRow("unknown option, English")
        << "-x file"
        << "LANGUAGE=en"
        << ""
        << "quarzel: Unknown option: -x\nHelp: quarzel --help\n"
        << 2;
}

void ProgramTest::printsAndEnds() {
    QFETCH(QString, args);
    QFETCH(QString, language);
    QFETCH(QString, platform);
    QFETCH(QString, output);
    QFETCH(int, status);
    const auto run = RunProgram(args, language, platform);
    QCOMPARE(QString::fromStdString(run.Output), output);
    QCOMPARE(run.Status, status);
}

void ProgramTest::helpInTheLanguageOfTheEnvironment_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("start");
    const QString german = "quarzel " QUARZEL_VERSION
                           "\nZerlegt eine Datei in nummerierte Teile und setzt sie wieder "
                           "zusammen, in einem Fenster.\n\nAufruf:\n  quarzel [c] [DATEI]\n";
    const QString english = "quarzel " QUARZEL_VERSION
                            "\nSplits a file into numbered parts and joins them again, in a "
                            "window.\n\nUsage:\n  quarzel [c] [FILE]\n";
    // With nothing set, and with LC_ALL=C, the help is German. An English message locale gives
    // English, and LANGUAGE outranks LC_ALL.
    QTest::newRow("nothing set") << "--help"
                                 << "" << german;
    QTest::newRow("C") << "-h"
                       << "LC_ALL=C" << german;
    QTest::newRow("English locale") << "--help"
                                    << "LC_MESSAGES=en_GB.UTF-8" << english;
    QTest::newRow("LANGUAGE first") << "--help"
                                    << "LANGUAGE=de:en LC_ALL=en_US.UTF-8" << german;
}

void ProgramTest::helpInTheLanguageOfTheEnvironment() {
    QFETCH(QString, args);
    QFETCH(QString, language);
    QFETCH(QString, start);
    const auto run = RunProgram(args, language);
    // Only the opening lines up to the usage are compared; on failure the whole output is printed.
    QVERIFY2(QString::fromStdString(run.Output).startsWith(start), run.Output.c_str());
    QCOMPARE(run.Status, 0);
}

void ProgramTest::outputThatCannotBeWrittenFails() {
    // Writing to /dev/full fails for lack of space, which must end even --version with status 1.
    // The redirection reaches the program because Args is passed to the shell unquoted, and the
    // three error lines still reach the captured output.
    const auto run = RunProgram("--version >/dev/full", "LANG=de_DE.UTF-8");
    QCOMPARE(run.Status, 1);
    // Every line an error line, as the tool reports.
    QCOMPARE(QString::fromStdString(run.Output),
             QString("quarzel: Die Datei konnte nicht geschrieben werden: \nquarzel: -\n"
                     "quarzel: No space left on device\n"));
}

QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
