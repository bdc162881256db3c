/*
 * Builds the split options' three controls on a given form, loads and stores them in one section
 * of an ini file, and hands them to a TFileSplitter. Every method uses the controls the
 * constructor creates. Read and Write share the two keys below, so that what Write stores, Read
 * takes back. Apply checks the recovery count against the part count before it changes the
 * splitter.
 */
#include "TSplitOptions.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <string>

#include "engine/FileSplitter.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/text/OutcomeTexts.h"
#include "platform/Convert.h"
#include "platform/Exception.h"
#include "platform/TIniFile.h"

namespace quarzel {

namespace {

// Stored as "1" or "0".
const char* const ManifestKey = "Manifest";
// Stored as a decimal integer.
const char* const RecoveryKey = "RecoveryParts";

}  // namespace

TSplitOptions::TSplitOptions(QWidget* Form, int Left, int Top)
    : ManifestCB(new QCheckBox(QString::fromUtf8("SHA-256-Liste schreiben"), Form)),
      RecoveryL(new QLabel(QString::fromUtf8("Wiederherstellungsteile"), Form)),
      RecoveryE(new QSpinBox(Form)) {
    ManifestCB->setGeometry(Left, Top, 156, 17);
    // Checked by default, as Read's default "1" gives.
    ManifestCB->setChecked(true);
    RecoveryL->move(Left, Top + 24);
    RecoveryL->adjustSize();
    RecoveryE->setGeometry(Left, Top + 38, 121, 21);
    // This range also bounds what Read accepts from the file.
    RecoveryE->setRange(0, TPartSetFormat::MaxRecoveryParts);
    // A file dropped here is the window's, as on the other fields.
    RecoveryE->setAcceptDrops(false);
    // The spin box edits its number in an inner QLineEdit, which takes drops on its own, so the
    // inner field is switched off as well.
    for (QLineEdit* edit : RecoveryE->findChildren<QLineEdit*>()) {
        edit->setAcceptDrops(false);
    }
}

void TSplitOptions::SetEnglishTexts() {
    ManifestCB->setText("Write SHA-256 list");
    RecoveryL->setText("Recovery parts");
    // The English text has a different length, so the label is sized again.
    RecoveryL->adjustSize();
}

void TSplitOptions::SetEnabled(bool Value) {
    ManifestCB->setEnabled(Value);
    RecoveryE->setEnabled(Value);
}

void TSplitOptions::Read(const TIniFile& Ini, const char* Section) {
    // Any value but "0" counts as checked, so "yes" or "2" also checks the box.
    ManifestCB->setChecked(Ini.ReadString(Section, ManifestKey, "1") != "0");
    const int recovery = StrToIntDef(Ini.ReadString(Section, RecoveryKey, "0"), 0);
    // A value outside the range is not clamped. For example, -1 or a value above MaxRecoveryParts
    // gives 0.
    RecoveryE->setValue(
        recovery >= RecoveryE->minimum() && recovery <= RecoveryE->maximum() ? recovery : 0);
}

void TSplitOptions::Write(TIniFile& Ini, const char* Section) const {
    Ini.WriteString(Section, ManifestKey, ManifestCB->isChecked() ? "1" : "0");
    Ini.WriteString(Section, RecoveryKey, std::to_string(RecoveryE->value()));
}

void TSplitOptions::Apply(TFileSplitter& Splitter) const {
    const int parts = static_cast<int>(Splitter.SplitCount());
    const int recovery = RecoveryE->value();
    // The check comes before any setter, so a throw leaves Splitter unchanged. With 250 parts and
    // 10 recovery parts, the message ends in "250 + 10".
    if (TPartSetFormat::TooManyPositions(parts, recovery)) {
        throw Exception(TooManyPositionsText(Splitter.Language()) + std::to_string(parts) + " + " +
                        std::to_string(recovery));
    }
    Splitter.SetManifest(ManifestCB->isChecked());
    Splitter.SetRecoveryParts(recovery);
}

}  // namespace quarzel
