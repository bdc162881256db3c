/*
 * Tests how the form picks its paths: the "..." buttons, the combo-box keys that open a file
 * dialog, and URLs dropped on the source field. ChooseInNextDialog uses OnNextModal to register an
 * answer for the next modal window before the test triggers the command. That answer records where
 * the file dialog opened, its title and its filters, then types or cancels a choice. Drop sends a
 * drag-enter event and then a drop event to a widget. Data rows write "<temp>" for the temporary
 * folder, and each test fills it in at run time. Each test ends by checking that no message box
 * came that was not expected.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "UiSupport.h"
#include "support/TScriptedApplication.h"
#include "ui/TRadioGroup.h"

using namespace quarzel;
using quarzel::test::MakeForm;
using quarzel::test::OnNextModal;
using quarzel::test::TScriptedApplication;
using quarzel::test::WriteAll;

namespace {

// Any other modal window is closed so that the call that opened it returns. The null result tells
// the caller to do nothing more with it.
QFileDialog* AsFileDialog(QWidget* Modal) {
    auto* dialog = qobject_cast<QFileDialog*>(Modal);
    if (dialog == nullptr) {
        qWarning("the modal window is no file dialog");
        Modal->close();
    }
    return dialog;
}

// Chooses Path in the next file dialog; an empty path cancels it.
void ChooseInNextDialog(const QString& Path, QString* OpenedAt = nullptr,
                        QStringList* Filters = nullptr, QString* Title = nullptr) {
    // The lambda copies Path and the out-pointers. The strings they point to must therefore still
    // live when the dialog runs; that happens inside the button or key call that the test makes
    // next.
    OnNextModal([=](QWidget* Modal) {
        QFileDialog* dialog = AsFileDialog(Modal);
        if (dialog == nullptr) {
            return;
        }
        if (OpenedAt != nullptr) {
            *OpenedAt = dialog->directory().absolutePath();
        }
        if (Title != nullptr) {
            *Title = dialog->windowTitle();
        }
        if (Filters != nullptr) {
            *Filters = dialog->nameFilters();
        }
        if (Path.isEmpty()) {
            dialog->reject();
            return;
        }
        // In directory mode the choice is made by moving the dialog to the folder rather than by
        // typing a name.
        if (dialog->fileMode() == QFileDialog::Directory) {
            dialog->setDirectory(Path);
        } else {
            // Typed as a user would: selectFile() leaves the name field alone while it has
            // the focus, which it gets only once the window system has activated the dialog.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            // QVERIFY inside the lambda returns from the lambda only. A dialog without the name
            // field stays open until the check after accept() rejects it.
            QVERIFY(name != nullptr);
            name->setText(Path);
        }
        static_cast<QDialog*>(dialog)->accept();  // public as a QDialog
        // A dialog still open after accept() refused the choice. Rejecting it ends its modal loop,
        // so the command sees a cancel and the warning stays in the log.
        if (dialog->isVisible()) {
            qWarning("the file dialog did not take the choice");
            dialog->reject();
        }
    });
}

// Drops Urls on Target as the desktop does: an enter the target may refuse, then the drop.
bool Drop(QWidget* Target, const QList<QUrl>& Urls) {
    QMimeData data;
    data.setUrls(Urls);
    const QPoint middle = Target->rect().center();
    // The drop is sent only when the target accepts the enter event, as a desktop would not
    // deliver it otherwise. The enter event takes an integer point and the drop a QPointF, which
    // is why the centre is converted.
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &drop);
    return drop.isAccepted();
}

}  // namespace

class BrowseTest : public QObject {
    Q_OBJECT

  private slots:
    void destinationFolder_data();
    void destinationFolder();
    void sourceFile_data();
    void sourceFile();
    void droppedFileOrFolder_data();
    void droppedFileOrFolder();
    void dialogsOpenWhereTheFieldPointsWithATitle_data();
    void dialogsOpenWhereTheFieldPointsWithATitle();
};

// Trailing separators are removed, but "/" stays as it is. A cancel ("") leaves the field at the
// folder it held before.
void BrowseTest::destinationFolder_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << "<temp>/parts"
                            << "<temp>/parts";
    QTest::newRow("trailing separator") << "<temp>/parts/"
                                        << "<temp>/parts";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("cancel") << ""
                            << "<temp>";
}

void BrowseTest::destinationFolder() {
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    TScriptedApplication app;
    QTemporaryDir temp;
    // The folder must exist because the directory dialog moves into it to choose it.
    QVERIFY(QDir(temp.path()).mkdir("parts"));
    chosen.replace("<temp>", temp.path());
    expected.replace("<temp>", temp.path());
    const auto form = MakeForm("C");
    form->DestE->setText(temp.path());
    QString openedAt;
    // This must be registered before DestBtnClick, because the modal dialog runs and closes inside
    // that call.
    ChooseInNextDialog(chosen, &openedAt);
    form->DestBtnClick();
    QCOMPARE(openedAt, temp.path());
    QCOMPARE(form->DestE->text(), expected);
    QVERIFY(app.Unexpected().empty());
}

// Mode 0 splits and mode 1 restores. Splitting offers only the all-files filter. Restoring first
// offers a filter for three-digit endings, and a chosen part becomes the set's name: "a.mp3.000"
// and "a.mp3.001" both give "a.mp3".
void BrowseTest::sourceFile_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("filters");
    const QStringList all = {"Alle Dateien (*)"};
    const QStringList parts = {"Zerlegte Dateien (*.[0-9][0-9][0-9])", "Alle Dateien (*)"};
    QTest::newRow("split, part file kept") << 0 << "a.mp3.000"
                                           << "a.mp3.000" << all;
    QTest::newRow("restore, .000 dropped") << 1 << "a.mp3.000"
                                           << "a.mp3" << parts;
    // The sticks come in any order: any part names the set.
    QTest::newRow("restore, another part names the set") << 1 << "a.mp3.001"
                                                         << "a.mp3" << parts;
    // Of a set whose parts are not all at hand, the name typed.
    QTest::newRow("restore, the set's name typed") << 1 << "b.bin"
                                                   << "b.bin" << parts;
    QTest::newRow("restore, original kept") << 1 << "a.mp3"
                                            << "a.mp3" << parts;
    QTest::newRow("cancel") << 1 << ""
                            << "typed" << parts;
}

void BrowseTest::sourceFile() {
    QFETCH(int, mode);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QFETCH(QStringList, filters);
    TScriptedApplication app;
    QTemporaryDir temp;
    // These empty files let the dialog choose existing names. "b.bin" has no file, so its row
    // checks a name that is typed in.
    for (const char* name : {"a.mp3", "a.mp3.000", "a.mp3.001"}) {
        WriteAll(temp.filePath(name), {});
    }
    const auto form = MakeForm("C");
    form->ActionRG->SetItemIndex(mode);
    // SetItemIndex alone fires no handler, so the click handler is called by hand for the form to
    // take up the new mode.
    form->ActionRGClick();
    form->SourceE->setText(temp.filePath("typed"));
    QStringList offered;
    // An empty choice stays empty so that the dialog is cancelled, and the field keeps
    // "<temp>/typed". Other names are made absolute inside the temporary folder.
    ChooseInNextDialog(chosen.isEmpty() ? chosen : temp.filePath(chosen), nullptr, &offered);
    form->SourceBtnClick();
    QCOMPARE(offered, filters);
    QCOMPARE(form->SourceE->text(), temp.filePath(expected));
    QVERIFY(app.Unexpected().empty());
}

void BrowseTest::droppedFileOrFolder_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dest");
    // A part of a restore set gives the set's name in the source field. A folder goes to the
    // destination field although it is dropped on the source field. %E9 is a raw Latin-1 byte. A
    // URL that is not a local file is refused, and both fields keep "typed".
    const QString temp = "file://<temp>/";
    QTest::newRow("split, part file kept") << 0 << temp + "a.mp3.000" << true << "<temp>/a.mp3.000"
                                           << "typed";
    QTest::newRow("restore, .000 dropped") << 1 << temp + "a.mp3.000" << true << "<temp>/a.mp3"
                                           << "typed";
    QTest::newRow("restore, .002 dropped") << 1 << temp + "a.mp3.002" << true << "<temp>/a.mp3"
                                           << "typed";
    QTest::newRow("folder") << 1 << temp + "parts/" << true << "typed"
                            << "<temp>/parts";
    QTest::newRow("name in another encoding")
        << 0 << temp + "caf%E9.000" << true << "<temp>/caf<E9>.000"
        << "typed";
    QTest::newRow("not a local file")
        << 0 << QString("https://quarzel.invalid/a.000") << false << "typed"
        << "typed";
}

void BrowseTest::droppedFileOrFolder() {
    QFETCH(int, mode);
    QFETCH(QString, url);
    QFETCH(bool, taken);
    QFETCH(QString, source);
    QFETCH(QString, dest);
    TScriptedApplication app;
    QTemporaryDir temp;
    QVERIFY(QDir(temp.path()).mkdir("parts"));
    // Only parts .000 and .002 exist, so a dropped .002 names the set even though .001 is missing.
    WriteAll(temp.filePath("a.mp3.000"), {});
    WriteAll(temp.filePath("a.mp3.002"), {});
    const auto form = MakeForm("C");
    form->ActionRG->SetItemIndex(mode);
    form->ActionRGClick();
    form->SourceE->setText("typed");
    form->DestE->setText("typed");
    const auto expand = [&](QString Text) {
        // "<E9>" stands for the file-name byte 0xE9, which is not valid UTF-8. As text it is
        // U+DCE9, the U+DC00 + byte form that FileNames uses.
        return Text.replace("<temp>", temp.path()).replace("<E9>", QChar(0xDCE9));
    };
    // Dropped on a field, it is still the window's.
    QCOMPARE(Drop(form->SourceE, {QUrl::fromEncoded(expand(url).toUtf8())}), taken);
    QCOMPARE(form->SourceE->text(), expand(source));
    QCOMPARE(form->DestE->text(), expand(dest));
    QVERIFY(app.Unexpected().empty());
}

// By the "..." button or by the key that opens a combo box's list, in the folder of the
// field's path or the nearest one above it that exists.
void BrowseTest::dialogsOpenWhereTheFieldPointsWithATitle_data() {
    // The locale chooses the title's language. A key of 0 means the button is clicked; otherwise
    // the key is pressed with the given modifiers. The rows cover a file that does not exist, a
    // folder that is gone, the folder itself, a new subfolder and a "~" path.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<bool>("source");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("openedAt");
    QTest::addColumn<QString>("title");
    const int none = Qt::NoModifier;
    const int alt = Qt::AltModifier;
    QTest::newRow("source, button")
        << QByteArray("de_DE.UTF-8") << true << 0 << none << "<temp>/sub/a.mp3"
        << "<temp>/sub"
        << "Quelldatei wählen";
    QTest::newRow("source, F4") << QByteArray("en_US.UTF-8") << true << int(Qt::Key_F4) << none
                                << "<temp>/sub/gone/a.mp3"
                                << "<temp>/sub"
                                << "Choose source file";
    QTest::newRow("source, Alt+Down, a folder")
        << QByteArray("de_DE.UTF-8") << true << int(Qt::Key_Down) << alt << "<temp>/sub"
        << "<temp>/sub"
        << "Quelldatei wählen";
    QTest::newRow("destination, button")
        << QByteArray("en_US.UTF-8") << false << 0 << none << "<temp>/sub"
        << "<temp>/sub"
        << "Choose destination directory";
    QTest::newRow("destination, Alt+Down")
        << QByteArray("de_DE.UTF-8") << false << int(Qt::Key_Down) << alt << "<temp>/sub/new"
        << "<temp>/sub"
        << "Ziel-Verzeichnis wählen";
    QTest::newRow("destination, F4, home folder")
        << QByteArray("de_DE.UTF-8") << false << int(Qt::Key_F4) << none << "~/sub/new"
        << "<temp>/sub"
        << "Ziel-Verzeichnis wählen";
}

void BrowseTest::dialogsOpenWhereTheFieldPointsWithATitle() {
    QFETCH(QByteArray, locale);
    QFETCH(bool, source);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, field);
    QFETCH(QString, openedAt);
    QFETCH(QString, title);
    TScriptedApplication app;
    QTemporaryDir temp;
    QVERIFY(QDir(temp.path()).mkdir("sub"));
    // HOME is pointed at the temporary folder so that "~/sub/new" resolves into it. It is restored
    // before the comparisons, since a failed QCOMPARE returns at once.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(temp.path()));
    const auto form = MakeForm(locale);
    QLineEdit* edit = source ? form->SourceE : form->DestE;
    edit->setText(field.replace("<temp>", temp.path()));
    QString seenAt;
    QString seenTitle;
    // The empty choice cancels the dialog, so the field must keep its text; this is checked below.
    ChooseInNextDialog("", &seenAt, nullptr, &seenTitle);
    if (key == 0) {
        (source ? form->SourceBtn : form->DestBtn)->click();
    } else {
        // Pressing F4 or Alt+Down in the edit opens the same dialog as the button.
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    qputenv("HOME", previousHome);
    QCOMPARE(seenAt, openedAt.replace("<temp>", temp.path()));
    QCOMPARE(seenTitle, title);
    QCOMPARE(edit->text(), field);
    QVERIFY(app.Unexpected().empty());
}

QTEST_MAIN(BrowseTest)
#include "BrowseTest.moc"
