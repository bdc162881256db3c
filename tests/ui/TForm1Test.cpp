/*
 * Tests the main form's widgets: their texts in German and English, the fixed layout and initial
 * state, tab order and keyboard use, switching between split and restore mode, accessible names,
 * icon images and how the language is chosen from the environment. Each test builds a
 * TScriptedApplication and a form through MakeForm with a locale, and shows it when focus,
 * visibility or painting matter, waiting for exposure or activation before sending input. Message
 * boxes are answered from answers queued with Answer() before the action and read back through
 * Boxes(); each test ends by checking that Unexpected() is empty. The helpers below drive the mode
 * group with real clicks and measure whether texts fit.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QtTest>

#include <QAccessible>
#include <QSpinBox>

#include "UiSupport.h"
#include "support/TScriptedApplication.h"
#include "ui/TKeyboardAccess.h"
#include "ui/TRadioGroup.h"

using namespace quarzel;
using quarzel::test::Lines;
using quarzel::test::MakeForm;
using quarzel::test::TScriptedApplication;

namespace {

// The split-mode help lines in German as Lines() returns them from the memo; empty strings are the
// blank lines between topics.
const QStringList SplitDE = {
    "[Quelle]",
    "zu zerlegende Datei",
    "z.B.:    ~/quarzel.mp3",
    "",
    "[Ziel-Verzeichnis]",
    "Zielverzeichnis für Teil-Dateien",
    "z.B.    /media/stick   oder   /tmp",
    "",
    "[Splitgröße]",
    "Größe der Teil-Dateien (keine Dezimal-Zahlen)",
    "z.B.    1380 (Diskettengröße)",
    "",
    "[Bei jeder Datei nachfragen]",
    "fordert zum Einlegen der nächsten Diskette auf",
    "",
    "[SHA-256-Liste schreiben]",
    "NAME.sha256 zum Prüfen jeder Teil-Datei",
    "",
    "[Wiederherstellungsteile]",
    "so viele verlorene Teile lassen sich ersetzen",
};
// The restore-mode help in German; it has no split size topic and ends with a note that has no
// heading.
const QStringList UnsplitDE = {
    "[Quelle]",
    "Name der zusammenzusetzenden Datei",
    "z.B.:    ~/quarzel.mp3",
    "(also nicht ~/quarzel.mp3.000 !!)",
    "",
    "[Ziel-Verzeichnis]",
    "Verzeichnis, in welches die Datei ",
    "zusammengesetzt werden soll",
    "z.B.    ~/murkeltonne",
    "",
    "[Bei jeder Datei nachfragen]",
    "fordert zum Einlegen der nächsten Diskette auf",
    "",
    "[Vollständigkeit prüfen]",
    "prüft, ob alle Teil-Dateien vorliegen",
    "",
    "NAME.sha256 und Wiederherstellungsteile",
    "neben den Teil-Dateien werden genutzt",
};
// The English split-mode help, topic for topic as in SplitDE.
const QStringList SplitEN = {
    "[Source]",
    "File to split",
    "example:    ~/quarzel.mp3",
    "",
    "[Destination directory]",
    "destination directory for splitted files",
    "example:    /media/stick   or   /tmp",
    "",
    "[Split size]",
    "size of splitted files",
    "example:    1380 (floppy size)",
    "",
    "[Request for every file]",
    "program requests before every file",
    "",
    "[Write SHA-256 list]",
    "NAME.sha256 to check every part file",
    "",
    "[Recovery parts]",
    "as many lost parts can be rebuilt",
};
// The English restore-mode help, matching UnsplitDE line for line in its topics.
const QStringList UnsplitEN = {
    "[Source]",
    "Name of the original file",
    "example:    ~/quarzel.mp3 ...",
    "(... and not ~/quarzel.mp3.000 !!)",
    "",
    "[Destination directory]",
    "destination directory for restored file",
    "example:    /tmp",
    "",
    "[Request for every file]",
    "program requests before every file",
    "",
    "[Proof completeness]",
    "all splitted files available ?",
    "",
    "NAME.sha256 and recovery parts beside",
    "the splitted files are used",
};

// Chooses Mode, 0 for split or 1 for restore, with real mouse clicks so the group reacts as it
// would to a user; for Mode 1 it clicks Button(0) and then Button(1).
void ChooseMode(TForm1& Form, int Mode) {
    // Through the other item first, so that each click changes the mode.
    for (QRadioButton* button : {Form.ActionRG->Button(1 - Mode), Form.ActionRG->Button(Mode)}) {
        // On the indicator: a radio button takes clicks only there and on its text.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
}

// The room a check box, radio button or push button needs for its indicator, glyph and text.
int NeededWidth(const QAbstractButton* Button) {
    // The width of the text as drawn: ShownText drops the '&' mnemonic marker, which takes no
    // room.
    const int text = Button->fontMetrics().horizontalAdvance(ShownText(Button->text()));
    if (qobject_cast<const QPushButton*>(Button)) {
        // A push button adds its icon width and a 4-pixel gap when it has an icon, then 6 pixels;
        // a 60-pixel text with a 16-pixel icon needs 60 + 20 + 6 = 86.
        const int glyph = Button->icon().isNull() ? 0 : Button->iconSize().width() + 4;
        return text + glyph + 6;
    }
    // For check boxes and radio buttons the style tells where the contents start, which covers the
    // indicator and its spacing.
    QStyleOptionButton option;
    option.initFrom(Button);
    const auto contents = qobject_cast<const QCheckBox*>(Button) ? QStyle::SE_CheckBoxContents
                                                                 : QStyle::SE_RadioButtonContents;
    return Button->style()->subElementRect(contents, &option, Button).left() + text;
}

void VerifyMemoFits(const QPlainTextEdit* Memo) {
    for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next()) {
        // Each block is one line of help; more than one layout line means the memo is too narrow
        // and the line wrapped.
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable("wrapped: " + block.text()));
    }
    QTextCursor end(Memo->document());
    end.movePosition(QTextCursor::End);
    // cursorRect of the end position is the last line's rectangle in viewport coordinates, so it
    // must end above the viewport's bottom.
    QVERIFY2(Memo->cursorRect(end).bottom() < Memo->viewport()->height(), "last line cut off");
}

}  // namespace

// Each private slot is one test case; a slot ending in _data fills the rows for the slot of the
// same name.
class TForm1Test : public QObject {
    Q_OBJECT

  private slots:
    void texts_data();
    void texts();
    void createdState();
    void tabKeyFollowsTheTabOrder();
    void everyTextFits_data();
    void everyTextFits();
    void actionRGClick_data();
    void actionRGClick();
    void memoTextStaysDarkInADarkTheme();
    void returnAndEnterPressAFocusedButton();
    void tabIntoTheModeGroupLandsOnTheChosenItem_data();
    void tabIntoTheModeGroupLandsOnTheChosenItem();
    void focusStartsVisiblyOnTheChosenMode_data();
    void focusStartsVisiblyOnTheChosenMode();
    void mnemonics_data();
    void mnemonics();
    void mnemonicsLeadToTheirFields();
    void mnemonicRunsTheCompletenessCheck();
    void screenReaderNames_data();
    void screenReaderNames();
    void glyphsAreSharpAtTwiceTheScale();
    void languageListComesBeforeTheLocale();
};

void TForm1Test::texts_data() {
    // Rows: the locale, the splitter language expected, the captions in the order texts() reads
    // them, the two mode items and the help lines of both memos.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("splitLines");
    QTest::addColumn<QStringList>("unsplitLines");
    // Captions are compared without their mnemonic markers; the group title keeps a space on each
    // side.
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << int(lanDE)
                            << QStringList{" Vorgang ",
                                           "Splitgröße in KByte",
                                           "Bei jeder Datei nachfragen",
                                           "Warnung bei Überschreiben",
                                           "Vollständigkeit prüfen",
                                           "Quelle",
                                           "Ziel-Verzeichnis",
                                           "Äktschn !",
                                           "Schließen",
                                           "SHA-256-Liste schreiben",
                                           "Wiederherstellungsteile"}
                            << QStringList{"Zerlegen", "Zusammensetzen"} << SplitDE << UnsplitDE;
    QTest::newRow("English") << QByteArray("en_US.UTF-8") << int(lanEN)
                             << QStringList{" Process ",
                                            "Split size in KByte",
                                            "Request for every file",
                                            "Warning before overwrite",
                                            "Proof completeness",
                                            "Source",
                                            "Destination directory",
                                            "Do it!",
                                            "Close",
                                            "Write SHA-256 list",
                                            "Recovery parts"}
                             << QStringList{"Split", "Restore"} << SplitEN << UnsplitEN;
}

void TForm1Test::texts() {
    QFETCH(QByteArray, locale);
    QFETCH(int, language);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, items);
    QFETCH(QStringList, splitLines);
    QFETCH(QStringList, unsplitLines);
    TScriptedApplication app;
    const auto form = MakeForm(locale);
    // The splitter engine must get the same language as the form's texts.
    QCOMPARE(int(form->Splitter.Language()), language);
    QStringList shown;
    for (const QString& text :
         {form->ActionRG->title(), form->SplitSizeL->text(), form->RequestCB->text(),
          form->OverwriteCB->text(), form->CompleteBtn->text(), form->SourceL->text(),
          form->DestDirL->text(), form->ActionBitBtn->text(), form->CloseBitBtn->text(),
          form->SplitOptions.ManifestCB->text(), form->SplitOptions.RecoveryL->text()}) {
        shown << ShownText(text);
    }
    QCOMPARE(shown, captions);
    QCOMPARE(form->ActionRG->Items(), items);
    QCOMPARE(Lines(form->SplitM), splitLines);
    QCOMPARE(Lines(form->UnsplitM), unsplitLines);
    // These texts are the same in both languages.
    const QStringList same = {form->windowTitle(), ShownText(form->InfoBitBtn->text()),
                              ShownText(form->StopBitBtn->text()), form->SourceBtn->text(),
                              form->DestBtn->text()};
    QCOMPARE(same, (QStringList{"Quarzel", "Info", "Stop", "...", "..."}));
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::createdState() {
    TScriptedApplication app;
    const auto form = MakeForm("de_DE.UTF-8");
    // A new form starts in split mode with split size 1440, empty paths and both check boxes off.
    QCOMPARE(form->ActionRG->ItemIndex(), 0);
    QCOMPARE(form->SplitSizeE->text(), QString("1440"));
    QVERIFY(form->SourceE->text().isEmpty() && form->DestE->text().isEmpty());
    QVERIFY(!form->RequestCB->isChecked() && !form->OverwriteCB->isChecked());
    QVERIFY(form->FileL->text().isEmpty());
    // Splitter.Info() gives the engine's name and version as one string.
    QCOMPARE(form->Splitter.Info(), std::string("TFileSplitter 1.0.1"));

    // The split options take 64 pixels in the left column; what lies below moves down.
    QCOMPARE(form->size(), QSize(417, 323 + 64));
    // Equal minimum and maximum sizes make the window fixed in size, and without a maximize button
    // it offers no way to enlarge it.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    // pixelSize() is 11 only when the font was set in pixels, so its size does not follow the
    // screen's resolution.
    QCOMPARE(form->font().pixelSize(), 11);
    // Controls above the split options keep their places; those below them sit 64 pixels lower and
    // the restore memo beside them is 64 taller, e.g. 206 + 64 = 270 high.
    QCOMPARE(form->ActionRG->geometry(), QRect(6, 7, 122, 73));
    QCOMPARE(form->SplitSizeE->geometry(), QRect(6, 105, 121, 21));
    QCOMPARE(form->SourceBtn->geometry(), QRect(388, 215 + 64, 22, 21));
    QCOMPARE(form->UnsplitM->geometry(), QRect(168, 3, 242, 206 + 64));
    QCOMPARE(form->BlockPB->geometry(), QRect(6, 281 + 64, 126, 7));
    QCOMPARE(form->StopBitBtn->geometry(), QRect(117, 298 + 64, 74, 23));
    QCOMPARE(form->OverwriteCB->geometry(), QRect(6, 150, 156, 17));
    QCOMPARE(form->DestDirL->pos(), QPoint(6, 237 + 64));
    QCOMPARE(form->CompleteBtn->geometry(), QRect(6, 173 + 64, 133, 21));
    QCOMPARE(form->SplitOptions.ManifestCB->geometry(), QRect(6, 166, 156, 17));
    QCOMPARE(form->SplitOptions.RecoveryE->geometry(), QRect(6, 204, 121, 21));
    // By default the list is on and the recovery parts are 0, in a range of 0 to 99.
    QVERIFY(form->SplitOptions.ManifestCB->isChecked());
    QCOMPARE(form->SplitOptions.RecoveryE->value(), 0);
    QCOMPARE(form->SplitOptions.RecoveryE->minimum(), 0);
    QCOMPARE(form->SplitOptions.RecoveryE->maximum(), 99);

    for (const QPlainTextEdit* memo : {form->SplitM, form->UnsplitM}) {
        // Both help memos share the yellow base and a plain box frame.
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(255, 255, 128));
        QCOMPARE(memo->frameStyle(), QFrame::Box | QFrame::Plain);
    }
    // Only the restore memo can be edited.
    QVERIFY(form->SplitM->isReadOnly());
    QVERIFY(!form->UnsplitM->isReadOnly());
    for (const QProgressBar* bar : {form->FilePB, form->BlockPB}) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
    }
    // Action and Info have glyphs and Close has none; Stop's disabled image must differ from its
    // normal one, so a disabled Stop looks disabled.
    QVERIFY(!form->ActionBitBtn->icon().isNull());
    QVERIFY(!form->InfoBitBtn->icon().isNull());
    QVERIFY(form->CloseBitBtn->icon().isNull());
    const QIcon stop = form->StopBitBtn->icon();
    QVERIFY(stop.pixmap(16, QIcon::Normal).toImage() != stop.pixmap(16, QIcon::Disabled).toImage());

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(form->SplitM->isVisible() && !form->UnsplitM->isVisible());
    // Only direct children of the form are checked; of them, Stop and the completeness check start
    // disabled in split mode.
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool expected = control != form->StopBitBtn && control != form->CompleteBtn;
        QVERIFY2(control->isEnabled() == expected, qPrintable(control->metaObject()->className()));
    }
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::tabKeyFollowsTheTabOrder() {
    TScriptedApplication app;
    const auto form = MakeForm("de_DE.UTF-8");
    form->show();
    // The window must be active for key clicks to move the focus.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The walk starts from the split size field, the last item of the chain, so after a full round
    // it ends where it began.
    form->SplitSizeE->setFocus();
    // In split mode the completeness check is disabled and so left out, and of the mode group only
    // the chosen item takes part.
    const QList<QWidget*> expected = {form->RequestCB,
                                      form->SourceE,
                                      form->DestE,
                                      form->ActionBitBtn,
                                      form->InfoBitBtn,
                                      form->CloseBitBtn,
                                      form->OverwriteCB,
                                      form->SplitOptions.ManifestCB,
                                      form->SplitOptions.RecoveryE,
                                      form->ActionRG->Button(0),
                                      form->SplitSizeE};
    QList<QWidget*> visited;
    // One Tab per expected widget, reading the focus widget after each.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, expected);
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::everyTextFits_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("German") << QByteArray("de_DE.UTF-8");
    QTest::newRow("English") << QByteArray("en_US.UTF-8");
}

void TForm1Test::everyTextFits() {
    QFETCH(QByteArray, locale);
    TScriptedApplication app;
    const auto form = MakeForm(locale);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The font the test is run with, so that a missing font cannot make it pass unseen.
    if (qEnvironmentVariableIsSet("QUARZEL_TEST_FONT")) {
        QCOMPARE(QFontInfo(form->font()).family(), qEnvironmentVariable("QUARZEL_TEST_FONT"));
    }
    // findChildren searches recursively, so the buttons inside the group and the split options are
    // measured too.
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        QVERIFY2(NeededWidth(button) <= button->width(),
                 qPrintable(button->text() +
                            QString(" %1 > %2").arg(NeededWidth(button)).arg(button->width())));
    }
    // Labels must lie wholly inside the form and must not overlap the help memo beside them.
    for (const QLabel* label :
         {form->SourceL, form->DestDirL, form->SplitSizeL, form->SplitOptions.RecoveryL}) {
        QVERIFY2(form->rect().contains(label->geometry()), qPrintable(label->text()));
        QVERIFY2(!label->geometry().intersects(form->SplitM->geometry()),
                 qPrintable(label->text()));
    }
    // The union equals the group's rectangle only if no child reaches outside it.
    QCOMPARE(form->ActionRG->childrenRect().united(form->ActionRG->rect()), form->ActionRG->rect());
    VerifyMemoFits(form->SplitM);
    // The restore memo is hidden until restore mode is chosen, so it is measured after ChooseMode.
    ChooseMode(*form, 1);
    VerifyMemoFits(form->UnsplitM);
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::actionRGClick_data() {
    // Rows: the locale, the mode to choose, whether split mode is expected, the Action button's
    // tool tip and the file dialog's filter.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("filter");
    // The "C" locale gives German texts, and en_GB gives English.
    QTest::newRow("split German") << QByteArray("C") << 0 << true << "Zerlegen"
                                  << "Alle Dateien (*.*)| *.*";
    QTest::newRow("restore German")
        << QByteArray("C") << 1 << false << "Zusammensetzen"
        << "Zerlegte Dateien (*.[0-9][0-9][0-9])|*.[0-9][0-9][0-9]|Alle Dateien (*.*)| *.*";
    QTest::newRow("split English") << QByteArray("en_GB") << 0 << true << "Split"
                                   << "All Files (*.*)| *.*";
    QTest::newRow("restore English")
        << QByteArray("en_GB") << 1 << false << "Restore"
        << "Splitted Files (*.[0-9][0-9][0-9])|*.[0-9][0-9][0-9]|All Files (*.*)| *.*";
}

void TForm1Test::actionRGClick() {
    QFETCH(QByteArray, locale);
    QFETCH(int, mode);
    QFETCH(bool, split);
    QFETCH(QString, hint);
    QFETCH(QString, filter);
    TScriptedApplication app;
    const auto form = MakeForm(locale);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // A typed split size, to show that switching modes leaves it in place even while its field is
    // disabled.
    form->SplitSizeE->setText("777");
    ChooseMode(*form, mode);
    QCOMPARE(form->ActionRG->ItemIndex(), mode);
    QCOMPARE(form->SplitM->isVisible(), split);
    QCOMPARE(form->UnsplitM->isVisible(), !split);
    // The split size and both split options are usable only in split mode, the completeness check
    // only in restore mode.
    QCOMPARE(form->SplitSizeE->isEnabled(), split);
    QCOMPARE(form->CompleteBtn->isEnabled(), !split);
    QCOMPARE(form->SplitOptions.ManifestCB->isEnabled(), split);
    QCOMPARE(form->SplitOptions.RecoveryE->isEnabled(), split);
    QCOMPARE(form->ActionBitBtn->toolTip(), hint);
    QCOMPARE(QString::fromStdString(form->FileDlg.Filter()), filter);
    QCOMPARE(form->SplitSizeE->text(), QString("777"));
    // No process is running, so Action stays enabled and Stop disabled.
    QVERIFY(form->ActionBitBtn->isEnabled() && !form->StopBitBtn->isEnabled());
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::memoTextStaysDarkInADarkTheme() {
    TScriptedApplication app;
    // Kept so that the palette can be restored once the memo is grabbed.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    // Set before the form is created, so the form starts under the dark theme.
    QApplication::setPalette(dark);
    const auto form = MakeForm("de_DE.UTF-8");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The memo is drawn into an image while the dark palette is in force.
    const QImage memo = form->SplitM->grab().toImage();
    // Restored before any check, because a failing check returns at once and would leave later
    // tests under the dark palette.
    QApplication::setPalette(light);
    // The memo's text stays black whatever the theme, to be readable on its yellow base.
    QCOMPARE(form->SplitM->palette().color(QPalette::Text), QColor(Qt::black));
    // Drawn, the help text is dark on the yellow.
    int darkPixels = 0;
    // Two pixels at each edge are left out so the frame is not counted as text.
    for (int y = 2; y < memo.height() - 2; ++y) {
        for (int x = 2; x < memo.width() - 2; ++x) {
            darkPixels += qGray(memo.pixel(x, y)) < 96 ? 1 : 0;
        }
    }
    // More than 500 pixels below gray 96 means dark text was drawn on the yellow; light text would
    // leave almost none.
    QVERIFY2(darkPixels > 500, qPrintable(QString::number(darkPixels)));
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::returnAndEnterPressAFocusedButton() {
    TScriptedApplication app;
    const auto form = MakeForm("de_DE.UTF-8");
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->InfoBitBtn->setFocus();
    // One answer for each Info box expected, since Return and keypad Enter each open one.
    app.Answer(IDOK);
    app.Answer(IDOK);
    QTest::keyClick(form->InfoBitBtn, Qt::Key_Return);
    QTest::keyClick(form->InfoBitBtn, Qt::Key_Enter, Qt::KeypadModifier);
    // Ctrl+Return must not press the button, so only two boxes appear.
    QTest::keyClick(form->InfoBitBtn, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(app.Boxes().size(), std::size_t{2});
    QCOMPARE(app.Boxes().front().Caption, std::string("Quarzel-Info"));
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::tabIntoTheModeGroupLandsOnTheChosenItem_data() {
    // Rows: mode index 0 for split, 1 for restore.
    QTest::addColumn<int>("mode");
    QTest::newRow("split") << 0;
    QTest::newRow("restore") << 1;
}

// Chosen as a part file on the command line chooses it: without a click on the group.
void TForm1Test::tabIntoTheModeGroupLandsOnTheChosenItem() {
    QFETCH(int, mode);
    TScriptedApplication app;
    const auto form = MakeForm("de_DE.UTF-8");
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->ActionRG->SetItemIndex(mode);
    form->ActionRGClick();
    // The last control in the order that takes the focus in both modes.
    form->OverwriteCB->setFocus();
    // In restore mode the split options are disabled, so one Tab goes straight to the group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // In split mode the list check box and the recovery field come first, hence two more Tabs.
    if (mode == 0) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The Tab must land on the chosen item, not on the first one.
    QCOMPARE(QApplication::focusWidget(), form->ActionRG->Button(mode));
    // Space on the chosen item keeps the choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(form->ActionRG->ItemIndex(), mode);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Leaving the group, split mode goes on to the split size field; in restore mode that field is
    // disabled, so the check box after it takes the focus.
    QCOMPARE(QApplication::focusWidget(),
             mode == 0 ? static_cast<QWidget*>(form->SplitSizeE) : form->RequestCB);
    // Shift+Tab comes back to the chosen item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->ActionRG->Button(mode));
    // The arrow keys still move between the items, and Tab follows the new choice.
    QTest::keyClick(QApplication::focusWidget(), mode == 0 ? Qt::Key_Down : Qt::Key_Up);
    // Down from split or Up from restore chooses the other item at once.
    QCOMPARE(form->ActionRG->ItemIndex(), 1 - mode);
    // Out and back in again must land on the item just chosen with the arrow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->ActionRG->Button(1 - mode));
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::focusStartsVisiblyOnTheChosenMode_data() {
    QTest::addColumn<int>("mode");
    // Rows: the mode expected and an optional file argument; a part file chooses restore.
    QTest::addColumn<QString>("file");
    QTest::newRow("split") << 0 << "";
    QTest::newRow("restore of a part file") << 1 << "/media/stick/film.mkv.000";
}

void TForm1Test::focusStartsVisiblyOnTheChosenMode() {
    QFETCH(int, mode);
    QFETCH(QString, file);
    TScriptedApplication app;
    std::vector<std::string> args;
    if (!file.isEmpty()) {
        args.push_back(file.toStdString());
    }
    // An empty settings path and no switch, so no settings are read; the file, when given, is the
    // only argument.
    const auto form = MakeForm("de_DE.UTF-8", "", args);
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QRadioButton* chosen = form->ActionRG->Button(mode);
    // After activation the focus is already on the chosen mode item, before any key is pressed.
    QCOMPARE(QApplication::focusWidget(), chosen);
    // A first Space changes nothing.
    QTest::keyClick(chosen, Qt::Key_Space);
    QCOMPARE(form->ActionRG->ItemIndex(), mode);
    // The split options keep their defaults after the Space.
    QVERIFY(form->SplitOptions.ManifestCB->isChecked());
    // The focus is drawn before any Tab: the item looks different without it.
    const QImage focused = chosen->grab().toImage();
    // Without the focus the second grab shows the item with no focus frame, which must differ from
    // the first.
    chosen->clearFocus();
    QVERIFY(chosen->grab().toImage() != focused);
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::mnemonics_data() {
    // Rows: the locale and the thirteen texts with their '&' markers, in the order mnemonics()
    // reads them.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("texts");
    // Where a text's first letter is taken, the marker moves to a later letter, e.g.
    // "Wi&ederherstellungsteile" for E.
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << QStringList{" &Vorgang ",
                                           "&Splitgröße in KByte",
                                           "&Bei jeder Datei nachfragen",
                                           "&Warnung bei Überschreiben",
                                           "SHA-256-&Liste schreiben",
                                           "Wi&ederherstellungsteile",
                                           "Vollständigkeit &prüfen",
                                           "&Quelle",
                                           "&Ziel-Verzeichnis",
                                           "Ä&ktschn !",
                                           "&Info",
                                           "S&top",
                                           "Sc&hließen"};
    QTest::newRow("English") << QByteArray("en_US.UTF-8")
                             << QStringList{" &Process ",
                                            "&Split size in KByte",
                                            "&Request for every file",
                                            "&Warning before overwrite",
                                            "Write SHA-256 &list",
                                            "Reco&very parts",
                                            "Proof co&mpleteness",
                                            "So&urce",
                                            "&Destination directory",
                                            "D&o it!",
                                            "&Info",
                                            "S&top",
                                            "&Close"};
}

// Every label and command has a key of its own.
void TForm1Test::mnemonics() {
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, texts);
    TScriptedApplication app;
    const auto form = MakeForm(locale);
    const QStringList marked = {form->ActionRG->title(),
                                form->SplitSizeL->text(),
                                form->RequestCB->text(),
                                form->OverwriteCB->text(),
                                form->SplitOptions.ManifestCB->text(),
                                form->SplitOptions.RecoveryL->text(),
                                form->CompleteBtn->text(),
                                form->SourceL->text(),
                                form->DestDirL->text(),
                                form->ActionBitBtn->text(),
                                form->InfoBitBtn->text(),
                                form->StopBitBtn->text(),
                                form->CloseBitBtn->text()};
    QCOMPARE(marked, texts);
    QSet<QKeySequence> keys;
    for (const QString& text : marked) {
        // QKeySequence::mnemonic gives Alt plus the marked letter, so equal letters give equal
        // sequences.
        keys.insert(QKeySequence::mnemonic(text));
    }
    // The set drops repeated keys, so equal sizes mean thirteen different keys.
    QCOMPARE(keys.size(), marked.size());
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::mnemonicsLeadToTheirFields() {
    TScriptedApplication app;
    const auto form = MakeForm("de_DE.UTF-8");
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Restore mode, so the group's key must reach the chosen second item rather than the first.
    form->ActionRG->SetItemIndex(1);
    form->ActionRGClick();
    // Each label's key moves the focus to the field it names; the group title's key goes to its
    // chosen item.
    const QList<std::pair<Qt::Key, QWidget*>> fields = {
        {Qt::Key_Q, form->SourceE},
        {Qt::Key_Z, form->DestE},
        {Qt::Key_V, form->ActionRG->Button(1)},
    };
    for (const auto& [key, field] : fields) {
        // The focus is put elsewhere before each key so that a move can be seen.
        form->OverwriteCB->setFocus();
        QTest::keyClick(form.get(), key, Qt::AltModifier);
        QVERIFY2(QApplication::focusWidget() == field, qPrintable(QKeySequence(key).toString()));
    }
    // Back to split mode, where the split size and recovery fields are enabled and can take the
    // focus.
    form->ActionRG->SetItemIndex(0);
    form->ActionRGClick();
    for (const auto& [key, field] : QList<std::pair<Qt::Key, QWidget*>>{
             {Qt::Key_S, form->SplitSizeE}, {Qt::Key_E, form->SplitOptions.RecoveryE}}) {
        form->OverwriteCB->setFocus();
        QTest::keyClick(form.get(), key, Qt::AltModifier);
        QVERIFY2(QApplication::focusWidget() == field, qPrintable(QKeySequence(key).toString()));
    }
    // A check box's key clicks it as a mouse would, after showing it pressed for a moment.
    QTest::keyClick(form.get(), Qt::Key_L, Qt::AltModifier);
    // QTRY_VERIFY polls, since the click comes only after the pressed look; the box was on by
    // default, so one click turns it off.
    QTRY_VERIFY(!form->SplitOptions.ManifestCB->isChecked());
    QVERIFY(app.Unexpected().empty());
}

// Which no Tab reaches: its key is the only way to it without a mouse.
void TForm1Test::mnemonicRunsTheCompletenessCheck() {
    TScriptedApplication app;
    const auto form = MakeForm("en_US.UTF-8");
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Restore mode enables the completeness check.
    form->ActionRG->SetItemIndex(1);
    form->ActionRGClick();
    // A source that cannot exist, so the check finds no part.
    form->SourceE->setText("/nonexistent/quarzel/a.bin");
    // The information box is answered ahead of time.
    app.Answer(IDOK);
    // Alt+M is the English key of "Proof co&mpleteness".
    QTest::keyClick(form.get(), Qt::Key_M, Qt::AltModifier);
    // The box may appear only after the pressed look, hence the polling QTRY_COMPARE.
    QTRY_COMPARE(app.Boxes().size(), std::size_t{1});
    // The message lists the first part, the source with ".000" appended; the caption and flags
    // make it an information box with only OK.
    const TScriptedApplication::TBox expected = {
        "Following files not found:\n\n/nonexistent/quarzel/a.bin.000", "Information",
        MB_OK | MB_ICONINFORMATION};
    QCOMPARE(app.Boxes().front(), expected);
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::screenReaderNames_data() {
    // Rows: the locale and the accessible names in the order screenReaderNames() reads the
    // controls.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("names");
    // Fields with a label carry the label's text without its marker; browse buttons, bars and
    // memos get names of their own.
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << QStringList{"Splitgröße in KByte",      "Quelle",
                                           "Ziel-Verzeichnis",         "Wiederherstellungsteile",
                                           "Quelldatei wählen",        "Ziel-Verzeichnis wählen",
                                           "Fortschritt des Vorgangs", "Fortschritt der Teil-Datei",
                                           "Hilfe zum Zerlegen",       "Hilfe zum Zusammensetzen"};
    QTest::newRow("English") << QByteArray("en_US.UTF-8")
                             << QStringList{
                                    "Split size in KByte",     "Source",
                                    "Destination directory",   "Recovery parts",
                                    "Choose source file",      "Choose destination directory",
                                    "Progress of the process", "Progress of the part file",
                                    "Help for splitting",      "Help for restoring"};
}

void TForm1Test::screenReaderNames() {
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, names);
    TScriptedApplication app;
    const auto form = MakeForm(locale);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QStringList read;
    // The two browse buttons show only "...", so only their names say what they do.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->SplitSizeE, form->SourceE, form->DestE, form->SplitOptions.RecoveryE,
             form->SourceBtn, form->DestBtn, form->FilePB, form->BlockPB, form->SplitM,
             form->UnsplitM}) {
        // Screen readers see a control through its QAccessibleInterface; without one no name could
        // be read.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible != nullptr);
        read << accessible->text(QAccessible::Name);
    }
    QCOMPARE(read, names);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    // The window itself is announced as a window under the program's title.
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Quarzel"));
    QVERIFY(app.Unexpected().empty());
}

// Each glyph has its drawing at twice the pixels, not the 16-pixel one scaled up.
void TForm1Test::glyphsAreSharpAtTwiceTheScale() {
    TScriptedApplication app;
    const auto form = MakeForm("de_DE.UTF-8");
    // Each icon with the base name of its images in the resources.
    const QList<std::pair<QIcon, QString>> glyphs = {
        {form->ActionBitBtn->icon(), "action"},
        {form->InfoBitBtn->icon(), "info"},
        {form->StopBitBtn->icon(), "stop"},
    };
    // Pixels alone: the ratio and colour space that Qt gives an image depend on how it was
    // loaded.
    const auto pixels = [](const QImage& Image) {
        // Converted first, so that images loaded in other formats compare pixel for pixel.
        const QImage plain = Image.convertToFormat(QImage::Format_ARGB32);
        // Width and height lead the list, so images of different sizes never compare equal even
        // when their pixels run alike.
        QList<QRgb> all{QRgb(plain.width()), QRgb(plain.height())};
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                all << plain.pixel(x, y);
            }
        }
        return all;
    };
    for (const auto& [icon, name] : glyphs) {
        // The doubled drawing the icon must use at a device pixel ratio of 2.
        const QImage twice(":/" + name + "@2x.png");
        QCOMPARE(twice.size(), QSize(32, 32));
        // Asking for 16 by 16 at ratio 2.0 must give exactly the 32-pixel image's pixels.
        QCOMPARE(pixels(icon.pixmap(QSize(16, 16), 2.0).toImage()), pixels(twice));
        // The same drawing: every pixel of the small one, doubled.
        QCOMPARE(pixels(twice), pixels(QImage(":/" + name + ".png").scaled(32, 32)));
    }
    // The disabled Stop glyph has a doubled drawing of its own.
    QCOMPARE(pixels(form->StopBitBtn->icon().pixmap(QSize(16, 16), 2.0, QIcon::Disabled).toImage()),
             pixels(QImage(":/stop-disabled@2x.png")));
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::languageListComesBeforeTheLocale() {
    TScriptedApplication app;
    // LANGUAGE lists English first while LC_ALL names German: the list must win.
    qputenv("LANGUAGE", "en_GB:de");
    qputenv("LC_ALL", "de_DE.UTF-8");
    // Built directly with no settings path and no arguments; the environment is changed right
    // after, so the form must have chosen its language while being built.
    TForm1 english("", {});
    // The opposite case: the list says German, the locale English.
    qputenv("LANGUAGE", "de:en");
    qputenv("LC_ALL", "en_US.UTF-8");
    TForm1 german("", {});
    // LANGUAGE is removed so later tests go by the locale alone.
    qunsetenv("LANGUAGE");
    QCOMPARE(int(english.Splitter.Language()), int(lanEN));
    // The texts follow the chosen language as well as the engine.
    QCOMPARE(ShownText(english.CloseBitBtn->text()), QString("Close"));
    QCOMPARE(int(german.Splitter.Language()), int(lanDE));
    QVERIFY(app.Unexpected().empty());
}

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TForm1Test)
#include "TForm1Test.moc"
