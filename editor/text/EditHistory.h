#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "editor/text/CharacterOrigins.h"

namespace hexquill {

// One undo step: at `position`, `removed` gave way to `inserted`.
struct TextEdit {
    qsizetype position = 0;
    QString removed;
    QString inserted;
    // Where undo leaves the cursor when not after the restored text: an
    // input method's commit that replaced text away from the cursor puts it
    // back where it stood.
    std::optional<qsizetype> cursorBeforeEdit;
    // A paste or drop at the very start of the text, nothing selected: Qt's
    // document gives the first line the pasted text's line format too, and
    // its undo leaves the cursor after that line.
    bool pastedAtTextStart = false;
    // The cursor stood at the start of the removed text (Delete, or a
    // selection made backwards): undo puts the text back after it.
    bool cursorBeforeRemoved = false;
    // Taken back and made again together with the step before it: typing
    // that went on from a long insertion, kept apart so as not to copy it.
    bool joinsPrevious = false;

    qsizetype cursorAfterUndo() const { return cursorBeforeEdit.value_or(position + removed.size()); }
    qsizetype cursorAfterRedo() const { return position + inserted.size(); }
};

// Undo and redo, grouped as QPlainTextEdit groups them. Its document keeps
// every inserted string in one growing store, and merges two steps only
// when their characters are neighbours there as well as in the text:
//   - characters typed one after another merge, also into the text a paste,
//     a commit or a replacement ended with;
//   - Backspaces, or Deletes, one after another merge while the characters
//     they take were inserted together;
//   - everything else, a line break removed included, is a step of its own.
// The history keeps at most a budget of text (see record()), dropping the
// oldest steps first.
class EditHistory {
public:
    enum class Kind {
        Typed,             // text typed at the cursor, nothing selected, no line break
        CharacterRemoved,  // Backspace or Delete with nothing selected, no line break
        Other,
    };

    // Records an edit as it is made to a text of `textSize` characters.
    // The history keeps the larger of 64 MiB and twice the text: enough to
    // take back any edit of a text of that size, twice.
    void record(TextEdit edit, Kind kind, qsizetype textSize);
    // Forgets every step; the text now holds `textSize` characters.
    void clear(qsizetype textSize);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    // The next step to make again belongs with the one just made again.
    bool redoJoinsLast() const { return !undone_.empty() && undone_.back().edit.joinsPrevious; }

    class PendingStep;
    // The step to take back or make again, with all the memory that taking
    // it needs already had: the caller applies the edit to the text, then
    // commits, which cannot fail. A step never committed leaves the history
    // as it was, ready to be taken once memory allows.
    std::optional<PendingStep> prepareUndo();
    std::optional<PendingStep> prepareRedo();

    // Bytes of text the history holds.
    qsizetype size() const { return bytes_; }

private:
    using Run = CharacterOrigins::Run;
    struct Step {
        TextEdit edit;
        Kind kind = Kind::Other;
        std::vector<Run> removed;  // where the removed characters came from
        std::vector<Run> inserted;
    };

    std::optional<PendingStep> prepare(std::vector<Step>& from, std::vector<Step>& to, bool undoing);
    bool continuesTyping(const Step& last, const TextEdit& edit) const;
    bool mergeRemoved(Step& last, const TextEdit& edit, const std::vector<Run>& removed);
    void dropBeyond(qsizetype budget);
    static qsizetype bytesOf(const Step& step);

    std::vector<Step> done_;
    std::vector<Step> undone_;
    CharacterOrigins origins_;  // of the text
    qint64 nextOrigin_ = 0;
    qsizetype bytes_ = 0;
};

class EditHistory::PendingStep {
public:
    const TextEdit& edit() const { return from_->back().edit; }
    // Moves the step to the other side of the history; needs no memory.
    void commit() noexcept;

private:
    friend class EditHistory;
    PendingStep(std::vector<Step>& from, std::vector<Step>& to, CharacterOrigins& origins,
                CharacterOrigins::Replacement originsChange)
        : from_(&from), to_(&to), origins_(&origins), originsChange_(std::move(originsChange)) {}

    std::vector<Step>* from_;
    std::vector<Step>* to_;  // with room for the step
    CharacterOrigins* origins_;
    CharacterOrigins::Replacement originsChange_;
};

}  // namespace hexquill
