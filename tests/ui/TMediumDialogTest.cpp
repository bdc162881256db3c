/*
 * Exercises the medium-change dialog through its public widgets. Most tests build a prompt with
 * MakePrompt, add only the Arrivals or Eject callbacks they need, construct TMediumDialog in a
 * language, and then check texts, visibility, focus and accessible names. answersByKeyboard
 * instead goes through Application->AskForMedium, with OnNextModal pressing keys in the window
 * that opens. It then reads both the returned answer code and the Choice written back into the
 * prompt. Eject callbacks count, record or queue their reports, so a test can see how often and
 * for which selected row the dialog called them.
 */
#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "UiSupport.h"
#include "engine/text/MediumTexts.h"
#include "support/TTmpfs.h"
#include "ui/TMediumDialog.h"
#include "ui/TQtApplication.h"

using namespace quarzel;
using quarzel::test::OnNextModal;
using quarzel::test::TTmpfs;

namespace {

// Arrival text for the cases with one found medium; the dialog is expected to show it unchanged in
// its arrivals label.
const char* const Found = "Gefunden: STICK2 in /media/root/STICK2, 58 MB frei";

// Builds the prompt every test starts from: a fixed two-line text, the caption "Info", and Choices
// converted to std::string in the given order. No Arrivals or Eject callback is set, so tests that
// need them assign their own afterwards.
TMediumPrompt MakePrompt(QStringList Choices = {}) {
    TMediumPrompt prompt;
    prompt.Text = "2. Datenträger von 3 einlegen:\n/media/root/STICK1/film.bin.001";
    prompt.Caption = "Info";
    for (const QString& choice : Choices) {
        prompt.Choices.push_back(choice.toStdString());
    }
    return prompt;
}

// Returns the name a screen reader gets for Control, as compared in screenReadersReadEveryPart.
QString NameOf(QWidget* Control) {
    return QAccessible::queryAccessibleInterface(Control)->text(QAccessible::Name);
}

}  // namespace

class TMediumDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void showsWhatThePromptHolds_data();
    void showsWhatThePromptHolds();
    void answersByKeyboard_data();
    void answersByKeyboard();
    void arrivalsFollowTheMountTable();
    void ejectShowsWhatHappened();
    void ejectTakesTheMediumSelected();
    void ejectAgainWhereItCanHelp_data();
    void ejectAgainWhereItCanHelp();
    void theEjectsNewsDoesNotWidenTheQuestion_data();
    void theEjectsNewsDoesNotWidenTheQuestion();
    void theListIsAsHighAsItsMedia();
    void screenReadersReadEveryPart();
};

// Three rows cover the German and English labels, whether the arrivals line and the eject button
// appear, and a list of two media. The eject column only decides whether the prompt gets an Eject
// callback.
void TMediumDialogTest::showsWhatThePromptHolds_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("arrivals");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<bool>("eject");
    QTest::addColumn<QString>("choicesLabel");
    QTest::addColumn<QString>("ejectText");
    QTest::addColumn<QString>("cancelText");
    QTest::newRow("German, nothing arrived, nothing to eject")
        << int(lanDE) << "" << QStringList{} << false << "&Datenträger:"
        << "&Auswerfen"
        << "Abbrechen";
    QTest::newRow("German, a medium found, eject")
        << int(lanDE) << Found << QStringList{} << true << "&Datenträger:"
        << "&Auswerfen"
        << "Abbrechen";
    QTest::newRow("English, two media to choose from")
        << int(lanEN) << "Found: STICK2, STICK3" << QStringList{"STICK2", "STICK3"} << false
        << "&Medium:"
        << "&Eject"
        << "Cancel";
}

// Checks the dialog right after construction without showing it, so it tests isHidden rather than
// isVisible. Parts the prompt lacks are hidden, yet the eject button and the choices label still
// carry their translated text.
void TMediumDialogTest::showsWhatThePromptHolds() {
    QFETCH(int, language);
    QFETCH(QString, arrivals);
    QFETCH(QStringList, choices);
    QFETCH(bool, eject);
    QFETCH(QString, choicesLabel);
    QFETCH(QString, ejectText);
    QFETCH(QString, cancelText);
    TMediumPrompt prompt = MakePrompt(choices);
    // Captures arrivals by reference, and the label is compared right after construction, so the
    // dialog must call this callback while it is being built.
    prompt.Arrivals = [&] { return arrivals.toStdString(); };
    if (eject) {
        // Only the presence of Eject matters here; the report is never shown, because the button
        // is not pressed.
        prompt.Eject = [](int) { return TEjectReport{"ausgeworfen"}; };
    }
    TMediumDialog dialog(prompt, static_cast<TSplitLanguage>(language));
    QCOMPARE(dialog.windowTitle(), QString("Info"));
    QCOMPARE(dialog.TextL->text(), QString::fromStdString(prompt.Text));
    QCOMPARE(dialog.ArrivalsL->isHidden(), arrivals.isEmpty());
    QCOMPARE(dialog.ArrivalsL->text(), arrivals);
    QCOMPARE(dialog.ChoicesL->isHidden(), choices.isEmpty());
    QCOMPARE(dialog.ChoicesLB->isHidden(), choices.isEmpty());
    QCOMPARE(dialog.ChoicesL->text(), choicesLabel);
    QCOMPARE(dialog.ChoicesL->buddy(), dialog.ChoicesLB);
    QStringList listed;
    for (int i = 0; i < dialog.ChoicesLB->count(); ++i) {
        listed << dialog.ChoicesLB->item(i)->text();
    }
    QCOMPARE(listed, choices);
    // With choices, the first row starts selected: 0 for the English row with STICK2 and STICK3.
    // With none, the list has no current row and reports -1.
    QCOMPARE(dialog.ChoicesLB->currentRow(), choices.isEmpty() ? -1 : 0);
    QCOMPARE(dialog.EjectBtn->isHidden(), !eject);
    QCOMPARE(dialog.EjectBtn->text(), ejectText);
    QVERIFY(dialog.EjectedL->isHidden());
    QCOMPARE(dialog.OkBtn->text(), QString("OK"));
    QCOMPARE(dialog.CancelBtn->text(), cancelText);
    QVERIFY(dialog.OkBtn->isDefault());
}

// Each row gives the keys pressed, the code AskForMedium must return and the Choice it must leave
// in the prompt. Enter without choices leaves 0, Enter with choices leaves the highlighted row,
// and Escape leaves -1 even after Down moved the selection.
void TMediumDialogTest::answersByKeyboard_data() {
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("choice");
    // Keys are stored as int to fit the QList<int> column and are cast back to Qt::Key when
    // pressed.
    const int enter = Qt::Key_Return;
    const int escape = Qt::Key_Escape;
    const int down = Qt::Key_Down;
    QTest::newRow("Enter without choices") << QStringList{} << QList<int>{enter} << int(IDOK) << 0;
    QTest::newRow("Escape") << QStringList{"A", "B"} << QList<int>{escape} << int(IDCANCEL) << -1;
    QTest::newRow("Enter takes the first medium")
        << QStringList{"A", "B", "C"} << QList<int>{enter} << int(IDOK) << 0;
    QTest::newRow("Down, Down, Enter takes the third")
        << QStringList{"A", "B", "C"} << QList<int>{down, down, enter} << int(IDOK) << 2;
    QTest::newRow("Down, Escape chooses nothing")
        << QStringList{"A", "B"} << QList<int>{down, escape} << int(IDCANCEL) << -1;
}

// As the window asks: through the application object, modal, keys to the focused control.
void TMediumDialogTest::answersByKeyboard() {
    QFETCH(QStringList, choices);
    QFETCH(QList<int>, keys);
    QFETCH(int, answer);
    QFETCH(int, choice);
    TMediumPrompt prompt = MakePrompt(choices);
    // Starts at -1 so that the "Enter without choices" row proves OK writes 0 rather than leaving
    // the value alone.
    prompt.Choice = -1;
    prompt.Eject = [](int) { return TEjectReport{"ausgeworfen"}; };
    bool wasDialog = false;
    // OnNextModal runs this on the next modal window. Keys go to the focused widget so Down moves
    // the list selection as a user's key would; when nothing has focus, they go to the window
    // itself.
    OnNextModal([&](QWidget* Modal) {
        wasDialog = qobject_cast<TMediumDialog*>(Modal) != nullptr;
        for (const int key : keys) {
            QWidget* focus = Modal->focusWidget();
            QTest::keyClick(focus != nullptr ? focus : Modal, static_cast<Qt::Key>(key));
        }
        // An answer that the keys did not give ends the test rather than hanging it.
        if (Modal->isVisible()) {
            Modal->close();
        }
    });
    // For "Down, Down, Enter" with A, B and C, the selection moves from row 0 to row 2, so the
    // call returns IDOK and prompt.Choice becomes 2.
    QCOMPARE(Application->AskForMedium(prompt), answer);
    QVERIFY(wasDialog);
    QCOMPARE(prompt.Choice, choice);
}

// The arrivals line must update by itself after show, with no call from the test. Mounting a tmpfs
// changes the mount table, and the QTRY macros wait for the dialog to ask Arrivals again and show
// or hide the label.
void TMediumDialogTest::arrivalsFollowTheMountTable() {
    QTemporaryDir dir;
    std::string arrivals;
    TMediumPrompt prompt = MakePrompt();
    prompt.Arrivals = [&] { return arrivals; };
    TMediumDialog dialog(prompt, lanDE);
    dialog.show();
    QVERIFY(dialog.ArrivalsL->isHidden());
    // Set before mounting, so the first refresh after the mount already sees the new text.
    arrivals = Found;
    {
        TTmpfs stick(dir.filePath("stick").toStdString(), "1M");
        // When the tmpfs cannot be mounted here, the test is skipped with the reason the helper
        // gives, rather than failing.
        if (!stick.Mounted()) {
            QSKIP(stick.SkipReason().c_str());
        }
        QTRY_COMPARE(dialog.ArrivalsL->text(), QString(Found));
        QVERIFY(dialog.ArrivalsL->isVisible());
        // Cleared before the block ends, so the refresh that follows the unmount at scope exit
        // hides the label again.
        arrivals.clear();
    }
    QTRY_VERIFY(dialog.ArrivalsL->isHidden());
}

// Eject runs once. Afterwards the report is shown and the button is disabled, so a second Space
// press leaves the count at 1, and Enter on the focused widget accepts the dialog.
void TMediumDialogTest::ejectShowsWhatHappened() {
    int ejects = 0;
    TMediumPrompt prompt = MakePrompt();
    prompt.Eject = [&](int) {
        ++ejects;
        return TEjectReport{"STICK1 ausgeworfen; er kann abgezogen werden."};
    };
    TMediumDialog dialog(prompt, lanDE);
    dialog.show();
    QTest::keyClick(dialog.EjectBtn, Qt::Key_Space);
    QCOMPARE(ejects, 1);
    QCOMPARE(dialog.EjectedL->text(), QString("STICK1 ausgeworfen; er kann abgezogen werden."));
    QVERIFY(dialog.EjectedL->isVisible());
    QVERIFY(!dialog.EjectBtn->isEnabled());
    QTest::keyClick(dialog.EjectBtn, Qt::Key_Space);
    QCOMPARE(ejects, 1);
    // The medium is out; Enter goes on.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// In a list of media, Eject is for the one selected, and the report names it.
void TMediumDialogTest::ejectTakesTheMediumSelected() {
    // Down moves the selection from STICK2 (row 0) to STICK3 (row 1). The callback therefore
    // receives 1 and builds its report from prompt.Choices[1].
    TMediumPrompt prompt = MakePrompt({"STICK2", "STICK3"});
    std::vector<int> ejected;
    prompt.Eject = [&](int Choice) {
        ejected.push_back(Choice);
        return TEjectReport{"Medium " + prompt.Choices[Choice] + " ejected."};
    };
    TMediumDialog dialog(prompt, lanEN);
    dialog.show();
    QTest::keyClick(dialog.ChoicesLB, Qt::Key_Down);
    QTest::keyClick(dialog.EjectBtn, Qt::Key_Space);
    QCOMPARE(ejected, std::vector<int>{1});
    QCOMPARE(dialog.EjectedL->text(), QString("Medium STICK3 ejected."));
}

// Each row gives the busy report for the first press, the success report for the second, and the
// button text expected after the busy result, per language.
void TMediumDialogTest::ejectAgainWhereItCanHelp_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("busy");
    QTest::addColumn<QString>("ejected");
    QTest::addColumn<QString>("again");
    QTest::newRow("German") << int(lanDE)
                            << "STICK1 wird verwendet von: bash (1234)\nBitte schließen Sie …"
                            << "Datenträger STICK1 ausgeworfen; er kann entfernt werden."
                            << "Erneut &auswerfen";
    QTest::newRow("English") << int(lanEN)
                             << "STICK1 is in use by: bash (1234)\nPlease close what is open …"
                             << "Medium STICK1 ejected; it can be removed."
                             << "&Eject again";
}

// A medium in use: the question offers the eject again, which the user tries once the
// program has let go.
void TMediumDialogTest::ejectAgainWhereItCanHelp() {
    QFETCH(int, language);
    QFETCH(QString, busy);
    QFETCH(QString, ejected);
    QFETCH(QString, again);
    // Reports are popped from the back. The first press gets the busy report, flagged true, after
    // which the button stays enabled under a new label. The second press gets the success report,
    // flagged false, after which the button is disabled.
    std::vector<TEjectReport> reports = {{ejected.toStdString(), false},
                                         {busy.toStdString(), true}};
    TMediumPrompt prompt = MakePrompt();
    prompt.Eject = [&](int) {
        const TEjectReport report = reports.back();
        reports.pop_back();
        return report;
    };
    TMediumDialog dialog(prompt, static_cast<TSplitLanguage>(language));
    dialog.show();
    QTest::keyClick(dialog.EjectBtn, Qt::Key_Space);
    QCOMPARE(dialog.EjectedL->text(), busy);
    QVERIFY(dialog.EjectedL->isVisible());
    QCOMPARE(dialog.EjectBtn->text(), again);
    QVERIFY(dialog.EjectBtn->isEnabled());
    // Enter still answers the question.
    QCOMPARE(dialog.focusWidget(), dialog.OkBtn);

    // The second press consumes the last report; reports.empty() shows exactly two calls were
    // made.
    QTest::keyClick(dialog.EjectBtn, Qt::Key_Space);
    QVERIFY(reports.empty());
    QCOMPARE(dialog.EjectedL->text(), ejected);
    QVERIFY(!dialog.EjectBtn->isEnabled());
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The same layout check runs in both languages, since their sentences differ in length.
void TMediumDialogTest::theEjectsNewsDoesNotWidenTheQuestion_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("German") << int(lanDE);
    QTest::newRow("English") << int(lanEN);
}

// A busy medium's news is a long sentence after the holders: it wraps within the question
// rather than pushing it past the screen's edge, on a large scale most of all.
void TMediumDialogTest::theEjectsNewsDoesNotWidenTheQuestion() {
    QFETCH(int, language);
    const auto lan = static_cast<TSplitLanguage>(language);
    TMedium stick;
    stick.MountPoint = "/media/root/STICK1";
    stick.Label = "STICK1";
    TEjectOutcome busy;
    busy.Result = TEjectResult::Busy;
    busy.Holders = {{.Pid = 1234, .Name = "bash"}, {.Pid = 5678, .Name = "vlc"}};
    TMediumPrompt prompt = MakePrompt();
    prompt.Arrivals = [] { return std::string(Found); };
    // The text comes from EjectOutcomeText for a busy stick with two holders, giving the real long
    // sentence in either language.
    prompt.Eject = [&](int) { return TEjectReport{EjectOutcomeText(lan, stick, busy), true}; };
    TMediumDialog dialog(prompt, lan);
    dialog.show();
    // Width taken after show and before the eject. activate applies the new label text to the
    // layout at once, so the comparison sees the final size rather than a pending one.
    const int width = dialog.width();
    QTest::keyClick(dialog.EjectBtn, Qt::Key_Space);
    dialog.layout()->activate();
    QCOMPARE(dialog.width(), width);
    // The news label must be at least as tall as its text needs when wrapped at the unchanged
    // dialog width.
    QVERIFY(dialog.EjectedL->height() >= dialog.EjectedL->heightForWidth(width));
}

// With three media, the viewport must show the last item whole and leave less than one more row's
// height below it. So the list is sized to its entries, not to a fixed height.
void TMediumDialogTest::theListIsAsHighAsItsMedia() {
    TMediumPrompt prompt = MakePrompt({"STICK2", "STICK3", "STICK4"});
    TMediumDialog dialog(prompt, lanDE);
    dialog.show();
    const QRect shown = dialog.ChoicesLB->viewport()->rect();
    const QRect last = dialog.ChoicesLB->visualItemRect(dialog.ChoicesLB->item(2));
    QVERIFY(shown.contains(last));
    // No room for a fourth.
    QVERIFY(shown.bottom() - last.bottom() < last.height());
}

// The window is announced as a dialog named by the caption. Each part gives its own text as its
// name: the list takes its label's text without the & shortcut marker, "Medium".
void TMediumDialogTest::screenReadersReadEveryPart() {
    TMediumPrompt prompt = MakePrompt({"STICK2", "STICK3"});
    prompt.Arrivals = [] { return std::string("Found: STICK2, STICK3"); };
    // An empty report is enough, since Eject only has to be set for the button to be shown.
    prompt.Eject = [](int) { return TEjectReport(); };
    TMediumDialog dialog(prompt, lanEN);
    dialog.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&dialog);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QString("Info"));
    const QStringList names = {NameOf(dialog.TextL),     NameOf(dialog.ArrivalsL),
                               NameOf(dialog.ChoicesLB), NameOf(dialog.EjectBtn),
                               NameOf(dialog.OkBtn),     NameOf(dialog.CancelBtn)};
    const QStringList expected = {QString::fromStdString(prompt.Text),
                                  "Found: STICK2, STICK3",
                                  "Medium",
                                  "Eject",
                                  "OK",
                                  "Cancel"};
    QCOMPARE(names, expected);
}

// The TQtApplication must exist before qExec runs the slots, since every test creates widgets or
// calls Application.
int main(int argc, char** argv) {
    TQtApplication app(argc, argv);
    TMediumDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TMediumDialogTest.moc"
