#pragma once

#include <QStringList>
#include <string>

class QWidget;

namespace quarzel {

// A file-open dialog that remembers its file and filter choice from one use to the next.
// Filter is a list of description and mask pairs separated by '|', masks separated by ';'.
class TOpenDialog {
  public:
    const std::string& Filter() const { return FFilter; }
    void SetFilter(std::string Value) { FFilter = std::move(Value); }
    // 1-based index of the filter the dialog opens with.
    int FilterIndex() const { return FFilterIndex; }
    const std::string& FileName() const { return FFileName; }
    void SetTitle(std::string Value) { FTitle = std::move(Value); }
    // Where the dialog opens; the file chosen last stays chosen when it lies there.
    void SetInitialDir(std::string Value) { FInitialDir = std::move(Value); }
    // Whether only a file that exists can be chosen; a restore's original, named by typing
    // where only some of its parts are at hand, need not.
    bool MustExist() const { return FMustExist; }
    void SetMustExist(bool Value) { FMustExist = Value; }

    // True when the user chose a file, which FileName then holds.
    bool Execute(QWidget* Parent);
    // Filter in the "Description (masks)" form of Qt's file dialog; "*.*" becomes "*".
    QStringList NameFilters() const;

  private:
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FFileName;
    std::string FTitle;
    std::string FInitialDir;
    bool FMustExist = true;
};

}  // namespace quarzel
