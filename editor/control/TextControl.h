#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QObject>
#include <QPoint>
#include <QVariant>
#include <functional>
#include <optional>
#include <span>

#include "editor/control/CommitEchoFilter.h"
#include "editor/text/DocumentLayout.h"
#include "editor/text/TextDocument.h"

class QAbstractScrollArea;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;

namespace hexquill {

// What each event does to the document, as Qt's QWidgetTextControl does it
// for QPlainTextEdit: keys, the mouse, input methods, drag and drop, the
// context menu, the clipboard and X11's PRIMARY selection. It finds its way
// through the rows with the view's DocumentLayout, and tells the widget
// what to show as QWidgetTextControl tells it: the document's changes, the
// cursor and the selection when Qt tells of them, repaints, the cursor to
// be brought into view.
class TextControl : public QObject, private TextDocument::Client {
    Q_OBJECT

public:
    // `widget` gets the events, its viewport the mouse's.
    explicit TextControl(QAbstractScrollArea& widget);
    // The rows the text is shown in, which show the document and so come
    // after it: set before any event.
    void setLayout(DocumentLayout& layout) { layout_ = &layout; }

    const TextDocument& document() const { return document_; }

    // The events, as the widget gets them; each is accepted when used.
    void keyPressEvent(QKeyEvent* event);
    void inputMethodEvent(QInputMethodEvent* event);
    QVariant inputMethodQuery(Qt::InputMethodQuery query, const QVariant& argument) const;
    void mousePressEvent(QMouseEvent* event);
    void mouseMoveEvent(QMouseEvent* event);
    void mouseReleaseEvent(QMouseEvent* event);
    void mouseDoubleClickEvent(QMouseEvent* event);
    void contextMenuEvent(QContextMenuEvent* event);
    void dragEnterEvent(QDragEnterEvent* event);
    void dragMoveEvent(QDragMoveEvent* event);
    void dragLeaveEvent();
    void dropEvent(QDropEvent* event);
    // Where a drop would put the text, while something is dragged over.
    std::optional<qsizetype> dropCursor() const { return dropCursor_; }

    // What the widget's slots do, as QPlainTextEdit's do.
    bool setPlainText(const QString& text);
    void insertPlainText(const QString& text);
    void setSelection(qsizetype anchor, qsizetype cursor);
    void selectAll();
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    void removeSelectedText();
    void finishComposition();

Q_SIGNALS:
    // The document's changes, for the view and screen readers.
    void contentsChange(qsizetype position, qsizetype removed, const QString& removedText, const QString& inserted,
                        bool linesChanged);
    void compositionChange(std::optional<qsizetype> oldPosition);
    // Changes of the text and the composition that one input method event
    // makes, to be laid out as one.
    void editBlockBegan();
    void editBlockEnded();
    // The cursor or the selection may have moved: they are shown at once.
    void cursorUpdated();
    // When QPlainTextEdit tells of them.
    void cursorPositionChanged();
    void selectionChanged();
    void updateRequest();
    void microFocusChanged();
    void visibilityRequest();
    void outOfMemory();
    // Files were dropped, the cursor put where they were; their text is the
    // owner's to read and insert there.
    void filesDropped(const QStringList& paths);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // What the document tells.
    void textChanged(qsizetype position, qsizetype removed, const QString& removedText, const QString& inserted,
                     bool linesChanged) override;
    bool wantsRemovedText() const override;
    void cursorChanged(const TextDocument::CursorNotice& notice) override;
    void compositionChanged(std::optional<qsizetype> oldPosition) override;
    void memoryRanOut() override;
    // What QWidgetTextControl tells of: the cursor's moves, and the
    // selection when it changed since last told, or always when `forced`.
    void tellCursor();
    void tellSelection(bool forced);
    void tellMove(qsizetype oldCursor, bool forcedSelection);
    void tellCursorSet(qsizetype oldCursor);

    // Editing
    void insertTyped(const QString& text);
    void pasteFrom(QClipboard::Mode mode);
    void deleteCharacter(bool forward);
    void removeTo(qsizetype position);
    void setClipboardSelection();

    // Keys
    enum class Command {
        Left, Right, WordLeft, WordRight, Up, Down, LineStart, LineEnd, BlockStart, BlockEnd, Start, End,
        PageUp, PageDown, SelectAll, Copy, NewLine, Undo, Redo, Cut, Paste, Delete, Backspace,
        DeleteEndOfWord, DeleteStartOfWord, DeleteEndOfLine,
    };
    struct KeyCommand;
    static std::span<const KeyCommand> keyCommands();
    static const KeyCommand* commandFor(const QKeyEvent& event);
    void run(const KeyCommand& command, const QKeyEvent& event);
    void moveByKey(Command move, bool keepAnchor);
    qsizetype moveTarget(Command move, bool keepAnchor) const;
    bool moveVertically(bool down, bool keepAnchor);
    void pageUpDown(bool down, bool keepAnchor);
    void pasteByKey(const QKeyEvent& event);

    // The mouse
    void setCursorPosition(qsizetype position, bool keepAnchor = false);
    void selectLineAt(qsizetype position);
    void selectWordAt(qsizetype position);
    bool keepClickedSelection(const TextDocument::ClickedSelection& clicked, qsizetype position);
    void extendByWords(qsizetype position, qreal x);
    void extendByLines(qsizetype position);
    std::optional<TextDocument::ClickedSelection> clickedSelection() const;
    bool isTripleClick(QPointF point) const;

    // Drag and drop
    void startDrag();
    static QStringList droppedFiles(const QMimeData* data);
    static bool canDrop(const QMimeData* data);
    static void acceptDrag(QDropEvent* event);
    void dropFiles(QDropEvent* event, const QStringList& files);
    void dropText(QDropEvent* event);

    // Input methods
    bool isComposing() const { return document_.composition().has_value(); }
    bool commitInput(const QInputMethodEvent& event);
    void setSelectionFromInput(const QInputMethodEvent& event);
    void showComposition(const QInputMethodEvent& event);
    void commitComposition();
    bool askMethod(const std::function<void()>& ask);
    // The part of the cursor's line an input method is given.
    std::pair<qsizetype, qsizetype> surroundingText() const;

    QAbstractScrollArea& widget_;
    DocumentLayout* layout_ = nullptr;
    TextDocument document_{*this};
    CommitEchoFilter commitEcho_{this};
    // The selection last told of.
    qsizetype toldCursor_ = 0;
    qsizetype toldAnchor_ = 0;
    std::optional<qreal> pageCursorY_;  // kept while paging up and down

    // The mouse
    bool selectingWithMouse_ = false;
    bool mightStartDrag_ = false;
    QPoint pressPosition_;
    QBasicTimer tripleClickTimer_;
    DocumentLayout::ClickPlace tripleClickPlace_;  // where the double click was
    std::optional<qsizetype> dropCursor_;
};

}  // namespace hexquill
