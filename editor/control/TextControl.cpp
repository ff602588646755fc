#include "editor/control/TextControl.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimerEvent>

#include "editor/control/ForeignClipboard.h"

namespace hexquill {

TextControl::TextControl(QAbstractScrollArea& widget) : widget_(widget) {}

// ---- What the document tells

void TextControl::textChanged(qsizetype position, qsizetype removed, const QString& removedText,
                              const QString& inserted, bool linesChanged) {
    Q_EMIT contentsChange(position, removed, removedText, inserted, linesChanged);
}

// Only a screen reader is told what was removed; a copy of a whole text
// costs.
bool TextControl::wantsRemovedText() const {
    return QAccessible::isActive();
}

// As Qt's document tells: of the cursor an edit moved, and once the text
// changed, of the selection if it changed with it.
void TextControl::cursorChanged(const TextDocument::CursorNotice& notice) {
    if (notice.movedByEdit) tellCursor();
    if (notice.textChanged) tellSelection(false);
    Q_EMIT cursorUpdated();
}

void TextControl::compositionChanged(std::optional<qsizetype> oldPosition) {
    Q_EMIT compositionChange(oldPosition);
}

void TextControl::memoryRanOut() {
    Q_EMIT outOfMemory();
}

// QPlainTextEdit forgets where a page step left the cursor whenever it
// tells of the cursor.
void TextControl::tellCursor() {
    pageCursorY_.reset();
    Q_EMIT cursorPositionChanged();
}

void TextControl::tellSelection(bool forced) {
    const qsizetype cursor = document_.cursor();
    const qsizetype anchor = document_.anchor();
    const bool changed = cursor != toldCursor_ || anchor != toldAnchor_;
    const bool stateChanged = document_.hasSelection() != (toldCursor_ != toldAnchor_);
    if (forced || (changed && (stateChanged || document_.hasSelection()))) Q_EMIT selectionChanged();
    toldCursor_ = cursor;
    toldAnchor_ = anchor;
}

// After a move by a key or the mouse: the cursor if it moved, then the
// selection.
void TextControl::tellMove(qsizetype oldCursor, bool forcedSelection) {
    if (document_.cursor() != oldCursor) tellCursor();
    tellSelection(forcedSelection);
}

// After the cursor was set as a whole, as QWidgetTextControl::setTextCursor
// sets it: the selection, then the cursor if it moved.
void TextControl::tellCursorSet(qsizetype oldCursor) {
    tellSelection(false);
    if (document_.cursor() != oldCursor) tellCursor();
}

// ---- What the widget's slots do

bool TextControl::setPlainText(const QString& text) {
    if (!document_.setPlainText(text)) return false;
    Q_EMIT visibilityRequest();
    tellCursor();
    return true;
}

void TextControl::insertPlainText(const QString& text) {
    document_.replace(document_.selectionStart(), document_.selectionEnd(), text, EditHistory::Kind::Other);
    Q_EMIT visibilityRequest();
}

void TextControl::setSelection(qsizetype anchor, qsizetype cursor) {
    const qsizetype oldCursor = document_.cursor();
    {
        const TextDocument::CursorChange change(document_);
        document_.setSelection(anchor, cursor);
    }
    tellCursorSet(oldCursor);
    Q_EMIT visibilityRequest();
}

// As in Qt, no word of the cursor, and of the selection only when its
// length changed.
void TextControl::selectAll() {
    const qsizetype length = document_.selectionEnd() - document_.selectionStart();
    {
        const TextDocument::CursorChange change(document_);
        document_.setSelection(0, document_.buffer().size());
    }
    tellSelection(length != document_.buffer().size());
}

void TextControl::copy() {
    if (!document_.hasSelection()) return;
    document_.tryOrReportOutOfMemory([&] { QApplication::clipboard()->setText(document_.selectedText()); });
}

void TextControl::cut() {
    if (!document_.hasSelection()) return;
    copy();
    removeSelectedText();
    Q_EMIT visibilityRequest();
}

void TextControl::paste() {
    pasteFrom(QClipboard::Clipboard);
}

// As in Qt, the cursor is told of once more when the step moved it.
void TextControl::undo() {
    const qsizetype oldCursor = document_.cursor();
    if (!document_.undo()) return;
    if (document_.cursor() != oldCursor) tellCursor();
    Q_EMIT visibilityRequest();
}

void TextControl::redo() {
    const qsizetype oldCursor = document_.cursor();
    if (!document_.redo()) return;
    if (document_.cursor() != oldCursor) tellCursor();
    Q_EMIT visibilityRequest();
}

void TextControl::removeSelectedText() {
    if (!document_.hasSelection()) return;
    document_.replace(document_.selectionStart(), document_.selectionEnd(), QString(), EditHistory::Kind::Other);
}

// ---- Editing

void TextControl::insertTyped(const QString& text) {
    const auto kind = document_.hasSelection() ? EditHistory::Kind::Other : EditHistory::Kind::Typed;
    document_.replace(document_.selectionStart(), document_.selectionEnd(), text, kind);
}

// Plain text only, and an empty one changes nothing, as in Qt. Another
// program's text is read here where the platform allows, so that a paste
// refused for want of memory gives it all back.
void TextControl::pasteFrom(QClipboard::Mode mode) {
    document_.tryOrReportOutOfMemory([&] {
        QString text;
        if (std::optional<QString> foreign = ReadForeignClipboardText(mode)) {
            text = std::move(*foreign);
        } else if (const QMimeData* data = QApplication::clipboard()->mimeData(mode)) {
            text = data->text();
        } else {
            return;
        }
        if (!text.isEmpty()) {
            document_.replace(document_.selectionStart(), document_.selectionEnd(), text, EditHistory::Kind::Other,
                              {.pasted = true});
        }
        Q_EMIT visibilityRequest();
    });
}

// Backspace and Delete: the selection, or else one character. As in Qt,
// the column Up and Down keep to is where the cursor ends, even when
// nothing goes.
void TextControl::deleteCharacter(bool forward) {
    if (document_.hasSelection()) {
        removeSelectedText();
        return;
    }
    const qsizetype cursor = document_.cursor();
    const qsizetype other =
        forward ? document_.navigation().nextCharacter(cursor) : document_.navigation().previousCodePoint(cursor);
    const qsizetype from = std::min(cursor, other);
    const qsizetype to = std::max(cursor, other);
    if (from == to) {
        const TextDocument::CursorChange change(document_);
        document_.setCursor(cursor, false);
        return;
    }
    const TextBuffer& buffer = document_.buffer();
    const bool lineBreak = buffer.lineOf(from) != buffer.lineOf(to);
    document_.replace(from, to, QString(), lineBreak ? EditHistory::Kind::Other : EditHistory::Kind::CharacterRemoved);
}

// Ctrl+Backspace and the like: the selection, or else up to `position`,
// selected first as Qt's cursor selects it.
void TextControl::removeTo(qsizetype position) {
    const TextDocument::CursorChange change(document_);
    if (!document_.hasSelection()) document_.setCursor(position, true);
    removeSelectedText();
}

void TextControl::setClipboardSelection() {
    QClipboard* clipboard = QApplication::clipboard();
    if (!document_.hasSelection() || !clipboard->supportsSelection()) return;
    document_.tryOrReportOutOfMemory([&] { clipboard->setText(document_.selectedText(), QClipboard::Selection); });
}

void TextControl::timerEvent(QTimerEvent* event) {
    if (event->timerId() == tripleClickTimer_.timerId()) tripleClickTimer_.stop();
    QObject::timerEvent(event);
}

}  // namespace hexquill
