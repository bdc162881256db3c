/*
 * Tests the window's answers to the splitter engine's events and its small buttons (stop, close,
 * info, completeness check) on a window where no run is going. TScriptedApplication stands in for
 * message boxes. Answer queues a reply before the call, Boxes records each box shown as text,
 * caption and flags, and Unexpected lists boxes for which nothing was queued. init gives each test
 * a fresh temporary folder and application. cleanup fails a test that left a box unexpected or a
 * queued answer unused. Handler calls travel through a data column as std::function objects.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "UiSupport.h"
#include "platform/StreamErrors.h"
#include "support/TScriptedApplication.h"

using namespace quarzel;
using quarzel::test::MakeForm;
using quarzel::test::TScriptedApplication;
using quarzel::test::WriteAll;
using TBox = TScriptedApplication::TBox;
using TBoxes = std::vector<TBox>;

// This lets QTest::addColumn and QFETCH hold a std::function in a data row. It is written out in
// full because the THandlerCall alias is declared only below it.
Q_DECLARE_METATYPE(std::function<void(quarzel::TForm1&, bool&)>)

namespace {

using THandlerCall = std::function<void(TForm1&, bool&)>;

const char* const German = "de_DE.UTF-8";
const char* const English = "en_US.UTF-8";

}  // namespace

// The window's answers to the engine's events and its small commands, on an idle window.
class CommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void promptsAndTheirAnswers_data();
    void promptsAndTheirAnswers();
    void progressHandsTheStopToTheEngine();
    void stopQuestion();
    void closeWhenIdleAsksNothing();
    void infoBox();
    void completenessCheck_data();
    void completenessCheck();
    void completenessErrorPassesOn();

  private:
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TScriptedApplication> App;
};

void CommandsTest::init() {
    Dir = std::make_unique<QTemporaryDir>();
    App = std::make_unique<TScriptedApplication>();
}

void CommandsTest::cleanup() {
    // This is checked before the reset, so an answer one test left over cannot be taken by the
    // next test.
    QVERIFY2(App->Unexpected().empty(), "a message box came that the test did not expect");
    QCOMPARE(App->PendingAnswers(), std::size_t{0});
    App.reset();
    Dir.reset();
}

// An answer of 0 means no box is expected. "abort" is the flag the handler sets and "stop" is
// whether the form recorded a stop. Yes retries and leaves both false. No sets both. Cancel at a
// disk prompt aborts without recording a stop.
void CommandsTest::promptsAndTheirAnswers_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<THandlerCall>("call");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("abort");
    QTest::addColumn<bool>("stop");

    const THandlerCall missing = [](TForm1& F, bool& A) {
        F.SplitterMissingFile(2, "/m/x.002", A);
    };
    const QString missingDE = "Datei nicht gefunden:\n/m/x.002\n\nNochmal versuchen?";
    QTest::newRow("missing yes") << German << missing << int{IDYES} << missingDE << "Fehler"
                                 << int{MB_YESNO | MB_ICONQUESTION} << false << false;
    QTest::newRow("missing no") << German << missing << int{IDNO} << missingDE << "Fehler"
                                << int{MB_YESNO | MB_ICONQUESTION} << true << true;
    QTest::newRow("missing en") << English << missing << int{IDNO}
                                << "File not found:\n/m/x.002\n\nTry it again?"
                                << "Error" << int{MB_YESNO | MB_ICONQUESTION} << true << true;

    const auto space = [](std::int64_t Bytes) {
        return THandlerCall(
            [Bytes](TForm1& F, bool& A) { F.SplitterNoDiskSpace(0, "/m/x.000", Bytes, A); });
    };
    // The required space is given in whole KByte rounded down: 5000 bytes gives 4, 1023 gives 0,
    // and 2048 gives 2.
    QTest::newRow("space yes")
        << German << space(5000) << int{IDYES}
        << "Zu wenig Speicherplatz auf dem Datenträger:\nErforderlich: 4 KByte\n\n/m/x.000"
           "\n\nNochmal versuchen?"
        << "Fehler" << int{MB_YESNO | MB_ICONQUESTION} << false << false;
    QTest::newRow("space no, under 1 K")
        << German << space(1023) << int{IDNO}
        << "Zu wenig Speicherplatz auf dem Datenträger:\nErforderlich: 0 KByte\n\n/m/x.000"
           "\n\nNochmal versuchen?"
        << "Fehler" << int{MB_YESNO | MB_ICONQUESTION} << true << true;
    QTest::newRow("space en") << English << space(2048) << int{IDYES}
                              << "Not enough disk space:\nRequired: 2 KByte\n\n/m/x.000\n\nTry "
                                 "it again?"
                              << "Error" << int{MB_YESNO | MB_ICONQUESTION} << false << false;

    // Disk numbers are zero-based: 0 shows as the first disk and 2 as "3." or "disk 3". The German
    // text for the first disk leaves out the total of 7.
    const auto disk = [](int No) {
        return THandlerCall([No](TForm1& F, bool& A) { F.SplitterNextDisk(No, "/m/x.00", 7, A); });
    };
    QTest::newRow("first disk ok")
        << German << disk(0) << int{IDOK} << "1. Datenträger einlegen:\n/m/x.00"
        << "Info" << int{MB_OKCANCEL} << false << false;
    QTest::newRow("third disk cancel")
        << German << disk(2) << int{IDCANCEL} << "3. Datenträger von 7 einlegen:\n/m/x.00"
        << "Info" << int{MB_OKCANCEL} << true << false;
    QTest::newRow("first disk en")
        << English << disk(0) << int{IDOK} << "Insert first disk:\n/m/x.00"
        << "Info" << int{MB_OKCANCEL} << false << false;
    QTest::newRow("third disk en")
        << English << disk(2) << int{IDCANCEL} << "Insert disk 3 of 7\n/m/x.00"
        << "Info" << int{MB_OKCANCEL} << true << false;

    // Only with the overwrite box ticked does an existing file bring a question. The unticked row
    // expects no box and neither flag set.
    const THandlerCall exists = [](TForm1& F, bool& A) {
        F.OverwriteCB->setChecked(true);
        F.SplitterFileExists("/m/x", A);
    };
    QTest::newRow("exists yes") << German << exists << int{IDYES}
                                << "Datei existiert bereits:\n/m/x\n\nÜberschreiben und "
                                   "fortsetzen?"
                                << "Warnung" << int{MB_YESNO | MB_ICONWARNING} << false << false;
    QTest::newRow("exists no") << German << exists << int{IDNO}
                               << "Datei existiert bereits:\n/m/x\n\nÜberschreiben und "
                                  "fortsetzen?"
                               << "Warnung" << int{MB_YESNO | MB_ICONWARNING} << true << true;
    QTest::newRow("exists en") << English << exists << int{IDNO}
                               << "File already exists:\n/m/x\n\nOverwrite and continue?"
                               << "Warning" << int{MB_YESNO | MB_ICONWARNING} << true << true;
    const THandlerCall unticked = [](TForm1& F, bool& A) { F.SplitterFileExists("/m/x", A); };
    QTest::newRow("exists unticked") << German << unticked << 0 << ""
                                     << "" << 0 << false << false;
}

void CommandsTest::promptsAndTheirAnswers() {
    QFETCH(QString, locale);
    QFETCH(THandlerCall, call);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, flags);
    QFETCH(bool, abort);
    QFETCH(bool, stop);
    auto form = MakeForm(locale.toUtf8().constData());
    // A source of five parts: the window counts the media as the event passes them, not by
    // a count of its own.
    WriteAll(Dir->filePath("five"), QByteArray(5000, 'x'));
    // A split size of 1000 on 5000 bytes gives five parts.
    form->Splitter.SetSplitSize(1000);
    form->Splitter.SetSourceFile(Dir->filePath("five").toStdString());
    // The answer is queued only where a box is expected, so cleanup's PendingAnswers check fails
    // if the box never came.
    if (answer != 0) {
        App->Answer(answer);
    }
    bool Abort = false;
    call(*form, Abort);
    QCOMPARE(Abort, abort);
    QCOMPARE(form->StopRequested(), stop);
    const TBoxes expected =
        answer == 0 ? TBoxes{} : TBoxes{{text.toStdString(), caption.toStdString(), flags}};
    QCOMPARE(App->Boxes(), expected);
}

void CommandsTest::progressHandsTheStopToTheEngine() {
    auto form = MakeForm(German);
    WriteAll(Dir->filePath("quarzel.mp3"), QByteArray(10, 'x'));
    form->Splitter.SetSourceFile(Dir->filePath("quarzel.mp3").toStdString());
    // Abort starts as true to show that the progress handler sets it back to false while no stop
    // was asked for.
    bool Abort = true;
    form->SplitterBlockProgress(0, 42, Abort);
    QCOMPARE(Abort, false);
    QCOMPARE(form->BlockPB->value(), 42);
    form->SplitterFileProgress(4, 60, Abort);
    QCOMPARE(form->FilePB->value(), 60);
    // The label shows the source's name with the event's part number as a three-digit ending: part
    // 4 gives ".004".
    QCOMPARE(form->FileL->text(), QString("quarzel.mp3.004"));
    form->SplitterSumCheckProgress(7, Abort);
    QCOMPARE(form->BlockPB->value(), 7);
    // Each of the three progress calls lets the application process its events exactly once.
    QCOMPARE(App->ProcessMessagesCalls(), 3);

    App->Answer(IDYES);
    // Agreeing to stop is not acted on at once. The next progress event hands it to the engine by
    // setting Abort.
    form->StopBitBtnClick();
    form->SplitterSumCheckProgress(8, Abort);
    QCOMPARE(Abort, true);
}

void CommandsTest::stopQuestion() {
    for (const char* locale : {German, English}) {
        const bool de = locale == German;
        // A fresh application for each locale means Boxes holds only this round's two boxes.
        App.reset();
        App = std::make_unique<TScriptedApplication>();
        auto form = MakeForm(locale);
        App->Answer(IDNO);
        form->StopBitBtnClick();
        QVERIFY(!form->StopRequested());
        App->Answer(IDYES);
        form->StopBitBtnClick();
        QVERIFY(form->StopRequested());
        const TBox stop{de ? "Vorgang abbrechen?" : "Abort the process?", de ? "Abbruch" : "Abort",
                        MB_YESNO | MB_ICONQUESTION};
        QCOMPARE(App->Boxes(), (TBoxes{stop, stop}));
    }
}

void CommandsTest::closeWhenIdleAsksNothing() {
    auto form = MakeForm(German);
    form->show();
    form->CloseBitBtnClick();
    QVERIFY(App->Boxes().empty());
    QVERIFY(!form->isVisible());
    // Closing an idle window still records a stop request, without asking.
    QVERIFY(form->StopRequested());
}

void CommandsTest::infoBox() {
    for (const char* locale : {German, English}) {
        auto form = MakeForm(locale);
        App->Answer(IDOK);
        form->InfoBitBtnClick();
    }
    // Both locales show the same info text, so the application, kept across both rounds, records
    // two equal boxes.
    const TBox info{"Quarzel 1.3\n\n© Quarzel developers\n\n2002 - 2026\n" + std::string(29, '-') +
                        "\nhttps://quarzel.invalid/",
                    "Quarzel-Info", MB_OK | MB_ICONINFORMATION};
    QCOMPARE(App->Boxes(), (TBoxes{info, info}));
}

void CommandsTest::completenessCheck_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("text");
    const QString base = "<dir>/x.bin";
    // With only 000 present, both 001 and 002 are listed as missing. With 000 and 002 present,
    // only 001 is listed. Each listed name ends with a newline, except where part 000 itself is
    // missing: then only it is reported.
    QTest::newRow("complete") << German << QStringList{"000", "001", "002"}
                              << "Alle Dateien vorhanden.";
    QTest::newRow("complete en") << English << QStringList{"000", "001", "002"}
                                 << "All files found.";
    QTest::newRow("gaps") << German << QStringList{"000"}
                          << "Folgende Dateien sind nicht vorhanden:\n\n" + base + ".001\n" + base +
                                 ".002\n";
    QTest::newRow("gaps en") << English << QStringList{"000", "002"}
                             << "Following files not found:\n\n" + base + ".001\n";
    QTest::newRow("no part 000") << German << QStringList{}
                                 << "Folgende Dateien sind nicht vorhanden:\n\n" + base + ".000";
}

void CommandsTest::completenessCheck() {
    QFETCH(QString, locale);
    QFETCH(QStringList, present);
    QFETCH(QString, text);
    for (const QString& ending : present) {
        // Part 000 gets a one-byte content of its own and every other part gets "data".
        WriteAll(Dir->filePath("x.bin." + ending), ending == "000" ? QByteArray("\x03") : "data");
    }
    auto form = MakeForm(locale.toUtf8().constData());
    form->SourceE->setText(Dir->filePath("x.bin"));
    form->DestE->setText(Dir->path());
    App->Answer(IDOK);
    form->CompleteBtnClick();
    const TBoxes expected = {{text.replace("<dir>", Dir->path()).toStdString(), "Information",
                              MB_OK | MB_ICONINFORMATION}};
    QCOMPARE(App->Boxes(), expected);
}

void CommandsTest::completenessErrorPassesOn() {
    auto form = MakeForm(German);
    // A folder with the name of part 000 exists but cannot be opened as a file. The EFOpenError
    // then leaves CompleteBtnClick without any box being shown.
    QVERIFY(QDir(Dir->path()).mkpath("x.bin.000"));  // present, but no file to read
    form->SourceE->setText(Dir->filePath("x.bin"));
    QVERIFY_THROWS_EXCEPTION(EFOpenError, form->CompleteBtnClick());
    QVERIFY(App->Boxes().empty());
}

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
