#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileSplitter.h"
#include "ui/TOpenDialog.h"
#include "ui/TSplitOptions.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quarzel {

class Exception;
class TKeyboardAccess;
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
    // Below the two check boxes: what a split writes besides the parts.
    TSplitOptions SplitOptions;

    // Lays the window out for the mode that ActionRG shows.
    void ActionRGClick();
    void FormShow();
    void SplitterBlockProgress(int no, int percent, bool& Abort);
    void SplitterFileProgress(int no, int percent, bool& Abort);
    void SplitterMissingFile(int no, const std::string& filename, bool& Abort);
    void SplitterNoDiskSpace(int no, const std::string& filename, std::int64_t reqSpace,
                             bool& Abort);
    void SplitterSumCheckProgress(int percent, bool& Abort);
    void SplitterNextDisk(int no, const std::string& filename, int total, bool& Abort);
    void SplitterPartPlaced(int no, const std::string& filename, bool& Abort);
    void SplitterMediumNews(const std::string& Text);
    void SplitterFileExists(const std::string& filename, bool& Abort);
    void SplitterRecoveryProgress(int percent, bool& Abort);
    void SplitterReadBackProgress(const std::string& medium, int percent, bool& Abort);
    void SplitterRecoveryPartDone(int no, const std::string& filename, bool& Abort);
    void CompleteBtnClick();
    void DestBtnClick();
    void FormCreate();
    void SourceBtnClick();
    // One split, or one restore with its verification, from the window's entries.
    void ActionBitBtnClick();
    void InfoBitBtnClick();
    void CloseBitBtnClick();
    void StopBitBtnClick();
    void FormClose();

    bool Running() const { return FRunning; }
    bool StopRequested() const { return FStop; }

  protected:
    void showEvent(QShowEvent* Event) override;
    // During a run the window stays, with only Stop to press, until the run is over.
    void closeEvent(QCloseEvent* Event) override;
    // A file dropped on the window becomes the source, a folder the destination.
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

  private:
    void CreateControls();
    void BindSplitterEvents();
    void EnterRun();
    void LeaveRun();
    void EndRun();
    void CloseAfterRun();
    void Run();
    void Restore();
    void Report(const std::string& Message);
    void AfterProgress(bool& Abort);
    void SetTabOrder();
    void SetEnglishTexts();
    // The names a screen reader gives the controls that show no text of their own.
    void NameControls();
    bool SettingsSwitch() const;
    void ReadSettings();
    void WriteSettings();
    // The settings file's failures in the window's language.
    void ShowSettingsError(const Exception& E);
    // The file named on the command line: a part file opens the restore of its set.
    void OpenFileArgument();
    // Puts FileName into SourceE; in restore mode a part file gives the name of its set.
    void ChooseSource(std::string FileName);
    bool BrowseForFolder(std::string& Path, const std::string& Title);
    // The folder where a dialog for the path in Edit opens: that of the path, or the nearest
    // one above it that exists.
    std::string FolderOf(const QLineEdit* Edit) const;
    QString Tr(const char* German, const char* English) const;
    const char* Text(const char* German, const char* English) const;

    TKeyboardAccess* FKeyboard;
    std::string FIniFileName;
    std::vector<std::string> FArgs;
    bool FRunning = false;
    bool FStop = false;
    bool FClosePending = false;
    // The file names of the parts that the restore rebuilt in this run.
    std::string FRebuilt;
};

}  // namespace quarzel
