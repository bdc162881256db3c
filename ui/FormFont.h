#pragma once

#include <QFont>

class QWidget;

namespace quarzel {

// The window's font: Liberation Sans at 11 pixels, the 8 points at 96 dpi that the window was
// drawn for; where it is missing, the system's sans font.
QFont FormFont();
// Makes the font of Form smaller, a pixel at a time, until every caption and every memo line
// fits its control with the font it really got (a wider sans font than the one the window was
// drawn for); 8 pixels at the least.
void FitFormFont(QWidget& Form);

}  // namespace quarzel
