#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace hexquill {

// One change to the text: at `position`, `removed` gave way to `inserted`.
// The selection before the change comes back on undo.
struct TextEdit {
    qsizetype position = 0;
    QString removed;
    QString inserted;
    qsizetype cursorBefore = 0;
    qsizetype anchorBefore = 0;
};

// Undo and redo. Characters typed one after another undo together, as in
// any editor.
class EditHistory {
public:
    void record(TextEdit edit, bool typed);
    // Ends the current run of typing, for instance when the caret moves.
    void breakTyping() { typing_ = false; }
    void clear();

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    std::optional<TextEdit> undo();
    std::optional<TextEdit> redo();

private:
    std::vector<TextEdit> done_;
    std::vector<TextEdit> undone_;
    bool typing_ = false;
};

}  // namespace hexquill
