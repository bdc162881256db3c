/*
 * Builds the main window by hand at fixed pixel positions and wires its buttons and the splitter
 * engine's callbacks to member handlers. It drives one split or restore at a time. The action
 * button enters a run state that disables input, calls the engine synchronously and shows any
 * Exception in a message box before the controls come back. During the run the progress callbacks
 * update the bars and the part label, pass the stop flag back as Abort and pump events, so Stop
 * and Close still answer. Captions start in German and are swapped to English in FormCreate. A
 * close asked for during a run is only marked, and EndRun carries it out.
 */
#include "TForm1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTextDocument>
#include <filesystem>
#include <functional>
#include <span>

#include "QuarzelVersion.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/text/OutcomeTexts.h"
#include "engine/text/ReadBackTexts.h"
#include "engine/text/StreamErrorText.h"
#include "platform/Convert.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/HomeDir.h"
#include "platform/Paths.h"
#include "platform/SettingsPath.h"
#include "platform/SplitLanguage.h"
#include "platform/StreamErrors.h"
#include "platform/TApplication.h"
#include "platform/TIniFile.h"
#include "ui/FileNames.h"
#include "ui/FormAccessible.h"
#include "ui/FormFont.h"
#include "ui/HelpTexts.h"
#include "ui/Resources.h"
#include "ui/TButton.h"
#include "ui/TKeyboardAccess.h"
#include "ui/TRadioGroup.h"
#include "ui/TWindowCommandLine.h"

namespace quarzel {

namespace {

// Every setting is read from and written to this one section.
const char* const SettingsSection = "Config";
// Who the info box names; neutral values of our own.
const char* const InfoMaker = "Quarzel developers";
const char* const InfoYears = "2002 - 2026";
const char* const InfoAddress = "https://quarzel.invalid/";
// Used when the settings hold no split size, or one that does not parse to at least 1.
const char* const DefaultSplitSize = "1380";
// The split options stand in the left column below the two check boxes; what lies lower
// moves down by their room, and the window and the help memos grow by it.
constexpr int OptionsTop = 166;
constexpr int Below = TSplitOptions::Height;

template <class TControl>
TControl* Place(QWidget* Parent, int Left, int Top, int Width, int Height) {
    // The parent owns the new control through Qt's object tree, so no control is deleted by hand.
    auto* control = new TControl(Parent);
    control->setGeometry(Left, Top, Width, Height);
    return control;
}

template <class TControl>
TControl* PlaceText(QWidget* Parent, const char* Text, int Left, int Top, int Width, int Height) {
    auto* control = Place<TControl>(Parent, Left, Top, Width, Height);
    // The captions contain umlauts and are UTF-8 literals, hence fromUtf8.
    control->setText(QString::fromUtf8(Text));
    return control;
}

// A label sizes itself to its text.
void SetCaption(QLabel* Label, const char* Text) {
    Label->setText(QString::fromUtf8(Text));
    Label->adjustSize();
}

QLabel* PlaceLabel(QWidget* Parent, const char* Text, int Left, int Top) {
    auto* label = new QLabel(Parent);
    label->move(Left, Top);
    SetCaption(label, Text);
    return label;
}

void SetLines(QPlainTextEdit* Memo, std::span<const char* const> Lines) {
    QStringList text;
    for (const char* line : Lines) {
        text << QString::fromUtf8(line);
    }
    // Lines are joined with single newlines: an empty entry gives a blank line, and no newline
    // follows the last line.
    Memo->setPlainText(text.join('\n'));
}

QPlainTextEdit* PlaceMemo(QWidget* Parent, std::span<const char* const> Lines) {
    // Both memos take this same rectangle at the window's right. ActionRGClick shows only the one
    // for the chosen mode.
    auto* memo = Place<QPlainTextEdit>(Parent, 168, 3, 242, 206 + Below);
    // ClickFocus excludes tab focus, so Tab passes over the memo even though SetTabOrder lists it.
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setAcceptDrops(false);
    memo->setFrameStyle(QFrame::Box | QFrame::Plain);
    // No scroll bars, and a narrow margin, so that every help line fits the fixed memo.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(2);
    // The text colour goes with the background, so that a dark theme's light text does not
    // stand on the pale yellow.
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 128));
    palette.setColor(QPalette::Text, Qt::black);
    memo->setPalette(palette);
    SetLines(memo, Lines);
    return memo;
}

QProgressBar* PlaceProgressBar(QWidget* Parent, int Top) {
    auto* bar = Place<QProgressBar>(Parent, 6, Top, 126, 7);
    // The range 0 to 100 matches the percents the engine's progress callbacks pass.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QPushButton* PlaceBrowseButton(QWidget* Parent, int Top) {
    auto* button = PlaceText<TButton>(Parent, "...", 388, Top, 22, 21);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

QPushButton* PlaceBitBtn(QWidget* Parent, const char* Caption, const QIcon& Glyph, int Left,
                         int Width) {
    // All four action buttons share the bottom row at 298 plus Below and differ only in Left and
    // Width.
    auto* button = PlaceText<TButton>(Parent, Caption, Left, 298 + Below, Width, 23);
    button->setIcon(Glyph);
    button->setIconSize(QSize(16, 16));
    return button;
}

// A 16-pixel glyph with its drawing at twice the pixels, sharp on a screen scaled by two.
void AddGlyph(QIcon& Glyph, const QString& Name, QIcon::Mode Mode = QIcon::Normal) {
    Glyph.addFile(":/" + Name + ".png", QSize(16, 16), Mode);
    Glyph.addFile(":/" + Name + "@2x.png", QSize(32, 32), Mode);
}

QIcon Glyph(const QString& Name) {
    QIcon glyph;
    AddGlyph(glyph, Name);
    return glyph;
}

QIcon StopGlyph() {
    QIcon glyph = Glyph("stop");
    // Stop starts disabled, so it gets a drawing of its own for the disabled mode. The other
    // buttons get Qt's derived greyed image.
    AddGlyph(glyph, "stop-disabled", QIcon::Disabled);
    return glyph;
}

QLineEdit* PlaceEdit(QWidget* Parent, int Top, int Width) {
    auto* edit = Place<QLineEdit>(Parent, 6, Top, Width, 21);
    // A file dropped on a field is the window's, which puts it where it belongs.
    edit->setAcceptDrops(false);
    return edit;
}

// The path a field names, as the system takes it: a leading "~" is the home folder.
std::string PathOf(const QLineEdit* Edit) {
    return ExpandHome(TextToFileName(Edit->text()));
}

void Name(QWidget* Control, const QString& Text) {
    Control->setAccessibleName(Text);
}

}  // namespace

// FKeyboard stays null until the controls and the tab order exist.
TForm1::TForm1(std::string IniFileName, std::vector<std::string> Args)
    : SplitOptions(this, 6, OptionsTop),
      FKeyboard(nullptr),
      FIniFileName(std::move(IniFileName)),
      FArgs(std::move(Args)) {
    // Registered before CreateControls, whose Glyph calls load the built-in images.
    InitResources();
    InstallFormAccessible();
    // The language is set before FormCreate, which picks the captions, mnemonics and accessible
    // names by it.
    Splitter.SetLanguage(LanguageFromEnvironment());
    setWindowTitle("Quarzel");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The height grows by Below, so the bottom row stays inside the window.
    setFixedSize(417, 323 + Below);
    setFont(FormFont());
    setAcceptDrops(true);
    CreateControls();
    SetTabOrder();
    FKeyboard = new TKeyboardAccess(*this);
    // Without a primary screen the window keeps Qt's default position. Otherwise its centre is
    // moved onto the centre of the screen's available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    FormCreate();
    FitFormFont(*this);
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    // Item 0 is split and item 1 is restore. Every handler tests ItemIndex against 0 to decide the
    // mode.
    ActionRG = Place<TRadioGroup>(this, 6, 7, 122, 73);
    ActionRG->setTitle(" Vorgang ");
    ActionRG->SetItems("Zerlegen\nZusammensetzen");
    ActionRG->SetItemIndex(0);
    connect(ActionRG, &TRadioGroup::Click, this, &TForm1::ActionRGClick);
    SplitSizeE = PlaceEdit(this, 105, 121);
    SplitSizeE->setText("1440");
    RequestCB = PlaceText<QCheckBox>(this, "Bei jeder Datei nachfragen", 6, 134, 151, 17);
    SourceE = PlaceEdit(this, 214 + Below, 382);
    DestE = PlaceEdit(this, 250 + Below, 382);
    SourceBtn = PlaceBrowseButton(this, 215 + Below);
    connect(SourceBtn, &QPushButton::clicked, this, &TForm1::SourceBtnClick);
    DestBtn = PlaceBrowseButton(this, 251 + Below);
    connect(DestBtn, &QPushButton::clicked, this, &TForm1::DestBtnClick);
    // Both memos start with the German lines; SetEnglishTexts replaces them for English.
    SplitM = PlaceMemo(this, SplitHelp(lanDE));
    SplitM->setReadOnly(true);
    UnsplitM = PlaceMemo(this, UnsplitHelp(lanDE));
    CompleteBtn = PlaceText<TButton>(this, "Vollständigkeit prüfen", 6, 173 + Below, 133, 21);
    CompleteBtn->setFocusPolicy(Qt::ClickFocus);
    connect(CompleteBtn, &QPushButton::clicked, this, &TForm1::CompleteBtnClick);
    FilePB = PlaceProgressBar(this, 274 + Below);
    BlockPB = PlaceProgressBar(this, 281 + Below);
    ActionBitBtn = PlaceBitBtn(this, "Äktschn !", Glyph("action"), 6, 88);
    InfoBitBtn = PlaceBitBtn(this, "Info", Glyph("info"), 258, 67);
    StopBitBtn = PlaceBitBtn(this, "Stop", StopGlyph(), 117, 74);
    // Stop is enabled only while a run is going, by EnterRun, and disabled again by LeaveRun.
    StopBitBtn->setEnabled(false);
    CloseBitBtn = PlaceBitBtn(this, "Schließen", QIcon(), 332, 78);
    connect(ActionBitBtn, &QPushButton::clicked, this, &TForm1::ActionBitBtnClick);
    connect(InfoBitBtn, &QPushButton::clicked, this, &TForm1::InfoBitBtnClick);
    connect(StopBitBtn, &QPushButton::clicked, this, &TForm1::StopBitBtnClick);
    connect(CloseBitBtn, &QPushButton::clicked, this, &TForm1::CloseBitBtnClick);
    OverwriteCB = PlaceText<QCheckBox>(this, "Warnung bei Überschreiben", 6, 150, 156, 17);
    SourceL = PlaceLabel(this, "Quelle", 6, 200 + Below);
    DestDirL = PlaceLabel(this, "Ziel-Verzeichnis", 6, 237 + Below);
    SplitSizeL = PlaceLabel(this, "Splitgröße in KByte", 6, 91);
    // Its text comes during a run; it has the room up to the window's edge from the start.
    FileL = Place<QLabel>(this, 139, 274 + Below, 417 - 139 - 7, 13);
}

void TForm1::SetTabOrder() {
    const std::initializer_list<QWidget*> order = {ActionRG->Button(1),
                                                   SplitSizeE,
                                                   RequestCB,
                                                   SourceE,
                                                   DestE,
                                                   SourceBtn,
                                                   DestBtn,
                                                   SplitM,
                                                   UnsplitM,
                                                   CompleteBtn,
                                                   FilePB,
                                                   BlockPB,
                                                   ActionBitBtn,
                                                   InfoBitBtn,
                                                   StopBitBtn,
                                                   CloseBitBtn,
                                                   OverwriteCB,
                                                   SplitOptions.ManifestCB,
                                                   SplitOptions.RecoveryE};
    QWidget* previous = nullptr;
    // setTabOrder links each control to the one after it, so Tab follows the list. The first entry
    // only serves as a predecessor.
    for (QWidget* next : order) {
        if (previous != nullptr) {
            setTabOrder(previous, next);
        }
        previous = next;
    }
}

void TForm1::FormCreate() {
    BindSplitterEvents();
    // Settings are read only when the command line carries the settings switch; otherwise the
    // fields keep their built-in defaults.
    if (SettingsSwitch()) {
        // An unreadable settings file must not keep the program from starting.
        try {
            ReadSettings();
        } catch (const Exception& E) {
            ShowSettingsError(E);
        }
    }
    // This comes after the settings, so a file named on the command line replaces the remembered
    // source.
    OpenFileArgument();
    if (Splitter.Language() == lanEN) {
        SetEnglishTexts();
    }
    FKeyboard->SetMnemonics(Splitter.Language());
    NameControls();
}

void TForm1::BindSplitterEvents() {
    using namespace std::placeholders;
    // A slow medium must not freeze the window.
    Splitter.SetKeepResponsive(true);
    // The placeholders pass the engine's arguments through unchanged, so each handler's parameters
    // must match its callback's.
    Splitter.OnBlockProgress = std::bind(&TForm1::SplitterBlockProgress, this, _1, _2, _3);
    Splitter.OnFileProgress = std::bind(&TForm1::SplitterFileProgress, this, _1, _2, _3);
    Splitter.OnMissingFile = std::bind(&TForm1::SplitterMissingFile, this, _1, _2, _3);
    Splitter.OnNoDiskSpace = std::bind(&TForm1::SplitterNoDiskSpace, this, _1, _2, _3, _4);
    Splitter.OnSumCheckProgress = std::bind(&TForm1::SplitterSumCheckProgress, this, _1, _2);
    Splitter.OnNextDisk = std::bind(&TForm1::SplitterNextDisk, this, _1, _2, _3, _4);
    Splitter.OnFileExists = std::bind(&TForm1::SplitterFileExists, this, _1, _2);
    Splitter.OnRecoveryProgress = std::bind(&TForm1::SplitterRecoveryProgress, this, _1, _2);
    Splitter.OnRecoveryPartDone = std::bind(&TForm1::SplitterRecoveryPartDone, this, _1, _2, _3);
    Splitter.OnPartPlaced = std::bind(&TForm1::SplitterPartPlaced, this, _1, _2, _3);
    Splitter.OnMediumNews = std::bind(&TForm1::SplitterMediumNews, this, _1);
    Splitter.OnReadBackProgress = std::bind(&TForm1::SplitterReadBackProgress, this, _1, _2, _3);
}

void TForm1::SetEnglishTexts() {
    ActionRG->setTitle(" Process ");
    ActionRG->SetItems("Split\nRestore");
    SetCaption(SplitSizeL, "Split size in KByte");
    RequestCB->setText("Request for every file");
    OverwriteCB->setText("Warning before overwrite");
    CompleteBtn->setText("Proof completeness");
    SetCaption(SourceL, "Source");
    SetCaption(DestDirL, "Destination directory");
    ActionBitBtn->setText("Do it!");
    CloseBitBtn->setText("Close");
    SetLines(SplitM, SplitHelp(lanEN));
    SetLines(UnsplitM, UnsplitHelp(lanEN));
    SplitOptions.SetEnglishTexts();
}

void TForm1::NameControls() {
    Name(SourceBtn, Tr("Quelldatei wählen", "Choose source file"));
    Name(DestBtn, Tr("Ziel-Verzeichnis wählen", "Choose destination directory"));
    Name(FilePB, Tr("Fortschritt des Vorgangs", "Progress of the process"));
    Name(BlockPB, Tr("Fortschritt der Teil-Datei", "Progress of the part file"));
    Name(SplitM, Tr("Hilfe zum Zerlegen", "Help for splitting"));
    Name(UnsplitM, Tr("Hilfe zum Zusammensetzen", "Help for restoring"));
}

void TForm1::FormShow() {
    // This brings the memos, the enabled states and the file dialog in line with the mode, which
    // OpenFileArgument may already have set to restore.
    ActionRGClick();
    // The window opens at its first tab stop, with the focus shown before any Tab: a first
    // Space there must not change an option unseen.
    ActionRG->Button(ActionRG->ItemIndex())->setFocus();
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TForm1::ActionRGClick() {
    const bool split = ActionRG->ItemIndex() == 0;
    SplitM->setVisible(split);
    UnsplitM->setVisible(!split);
    SplitSizeE->setEnabled(split);
    CompleteBtn->setEnabled(!split);
    SplitOptions.SetEnabled(split);
    // Only a split requires the chosen file to exist.
    FileDlg.SetMustExist(split);
    if (split) {
        ActionBitBtn->setToolTip(Tr("Zerlegen", "Split"));
        FileDlg.SetFilter(Text("Alle Dateien (*.*)| *.*", "All Files (*.*)| *.*"));
    } else {
        ActionBitBtn->setToolTip(Tr("Zusammensetzen", "Restore"));
        // Any part names the set: the media holding them come in any order.
        FileDlg.SetFilter(
            Text("Zerlegte Dateien (*.[0-9][0-9][0-9])|*.[0-9][0-9][0-9]|"
                 "Alle Dateien (*.*)| *.*",
                 "Splitted Files (*.[0-9][0-9][0-9])|*.[0-9][0-9][0-9]|"
                 "All Files (*.*)| *.*"));
    }
}

// Runs synchronously and returns only when the run is over, because the engine pumps events
// through the progress callbacks. An Exception is reported and the run ends normally. Any other
// exception still brings the controls back before it propagates.
void TForm1::ActionBitBtnClick() {
    EnterRun();
    try {
        Run();
    } catch (const Exception& E) {
        Report(E.Message());
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
}

void TForm1::EnterRun() {
    setCursor(Qt::WaitCursor);
    // EnterRun disables CompleteBtn, SplitSizeE and the split options. LeaveRun leaves those to
    // ActionRGClick, which enables each only for the mode it belongs to.
    ActionBitBtn->setEnabled(false);
    StopBitBtn->setEnabled(true);
    for (QWidget* control : std::initializer_list<QWidget*>{
             RequestCB, SourceBtn, DestBtn, SourceE, DestE, CompleteBtn, SplitSizeE, ActionRG}) {
        control->setEnabled(false);
    }
    SplitOptions.SetEnabled(false);
    FRunning = true;
    // Cleared so that a stop from the last run does not abort this one.
    FStop = false;
    // A second Space or Return then stops rather than opening the info box.
    StopBitBtn->setFocus();
}

void TForm1::LeaveRun() {
    unsetCursor();
    ActionBitBtn->setEnabled(true);
    StopBitBtn->setEnabled(false);
    for (QWidget* control :
         std::initializer_list<QWidget*>{RequestCB, SourceBtn, DestBtn, SourceE, DestE, ActionRG}) {
        control->setEnabled(true);
    }
    ActionRGClick();
    // Cleared only after the controls are back. closeEvent and the drop handlers test this flag.
    FRunning = false;
    ActionBitBtn->setFocus();
}

void TForm1::EndRun() {
    LeaveRun();
    // The window was closed during the run: it ends now that the run and its report are over.
    if (FClosePending) {
        // FRunning is already false here, so closeEvent accepts the close. FClosePending keeps
        // FormClose from saving the settings a second time.
        close();
    }
}

void TForm1::Run() {
    FilePB->setValue(0);
    BlockPB->setValue(0);
    // The last run's part name would pass for this run's until the engine names one.
    FileL->clear();
    // Text that does not parse gives -1, which the check below rejects along with 0 and negative
    // sizes.
    Splitter.SetSplitSizeK(StrToIntDef(SplitSizeE->text().toStdString(), -1));
    if (Splitter.SplitSizeK() < 1) {
        FileL->setText(Tr("Checksumme prüfen ... Fehler", "Proof checksum ... Error"));
        throw Exception(InvalidSplitSizeText(Splitter.Language()));
    }
    // Writes back the parsed number, so the field shows the size the engine uses.
    SplitSizeE->setText(QString::number(Splitter.SplitSizeK()));
    Splitter.SetSourceFile(PathOf(SourceE));
    Splitter.SetDestDir(PathOf(DestE));
    Splitter.SetDiskRequest(RequestCB->isChecked());
    if (ActionRG->ItemIndex() != 0) {
        Restore();
        return;
    }
    // Only a split applies the split options; a restore returned above without them.
    SplitOptions.Apply(Splitter);
    if (!Splitter.Split()) {
        throw Exception(SplitBreakText(Splitter.Language()));
    }
}

void TForm1::Restore() {
    const std::string userBreak = RestoreBreakText(Splitter.Language());
    // Cleared so that parts rebuilt in an earlier restore are not listed again. Each rebuilt part
    // appends a space, the localized label and its file name. Two rebuilt parts therefore give two
    // such entries in the order the engine reports them.
    FRebuilt.clear();
    Splitter.OnRebuilt = [this](const std::string& Path) {
        FRebuilt += std::string(" ") + RebuiltPartText(Splitter.Language()) + ExtractFileName(Path);
    };
    if (!Splitter.Unsplit()) {
        throw Exception(userBreak);
    }
    FileL->setText("Checksumme prüfen ...");
    // The rebuilt file is verified only after Unsplit has succeeded. On success the label shows
    // the OK text followed by the rebuilt parts.
    if (Splitter.SumCheck()) {
        FileL->setText(QString::fromStdString(ChecksumOkText(Splitter.Language()) + FRebuilt));
        return;
    }
    FileL->setText(Tr("Checksumme prüfen ... Fehler!", "Proof checksum ... Error!"));
    // A stop during the verification says nothing about the data.
    if (Splitter.Aborted()) {
        throw Exception(userBreak);
    }
    // The report names the file the engine could not verify.
    throw Exception(ChecksumMismatchReport(Splitter.Language(), Splitter.UnverifiedFile()));
}

void TForm1::Report(const std::string& Message) {
    Application->MessageBox(
        Text("Irgend etwas ist schief gelaufen:\n\n", "Something was wrong:\n\n") + Message,
        Text("Fehler", "Error"), MB_OK | MB_ICONWARNING);
}

void TForm1::SplitterBlockProgress(int, int percent, bool& Abort) {
    BlockPB->setValue(percent);
    AfterProgress(Abort);
}

void TForm1::SplitterFileProgress(int no, int percent, bool& Abort) {
    FilePB->setValue(percent);
    FileL->setText(FileNameToText(TPartSetFormat::DataPartFileName(Splitter.BaseName(), no)));
    AfterProgress(Abort);
}

void TForm1::SplitterSumCheckProgress(int percent, bool& Abort) {
    BlockPB->setValue(percent);
    AfterProgress(Abort);
}

void TForm1::SplitterRecoveryProgress(int percent, bool& Abort) {
    BlockPB->setValue(percent);
    AfterProgress(Abort);
}

void TForm1::SplitterReadBackProgress(const std::string& medium, int percent, bool& Abort) {
    FileL->setText(QString::fromStdString(ReadingBackText(Splitter.Language(), medium)));
    BlockPB->setValue(percent);
    AfterProgress(Abort);
}

void TForm1::SplitterRecoveryPartDone(int, const std::string& filename, bool& Abort) {
    FileL->setText(FileNameToText(ExtractFileName(filename)));
    AfterProgress(Abort);
}

// Every progress handler ends here, so each callback hands back the current stop wish.
void TForm1::AfterProgress(bool& Abort) {
    // Abort is taken before the messages run: a stop pressed now reaches the next event.
    Abort = FStop;
    // The pumped events can run StopBitBtnClick or CloseBitBtnClick inside the engine's callback.
    // They set FStop, which the next callback reads.
    Application->ProcessMessages();
}

void TForm1::SplitterMissingFile(int, const std::string& filename, bool& Abort) {
    const std::string text = Text("Datei nicht gefunden:\n", "File not found:\n") + filename +
                             Text("\n\nNochmal versuchen?", "\n\nTry it again?");
    // Any answer other than No leaves Abort as it was.
    if (Application->MessageBox(text, Text("Fehler", "Error"), MB_YESNO | MB_ICONQUESTION) ==
        IDNO) {
        Abort = true;
        // With recovery parts beside the set the engine goes on and rebuilds the part.
        FStop = !Splitter.HasRecoveryParts();
    }
}

void TForm1::SplitterNoDiskSpace(int, const std::string& filename, std::int64_t reqSpace,
                                 bool& Abort) {
    const std::string text = Text("Zu wenig Speicherplatz auf dem Datenträger:\nErforderlich: ",
                                  "Not enough disk space:\nRequired: ") +
                             std::to_string(reqSpace / 1024) + " KByte\n\n" + filename +
                             Text("\n\nNochmal versuchen?", "\n\nTry it again?");
    if (Application->MessageBox(text, Text("Fehler", "Error"), MB_YESNO | MB_ICONQUESTION) ==
        IDNO) {
        Abort = true;
        FStop = true;
    }
}

void TForm1::SplitterNextDisk(int no, const std::string& filename, int total, bool& Abort) {
    // no counts from 0, so no = 1 with total = 3 reads "Insert disk 2 of 3". The first medium is
    // asked for without a count.
    const std::string part = std::to_string(no + 1);
    const std::string count = std::to_string(total);
    std::string text;
    if (no == 0) {
        text = Text("1. Datenträger einlegen:\n", "Insert first disk:\n") + filename;
    } else if (Splitter.Language() == lanDE) {
        text = part + ". Datenträger von " + count + " einlegen:\n" + filename;
    } else {
        text = "Insert disk " + part + " of " + count + "\n" + filename;
    }
    // The engine's list of parts still missing, if any, goes under the prompt.
    if (!Splitter.StillMissing().empty()) {
        text += "\n" + Splitter.StillMissing();
    }
    TMediumPrompt prompt;
    prompt.Text = text;
    prompt.Caption = "Info";
    prompt.Arrivals = Splitter.MediumArrivals();
    prompt.Eject = Splitter.MediumEjector();
    // Only Cancel aborts; any other answer lets the engine go on.
    if (Application->AskForMedium(prompt) == IDCANCEL) {
        Abort = true;
    }
}

void TForm1::SplitterPartPlaced(int, const std::string& filename, bool&) {
    // The parts follow the media the user inserts, so the field shows where they go now. A
    // restore's destination is where the whole file goes, wherever its parts lie.
    if (ActionRG->ItemIndex() == 0) {
        // The part's folder becomes the destination: /media/stick/film.bin.002 gives /media/stick.
        DestE->setText(FileNameToText(ExtractFileDir(filename)));
    }
}

void TForm1::SplitterMediumNews(const std::string& Text) {
    FileL->setText(QString::fromStdString(Text));
}

void TForm1::SplitterFileExists(const std::string& filename, bool& Abort) {
    // With the warning box unchecked, Abort is left as it is and no question is asked.
    if (!OverwriteCB->isChecked()) {
        return;
    }
    const std::string text =
        FileExistsText(Splitter.Language()) + filename +
        Text("\n\nÜberschreiben und fortsetzen?", "\n\nOverwrite and continue?");
    if (Application->MessageBox(text, Text("Warnung", "Warning"), MB_YESNO | MB_ICONWARNING) ==
        IDNO) {
        Abort = true;
        FStop = true;
    }
}

void TForm1::StopBitBtnClick() {
    if (Application->MessageBox(Text("Vorgang abbrechen?", "Abort the process?"),
                                Text("Abbruch", "Abort"), MB_YESNO | MB_ICONQUESTION) != IDNO) {
        FStop = true;
    }
}

void TForm1::CloseBitBtnClick() {
    // When no run is going the window closes without a question. During a run, a No keeps
    // everything as it was.
    if (FRunning &&
        Application->MessageBox(Text("Laufenden Vorgang abbrechen und Programm beenden?",
                                     "Abort the running process and quit the program?"),
                                Text("Abbruch", "Abort"), MB_YESNO | MB_ICONQUESTION) == IDNO) {
        return;
    }
    // The run stops at its next callback. closeEvent then defers the close until EndRun.
    FStop = true;
    close();
}

void TForm1::InfoBitBtnClick() {
    const std::string text = std::string("Quarzel ") + QUARZEL_VERSION + "\n\n© " + InfoMaker +
                             "\n\n" + InfoYears + "\n" + std::string(29, '-') + "\n" + InfoAddress;
    Application->MessageBox(text, "Quarzel-Info", MB_OK | MB_ICONINFORMATION);
}

void TForm1::CompleteBtnClick() {
    Splitter.SetSourceFile(PathOf(SourceE));
    Splitter.SetDestDir(PathOf(DestE));
    // An empty result means every part file was found.
    const std::string missing = Splitter.FilesComplete();
    const TSplitLanguage language = Splitter.Language();
    const std::string text =
        missing.empty() ? AllFilesFoundText(language) : FilesNotFoundText(language) + missing;
    Application->MessageBox(text, "Information", MB_OK | MB_ICONINFORMATION);
}

bool TForm1::SettingsSwitch() const {
    return TWindowCommandLine(FArgs).SettingsSwitch();
}

void TForm1::ReadSettings() {
    const TIniFile ini(FIniFileName);
    SourceE->setText(FileNameToText(ini.ReadString(SettingsSection, "Source", "")));
    DestE->setText(FileNameToText(ini.ReadString(SettingsSection, "Destination", "")));
    SplitSizeE->setText(
        FileNameToText(ini.ReadString(SettingsSection, "SplitSize", DefaultSplitSize)));
    // The stored size is checked by the same rule as Run, and anything below 1 falls back to
    // DefaultSplitSize.
    Splitter.SetSplitSizeK(StrToIntDef(SplitSizeE->text().toStdString(), -1));
    if (Splitter.SplitSizeK() < 1) {
        SplitSizeE->setText(DefaultSplitSize);
    }
    SplitOptions.Read(ini, SettingsSection);
}

void TForm1::WriteSettings() {
    // The settings folder is created before the file is opened for writing.
    CreateSettingsDir(FIniFileName);
    TIniFile ini(FIniFileName);
    ini.WriteString(SettingsSection, "Source", TextToFileName(SourceE->text()));
    ini.WriteString(SettingsSection, "Destination", TextToFileName(DestE->text()));
    ini.WriteString(SettingsSection, "SplitSize", TextToFileName(SplitSizeE->text()));
    SplitOptions.Write(ini, SettingsSection);
}

void TForm1::ShowSettingsError(const Exception& E) {
    // Stream errors are shown with a localized text; every other Exception is shown as it is.
    const auto* failure = dynamic_cast<const EStreamError*>(&E);
    Application->ShowException(
        failure != nullptr ? Exception(StreamErrorText(Splitter.Language(), *failure)) : E);
}

void TForm1::OpenFileArgument() {
    const std::string argument = TWindowCommandLine(FArgs).FileArgument();
    if (argument.empty()) {
        return;
    }
    std::error_code error;
    // A relative argument is made absolute against the current folder. If that fails, the argument
    // is used as given.
    const std::filesystem::path file = std::filesystem::absolute(argument, error);
    const std::string name = error ? argument : file.string();
    // A part file opens the restore of its set.
    if (TPartSetFormat::PartNumber(name)) {
        ActionRG->SetItemIndex(1);
    }
    ChooseSource(name);
}

void TForm1::FormClose() {
    if (!SettingsSwitch()) {
        return;
    }
    // Shown here rather than left to stop the close: the window could never be closed while
    // its settings cannot be written.
    try {
        WriteSettings();
    } catch (const Exception& E) {
        ShowSettingsError(E);
    }
}

void TForm1::SourceBtnClick() {
    FileDlg.SetTitle(Text("Quelldatei wählen", "Choose source file"));
    // The dialog opens at the nearest existing folder above the field's path.
    FileDlg.SetInitialDir(FolderOf(SourceE));
    if (FileDlg.Execute(this)) {
        ChooseSource(FileDlg.FileName());
    }
}

void TForm1::ChooseSource(std::string FileName) {
    // A restore wants the original's name, while the dialog offers its part files.
    if (ActionRG->ItemIndex() != 0) {
        // In restore mode a part such as film.bin.002 is replaced by the name of the set it
        // belongs to.
        FileName = TPartSetFormat::SetNamedBy(FileName);
    }
    SourceE->setText(FileNameToText(FileName));
}

void TForm1::DestBtnClick() {
    std::string path = FolderOf(DestE);
    if (BrowseForFolder(path, Text("Ziel-Verzeichnis wählen", "Choose destination directory"))) {
        DestE->setText(FileNameToText(path));
    }
}

bool TForm1::BrowseForFolder(std::string& Path, const std::string& Title) {
    QFileDialog dialog(this, QString::fromUtf8(Title), FileNameToText(Path));
    // Path has already given the dialog its start folder. From here it stays empty unless a folder
    // is accepted.
    Path.clear();
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty()) {
        return false;
    }
    // A URL that is not a local file yields nothing, and the choice counts as cancelled.
    const auto chosen = LocalFileName(dialog.selectedUrls().front());
    if (!chosen) {
        return false;
    }
    Path = StripTrailingSlash(*chosen);
    return true;
}

std::string TForm1::FolderOf(const QLineEdit* Edit) const {
    std::string path = PathOf(Edit);
    // Walks up until a folder exists: /media/stick/gone/file gives /media/stick if that exists. If
    // the path reaches a root that does not exist, the result is an empty string. An empty field
    // gives an empty string too.
    while (!path.empty() && !DirectoryExists(path)) {
        const std::string above = ExtractFileDir(path);
        if (above == path) {
            return "";
        }
        path = above;
    }
    return path;
}

void TForm1::showEvent(QShowEvent* Event) {
    // Not when a minimised window comes back: the program shows its window only once.
    if (!Event->spontaneous()) {
        FormShow();
    }
    QWidget::showEvent(Event);
}

void TForm1::closeEvent(QCloseEvent* Event) {
    // Settings are saved only on the first close request, not on the one EndRun makes.
    if (!FClosePending) {
        FormClose();
    }
    if (FRunning) {
        CloseAfterRun();
        // The window stays open until EndRun closes it after the run's report.
        Event->ignore();
        return;
    }
    Event->accept();
}

void TForm1::CloseAfterRun() {
    FClosePending = true;
    // Only Stop is left to the user; the bars and the part name go on showing the run.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only Stop, the two bars and the part label stay enabled.
        if (control != StopBitBtn && control != FilePB && control != BlockPB && control != FileL) {
            control->setEnabled(false);
        }
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent* Event) {
    // Drops are refused during a run, and accepted only when the data names a file.
    if (!FRunning && DroppedFileName(*Event->mimeData())) {
        Event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* Event) {
    const auto name = DroppedFileName(*Event->mimeData());
    if (FRunning || !name) {
        return;
    }
    // A folder becomes the destination. Anything else goes through ChooseSource, so a dropped part
    // is turned into its set's name in restore mode.
    if (DirectoryExists(*name)) {
        DestE->setText(FileNameToText(StripTrailingSlash(*name)));
    } else {
        ChooseSource(*name);
    }
    Event->acceptProposedAction();
}

QString TForm1::Tr(const char* German, const char* English) const {
    return QString::fromUtf8(Text(German, English));
}

const char* TForm1::Text(const char* German, const char* English) const {
    // Picks German or English by the engine's language, so the window's texts follow
    // Splitter.SetLanguage.
    return quarzel::Tr(Splitter.Language(), German, English);
}

}  // namespace quarzel
