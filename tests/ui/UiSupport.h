#pragma once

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

}  // namespace quarzel::test
