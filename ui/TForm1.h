#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "engine/FileSplitter.h"
#include "ui/TOpenDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quarzel {

class TRadioGroup;

// The main window: chooses between split and restore, takes source, destination and part
// size, and holds the engine that does the work.
class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // IniFileName: where the settings file lies; Args: the command line after the program's
    // own name. Chooses the language from the locale, builds every control, runs FormCreate.
    TForm1(std::string IniFileName, std::vector<std::string> Args);
    ~TForm1() override;

    TRadioGroup* ActionRG;
    QLineEdit* SourceE;
    QPushButton* SourceBtn;
    QLabel* SourceL;
    QLineEdit* DestE;
    QPushButton* DestBtn;
    QLabel* DestDirL;
    QLineEdit* SplitSizeE;
    QLabel* SplitSizeL;
    QCheckBox* RequestCB;
    QPlainTextEdit* SplitM;
    QPlainTextEdit* UnsplitM;
    QPushButton* CompleteBtn;
    QProgressBar* FilePB;
    QProgressBar* BlockPB;
    QLabel* FileL;
    TOpenDialog FileDlg;
    QPushButton* ActionBitBtn;
    QPushButton* InfoBitBtn;
    QPushButton* StopBitBtn;
    QPushButton* CloseBitBtn;
    QCheckBox* OverwriteCB;
    TFileSplitter Splitter;

    // Lays the window out for the mode that ActionRG shows.
    void ActionRGClick();
    void FormShow();
    void DestBtnClick();
    void FormCreate();
    void SourceBtnClick();
    void FormClose();

  protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

  private:
    void CreateControls();
    void SetTabOrder();
    void SetEnglishTexts();
    bool SettingsSwitch() const;
    void ReadSettings();
    void WriteSettings();
    bool BrowseForFolder(std::string& Path, const std::string& Title);
    QString Tr(const char* German, const char* English) const;

    std::string FIniFileName;
    std::vector<std::string> FArgs;
};

}  // namespace quarzel
