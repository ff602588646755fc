#pragma once

#include <QRectF>

class QWidget;

namespace hexquill {

// The cursor rectangle `widget` reports to input methods, for the caret at
// `caret` in its own coordinates. Qt 6.4's ibus plug-in on X11 tells ibus
// where the caret is by mapping this rectangle from the window to the
// screen in Qt's device-independent pixels, which ibus takes for the
// screen's own: scaled (QT_SCALE_FACTOR, a screen's scale factor), the
// candidate list stands that many times nearer the screen's top left corner
// than the caret. Where that plug-in takes the rectangle, it is the one the
// plug-in maps to the caret's box in the screen's pixels; elsewhere it is
// `caret`.
QRectF IbusCursorRectangle(const QWidget& widget, const QRectF& caret);

}  // namespace hexquill
