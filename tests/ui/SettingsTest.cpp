/*
 * Checks how the main form reads its settings file when it is created and writes it back when it
 * is closed, with a fresh QTemporaryDir in each test so no run sees another's file. Each test
 * writes an ini file with WriteAll, builds the form with MakeForm from a locale, the ini path and
 * the command-line arguments, reads or edits fields, closes the form and compares the file's bytes
 * through ReadAll. Settings are used only when the first argument is exactly "c"; otherwise a
 * first argument names the file to open. Failure messages are checked through the scripted
 * application's Exceptions() list, and each test ends by checking that its Unexpected() list is
 * empty.
 */
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "UiSupport.h"
#include "support/TScriptedApplication.h"
#include "ui/FileNames.h"
#include "ui/TRadioGroup.h"

using namespace quarzel;
using quarzel::test::MakeForm;
using quarzel::test::ReadAll;
using quarzel::test::TScriptedApplication;
using quarzel::test::WriteAll;

// Each private slot is one Qt Test case; a slot ending in _data fills the table of rows that the
// slot of the same name runs once per row.
class SettingsTest : public QObject {
    Q_OBJECT

  private slots:
    void onlyTheSwitchReadsAndWrites_data();
    void onlyTheSwitchReadsAndWrites();
    void storedSplitSize_data();
    void storedSplitSize();
    void missingFileIsCreatedAtClose();
    void closeKeepsOtherSectionsAndKeys();
    void writeFailureIsShownAndTheWindowCloses_data();
    void writeFailureIsShownAndTheWindowCloses();
    void readFailureIsShownAndTheWindowOpens();
    void fileAfterTheSwitch_data();
    void fileAfterTheSwitch();
    void namesInAnyEncodingAreKept();
    void splitOptionsAreRemembered_data();
    void splitOptionsAreRemembered();
};

// Without the switch a first argument is the file to open.
void SettingsTest::onlyTheSwitchReadsAndWrites_data() {
    // Rows: the arguments, whether the settings file is read and written, and the Source text
    // expected.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("source");
    const QString here = QDir::currentPath();
    // Only a lone lowercase "c" turns settings on; the source then comes from the stored file.
    QTest::newRow("c") << QStringList{"c"} << true << "/data/a.mp3";
    // Any other first argument is a file name: relative ones such as "C" or "-c" are made absolute
    // against the current directory, while "/c" stays as given.
    QTest::newRow("C") << QStringList{"C"} << false << here + "/C";
    QTest::newRow("/c") << QStringList{"/c"} << false << "/c";
    QTest::newRow("-c") << QStringList{"-c"} << false << here + "/-c";
    QTest::newRow("cc") << QStringList{"cc"} << false << here + "/cc";
    // The switch counts only in first place: here "x" is the file and the trailing "c" has no
    // effect.
    QTest::newRow("c second") << QStringList{"x", "c"} << false << here + "/x";
    // No arguments at all give no settings and an empty source.
    QTest::newRow("none") << QStringList{} << false << "";
}

void SettingsTest::onlyTheSwitchReadsAndWrites() {
    QFETCH(QStringList, args);
    QFETCH(bool, used);
    QFETCH(QString, source);
    TScriptedApplication app;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quarzel.ini");
    const QByteArray stored = "[Config]\nSource=/data/a.mp3\nDestination=/mnt\nSplitSize=700\n";
    WriteAll(ini, stored);
    std::vector<std::string> arguments;
    for (const QString& arg : args) {
        arguments.push_back(arg.toStdString());
    }
    auto form = MakeForm("C", ini.toStdString(), arguments);
    QCOMPARE(form->SourceE->text(), source);
    // Without the switch the destination stays empty and the split size keeps the form's own 1440,
    // since nothing was read.
    QCOMPARE(form->DestE->text(), QString(used ? "/mnt" : ""));
    QCOMPARE(form->SplitSizeE->text(), QString(used ? "700" : "1440"));
    form->SourceE->setText("/data/b.mp3");
    // Closing is what writes the file, so the changed source can only reach it here.
    form->close();
    // When used, the rewritten file keeps its key order, swaps in the new source and appends
    // Manifest and RecoveryParts with their defaults because the stored file had neither; when
    // unused, the file must be unchanged byte for byte.
    QCOMPARE(ReadAll(ini),
             used ? QByteArray(stored).replace("a.mp3", "b.mp3") + "Manifest=1\nRecoveryParts=0\n"
                  : stored);
    QVERIFY(app.Unexpected().empty() && app.Exceptions().empty());
}

void SettingsTest::storedSplitSize_data() {
    // Rows: the SplitSize line in the file, the text the field shows and the size in KByte the
    // splitter engine gets.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("engine");
    // An unusable value, whether zero, negative, not a number or empty, shows 1380 in the field
    // but leaves the engine at 0.
    QTest::newRow("0") << QByteArray("SplitSize=0") << "1380" << 0;
    QTest::newRow("-3") << QByteArray("SplitSize=-3") << "1380" << 0;
    QTest::newRow("abc") << QByteArray("SplitSize=abc") << "1380" << 0;
    QTest::newRow("empty") << QByteArray("SplitSize=") << "1380" << 0;
    // Only a missing key gives both the field and the engine 1380.
    QTest::newRow("missing key") << QByteArray() << "1380" << 1380;
    // "$400" is shown as written while the engine reads it as hexadecimal, 0x400 being 1024.
    QTest::newRow("$400 kept") << QByteArray("SplitSize=$400") << "$400" << 1024;
    // Blanks around the value are dropped before it is shown or used.
    QTest::newRow("blanks dropped") << QByteArray("SplitSize=  720  ") << "720" << 720;
}

void SettingsTest::storedSplitSize() {
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    QFETCH(int, engine);
    TScriptedApplication app;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quarzel.ini");
    WriteAll(ini, "[Config]\n" + line + "\n");
    const auto form = MakeForm("C", ini.toStdString(), {"c"});
    QCOMPARE(form->SplitSizeE->text(), shown);
    // Splitter.SplitSizeK() is the size the engine will split with, which can differ from the text
    // shown.
    QCOMPARE(form->Splitter.SplitSizeK(), engine);
    QVERIFY(app.Unexpected().empty());
}

void SettingsTest::missingFileIsCreatedAtClose() {
    TScriptedApplication app;
    QTemporaryDir dir;
    // As in a configuration folder that nothing has used yet.
    const QString ini = dir.filePath("config/quarzel/Quarzel.ini");
    auto form = MakeForm("C", ini.toStdString(), {"c"});
    // Reading alone creates nothing on disk, not even the folders.
    QVERIFY(!QFile::exists(ini));
    QCOMPARE(form->SourceE->text(), QString());
    QCOMPARE(form->DestE->text(), QString());
    // A settings read that finds no file gives 1380, not the form's 1440.
    QCOMPARE(form->SplitSizeE->text(), QString("1380"));
    form->SourceE->setText("/home/ü/quarzel.mp3");
    form->DestE->setText("/media/stick");
    // The split size is stored as typed, comma and all; nothing checks it at close.
    form->SplitSizeE->setText("1,5");
    // Close creates the missing folders and the file, with the section header and every key.
    form->close();
    QCOMPARE(ReadAll(ini),
             QByteArray("[Config]\nSource=/home/ü/quarzel.mp3\nDestination=/media/stick\n"
                        "SplitSize=1,5\nManifest=1\nRecoveryParts=0\n"));
    QVERIFY(app.Unexpected().empty() && app.Exceptions().empty());
}

void SettingsTest::closeKeepsOtherSectionsAndKeys() {
    TScriptedApplication app;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quarzel.ini");
    // A comment line, an unrelated section and a blank line come before a section written in lower
    // case, with a quoted value and an unknown key.
    WriteAll(ini, "; mine\n[Window]\nLeft=3\n\n[config]\nSplitSize=\"800\"\nExtra=yes\n");
    auto form = MakeForm("C", ini.toStdString(), {"c"});
    // The section name matches regardless of case, and the quotes around a value are removed on
    // reading.
    QCOMPARE(form->SplitSizeE->text(), QString("800"));
    form->close();
    // Lines outside the section stay as they were, the quotes are not written back, the unknown
    // Extra key remains in place, and the keys the file lacked follow it at the end of the
    // section.
    QCOMPARE(ReadAll(ini), QByteArray("; mine\n[Window]\nLeft=3\n\n[config]\nSplitSize=800\n"
                                      "Extra=yes\nSource=\nDestination=\nManifest=1\n"
                                      "RecoveryParts=0\n"));
    QVERIFY(app.Unexpected().empty() && app.Exceptions().empty());
}

void SettingsTest::writeFailureIsShownAndTheWindowCloses_data() {
    // Rows: the locale and the heading that the write-failure message starts with.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("heading");
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << "Die Datei konnte nicht geschrieben werden: \n";
    QTest::newRow("English") << QByteArray("en_US.UTF-8") << "Unable to write the file: \n";
}

void SettingsTest::writeFailureIsShownAndTheWindowCloses() {
    QFETCH(QByteArray, locale);
    QFETCH(QString, heading);
    TScriptedApplication app;
    QTemporaryDir dir;
    // A path two folders deep that does not exist yet.
    const QString ini = dir.filePath("config/quarzel/Quarzel.ini");
    // The form is built before the blocking file exists, so reading finds no file and only the
    // write at close fails.
    auto form = MakeForm(locale, ini.toStdString(), {"c"});
    // A file where the folder should be refuses the write even to root, unlike a read-only
    // folder.
    WriteAll(dir.filePath("config"), "");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // close() still returns true and hides the window although the write failed.
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    // The message is the localized heading, the full ini path and the system's error text on a
    // line of its own.
    const std::vector<std::string> expected = {(heading + ini + "\nNot a directory").toStdString()};
    QCOMPARE(app.Exceptions(), expected);
    QVERIFY(app.Unexpected().empty());
}

void SettingsTest::readFailureIsShownAndTheWindowOpens() {
    TScriptedApplication app;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quarzel.ini");
    // A directory stands where the file should be, so opening it for reading fails.
    QVERIFY(QDir(dir.path()).mkdir("Quarzel.ini"));  // there, but no file to read
    auto form = MakeForm("C", ini.toStdString(), {"c"});
    // The "C" locale gives the German text; the system's error text follows the path.
    const std::vector<std::string> expected = {"Die Datei konnte nicht gelesen werden: \n" +
                                               ini.toStdString() + "\nIs a directory"};
    QCOMPARE(app.Exceptions(), expected);
    // A failed read leaves the form's own 1440, not the 1380 of a readable file without the key.
    QCOMPARE(form->SplitSizeE->text(), QString("1440"));
}

// With the switch or without it; without it, no settings are read or written.
void SettingsTest::fileAfterTheSwitch_data() {
    // Rows: the arguments, the mode index expected (0 split, 1 restore) and the source expected.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("source");
    const QString here = QDir::currentPath();
    // A name ending in a three-digit part number chooses restore mode and loses that suffix, so
    // the source is the whole file.
    QTest::newRow("part file") << QStringList{"c", "/data/film.mkv.000"} << 1 << "/data/film.mkv";
    QTest::newRow("another part") << QStringList{"c", "/data/film.mkv.002"} << 1
                                  << "/data/film.mkv";
    // Any other file keeps split mode and is taken as it is.
    QTest::newRow("other file") << QStringList{"c", "/data/film.mkv"} << 0 << "/data/film.mkv";
    QTest::newRow("relative") << QStringList{"c", "film.mkv.000"} << 1 << here + "/film.mkv";
    // With the switch but no file, the source comes from the stored settings.
    QTest::newRow("none") << QStringList{"c"} << 0 << "/stored.mkv";
    // Without the switch the first argument is the file, and the same part-number rule applies.
    QTest::newRow("part file, no c") << QStringList{"/data/film.mkv.000"} << 1 << "/data/film.mkv";
    QTest::newRow("other file, no c") << QStringList{"/data/film.mkv"} << 0 << "/data/film.mkv";
    QTest::newRow("relative, no c") << QStringList{"film.mkv.000"} << 1 << here + "/film.mkv";
}

void SettingsTest::fileAfterTheSwitch() {
    QFETCH(QStringList, args);
    QFETCH(int, mode);
    QFETCH(QString, source);
    const bool settings = args.front() == "c";
    TScriptedApplication app;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quarzel.ini");
    // The stored file has no SplitSize, Manifest or RecoveryParts, so any write at close adds them
    // and changes the bytes.
    const QByteArray stored = "[Config]\nSource=/stored.mkv\nDestination=/mnt\n";
    WriteAll(ini, stored);
    std::vector<std::string> arguments;
    for (const QString& arg : args) {
        arguments.push_back(arg.toStdString());
    }
    auto form = MakeForm("C", ini.toStdString(), arguments);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->ActionRG->ItemIndex(), mode);
    // UnsplitM shows only in restore mode; isVisible is meaningful only because the form was shown
    // and exposed.
    QCOMPARE(form->UnsplitM->isVisible(), mode == 1);
    QCOMPARE(form->SourceE->text(), source);
    QCOMPARE(form->DestE->text(), QString(settings ? "/mnt" : ""));
    form->close();
    // The file differs exactly when settings were written, since the write appends the keys the
    // stored file lacked.
    QCOMPARE(ReadAll(ini) == stored, !settings);
    QVERIFY(app.Unexpected().empty() && app.Exceptions().empty());
}

void SettingsTest::namesInAnyEncodingAreKept() {
    TScriptedApplication app;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quarzel.ini");
    // The names hold non-ASCII single bytes; the file must come back unchanged after a read and a
    // write.
    const QByteArray stored =
        "[Config]\nSource=/daten/M\xFCll.mp3\nDestination=/mnt/\xE9t\xE9\n"
        "SplitSize=700\nManifest=1\nRecoveryParts=0\n";
    WriteAll(ini, stored);
    auto form = MakeForm("C", ini.toStdString(), {"c"});
    form->close();
    QCOMPARE(ReadAll(ini), stored);

    // A new form, after the switch, gets a part file whose name holds such a byte.
    form = MakeForm("C", ini.toStdString(), {"c", "/daten/caf\xE9.000"});
    // TextToFileName turns the field's text back into bytes, which must equal the argument's bytes
    // without the part suffix.
    QCOMPARE(TextToFileName(form->SourceE->text()), std::string("/daten/caf\xE9"));
    QVERIFY(app.Unexpected().empty() && app.Exceptions().empty());
}

// Absent or unusable entries are the defaults: the list on, no recovery parts.
void SettingsTest::splitOptionsAreRemembered_data() {
    // Rows: the lines appended after the other keys, and the check box state and recovery count
    // expected from them.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("manifest");
    QTest::addColumn<int>("recovery");
    QTest::newRow("absent") << QByteArray() << true << 0;
    QTest::newRow("off, 3") << QByteArray("Manifest=0\nRecoveryParts=3\n") << false << 3;
    QTest::newRow("on, 99") << QByteArray("Manifest=1\nRecoveryParts=99\n") << true << 99;
    // Recovery parts run from 0 to 99; 100, like -1, falls back to 0.
    QTest::newRow("100") << QByteArray("Manifest=1\nRecoveryParts=100\n") << true << 0;
    QTest::newRow("-1") << QByteArray("Manifest=1\nRecoveryParts=-1\n") << true << 0;
    QTest::newRow("not numbers") << QByteArray("Manifest=ja\nRecoveryParts=zwei\n") << true << 0;
}

void SettingsTest::splitOptionsAreRemembered() {
    QFETCH(QByteArray, lines);
    QFETCH(bool, manifest);
    QFETCH(int, recovery);
    TScriptedApplication app;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quarzel.ini");
    WriteAll(ini, "[Config]\nSource=\nDestination=\nSplitSize=700\n" + lines);
    auto form = MakeForm("C", ini.toStdString(), {"c"});
    QCOMPARE(form->SplitOptions.ManifestCB->isChecked(), manifest);
    QCOMPARE(form->SplitOptions.RecoveryE->value(), recovery);
    // The check box is flipped and 7 chosen so that the write shows both new values.
    form->SplitOptions.ManifestCB->setChecked(!manifest);
    form->SplitOptions.RecoveryE->setValue(7);
    form->close();
    // Manifest is written as 0 or 1, the opposite of what was read, and RecoveryParts as the new
    // 7.
    QCOMPARE(ReadAll(ini), "[Config]\nSource=\nDestination=\nSplitSize=700\nManifest=" +
                               QByteArray(manifest ? "0" : "1") + "\nRecoveryParts=7\n");
    QVERIFY(app.Unexpected().empty() && app.Exceptions().empty());
}

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
