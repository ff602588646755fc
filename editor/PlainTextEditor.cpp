#include "editor/PlainTextEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <new>

#include "editor/AccessibleEditor.h"
#include "editor/control/InputRules.h"

namespace hexquill {

namespace {

// The text around the caret an input method is given: the whole line when
// it is short, a window around the caret in a long one.
constexpr qsizetype kSurroundingReach = 512;
// A selection longer than this is not handed to an input method.
constexpr qsizetype kLongestSelectionForInput = 65536;

QString MenuText(const char* text, std::optional<QKeySequence::StandardKey> key = std::nullopt) {
    QString label = QCoreApplication::translate("QWidgetTextControl", text);
    if (!key || QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
        return label;
    }
    const QString shortcut = QKeySequence(*key).toString(QKeySequence::NativeText);
    return shortcut.isEmpty() ? label : label + u'\t' + shortcut;
}

// An action named and, where the theme has one, drawn as Qt's own.
QAction* AddMenuAction(QMenu& menu, const QString& text, const char* name, const char* icon, bool enabled) {
    QAction* action = menu.addAction(text);
    action->setEnabled(enabled);
    action->setObjectName(QLatin1String(name));
    const QIcon themed = QIcon::fromTheme(QLatin1String(icon));
    if (!themed.isNull()) action->setIcon(themed);
    return action;
}

}  // namespace

PlainTextEditor::PlainTextEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    static const bool accessible = (QAccessible::installFactory(AccessibleEditorFactory), true);
    Q_UNUSED(accessible);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setInputMethodHints(Qt::ImhMultiLine);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    relayout();
}

PlainTextEditor::~PlainTextEditor() = default;

QString PlainTextEditor::selectedText() const {
    return document_.selectedText();
}

std::pair<qsizetype, qsizetype> PlainTextEditor::rowEdges(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, buffer_.size());
    return {rowEdge(position, false), rowEdge(position, true)};
}

void PlainTextEditor::ensurePositionVisible(qsizetype position) {
    view_.ensureVisible(std::clamp<qsizetype>(position, 0, buffer_.size()));
    viewport()->update();
    updateMicroFocus();
}

void PlainTextEditor::setPlainText(const QString& text) {
    const TextDocument::CaretChange caretChange(document_);
    document_.tryOrReportOutOfMemory([&] {
        const QString normalized = NormalizeLineBreaks(text);
        document_.setComposition(std::nullopt);
        if (document_.setPlainText(normalized)) view_.setTop({});
    });
    verticalX_.reset();
}

void PlainTextEditor::insertPlainText(const QString& text) {
    document_.tryOrReportOutOfMemory([&] {
        replace(selectionStart(), selectionEnd(), NormalizeLineBreaks(text), EditHistory::Kind::Other);
        ensureCursorVisible();
    });
}

void PlainTextEditor::clear() {
    setPlainText(QString());
}

void PlainTextEditor::selectAll() {
    const TextDocument::CaretChange caretChange(document_);
    document_.setAnchor(0);
    document_.setCursor(buffer_.size());
    verticalX_.reset();
}

void PlainTextEditor::setSelection(qsizetype anchor, qsizetype cursor) {
    const TextDocument::CaretChange caretChange(document_);
    document_.setAnchor(std::clamp<qsizetype>(anchor, 0, buffer_.size()));
    document_.setCursor(std::clamp<qsizetype>(cursor, 0, buffer_.size()));
    verticalX_.reset();
    ensureCursorVisible();
}

void PlainTextEditor::copy() {
    if (!hasSelection()) return;
    document_.tryOrReportOutOfMemory([&] {
        QApplication::clipboard()->setText(selectedText());
    });
}

void PlainTextEditor::cut() {
    if (!hasSelection()) return;
    copy();
    removeSelectedText();
    ensureCursorVisible();
}

void PlainTextEditor::paste() {
    insertFromMimeData(QApplication::clipboard()->mimeData());
}

void PlainTextEditor::undo() {
    const TextDocument::CaretChange caretChange(document_);
    if (!document_.undo()) return;
    verticalX_.reset();
    ensureCursorVisible();
}

void PlainTextEditor::redo() {
    const TextDocument::CaretChange caretChange(document_);
    if (!document_.redo()) return;
    verticalX_.reset();
    ensureCursorVisible();
}

// ---- Editing

// An edit the user makes: one undo step, the caret after it. False when
// the memory for it could not be had; the text is then as it was.
bool PlainTextEditor::replace(qsizetype from, qsizetype to, const QString& text, EditHistory::Kind kind,
                              EditOrigin origin) {
    if (!document_.replace(from, to, text, kind, origin)) return false;
    verticalX_.reset();
    return true;
}

void PlainTextEditor::insertTyped(const QString& text) {
    const auto kind = hasSelection() ? EditHistory::Kind::Other : EditHistory::Kind::Typed;
    replace(selectionStart(), selectionEnd(), NormalizeLineBreaks(text), kind);
}

// A paste or a drop: plain text only, and an empty one changes nothing.
void PlainTextEditor::insertFromMimeData(const QMimeData* data) {
    if (data == nullptr || !data->hasText()) return;
    document_.tryOrReportOutOfMemory([&] {
        const QString text = NormalizeLineBreaks(data->text());
        if (!text.isEmpty()) replace(selectionStart(), selectionEnd(), text, EditHistory::Kind::Other, {.pasted = true});
        ensureCursorVisible();
    });
}

void PlainTextEditor::removeSelectedText() {
    if (hasSelection()) replace(selectionStart(), selectionEnd(), QString(), EditHistory::Kind::Other);
}

// Backspace and Delete: the selection, or else one character.
void PlainTextEditor::deleteCharacter(bool forward) {
    verticalX_.reset();
    if (hasSelection()) {
        removeSelectedText();
        return;
    }
    const qsizetype caret = cursorPosition();
    const qsizetype other = forward ? navigation_.nextCharacter(caret) : navigation_.previousCodePoint(caret);
    const qsizetype from = std::min(caret, other);
    const qsizetype to = std::max(caret, other);
    if (from == to) return;
    const bool lineBreak = buffer_.lineOf(from) != buffer_.lineOf(to);
    replace(from, to, QString(), lineBreak ? EditHistory::Kind::Other : EditHistory::Kind::CharacterRemoved);
}

// Ctrl+Backspace and the like: the selection, or else up to `position`.
void PlainTextEditor::removeTo(qsizetype position) {
    verticalX_.reset();
    if (!hasSelection()) document_.setCursor(position);
    removeSelectedText();
}

// ---- Moving

void PlainTextEditor::moveCursorTo(qsizetype position, bool keepAnchor) {
    document_.moveCursorTo(position, keepAnchor);
    verticalX_.reset();
}

qsizetype PlainTextEditor::rowEdge(qsizetype position, bool end) const {
    const EditorView::RowRef ref = view_.rowAt(position);
    const EditorView::Row row = view_.row(ref);
    if (!end) return row.start;
    if (row.end == row.start || view_.isLastRowOfLine(ref)) return buffer_.lineEnd(ref.line);
    // Qt takes a wrapped row to end before the blank it wrapped at.
    return buffer_.at(row.end - 1).isSpace() ? row.end - 1 : row.end;
}

bool PlainTextEditor::moveVertically(bool down, bool keepAnchor) {
    const EditorView::RowRef row = view_.rowAt(cursorPosition());
    const auto target = down ? view_.nextRow(row) : view_.previousRow(row);
    if (!target) return false;
    const qreal x = verticalX_.value_or(view_.xOf(cursorPosition()));
    const qsizetype position = view_.positionInRow(*target, x);
    const bool moved = position != cursorPosition();
    document_.setCursor(position);
    if (!keepAnchor) document_.setAnchor(cursorPosition());
    verticalX_ = x;
    return moved;
}

const PlainTextEditor::KeyMove* PlainTextEditor::keyMoveFor(const QKeyEvent* event) {
    // In the order QWidgetTextControl tries them.
    static constexpr KeyMove kMoves[] = {
        {QKeySequence::MoveToNextChar, Move::Right, false},
        {QKeySequence::MoveToPreviousChar, Move::Left, false},
        {QKeySequence::SelectNextChar, Move::Right, true},
        {QKeySequence::SelectPreviousChar, Move::Left, true},
        {QKeySequence::SelectNextWord, Move::WordRight, true},
        {QKeySequence::SelectPreviousWord, Move::WordLeft, true},
        {QKeySequence::SelectStartOfLine, Move::LineStart, true},
        {QKeySequence::SelectEndOfLine, Move::LineEnd, true},
        {QKeySequence::SelectStartOfBlock, Move::BlockStart, true},
        {QKeySequence::SelectEndOfBlock, Move::BlockEnd, true},
        {QKeySequence::SelectStartOfDocument, Move::Start, true},
        {QKeySequence::SelectEndOfDocument, Move::End, true},
        {QKeySequence::SelectPreviousLine, Move::Up, true},
        {QKeySequence::SelectNextLine, Move::Down, true},
        {QKeySequence::MoveToNextWord, Move::WordRight, false},
        {QKeySequence::MoveToPreviousWord, Move::WordLeft, false},
        {QKeySequence::MoveToEndOfBlock, Move::BlockEnd, false},
        {QKeySequence::MoveToStartOfBlock, Move::BlockStart, false},
        {QKeySequence::MoveToNextLine, Move::Down, false},
        {QKeySequence::MoveToPreviousLine, Move::Up, false},
        {QKeySequence::MoveToStartOfLine, Move::LineStart, false},
        {QKeySequence::MoveToEndOfLine, Move::LineEnd, false},
        {QKeySequence::MoveToStartOfDocument, Move::Start, false},
        {QKeySequence::MoveToEndOfDocument, Move::End, false},
    };
    const auto found = std::find_if(std::begin(kMoves), std::end(kMoves), [event](const KeyMove& m) { return event->matches(m.key); });
    return found != std::end(kMoves) ? found : nullptr;
}

bool PlainTextEditor::moveByKey(QKeyEvent* event) {
    const KeyMove* const keyMove = keyMoveFor(event);
    if (keyMove == nullptr) return false;
    Move move = keyMove->move;
    const bool keep = keyMove->keepAnchor;
    const TextDocument::CaretChange caretChange(document_);

    const EditorView::RowRef row = view_.rowAt(cursorPosition());
    // Selecting a line up from the first row, or down from the last, goes
    // to the text's start or end.
    if (keep && move == Move::Up && !view_.previousRow(row)) move = Move::Start;
    if (keep && move == Move::Down && !view_.nextRow(row)) move = Move::End;
    if (move == Move::Up || move == Move::Down) {
        moveVertically(move == Move::Down, keep);
    } else {
        document_.setCursor(moveTarget(move, keep, row.line));
        if (!keep) document_.setAnchor(cursorPosition());
        verticalX_.reset();
    }
    ensureCursorVisible();
    return true;
}

// Where a move along the text takes the caret from its line `line`.
qsizetype PlainTextEditor::moveTarget(Move move, bool keepAnchor, qsizetype line) const {
    // In a right-to-left line the arrows go the other way through the text.
    const bool rightToLeft = view_.lineDirection(line) == Qt::RightToLeft;
    const bool forward = (move == Move::Right || move == Move::WordRight) != rightToLeft;
    switch (move) {
        case Move::Left:
        case Move::Right:
            if (!keepAnchor && hasSelection()) return forward ? selectionEnd() : selectionStart();
            return forward ? navigation_.nextCharacter(cursorPosition()) : navigation_.previousCharacter(cursorPosition());
        case Move::WordLeft:
        case Move::WordRight:
            return forward ? navigation_.nextWord(cursorPosition()) : navigation_.previousWord(cursorPosition());
        case Move::LineStart:
            return rowEdge(cursorPosition(), false);
        case Move::LineEnd:
            return rowEdge(cursorPosition(), true);
        case Move::BlockStart:
            return buffer_.lineStart(line);
        case Move::BlockEnd:
            return buffer_.lineEnd(line);
        case Move::Start:
            return 0;
        default:
            return buffer_.size();
    }
}

qreal PlainTextEditor::caretTop() const {
    return view_.rowY(view_.rowAt(cursorPosition()));
}

// QPlainTextEdit's page step: the row that did not fit comes to the top,
// and the caret goes down row by row until it is as far down the viewport
// as it was.
void PlainTextEditor::pageUpDown(bool down, bool keepAnchor) {
    const TextDocument::CaretChange caretChange(document_);
    if (!pageCaretY_) {
        ensureCursorVisible();
        pageCaretY_ = caretTop();
    }
    qreal lastY = *pageCaretY_;
    bool moved = false;
    if (down) {
        if (const auto top = view_.pageDownTop()) {
            view_.setTop(*top);
        } else {
            lastY = viewport()->height();
        }
        do moved = moveVertically(true, keepAnchor);
        while (moved && caretTop() < lastY);
    } else {
        if (view_.top() == EditorView::RowRef{}) lastY = 0;
        view_.setTop(view_.pageUpTop());
        do moved = moveVertically(false, keepAnchor);
        while (moved && caretTop() > lastY);
    }
    const std::optional<qreal> kept = pageCaretY_;
    ensureCursorVisible();
    if (keepAnchor) setClipboardSelection();
    pageCaretY_ = kept;
    viewport()->update();
}

void PlainTextEditor::selectWordAt(qsizetype position) {
    document_.setCaret(position);
    if (const auto start = navigation_.startOfWord(position)) document_.setCaret(*start);
    if (const auto end = navigation_.endOfWord(cursorPosition())) document_.setCursor(*end);
}

// What a double or triple click just selected, for a later drag or
// shift-click to extend.
std::optional<TextDocument::ClickedSelection> PlainTextEditor::clickedSelection() const {
    if (!hasSelection()) return std::nullopt;
    return TextDocument::ClickedSelection{anchorPosition(), cursorPosition(), view_.xOf(cursorPosition())};
}

// A drag or shift-click after a double click selects whole words.
void PlainTextEditor::extendByWords(qsizetype position, qreal x) {
    const TextDocument::ClickedSelection word = *document_.clickedWord();
    const qsizetype wordStart = std::min(word.anchor, word.cursor);
    const qsizetype wordEnd = std::max(word.anchor, word.cursor);
    if (position >= wordStart && position <= wordEnd) {
        document_.setAnchor(word.anchor);
        document_.setCursor(word.cursor);
        verticalX_ = word.x;
        return;
    }
    const auto start = navigation_.startOfWord(position);
    if (!start) return;
    const auto end = navigation_.endOfWord(*start);
    if (!end || *end == *start || view_.rowAt(*start) != view_.rowAt(*end)) return;
    const qreal startX = view_.xOf(*start);
    const qreal endX = view_.xOf(*end);
    if (x < startX || x > endX) return;
    document_.setAnchor(position < word.cursor ? wordEnd : wordStart);
    document_.setCursor(x - startX < endX - x ? *start : *end);
    verticalX_.reset();
    setClipboardSelection();
}

// A drag or shift-click after a triple click selects whole lines.
void PlainTextEditor::extendByLines(qsizetype position) {
    const TextDocument::ClickedSelection lines = *document_.clickedLine();
    if (position >= lines.anchor && position <= lines.cursor) {
        document_.setAnchor(lines.anchor);
        document_.setCursor(lines.cursor);
        verticalX_ = lines.x;
        return;
    }
    const qsizetype line = buffer_.lineOf(position);
    if (position < lines.cursor) {
        document_.setAnchor(lines.cursor);
        document_.setCursor(buffer_.lineStart(line));
    } else {
        document_.setAnchor(lines.anchor);
        document_.setCursor(navigation_.nextCharacter(buffer_.lineEnd(line)));
    }
    verticalX_.reset();
    setClipboardSelection();
}

// ---- Input methods

// As in Qt: what the input method does not commit is dropped.
void PlainTextEditor::commitComposition() {
    if (!isComposing() || askMethod([] { QGuiApplication::inputMethod()->commit(); })) return;
    document_.setComposition(std::nullopt);
    caretHidden_ = false;
    viewport()->update();
}

void PlainTextEditor::finishComposition() {
    if (!isComposing() || askMethod([] { QGuiApplication::inputMethod()->commit(); })) return;
    // The method kept it: the editor commits what it shows, and the method
    // forgets it.
    const QString shown = document_.composition()->text;
    QInputMethodEvent commit;
    commit.setCommitString(shown);
    QCoreApplication::sendEvent(this, &commit);
    commitEcho_.expect(shown);
    QGuiApplication::inputMethod()->reset();
}

// Has the input method act on its composition (commit it, or take a click
// in it); true when that ended the composition, whose commit ibus then
// repeats.
bool PlainTextEditor::askMethod(const std::function<void()>& ask) {
    const QString shown = document_.composition()->text;
    ask();
    if (isComposing()) return false;
    commitEcho_.expect(shown);
    return true;
}

std::optional<qsizetype> PlainTextEditor::compositionOffsetAt(QPointF point) const {
    const auto& composition = document_.composition();
    if (!composition) return std::nullopt;
    const EditorView::RowRef ref = view_.rowAt(composition->position);
    const std::optional<int> top = view_.rowTop(ref);
    if (!top || point.y() < *top || point.y() >= *top + view_.rowHeight()) return std::nullopt;
    const EditorView::Row row = view_.row(ref);
    const auto layout = view_.layoutRow(ref);
    const int offset = layout->lineAt(0).xToCursor(point.x() - EditorView::kMargin);
    const qsizetype inComposition = offset - row.compositionAt + row.compositionFrom;
    if (offset < row.compositionAt || offset > row.compositionAt + row.compositionLength) return std::nullopt;
    return inComposition;
}

// Where the text given to an input method starts: Qt gives the whole line.
qsizetype PlainTextEditor::surroundingStart() const {
    const qsizetype line = buffer_.lineOf(cursorPosition());
    const qsizetype start = buffer_.lineStart(line);
    if (buffer_.lineEnd(line) - start <= 2 * kSurroundingReach) return start;
    return std::max(start, cursorPosition() - kSurroundingReach);
}

void PlainTextEditor::inputMethodEvent(QInputMethodEvent* event) {
    const TextDocument::CaretChange caretChange(document_);
    const QString composing = isComposing() ? document_.composition()->text : QString();
    const bool gettingInput = !event->commitString().isEmpty() || event->preeditString() != composing ||
                              event->replacementLength() > 0;
    view_.beginChanges();
    document_.setComposition(std::nullopt);
    if (gettingInput && (hasSelection() || !event->commitString().isEmpty() || event->replacementLength() > 0) &&
        !commitInput(*event, caretChange.oldCursor())) {
        view_.endChanges();
        event->accept();
        return;
    }

    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type != QInputMethodEvent::Selection) continue;
        const qsizetype base = surroundingStart();
        document_.setAnchor(std::clamp<qsizetype>(base + attribute.start, 0, buffer_.size()));
        document_.setCursor(std::clamp<qsizetype>(anchorPosition() + attribute.length, 0, buffer_.size()));
    }

    // Even an empty event sets the column Up and Down keep to, as in Qt.
    verticalX_.reset();
    showComposition(*event);
    view_.endChanges();

    const bool empty = event->preeditString().isEmpty() && event->commitString().isEmpty() && event->attributes().isEmpty();
    if (!empty) ensureCursorVisible();
    updateMicroFocus();
    viewport()->update();
    event->accept();
}

// The selection goes, and the commit replaces what the method names around
// the caret: one undo step, as in Qt. The named span counts from the caret
// where it stands, before the selection goes: Qt counts from where the
// selection started, so a method that deletes a selection made left to
// right as the text before the caret (mozc's reconversion does) would take
// as much of the text before it as well. False when the memory for it
// could not be had.
bool PlainTextEditor::commitInput(const QInputMethodEvent& event, qsizetype oldCursor) {
    const qsizetype selectionFrom = selectionStart();
    const qsizetype selectionTo = selectionEnd();
    // A span reaching outside the text is not clamped but dropped, end by
    // end, as Qt's cursor ignores a position out of range.
    const auto inRange = [&](qsizetype p, qsizetype otherwise) { return p >= 0 && p <= buffer_.size() ? p : otherwise; };
    const qsizetype replaceStart = inRange(cursorPosition() + event.replacementStart(), cursorPosition());
    const qsizetype replaceEnd = inRange(replaceStart + event.replacementLength(), replaceStart);
    const qsizetype replaceFrom = std::min(replaceStart, replaceEnd);
    const qsizetype replaceTo = std::max(replaceStart, replaceEnd);
    const qsizetype from = std::min(selectionFrom, replaceFrom);
    const qsizetype to = std::max(selectionTo, replaceTo);
    const QString commit = NormalizeLineBreaks(event.commitString());
    // Apart, the text between the span and the selection stays, and the
    // caret stays where the selection began.
    QString span = commit;
    qsizetype caret = from + commit.size();
    if (replaceTo < selectionFrom) {
        span += buffer_.mid(replaceTo, selectionFrom - replaceTo);
        caret = from + span.size();
    } else if (replaceFrom > selectionTo) {
        span.prepend(buffer_.mid(selectionTo, replaceFrom - selectionTo));
        caret = from;
    }
    const qsizetype firstEdit = selectionTo > selectionFrom ? selectionFrom : replaceFrom;
    const std::optional<qsizetype> caretBefore = firstEdit != oldCursor ? std::optional(oldCursor) : std::nullopt;
    if (!replace(from, to, span, EditHistory::Kind::Other,
                 {.caretBeforeEdit = caretBefore, .replacedByInputMethod = replaceTo > replaceFrom})) {
        return false;
    }
    document_.setCaret(caret);
    return true;
}

// The event's composition, if any, shown at the caret with its formats and
// its own caret.
void PlainTextEditor::showComposition(const QInputMethodEvent& event) {
    caretHidden_ = false;
    if (event.preeditString().isEmpty()) return;
    Composition composition{cursorPosition(), event.preeditString(), event.preeditString().size()};
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            composition.cursor = std::clamp<qsizetype>(attribute.start, 0, composition.text.size());
            caretHidden_ = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) composition.formats.append({attribute.start, attribute.length, format});
        }
    }
    std::sort(composition.formats.begin(), composition.formats.end(),
              [](const auto& a, const auto& b) { return a.start < b.start; });
    document_.setComposition(std::move(composition));
}

QVariant PlainTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    return inputMethodQuery(query, QVariant());
}

// The caret's box for an input method, in the widget: where it really
// is, above or below the viewport when scrolled out of it.
QRectF PlainTextEditor::inputMethodRect(qsizetype position) const {
    QRect rect = view_.caretRect(position);
    if (rect.isEmpty()) {
        const EditorView::RowRef row = view_.rowAt(position);
        const int y = row < view_.top() ? -view_.rowHeight() : viewport()->height();
        rect = QRect(qFloor(view_.xOf(position)), y, 1, view_.rowHeight());
    }
    return QRectF(rect.translated(viewport()->pos()));
}

QVariant PlainTextEditor::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
    const qsizetype base = surroundingStart();
    const qsizetype line = buffer_.lineOf(cursorPosition());
    const qsizetype lineEnd = buffer_.lineEnd(line);
    const qsizetype end = lineEnd - buffer_.lineStart(line) <= 2 * kSurroundingReach
                              ? lineEnd
                              : std::min(lineEnd, cursorPosition() + kSurroundingReach);
    const auto positionAtArgument = [&]() -> std::optional<qsizetype> {
        if (argument.userType() != QMetaType::QPointF || argument.toPointF().isNull()) return std::nullopt;
        return view_.positionAt(argument.toPointF() - viewport()->pos());
    };
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImReadOnly:
            return false;
        case Qt::ImHints:
        case Qt::ImInputItemClipRectangle:
            return QAbstractScrollArea::inputMethodQuery(query);
        case Qt::ImCursorRectangle:
            return inputMethodRect(cursorPosition());
        case Qt::ImAnchorRectangle:
            return inputMethodRect(anchorPosition());
        case Qt::ImFont:
            return view_.font();
        case Qt::ImMaximumTextLength:
            return QVariant();  // no limit
        case Qt::ImCursorPosition:
            return static_cast<int>(positionAtArgument().value_or(cursorPosition()) - base);
        case Qt::ImAnchorPosition:
            return static_cast<int>(std::clamp(anchorPosition(), base, end) - base);
        case Qt::ImAbsolutePosition:
            return static_cast<qlonglong>(positionAtArgument().value_or(cursorPosition()));
        case Qt::ImSurroundingText:
            return buffer_.mid(base, end - base);
        case Qt::ImCurrentSelection:
            return selectionEnd() - selectionStart() <= kLongestSelectionForInput ? selectedText() : QString();
        // A negative length asks, as in Qt, for the caret's line on that
        // side of it, and never reaches across the caret.
        case Qt::ImTextBeforeCursor: {
            const qsizetype reach = argument.isValid() ? argument.toInt() : 1024;
            const qsizetype from = reach < 0 ? buffer_.lineStart(line) : std::max<qsizetype>(0, cursorPosition() - reach);
            return buffer_.mid(from, cursorPosition() - from);
        }
        case Qt::ImTextAfterCursor: {
            const qsizetype reach = argument.isValid() ? argument.toInt() : 1024;
            return buffer_.mid(cursorPosition(), reach < 0 ? lineEnd - cursorPosition() : reach);
        }
        default:
            return QVariant();
    }
}

// ---- Showing

void PlainTextEditor::relayout() {
    view_.setGeometry(font(), viewport()->size());
    viewport()->update();
    updateMicroFocus();
}

void PlainTextEditor::ensureCursorVisible() {
    // Qt scrolls only when the caret is out of sight, and then to the row
    // where a composition starts, though its caret may be on the next.
    if (!view_.isCaretInSight(cursorPosition())) view_.ensureVisible(cursorPosition());
    viewport()->update();
    updateMicroFocus();
}

// After the text changed: the view finds its rows again, screen readers
// hear of it as QPlainTextEdit tells them.
void PlainTextEditor::textChanged(qsizetype position, qsizetype removed, const QString& removedText,
                                  const QString& inserted, bool linesChanged) {
    view_.textReplaced(position, removed, inserted.size(), linesChanged);
    if (!QAccessible::isActive()) return;
    if (removed == 0 && !inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(this, static_cast<int>(position), inserted);
        QAccessible::updateAccessibility(&event);
    } else if (removed > 0 && inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, static_cast<int>(position), removedText);
        QAccessible::updateAccessibility(&event);
    } else if (removed > 0) {
        QAccessibleTextUpdateEvent event(this, static_cast<int>(position), removedText, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void PlainTextEditor::compositionChanged(std::optional<qsizetype> oldPosition) {
    view_.compositionChanged(oldPosition);
}

void PlainTextEditor::memoryRanOut() {
    Q_EMIT outOfMemory();
}

// After the caret or the anchor may have moved: screen readers and input
// methods hear of it, the caret shows at once.
void PlainTextEditor::caretChanged(qsizetype oldCursor, qsizetype oldAnchor) {
    // Page steps remember where the caret stood until it moves.
    if (cursorPosition() != oldCursor) pageCaretY_.reset();
    caretOn_ = hasFocus();
    if (QAccessible::isActive() && (cursorPosition() != oldCursor || anchorPosition() != oldAnchor)) {
        if (hasSelection() || oldCursor != oldAnchor) {
            QAccessibleTextSelectionEvent selected(this, static_cast<int>(anchorPosition()), static_cast<int>(cursorPosition()));
            QAccessible::updateAccessibility(&selected);
        }
        if (cursorPosition() != oldCursor) {
            QAccessibleTextCursorEvent moved(this, static_cast<int>(cursorPosition()));
            QAccessible::updateAccessibility(&moved);
        }
    }
    viewport()->update();
    updateMicroFocus();
}

void PlainTextEditor::setClipboardSelection() {
    QClipboard* clipboard = QApplication::clipboard();
    if (!hasSelection() || !clipboard->supportsSelection()) return;
    document_.tryOrReportOutOfMemory([&] {
        clipboard->setText(selectedText(), QClipboard::Selection);
    });
}

void PlainTextEditor::restartBlinking() {
    blinkTimer_.stop();
    caretOn_ = hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash >= 2) blinkTimer_.start(flash / 2, this);
    viewport()->update();
}

bool PlainTextEditor::canInsertFromMimeData(const QMimeData* data) const {
    return data != nullptr && data->hasText() && !data->text().isEmpty();
}

// What a file manager offers for dropped files: their addresses, as a list
// and as text. The files are meant, not their addresses.
QStringList PlainTextEditor::droppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        files.append(url.toLocalFile());
    }
    return files;
}

bool PlainTextEditor::canDrop(const QMimeData* data) const {
    return !droppedFiles(data).isEmpty() || canInsertFromMimeData(data);
}

// Files are only ever read: a move would have the file manager delete them.
void PlainTextEditor::acceptDrag(QDropEvent* event) const {
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ---- Events

bool PlainTextEditor::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCommonTextEditShortcut(*key)) {
            key->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        ensureCursorVisible();
        const QPoint at = view_.caretRect(cursorPosition()).center();
        QContextMenuEvent atCaret(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&atCaret);
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void PlainTextEditor::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    EditorView::Highlights highlights;
    highlights.selectionStart = selectionStart();
    highlights.selectionEnd = selectionEnd();
    highlights.selectionFormat.setBackground(palette().brush(group, QPalette::Highlight));
    highlights.selectionFormat.setForeground(palette().brush(group, QPalette::HighlightedText));
    QStyleOption option;
    option.initFrom(this);
    highlights.fullWidthSelection = style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this);
    if (dropCaret_) {
        highlights.caret = dropCaret_;
    } else if (caretOn_ && !caretHidden_ && hasFocus()) {
        highlights.caret = cursorPosition();
    }
    view_.paint(painter, event->rect(), palette(), highlights);
}

void PlainTextEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PlainTextEditor::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) relayout();
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) autoScrollTimer_.stop();
}

void PlainTextEditor::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        setClipboardSelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    for (const auto& [key, down, keep] : {std::tuple{QKeySequence::SelectPreviousPage, false, true},
                                          std::tuple{QKeySequence::SelectNextPage, true, true},
                                          std::tuple{QKeySequence::MoveToPreviousPage, false, false},
                                          std::tuple{QKeySequence::MoveToNextPage, true, false}}) {
        if (event->matches(key)) {
            pageUpDown(down, keep);
            event->accept();
            return;
        }
    }
    if (!moveByKey(event)) {
        if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier))) {
            deleteCharacter(false);
        } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
                   event->matches(QKeySequence::InsertLineSeparator)) {
            replace(selectionStart(), selectionEnd(), QStringLiteral("\n"), EditHistory::Kind::Other);
        } else if (event->matches(QKeySequence::Undo)) {
            undo();
        } else if (event->matches(QKeySequence::Redo)) {
            redo();
        } else if (event->matches(QKeySequence::Cut)) {
            cut();
        } else if (event->matches(QKeySequence::Paste)) {
            const bool selection = QApplication::clipboard()->supportsSelection() &&
                                   event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                                   event->key() == Qt::Key_Insert;
            insertFromMimeData(QApplication::clipboard()->mimeData(selection ? QClipboard::Selection : QClipboard::Clipboard));
        } else if (event->matches(QKeySequence::Delete)) {
            deleteCharacter(true);
        } else if (event->matches(QKeySequence::Backspace)) {
            deleteCharacter(false);
        } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
            removeTo(navigation_.nextWord(cursorPosition()));
        } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
            removeTo(navigation_.previousWord(cursorPosition()));
        } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
            const qsizetype lineEnd = buffer_.lineEnd(buffer_.lineOf(cursorPosition()));
            removeTo(cursorPosition() == lineEnd - 1 ? navigation_.nextCharacter(cursorPosition()) : lineEnd);
        } else if (IsAcceptableInput(*event)) {
            insertTyped(event->text());
        } else {
            event->ignore();
            return;
        }
    }
    setClipboardSelection();
    event->accept();
    caretOn_ = true;
    ensureCursorVisible();
}

void PlainTextEditor::mousePressEvent(QMouseEvent* event) {
    pressPosition_ = event->position().toPoint();
    mightStartDrag_ = false;
    if (isComposing() && compositionOffsetAt(event->position())) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const TextDocument::CaretChange caretChange(document_);
    selectingWithMouse_ = true;
    commitComposition();
    if (tripleClickTimer_.isActive() && isNearTripleClickPoint(event->position())) {
        const qsizetype line = buffer_.lineOf(cursorPosition());
        document_.setAnchor(buffer_.lineStart(line));
        document_.setCursor(navigation_.nextCharacter(buffer_.lineEnd(line)));
        document_.clickedLine() = clickedSelection();
        tripleClickTimer_.stop();
        verticalX_.reset();
    } else {
        const qsizetype position = view_.positionAt(event->position());
        if (event->modifiers() == Qt::ShiftModifier) {
            if (document_.clickedLine()) {
                extendByLines(position);
            } else if (document_.clickedWord()) {
                extendByWords(position, event->position().x());
            } else {
                moveCursorTo(position, true);
            }
        } else if (hasSelection() && position >= selectionStart() && position <= selectionEnd()) {
            // Pressed on the selection: it may be dragged away.
            mightStartDrag_ = true;
            return;
        } else {
            moveCursorTo(position, false);
        }
    }
    ensureCursorVisible();
}

// Qt measures the third click from the line at the top, so that after
// scrolling it is the same text, not the same place on the screen, that
// makes a triple-click.
bool PlainTextEditor::isNearTripleClickPoint(QPointF point) const {
    const auto near = [](QPointF a, QPointF b) { return (a - b).manhattanLength() < QApplication::startDragDistance(); };
    if (view_.top() == tripleClickPoint_.top) return near(point, tripleClickPoint_.inViewport);
    const std::optional<QPointF> inTopLine = view_.pointInTopLine(point);
    return inTopLine && tripleClickPoint_.inTopLine && near(*inTopLine, *tripleClickPoint_.inTopLine);
}

void PlainTextEditor::mouseMoveEvent(QMouseEvent* event) {
    inDrag_ = false;
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint position = event->position().toPoint();
    if (event->source() == Qt::MouseEventNotSynthesized) {
        if (viewport()->rect().contains(position)) {
            autoScrollTimer_.stop();
        } else if (!autoScrollTimer_.isActive()) {
            autoScrollTimer_.start(100, this);
        }
    }
    if (mightStartDrag_) {
        if ((position - pressPosition_).manhattanLength() > QApplication::startDragDistance()) startDrag();
        return;
    }
    const TextDocument::CaretChange caretChange(document_);
    qsizetype target = view_.positionAt(event->position());
    if (isComposing()) {
        const qsizetype pressedAt = view_.positionAt(pressPosition_);
        if (target != pressedAt) {
            commitComposition();
            target = view_.positionAt(event->position());
            moveCursorTo(view_.positionAt(pressPosition_), false);
        }
    }
    if (document_.clickedLine()) {
        extendByLines(target);
    } else if (document_.clickedWord()) {
        extendByWords(target, event->position().x());
    } else if (selectingWithMouse_ && !isComposing()) {
        moveCursorTo(target, true);
    }
}

void PlainTextEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (isComposing()) {
        if (const auto offset = compositionOffsetAt(event->position())) {
            askMethod([&] { QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, static_cast<int>(*offset)); });
            event->accept();
            return;
        }
    }
    const TextDocument::CaretChange caretChange(document_);
    if (mightStartDrag_ && event->button() == Qt::LeftButton) {
        selectingWithMouse_ = false;
        mightStartDrag_ = false;
        document_.setCaret(view_.positionAt(event->position()));
        verticalX_.reset();
    }
    if (selectingWithMouse_) {
        selectingWithMouse_ = false;
        setClipboardSelection();
    } else if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        document_.setCaret(view_.positionAt(event->position()));
        verticalX_.reset();
        insertFromMimeData(QApplication::clipboard()->mimeData(QClipboard::Selection));
    }
    if (event->source() == Qt::MouseEventNotSynthesized && autoScrollTimer_.isActive()) {
        autoScrollTimer_.stop();
        ensureCursorVisible();
    }
}

void PlainTextEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mightStartDrag_ = false;
    commitComposition();
    const TextDocument::CaretChange caretChange(document_);
    const qsizetype position = view_.positionAt(event->position());
    document_.setCaret(position);
    const EditorView::Row row = view_.row(view_.rowAt(position));
    if (row.end > row.start) selectWordAt(position);
    document_.clickedWord() = clickedSelection();
    tripleClickPoint_ = {view_.top(), event->position(), view_.pointInTopLine(event->position())};
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
    setClipboardSelection();
    verticalX_.reset();
}

void PlainTextEditor::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels and touchpads send fractions of a step; they add up.
    wheelTurned_ += event->angleDelta().y() * QApplication::wheelScrollLines();
    const int rows = wheelTurned_ / QWheelEvent::DefaultDeltasPerStep;
    wheelTurned_ -= rows * QWheelEvent::DefaultDeltasPerStep;
    view_.scrollRows(-rows);
    viewport()->update();
    updateMicroFocus();
    event->accept();
}

void PlainTextEditor::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretOn_ = !caretOn_;
        if (hasSelection() && !style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, nullptr, this)) caretOn_ = false;
        viewport()->update(view_.caretRect(cursorPosition()).adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == tripleClickTimer_.timerId()) {
        tripleClickTimer_.stop();
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        // While the button is held outside the viewport, the view keeps
        // scrolling, the faster the further away: Qt's own pace.
        QRect visible = viewport()->rect();
        QPoint position;
        if (inDrag_) {
            position = dragPosition_;
            const int inset = std::min({visible.width() / 3, visible.height() / 3, 20});
            visible.adjust(inset, inset, -inset, -inset);
        } else {
            position = viewport()->mapFromGlobal(QCursor::pos());
            QMouseEvent move(QEvent::MouseMove, position, viewport()->mapToGlobal(position), Qt::LeftButton, Qt::LeftButton,
                             QGuiApplication::keyboardModifiers());
            mouseMoveEvent(&move);
        }
        const int deltaY = std::max(position.y() - visible.top(), visible.bottom() - position.y()) - visible.height();
        if (deltaY >= 0) {
            const int delta = std::max(deltaY, 7);
            autoScrollTimer_.start(4900 / (delta * delta), this);
            if (deltaY > 0) view_.scrollRows(position.y() < visible.center().y() ? -1 : 1);
            viewport()->update();
            updateMicroFocus();
        }
    }
    QAbstractScrollArea::timerEvent(event);
}

// Tab types a tab, as in any plain editor, instead of moving the focus on.
bool PlainTextEditor::focusNextPrevChild(bool) {
    return false;
}

void PlainTextEditor::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own texts, so that they come in the interface's language.
    connect(AddMenuAction(*menu, MenuText("&Undo", QKeySequence::Undo), "edit-undo", "edit-undo", document_.canUndo()), &QAction::triggered,
            this, &PlainTextEditor::undo);
    connect(AddMenuAction(*menu, MenuText("&Redo", QKeySequence::Redo), "edit-redo", "edit-redo", document_.canRedo()), &QAction::triggered,
            this, &PlainTextEditor::redo);
    menu->addSeparator();
    connect(AddMenuAction(*menu, MenuText("Cu&t", QKeySequence::Cut), "edit-cut", "edit-cut", hasSelection()), &QAction::triggered, this,
            &PlainTextEditor::cut);
    connect(AddMenuAction(*menu, MenuText("&Copy", QKeySequence::Copy), "edit-copy", "edit-copy", hasSelection()), &QAction::triggered,
            this, &PlainTextEditor::copy);
    connect(AddMenuAction(*menu, MenuText("&Paste", QKeySequence::Paste), "edit-paste", "edit-paste",
                          canInsertFromMimeData(QApplication::clipboard()->mimeData())),
            &QAction::triggered, this, &PlainTextEditor::paste);
    connect(AddMenuAction(*menu, MenuText("Delete"), "edit-delete", "edit-delete", hasSelection()), &QAction::triggered, this,
            &PlainTextEditor::removeSelectedText);
    menu->addSeparator();
    connect(AddMenuAction(*menu, MenuText("Select All", QKeySequence::SelectAll), "select-all", "edit-select-all", buffer_.size() > 0),
            &QAction::triggered, this, &PlainTextEditor::selectAll);
    menu->popup(event->globalPos());
}

void PlainTextEditor::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlinking();
    updateMicroFocus();
}

void PlainTextEditor::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    caretOn_ = false;
    viewport()->update();
}

void PlainTextEditor::startDrag() {
    selectingWithMouse_ = false;
    mightStartDrag_ = false;
    auto* data = new QMimeData;
    data->setText(selectedText());
    QDrag drag(viewport());
    drag.setMimeData(data);
    const Qt::DropAction action = drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A move into another widget takes the text away here.
    if (action == Qt::MoveAction && drag.target() != viewport()) {
        removeSelectedText();
        ensureCursorVisible();
    }
}

void PlainTextEditor::dragEnterEvent(QDragEnterEvent* event) {
    inDrag_ = true;
    if (!canDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    dropCaret_.reset();
    acceptDrag(event);
}

void PlainTextEditor::dragMoveEvent(QDragMoveEvent* event) {
    dragPosition_ = event->position().toPoint();
    if (!autoScrollTimer_.isActive()) autoScrollTimer_.start(100, this);
    if (!canDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    dropCaret_ = view_.positionAt(event->position());
    viewport()->update();
    acceptDrag(event);
}

void PlainTextEditor::dragLeaveEvent(QDragLeaveEvent*) {
    inDrag_ = false;
    autoScrollTimer_.stop();
    dropCaret_.reset();
    viewport()->update();
}

// Text dropped in lands where it is dropped; text moved within the editor
// leaves its place, the two as one undo step.
void PlainTextEditor::dropEvent(QDropEvent* event) {
    inDrag_ = false;
    autoScrollTimer_.stop();
    dropCaret_.reset();
    if (!canDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // One notice of where the caret ends, after the edit moved it.
    const TextDocument::CaretChange caretChange(document_);
    if (const QStringList files = droppedFiles(event->mimeData()); !files.isEmpty()) {
        document_.setCaret(view_.positionAt(event->position()));
        acceptDrag(event);
        setFocus();
        ensureCursorVisible();
        Q_EMIT filesDropped(files);
        return;
    }
    document_.tryOrReportOutOfMemory([&] {
        qsizetype at = view_.positionAt(event->position());
        const QString text = NormalizeLineBreaks(event->mimeData()->text());
        if (event->dropAction() == Qt::MoveAction && event->source() == viewport() && hasSelection()) {
            const qsizetype from = selectionStart();
            const qsizetype to = selectionEnd();
            const qsizetype spanFrom = std::min(from, at);
            const qsizetype spanTo = std::max(to, at);
            QString span = buffer_.mid(spanFrom, spanTo - spanFrom);
            span.remove(from - spanFrom, to - from);
            const qsizetype insertAt = at < from ? at : (at > to ? at - (to - from) : from);
            span.insert(insertAt - spanFrom, text);
            replace(spanFrom, spanTo, span, EditHistory::Kind::Other, {.caretBeforeEdit = at});
            document_.setCaret(insertAt + text.size());
        } else {
            document_.setCaret(at);
            replace(at, at, text, EditHistory::Kind::Other, {.pasted = true});
        }
        event->acceptProposedAction();
        setFocus();
        ensureCursorVisible();
    });
}

}  // namespace hexquill
