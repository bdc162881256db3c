/*
 * Asks the user for a medium, built from a TMediumPrompt. The dialog shows the prompt's text, a
 * line of media that have arrived, a list of choices when there are any, an optional eject button,
 * and OK and Cancel. Ask runs the dialog modally, and done writes the chosen row back into the
 * prompt on OK. When the prompt has an Arrivals callback and the mount watch gives a handle, a
 * socket notifier reads the arrivals again on each change. EjectBtnClick hands the current row to
 * the prompt's Eject and shows its report.
 */
#include "TMediumDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "platform/TApplication.h"

namespace quarzel {

namespace {

// Plain text keeps angle brackets in a medium's name or message from being read as markup. Being
// selectable lets the user copy the text.
QLabel* PlainLabel(QWidget* Parent) {
    auto* label = new QLabel(Parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TMediumDialog::TMediumDialog(TMediumPrompt& Prompt, TSplitLanguage Language, QWidget* Parent)
    : QDialog(Parent), FPrompt(Prompt), FLanguage(Language) {
    setWindowTitle(QString::fromStdString(Prompt.Caption));
    TextL = PlainLabel(this);
    TextL->setText(QString::fromStdString(Prompt.Text));
    ArrivalsL = PlainLabel(this);
    ChoicesL = new QLabel(QString::fromUtf8(Tr(Language, "&Datenträger:", "&Medium:")), this);
    ChoicesLB = new QListWidget(this);
    ChoicesL->setBuddy(ChoicesLB);
    ChoicesLB->setAccessibleName(QString::fromUtf8(Tr(Language, "Datenträger", "Medium")));
    for (const std::string& choice : Prompt.Choices) {
        ChoicesLB->addItem(QString::fromStdString(choice));
    }
    // As high and as wide as its media, rather than a list box's usual size.
    ChoicesLB->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    ChoicesLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height fits at most six rows. For example, ten media with 20-pixel rows and a 1-pixel
    // frame give 6*20+2 = 122 pixels, and the rest scroll. With no rows there is no row 0 to
    // measure.
    if (!Prompt.Choices.empty()) {
        constexpr int MostRows = 6;
        const int rows = std::min(ChoicesLB->count(), MostRows);
        ChoicesLB->setFixedHeight(rows * ChoicesLB->sizeHintForRow(0) +
                                  2 * ChoicesLB->frameWidth());
    }
    EjectBtn = new QPushButton(QString::fromUtf8(Tr(Language, "&Auswerfen", "&Eject")), this);
    // Enter answers the question, also while the focus is on Eject.
    EjectBtn->setAutoDefault(false);
    connect(EjectBtn, &QPushButton::clicked, this, &TMediumDialog::EjectBtnClick);
    EjectedL = PlainLabel(this);
    // A refusal names its holders and what to do in a long sentence: it wraps within the
    // question instead of widening it past the screen.
    EjectedL->setWordWrap(true);
    OkBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton(QString::fromUtf8(Tr(Language, "Abbrechen", "Cancel")), this);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EjectBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    // A fixed size that follows the contents lets the dialog grow and shrink as ArrivalsL and
    // EjectedL appear or hide.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* part :
         std::initializer_list<QWidget*>{TextL, ArrivalsL, ChoicesL, ChoicesLB, EjectedL}) {
        layout->addWidget(part);
    }
    layout->addLayout(buttons);

    // With no choices the list and its label are hidden and OK takes the focus.
    const bool choose = !Prompt.Choices.empty();
    ChoicesL->setVisible(choose);
    ChoicesLB->setVisible(choose);
    if (choose) {
        ChoicesLB->setCurrentRow(0);
        ChoicesLB->setFocus();
    } else {
        OkBtn->setFocus();
    }
    // An empty Eject callback hides the button.
    EjectBtn->setVisible(static_cast<bool>(Prompt.Eject));
    EjectedL->hide();
    setTabOrder(ChoicesLB, OkBtn);
    setTabOrder(OkBtn, CancelBtn);
    setTabOrder(CancelBtn, EjectBtn);

    ShowArrivals();
    // A handle below zero means there is no watch, and the arrivals are read only once, here.
    if (Prompt.Arrivals && FWatch.Handle() >= 0) {
        FNotifier = new QSocketNotifier(FWatch.Handle(), QSocketNotifier::Exception, this);
        connect(FNotifier, &QSocketNotifier::activated, this, &TMediumDialog::MountTableChanged);
    }
}

TMediumDialog::~TMediumDialog() = default;

int TMediumDialog::Ask() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void TMediumDialog::done(int Result) {
    if (Result == QDialog::Accepted) {
        // currentRow is -1 when no row is current, so Choice becomes 0 when the list is empty.
        FPrompt.Choice = std::max(0, ChoicesLB->currentRow());
    }
    QDialog::done(Result);
}

void TMediumDialog::EjectBtnClick() {
    // The button stays disabled after this call unless the report asks for another try, which
    // keeps it from being pressed during an eject.
    EjectBtn->setEnabled(false);
    setCursor(Qt::WaitCursor);
    TEjectReport report;
    try {
        report = FPrompt.Eject(std::max(0, ChoicesLB->currentRow()));
    } catch (...) {
        unsetCursor();
        throw;
    }
    unsetCursor();
    EjectedL->setText(QString::fromStdString(report.Text));
    EjectedL->setVisible(!report.Text.empty());
    // Once the medium is gone, or stays for a reason the user cannot mend from here, there is
    // nothing more to eject.
    if (report.Again) {
        EjectBtn->setText(QString::fromUtf8(Tr(FLanguage, "Erneut &auswerfen", "&Eject again")));
        EjectBtn->setEnabled(true);
    }
    OkBtn->setFocus();
}

void TMediumDialog::ShowArrivals() {
    // Without an Arrivals callback the label gets empty text and is hidden.
    const std::string arrivals = FPrompt.Arrivals ? FPrompt.Arrivals() : std::string();
    ArrivalsL->setText(QString::fromStdString(arrivals));
    ArrivalsL->setVisible(!arrivals.empty());
}

void TMediumDialog::MountTableChanged() {
    ShowArrivals();
}

}  // namespace quarzel
