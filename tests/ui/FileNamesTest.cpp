/*
 * Tests the two-way mapping between file-name bytes and text. Valid UTF-8 decodes as usual. Each
 * byte of an invalid sequence becomes its own code U+DC00 + byte, so TextToFileName gives back
 * exactly the original bytes. localFileUrls checks that LocalFileName gives a name only for file
 * URLs without a host, and keeps percent-escaped bytes raw.
 */
#include "ui/FileNames.h"

#include <QUrl>
#include <QtTest>

using namespace quarzel;

class FileNamesTest : public QObject {
    Q_OBJECT

  private slots:
    void everyNameComesBackUnchanged_data();
    void everyNameComesBackUnchanged();
    void localFileUrls();
};

void FileNamesTest::everyNameComesBackUnchanged_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");
    // A byte that is no part of valid UTF-8 stands as U+DC00 + byte.
    QTest::newRow("ASCII") << QByteArray("/tmp/a b.mp3") << "/tmp/a b.mp3";
    QTest::newRow("UTF-8") << QByteArray("/tmp/M\xC3\xBCll \xF0\x9F\x8E\xB5")
                           << QString::fromUtf8("/tmp/Müll 🎵");
    QTest::newRow("Latin-1") << QByteArray("/tmp/caf\xE9.000")
                             << QString::fromUtf16(u"/tmp/caf\xDCE9.000");
    // Each invalid sequence is mapped byte by byte and never decoded to a character: a cut-short
    // sequence, an overlong form, an encoded surrogate, and a lead byte beyond Unicode.
    QTest::newRow("cut short") << QByteArray("a\xC3") << QString::fromUtf16(u"a\xDCC3");
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString::fromUtf16(u"\xDCC0\xDCAF");
    QTest::newRow("surrogate in UTF-8")
        << QByteArray("\xED\xA0\x80") << QString::fromUtf16(u"\xDCED\xDCA0\xDC80");
    QTest::newRow("beyond Unicode")
        << QByteArray("\xF8\x90\x80\x80") << QString::fromUtf16(u"\xDCF8\xDC90\xDC80\xDC80");
}

void FileNamesTest::everyNameComesBackUnchanged() {
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    QCOMPARE(FileNameToText(name.toStdString()), text);
    QCOMPARE(QByteArray::fromStdString(TextToFileName(text)), name);
}

void FileNamesTest::localFileUrls() {
    QCOMPARE(LocalFileName(QUrl::fromEncoded("file:///tmp/caf%E9%20x.000")),
             std::optional<std::string>("/tmp/caf\xE9 x.000"));
    // A name made from text comes back as its UTF-8 bytes.
    QCOMPARE(LocalFileName(QUrl::fromLocalFile(QString::fromUtf8("/tmp/Müll"))),
             std::optional<std::string>("/tmp/M\xC3\xBCll"));
    QCOMPARE(LocalFileName(QUrl("https://quarzel.invalid/a.000")), std::nullopt);
    // A file URL that names a host gives nullopt as well as one with another scheme.
    QCOMPARE(LocalFileName(QUrl("file://server/share/a.000")), std::nullopt);
}

QTEST_MAIN(FileNamesTest)
#include "FileNamesTest.moc"
