#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "editor/text/Composition.h"
#include "editor/text/EditHistory.h"
#include "editor/text/TextBuffer.h"
#include "editor/text/TextNavigation.h"

namespace hexquill {

// How an edit of the editor came about, for where its undo leaves the caret.
struct EditOrigin {
    std::optional<qsizetype> caretBeforeEdit = std::nullopt;  // where the caret stood, when away from the edit
    bool pasted = false;
    // The input method named the text to replace; the caret did not select it.
    bool replacedByInputMethod = false;
};

// The text, the caret and the anchor, the undo history and what an input
// method composes, apart from the widget that shows them, as QPlainTextEdit
// keeps them in its text control.
// Every change of the text goes through one function, and the caret and the
// anchor move only within a CaretChange, so that the widget hears once of
// each change.
class TextDocument {
public:
    // What the control tells the widget that shows it.
    class Client {
    public:
        // `removed` characters at `position` became `inserted`.
        // `removedText` holds them when screen readers listen, and is empty
        // otherwise: copying them costs.
        virtual void textChanged(qsizetype position, qsizetype removed, const QString& removedText,
                                 const QString& inserted, bool linesChanged) = 0;
        // Where the caret and the anchor were when the outermost CaretChange
        // began; they may have moved since.
        virtual void caretChanged(qsizetype oldCursor, qsizetype oldAnchor) = 0;
        // The composition changed; it stood at `oldPosition`, if anywhere.
        virtual void compositionChanged(std::optional<qsizetype> oldPosition) = 0;
        // Memory ran out; what was being done left the text as it was.
        virtual void memoryRanOut() = 0;

    protected:
        ~Client() = default;
    };

    // Remembers the caret and the anchor; when the outermost change ends,
    // the client hears once of where they went. Everything that may move
    // them holds one.
    class CaretChange {
    public:
        explicit CaretChange(TextDocument& document);
        ~CaretChange();
        CaretChange(const CaretChange&) = delete;
        CaretChange& operator=(const CaretChange&) = delete;
        qsizetype oldCursor() const { return oldCursor_; }

    private:
        TextDocument& document_;
        qsizetype oldCursor_;
        qsizetype oldAnchor_;
    };

    // What a double or triple click selected, followed through edits, and
    // the caret's column then: a later drag or shift-click extends by words
    // or lines from it, and keeps that column as Qt's cursor copy keeps it.
    struct ClickedSelection {
        qsizetype anchor = 0;
        qsizetype cursor = 0;
        qreal x = 0;
    };

    explicit TextDocument(Client& client);

    const TextBuffer& buffer() const { return buffer_; }
    const TextNavigation& navigation() const { return navigation_; }
    qsizetype cursor() const { return cursor_; }
    qsizetype anchor() const { return anchor_; }
    bool hasSelection() const { return cursor_ != anchor_; }
    qsizetype selectionStart() const { return std::min(cursor_, anchor_); }
    qsizetype selectionEnd() const { return std::max(cursor_, anchor_); }
    QString selectedText() const { return buffer_.mid(selectionStart(), selectionEnd() - selectionStart()); }

    // Moving the caret and the anchor, within a CaretChange.
    void setCursor(qsizetype position) { cursor_ = position; }
    void setAnchor(qsizetype position) { anchor_ = position; }
    void setCaret(qsizetype position) { cursor_ = anchor_ = position; }
    // Moves the caret to `position` (kept within the text); without the
    // anchor, it forgets what a click selected.
    void moveCursorTo(qsizetype position, bool keepAnchor);

    // What an input method composes at the caret; an empty text is none.
    const std::optional<Composition>& composition() const { return composition_; }
    void setComposition(std::optional<Composition> composition);

    std::optional<ClickedSelection>& clickedWord() { return clickedWord_; }
    std::optional<ClickedSelection>& clickedLine() { return clickedLine_; }

    // Replaces the whole text; what was there cannot be undone back. False
    // when the memory for it could not be had.
    bool setPlainText(const QString& text);
    // Replaces [from, to) with `text` as one undo step, the caret after it.
    // False when the memory for it could not be had; the text is then as
    // it was, and the client has heard of it.
    bool replace(qsizetype from, qsizetype to, const QString& text, EditHistory::Kind kind, EditOrigin origin = {});
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // True when a step was taken; either ends a composition.
    bool undo();
    bool redo();

    // Runs `action`; when memory runs out in it, what it was doing has left
    // the text as it was and the client hears of it. False then.
    bool tryOrReportOutOfMemory(const std::function<void()>& action);

private:
    void changeText(qsizetype position, qsizetype removed, const QString& inserted,
                    const std::function<void()>& changed, bool keepAtInsertion = false);
    void applyEdit(EditHistory::PendingStep& step, bool undoing);
    // Moves the remembered word and line selections with an edit, as Qt's
    // cursors follow the text they stand in.
    void followEdit(qsizetype position, qsizetype removed, qsizetype inserted, bool keepAtInsertion);

    Client& client_;
    TextBuffer buffer_;
    EditHistory history_;
    TextNavigation navigation_{buffer_};
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    int caretChanges_ = 0;  // CaretChange scopes open
    std::optional<ClickedSelection> clickedWord_;
    std::optional<ClickedSelection> clickedLine_;
    std::optional<Composition> composition_;
};

}  // namespace hexquill
