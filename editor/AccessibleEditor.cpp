#include "editor/AccessibleEditor.h"

#include <QAccessibleWidget>

#include "editor/PlainTextEditor.h"

namespace hexquill {

namespace {

class AccessibleEditor : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit AccessibleEditor(PlainTextEditor* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return editor()->toPlainText();
        return QAccessibleWidget::text(kind);
    }

    // Selection
    void selection(int index, int* start, int* end) const override {
        const auto [from, to] = editor()->selection();
        *start = index == 0 && from != to ? static_cast<int>(from) : 0;
        *end = index == 0 && from != to ? static_cast<int>(to) : 0;
    }
    int selectionCount() const override {
        const auto [from, to] = editor()->selection();
        return from != to ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) editor()->setSelection(editor()->cursorPosition(), editor()->cursorPosition());
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) editor()->setSelection(start, end);
    }

    // Caret
    int cursorPosition() const override { return static_cast<int>(editor()->cursorPosition()); }
    void setCursorPosition(int position) override { editor()->setSelection(position, position); }

    // Text
    QString text(int start, int end) const override { return editor()->toPlainText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(editor()->toPlainText().size()); }
    QRect characterRect(int offset) const override {
        const QRect rect = editor()->characterRect(offset);
        if (rect.isEmpty()) return rect;
        return rect.translated(editor()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return static_cast<int>(editor()->positionAt(editor()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int end) override {
        editor()->setSelection(start, end);
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

    // Editing
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        editor()->setSelection(start, end);
        editor()->insertPlainText(text);
    }

private:
    PlainTextEditor* editor() const { return static_cast<PlainTextEditor*>(widget()); }
};

}  // namespace

QAccessibleInterface* AccessibleEditorFactory(const QString& className, QObject* object) {
    auto* editor = qobject_cast<PlainTextEditor*>(object);
    if (editor == nullptr || className != QLatin1String(PlainTextEditor::staticMetaObject.className())) return nullptr;
    return new AccessibleEditor(editor);
}

}  // namespace hexquill
