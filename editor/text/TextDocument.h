#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "editor/text/Composition.h"
#include "editor/text/EditHistory.h"
#include "editor/text/TextBuffer.h"
#include "editor/text/TextNavigation.h"

namespace hexquill {

// How an edit of the editor came about, for where its undo leaves the cursor.
struct EditOrigin {
    std::optional<qsizetype> cursorBeforeEdit = std::nullopt;  // where the cursor stood, when away from the edit
    bool pasted = false;
    // The input method named the text to replace; the cursor did not select it.
    bool replacedByInputMethod = false;
};

// The editor's document, as Qt's QTextDocument with its one QTextCursor:
// the text, the cursor and its anchor, undo, what an input method
// composes, and the words or lines a double or triple click selected.
// Every change of the text goes through one function, and what comes in,
// an edit or new text, has every kind of line break turned into '\n'
// first; the cursor moves only within a CursorChange, so that the client
// hears once of each change.
class TextDocument {
public:
    // What the outermost CursorChange saw, when it ended.
    struct CursorNotice {
        qsizetype oldCursor = 0;  // where the cursor and the anchor stood when it began
        qsizetype oldAnchor = 0;
        // An edit within it moved the cursor, as an edit moves a QTextCursor:
        // Qt's document tells of the cursor then, even where it ends where it
        // stood.
        bool movedByEdit = false;
        bool textChanged = false;
    };

    // What the document tells the control that edits it.
    class Client {
    public:
        // `removed` characters at `position` became `inserted`. `removedText`
        // holds them, unless wantsRemovedText() said no to a copy of them
        // all: the whole text, when it is replaced.
        virtual void textChanged(qsizetype position, qsizetype removed, const QString& removedText,
                                 const QString& inserted, bool linesChanged) = 0;
        virtual bool wantsRemovedText() const = 0;
        virtual void cursorChanged(const CursorNotice& notice) = 0;
        // The composition changed; it stood at `oldPosition`, if anywhere.
        virtual void compositionChanged(std::optional<qsizetype> oldPosition) = 0;
        // Memory ran out; what was being done left the text as it was.
        virtual void memoryRanOut() = 0;

    protected:
        ~Client() = default;
    };

    // Remembers the cursor and the anchor; when the outermost change ends,
    // the client hears once of where they went. Everything that may move
    // them holds one.
    class CursorChange {
    public:
        explicit CursorChange(TextDocument& document);
        ~CursorChange();
        CursorChange(const CursorChange&) = delete;
        CursorChange& operator=(const CursorChange&) = delete;

    private:
        TextDocument& document_;
    };

    // What a double or triple click selected, followed through edits, and
    // the cursor's column then: a later drag or shift-click extends by words
    // or lines from it, and keeps that column as Qt's cursor copy keeps it.
    struct ClickedSelection {
        qsizetype anchor = 0;
        qsizetype cursor = 0;
        qreal column = 0;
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

    // Moving the cursor, within a CursorChange, kept within the text. A move
    // forgets the column Up and Down keep to unless it gives one: a move up
    // or down does, or one that takes back a clicked selection.
    void setCursor(qsizetype position, bool keepAnchor, std::optional<qreal> column = std::nullopt);
    void setSelection(qsizetype anchor, qsizetype cursor, std::optional<qreal> column = std::nullopt);
    std::optional<qreal> column() const { return column_; }

    // What an input method composes at the cursor; an empty text is none.
    const std::optional<Composition>& composition() const { return composition_; }
    void setComposition(std::optional<Composition> composition);

    std::optional<ClickedSelection>& clickedWord() { return clickedWord_; }
    std::optional<ClickedSelection>& clickedLine() { return clickedLine_; }

    // Replaces the whole text; what was there cannot be undone back. False
    // when the memory for it could not be had.
    bool setPlainText(const QString& text);
    // Replaces [from, to) with `text` as one undo step, the cursor after it.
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
    void moveTo(qsizetype anchor, qsizetype cursor, std::optional<qreal> column);
    void changeText(qsizetype position, qsizetype removed, const QString& removedText, const QString& inserted,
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
    std::optional<qreal> column_;
    int cursorChanges_ = 0;  // CursorChange scopes open
    CursorNotice notice_;    // of the outermost one
    std::optional<ClickedSelection> clickedWord_;
    std::optional<ClickedSelection> clickedLine_;
    std::optional<Composition> composition_;
};

}  // namespace hexquill
