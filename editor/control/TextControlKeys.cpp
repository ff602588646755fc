// What each key does, from one table of commands.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <algorithm>
#include <span>

#include "editor/control/InputRules.h"
#include "editor/control/TextControl.h"

namespace hexquill {

struct TextControl::KeyCommand {
    QKeySequence::StandardKey key;
    Command command;
    bool keepAnchor;
};

// In the order QPlainTextEdit and QWidgetTextControl try them.
std::span<const TextControl::KeyCommand> TextControl::keyCommands() {
    using Key = QKeySequence;
    static constexpr KeyCommand kCommands[] = {
        {Key::SelectPreviousPage, Command::PageUp, true},
        {Key::SelectNextPage, Command::PageDown, true},
        {Key::MoveToPreviousPage, Command::PageUp, false},
        {Key::MoveToNextPage, Command::PageDown, false},
        {Key::SelectAll, Command::SelectAll, false},
        {Key::Copy, Command::Copy, false},
        {Key::MoveToNextChar, Command::Right, false},
        {Key::MoveToPreviousChar, Command::Left, false},
        {Key::SelectNextChar, Command::Right, true},
        {Key::SelectPreviousChar, Command::Left, true},
        {Key::SelectNextWord, Command::WordRight, true},
        {Key::SelectPreviousWord, Command::WordLeft, true},
        {Key::SelectStartOfLine, Command::LineStart, true},
        {Key::SelectEndOfLine, Command::LineEnd, true},
        {Key::SelectStartOfBlock, Command::BlockStart, true},
        {Key::SelectEndOfBlock, Command::BlockEnd, true},
        {Key::SelectStartOfDocument, Command::Start, true},
        {Key::SelectEndOfDocument, Command::End, true},
        {Key::SelectPreviousLine, Command::Up, true},
        {Key::SelectNextLine, Command::Down, true},
        {Key::MoveToNextWord, Command::WordRight, false},
        {Key::MoveToPreviousWord, Command::WordLeft, false},
        {Key::MoveToEndOfBlock, Command::BlockEnd, false},
        {Key::MoveToStartOfBlock, Command::BlockStart, false},
        {Key::MoveToNextLine, Command::Down, false},
        {Key::MoveToPreviousLine, Command::Up, false},
        {Key::MoveToStartOfLine, Command::LineStart, false},
        {Key::MoveToEndOfLine, Command::LineEnd, false},
        {Key::MoveToStartOfDocument, Command::Start, false},
        {Key::MoveToEndOfDocument, Command::End, false},
        {Key::InsertParagraphSeparator, Command::NewLine, false},
        {Key::InsertLineSeparator, Command::NewLine, false},
        {Key::Undo, Command::Undo, false},
        {Key::Redo, Command::Redo, false},
        {Key::Cut, Command::Cut, false},
        {Key::Paste, Command::Paste, false},
        {Key::Delete, Command::Delete, false},
        {Key::Backspace, Command::Backspace, false},
        {Key::DeleteEndOfWord, Command::DeleteEndOfWord, false},
        {Key::DeleteStartOfWord, Command::DeleteStartOfWord, false},
        {Key::DeleteEndOfLine, Command::DeleteEndOfLine, false},
    };
    return kCommands;
}

const TextControl::KeyCommand* TextControl::commandFor(const QKeyEvent& event) {
    // Backspace with Shift, or with AltGr held, is Backspace still.
    static constexpr KeyCommand kBackspace{QKeySequence::Backspace, Command::Backspace, false};
    if (event.key() == Qt::Key_Backspace && !(event.modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier))) {
        return &kBackspace;
    }
    const std::span<const KeyCommand> commands = keyCommands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&event](const KeyCommand& command) { return event.matches(command.key); });
    return found != commands.end() ? &*found : nullptr;
}

void TextControl::keyPressEvent(QKeyEvent* event) {
    if (const KeyCommand* command = commandFor(*event)) {
        run(*command, *event);
    } else if (IsAcceptableInput(*event)) {
        insertTyped(event->text());
        setClipboardSelection();
        Q_EMIT visibilityRequest();
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

void TextControl::run(const KeyCommand& command, const QKeyEvent& event) {
    const TextNavigation& navigation = document_.navigation();
    const qsizetype cursor = document_.cursor();
    switch (command.command) {
        case Command::PageUp:
        case Command::PageDown:
            pageUpDown(command.command == Command::PageDown, command.keepAnchor);
            return;
        case Command::SelectAll:
            selectAll();
            setClipboardSelection();
            return;
        case Command::Copy:
            copy();
            return;
        case Command::NewLine:
            document_.replace(document_.selectionStart(), document_.selectionEnd(), QStringLiteral("\n"),
                              EditHistory::Kind::Other);
            break;
        case Command::Undo: undo(); break;
        case Command::Redo: redo(); break;
        case Command::Cut: cut(); break;
        case Command::Paste: pasteByKey(event); break;
        case Command::Delete: deleteCharacter(true); break;
        case Command::Backspace: deleteCharacter(false); break;
        case Command::DeleteEndOfWord: removeTo(navigation.nextWord(cursor)); break;
        case Command::DeleteStartOfWord: removeTo(navigation.previousWord(cursor)); break;
        case Command::DeleteEndOfLine: {
            const qsizetype lineEnd = document_.buffer().lineEnd(document_.buffer().lineOf(cursor));
            removeTo(cursor == lineEnd - 1 ? navigation.nextCharacter(cursor) : lineEnd);
            break;
        }
        default:
            moveByKey(command.command, command.keepAnchor);
            break;
    }
    setClipboardSelection();
    Q_EMIT visibilityRequest();
}

// Ctrl+Shift+Insert pastes X11's PRIMARY selection.
void TextControl::pasteByKey(const QKeyEvent& event) {
    QClipboard* clipboard = QApplication::clipboard();
    const bool selection = clipboard->supportsSelection() &&
                           event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && event.key() == Qt::Key_Insert;
    pasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
}

void TextControl::moveByKey(Command move, bool keepAnchor) {
    const qsizetype oldCursor = document_.cursor();
    {
        const TextDocument::CursorChange change(document_);
        if (move == Command::Up || move == Command::Down) {
            // Selecting a line up from the first row, or down from the last,
            // goes to the text's start or end.
            const bool down = move == Command::Down;
            if (!moveVertically(down, keepAnchor) && keepAnchor) {
                document_.setCursor(down ? document_.buffer().size() : 0, true);
            }
        } else {
            document_.setCursor(moveTarget(move, keepAnchor), keepAnchor);
        }
    }
    tellMove(oldCursor, keepAnchor);
}

// Where a move along the text takes the cursor.
qsizetype TextControl::moveTarget(Command move, bool keepAnchor) const {
    const TextBuffer& buffer = document_.buffer();
    const TextNavigation& navigation = document_.navigation();
    const qsizetype cursor = document_.cursor();
    const qsizetype line = buffer.lineOf(cursor);
    const bool forward = (move == Command::Right || move == Command::WordRight) != layout_->isRightToLeft(line);
    switch (move) {
        case Command::Left:
        case Command::Right:
            if (!keepAnchor && document_.hasSelection()) return forward ? document_.selectionEnd() : document_.selectionStart();
            return forward ? navigation.nextCharacter(cursor) : navigation.previousCharacter(cursor);
        case Command::WordLeft:
        case Command::WordRight:
            return forward ? navigation.nextWord(cursor) : navigation.previousWord(cursor);
        case Command::LineStart:
            return layout_->rowEdges(cursor).first;
        case Command::LineEnd:
            return layout_->rowEdges(cursor).second;
        case Command::BlockStart:
            return buffer.lineStart(line);
        case Command::BlockEnd:
            return buffer.lineEnd(line);
        case Command::Start:
            return 0;
        default:
            return buffer.size();
    }
}

// To the row below or above, at the column kept while moving up and down;
// false when there is no such row.
bool TextControl::moveVertically(bool down, bool keepAnchor) {
    const qreal column = document_.column().value_or(layout_->columnOf(document_.cursor()));
    const std::optional<qsizetype> target = layout_->positionInNextRow(document_.cursor(), down, column);
    if (!target) return false;
    document_.setCursor(*target, keepAnchor, column);
    return true;
}

// QPlainTextEdit's page step: the row that did not fit comes to the top,
// and the cursor goes down row by row until it is as far down the viewport
// as it was when paging began.
void TextControl::pageUpDown(bool down, bool keepAnchor) {
    const qsizetype oldCursor = document_.cursor();
    // Qt brings the cursor into view first, also where it keeps the place
    // the last page step left it at: Select All moves it and scrolls not.
    Q_EMIT visibilityRequest();
    if (!pageCursorY_) pageCursorY_ = layout_->rowTopOf(oldCursor);
    const std::optional<qreal> kept = pageCursorY_;
    qreal lastY = *pageCursorY_;
    {
        const TextDocument::CursorChange change(document_);
        if (!layout_->scrollPage(down)) lastY = down ? layout_->viewportHeight() : 0;
        const auto stepped = [&] {
            const qsizetype before = document_.cursor();
            return moveVertically(down, keepAnchor) && document_.cursor() != before;
        };
        const auto shortOfLastY = [&] {
            const qreal top = layout_->rowTopOf(document_.cursor());
            return down ? top < lastY : top > lastY;
        };
        while (stepped() && shortOfLastY()) {}
    }
    tellCursorSet(oldCursor);
    Q_EMIT visibilityRequest();
    if (keepAnchor) setClipboardSelection();
    pageCursorY_ = kept;
    Q_EMIT updateRequest();
}

}  // namespace hexquill
