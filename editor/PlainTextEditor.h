#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QKeySequence>
#include <QPoint>
#include <functional>
#include <optional>

#include "editor/control/CommitEchoFilter.h"
#include "editor/layout/EditorView.h"
#include "editor/text/TextBuffer.h"
#include "editor/text/TextDocument.h"
#include "editor/text/TextNavigation.h"

class QMimeData;

namespace hexquill {

// A plain multi-line text editor that stays quick on pastes of many
// megabytes, including lines of millions of characters: the text is kept in
// pieces with its lines indexed, so that an edit costs what it changes, and
// only the rows on the screen are laid out. The text, the caret and undo
// are a TextDocument's; the widget handles the events, paints and scrolls.
// Typing (input methods included), selection with keys and mouse, the
// clipboard, drag and drop, undo, screen readers and the usual context menu
// work as in Qt's QPlainTextEdit, which it follows step for step.
//
// Its scope is what the main window needs: plain text only, no formats;
// word wrap always on, so there is no horizontal scrolling; no scroll bars;
// no overwrite mode, no read-only mode, no line numbers.
class PlainTextEditor : public QAbstractScrollArea, private TextDocument::Client {
    Q_OBJECT

public:
    explicit PlainTextEditor(QWidget* parent = nullptr);
    ~PlainTextEditor() override;

    QString toPlainText() const { return buffer_.toString(); }
    // The text without a copy, as the pieces it is kept in; valid until the
    // next change.
    std::vector<QStringView> textPieces() const { return buffer_.pieces(); }
    QString selectedText() const;
    qsizetype cursorPosition() const { return document_.cursor(); }
    qsizetype anchorPosition() const { return document_.anchor(); }
    // Where the selection starts and ends, the same place when none.
    std::pair<qsizetype, qsizetype> selection() const { return {selectionStart(), selectionEnd()}; }
    // Selects from `anchor` to `cursor`, scrolling the cursor into view.
    void setSelection(qsizetype anchor, qsizetype cursor);
    // The box of the character at `position` in the viewport, empty when it
    // is off the screen.
    QRect characterRect(qsizetype position) const { return view_.characterRect(position); }
    // The text position under `point` in the viewport.
    qsizetype positionAt(QPointF point) const { return view_.positionAt(point); }
    // The caret's box in the viewport, empty when it is off the screen.
    QRect cursorRect() const { return view_.caretRect(document_.cursor()); }
    // Where Home and End go from `position`: the start and end of its row.
    std::pair<qsizetype, qsizetype> rowEdges(qsizetype position) const;
    // Scrolls as little as needed to show `position`; the caret stays.
    void ensurePositionVisible(qsizetype position);
    const TextBuffer& buffer() const { return buffer_; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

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
    // Commits what an input method is composing, as a change of focus
    // does, so that the text holds what the editor shows; where the method
    // keeps it, the editor commits it.
    void finishComposition();

Q_SIGNALS:
    // An edit could not get the memory it needed; the text is as it was.
    void outOfMemory();
    // Files were dropped, the caret put where they were; their text is the
    // owner's to read and insert there.
    void filesDropped(const QStringList& paths);

protected:
    bool event(QEvent* event) override;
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
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Editing: every edit the user makes goes through replace(); the
    // control changes the text.
    bool replace(qsizetype from, qsizetype to, const QString& text, EditHistory::Kind kind, EditOrigin origin = {});
    void insertTyped(const QString& text);
    void insertFromMimeData(const QMimeData* data);
    void removeSelectedText();
    void deleteCharacter(bool forward);
    void removeTo(qsizetype position);
    bool hasSelection() const { return document_.hasSelection(); }
    qsizetype selectionStart() const { return document_.selectionStart(); }
    qsizetype selectionEnd() const { return document_.selectionEnd(); }

    // What the control tells: the view, the input method and screen readers
    // follow.
    void textChanged(qsizetype position, qsizetype removed, const QString& removedText, const QString& inserted,
                     bool linesChanged) override;
    void caretChanged(qsizetype oldCursor, qsizetype oldAnchor) override;
    void compositionChanged(std::optional<qsizetype> oldPosition) override;
    void memoryRanOut() override;

    // Moving
    enum class Move { Left, Right, WordLeft, WordRight, Up, Down, LineStart, LineEnd, BlockStart, BlockEnd, Start, End };
    struct KeyMove {
        QKeySequence::StandardKey key;
        Move move;
        bool keepAnchor;
    };
    // The move a key stands for, if any.
    static const KeyMove* keyMoveFor(const QKeyEvent* event);
    void moveCursorTo(qsizetype position, bool keepAnchor);
    bool moveByKey(QKeyEvent* event);
    qsizetype moveTarget(Move move, bool keepAnchor, qsizetype line) const;
    bool moveVertically(bool down, bool keepAnchor);
    void pageUpDown(bool down, bool keepAnchor);
    qsizetype rowEdge(qsizetype position, bool end) const;
    void selectWordAt(qsizetype position);
    std::optional<TextDocument::ClickedSelection> clickedSelection() const;
    void extendByWords(qsizetype position, qreal x);
    bool isNearTripleClickPoint(QPointF point) const;
    void extendByLines(qsizetype position);
    qreal caretTop() const;
    QRectF inputMethodRect(qsizetype position) const;

    // Input methods
    bool isComposing() const { return document_.composition().has_value(); }
    bool commitInput(const QInputMethodEvent& event, qsizetype oldCursor);
    void showComposition(const QInputMethodEvent& event);
    void commitComposition();
    bool askMethod(const std::function<void()>& ask);
    std::optional<qsizetype> compositionOffsetAt(QPointF point) const;
    qsizetype surroundingStart() const;

    // Showing
    void relayout();
    void ensureCursorVisible();
    void setClipboardSelection();
    void restartBlinking();
    void startDrag();
    bool canInsertFromMimeData(const QMimeData* data) const;
    static QStringList droppedFiles(const QMimeData* data);
    bool canDrop(const QMimeData* data) const;
    void acceptDrag(QDropEvent* event) const;

    TextDocument document_{*this};
    // The control's, read only.
    const TextBuffer& buffer_ = document_.buffer();
    const TextNavigation& navigation_ = document_.navigation();
    EditorView view_{buffer_, document_.composition(), font()};
    std::optional<qreal> verticalX_;  // kept while moving up and down
    std::optional<qreal> pageCaretY_;  // kept while paging up and down
    bool caretHidden_ = false;        // an input method asks for no caret
    CommitEchoFilter commitEcho_{this};
    bool caretOn_ = false;
    QBasicTimer blinkTimer_;

    // Mouse
    bool selectingWithMouse_ = false;
    bool mightStartDrag_ = false;
    QPoint pressPosition_;
    QBasicTimer tripleClickTimer_;
    // Where the double-click that may become a triple-click was.
    struct ClickPoint {
        EditorView::RowRef top;
        QPointF inViewport;
        std::optional<QPointF> inTopLine;
    };
    ClickPoint tripleClickPoint_;
    QBasicTimer autoScrollTimer_;
    bool inDrag_ = false;
    QPoint dragPosition_;
    std::optional<qsizetype> dropCaret_;
    int wheelTurned_ = 0;  // eighths of a degree, times rows per step
};

}  // namespace hexquill
