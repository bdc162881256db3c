#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "UiSupport.h"
#include "platform/TScriptedApplication.h"
#include "ui/TRadioGroup.h"

using namespace quarzel;
using quarzel::test::MakeForm;
using quarzel::test::OnNextModal;

namespace {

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
                        QStringList* Filters = nullptr) {
    OnNextModal([=](QWidget* Modal) {
        QFileDialog* dialog = AsFileDialog(Modal);
        if (dialog == nullptr) {
            return;
        }
        if (OpenedAt != nullptr) {
            *OpenedAt = dialog->directory().absolutePath();
        }
        if (Filters != nullptr) {
            *Filters = dialog->nameFilters();
        }
        if (Path.isEmpty()) {
            dialog->reject();
            return;
        }
        if (dialog->fileMode() == QFileDialog::Directory) {
            dialog->setDirectory(Path);
        } else {
            // Typed as a user would: selectFile() leaves the name field alone while it has
            // the focus, which it gets only once the window system has activated the dialog.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name != nullptr);
            name->setText(Path);
        }
        static_cast<QDialog*>(dialog)->accept();  // public as a QDialog
        if (dialog->isVisible()) {
            qWarning("the file dialog did not take the choice");
            dialog->reject();
        }
    });
}

void Touch(const QString& Path) {
    QFile file(Path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class BrowseTest : public QObject {
    Q_OBJECT

  private slots:
    void destinationFolder_data();
    void destinationFolder();
    void sourceFile_data();
    void sourceFile();
};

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
    QVERIFY(QDir(temp.path()).mkdir("parts"));
    chosen.replace("<temp>", temp.path());
    expected.replace("<temp>", temp.path());
    const auto form = MakeForm("C");
    form->DestE->setText(temp.path());
    QString openedAt;
    ChooseInNextDialog(chosen, &openedAt);
    form->DestBtnClick();
    QCOMPARE(openedAt, temp.path());
    QCOMPARE(form->DestE->text(), expected);
    QVERIFY(app.Unexpected().empty());
}

void BrowseTest::sourceFile_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("filters");
    const QStringList all = {"Alle Dateien (*)"};
    const QStringList parts = {"Zerlegte Dateien (*.000)", "Alle Dateien (*)"};
    QTest::newRow("split, part file kept") << 0 << "a.mp3.000"
                                           << "a.mp3.000" << all;
    QTest::newRow("restore, .000 dropped") << 1 << "a.mp3.000"
                                           << "a.mp3" << parts;
    QTest::newRow("restore, other part kept") << 1 << "a.mp3.001"
                                              << "a.mp3.001" << parts;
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
    for (const char* name : {"a.mp3", "a.mp3.000", "a.mp3.001"}) {
        Touch(temp.filePath(name));
    }
    const auto form = MakeForm("C");
    form->ActionRG->SetItemIndex(mode);
    form->ActionRGClick();
    form->SourceE->setText(temp.filePath("typed"));
    QStringList offered;
    ChooseInNextDialog(chosen.isEmpty() ? chosen : temp.filePath(chosen), nullptr, &offered);
    form->SourceBtnClick();
    QCOMPARE(offered, filters);
    QCOMPARE(form->SourceE->text(), temp.filePath(expected));
    QVERIFY(app.Unexpected().empty());
}

QTEST_MAIN(BrowseTest)
#include "BrowseTest.moc"
