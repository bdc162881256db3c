/*
 * Helpers for the window tests: they build the form under a chosen locale, answer the next modal
 * window by polling a timer, split a memo into lines, and write or read whole files with Qt test
 * checks.
 */
#include "UiSupport.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

namespace quarzel::test {

std::unique_ptr<TForm1> MakeForm(const char* Locale, const std::string& IniFileName,
                                 std::vector<std::string> Args) {
    // LANGUAGE would come first.
    qunsetenv("LANGUAGE");
    // LC_ALL outranks LANG and every other LC_ variable, so it alone sets the locale here.
    qputenv("LC_ALL", Locale);
    return std::make_unique<TForm1>(IniFileName, std::move(Args));
}

void OnNextModal(std::function<void(QWidget*)> Act) {
    // Polls, since the modal window opens only after the call that opens it has started.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, Act = std::move(Act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            // Deleted later rather than at once, because this lambda is running inside the timer's
            // own timeout signal.
            timer->deleteLater();
            Act(modal);
        }
    });
    timer->start(10);
}

QStringList Lines(const QPlainTextEdit* Memo) {
    return Memo->toPlainText().split('\n');
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
    QFile file(Path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(Bytes), Bytes.size());
}

QByteArray ReadAll(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace quarzel::test
