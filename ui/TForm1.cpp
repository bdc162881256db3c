#include "TForm1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextDocument>
#include <span>

#include "platform/Convert.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TApplication.h"
#include "platform/TIniFile.h"
#include "ui/Language.h"
#include "ui/Resources.h"
#include "ui/TRadioGroup.h"

namespace quarzel {

namespace {

constexpr const char* SplitLinesDE[] = {
    "[Quelle]",
    "zu zerlegende Datei",
    "z.B.:    c:\\temp\\quarzel.mp3",
    "",
    "[Ziel-Verzeichnis]",
    "Zielverzeichnis für Teil-Dateien",
    "z.B.    a:   oder   c:\\temp",
    "",
    "[Splitgröße]",
    "Größe der Teil-Dateien (keine Dezimal-Zahlen)",
    "z.B.    1380 (Diskettengröße)",
    "",
    "[Bei jeder Datei nachfragen]",
    "fordert zum Einlegen der nächsten Diskette auf",
};

constexpr const char* UnsplitLinesDE[] = {
    "[Quelle]",
    "Name der zusammenzusetzenden Datei",
    "z.B.:    c:\\temp\\quarzel.mp3",
    "(also nicht c:\\temp\\quarzel.mp3.000 !!)",
    "",
    "[Ziel-Verzeichnis]",
    "Verzeichnis, in welches die Datei ",
    "zusammengesetzt werden soll",
    "z.B.    c:\\murkeltonne",
    "",
    "[Bei jeder Datei nachfragen]",
    "fordert zum Einlegen der nächsten Diskette auf",
    "",
    "[Vollständigkeit prüfen]",
    "prüft, ob alle Teil-Dateien vorliegen",
};

constexpr const char* SplitLinesEN[] = {
    "[Source]",
    "File to split",
    "example:    c:\\temp\\quarzel.mp3",
    "",
    "[Destination directory]",
    "destination directory for splitted files",
    "example:    a:   or   c:\\temp",
    "",
    "[Split size]",
    "size of splitted files",
    "example:    1380 (floppy size)",
    "",
    "[Request for every file]",
    "program requests before every file",
};

constexpr const char* UnsplitLinesEN[] = {
    "[Source]",
    "Name of the original file",
    "example:    c:\\temp\\quarzel.mp3 ...",
    "(... and not c:\\temp\\quarzel.mp3.000 !!)",
    "",
    "[Destination directory]",
    "destination directory for restored file",
    "example:    c:\\temp",
    "",
    "[Request for every file]",
    "program requests before every file",
    "",
    "[Proof completeness]",
    "all splitted files available ?",
};

const char* const SettingsSection = "Config";
const char* const DefaultSplitSize = "1380";

template <class TControl>
TControl* Place(QWidget* Parent, int Left, int Top, int Width, int Height) {
    auto* control = new TControl(Parent);
    control->setGeometry(Left, Top, Width, Height);
    return control;
}

template <class TControl>
TControl* PlaceText(QWidget* Parent, const char* Text, int Left, int Top, int Width, int Height) {
    auto* control = Place<TControl>(Parent, Left, Top, Width, Height);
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
    Memo->setPlainText(text.join('\n'));
}

QPlainTextEdit* PlaceMemo(QWidget* Parent, std::span<const char* const> Lines) {
    auto* memo = Place<QPlainTextEdit>(Parent, 168, 3, 242, 206);
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setFrameStyle(QFrame::Box | QFrame::Plain);
    // No scroll bars, and a narrow margin, so that every help line fits the fixed memo.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(2);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 128));
    memo->setPalette(palette);
    SetLines(memo, Lines);
    return memo;
}

QProgressBar* PlaceProgressBar(QWidget* Parent, int Top) {
    auto* bar = Place<QProgressBar>(Parent, 6, Top, 126, 7);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QPushButton* PlaceBrowseButton(QWidget* Parent, int Top) {
    auto* button = PlaceText<QPushButton>(Parent, "...", 388, Top, 22, 21);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

QPushButton* PlaceBitBtn(QWidget* Parent, const char* Caption, const QIcon& Glyph, int Left,
                         int Width) {
    auto* button = PlaceText<QPushButton>(Parent, Caption, Left, 298, Width, 23);
    button->setIcon(Glyph);
    button->setIconSize(QSize(16, 16));
    return button;
}

QIcon StopGlyph() {
    QIcon glyph(":/stop.png");
    glyph.addFile(":/stop-disabled.png", QSize(16, 16), QIcon::Disabled);
    return glyph;
}

// 8 points at 96 dpi are 11 pixels; in pixels the texts keep their fit to the controls, which
// are placed in pixels, on a display of any dpi.
QFont FormFont() {
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace

TForm1::TForm1(std::string IniFileName, std::vector<std::string> Args)
    : FIniFileName(std::move(IniFileName)), FArgs(std::move(Args)) {
    InitResources();
    Splitter.SetLanguage(LanguageFromEnvironment());
    setWindowTitle("Quarzel");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(417, 323);
    setFont(FormFont());
    CreateControls();
    SetTabOrder();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    ActionRG = Place<TRadioGroup>(this, 6, 7, 122, 73);
    ActionRG->setTitle(" Vorgang ");
    ActionRG->SetItems("Zerlegen\nZusammensetzen");
    ActionRG->SetItemIndex(0);
    connect(ActionRG, &TRadioGroup::Click, this, &TForm1::ActionRGClick);
    SplitSizeE = PlaceText<QLineEdit>(this, "1440", 6, 105, 121, 21);
    RequestCB = PlaceText<QCheckBox>(this, "Bei jeder Datei nachfragen", 6, 134, 151, 17);
    SourceE = Place<QLineEdit>(this, 6, 214, 382, 21);
    DestE = Place<QLineEdit>(this, 6, 250, 382, 21);
    SourceBtn = PlaceBrowseButton(this, 215);
    connect(SourceBtn, &QPushButton::clicked, this, &TForm1::SourceBtnClick);
    DestBtn = PlaceBrowseButton(this, 251);
    connect(DestBtn, &QPushButton::clicked, this, &TForm1::DestBtnClick);
    SplitM = PlaceMemo(this, SplitLinesDE);
    SplitM->setReadOnly(true);
    UnsplitM = PlaceMemo(this, UnsplitLinesDE);
    CompleteBtn = PlaceText<QPushButton>(this, "Vollständigkeit prüfen", 6, 173, 133, 21);
    CompleteBtn->setFocusPolicy(Qt::ClickFocus);
    FilePB = PlaceProgressBar(this, 274);
    BlockPB = PlaceProgressBar(this, 281);
    ActionBitBtn = PlaceBitBtn(this, "Äktschn !", QIcon(":/action.png"), 6, 88);
    InfoBitBtn = PlaceBitBtn(this, "Info", QIcon(":/info.png"), 258, 67);
    StopBitBtn = PlaceBitBtn(this, "Stop", StopGlyph(), 117, 74);
    StopBitBtn->setEnabled(false);
    CloseBitBtn = PlaceBitBtn(this, "Schließen", QIcon(), 332, 78);
    OverwriteCB = PlaceText<QCheckBox>(this, "Warnung bei Überschreiben", 6, 150, 156, 17);
    SourceL = PlaceLabel(this, "Quelle", 6, 200);
    DestDirL = PlaceLabel(this, "Ziel-Verzeichnis", 6, 237);
    SplitSizeL = PlaceLabel(this, "Splitgröße in KByte", 6, 91);
    // Its text comes during a run; it has the room up to the window's edge from the start.
    FileL = Place<QLabel>(this, 139, 274, 417 - 139 - 7, 13);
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
                                                   OverwriteCB};
    QWidget* previous = nullptr;
    for (QWidget* next : order) {
        if (previous != nullptr) {
            setTabOrder(previous, next);
        }
        previous = next;
    }
}

void TForm1::FormCreate() {
    if (SettingsSwitch()) {
        ReadSettings();
    }
    if (Splitter.Language() == lanEN) {
        SetEnglishTexts();
    }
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
    SetLines(SplitM, SplitLinesEN);
    SetLines(UnsplitM, UnsplitLinesEN);
}

void TForm1::FormShow() {
    ActionRGClick();
}

void TForm1::ActionRGClick() {
    const bool split = ActionRG->ItemIndex() == 0;
    SplitM->setVisible(split);
    UnsplitM->setVisible(!split);
    SplitSizeE->setEnabled(split);
    CompleteBtn->setEnabled(!split);
    if (split) {
        ActionBitBtn->setToolTip(Tr("Zerlegen", "Split"));
        FileDlg.SetFilter(Tr("Alle Dateien (*.*)| *.*", "All Files (*.*)| *.*").toStdString());
    } else {
        ActionBitBtn->setToolTip(Tr("Zusammensetzen", "Restore"));
        FileDlg.SetFilter(Tr("Zerlegte Dateien (*.000)|*.000|Alle Dateien (*.*)| *.*",
                             "Splitted Files (*.000)|*.000|All Files (*.*)| *.*")
                              .toStdString());
    }
}

bool TForm1::SettingsSwitch() const {
    return !FArgs.empty() && FArgs.front() == "c";
}

void TForm1::ReadSettings() {
    const TIniFile ini(FIniFileName);
    SourceE->setText(QString::fromStdString(ini.ReadString(SettingsSection, "Source", "")));
    DestE->setText(QString::fromStdString(ini.ReadString(SettingsSection, "Destination", "")));
    SplitSizeE->setText(
        QString::fromStdString(ini.ReadString(SettingsSection, "SplitSize", DefaultSplitSize)));
    Splitter.SetSplitSizeK(StrToIntDef(SplitSizeE->text().toStdString(), -1));
    if (Splitter.SplitSizeK() < 1) {
        SplitSizeE->setText(DefaultSplitSize);
    }
}

void TForm1::WriteSettings() {
    TIniFile ini(FIniFileName);
    ini.WriteString(SettingsSection, "Source", SourceE->text().toStdString());
    ini.WriteString(SettingsSection, "Destination", DestE->text().toStdString());
    ini.WriteString(SettingsSection, "SplitSize", SplitSizeE->text().toStdString());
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
        Application->ShowException(E);
    }
}

void TForm1::SourceBtnClick() {
    if (!FileDlg.Execute(this)) {
        return;
    }
    std::string name = FileDlg.FileName();
    // A restore wants the original's name, while the dialog offers its part files.
    if (ActionRG->ItemIndex() != 0 && name.ends_with(".000")) {
        name.resize(name.size() - 4);
    }
    SourceE->setText(QString::fromStdString(name));
}

void TForm1::DestBtnClick() {
    std::string path = DestE->text().toStdString();
    if (BrowseForFolder(path, "")) {
        DestE->setText(QString::fromStdString(path));
    }
}

bool TForm1::BrowseForFolder(std::string& Path, const std::string& Title) {
    QFileDialog dialog(this, QString::fromStdString(Title), QString::fromStdString(Path));
    Path.clear();
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    Path = StripTrailingSlash(dialog.selectedFiles().front().toStdString());
    return true;
}

void TForm1::showEvent(QShowEvent* Event) {
    // Not when a minimised window comes back: the program shows its window only once.
    if (!Event->spontaneous()) {
        FormShow();
    }
    QWidget::showEvent(Event);
}

void TForm1::closeEvent(QCloseEvent* Event) {
    FormClose();
    Event->accept();
}

QString TForm1::Tr(const char* German, const char* English) const {
    return QString::fromUtf8(Splitter.Language() == lanDE ? German : English);
}

}  // namespace quarzel
