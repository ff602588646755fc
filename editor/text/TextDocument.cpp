#include "editor/text/TextDocument.h"

#include <QAccessible>
#include <algorithm>
#include <new>

namespace hexquill {

TextDocument::CaretChange::CaretChange(TextDocument& document)
    : document_(document), oldCursor_(document.cursor_), oldAnchor_(document.anchor_) {
    ++document_.caretChanges_;
}

// Only the outermost change tells, once, of where the caret ended.
TextDocument::CaretChange::~CaretChange() {
    if (--document_.caretChanges_ == 0) document_.client_.caretChanged(oldCursor_, oldAnchor_);
}

TextDocument::TextDocument(Client& client) : client_(client) {}

void TextDocument::moveCursorTo(qsizetype position, bool keepAnchor) {
    cursor_ = std::clamp<qsizetype>(position, 0, buffer_.size());
    if (!keepAnchor) {
        anchor_ = cursor_;
        clickedWord_.reset();
        clickedLine_.reset();
    }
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
    const CaretChange caretChange(*this);
    return tryOrReportOutOfMemory([&] {
        changeText(0, buffer_.size(), text, [this] { history_.clear(buffer_.size()); });
        moveCursorTo(0, false);
    });
}

bool TextDocument::replace(qsizetype from, qsizetype to, const QString& text, EditHistory::Kind kind,
                          EditOrigin origin) {
    if (from == to && text.isEmpty()) return true;
    const CaretChange caretChange(*this);
    return tryOrReportOutOfMemory([&] {
        TextEdit edit{from, buffer_.mid(from, to - from), text, origin.caretBeforeEdit,
                      origin.pasted && from == 0 && to == 0,
                      !origin.replacedByInputMethod && caretChange.oldCursor() == from && to > from};
        changeText(from, to - from, text, [&] {
            try {
                history_.record(edit, kind, buffer_.size());
            } catch (const std::bad_alloc&) {
                // The history could not keep the step; without it, it would
                // undo the wrong text.
                history_.clear(buffer_.size());
            }
            cursor_ = anchor_ = from + text.size();
        });
    });
}

// A step refused for want of memory stays in the history, to be taken
// once memory allows. Steps joined to the one before go with it.
bool TextDocument::undo() {
    const CaretChange caretChange(*this);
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
    const CaretChange caretChange(*this);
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
void TextDocument::changeText(qsizetype position, qsizetype removed, const QString& inserted,
                             const std::function<void()>& changed, bool keepAtInsertion) {
    const QString removedText = QAccessible::isActive() ? buffer_.mid(position, removed) : QString();
    const bool linesChanged = buffer_.replace(position, removed, inserted);
    changed();
    followEdit(position, removed, inserted.size(), keepAtInsertion);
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
    changeText(edit.position, remove.size(), insert, [&step] { step.commit(); }, undoing && edit.caretBeforeRemoved);
    cursor_ = anchor_ = undoing ? edit.caretAfterUndo() : edit.caretAfterRedo();
    if (undoing && edit.pastedAtTextStart) cursor_ = anchor_ = buffer_.lineEnd(0) + 1;
    cursor_ = anchor_ = std::clamp<qsizetype>(cursor_, 0, buffer_.size());
}

void TextDocument::followEdit(qsizetype position, qsizetype removed, qsizetype inserted, bool keepAtInsertion) {
    // QTextCursor's rule: a removed range collapses to its start, and an
    // insertion pushes on whatever stands after it, and at it unless the
    // insertion puts back text removed from after a caret.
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
