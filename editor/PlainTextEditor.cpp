#include "editor/PlainTextEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <limits>

#include "editor/AccessibleEditor.h"

namespace hexquill {

namespace {

// How far around a position word and character boundaries are looked for,
// so that a line of millions of characters is never scanned whole.
constexpr qsizetype kBoundaryReach = 256;
// The surrounding text an input method is given, either side of the caret.
constexpr qsizetype kSurroundingReach = 512;

QString MenuText(const char* text, QKeySequence::StandardKey key) {
    QString label = QCoreApplication::translate("QWidgetTextControl", text);
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    if (!shortcut.isEmpty() && QGuiApplication::styleHints()->showShortcutsInContextMenus()) label += u'\t' + shortcut;
    return label;
}

}  // namespace

PlainTextEditor::PlainTextEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    static const bool accessible = (QAccessible::installFactory(AccessibleEditorFactory), true);
    Q_UNUSED(accessible);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&blink_, &QTimer::timeout, this, [this] {
        cursorShown_ = !cursorShown_;
        viewport()->update(view_.caretRect(cursor_).adjusted(-1, 0, 1, 0));
    });
    relayout();
}

PlainTextEditor::~PlainTextEditor() = default;

QString PlainTextEditor::selectedText() const {
    return buffer_.text().mid(selectionStart(), selectionEnd() - selectionStart());
}

void PlainTextEditor::setPlainText(const QString& text) {
    cursor_ = anchor_ = 0;
    applyEdit(0, buffer_.size(), NormalizeLineBreaks(text));
    history_.clear();
    cursor_ = anchor_ = 0;
    view_.setTop({});
    viewport()->update();
}

void PlainTextEditor::insertPlainText(const QString& text) {
    replaceSelection(text, false);
}

void PlainTextEditor::clear() {
    setPlainText(QString());
}

void PlainTextEditor::selectAll() {
    anchor_ = 0;
    cursor_ = buffer_.size();
    announceCursor();
    viewport()->update();
}

void PlainTextEditor::setSelection(qsizetype anchor, qsizetype cursor) {
    anchor_ = std::clamp<qsizetype>(anchor, 0, buffer_.size());
    cursor_ = std::clamp<qsizetype>(cursor, 0, buffer_.size());
    history_.breakTyping();
    ensureCursorVisible();
}

void PlainTextEditor::copy() {
    if (hasSelection()) QApplication::clipboard()->setText(selectedText());
}

void PlainTextEditor::cut() {
    if (!hasSelection()) return;
    copy();
    replaceSelection(QString(), false);
}

void PlainTextEditor::paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data != nullptr && data->hasText()) replaceSelection(data->text(), false);
}

void PlainTextEditor::undo() {
    if (const auto edit = history_.undo()) {
        applyEdit(edit->position, edit->inserted.size(), edit->removed);
        cursor_ = edit->cursorBefore;
        anchor_ = edit->anchorBefore;
        ensureCursorVisible();
    }
}

void PlainTextEditor::redo() {
    if (const auto edit = history_.redo()) {
        applyEdit(edit->position, edit->removed.size(), edit->inserted);
        cursor_ = anchor_ = edit->position + edit->inserted.size();
        ensureCursorVisible();
    }
}

// ---- Editing

void PlainTextEditor::replaceSelection(const QString& text, bool typed) {
    const QString inserted = NormalizeLineBreaks(text);
    if (inserted.isEmpty() && !hasSelection()) return;
    const qsizetype start = selectionStart();
    const qsizetype length = selectionEnd() - start;
    history_.record({start, buffer_.text().mid(start, length), inserted, cursor_, anchor_}, typed);
    applyEdit(start, length, inserted);
    cursor_ = anchor_ = start + inserted.size();
    ensureCursorVisible();
}

void PlainTextEditor::applyEdit(qsizetype position, qsizetype length, const QString& with) {
    const bool announced = QAccessible::isActive();
    const QString removed = announced ? buffer_.text().mid(position, length) : QString();
    const qsizetype linesBefore = buffer_.lineCount();
    buffer_.replace(position, length, with);
    view_.textReplaced(position, buffer_.lineCount() != linesBefore || with.contains(u'\n'));
    if (announced) announceEdit(position, removed, with);
    wantedX_ = -1;
    viewport()->update();
}

// Deletes the selection, or else what lies between the cursor and
// `position`.
void PlainTextEditor::removeOrSelectionTo(qsizetype position) {
    if (!hasSelection()) anchor_ = position;
    replaceSelection(QString(), false);
}

// ---- Moving

void PlainTextEditor::moveCursor(qsizetype position, bool keepAnchor) {
    cursor_ = std::clamp<qsizetype>(position, 0, buffer_.size());
    if (!keepAnchor) anchor_ = cursor_;
    wantedX_ = -1;
    history_.breakTyping();
    ensureCursorVisible();
    viewport()->update();
}

void PlainTextEditor::moveVertically(qsizetype rows, bool keepAnchor) {
    const qreal x = wantedX_ >= 0 ? wantedX_ : view_.xOf(cursor_);
    EditorView::RowRef row = view_.rowOf(cursor_);
    for (qsizetype moved = 0; moved != rows;) {
        const auto next = rows > 0 ? view_.nextRow(row) : view_.previousRow(row);
        if (!next) break;
        row = *next;
        moved += rows > 0 ? 1 : -1;
    }
    moveCursor(view_.positionInRow(row, x), keepAnchor);
    wantedX_ = x;
}

qsizetype PlainTextEditor::nextCharacter(qsizetype position) const {
    if (position >= buffer_.size()) return buffer_.size();
    const qsizetype line = buffer_.lineOf(position);
    const qsizetype end = buffer_.lineEnd(line);
    if (position == end) return position + 1;
    const qsizetype from = std::max(buffer_.lineStart(line), position - kBoundaryReach);
    const qsizetype to = std::min(end, position + kBoundaryReach);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, QStringView(buffer_.text()).sliced(from, to - from));
    clusters.setPosition(position - from);
    const qsizetype next = clusters.toNextBoundary();
    return next < 0 ? to : from + next;
}

qsizetype PlainTextEditor::previousCharacter(qsizetype position) const {
    if (position <= 0) return 0;
    const qsizetype line = buffer_.lineOf(position);
    const qsizetype start = buffer_.lineStart(line);
    if (position == start) return position - 1;
    const qsizetype from = std::max(start, position - kBoundaryReach);
    const qsizetype to = std::min(buffer_.lineEnd(line), position + kBoundaryReach);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, QStringView(buffer_.text()).sliced(from, to - from));
    clusters.setPosition(position - from);
    const qsizetype previous = clusters.toPreviousBoundary();
    return previous < 0 ? from : from + previous;
}

qsizetype PlainTextEditor::nextWord(qsizetype position) const {
    const qsizetype line = buffer_.lineOf(position);
    const qsizetype end = buffer_.lineEnd(line);
    if (position >= end) return std::min(buffer_.size(), position + 1);
    const qsizetype to = std::min(end, position + kBoundaryReach);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, QStringView(buffer_.text()).sliced(position, to - position));
    // To the start of the next word, past the blanks after this one.
    for (qsizetype at = words.toNextBoundary(); at > 0; at = words.toNextBoundary()) {
        if (at == to - position || (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) return position + at;
    }
    return to;
}

qsizetype PlainTextEditor::previousWord(qsizetype position) const {
    const qsizetype line = buffer_.lineOf(position);
    const qsizetype start = buffer_.lineStart(line);
    if (position <= start) return std::max<qsizetype>(0, position - 1);
    const qsizetype from = std::max(start, position - kBoundaryReach);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, QStringView(buffer_.text()).sliced(from, position - from));
    words.toEnd();
    for (qsizetype at = words.toPreviousBoundary(); at >= 0; at = words.toPreviousBoundary()) {
        if (at == 0 || (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) return from + at;
    }
    return from;
}

qsizetype PlainTextEditor::rowEdge(bool end) const {
    const LineWrapper::Row row = view_.rowRange(view_.rowOf(cursor_));
    if (!end) return row.start;
    const bool lastOfLine = row.end == buffer_.lineEnd(buffer_.lineOf(row.start));
    if (lastOfLine) return row.end;
    // A row that wraps ends before the blank it wrapped at.
    return buffer_.text().at(row.end - 1).isSpace() ? row.end - 1 : row.end;
}

bool PlainTextEditor::moveByKey(QKeyEvent* event) {
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        std::function<void(bool)> go;
    };
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar,
         [this](bool keep) { moveCursor(!keep && hasSelection() ? selectionEnd() : nextCharacter(cursor_), keep); }},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         [this](bool keep) { moveCursor(!keep && hasSelection() ? selectionStart() : previousCharacter(cursor_), keep); }},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, [this](bool keep) { moveCursor(nextWord(cursor_), keep); }},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord,
         [this](bool keep) { moveCursor(previousWord(cursor_), keep); }},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, [this](bool keep) { moveVertically(1, keep); }},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, [this](bool keep) { moveVertically(-1, keep); }},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage,
         [this](bool keep) {
             view_.scrollRows(view_.visibleRows());
             moveVertically(view_.visibleRows(), keep);
         }},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         [this](bool keep) {
             view_.scrollRows(-view_.visibleRows());
             moveVertically(-view_.visibleRows(), keep);
         }},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine,
         [this](bool keep) { moveCursor(rowEdge(false), keep); }},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, [this](bool keep) { moveCursor(rowEdge(true), keep); }},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock,
         [this](bool keep) { moveCursor(buffer_.lineStart(buffer_.lineOf(cursor_)), keep); }},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock,
         [this](bool keep) { moveCursor(buffer_.lineEnd(buffer_.lineOf(cursor_)), keep); }},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, [this](bool keep) { moveCursor(0, keep); }},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
         [this](bool keep) { moveCursor(buffer_.size(), keep); }},
    };
    for (const Move& move : moves) {
        const bool select = event->matches(move.select);
        if (select || event->matches(move.move)) {
            move.go(select);
            return true;
        }
    }
    return false;
}

bool PlainTextEditor::editByKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Delete)) {
        removeOrSelectionTo(nextCharacter(cursor_));
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        removeOrSelectionTo(nextWord(cursor_));
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        removeOrSelectionTo(previousWord(cursor_));
    } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
               event->matches(QKeySequence::InsertLineSeparator)) {
        replaceSelection(QStringLiteral("\n"), false);
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        // One code point back, so that a mark typed onto a letter can be
        // taken off again.
        qsizetype previous = std::max<qsizetype>(0, cursor_ - 1);
        if (previous > 0 && buffer_.text().at(previous).isLowSurrogate() && buffer_.text().at(previous - 1).isHighSurrogate()) {
            --previous;
        }
        removeOrSelectionTo(previous);
    } else {
        return false;
    }
    return true;
}

// ---- The view

void PlainTextEditor::relayout() {
    view_.setGeometry(font(), viewport()->size());
    viewport()->update();
}

void PlainTextEditor::ensureCursorVisible() {
    view_.ensureVisible(cursor_);
    restartBlinking();
    announceCursor();
    viewport()->update();
}

void PlainTextEditor::announceEdit(qsizetype position, const QString& removed, const QString& inserted) {
    const auto at = static_cast<int>(position);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, at, inserted);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, at, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(this, at, removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void PlainTextEditor::announceCursor() {
    if (!QAccessible::isActive()) return;
    if (hasSelection()) {
        QAccessibleTextSelectionEvent selected(this, static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()));
        QAccessible::updateAccessibility(&selected);
    }
    QAccessibleTextCursorEvent moved(this, static_cast<int>(cursor_));
    QAccessible::updateAccessibility(&moved);
}

void PlainTextEditor::restartBlinking() {
    cursorShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0) {
        blink_.start(flash / 2);
    } else {
        blink_.stop();
    }
}

// ---- Events

void PlainTextEditor::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    painter.setPen(palette().text().color());
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    const EditorView::RowRef cursorRow = view_.rowOf(cursor_);
    const int rowHeight = view_.rowHeight();
    std::optional<EditorView::RowRef> row = view_.top();
    for (int y = EditorView::kMargin; row && y < viewport()->height(); y += rowHeight, row = view_.nextRow(*row)) {
        if (y + rowHeight < event->rect().top() || y > event->rect().bottom()) continue;
        const LineWrapper::Row range = view_.rowRange(*row);
        const auto layout = view_.layoutRow(*row);
        QList<QTextLayout::FormatRange> selection;
        if (from < range.end && to > range.start) {
            QTextLayout::FormatRange selected;
            selected.start = static_cast<int>(std::max(from, range.start) - range.start);
            selected.length = static_cast<int>(std::min(to, range.end) - range.start) - selected.start;
            selected.format.setBackground(palette().highlight());
            selected.format.setForeground(palette().highlightedText());
            selection.append(selected);
        }
        const QPointF origin(EditorView::kMargin, y);
        layout->draw(&painter, origin, selection);
        if (hasFocus() && cursorShown_ && cursorRow == *row) {
            const auto& composition = view_.composition();
            const qsizetype inRow = cursor_ - range.start + (composition ? composition->cursor : 0);
            layout->drawCursor(&painter, origin, static_cast<int>(inRow), 1);
        }
    }
}

void PlainTextEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PlainTextEditor::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) relayout();
}

void PlainTextEditor::keyPressEvent(QKeyEvent* event) {
    if (moveByKey(event) || editByKey(event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const char32_t first = text.isEmpty() ? 0 : text.toUcs4().front();
    if (!command && (QChar::isPrint(first) || first == u'\t')) {
        replaceSelection(text, true);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PlainTextEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0) {
            anchor_ = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, buffer_.size());
            cursor_ = std::clamp<qsizetype>(anchor_ + event->replacementLength(), 0, buffer_.size());
        }
        replaceSelection(event->commitString(), true);
    }
    if (event->preeditString().isEmpty()) {
        view_.setComposition(std::nullopt);
    } else {
        Composition composition{cursor_, event->preeditString(), event->preeditString().size()};
        for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor) composition.cursor = attribute.start;
        }
        view_.setComposition(std::move(composition));
    }
    restartBlinking();
    viewport()->update();
    event->accept();
}

QVariant PlainTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    const qsizetype line = buffer_.lineOf(cursor_);
    const qsizetype from = std::max(buffer_.lineStart(line), cursor_ - kSurroundingReach);
    const qsizetype to = std::min(buffer_.lineEnd(line), cursor_ + kSurroundingReach);
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImCursorRectangle:
            return QRectF(view_.caretRect(cursor_).translated(viewport()->pos()));
        case Qt::ImFont:
            return view_.font();
        case Qt::ImCursorPosition:
            return static_cast<int>(cursor_ - from);
        case Qt::ImAnchorPosition:
            return static_cast<int>(std::clamp(anchor_, from, to) - from);
        case Qt::ImAbsolutePosition:
            return static_cast<qlonglong>(cursor_);
        case Qt::ImSurroundingText:
            return buffer_.text().mid(from, to - from);
        case Qt::ImCurrentSelection:
            return selectedText();
        case Qt::ImTextBeforeCursor:
            return buffer_.text().mid(from, cursor_ - from);
        case Qt::ImTextAfterCursor:
            return buffer_.text().mid(cursor_, to - cursor_);
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void PlainTextEditor::mousePressEvent(QMouseEvent* event) {
    const qsizetype position = view_.positionAt(event->position());
    if (event->button() == Qt::LeftButton) {
        selectingWithMouse_ = true;
        moveCursor(position, event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        moveCursor(position, false);
        replaceSelection(QApplication::clipboard()->text(QClipboard::Selection), false);
    }
    wantedX_ = -1;
}

void PlainTextEditor::mouseMoveEvent(QMouseEvent* event) {
    if (!selectingWithMouse_) return;
    // Dragging past the top or bottom scrolls.
    if (event->position().y() < 0) view_.scrollRows(-1);
    if (event->position().y() > viewport()->height()) view_.scrollRows(1);
    cursor_ = view_.positionAt(event->position());
    viewport()->update();
}

void PlainTextEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selectingWithMouse_ = false;
    ensureCursorVisible();
    if (hasSelection() && QApplication::clipboard()->supportsSelection()) {
        QApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
}

void PlainTextEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const qsizetype position = view_.positionAt(event->position());
    const qsizetype end = nextWord(position);
    anchor_ = previousWord(std::min(end, nextCharacter(position)));
    cursor_ = end;
    // The blanks after a word are not part of it.
    while (cursor_ > anchor_ && buffer_.text().at(cursor_ - 1).isSpace()) --cursor_;
    selectingWithMouse_ = false;
    viewport()->update();
}

void PlainTextEditor::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels and touchpads send fractions of a step; they add up.
    wheelTurned_ += event->angleDelta().y() * QApplication::wheelScrollLines();
    const int rows = wheelTurned_ / QWheelEvent::DefaultDeltasPerStep;
    wheelTurned_ -= rows * QWheelEvent::DefaultDeltasPerStep;
    view_.scrollRows(-rows);
    viewport()->update();
    event->accept();
}

// Tab types a tab, as in any plain editor, instead of moving the focus on.
bool PlainTextEditor::focusNextPrevChild(bool) {
    return false;
}

void PlainTextEditor::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // Qt's own texts, so that they come in the interface's language.
    menu.addAction(MenuText("&Undo", QKeySequence::Undo), this, &PlainTextEditor::undo)->setEnabled(history_.canUndo());
    menu.addAction(MenuText("&Redo", QKeySequence::Redo), this, &PlainTextEditor::redo)->setEnabled(history_.canRedo());
    menu.addSeparator();
    menu.addAction(MenuText("Cu&t", QKeySequence::Cut), this, &PlainTextEditor::cut)->setEnabled(hasSelection());
    menu.addAction(MenuText("&Copy", QKeySequence::Copy), this, &PlainTextEditor::copy)->setEnabled(hasSelection());
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    menu.addAction(MenuText("&Paste", QKeySequence::Paste), this, &PlainTextEditor::paste)
        ->setEnabled(clipboard != nullptr && clipboard->hasText());
    menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Delete"), this, [this] {
        replaceSelection(QString(), false);
    })->setEnabled(hasSelection());
    menu.addSeparator();
    menu.addAction(MenuText("Select All", QKeySequence::SelectAll), this, &PlainTextEditor::selectAll)
        ->setEnabled(buffer_.size() > 0);
    menu.exec(event->globalPos());
}

void PlainTextEditor::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlinking();
    viewport()->update();
}

// Text dragged in from elsewhere lands where it is dropped.
void PlainTextEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void PlainTextEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) return;
    cursor_ = anchor_ = view_.positionAt(event->position());
    viewport()->update();
    event->acceptProposedAction();
}

void PlainTextEditor::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText()) return;
    cursor_ = anchor_ = view_.positionAt(event->position());
    replaceSelection(event->mimeData()->text(), false);
    event->acceptProposedAction();
    setFocus();
}

void PlainTextEditor::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

}  // namespace hexquill
