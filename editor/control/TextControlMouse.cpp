// What the mouse does: clicks place the cursor, a drag selects, a double
// click takes a word and a triple click a line, which a later drag or
// shift-click extends by, a press on the selection may drag it away, the
// middle button pastes X11's PRIMARY selection. A click in a composition
// is the input method's.

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QMouseEvent>

#include "editor/control/TextControl.h"

namespace hexquill {

void TextControl::mousePressEvent(QMouseEvent* event) {
    pressPosition_ = event->position().toPoint();
    mightStartDrag_ = false;
    if (isComposing() && layout_->compositionOffsetAt(event->position())) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const qsizetype oldCursor = document_.cursor();
    {
        const TextDocument::CursorChange change(document_);
        selectingWithMouse_ = true;
        commitComposition();
        const qsizetype position = layout_->positionAt(event->position());
        if (isTripleClick(event->position())) {
            selectLineAt(document_.cursor());
            tripleClickTimer_.stop();
        } else if (event->modifiers() == Qt::ShiftModifier) {
            if (document_.clickedLine()) {
                extendByLines(position);
            } else if (document_.clickedWord()) {
                extendByWords(position, event->position().x());
            } else {
                setCursorPosition(position, true);
            }
        } else if (document_.hasSelection() && position >= document_.selectionStart() &&
                   position <= document_.selectionEnd()) {
            // Pressed on the selection: it may be dragged away.
            mightStartDrag_ = true;
            return;
        } else {
            setCursorPosition(position);
        }
    }
    tellMove(oldCursor, false);
    Q_EMIT visibilityRequest();
}

// QWidgetTextControl's own way to place the cursor with the mouse: placed
// without the anchor, it forgets what a double or triple click selected.
void TextControl::setCursorPosition(qsizetype position, bool keepAnchor) {
    document_.setCursor(position, keepAnchor);
    if (keepAnchor) return;
    document_.clickedWord().reset();
    document_.clickedLine().reset();
}

bool TextControl::isTripleClick(QPointF point) const {
    if (!tripleClickTimer_.isActive()) return false;
    const std::optional<QPointF> distance = layout_->fromClickPlace(tripleClickPlace_, point);
    return distance && distance->manhattanLength() < QApplication::startDragDistance();
}

void TextControl::selectLineAt(qsizetype position) {
    const TextBuffer& buffer = document_.buffer();
    const qsizetype line = buffer.lineOf(position);
    document_.setSelection(buffer.lineStart(line), document_.navigation().nextCharacter(buffer.lineEnd(line)));
    document_.clickedLine() = clickedSelection();
}

void TextControl::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (mightStartDrag_) {
        if ((event->position().toPoint() - pressPosition_).manhattanLength() > QApplication::startDragDistance()) {
            startDrag();
        }
        return;
    }
    const qsizetype oldCursor = document_.cursor();
    {
        const TextDocument::CursorChange change(document_);
        qsizetype target = layout_->positionAt(event->position());
        if (isComposing() && target != layout_->positionAt(pressPosition_)) {
            commitComposition();
            target = layout_->positionAt(event->position());
            setCursorPosition(layout_->positionAt(pressPosition_));
        }
        if (document_.clickedLine()) {
            extendByLines(target);
        } else if (document_.clickedWord()) {
            extendByWords(target, event->position().x());
        } else if (selectingWithMouse_ && !isComposing()) {
            setCursorPosition(target, true);
        }
    }
    // Qt tells of the selection once more, changed or not.
    tellMove(oldCursor, false);
    tellSelection(true);
}

void TextControl::mouseReleaseEvent(QMouseEvent* event) {
    if (isComposing()) {
        if (const auto offset = layout_->compositionOffsetAt(event->position())) {
            askMethod([&] { QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, static_cast<int>(*offset)); });
            event->accept();
            return;
        }
    }
    const qsizetype oldCursor = document_.cursor();
    if (mightStartDrag_ && event->button() == Qt::LeftButton) {
        selectingWithMouse_ = false;
        mightStartDrag_ = false;
        {
            const TextDocument::CursorChange change(document_);
            document_.setCursor(layout_->positionAt(event->position()), false);
        }
        tellSelection(false);
    }
    if (selectingWithMouse_) {
        selectingWithMouse_ = false;
        setClipboardSelection();
        tellSelection(true);
    } else if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        const TextDocument::CursorChange change(document_);
        document_.setCursor(layout_->positionAt(event->position()), false);
        pasteFrom(QClipboard::Selection);
    }
    if (document_.cursor() != oldCursor) tellCursor();
}

void TextControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mightStartDrag_ = false;
    commitComposition();
    const qsizetype position = layout_->positionAt(event->position());
    const bool selectsWord = layout_->rowHasText(position);
    {
        const TextDocument::CursorChange change(document_);
        document_.setCursor(position, false);
        if (selectsWord) selectWordAt(position);
        document_.clickedWord() = clickedSelection();
    }
    tripleClickPlace_ = layout_->clickPlace(event->position());
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
    if (!selectsWord) return;
    tellSelection(false);
    setClipboardSelection();
    tellCursor();
}

void TextControl::selectWordAt(qsizetype position) {
    const TextNavigation& navigation = document_.navigation();
    const qsizetype start = navigation.startOfWord(position).value_or(position);
    document_.setSelection(start, navigation.endOfWord(start).value_or(start));
}

// What a double or triple click just selected, for a later drag or
// shift-click to extend.
std::optional<TextDocument::ClickedSelection> TextControl::clickedSelection() const {
    if (!document_.hasSelection()) return std::nullopt;
    return TextDocument::ClickedSelection{document_.anchor(), document_.cursor(), layout_->columnOf(document_.cursor())};
}

// Within what a double or triple click selected, that selection as it was
// made, column and all, as QWidgetTextControl sets its copy of the cursor
// back; false elsewhere.
bool TextControl::keepClickedSelection(const TextDocument::ClickedSelection& clicked, qsizetype position) {
    if (position < std::min(clicked.anchor, clicked.cursor) || position > std::max(clicked.anchor, clicked.cursor)) {
        return false;
    }
    const qsizetype oldCursor = document_.cursor();
    document_.setSelection(clicked.anchor, clicked.cursor, clicked.column);
    tellCursorSet(oldCursor);
    return true;
}

// A drag or shift-click after a double click selects whole words.
void TextControl::extendByWords(qsizetype position, qreal x) {
    const TextDocument::ClickedSelection word = *document_.clickedWord();
    if (keepClickedSelection(word, position)) return;
    const qsizetype wordStart = std::min(word.anchor, word.cursor);
    const qsizetype wordEnd = std::max(word.anchor, word.cursor);
    const TextNavigation& navigation = document_.navigation();
    const auto start = navigation.startOfWord(position);
    if (!start) return;
    const auto end = navigation.endOfWord(*start);
    if (!end || *end == *start || !layout_->onOneRow(*start, *end)) return;
    const qreal startX = layout_->columnOf(*start);
    const qreal endX = layout_->columnOf(*end);
    if (x < startX || x > endX) return;
    document_.setSelection(position < word.cursor ? wordEnd : wordStart, x - startX < endX - x ? *start : *end);
    setClipboardSelection();
    tellSelection(true);
}

// A drag or shift-click after a triple click selects whole lines.
void TextControl::extendByLines(qsizetype position) {
    const TextDocument::ClickedSelection lines = *document_.clickedLine();
    if (keepClickedSelection(lines, position)) return;
    const TextBuffer& buffer = document_.buffer();
    const qsizetype line = buffer.lineOf(position);
    if (position < lines.cursor) {
        document_.setSelection(lines.cursor, buffer.lineStart(line));
    } else {
        document_.setSelection(lines.anchor, document_.navigation().nextCharacter(buffer.lineEnd(line)));
    }
    setClipboardSelection();
    tellSelection(true);
}

}  // namespace hexquill
