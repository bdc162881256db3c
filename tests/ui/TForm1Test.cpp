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

#include "UiSupport.h"
#include "support/TScriptedApplication.h"
#include "ui/TRadioGroup.h"

using namespace quarzel;
using quarzel::test::Lines;
using quarzel::test::MakeForm;
using quarzel::test::TScriptedApplication;

namespace {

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
};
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
};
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
};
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
};

void ChooseMode(TForm1& Form, int Mode) {
    // Through the other item first, so that each click changes the mode.
    for (QRadioButton* button : {Form.ActionRG->Button(1 - Mode), Form.ActionRG->Button(Mode)}) {
        // On the indicator: a radio button takes clicks only there and on its text.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
}

// The room a check box, radio button or push button needs for its indicator, glyph and text.
int NeededWidth(const QAbstractButton* Button) {
    const int text = Button->fontMetrics().horizontalAdvance(Button->text());
    if (qobject_cast<const QPushButton*>(Button)) {
        const int glyph = Button->icon().isNull() ? 0 : Button->iconSize().width() + 4;
        return text + glyph + 6;
    }
    QStyleOptionButton option;
    option.initFrom(Button);
    const auto contents = qobject_cast<const QCheckBox*>(Button) ? QStyle::SE_CheckBoxContents
                                                                 : QStyle::SE_RadioButtonContents;
    return Button->style()->subElementRect(contents, &option, Button).left() + text;
}

void VerifyMemoFits(const QPlainTextEdit* Memo) {
    for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable("wrapped: " + block.text()));
    }
    QTextCursor end(Memo->document());
    end.movePosition(QTextCursor::End);
    QVERIFY2(Memo->cursorRect(end).bottom() < Memo->viewport()->height(), "last line cut off");
}

}  // namespace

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
};

void TForm1Test::texts_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("splitLines");
    QTest::addColumn<QStringList>("unsplitLines");
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << int(lanDE)
                            << QStringList{" Vorgang ",
                                           "Splitgröße in KByte",
                                           "Bei jeder Datei nachfragen",
                                           "Warnung bei Überschreiben",
                                           "Vollständigkeit prüfen",
                                           "Quelle",
                                           "Ziel-Verzeichnis",
                                           "Äktschn !",
                                           "Schließen"}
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
                                            "Close"}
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
    QCOMPARE(int(form->Splitter.Language()), language);
    const QStringList shown = {
        form->ActionRG->title(),   form->SplitSizeL->text(),   form->RequestCB->text(),
        form->OverwriteCB->text(), form->CompleteBtn->text(),  form->SourceL->text(),
        form->DestDirL->text(),    form->ActionBitBtn->text(), form->CloseBitBtn->text()};
    QCOMPARE(shown, captions);
    QCOMPARE(form->ActionRG->Items(), items);
    QCOMPARE(Lines(form->SplitM), splitLines);
    QCOMPARE(Lines(form->UnsplitM), unsplitLines);
    const QStringList same = {form->windowTitle(), form->InfoBitBtn->text(),
                              form->StopBitBtn->text(), form->SourceBtn->text(),
                              form->DestBtn->text()};
    QCOMPARE(same, (QStringList{"Quarzel", "Info", "Stop", "...", "..."}));
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::createdState() {
    TScriptedApplication app;
    const auto form = MakeForm("de_DE.UTF-8");
    QCOMPARE(form->ActionRG->ItemIndex(), 0);
    QCOMPARE(form->SplitSizeE->text(), QString("1440"));
    QVERIFY(form->SourceE->text().isEmpty() && form->DestE->text().isEmpty());
    QVERIFY(!form->RequestCB->isChecked() && !form->OverwriteCB->isChecked());
    QVERIFY(form->FileL->text().isEmpty());
    QCOMPARE(form->Splitter.Info(), std::string("TFileSplitter 1.0.1"));

    QCOMPARE(form->size(), QSize(417, 323));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(form->ActionRG->geometry(), QRect(6, 7, 122, 73));
    QCOMPARE(form->SplitSizeE->geometry(), QRect(6, 105, 121, 21));
    QCOMPARE(form->SourceBtn->geometry(), QRect(388, 215, 22, 21));
    QCOMPARE(form->UnsplitM->geometry(), QRect(168, 3, 242, 206));
    QCOMPARE(form->BlockPB->geometry(), QRect(6, 281, 126, 7));
    QCOMPARE(form->StopBitBtn->geometry(), QRect(117, 298, 74, 23));
    QCOMPARE(form->OverwriteCB->geometry(), QRect(6, 150, 156, 17));
    QCOMPARE(form->DestDirL->pos(), QPoint(6, 237));

    for (const QPlainTextEdit* memo : {form->SplitM, form->UnsplitM}) {
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(255, 255, 128));
        QCOMPARE(memo->frameStyle(), QFrame::Box | QFrame::Plain);
    }
    QVERIFY(form->SplitM->isReadOnly());
    QVERIFY(!form->UnsplitM->isReadOnly());
    for (const QProgressBar* bar : {form->FilePB, form->BlockPB}) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
    }
    QVERIFY(!form->ActionBitBtn->icon().isNull());
    QVERIFY(!form->InfoBitBtn->icon().isNull());
    QVERIFY(form->CloseBitBtn->icon().isNull());
    const QIcon stop = form->StopBitBtn->icon();
    QVERIFY(stop.pixmap(16, QIcon::Normal).toImage() != stop.pixmap(16, QIcon::Disabled).toImage());

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(form->SplitM->isVisible() && !form->UnsplitM->isVisible());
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
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->SplitSizeE->setFocus();
    const QList<QWidget*> expected = {
        form->RequestCB,  form->SourceE,     form->DestE,       form->ActionBitBtn,
        form->InfoBitBtn, form->CloseBitBtn, form->OverwriteCB, form->ActionRG->Button(0),
        form->SplitSizeE};
    QList<QWidget*> visited;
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
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        QVERIFY2(NeededWidth(button) <= button->width(),
                 qPrintable(button->text() +
                            QString(" %1 > %2").arg(NeededWidth(button)).arg(button->width())));
    }
    for (const QLabel* label : {form->SourceL, form->DestDirL, form->SplitSizeL}) {
        QVERIFY2(form->rect().contains(label->geometry()), qPrintable(label->text()));
        QVERIFY2(!label->geometry().intersects(form->SplitM->geometry()),
                 qPrintable(label->text()));
    }
    QCOMPARE(form->ActionRG->childrenRect().united(form->ActionRG->rect()), form->ActionRG->rect());
    VerifyMemoFits(form->SplitM);
    ChooseMode(*form, 1);
    VerifyMemoFits(form->UnsplitM);
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::actionRGClick_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("filter");
    QTest::newRow("split German") << QByteArray("C") << 0 << true << "Zerlegen"
                                  << "Alle Dateien (*.*)| *.*";
    QTest::newRow("restore German") << QByteArray("C") << 1 << false << "Zusammensetzen"
                                    << "Zerlegte Dateien (*.000)|*.000|Alle Dateien (*.*)| *.*";
    QTest::newRow("split English") << QByteArray("en_GB") << 0 << true << "Split"
                                   << "All Files (*.*)| *.*";
    QTest::newRow("restore English") << QByteArray("en_GB") << 1 << false << "Restore"
                                     << "Splitted Files (*.000)|*.000|All Files (*.*)| *.*";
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
    form->SplitSizeE->setText("777");
    ChooseMode(*form, mode);
    QCOMPARE(form->ActionRG->ItemIndex(), mode);
    QCOMPARE(form->SplitM->isVisible(), split);
    QCOMPARE(form->UnsplitM->isVisible(), !split);
    QCOMPARE(form->SplitSizeE->isEnabled(), split);
    QCOMPARE(form->CompleteBtn->isEnabled(), !split);
    QCOMPARE(form->ActionBitBtn->toolTip(), hint);
    QCOMPARE(QString::fromStdString(form->FileDlg.Filter()), filter);
    QCOMPARE(form->SplitSizeE->text(), QString("777"));
    QVERIFY(form->ActionBitBtn->isEnabled() && !form->StopBitBtn->isEnabled());
    QVERIFY(app.Unexpected().empty());
}

void TForm1Test::memoTextStaysDarkInADarkTheme() {
    TScriptedApplication app;
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    QApplication::setPalette(dark);
    const auto form = MakeForm("de_DE.UTF-8");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QImage memo = form->SplitM->grab().toImage();
    QApplication::setPalette(light);
    QCOMPARE(form->SplitM->palette().color(QPalette::Text), QColor(Qt::black));
    // Drawn, the help text is dark on the yellow.
    int darkPixels = 0;
    for (int y = 2; y < memo.height() - 2; ++y) {
        for (int x = 2; x < memo.width() - 2; ++x) {
            darkPixels += qGray(memo.pixel(x, y)) < 96 ? 1 : 0;
        }
    }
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
    app.Answer(IDOK);
    app.Answer(IDOK);
    QTest::keyClick(form->InfoBitBtn, Qt::Key_Return);
    QTest::keyClick(form->InfoBitBtn, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(form->InfoBitBtn, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(app.Boxes().size(), std::size_t{2});
    QCOMPARE(app.Boxes().front().Caption, std::string("Quarzel-Info"));
    QVERIFY(app.Unexpected().empty());
}

QTEST_MAIN(TForm1Test)
#include "TForm1Test.moc"
