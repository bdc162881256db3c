// The window splits onto a stick that holds less than it claims: it reads back what the stick
// holds, offers to write the part that came back spoiled again, and with an honest stick put in
// for it ends whole.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "UiSupport.h"
#include "support/TCounterfeitStick.h"
#include "support/TScriptedApplication.h"
#include "support/TestFiles.h"
#include "ui/TSplitOptions.h"

using namespace quarzel;
using quarzel::test::MakeForm;
using quarzel::test::ReadAll;
using quarzel::test::TCounterfeitStick;
using quarzel::test::TScriptedApplication;
using TBox = TScriptedApplication::TBox;

namespace {

constexpr std::uint64_t MiB = 1 << 20;

std::string Place(const std::string& Name) {
    return Name + ", into the top folder of the medium put in";
}

}  // namespace

class WindowReadBackTest : public QObject {
    Q_OBJECT

  private slots:
    void theSpoiledPartIsWrittenAgainOntoAnHonestStick();
};

void WindowReadBackTest::theSpoiledPartIsWrittenAgainOntoAnHonestStick() {
    const TCounterfeitStick liar("WLIAR", 6 * MiB, 256 * MiB);
    if (!liar.SkipReason().empty()) {
        QSKIP(liar.SkipReason().c_str());
    }
    QVERIFY(liar.Mounted());
    QTemporaryDir dir;
    const std::string source = dir.filePath("film.bin").toStdString();
    const test::TBytes film = test::Pattern(8 * MiB);
    test::WriteFile(source, film);
    TScriptedApplication app;
    auto form = MakeForm("en_US.UTF-8");
    form->show();
    form->SourceE->setText(QString::fromStdString(source));
    form->DestE->setText(QString::fromStdString(liar.MountPoint()));
    form->SplitSizeE->setText("4096");
    form->RequestCB->setChecked(true);
    QStringList status;
    app.OnProcessMessages = [&] {
        if (status.isEmpty() || status.back() != form->FileL->text()) {
            status << form->FileL->text();
        }
        QCoreApplication::processEvents();
    };
    // Put in while the question for a medium for the part written again is open.
    std::unique_ptr<TCounterfeitStick> honest;
    int prompts = 0;
    app.OnMediumPrompt = [&](TMediumPrompt&) {
        if (++prompts == 3) {
            honest = std::make_unique<TCounterfeitStick>("WHONEST", 16 * MiB, 16 * MiB);
        }
    };
    for (const int answer : {IDOK, IDOK, IDYES, IDYES, IDOK}) {
        app.Answer(answer);
    }
    form->ActionBitBtnClick();
    QVERIFY(honest && honest->Mounted());
    const std::vector<TBox>& boxes = app.Boxes();
    QCOMPARE(boxes.size(), std::size_t{5});
    QCOMPARE(boxes[0], (TBox{"Insert first disk:\n" + Place("film.bin.000"), "Info", MB_OKCANCEL}));
    QCOMPARE(boxes[1], (TBox{"Insert disk 2 of 2\n" + Place("film.bin.001"), "Info", MB_OKCANCEL}));
    // Part 000 read back whole before this question; the stick overwrites it only after.
    QVERIFY(boxes[2].Text.starts_with("This is still the medium of part 000: WLIAR at " +
                                      liar.MountPoint()));
    QCOMPARE(boxes[3],
             (TBox{"WLIAR gives back other data for film.bin.000 than was written: the medium is "
                   "faulty or holds less than it claims\n\nWrite these files again onto another "
                   "medium now? The source is still there.",
                   "Medium", MB_YESNO | MB_ICONQUESTION}));
    QCOMPARE(boxes[4], (TBox{"Insert first disk:\n" + Place("film.bin.000"), "Info", MB_OKCANCEL}));
    QVERIFY(app.Exceptions().empty());
    QVERIFY2(status.contains("Reading back: WLIAR"), qPrintable(status.join(" | ")));
    // The set is whole: part 000 on the honest stick, the rest and the manifest on the liar.
    test::TBytes first = {static_cast<unsigned char>(2)};
    first.insert(first.end(), film.begin(), film.begin() + 4 * MiB);
    QVERIFY(test::ReadFile(*honest / "film.bin.000") == first);
    const QByteArray manifest = ReadAll(QString::fromStdString(liar / "film.bin.sha256"));
    QVERIFY2(manifest.contains(QByteArray::fromStdString(test::Sha256(first) + "  film.bin.000\n")),
             manifest.constData());
}

QTEST_MAIN(WindowReadBackTest)
#include "WindowReadBackTest.moc"
