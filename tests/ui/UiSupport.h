#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/TForm1.h"

class QWidget;

namespace quarzel::test {

// The window as the program builds it, in the language of the locale given as LC_ALL.
std::unique_ptr<TForm1> MakeForm(const char* Locale, const std::string& IniFileName = "",
                                 std::vector<std::string> Args = {});
// Acts on the next modal window as soon as it is open, as a user would.
void OnNextModal(std::function<void(QWidget*)> Act);
// The lines of a memo.
QStringList Lines(const QPlainTextEdit* Memo);
// Makes the file at Path hold Bytes; a failure fails the running test.
void WriteAll(const QString& Path, const QByteArray& Bytes);
// The whole file, or "<missing>" where it cannot be read.
QByteArray ReadAll(const QString& Path);

}  // namespace quarzel::test
