#include "ui/ToolBarSeparator.h"

#include <QAccessibleWidget>

namespace hexquill {

namespace {

QAccessibleInterface* AccessibleSeparatorFactory(const QString& className, QObject* object) {
    auto* separator = qobject_cast<ToolBarSeparator*>(object);
    if (separator == nullptr || className != QLatin1String(ToolBarSeparator::staticMetaObject.className())) {
        return nullptr;
    }
    return new QAccessibleWidget(separator, QAccessible::Separator);
}

}  // namespace

ToolBarSeparator::ToolBarSeparator(QWidget* parent) : QFrame(parent) {
    static const bool accessible = (QAccessible::installFactory(AccessibleSeparatorFactory), true);
    Q_UNUSED(accessible);
}

}  // namespace hexquill
