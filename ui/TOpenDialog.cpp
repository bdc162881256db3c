/*
 * Wraps QFileDialog for a filter in the description|masks form. NameFilters converts that filter
 * for Qt. Execute opens the dialog on the stored filter, folder and file. When the user confirms a
 * local file, it writes that file and the filter in use back.
 */
#include "TOpenDialog.h"

#include <QFileDialog>

#include "platform/Paths.h"
#include "ui/FileNames.h"

namespace quarzel {

namespace {

// Splits on ';', trims each mask and joins them with spaces. For example, "*.txt; *.*" gives
// "*.txt *".
QString ConvertMasks(const QString& Masks) {
    QStringList patterns;
    for (const QString& mask : Masks.split(';', Qt::SkipEmptyParts)) {
        const QString pattern = mask.trimmed();
        patterns << (pattern == "*.*" ? QString("*") : pattern);
    }
    return patterns.join(' ');
}

// Qt takes the patterns from the parentheses that end a filter's text, so the description's
// own "(...)" gives way to the converted masks.
QString ConvertPair(QString Description, const QString& Masks) {
    // For example, "Text (*.txt)" with "*.txt;*.log" gives "Text (*.txt *.log)".
    const qsizetype open = Description.lastIndexOf('(');
    if (open >= 0 && Description.trimmed().endsWith(')')) {
        Description.truncate(open);
    }
    return Description.trimmed() + " (" + ConvertMasks(Masks) + ")";
}

}  // namespace

QStringList TOpenDialog::NameFilters() const {
    const QStringList parts = QString::fromStdString(FFilter).split('|');
    QStringList filters;
    // An odd last description without masks is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << ConvertPair(parts[i], parts[i + 1]);
    }
    return filters;
}

bool TOpenDialog::Execute(QWidget* Parent) {
    QFileDialog dialog(Parent, QString::fromUtf8(FTitle));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(FMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = NameFilters();
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index of 0 or past the end falls back to the first filter.
        dialog.selectNameFilter(filters.value(FFilterIndex - 1, filters.front()));
    }
    if (!FInitialDir.empty()) {
        dialog.setDirectory(FileNameToText(FInitialDir));
    }
    if (!FFileName.empty() && (FInitialDir.empty() || ExtractFileDir(FFileName) == FInitialDir)) {
        dialog.selectFile(FileNameToText(FFileName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty()) {
        return false;
    }
    // The URL keeps a name's bytes where the desktop's own dialog hands them on.
    const auto chosen = LocalFileName(dialog.selectedUrls().front());
    // A non-local URL counts as no choice, and FileName keeps its old value.
    if (!chosen) {
        return false;
    }
    FFileName = *chosen;
    // FilterIndex changes only when the chosen filter is found among those offered.
    if (const qsizetype index = filters.indexOf(dialog.selectedNameFilter()); index >= 0) {
        FFilterIndex = static_cast<int>(index) + 1;
    }
    return true;
}

}  // namespace quarzel
