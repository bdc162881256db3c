/*
 * Drives the main window through whole split and restore runs against real files in a temporary
 * folder. A TScriptedApplication records every message box and answers it from a queue. Each test
 * queues answers with Answer, runs ActionBitBtnClick, and compares the recorded boxes, the files
 * written and the state of the controls. init makes the folder and the application for each test,
 * and cleanup insists that every queued answer was used and no unexpected box came. PrepareSplit
 * fills the form for a three-part split, and SplitAndTurnToRestore runs that split and switches
 * the form to restoring it. Clicks and key presses reach the form in mid-run through
 * OnProcessMessages, which the run calls as it pumps messages.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "CliProcess.h"
#include "UiSupport.h"
#include "engine/recovery/TRecoveryWriter.h"
#include "platform/FileSystem.h"
#include "support/TScriptedApplication.h"
#include "ui/FileNames.h"
#include "ui/TRadioGroup.h"

using namespace quarzel;
using quarzel::test::MakeForm;
using quarzel::test::ReadAll;
using quarzel::test::TScriptedApplication;
using quarzel::test::WriteAll;
using TBox = TScriptedApplication::TBox;
using TBoxes = std::vector<TBox>;

namespace {

// Fills Size bytes so that neighbouring bytes differ. i * 7 steps through the 256 byte values, and
// i / 251 shifts that cycle every 251 bytes so it does not repeat every 256 bytes. For example,
// byte 251 is (1757 + 1) & 0xFF = 222.
QByteArray Pattern(int Size) {
    QByteArray bytes(Size, '\0');
    for (int i = 0; i < Size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

// The controls of the window that take input now.
QList<QWidget*> EnabledControls(const TForm1& Form) {
    QList<QWidget*> enabled;
    // Only direct children count. The two progress bars and the file label are left out, so a test
    // can compare the result against a list of buttons and inputs alone.
    for (QWidget* control : Form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isEnabled() && control != Form.FilePB && control != Form.BlockPB &&
            control != Form.FileL) {
            enabled << control;
        }
    }
    return enabled;
}

// The break reports for a split and a restore, shared by the tests that stop a German run.
const std::string SplitBreakDE =
    "Irgend etwas ist schief gelaufen:\n\nManueller Abbruch.\nDie Datei wurde wahrscheinlich "
    "nicht komplett zerlegt.";
const std::string RestoreBreakDE =
    "Irgend etwas ist schief gelaufen:\n\nManueller Abbruch.\nDie Datei wurde wahrscheinlich "
    "nicht erfolgreich zusammengesetzt.";

}  // namespace

// Runs from the window, with real files and every box answered by the scripted application.
class RunTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void splitEndsSilentlyAndIdle();
    void restoreEndsWithOkOrTheChecksumReport();
    void restoreNamesThePartThatItsManifestRefuses();
    void aRunStartsWithoutTheLastRunsPartName();
    void invalidSizeStopsBeforeTheEngine_data();
    void invalidSizeStopsBeforeTheEngine();
    void validSizeFormsAreNormalised_data();
    void validSizeFormsAreNormalised();
    void stopReachesTheEngineAtItsNextEvent();
    void stopAnsweredNoChangesNothing();
    void closeDuringARun();
    void titleBarCloseLetsTheRunFinish();
    void returnDuringARunPressesStop();
    void homeFolderAndNamesInAnyEncoding();
    void stopDuringTheChecksumPassIsAUserBreak();
    void cancelledDiskRequestIsAUserBreak();
    void overwriteWarningTickedDuringARun();
    void restoreRebuildsAMissingPartFromRecoveryParts_data();
    void restoreRebuildsAMissingPartFromRecoveryParts();
    void splitWritesTheFilesTheOptionsSay_data();
    void splitWritesTheFilesTheOptionsSay();
    void windowRestoreRebuildsLostPartsFromItsRecoveryParts_data();
    void windowRestoreRebuildsLostPartsFromItsRecoveryParts();
    void windowRestoreRebuildsScatteredDamageInMorePartsThanRecoveryParts();
    void diskRequestAsksForEachRecoveryPartOnItsOwnMedium();
    void diskRequestIsAQuestionForAMedium_data();
    void diskRequestIsAQuestionForAMedium();
    void destinationFollowsThePlacedParts();
    void tooManyRecoveryPartsStopBeforeTheEngine_data();
    void tooManyRecoveryPartsStopBeforeTheEngine();

  private:
    // Source of three parts of three 4096-byte blocks each at the size "12".
    void PrepareSplit(const char* Locale = "de_DE.UTF-8", int Size = 3 * 12288);
    void PrepareRestore();
    // Splits as the form stands and turns it to restoring that set into "restored".
    void SplitAndTurnToRestore();
    // The path of part No in the parts folder. The two fixed zeros fit only the numbers 0 to 9,
    // and the tests use only 0, 1 and 2.
    QString Part(int No) const { return Dir->filePath("parts/data.bin.00" + QString::number(No)); }
    void QueueClick(QPushButton* Button);

    // Dir and App are made fresh in init. Form is made only by PrepareSplit or by a test itself.
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TScriptedApplication> App;
    std::unique_ptr<TForm1> Form;
};

void RunTest::init() {
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(Dir->path()).mkpath("parts"));
    QVERIFY(QDir(Dir->path()).mkpath("restored"));
    App = std::make_unique<TScriptedApplication>();
    // Qt events are handled whenever the run pumps messages, which lets timers and queued clicks
    // reach the form during a run.
    App->OnProcessMessages = [] { QCoreApplication::processEvents(); };
}

void RunTest::cleanup() {
    // A test that queues more answers than boxes come also fails here, on the count of pending
    // answers.
    QVERIFY2(App->Unexpected().empty(), "a message box came that the test did not expect");
    QCOMPARE(App->PendingAnswers(), std::size_t{0});
    Form.reset();
    App.reset();
    // Names that are no UTF-8 are beyond what the temporary folder removes itself.
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(Dir->path()).toStdString(), error);
    QVERIFY2(!error, error.message().c_str());
    Dir.reset();
}

void RunTest::PrepareSplit(const char* Locale, int Size) {
    WriteAll(Dir->filePath("data.bin"), Pattern(Size));
    Form = MakeForm(Locale);
    // The form is shown so that the closing tests have a visible window to check.
    Form->show();
    Form->SourceE->setText(Dir->filePath("data.bin"));
    Form->DestE->setText(Dir->filePath("parts"));
    // 12 means 12 K, that is 12288 bytes, so the default 36864-byte source gives three parts.
    Form->SplitSizeE->setText("12");
}

void RunTest::PrepareRestore() {
    // The parts with their checksum byte alone, as the window wrote them before it wrote a
    // manifest.
    Form->SplitOptions.ManifestCB->setChecked(false);
    SplitAndTurnToRestore();
}

void RunTest::SplitAndTurnToRestore() {
    Form->ActionBitBtnClick();
    // A split that asked anything fails here. This QVERIFY returns only from the helper, so
    // callers check currentTestFailed afterwards.
    QVERIFY(App->Boxes().empty());
    // Item 1 is restoring. The test then calls the same handler a click on the group runs.
    Form->ActionRG->SetItemIndex(1);
    Form->ActionRGClick();
    Form->SourceE->setText(Dir->filePath("parts/data.bin"));
    Form->DestE->setText(Dir->filePath("restored"));
}

void RunTest::QueueClick(QPushButton* Button) {
    // Delivered by the first message pumping of the run, as a user's click would be.
    QTimer::singleShot(0, Button, [Button] { Button->click(); });
}

void RunTest::splitEndsSilentlyAndIdle() {
    PrepareSplit();
    Form->ActionBitBtnClick();
    QVERIFY(App->Boxes().empty());
    // 12289 is the 12288 bytes of a part's share plus one byte. Part 000 carries its count byte at
    // its start.
    QCOMPARE(ReadAll(Part(0)).size(), 12289);
    QCOMPARE(ReadAll(Part(2)).size(), 12289);
    QCOMPARE(QDir(Dir->filePath("parts")).entryList(QDir::Files),
             (QStringList{"data.bin.000", "data.bin.001", "data.bin.002", "data.bin.sha256"}));
    // The label keeps the name of the last part written, and both bars stand at 100.
    QCOMPARE(Form->FileL->text(), QString("data.bin.002"));
    QCOMPARE(Form->FilePB->value(), 100);
    QCOMPARE(Form->BlockPB->value(), 100);
    QVERIFY(Form->ActionBitBtn->isEnabled());
    QVERIFY(!Form->StopBitBtn->isEnabled());
    // After the run every input can be used again, while CompleteBtn stays disabled after a split.
    const std::initializer_list<QWidget*> inputs = {
        Form->RequestCB, Form->SourceBtn,  Form->DestBtn, Form->SourceE,
        Form->DestE,     Form->SplitSizeE, Form->ActionRG};
    for (QWidget* control : inputs) {
        QVERIFY(control->isEnabled());
    }
    QVERIFY(!Form->CompleteBtn->isEnabled());
    QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!Form->Running());
}

void RunTest::restoreEndsWithOkOrTheChecksumReport() {
    PrepareSplit();
    PrepareRestore();
    Form->ActionBitBtnClick();
    QVERIFY(App->Boxes().empty());
    QCOMPARE(Form->FileL->text(), QString("Checksumme prüfen ... Ok."));
    QCOMPARE(ReadAll(Dir->filePath("restored/data.bin")), Pattern(3 * 12288));
    // In restore mode the size field is disabled and CompleteBtn can be used.
    QVERIFY(!Form->SplitSizeE->isEnabled());
    QVERIFY(Form->CompleteBtn->isEnabled());

    QByteArray damaged = ReadAll(Part(1));
    // Flipping one bit of part 001 makes the joined data differ from the original, so the second
    // run ends in the report, which IDOK answers.
    damaged[100] = static_cast<char>(damaged[100] ^ 0x10);
    WriteAll(Part(1), damaged);
    App->Answer(IDOK);
    Form->ActionBitBtnClick();
    QCOMPARE(Form->FileL->text(), QString("Checksumme prüfen ... Fehler!"));
    // The restored file of the first run stays; the joined data wait beside it.
    QCOMPARE(ReadAll(Dir->filePath("restored/data.bin")), Pattern(3 * 12288));
    // The joined data are kept in one hidden file whose name starts with a dot and the original
    // name. Its full path ends the report text.
    const QStringList kept =
        QDir(Dir->filePath("restored")).entryList({".data.bin.*"}, QDir::Hidden | QDir::Files);
    QCOMPARE(kept.size(), 1);
    const TBoxes expected = {
        {"Irgend etwas ist schief gelaufen:\n\nDaten sind verwurschtelt!\n"
         "(Die zusammengesetzte Datei entspricht nicht dem Original.)\n"
         "Die zusammengesetzten Daten stehen in der Datei:\n" +
             Dir->filePath("restored/" + kept[0]).toStdString(),
         "Fehler", MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
}

void RunTest::aRunStartsWithoutTheLastRunsPartName() {
    PrepareSplit();
    SplitAndTurnToRestore();
    QCOMPARE(Form->FileL->text(), QString("data.bin.002"));
    // With part 000 removed, the run asks about it at once. IDNO declines the retry, and IDOK
    // answers the break report that follows.
    QVERIFY(QFile::remove(Part(0)));
    QStringList shown;
    // Records the label at each box, to show that the name data.bin.002 left from the split was
    // cleared when the run began.
    App->OnMessageBox = [&](const TBox&) { shown << Form->FileL->text(); };
    App->Answer(IDNO);
    App->Answer(IDOK);
    Form->ActionBitBtnClick();
    const TBoxes expected = {
        {"Datei nicht gefunden:\n" + Part(0).toStdString() + "\n\nNochmal versuchen?", "Fehler",
         MB_YESNO | MB_ICONQUESTION},
        {RestoreBreakDE, "Fehler", MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
    // No part of this run was named while it asked and when it ended.
    QCOMPARE(shown, (QStringList{"", ""}));
    QVERIFY(Form->FileL->text().isEmpty());
}

void RunTest::restoreRebuildsAMissingPartFromRecoveryParts_data() {
    QTest::addColumn<QString>("source");
    // An empty source keeps the full path that SplitAndTurnToRestore wrote. The other row names
    // the set through ~, which is resolved against HOME.
    QTest::newRow("full path") << QString();
    QTest::newRow("in the home folder") << QString("~/parts/data.bin");
}

// The recovery parts are looked for where the parts are, however the source was written.
void RunTest::restoreRebuildsAMissingPartFromRecoveryParts() {
    QFETCH(QString, source);
    PrepareSplit();
    PrepareRestore();
    const QByteArray previousHome = qgetenv("HOME");
    // HOME points at the temporary folder, so ~/parts is the parts folder. It is put back right
    // after the run.
    qputenv("HOME", QFile::encodeName(Dir->path()));
    if (!source.isEmpty()) {
        Form->SourceE->setText(source);
    }
    // Writes recovery data for the three-part split beside the parts, using the checksum the
    // form's splitter kept from the split that PrepareRestore ran.
    TRecoveryWriter writer(Dir->filePath("data.bin").toStdString(),
                           TRecoveryHeader::ForSplit(3, 1, 12288, 3 * 12288), lanDE);
    QVERIFY(writer.Write(Dir->filePath("parts").toStdString(), "data.bin", {0},
                         Form->Splitter.CheckSum()));
    // Part 001 goes missing, and IDNO declines the retry. The restore then rebuilds the part from
    // the recovery data instead of breaking.
    QVERIFY(QFile::remove(Part(1)));
    App->Answer(IDNO);
    Form->ActionBitBtnClick();
    qputenv("HOME", previousHome);
    const TBoxes expected = {
        {"Datei nicht gefunden:\n" + Part(1).toStdString() + "\n\nNochmal versuchen?", "Fehler",
         MB_YESNO | MB_ICONQUESTION}};
    QCOMPARE(App->Boxes(), expected);
    QCOMPARE(Form->FileL->text(), QString("Checksumme prüfen ... Ok. Erneuert: data.bin.001"));
    // The longer label, with the rebuilt part's name, must still fit the label's width.
    QVERIFY(Form->FileL->fontMetrics().horizontalAdvance(Form->FileL->text()) <=
            Form->FileL->width());
    QCOMPARE(ReadAll(Dir->filePath("restored/data.bin")), Pattern(3 * 12288));
    // The rebuilt part serves the join only and is not written back into the parts folder.
    QVERIFY(!QFile::exists(Part(1)));
}

void RunTest::splitWritesTheFilesTheOptionsSay_data() {
    QTest::addColumn<bool>("manifest");
    QTest::addColumn<int>("recovery");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("verifyStatus");
    // Without a manifest the tool has nothing to verify against: status 1.
    QTest::newRow("manifest") << true << 0 << QStringList{"data.bin.sha256"} << 0;
    QTest::newRow("nothing more") << false << 0 << QStringList{} << 1;
    QTest::newRow("manifest, 2 recovery parts")
        << true << 2 << QStringList{"data.bin.rec00", "data.bin.rec01", "data.bin.sha256"} << 0;
    QTest::newRow("1 recovery part") << false << 1 << QStringList{"data.bin.rec00"} << 1;
}

// What the tool accepts as its own.
void RunTest::splitWritesTheFilesTheOptionsSay() {
    QFETCH(bool, manifest);
    QFETCH(int, recovery);
    QFETCH(QStringList, more);
    QFETCH(int, verifyStatus);
    PrepareSplit();
    Form->SplitOptions.ManifestCB->setChecked(manifest);
    Form->SplitOptions.RecoveryE->setValue(recovery);
    Form->ActionBitBtnClick();
    QVERIFY(App->Boxes().empty());
    // Only the options decide which files appear beside the three parts. entryList sorts by name,
    // so the recovery parts come before the manifest.
    QCOMPARE(QDir(Dir->filePath("parts")).entryList(QDir::Files),
             QStringList({"data.bin.000", "data.bin.001", "data.bin.002"}) + more);
    // The command-line tool's verify is run on the set and must give the row's status. Its output
    // is shown on failure.
    const test::TCliRun verify =
        test::RunCli({"verify", Dir->filePath("parts/data.bin").toStdString()});
    QVERIFY2(verify.Status == verifyStatus, (verify.Out + verify.Err).c_str());
    if (manifest) {
        const QByteArray lines = ReadAll(Dir->filePath("parts/data.bin.sha256"));
        // The manifest has one line per part and one per recovery part, for example 3 + 2 = 5
        // lines in the row with two recovery parts.
        QCOMPARE(lines.count('\n'), 3 + recovery);
    }
}

void RunTest::windowRestoreRebuildsLostPartsFromItsRecoveryParts_data() {
    QTest::addColumn<QList<int>>("lost");
    QTest::newRow("one stick") << QList<int>{1};
    QTest::newRow("two sticks, part 000 among them") << QList<int>{0, 2};
}

// Split and restored in the window alone.
void RunTest::windowRestoreRebuildsLostPartsFromItsRecoveryParts() {
    QFETCH(QList<int>, lost);
    PrepareSplit();
    // Two recovery parts, enough for the row that loses two whole parts.
    Form->SplitOptions.RecoveryE->setValue(2);
    SplitAndTurnToRestore();
    // The checks in SplitAndTurnToRestore return only from that helper, so this ends the test when
    // the split failed.
    if (QTest::currentTestFailed()) {
        return;
    }
    TBoxes expected;
    QString rebuilt;
    // Each lost part asks once for a retry, which IDNO declines. Each also adds its name to the
    // expected label, in ascending part order.
    for (const int no : lost) {
        QVERIFY(QFile::remove(Part(no)));
        App->Answer(IDNO);
        expected.push_back(
            {"Datei nicht gefunden:\n" + Part(no).toStdString() + "\n\nNochmal versuchen?",
             "Fehler", MB_YESNO | MB_ICONQUESTION});
        rebuilt += " Erneuert: data.bin.00" + QString::number(no);
    }
    Form->ActionBitBtnClick();
    QCOMPARE(App->Boxes(), expected);
    QCOMPARE(Form->FileL->text(), "Checksumme prüfen ... Ok." + rebuilt);
    QCOMPARE(ReadAll(Dir->filePath("restored/data.bin")), Pattern(3 * 12288));
}

// A bad sector on each of three sticks, each in a row of cells of its own: more damaged
// parts than recovery parts, and still every row can be rebuilt.
void RunTest::windowRestoreRebuildsScatteredDamageInMorePartsThanRecoveryParts() {
    // Cells are 64 K. A 9-cell source at size 192, which is 196608 bytes or three cells, gives
    // three parts of three cells each.
    constexpr int cell = 64 << 10;
    PrepareSplit("de_DE.UTF-8", 9 * cell);
    Form->SplitSizeE->setText("192");
    Form->SplitOptions.RecoveryE->setValue(2);
    SplitAndTurnToRestore();
    if (QTest::currentTestFailed()) {
        return;
    }
    QString rebuilt;
    for (int no = 0; no < 3; ++no) {
        QByteArray part = ReadAll(Part(no));
        // Part 000 starts with its count byte.
        const int at = (no == 0 ? 1 : 0) + no * cell + 4096;
        for (int i = at; i < at + 4096; ++i) {
            part[i] = static_cast<char>(~part[i]);
        }
        WriteAll(Part(no), part);
        rebuilt += " Erneuert: data.bin.00" + QString::number(no);
    }
    Form->ActionBitBtnClick();
    // No box comes: damaged parts are repaired without asking, unlike missing ones.
    QVERIFY(App->Boxes().empty());
    QCOMPARE(Form->FileL->text(), "Checksumme prüfen ... Ok." + rebuilt);
    QCOMPARE(ReadAll(Dir->filePath("restored/data.bin")), Pattern(9 * cell));
}

// As the parts are, each on a medium of its own; the manifest goes with the last.
void RunTest::diskRequestAsksForEachRecoveryPartOnItsOwnMedium() {
    PrepareSplit();
    // With RequestCB ticked, the run asks for a medium before each of the five files, three parts
    // and two recovery parts, and each prompt is answered with IDOK.
    Form->RequestCB->setChecked(true);
    Form->SplitOptions.RecoveryE->setValue(2);
    TBoxes expected;
    const QStringList names = {"data.bin.000", "data.bin.001", "data.bin.002", "data.bin.rec00",
                               "data.bin.rec01"};
    for (int i = 0; i < names.size(); ++i) {
        const std::string path = Dir->filePath("parts/" + names[i]).toStdString();
        // The first prompt names no total. The later ones count to 5, as in "2. Datenträger von
        // 5".
        expected.push_back({i == 0
                                ? "1. Datenträger einlegen:\n" + path
                                : std::to_string(i + 1) + ". Datenträger von 5 einlegen:\n" + path,
                            "Info", MB_OKCANCEL});
        App->Answer(IDOK);
    }
    QStringList onTheMediumBefore;
    // Lists the parts folder as each prompt comes. At the fifth prompt the four earlier files are
    // there, and neither rec01 nor the manifest is there yet.
    App->OnMessageBox = [&](const TBox&) {
        onTheMediumBefore << QDir(Dir->filePath("parts")).entryList(QDir::Files).join(' ');
    };
    Form->ActionBitBtnClick();
    QCOMPARE(App->Boxes(), expected);
    QCOMPARE(onTheMediumBefore.back(),
             QString("data.bin.000 data.bin.001 data.bin.002 data.bin.rec00"));
    QCOMPARE(QDir(Dir->filePath("parts")).entryList(QDir::Files),
             names + QStringList{"data.bin.sha256"});
}

void RunTest::diskRequestIsAQuestionForAMedium_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QStringList>("texts");
    // %1: the folder of the parts.
    QTest::newRow("split, German")
        << "de_DE.UTF-8" << false
        << QStringList{"1. Datenträger einlegen:\n%1/data.bin.000",
                       "2. Datenträger von 3 einlegen:\n%1/data.bin.001",
                       "3. Datenträger von 3 einlegen:\n%1/data.bin.002"};
    // A restore asks for the medium of a part that is not there.
    QTest::newRow("restore, English")
        << "en_US.UTF-8" << true
        << QStringList{"Insert disk 2 of 3\n%1/data.bin.001\nstill missing: 2 of 3"};
}

// The same question as ever, put as one for a medium, which watches the media that arrive.
void RunTest::diskRequestIsAQuestionForAMedium() {
    QFETCH(QString, locale);
    QFETCH(bool, restore);
    QFETCH(QStringList, texts);
    PrepareSplit(locale.toUtf8().constData());
    const QString aside = Dir->filePath("data.bin.001");
    // For a restore, part 001 is moved out of the parts folder so that the run must ask for its
    // medium. The prompt callback moves it back, as inserting the medium would.
    if (restore) {
        SplitAndTurnToRestore();
        QVERIFY(QFile::rename(Part(1), aside));
    }
    Form->RequestCB->setChecked(true);
    QStringList asked;
    // Each prompt comes as a TMediumPrompt with an Arrivals source and no choices. It is also
    // recorded as an ordinary OK/Cancel box with the caption Info.
    App->OnMediumPrompt = [&](TMediumPrompt& Prompt) {
        asked << QString::fromStdString(Prompt.Caption + "|" + Prompt.Text);
        QVERIFY(Prompt.Arrivals);
        QVERIFY(Prompt.Choices.empty());
        if (restore) {
            QVERIFY(QFile::rename(aside, Part(1)));
        }
    };
    TBoxes expected;
    QStringList expectedAsked;
    for (QString text : texts) {
        // %1 becomes the parts folder.
        text = text.arg(Dir->filePath("parts"));
        App->Answer(IDOK);
        expected.push_back({text.toStdString(), "Info", MB_OKCANCEL});
        expectedAsked << "Info|" + text;
    }
    Form->ActionBitBtnClick();
    QCOMPARE(asked, expectedAsked);
    QCOMPARE(App->Boxes(), expected);
    if (restore) {
        QCOMPARE(ReadAll(Dir->filePath("restored/data.bin")), Pattern(3 * 12288));
    }
}

void RunTest::destinationFollowsThePlacedParts() {
    PrepareSplit();
    bool abort = false;
    // OnPartPlaced is called directly, as after placing part 1 on a medium. DestE follows to that
    // part's folder, and abort stays false.
    Form->Splitter.OnPartPlaced(1, "/media/root/STICK2/Filme/data.bin.001", abort);
    QVERIFY(!abort);
    QCOMPARE(Form->DestE->text(), QString("/media/root/STICK2/Filme"));
    Form->Splitter.OnPartPlaced(2, "/media/root/STICK3/data.bin.002", abort);
    QCOMPARE(Form->DestE->text(), QString("/media/root/STICK3"));
    // Medium news is shown in the file label.
    Form->Splitter.OnMediumNews("STICK2 ausgeworfen");
    QCOMPARE(Form->FileL->text(), QString("STICK2 ausgeworfen"));
    // After the switch to restore, a placed part no longer moves the destination, which stays at
    // STICK3.
    Form->ActionRG->SetItemIndex(1);
    Form->ActionRGClick();
    Form->Splitter.OnPartPlaced(0, "/media/root/STICK1/data.bin.000", abort);
    QCOMPARE(Form->DestE->text(), QString("/media/root/STICK3"));
}

void RunTest::tooManyRecoveryPartsStopBeforeTheEngine_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "Irgend etwas ist schief gelaufen:\n\nMehr als 256 Teile und "
                               "Wiederherstellungsteile: 250 + 7"
                            << "Fehler";
    QTest::newRow("English") << "en_US.UTF-8"
                             << "Something was wrong:\n\nMore than 256 parts and recovery "
                                "parts: 250 + 7"
                             << "Error";
}

// The limit and the text of the tool's --recovery.
void RunTest::tooManyRecoveryPartsStopBeforeTheEngine() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    // 250 K at size 1 gives 250 parts. With 7 recovery parts that makes 257, one over the limit of
    // 256.
    PrepareSplit(locale.toUtf8().constData(), 250 * 1024);
    Form->SplitSizeE->setText("1");
    Form->SplitOptions.RecoveryE->setValue(7);
    App->Answer(IDOK);
    Form->ActionBitBtnClick();
    const TBoxes expected = {{text.toStdString(), caption.toStdString(), MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
    // The split is refused before anything is written, so the parts folder stays empty.
    QVERIFY(QDir(Dir->filePath("parts")).isEmpty());
}

void RunTest::restoreNamesThePartThatItsManifestRefuses() {
    PrepareSplit();
    // The set is written with a SHA-256 manifest by a TFileSplitter of its own, and the form is
    // then turned to restore it by hand.
    TFileSplitter splitter;
    splitter.SetSourceFile(Dir->filePath("data.bin").toStdString());
    splitter.SetDestDir(Dir->filePath("parts").toStdString());
    splitter.SetSplitSizeK(12);
    splitter.SetManifest(true);
    QVERIFY(splitter.Split());
    Form->ActionRG->SetItemIndex(1);
    Form->ActionRGClick();
    Form->SourceE->setText(Dir->filePath("parts/data.bin"));
    Form->DestE->setText(Dir->filePath("restored"));
    // Two flips in one bit column: the checksum byte cannot see them.
    QByteArray damaged = ReadAll(Part(1));
    damaged[100] = static_cast<char>(damaged[100] ^ 0x10);
    damaged[200] = static_cast<char>(damaged[200] ^ 0x10);
    WriteAll(Part(1), damaged);
    App->Answer(IDOK);
    Form->ActionBitBtnClick();
    // The manifest's SHA-256 catches what the checksum byte misses, and the report names the
    // damaged part.
    const TBoxes expected = {
        {"Irgend etwas ist schief gelaufen:\n\nDie Teildatei ist beschädigt: \n" +
             Part(1).toStdString() + "\nSHA-256 stimmt nicht.",
         "Fehler", MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
}

void RunTest::invalidSizeStopsBeforeTheEngine_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    const QString de = "Irgend etwas ist schief gelaufen:\n\nUngültige Angabe für Split-Größe!";
    const QString fileDE = "Checksumme prüfen ... Fehler";
    // Zero, a negative number, empty text, letters, a decimal comma and a trailing blank are all
    // refused, while validSizeFormsAreNormalised accepts a leading blank.
    for (const char* size : {"0", "-5", "", "abc", "1380,5", "1380 "}) {
        QTest::newRow(size) << "de_DE.UTF-8" << size << 0 << fileDE << de << "Fehler";
    }
    // The size is checked in restore mode as well.
    QTest::newRow("restore") << "de_DE.UTF-8"
                             << "abc" << 1 << fileDE << de << "Fehler";
    QTest::newRow("english") << "en_US.UTF-8"
                             << "0" << 0 << "Proof checksum ... Error"
                             << "Something was wrong:\n\nInvalid split size!"
                             << "Error";
}

void RunTest::invalidSizeStopsBeforeTheEngine() {
    QFETCH(QString, locale);
    QFETCH(QString, size);
    QFETCH(int, mode);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    PrepareSplit(locale.toUtf8().constData());
    Form->ActionRG->SetItemIndex(mode);
    Form->ActionRGClick();
    Form->SplitSizeE->setText(size);
    App->Answer(IDOK);
    Form->ActionBitBtnClick();
    const TBoxes expected = {{text.toStdString(), caption.toStdString(), MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
    // The label shows the checksum failure without a closing "!", and the size field keeps the
    // refused text.
    QCOMPARE(Form->FileL->text(), label);
    QCOMPARE(Form->SplitSizeE->text(), size);
    QCOMPARE(Form->Splitter.SourceFile(), std::string());  // the engine got no input
    QVERIFY(!QFile::exists(Part(0)));
    QVERIFY(Form->ActionBitBtn->isEnabled());
}

void RunTest::validSizeFormsAreNormalised_data() {
    QTest::addColumn<QString>("size");
    // A leading blank or plus is dropped, and $ and 0x mark hex, where 0x564 is 1380.
    for (const char* size : {" 1380", "+1380", "$564", "0x564"}) {
        QTest::newRow(size) << size;
    }
}

void RunTest::validSizeFormsAreNormalised() {
    QFETCH(QString, size);
    PrepareSplit("de_DE.UTF-8", 100);
    Form->SplitSizeE->setText(size);
    Form->ActionBitBtnClick();
    QVERIFY(App->Boxes().empty());
    QCOMPARE(Form->SplitSizeE->text(), QString("1380"));
    // 1380 K is 1380 * 1024 = 1413120 bytes.
    QCOMPARE(Form->Splitter.SplitSize(), std::int64_t{1413120});
    // The 100-byte source fits in one part, which holds two bytes more than its data.
    QCOMPARE(ReadAll(Part(0)).size(), 102);
}

void RunTest::stopReachesTheEngineAtItsNextEvent() {
    PrepareSplit();
    // IDYES confirms the stop question, and IDOK answers the break report that follows.
    App->Answer(IDYES);
    App->Answer(IDOK);
    QueueClick(Form->StopBitBtn);
    Form->ActionBitBtnClick();
    const TBoxes expected = {{"Vorgang abbrechen?", "Abbruch", MB_YESNO | MB_ICONQUESTION},
                             {SplitBreakDE, "Fehler", MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
    // The click came while the event at 33 % ran; the engine stopped at 66 %.
    QCOMPARE(ReadAll(Part(0)).size(), 1 + 2 * 4096);
    QVERIFY(!QFile::exists(Part(1)));
    QVERIFY(Form->StopRequested());
}

void RunTest::stopAnsweredNoChangesNothing() {
    PrepareSplit();
    // Declining the stop lets the split run to its end, so the last part has its full 12289 bytes.
    App->Answer(IDNO);
    QueueClick(Form->StopBitBtn);
    Form->ActionBitBtnClick();
    QCOMPARE(App->Boxes().size(), std::size_t{1});
    QCOMPARE(ReadAll(Part(2)).size(), 12289);
    QVERIFY(!Form->StopRequested());
}

void RunTest::closeDuringARun() {
    const struct {
        const char* Locale;
        int Answer;
        TBoxes Boxes;
    } cases[] = {
        {"de_DE.UTF-8",
         IDNO,
         {{"Laufenden Vorgang abbrechen und Programm beenden?", "Abbruch",
           MB_YESNO | MB_ICONQUESTION}}},
        {"de_DE.UTF-8",
         IDYES,
         {{"Laufenden Vorgang abbrechen und Programm beenden?", "Abbruch",
           MB_YESNO | MB_ICONQUESTION},
          {SplitBreakDE, "Fehler", MB_OK | MB_ICONWARNING}}},
        {"en_US.UTF-8",
         IDYES,
         {{"Abort the running process and quit the program?", "Abort", MB_YESNO | MB_ICONQUESTION},
          {"Something was wrong:\n\nUser break.\nProbably incomplete procedure.", "Error",
           MB_OK | MB_ICONWARNING}}},
    };
    for (const auto& c : cases) {
        QDir parts(Dir->filePath("parts"));
        // The parts folder is emptied each round, so part 002 exists only if this round's split
        // finished.
        QVERIFY(parts.removeRecursively() && parts.mkpath("."));
        PrepareSplit(c.Locale);
        App.reset();  // one scripted application per round
        App = std::make_unique<TScriptedApplication>();
        // The new application needs the same event pumping that init sets up.
        App->OnProcessMessages = [] { QCoreApplication::processEvents(); };
        for (const auto& box : c.Boxes) {
            // The first box gets the case's answer, and any later box gets IDOK.
            App->Answer(&box == &c.Boxes.front() ? c.Answer : IDOK);
        }
        bool visibleAtReport = false;
        QList<QWidget*> enabledAtReport;
        App->OnMessageBox = [&](const TBox&) {
            visibleAtReport = Form->isVisible();
            enabledAtReport = EnabledControls(*Form);
        };
        QueueClick(Form->CloseBitBtn);
        Form->ActionBitBtnClick();
        QCOMPARE(App->Boxes(), c.Boxes);
        // Answered IDNO, the run finishes and the window stays. Answered IDYES, the run breaks,
        // part 002 is never written, and the window closes after the report.
        QCOMPARE(Form->isVisible(), c.Answer == IDNO);
        QCOMPARE(QFile::exists(Part(2)), c.Answer == IDNO);
        // Closed, the window stays until its report has been read, with only Stop to press.
        QVERIFY(visibleAtReport);
        if (c.Answer == IDYES) {
            QCOMPARE(enabledAtReport, QList<QWidget*>{Form->StopBitBtn});
        }
    }
}

void RunTest::titleBarCloseLetsTheRunFinish() {
    PrepareSplit();
    // The title-bar close comes at the first message pumping of the run.
    QTimer::singleShot(0, Form.get(), [this] { Form->close(); });
    bool closedOnce = false;
    bool stayed = true;
    // A disabled close button shows that the close was taken. From then on, at every pumping, the
    // window must stay visible with only Stop enabled.
    App->OnProcessMessages = [&] {
        QCoreApplication::processEvents();
        closedOnce = closedOnce || !Form->CloseBitBtn->isEnabled();
        if (closedOnce) {
            stayed = stayed && Form->isVisible() &&
                     EnabledControls(*Form) == QList<QWidget*>{Form->StopBitBtn};
        }
    };
    Form->ActionBitBtnClick();
    QVERIFY(closedOnce && stayed);
    QVERIFY(App->Boxes().empty());
    // No question is asked, so the split completes and writes all of part 002, and only then does
    // the window close.
    QVERIFY(!Form->isVisible());
    QVERIFY(!Form->StopRequested());
    QCOMPARE(ReadAll(Part(2)).size(), 12289);
}

void RunTest::returnDuringARunPressesStop() {
    PrepareSplit();
    // Key presses need an active window, with focus on the action button.
    QApplication::setActiveWindow(Form.get());
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    Form->ActionBitBtn->setFocus();
    // Return goes to whichever widget has focus, but only while no stop was asked and no box has
    // come.
    App->OnProcessMessages = [this] {
        if (!Form->StopRequested() && App->Boxes().empty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    };
    App->Answer(IDYES);
    App->Answer(IDOK);
    QTest::keyClick(Form->ActionBitBtn, Qt::Key_Return);
    const TBoxes expected = {{"Vorgang abbrechen?", "Abbruch", MB_YESNO | MB_ICONQUESTION},
                             {SplitBreakDE, "Fehler", MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
    // The stop question shows that Return reached Stop during the run. Afterwards focus is back on
    // the action button.
    QCOMPARE(QApplication::focusWidget(), Form->ActionBitBtn);
}

void RunTest::homeFolderAndNamesInAnyEncoding() {
    const QByteArray home = QFile::encodeName(Dir->path());
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home);
    // \xE9 on its own is not valid UTF-8, so the name is a byte string that cannot be read as
    // UTF-8.
    const std::string name = "caf\xE9.bin";
    {
        // The file is created with fopen so that the raw bytes become its name unchanged.
        FILE* file = std::fopen((home.toStdString() + "/" + name).c_str(), "wb");
        QVERIFY(file != nullptr);
        QCOMPARE(std::fwrite("quarzel", 1, 7, file), std::size_t{7});
        QCOMPARE(std::fclose(file), 0);
    }
    Form = MakeForm("de_DE.UTF-8");
    // FileNameToText and TextToFileName carry such bytes into the text fields and back.
    Form->SourceE->setText(FileNameToText("~/" + name));
    Form->DestE->setText("~/parts");
    Form->ActionBitBtnClick();
    qputenv("HOME", previousHome);
    QVERIFY(App->Boxes().empty());
    QCOMPARE(TextToFileName(Form->FileL->text()), name + ".000");
    QVERIFY(FileExists(home.toStdString() + "/parts/" + name + ".000"));
    // The source field still shows the ~ form after the run.
    QCOMPARE(Form->SourceE->text(), FileNameToText("~/" + name));
}

void RunTest::stopDuringTheChecksumPassIsAUserBreak() {
    PrepareSplit();
    PrepareRestore();
    // Stop is pressed once, when the label shows that the checksum pass has begun.
    App->OnProcessMessages = [this] {
        if (Form->FileL->text() == "Checksumme prüfen ..." && !Form->StopRequested()) {
            Form->StopBitBtn->click();
        }
    };
    App->Answer(IDYES);
    App->Answer(IDOK);
    Form->ActionBitBtnClick();
    const TBoxes expected = {{"Vorgang abbrechen?", "Abbruch", MB_YESNO | MB_ICONQUESTION},
                             {RestoreBreakDE, "Fehler", MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
    QCOMPARE(Form->FileL->text(), QString("Checksumme prüfen ... Fehler!"));
}

void RunTest::cancelledDiskRequestIsAUserBreak() {
    PrepareSplit("en_US.UTF-8");
    Form->RequestCB->setChecked(true);
    bool actionEnabled = true;
    bool stopEnabled = false;
    App->OnMessageBox = [&](const TBox&) {
        actionEnabled = Form->ActionBitBtn->isEnabled();
        stopEnabled = Form->StopBitBtn->isEnabled();
    };
    // Cancel on the first prompt breaks the run without setting the stop flag, and before part 000
    // is written. IDOK answers the report.
    App->Answer(IDCANCEL);
    App->Answer(IDOK);
    Form->ActionBitBtnClick();
    const TBoxes expected = {{"Insert first disk:\n" + Part(0).toStdString(), "Info", MB_OKCANCEL},
                             {"Something was wrong:\n\nUser break.\nProbably incomplete procedure.",
                              "Error", MB_OK | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
    QVERIFY(!Form->StopRequested());
    QVERIFY(!QFile::exists(Part(0)));
    // The report is shown while the window still runs.
    QVERIFY(!actionEnabled);
    QVERIFY(stopEnabled);
    QVERIFY(Form->ActionBitBtn->isEnabled());
}

void RunTest::overwriteWarningTickedDuringARun() {
    PrepareSplit();
    // Parts 000 and 001 already exist, and the overwrite warning is ticked only after the run has
    // started.
    WriteAll(Part(0), "old");
    WriteAll(Part(1), "old");
    QTimer::singleShot(0, Form.get(), [this] { Form->OverwriteCB->setChecked(true); });
    // Only part 001 is asked about, because part 000 was overwritten before the tick took effect.
    // IDYES lets the run overwrite it and go on.
    App->Answer(IDYES);
    Form->ActionBitBtnClick();
    const TBoxes expected = {
        {"Datei existiert bereits:\n" + Part(1).toStdString() + "\n\nÜberschreiben und fortsetzen?",
         "Warnung", MB_YESNO | MB_ICONWARNING}};
    QCOMPARE(App->Boxes(), expected);
    QCOMPARE(ReadAll(Part(0)).size(), 12289);
    // Part 001 holds the 12288 bytes of the new split, not the three bytes of "old".
    QCOMPARE(ReadAll(Part(1)).size(), 12288);
}

QTEST_MAIN(RunTest)
#include "RunTest.moc"
