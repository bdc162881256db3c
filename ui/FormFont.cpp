#include "FormFont.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextDocument>

#include "ui/TKeyboardAccess.h"

namespace quarzel {

namespace {

constexpr int DrawnPixelSize = 11;
constexpr int SmallestPixelSize = 8;
// Between a push button's glyph and its text.
constexpr int GlyphSpacing = 4;

// The room that a button leaves its text beside its indicator or glyph.
int TextRoom(const QAbstractButton& Button) {
    QStyleOptionButton option;
    option.initFrom(&Button);
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&Button) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(&Button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    }
    const QRect room = Button.style()->subElementRect(contents, &option, &Button);
    if (contents != QStyle::SE_PushButtonContents) {
        return Button.width() - room.left();
    }
    const int glyph = Button.icon().isNull() ? 0 : Button.iconSize().width() + GlyphSpacing;
    return room.width() - glyph;
}

bool ButtonFits(const QAbstractButton& Button) {
    return Button.fontMetrics().horizontalAdvance(ShownText(Button.text())) <= TextRoom(Button);
}

bool MemoFits(const QPlainTextEdit& Memo) {
    const QFontMetrics metrics = Memo.fontMetrics();
    const int margin = static_cast<int>(Memo.document()->documentMargin());
    const QRect room = Memo.contentsRect().adjusted(margin, margin, -margin, -margin);
    const QStringList lines = Memo.toPlainText().split('\n');
    if (lines.size() * metrics.lineSpacing() > room.height()) {
        return false;
    }
    for (const QString& line : lines) {
        // The text cursor takes a pixel at the end of the widest line.
        if (metrics.horizontalAdvance(line) + 1 > room.width()) {
            return false;
        }
    }
    return true;
}

bool TextsFit(const QWidget& Form) {
    for (const QAbstractButton* button : Form.findChildren<QAbstractButton*>()) {
        if (!ButtonFits(*button)) {
            return false;
        }
    }
    for (const QPlainTextEdit* memo : Form.findChildren<QPlainTextEdit*>()) {
        if (!MemoFits(*memo)) {
            return false;
        }
    }
    return true;
}

// Lays out the controls that a layout places, so that their sizes are known before the
// window is first shown.
void ActivateLayouts(QWidget& Form) {
    for (QWidget* child : Form.findChildren<QWidget*>()) {
        if (QLayout* layout = child->layout()) {
            layout->activate();
        }
    }
}

}  // namespace

QFont FormFont() {
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(DrawnPixelSize);
    return font;
}

void FitFormFont(QWidget& Form) {
    Form.ensurePolished();
    ActivateLayouts(Form);
    QFont font = Form.font();
    while (!TextsFit(Form) && font.pixelSize() > SmallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        Form.setFont(font);
        ActivateLayouts(Form);
    }
}

}  // namespace quarzel
