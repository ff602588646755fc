#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <optional>

#include "editor/control/TextControl.h"
#include "editor/layout/EditorView.h"
#include "editor/text/TextBuffer.h"

namespace hexquill {

// A plain multi-line text editor that stays quick on pastes of many
// megabytes, including lines of millions of characters: the text is kept in
// pieces with its lines indexed, so that an edit costs what it changes, and
// only the rows on the screen are laid out. Typing (input methods
// included), selection with keys and mouse, the clipboard, drag and drop,
// undo, screen readers and the usual context menu work as in Qt's
// QPlainTextEdit, which it follows step for step, and it is built as that
// is: a document (the text, the cursor, undo) under a text control (what
// each event does) under this widget, which forwards the events, paints,
// scrolls and tells screen readers; the rows on the screen are a view
// beside them.
//
// Its scope is what the main window needs: plain text only, no formats;
// word wrap always on, so there is no horizontal scrolling; no scroll bars;
// no overwrite mode, no read-only mode, no line numbers.
class PlainTextEditor : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PlainTextEditor(QWidget* parent = nullptr);
    ~PlainTextEditor() override;

    QString toPlainText() const { return buffer().toString(); }
    // The text without a copy, as the pieces it is kept in; valid until the
    // next change.
    std::vector<QStringView> textPieces() const { return buffer().pieces(); }
    QString selectedText() const { return control_.document().selectedText(); }
    qsizetype cursorPosition() const { return control_.document().cursor(); }
    qsizetype anchorPosition() const { return control_.document().anchor(); }
    // Where the selection starts and ends, the same place when none.
    std::pair<qsizetype, qsizetype> selection() const;
    // Selects from `anchor` to `cursor`, scrolling the cursor into view.
    void setSelection(qsizetype anchor, qsizetype cursor) { control_.setSelection(anchor, cursor); }
    // The box of the character at `position` in the viewport, empty when it
    // is off the screen.
    QRect characterRect(qsizetype position) const { return view_.characterRect(position); }
    // The text position under `point` in the viewport.
    qsizetype positionAt(QPointF point) const { return view_.positionAt(point); }
    // The cursor's box in the viewport, empty when it is off the screen.
    QRect cursorRect() const { return view_.cursorRect(cursorPosition()); }
    // Where Home and End go from `position`: the start and end of its row.
    std::pair<qsizetype, qsizetype> rowEdges(qsizetype position) const { return view_.rowEdges(position); }
    // Scrolls as little as needed to show `position`; the cursor stays.
    void ensurePositionVisible(qsizetype position);
    const TextBuffer& buffer() const { return control_.document().buffer(); }
    // As QPlainTextEdit's document says.
    bool isUndoAvailable() const { return control_.document().canUndo(); }
    bool isRedoAvailable() const { return control_.document().canRedo(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

public Q_SLOTS:
    // Replaces the whole text; what was there cannot be undone back.
    void setPlainText(const QString& text);
    void insertPlainText(const QString& text) { control_.insertPlainText(text); }
    void clear();
    void selectAll() { control_.selectAll(); }
    void copy() { control_.copy(); }
    void cut() { control_.cut(); }
    void paste() { control_.paste(); }
    void undo() { control_.undo(); }
    void redo() { control_.redo(); }
    // Commits what an input method is composing, as a change of focus
    // does, so that the text holds what the editor shows; where the method
    // keeps it, the editor commits it.
    void finishComposition() { control_.finishComposition(); }

Q_SIGNALS:
    // An edit could not get the memory it needed; the text is as it was.
    void outOfMemory();
    // Files were dropped, the cursor put where they were; their text is the
    // owner's to read and insert there.
    void filesDropped(const QStringList& paths);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override { control_.inputMethodEvent(event); }
    void mousePressEvent(QMouseEvent* event) override { control_.mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override { control_.mouseDoubleClickEvent(event); }
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override { control_.contextMenuEvent(event); }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the text control tells.
    void connectControl();
    void contentsChanged(qsizetype position, qsizetype removed, const QString& removedText, const QString& inserted,
                         bool linesChanged);
    void showCursor();
    void tellCursor();
    void tellSelection();

    void setText(const QString& text, EditorView::TopPlace top);
    void relayout();
    void ensureCursorVisible();
    void restartBlinking();
    void autoScroll();

    TextControl control_{*this};
    EditorView view_{control_.document().buffer(), control_.document().composition(), font()};
    bool cursorOn_ = false;
    QBasicTimer blinkTimer_;
    QBasicTimer autoScrollTimer_;
    bool inDrag_ = false;
    QPoint dragPosition_;
    int wheelTurned_ = 0;  // eighths of a degree, times rows per step
};

}  // namespace hexquill
