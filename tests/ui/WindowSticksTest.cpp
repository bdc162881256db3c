// The window carries one file across three real sticks and back, as a user does it: each stick
// ejected from the question for the next, pulled, the next inserted and seen as it arrives.
//
// With QUARZEL_SHOT_FOLDER set, the question is photographed as the medium found shows, into
// FOLDER/screenshot-LANG-medium-found-real.png (run under Xvfb with QT_QPA_PLATFORM=xcb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

#include "UiSupport.h"
#include "platform/FileSystem.h"
#include "support/TUDisksFixture.h"
#include "support/TestFiles.h"
#include "ui/TMediumDialog.h"
#include "ui/TQtApplication.h"
#include "ui/TRadioGroup.h"

using namespace quarzel;
using quarzel::test::MakeForm;
using quarzel::test::TStick;
using quarzel::test::TUDisksFixture;

namespace {

constexpr std::size_t SourceSize = 50 << 20;
// KByte: three parts of the source, the last one short.
constexpr std::int64_t SplitSizeK = 20000;

// What the fixture reported through its own checks.
QByteArray FixtureFailures() {
    QByteArray text;
    const testing::TestResult& result = testing::UnitTest::GetInstance()->ad_hoc_test_result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        text += result.GetTestPartResult(i).message();
        text += '\n';
    }
    return text;
}

// The files on a stick, without the ones its file system makes.
QStringList FilesOn(const TStick& Stick) {
    return QDir(QString::fromStdString(Stick.MountPoint)).entryList(QDir::Files, QDir::Name);
}

qint64 SizeOf(const std::string& Path) {
    return QFileInfo(QString::fromStdString(Path)).size();
}

using TModalStep = std::function<void(QWidget*)>;

// Answers the modal windows of a run in turn, each by its step; one more than there are steps
// is recorded and closed, so that a run that asks too much fails instead of hanging.
class TModalSteps {
  public:
    explicit TModalSteps(std::deque<TModalStep> Steps) : FSteps(std::move(Steps)) {
        // Polls, since each modal window opens only after the call that opens it has started.
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start(10);
    }

    std::size_t Left() const { return FSteps.size(); }
    const QStringList& Unexpected() const { return FUnexpected; }

  private:
    std::deque<TModalStep> FSteps;
    QStringList FUnexpected;
    QTimer FTimer;
    // A step waits with the events running; the modal window is still open meanwhile.
    bool FBusy = false;

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || FBusy) {
            return;
        }
        FBusy = true;
        if (FSteps.empty()) {
            FUnexpected << modal->metaObject()->className() + QString(": ") + modal->windowTitle();
        } else {
            const TModalStep step = std::move(FSteps.front());
            FSteps.pop_front();
            step(modal);
        }
        // A step that failed ends the run rather than hanging it.
        if (modal->isVisible()) {
            modal->close();
        }
        FBusy = false;
    }
};

}  // namespace

// A question for a medium and how the user answers it.
struct TSwap {
    QString Text;
    // The window's own question, or the engine's where it asks again.
    QString Caption = "Info";
    // The stick to eject with the question's button; none where it offers none.
    TStick* Ejected = nullptr;
    TStick* Out = nullptr;
    TStick* In = nullptr;
    // What the destination field shows while the question is open; not checked where empty.
    QString Destination = {};
    // The files on the stick put in.
    QStringList OnIn = {};
};

class WindowSticksTest : public QObject {
    Q_OBJECT

  private slots:
    void threeSticksThereAndBack_data();
    void threeSticksThereAndBack();

  private:
    // The question of the window for medium No (from 1) of three, for the file at Path.
    QString InsertText(int No, const std::string& Path) const;
    // For a split: File goes onto the medium put in, at its top.
    std::string Place(const std::string& File) const;
    // The engine's question for part 000 again, after Stick, which holds Held, was put in.
    QString AgainText(const TStick& Stick, const QString& Held, const std::string& Path) const;
    QString EjectedText(const TStick& Stick) const;
    QString FoundText(const TStick& Stick) const;
    // Answers the question as Swap says: ejects, pulls, inserts, waits until the question has
    // seen the stick come and presses Enter.
    TModalStep Answer(TSwap Swap);
    void Shoot(QWidget* Dialog);

    TUDisksFixture* FDesktop = nullptr;
    TForm1* FForm = nullptr;
    bool FGerman = true;
    bool FShot = false;
};

QString WindowSticksTest::InsertText(int No, const std::string& Path) const {
    const QString path = QString::fromStdString(Path);
    if (No == 1) {
        return (FGerman ? "1. Datenträger einlegen:\n" : "Insert first disk:\n") + path;
    }
    return FGerman ? QString("%1. Datenträger von 3 einlegen:\n%2").arg(No).arg(path)
                   : QString("Insert disk %1 of 3\n%2").arg(No).arg(path);
}

std::string WindowSticksTest::Place(const std::string& File) const {
    return File + (FGerman ? ", in das oberste Verzeichnis des eingelegten Datenträgers"
                           : ", into the top folder of the medium put in");
}

QString WindowSticksTest::AgainText(const TStick& Stick, const QString& Held,
                                    const std::string& Path) const {
    const QString label = QString::fromStdString(Stick.Label);
    const QString path = QString::fromStdString(Path);
    // The manifest on the stick told the count; the part on the stick begun from is read.
    return FGerman ? label + " enthält " + Held +
                         ".\n\nBitte legen Sie den Datenträger 1 / 3 ein.\nDatei: " + path +
                         "\nnoch fehlend: 1 von 3"
                   : label + " holds " + Held + ".\n\nPlease insert disk no 1 / 3.\nFile: " + path +
                         "\nstill missing: 1 of 3";
}

QString WindowSticksTest::EjectedText(const TStick& Stick) const {
    const QString label = QString::fromStdString(Stick.Label);
    return FGerman ? "Datenträger " + label + " ausgeworfen; er kann entfernt werden."
                   : "Medium " + label + " ejected; it can be removed.";
}

QString WindowSticksTest::FoundText(const TStick& Stick) const {
    const auto free = DiskFreeSpace(Stick.MountPoint);
    const QString mb = QString::number(free ? *free / (1024 * 1024) : -1);
    const QString label = QString::fromStdString(Stick.Label);
    const QString at = QString::fromStdString(Stick.MountPoint);
    return FGerman ? "Gefunden: " + label + " in " + at + ", " + mb + " MB frei"
                   : "Found: " + label + " at " + at + ", " + mb + " MB free";
}

TModalStep WindowSticksTest::Answer(TSwap Swap) {
    return [Swap, this](QWidget* Modal) {
        auto* dialog = qobject_cast<TMediumDialog*>(Modal);
        QVERIFY2(dialog != nullptr, Modal->metaObject()->className());
        QCOMPARE(dialog->windowTitle(), Swap.Caption);
        QCOMPARE(dialog->TextL->text(), Swap.Text);
        QVERIFY(dialog->ArrivalsL->isHidden());
        if (!Swap.Destination.isEmpty()) {
            QCOMPARE(FForm->DestE->text(), Swap.Destination);
        }
        QCOMPARE(dialog->EjectBtn->isVisible(), Swap.Ejected != nullptr);
        if (Swap.Ejected != nullptr) {
            QTest::mouseClick(dialog->EjectBtn, Qt::LeftButton);
            QCOMPARE(dialog->EjectedL->text(), EjectedText(*Swap.Ejected));
            QVERIFY(dialog->EjectedL->isVisible());
        }
        if (Swap.Out != nullptr) {
            FDesktop->Pull(*Swap.Out);
            QVERIFY2(!testing::Test::HasFailure(), FixtureFailures().constData());
        }
        if (Swap.In != nullptr) {
            FDesktop->Insert(*Swap.In);
            QVERIFY2(!testing::Test::HasFailure(), FixtureFailures().constData());
            QCOMPARE(FilesOn(*Swap.In), Swap.OnIn);
            QTRY_COMPARE(dialog->ArrivalsL->text(), FoundText(*Swap.In));
            QVERIFY(dialog->ArrivalsL->isVisible());
            Shoot(dialog);
        }
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        QVERIFY(dialog->isHidden());
    };
}

void WindowSticksTest::Shoot(QWidget* Dialog) {
    const QByteArray folder = qgetenv("QUARZEL_SHOT_FOLDER");
    if (folder.isEmpty() || FShot) {
        return;
    }
    FShot = true;
    const QString name = QString("%1/screenshot-%2-medium-found-real.png")
                             .arg(QString::fromLocal8Bit(folder), FGerman ? "de" : "en");
    QVERIFY2(Dialog->grab().save(name), qPrintable(name));
}

void WindowSticksTest::threeSticksThereAndBack_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("checked");
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "Checksumme prüfen ... Ok.";
    QTest::newRow("English") << "en_US.UTF-8"
                             << "Proof checksum ... Ok.";
}

void WindowSticksTest::threeSticksThereAndBack() {
    QFETCH(QString, locale);
    QFETCH(QString, checked);
    if (const auto reason = TUDisksFixture::Unavailable()) {
        QSKIP(reason->c_str());
    }
    // A stick of the same label left mounted by another run would lie under ours.
    for (const char* label : {"STICK1", "STICK2", "STICK3"}) {
        const QString folder = QString("/media/root/") + label;
        if (QStorageInfo(folder).rootPath() == folder) {
            QSKIP(qPrintable(folder + " is taken by a medium mounted before the test"));
        }
    }
    FGerman = locale.startsWith("de");
    FShot = false;
    TUDisksFixture desktop;
    FDesktop = &desktop;
    TStick one = desktop.Make("STICK1", "ext4");
    TStick two = desktop.Make("STICK2", "exfat");
    TStick three = desktop.Make("STICK3", "ext4");
    desktop.Insert(one);
    QVERIFY2(!testing::Test::HasFailure(), FixtureFailures().constData());

    QTemporaryDir dir;
    const std::string source = dir.filePath("data.bin").toStdString();
    const test::TBytes bytes = test::Pattern(SourceSize);
    test::WriteFile(source, bytes);
    auto form = MakeForm(locale.toUtf8().constData());
    FForm = form.get();
    dynamic_cast<TQtApplication&>(*Application).SetLanguage(form->Splitter.Language());
    form->show();
    form->SourceE->setText(QString::fromStdString(source));
    const QString first = QString::fromStdString(one.MountPoint);
    form->DestE->setText(first);
    form->SplitSizeE->setText(QString::number(SplitSizeK));
    form->RequestCB->setChecked(true);

    // Where the sticks not in yet will be mounted: by their labels.
    const std::string atTwo = "/media/root/STICK2";
    const std::string atThree = "/media/root/STICK3";
    {
        TModalSteps split({
            Answer({.Text = InsertText(1, Place("data.bin.000")), .Destination = first}),
            // The part is named with where it goes, not with the folder on the stick before.
            Answer({.Text = InsertText(2, Place("data.bin.001")),
                    .Ejected = &one,
                    .Out = &one,
                    .In = &two,
                    .Destination = first}),
            Answer({.Text = InsertText(3, Place("data.bin.002")),
                    .Ejected = &two,
                    .Out = &two,
                    .In = &three,
                    .Destination = QString::fromStdString(atTwo)}),
        });
        form->ActionBitBtnClick();
        QCOMPARE(split.Unexpected(), QStringList());
        QCOMPARE(split.Left(), std::size_t{0});
    }
    QCOMPARE(three.MountPoint, atThree);
    QCOMPARE(form->DestE->text(), QString::fromStdString(atThree));
    QCOMPARE(FilesOn(three), (QStringList{"data.bin.002", "data.bin.sha256"}));
    QCOMPARE(SizeOf(atThree + "/data.bin.002"), qint64(SourceSize) - 2 * SplitSizeK * 1024 + 1);

    // Back home, begun from the stick in, which has no part 000: any part names the set. The
    // sticks come as 2, 3, 1, each once; the question for part 000, asked again, says what
    // the stick put in holds.
    desktop.Pull(three);
    desktop.Insert(two);
    QVERIFY2(!testing::Test::HasFailure(), FixtureFailures().constData());
    QCOMPARE(two.MountPoint, atTwo);
    QCOMPARE(FilesOn(two), QStringList{"data.bin.001"});
    form->ActionRG->SetItemIndex(1);
    form->ActionRGClick();
    {
        TModalSteps pick({[&](QWidget* Modal) {
            auto* dialog = qobject_cast<QFileDialog*>(Modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->nameFilters().front(),
                     FGerman ? QString("Zerlegte Dateien (*.[0-9][0-9][0-9])")
                             : QString("Splitted Files (*.[0-9][0-9][0-9])"));
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name != nullptr);
            name->setText(QString::fromStdString(atTwo + "/data.bin.001"));
            static_cast<QDialog*>(dialog)->accept();
        }});
        form->SourceBtnClick();
        QCOMPARE(pick.Left(), std::size_t{0});
    }
    QCOMPARE(form->SourceE->text(), QString::fromStdString(atTwo + "/data.bin"));
    const QString restored = dir.filePath("restored");
    QVERIFY(QDir(dir.path()).mkpath("restored"));
    form->DestE->setText(restored);
    {
        // A restore has written nothing to eject.
        TModalSteps restore({
            Answer({.Text = InsertText(1, atTwo + "/data.bin.000"),
                    .Out = &two,
                    .In = &three,
                    .Destination = restored,
                    .OnIn = {"data.bin.002", "data.bin.sha256"}}),
            Answer({.Text = AgainText(three, "data.bin.002", atTwo + "/data.bin.000"),
                    .Caption = FGerman ? "Datenträger" : "Medium",
                    .Out = &three,
                    .In = &one,
                    .Destination = restored,
                    .OnIn = {"data.bin.000"}}),
        });
        form->ActionBitBtnClick();
        QCOMPARE(restore.Unexpected(), QStringList());
        QCOMPARE(restore.Left(), std::size_t{0});
    }
    QCOMPARE(form->FileL->text(), checked);
    QVERIFY(test::ReadFile(dir.filePath("restored/data.bin").toStdString()) == bytes);
    QCOMPARE(form->DestE->text(), restored);

    // Again as 3, 1, 2, each once: the last stick's part is read as the restore begins.
    QVERIFY(QFile::remove(dir.filePath("restored/data.bin")));
    desktop.Pull(one);
    desktop.Insert(three);
    QVERIFY2(!testing::Test::HasFailure(), FixtureFailures().constData());
    form->SourceE->setText(QString::fromStdString(atThree + "/data.bin"));
    const auto missing = [this](const QString& Parts) {
        return (FGerman ? "\nnoch fehlend: " + Parts + " von 3"
                        : "\nstill missing: " + Parts + " of 3");
    };
    {
        TModalSteps restore({
            Answer({.Text = InsertText(1, atThree + "/data.bin.000") + missing("1, 2"),
                    .Out = &three,
                    .In = &one,
                    .Destination = restored,
                    .OnIn = {"data.bin.000"}}),
            Answer({.Text = InsertText(2, atThree + "/data.bin.001") + missing("2"),
                    .Out = &one,
                    .In = &two,
                    .Destination = restored,
                    .OnIn = {"data.bin.001"}}),
        });
        form->ActionBitBtnClick();
        QCOMPARE(restore.Unexpected(), QStringList());
        QCOMPARE(restore.Left(), std::size_t{0});
    }
    QCOMPARE(form->FileL->text(), checked);
    QVERIFY(test::ReadFile(dir.filePath("restored/data.bin").toStdString()) == bytes);
}

int main(int argc, char** argv) {
    TQtApplication app(argc, argv);
    WindowSticksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowSticksTest.moc"
