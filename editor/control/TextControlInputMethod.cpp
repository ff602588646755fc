// What an input method does to the text, and what it is told of it: its
// composition, shown at the cursor until it commits; its commits, which
// may replace text around the cursor; the selection it may set; and the
// text around the cursor it asks for.

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QTextCharFormat>

#include "editor/control/TextControl.h"

namespace hexquill {

namespace {

// The text around the cursor an input method is given: the whole line when
// it is short, a window around the cursor in a long one.
constexpr qsizetype kSurroundingReach = 512;
// A selection longer than this is not handed to an input method.
constexpr qsizetype kLongestSelectionForInput = 65536;

// The text and the composition an input method event changes are laid out
// as one, as Qt's edit block has them.
class EditBlock {
public:
    explicit EditBlock(std::function<void()> end) : end_(std::move(end)) {}
    ~EditBlock() { end_(); }
    EditBlock(const EditBlock&) = delete;
    EditBlock& operator=(const EditBlock&) = delete;

private:
    std::function<void()> end_;
};

}  // namespace

void TextControl::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    const qsizetype oldCursor = document_.cursor();
    {
        const TextDocument::CursorChange change(document_);
        Q_EMIT editBlockBegan();
        const EditBlock block([this] { Q_EMIT editBlockEnded(); });
        const QString composing = isComposing() ? document_.composition()->text : QString();
        const bool gettingInput = !event->commitString().isEmpty() || event->preeditString() != composing ||
                                  event->replacementLength() > 0;
        document_.setComposition(std::nullopt);
        if (gettingInput &&
            (document_.hasSelection() || !event->commitString().isEmpty() || event->replacementLength() > 0) &&
            !commitInput(*event)) {
            return;
        }
        setSelectionFromInput(*event);
        showComposition(*event);
    }
    tellSelection(false);
    if (document_.cursor() != oldCursor) tellCursor();
    const bool empty = event->preeditString().isEmpty() && event->commitString().isEmpty() && event->attributes().isEmpty();
    if (!empty) Q_EMIT visibilityRequest();
    Q_EMIT microFocusChanged();
    Q_EMIT updateRequest();
}

// The selection goes, and the commit replaces what the method names around
// the cursor: one undo step, as in Qt. The named span counts from the cursor
// where it stands, before the selection goes: Qt counts from where the
// selection started, so a method that deletes a selection made left to
// right as the text before the cursor (mozc's reconversion does) would take
// as much of the text before it as well. False when the memory for it
// could not be had.
bool TextControl::commitInput(const QInputMethodEvent& event) {
    const qsizetype cursor = document_.cursor();
    const qsizetype size = document_.buffer().size();
    const qsizetype selectionFrom = document_.selectionStart();
    const qsizetype selectionTo = document_.selectionEnd();
    // A span reaching outside the text is not clamped but dropped, end by
    // end, as Qt's cursor ignores a position out of range.
    const auto inRange = [size](qsizetype p, qsizetype otherwise) { return p >= 0 && p <= size ? p : otherwise; };
    const qsizetype replaceStart = inRange(cursor + event.replacementStart(), cursor);
    const qsizetype replaceEnd = inRange(replaceStart + event.replacementLength(), replaceStart);
    const qsizetype replaceFrom = std::min(replaceStart, replaceEnd);
    const qsizetype replaceTo = std::max(replaceStart, replaceEnd);
    const qsizetype from = std::min(selectionFrom, replaceFrom);
    const qsizetype to = std::max(selectionTo, replaceTo);
    // Apart, the text between the span and the selection stays, and the
    // cursor stays where the selection began.
    QString span = event.commitString();
    if (replaceTo < selectionFrom) {
        span += document_.buffer().mid(replaceTo, selectionFrom - replaceTo);
    } else if (replaceFrom > selectionTo) {
        span.prepend(document_.buffer().mid(selectionTo, replaceFrom - selectionTo));
    }
    const qsizetype firstEdit = selectionTo > selectionFrom ? selectionFrom : replaceFrom;
    const std::optional<qsizetype> cursorBefore = firstEdit != cursor ? std::optional(cursor) : std::nullopt;
    if (!document_.replace(from, to, span, EditHistory::Kind::Other,
                           {.cursorBeforeEdit = cursorBefore, .replacedByInputMethod = replaceTo > replaceFrom})) {
        return false;
    }
    if (replaceFrom > selectionTo) document_.setCursor(from, false);
    return true;
}

// The selection the event sets, counted from where the text it was given
// starts. As in Qt, even an event that sets none sets the column Up and
// Down keep to: the cursor moves to where it stands.
void TextControl::setSelectionFromInput(const QInputMethodEvent& event) {
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type != QInputMethodEvent::Selection) continue;
        const qsizetype anchor = std::clamp<qsizetype>(surroundingText().first + attribute.start, 0, document_.buffer().size());
        document_.setSelection(anchor, anchor + attribute.length);
    }
    document_.setSelection(document_.anchor(), document_.cursor());
}

// The event's composition, if any, shown at the cursor with its formats and
// its own cursor, which the method may hide.
void TextControl::showComposition(const QInputMethodEvent& event) {
    if (event.preeditString().isEmpty()) return;
    Composition composition{document_.cursor(), event.preeditString(), event.preeditString().size()};
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            composition.cursor = std::clamp<qsizetype>(attribute.start, 0, composition.text.size());
            composition.cursorVisible = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) composition.formats.append({attribute.start, attribute.length, format});
        }
    }
    std::sort(composition.formats.begin(), composition.formats.end(),
              [](const auto& a, const auto& b) { return a.start < b.start; });
    document_.setComposition(std::move(composition));
}

// As in Qt: what the input method does not commit is dropped.
void TextControl::commitComposition() {
    if (!isComposing() || askMethod([] { QGuiApplication::inputMethod()->commit(); })) return;
    document_.setComposition(std::nullopt);
    Q_EMIT updateRequest();
}

void TextControl::finishComposition() {
    if (!isComposing() || askMethod([] { QGuiApplication::inputMethod()->commit(); })) return;
    // The method kept it: the editor commits what it shows, and the method
    // forgets it.
    const QString shown = document_.composition()->text;
    QInputMethodEvent commit;
    commit.setCommitString(shown);
    QCoreApplication::sendEvent(&widget_, &commit);
    commitEcho_.expect(shown);
    QGuiApplication::inputMethod()->reset();
}

// Has the input method act on its composition (commit it, or take a click
// in it); true when that ended the composition, whose commit ibus then
// repeats.
bool TextControl::askMethod(const std::function<void()>& ask) {
    const QString shown = document_.composition()->text;
    ask();
    if (isComposing()) return false;
    commitEcho_.expect(shown);
    return true;
}

// Qt gives the whole line.
std::pair<qsizetype, qsizetype> TextControl::surroundingText() const {
    const TextBuffer& buffer = document_.buffer();
    const qsizetype cursor = document_.cursor();
    const qsizetype line = buffer.lineOf(cursor);
    const qsizetype start = buffer.lineStart(line);
    const qsizetype end = buffer.lineEnd(line);
    if (end - start <= 2 * kSurroundingReach) return {start, end};
    return {std::max(start, cursor - kSurroundingReach), std::min(end, cursor + kSurroundingReach)};
}

// Asked for text before or after the cursor with a negative length, the
// method gets, as in Qt, the cursor's line on that side of it, never text
// from across the cursor. A point in the argument asks for the position
// there.
QVariant TextControl::inputMethodQuery(Qt::InputMethodQuery query, const QVariant& argument) const {
    const TextBuffer& buffer = document_.buffer();
    const qsizetype cursor = document_.cursor();
    const auto [start, end] = surroundingText();
    const auto positionAtArgument = [&]() -> std::optional<qsizetype> {
        if (argument.userType() != QMetaType::QPointF) return std::nullopt;
        return layout_->positionAt(argument.toPointF());
    };
    const qsizetype reach = argument.isValid() ? argument.toInt() : 1024;
    switch (query) {
        case Qt::ImCursorRectangle:
            return layout_->cursorRectangle(cursor);
        case Qt::ImAnchorRectangle:
            return layout_->cursorRectangle(document_.anchor());
        case Qt::ImMaximumTextLength:
            return QVariant();  // no limit
        case Qt::ImCursorPosition:
            return static_cast<int>(positionAtArgument().value_or(cursor) - start);
        case Qt::ImAnchorPosition:
            return static_cast<int>(std::clamp(document_.anchor(), start, end) - start);
        case Qt::ImAbsolutePosition:
            return static_cast<qlonglong>(positionAtArgument().value_or(cursor));
        case Qt::ImSurroundingText:
            return buffer.mid(start, end - start);
        case Qt::ImCurrentSelection:
            return document_.selectionEnd() - document_.selectionStart() <= kLongestSelectionForInput
                       ? document_.selectedText()
                       : QString();
        case Qt::ImTextBeforeCursor: {
            const qsizetype from = reach < 0 ? buffer.lineStart(buffer.lineOf(cursor)) : std::max<qsizetype>(0, cursor - reach);
            return buffer.mid(from, cursor - from);
        }
        case Qt::ImTextAfterCursor:
            return buffer.mid(cursor, reach < 0 ? buffer.lineEnd(buffer.lineOf(cursor)) - cursor : reach);
        default:
            return QVariant();
    }
}

}  // namespace hexquill
