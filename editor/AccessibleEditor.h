#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace hexquill {

// What screen readers see of the editor: an editable multi-line text with
// its caret and selection, as Qt's own editors offer.
QAccessibleInterface* AccessibleEditorFactory(const QString& className, QObject* object);

}  // namespace hexquill
