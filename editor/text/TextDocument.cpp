#include "editor/text/TextDocument.h"

#include <algorithm>
#include <new>

namespace hexquill {

namespace {

// Whether replacing [from, to) moves a cursor at `cursor`, as an edit moves
// a QTextCursor: the insertion moves a cursor at or after it, the removal a
// cursor after its start, and one at its start too where the text comes
// out from behind the cursor, as an undo takes it.
bool EditMovesCursor(qsizetype cursor, qsizetype from, qsizetype to, bool inserts, bool removesFromBehind = false) {
    if (to > from && (cursor > from || (cursor == from && removesFromBehind))) return true;
    return inserts && cursor >= from;
}

}  // namespace

TextDocument::CursorChange::CursorChange(TextDocument& document) : document_(document) {
    if (document_.cursorChanges_++ == 0) document_.notice_ = {document.cursor_, document.anchor_};
}

// Only the outermost change tells, once, of where the cursor ended.
TextDocument::CursorChange::~CursorChange() {
    if (--document_.cursorChanges_ == 0) document_.client_.cursorChanged(document_.notice_);
}

TextDocument::TextDocument(Client& client) : client_(client) {}

void TextDocument::setCursor(qsizetype position, bool keepAnchor, std::optional<qreal> column) {
    moveTo(keepAnchor ? anchor_ : position, position, column);
}

void TextDocument::setSelection(qsizetype anchor, qsizetype cursor, std::optional<qreal> column) {
    moveTo(anchor, cursor, column);
}

// The one place the cursor moves, and the column is forgotten.
void TextDocument::moveTo(qsizetype anchor, qsizetype cursor, std::optional<qreal> column) {
    Q_ASSERT_X(cursorChanges_ > 0, "TextDocument", "the cursor moves outside a CursorChange");
    anchor_ = std::clamp<qsizetype>(anchor, 0, buffer_.size());
    cursor_ = std::clamp<qsizetype>(cursor, 0, buffer_.size());
    column_ = column;
}

// The client hears even of no composition replaced by none: the view finds
// its top row again.
void TextDocument::setComposition(std::optional<Composition> composition) {
    if (composition && composition->text.isEmpty()) composition.reset();
    const std::optional<qsizetype> oldPosition =
        composition_ ? std::optional(composition_->position) : std::nullopt;
    composition_ = std::move(composition);
    client_.compositionChanged(oldPosition);
}

bool TextDocument::setPlainText(const QString& text) {
    const CursorChange cursorChange(*this);
    return tryOrReportOutOfMemory([&] {
        const QString normalized = NormalizeLineBreaks(text);
        const QString removed = client_.wantsRemovedText() ? buffer_.toString() : QString();
        setComposition(std::nullopt);
        changeText(0, buffer_.size(), removed, normalized, [this] { history_.clear(buffer_.size()); });
        moveTo(0, 0, std::nullopt);
        clickedWord_.reset();
        clickedLine_.reset();
    });
}

bool TextDocument::replace(qsizetype from, qsizetype to, const QString& text, EditHistory::Kind kind,
                           EditOrigin origin) {
    if (from == to && text.isEmpty()) return true;
    const CursorChange cursorChange(*this);
    return tryOrReportOutOfMemory([&] {
        const QString normalized = NormalizeLineBreaks(text);
        TextEdit edit{from, buffer_.mid(from, to - from), normalized, origin.cursorBeforeEdit,
                      origin.pasted && from == 0 && to == 0,
                      !origin.replacedByInputMethod && cursor_ == from && to > from};
        const bool moves = EditMovesCursor(cursor_, from, to, !normalized.isEmpty());
        changeText(from, to - from, edit.removed, normalized, [&] {
            try {
                history_.record(edit, kind, buffer_.size());
            } catch (const std::bad_alloc&) {
                // The history could not keep the step; without it, it would
                // undo the wrong text.
                history_.clear(buffer_.size());
            }
            moveTo(from + normalized.size(), from + normalized.size(), std::nullopt);
        });
        notice_.movedByEdit |= moves;
    });
}

// A step refused for want of memory stays in the history, to be taken
// once memory allows. Steps joined to the one before go with it.
bool TextDocument::undo() {
    const CursorChange cursorChange(*this);
    bool taken = false;
    tryOrReportOutOfMemory([&] {
        for (bool joined = true; joined;) {
            auto step = history_.prepareUndo();
            if (!step) break;
            joined = step->edit().joinsPrevious;
            applyEdit(*step, true);
            taken = true;
        }
    });
    return taken;
}

bool TextDocument::redo() {
    const CursorChange cursorChange(*this);
    bool taken = false;
    tryOrReportOutOfMemory([&] {
        do {
            auto step = history_.prepareRedo();
            if (!step) break;
            applyEdit(*step, false);
            taken = true;
        } while (history_.redoJoinsLast());
    });
    return taken;
}

bool TextDocument::tryOrReportOutOfMemory(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::bad_alloc&) {
        client_.memoryRanOut();
        return false;
    }
}

// The one way the text changes. Once the text has, `changed` runs (the
// history takes the step) before anything else can fail, so that the two
// agree; then the remembered click selections and the client follow.
// Throws std::bad_alloc, with nothing changed, when the text cannot be had.
void TextDocument::changeText(qsizetype position, qsizetype removed, const QString& removedText, const QString& inserted,
                              const std::function<void()>& changed, bool keepAtInsertion) {
    const bool linesChanged = buffer_.replace(position, removed, inserted);
    changed();
    followEdit(position, removed, inserted.size(), keepAtInsertion);
    notice_.textChanged = true;
    client_.textChanged(position, removed, removedText, inserted, linesChanged);
}

// Makes an undo step, or takes it back. The step is committed as soon as
// the text has changed, so that text and history agree whatever fails
// afterwards.
void TextDocument::applyEdit(EditHistory::PendingStep& step, bool undoing) {
    const TextEdit edit = step.edit();  // shares its strings: the step moves when committed
    const QString& remove = undoing ? edit.inserted : edit.removed;
    const QString& insert = undoing ? edit.removed : edit.inserted;
    setComposition(std::nullopt);
    notice_.movedByEdit |=
        EditMovesCursor(cursor_, edit.position, edit.position + remove.size(), !insert.isEmpty(), true);
    changeText(edit.position, remove.size(), remove, insert, [&step] { step.commit(); },
               undoing && edit.cursorBeforeRemoved);
    qsizetype cursor = undoing ? edit.cursorAfterUndo() : edit.cursorAfterRedo();
    if (undoing && edit.pastedAtTextStart) cursor = buffer_.lineEnd(0) + 1;
    moveTo(cursor, cursor, std::nullopt);
}

void TextDocument::followEdit(qsizetype position, qsizetype removed, qsizetype inserted, bool keepAtInsertion) {
    // QTextCursor's rule: a removed range collapses to its start, and an
    // insertion pushes on whatever stands after it, and at it unless the
    // insertion puts back text removed from after a cursor.
    const auto follow = [](std::optional<ClickedSelection>& tracked, qsizetype at, qsizetype change, bool keep) {
        if (!tracked) return;
        for (qsizetype* p : {&tracked->anchor, &tracked->cursor}) {
            if (*p > at || (*p == at && !keep)) *p = change < 0 && *p < at - change ? at : *p + change;
        }
        if (tracked->anchor == tracked->cursor) tracked.reset();
    };
    for (auto* tracked : {&clickedWord_, &clickedLine_}) {
        if (removed > 0) follow(*tracked, position, -removed, false);
        if (inserted > 0) follow(*tracked, position, inserted, keepAtInsertion);
    }
}

}  // namespace hexquill
