#pragma once

#include "platform/SplitLanguage.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace quarzel {

class TFileSplitter;
class TIniFile;

// What a split writes besides the parts: the SHA-256 list NAME.sha256 and recovery parts, as
// the command-line tool writes them. Its controls stand in the window's left column.
class TSplitOptions {
  public:
    // Places the controls on Form at Left, from Top down; the room they take is Height.
    TSplitOptions(QWidget* Form, int Left, int Top);

    static constexpr int Height = 64;

    QCheckBox* ManifestCB;
    QLabel* RecoveryL;
    QSpinBox* RecoveryE;

    void SetEnglishTexts();
    // Only a split writes them, so the controls take input only in split mode.
    void SetEnabled(bool Value);
    // Absent or unusable entries give the defaults, so that older files read as before.
    void Read(const TIniFile& Ini, const char* Section);
    void Write(TIniFile& Ini, const char* Section) const;
    // Hands the options to Splitter, whose source and part size are set; raises Exception
    // with the command-line tool's text where the set cannot have so many recovery parts.
    void Apply(TFileSplitter& Splitter) const;
};

}  // namespace quarzel
