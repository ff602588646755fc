#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <memory>
#include <optional>

#include "editor/EditHistory.h"
#include "editor/EditorView.h"
#include "editor/TextBuffer.h"

namespace hexquill {

// A plain multi-line text editor that stays quick on pastes of many
// megabytes, including lines of millions of characters: the text is kept in
// one piece with its lines indexed, and only the rows on the screen are laid
// out. Typing (input methods included), selection with keys and mouse, the
// clipboard, undo and the usual context menu work as in Qt's QPlainTextEdit.
//
// Its scope is what the main window needs: plain text only, no formats;
// word wrap always on, so there is no horizontal scrolling; no scroll bars;
// no overwrite mode, no read-only mode, no line numbers.
class PlainTextEditor : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PlainTextEditor(QWidget* parent = nullptr);
    ~PlainTextEditor() override;

    QString toPlainText() const { return buffer_.text(); }
    // The text without a copy, valid until the next change.
    QStringView textView() const { return buffer_.text(); }
    QString selectedText() const;
    qsizetype cursorPosition() const { return cursor_; }
    // Where the selection starts and ends, the same place when none.
    std::pair<qsizetype, qsizetype> selection() const { return {selectionStart(), selectionEnd()}; }
    // Selects from `anchor` to `cursor`, scrolling the cursor into view.
    void setSelection(qsizetype anchor, qsizetype cursor);
    // The box of the character at `position` in the viewport, empty when it
    // is off the screen.
    QRect characterRect(qsizetype position) const { return view_.characterRect(position); }
    // The text position under `point` in the viewport.
    qsizetype positionAt(QPointF point) const { return view_.positionAt(point); }
    bool isUndoAvailable() const { return history_.canUndo(); }
    bool isRedoAvailable() const { return history_.canRedo(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    // Replaces the whole text; what was there cannot be undone back.
    void setPlainText(const QString& text);
    void insertPlainText(const QString& text);
    void clear();
    void selectAll();
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Editing
    void replaceSelection(const QString& text, bool typed);
    void applyEdit(qsizetype position, qsizetype length, const QString& with);
    void removeOrSelectionTo(qsizetype position);
    bool hasSelection() const { return cursor_ != anchor_; }
    qsizetype selectionStart() const { return std::min(cursor_, anchor_); }
    qsizetype selectionEnd() const { return std::max(cursor_, anchor_); }

    // Moving
    void moveCursor(qsizetype position, bool keepAnchor);
    void moveVertically(qsizetype rows, bool keepAnchor);
    qsizetype rowEdge(bool end) const;
    qsizetype nextCharacter(qsizetype position) const;
    qsizetype previousCharacter(qsizetype position) const;
    qsizetype nextWord(qsizetype position) const;
    qsizetype previousWord(qsizetype position) const;
    bool moveByKey(QKeyEvent* event);
    bool editByKey(QKeyEvent* event);

    void relayout();
    void ensureCursorVisible();
    void restartBlinking();
    // Tells screen readers, when one listens.
    void announceEdit(qsizetype position, const QString& removed, const QString& inserted);
    void announceCursor();

    TextBuffer buffer_;
    EditHistory history_;
    EditorView view_{buffer_};
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    qreal wantedX_ = -1;  // kept while moving up and down
    bool selectingWithMouse_ = false;
    int wheelTurned_ = 0;  // eighths of a degree, times rows per step
    bool cursorShown_ = true;
    QTimer blink_;
};

}  // namespace hexquill
