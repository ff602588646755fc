#include "editor/IbusCursorRectangle.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

namespace hexquill {

namespace {

// Qt takes its input method plug-in from QT_IM_MODULE, up to a colon. From
// Qt 6.5 on, its ibus plug-in scales the rectangle itself.
bool IbusPlugInLeavesTheScaleOut() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    if (QLibraryInfo::version() >= QVersionNumber(6, 5)) return false;
    return qEnvironmentVariable("QT_IM_MODULE").section(u':', 0, 0).toLower() == QLatin1String("ibus");
}

}  // namespace

QRectF IbusCursorRectangle(const QWidget& widget, const QRectF& caret) {
    const QWindow* window = widget.window()->windowHandle();
    if (window == nullptr || window->screen() == nullptr) return caret;
    // Asked at every move of the cursor: unscaled, the environment is not read.
    const qreal scale = window->devicePixelRatio();
    if (scale == 1 || !IbusPlugInLeavesTheScaleOut()) return caret;
    // A screen's top left corner is the same point in either kind of pixel.
    const QPointF corner = window->screen()->geometry().topLeft();
    const QPointF inPixels = (widget.mapToGlobal(caret.topLeft()) - corner) * scale + corner;
    // The plug-in rounds the rectangle to whole pixels and adds where the
    // widget stands on the screen, rounded too.
    return QRectF(inPixels.toPoint() - widget.mapToGlobal(QPoint(0, 0)), caret.size() * scale);
}

}  // namespace hexquill
