/*
 * Tests how TQtApplication shows message boxes. PressInNextBox arms OnNextModal to record the next
 * QMessageBox's caption, text, icon, sorted button labels and default button, then press a key in
 * it. messageBox maps MB_ flags and a language to what the box shows and which ID code the call
 * returns. exceptionFromAHandlerIsShown checks that an exception thrown from an event-loop
 * callback ends in a critical box. Each test sets its language first, since the button labels
 * depend on it.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "UiSupport.h"
#include "platform/Exception.h"
#include "ui/TQtApplication.h"

using namespace quarzel;
using quarzel::test::OnNextModal;

namespace {

// What the hook saw in the box, kept after the box closes so the test can compare it once the call
// has returned.
struct TSeenBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    QString Default;
};

// Notes the next message box and closes it with Key.
void PressInNextBox(Qt::Key Key, TSeenBox* Seen) {
    // Key and the Seen pointer are captured by copy, so the caller's TSeenBox must still exist
    // when the box appears.
    OnNextModal([=](QWidget* Modal) {
        auto* box = qobject_cast<QMessageBox*>(Modal);
        // Any other modal window is closed, so the test does not wait forever on it.
        if (box == nullptr) {
            Modal->close();
            return;
        }
        *Seen = {box->windowTitle(), box->text(), box->icon(), {}, {}};
        for (QAbstractButton* button : box->buttons()) {
            Seen->Buttons << button->text();
        }
        // Sorted so the comparison does not depend on the order in which the buttons are laid out;
        // the expected lists are alphabetical.
        Seen->Buttons.sort();
        Seen->Default = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Key);
    });
}

}  // namespace

class TQtApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void messageBox_data();
    void messageBox();
    void exceptionFromAHandlerIsShown();
};

// An OK-only box returns IDOK even on Escape. OK/Cancel gives IDCANCEL on Escape and the default
// OK on Enter. Yes/No has Yes as default and returns IDNO on Escape. The icon flags select
// Question, Warning or Information, and plain flags give NoIcon.
void TQtApplicationTest::messageBox_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    const int enter = Qt::Key_Return;
    const int escape = Qt::Key_Escape;
    QTest::newRow("OK, German") << int(lanDE) << int(MB_OK) << escape << int(IDOK)
                                << int(QMessageBox::NoIcon) << QStringList{"OK"} << "OK";
    QTest::newRow("OK/Cancel, German, Escape")
        << int(lanDE) << int(MB_OKCANCEL) << escape << int(IDCANCEL) << int(QMessageBox::NoIcon)
        << QStringList{"Abbrechen", "OK"} << "OK";
    QTest::newRow("OK/Cancel, English, Enter")
        << int(lanEN) << int(MB_OKCANCEL) << enter << int(IDOK) << int(QMessageBox::NoIcon)
        << QStringList{"Cancel", "OK"} << "OK";
    QTest::newRow("Yes/No question, German, Enter")
        << int(lanDE) << int(MB_YESNO | MB_ICONQUESTION) << enter << int(IDYES)
        << int(QMessageBox::Question) << QStringList{"Ja", "Nein"} << "Ja";
    QTest::newRow("Yes/No warning, English, Escape")
        << int(lanEN) << int(MB_YESNO | MB_ICONWARNING) << escape << int(IDNO)
        << int(QMessageBox::Warning) << QStringList{"No", "Yes"} << "Yes";
    QTest::newRow("OK information, English")
        << int(lanEN) << int(MB_OK | MB_ICONINFORMATION) << enter << int(IDOK)
        << int(QMessageBox::Information) << QStringList{"OK"} << "OK";
}

void TQtApplicationTest::messageBox() {
    QFETCH(int, language);
    QFETCH(int, flags);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    // SetLanguage belongs to TQtApplication, so the global Application is cast to it.
    auto* app = static_cast<TQtApplication*>(Application);
    app->SetLanguage(static_cast<TSplitLanguage>(language));
    TSeenBox seen;
    PressInNextBox(static_cast<Qt::Key>(key), &seen);
    QCOMPARE(Application->MessageBox("Text\nzwei", "Titel", flags), answer);
    QCOMPARE(seen.Caption, QString("Titel"));
    QCOMPARE(seen.Text, QString("Text\nzwei"));
    QCOMPARE(int(seen.Icon), icon);
    QCOMPARE(seen.Buttons, buttons);
    QCOMPARE(seen.Default, defaultButton);
}

void TQtApplicationTest::exceptionFromAHandlerIsShown() {
    static_cast<TQtApplication*>(Application)->SetLanguage(lanDE);
    TSeenBox seen;
    PressInNextBox(Qt::Key_Return, &seen);
    // The throw happens inside a timer callback run by the event loop, not by the test.
    // QTRY_COMPARE keeps the loop running until the box has been seen and answered with Enter.
    QTimer::singleShot(0, [] { throw Exception("Es ging schief."); });
    QTRY_COMPARE(seen.Text, QString("Es ging schief."));
    QCOMPARE(seen.Caption, QString("Quarzel"));
    QCOMPARE(int(seen.Icon), int(QMessageBox::Critical));
    QCOMPARE(seen.Buttons, QStringList{"OK"});
}

int main(int argc, char** argv) {
    TQtApplication app(argc, argv);
    TQtApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TQtApplicationTest.moc"
