#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QKeySequence>
#include <QPoint>
#include <functional>
#include <optional>

#include "editor/EditHistory.h"
#include "editor/EditorView.h"
#include "editor/TextBuffer.h"
#include "editor/TextNavigation.h"

class QMimeData;

namespace hexquill {

// How an edit of the editor came about, for where its undo leaves the caret.
struct EditOrigin {
    std::optional<qsizetype> caretBeforeEdit = std::nullopt;  // where the caret stood, when away from the edit
    bool pasted = false;
    // The input method named the text to replace; the caret did not select it.
    bool replacedByInputMethod = false;
};

// A plain multi-line text editor that stays quick on pastes of many
// megabytes, including lines of millions of characters: the text is kept in
// one piece with its lines indexed, and only the rows on the screen are laid
// out. Typing (input methods included), selection with keys and mouse, the
// clipboard, drag and drop, undo, screen readers and the usual context menu
// work as in Qt's QPlainTextEdit, which it follows step for step.
//
// Its scope is what the main window needs: plain text only, no formats;
// word wrap always on, so there is no horizontal scrolling; no scroll bars;
// no overwrite mode, no read-only mode, no line numbers.
class PlainTextEditor : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PlainTextEditor(QWidget* parent = nullptr);
    ~PlainTextEditor() override;

    QString toPlainText() const { return buffer_.toString(); }
    // The text in one piece, valid until the next change; the pieces it is
    // kept in are joined first, which copies the whole text once.
    QStringView textView() const { return buffer_.joined(); }
    // The text without a copy, as the pieces it is kept in; valid until the
    // next change.
    std::vector<QStringView> textPieces() const { return buffer_.pieces(); }
    QString selectedText() const;
    qsizetype cursorPosition() const { return cursor_; }
    qsizetype anchorPosition() const { return anchor_; }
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
    QRect cursorRect() const { return view_.caretRect(cursor_); }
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

Q_SIGNALS:
    // An edit could not get the memory it needed; the text is as it was.
    void outOfMemory();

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
    // Remembers the caret and the anchor; when the outermost change ends,
    // screen readers, the input method and the view hear once of where they
    // went. Everything that may move them holds one.
    class CaretChange {
    public:
        explicit CaretChange(PlainTextEditor& editor);
        ~CaretChange();
        CaretChange(const CaretChange&) = delete;
        CaretChange& operator=(const CaretChange&) = delete;
        qsizetype oldCursor() const { return oldCursor_; }

    private:
        PlainTextEditor& editor_;
        qsizetype oldCursor_;
        qsizetype oldAnchor_;
    };

    // Editing: every change of the text goes through changeText(); every
    // edit the user makes through replace().
    void changeText(qsizetype position, qsizetype removed, const QString& inserted,
                    const std::function<void()>& changed, bool keepAtInsertion = false);
    bool replace(qsizetype from, qsizetype to, const QString& text, EditHistory::Kind kind, EditOrigin origin = {});
    void applyEdit(EditHistory::PendingStep& step, bool undoing);
    void insertTyped(const QString& text);
    void insertFromMimeData(const QMimeData* data);
    void removeSelectedText();
    void deleteCharacter(bool forward);
    void removeTo(qsizetype position);
    bool hasSelection() const { return cursor_ != anchor_; }
    qsizetype selectionStart() const { return std::min(cursor_, anchor_); }
    qsizetype selectionEnd() const { return std::max(cursor_, anchor_); }
    // Runs `action`; when memory runs out in it, what it was doing has left
    // the text as it was and the window hears of it. False then.
    bool tryOrReportOutOfMemory(const std::function<void()>& action);
    // Moves the remembered word and line selections with an edit, as Qt's
    // cursors follow the text they stand in.
    void followEdit(qsizetype position, qsizetype removed, qsizetype inserted, bool keepAtInsertion = false);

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
    void extendByWords(qsizetype position, qreal x);
    bool isNearTripleClickPoint(QPointF point) const;
    void extendByLines(qsizetype position);
    qreal caretTop() const;
    QRectF inputMethodRect(qsizetype position) const;

    // Input methods
    bool isComposing() const { return view_.composition().has_value(); }
    bool commitInput(const QInputMethodEvent& event, qsizetype oldCursor);
    void showComposition(const QInputMethodEvent& event);
    void commitComposition();
    std::optional<qsizetype> compositionOffsetAt(QPointF point) const;
    qsizetype surroundingStart() const;

    // Showing
    void relayout();
    void ensureCursorVisible();
    void cursorChanged(qsizetype oldCursor, qsizetype oldAnchor);
    void setClipboardSelection();
    void restartBlinking();
    void startDrag();
    bool canInsertFromMimeData(const QMimeData* data) const;

    TextBuffer buffer_;
    EditHistory history_;
    TextNavigation navigation_{buffer_};
    EditorView view_{buffer_, font()};
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    int caretChanges_ = 0;  // CaretChange scopes open
    std::optional<qreal> verticalX_;  // kept while moving up and down
    std::optional<qreal> pageCaretY_;  // kept while paging up and down
    bool caretHidden_ = false;        // an input method asks for no caret
    bool caretOn_ = false;
    QBasicTimer blinkTimer_;

    // Mouse
    bool selectingWithMouse_ = false;
    bool mightStartDrag_ = false;
    QPoint pressPosition_;
    // What a double or triple click selected, followed through edits, and
    // the caret's column then: a later drag or shift-click extends by words
    // or lines from it, and keeps that column as Qt's cursor copy keeps it.
    struct ClickedSelection {
        qsizetype anchor = 0;
        qsizetype cursor = 0;
        qreal x = 0;
    };
    std::optional<ClickedSelection> clickedWord_;
    std::optional<ClickedSelection> clickedLine_;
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
