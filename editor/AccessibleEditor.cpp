#include "editor/AccessibleEditor.h"

#include <QAccessibleWidget>
#include <QFont>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>

#include "editor/PlainTextEditor.h"
#include "editor/text/TextNavigation.h"

namespace hexquill {

using namespace Qt::StringLiterals;

namespace {

// How far a word or a sentence is looked for either side of an offset:
// screen readers ask at every caret move, and a run of digits millions
// long would be one word. Longer ones are read in pieces.
constexpr qsizetype kWordReach = 4096;
constexpr qsizetype kSentenceReach = 4096;
// How far the first strong character that sets a line's direction is looked
// for, as the editor lays its lines out.
constexpr qsizetype kDirectionReach = 4096;

int ToInt(qsizetype value) {
    return static_cast<int>(std::min<qsizetype>(value, INT_MAX));
}

// The attributes of plain text in `font`, in the form and order
// QPlainTextEdit gives them (IAccessible2's names, which Qt's bridges
// translate). Plain text has no colour of its own, so none is said, and
// every line is aligned left.
QString FontAttributes(const QFont& font, bool rightToLeft) {
    QString attributes;
    const auto add = [&attributes](QLatin1StringView name, const QString& value) {
        attributes += name + u':' + value + u';';
    };
    QString family = font.families().value(0);
    if (!family.isEmpty()) {
        for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'}) family.replace(special, QString(u'\\') + special);
        add("font-family"_L1, u'"' + family + u'"');
    }
    // A size in pixels has none in points: it is left out, not said as -1.
    if (font.pointSize() > 0) add("font-size"_L1, QString::number(font.pointSize()) + "pt"_L1);
    add("font-weight"_L1, font.weight() > QFont::Normal ? u"bold"_s : u"normal"_s);
    add("font-style"_L1, font.style() == QFont::StyleItalic    ? u"italic"_s
                         : font.style() == QFont::StyleOblique ? u"oblique"_s
                                                               : u"normal"_s);
    if (font.underline()) {
        add("text-underline-style"_L1, u"solid"_s);
        add("text-underline-type"_L1, u"single"_s);
    }
    if (rightToLeft) add("writing-mode"_L1, u"rl"_s);
    add("text-position"_L1, u"baseline"_s);
    add("text-align"_L1, u"left"_s);
    return attributes;
}

// Offsets come from any program on the accessibility bus: every integer is
// clamped to the text before it is used, and ranges are ordered, as Qt's
// own text interfaces order them. Queries at an offset look only at the
// text around it, so they cost the same however long the text is; the
// whole text is read only where it is asked for.
class AccessibleEditor : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit AccessibleEditor(PlainTextEditor* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return editor()->toPlainText();
        return QAccessibleWidget::text(kind);
    }

    // Selection
    void selection(int index, int* start, int* end) const override {
        const auto [from, to] = editor()->selection();
        const bool selected = index == 0 && from != to;
        *start = selected ? ToInt(from) : 0;
        *end = selected ? ToInt(to) : 0;
    }
    int selectionCount() const override {
        const auto [from, to] = editor()->selection();
        return from != to ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) editor()->setSelection(editor()->cursorPosition(), editor()->cursorPosition());
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) editor()->setSelection(clamped(start), clamped(end));
    }

    // Caret
    int cursorPosition() const override { return ToInt(editor()->cursorPosition()); }
    void setCursorPosition(int position) override { editor()->setSelection(clamped(position), clamped(position)); }

    // Text
    int characterCount() const override { return ToInt(size()); }
    QString text(int start, int end) const override {
        const auto [from, to] = ordered(start, end);
        return editor()->buffer().mid(from, to - from);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return textOf(boundaries(clamped(offset), type), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        const auto at = boundaries(clamped(offset), type);
        return textOf(at.first > 0 ? boundaries(at.first - 1, type) : at, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return textOf(boundaries(boundaries(clamped(offset), type).second, type), start, end);
    }
    // Outside the text there is no character, and no rectangle, as in Qt's
    // own editors: Qt's bridge asks for every offset of a range a client
    // names, millions of them outside the text if it likes.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= size()) return QRect();
        const QRect rect = editor()->characterRect(offset);
        if (rect.isEmpty()) return rect;
        return rect.translated(editor()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inViewport = editor()->viewport()->mapFromGlobal(point);
        if (!editor()->viewport()->rect().contains(inViewport)) return -1;
        return ToInt(editor()->positionAt(inViewport));
    }
    void scrollToSubstring(int start, int end) override {
        const auto [from, to] = ordered(start, end);
        editor()->ensurePositionVisible(to);
        editor()->ensurePositionVisible(from);
    }
    // One run a line, and one for its line break, as a plain text document
    // holds them: screen readers split what they read by these runs. The
    // end of the text stands for its last character; an empty text has no
    // run.
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = 0;
        if (size() == 0) return QString();
        const TextBuffer& buffer = editor()->buffer();
        const qsizetype position = std::min(clamped(offset), size() - 1);
        const qsizetype line = buffer.lineOf(position);
        const qsizetype lineStart = buffer.lineStart(line);
        const qsizetype lineEnd = buffer.lineEnd(line);
        const bool inLine = position < lineEnd;
        *start = ToInt(inLine ? lineStart : lineEnd);
        *end = ToInt(inLine ? lineEnd : lineEnd + 1);
        const bool rightToLeft = buffer.mid(lineStart, std::min(lineEnd - lineStart, kDirectionReach)).isRightToLeft();
        return FontAttributes(editor()->font(), rightToLeft);
    }

    // Editing
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    // Qt's bridge pads what a client sends to the length the client names,
    // which may be near 2^31, with what a new allocation holds: NULs, which
    // no text holds. What was sent ends at the first one.
    void insertText(int offset, const QString& text) override {
        const qsizetype sent = text.indexOf(QChar(u'\0'));
        replaceText(offset, offset, sent < 0 ? text : text.first(sent));
    }
    void replaceText(int start, int end, const QString& text) override {
        const auto [from, to] = ordered(start, end);
        editor()->setSelection(from, to);
        editor()->insertPlainText(text);
    }

private:
    PlainTextEditor* editor() const { return static_cast<PlainTextEditor*>(widget()); }
    qsizetype size() const { return editor()->buffer().size(); }
    qsizetype clamped(int offset) const { return std::clamp<qsizetype>(offset, 0, size()); }
    std::pair<qsizetype, qsizetype> ordered(int start, int end) const {
        return std::minmax(clamped(start), clamped(end));
    }

    QString textOf(std::pair<qsizetype, qsizetype> range, int* start, int* end) const {
        *start = ToInt(range.first);
        *end = ToInt(range.second);
        return editor()->buffer().mid(range.first, range.second - range.first);
    }

    // What QTextCursor takes as the character, word, line... at `offset`.
    std::pair<qsizetype, qsizetype> boundaries(qsizetype offset, QAccessible::TextBoundaryType type) const {
        const TextNavigation navigation(editor()->buffer());
        const TextBuffer& buffer = editor()->buffer();
        const qsizetype line = buffer.lineOf(offset);
        switch (type) {
            case QAccessible::CharBoundary:
                return {offset, navigation.nextCharacter(offset)};
            case QAccessible::WordBoundary:
                return navigation.wordAround(offset, kWordReach);
            case QAccessible::LineBoundary:
                return editor()->rowEdges(offset);
            case QAccessible::SentenceBoundary: {
                const qsizetype from = std::max(buffer.lineStart(line), offset - kSentenceReach);
                const qsizetype to = std::min(buffer.lineEnd(line), offset + kSentenceReach);
                QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, buffer.mid(from, to - from));
                sentences.setPosition(offset - from);
                qsizetype first = offset - from;
                if (!(sentences.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) first = sentences.toPreviousBoundary();
                const qsizetype next = sentences.toNextBoundary();
                return {first < 0 ? from : from + first, next < 0 ? to : from + next};
            }
            case QAccessible::ParagraphBoundary:
                return {buffer.lineStart(line), buffer.lineEnd(line)};
            case QAccessible::NoBoundary:
            default:
                return {0, buffer.size()};
        }
    }
};

}  // namespace

QAccessibleInterface* AccessibleEditorFactory(const QString& className, QObject* object) {
    auto* editor = qobject_cast<PlainTextEditor*>(object);
    if (editor == nullptr || className != QLatin1String(PlainTextEditor::staticMetaObject.className())) return nullptr;
    return new AccessibleEditor(editor);
}

}  // namespace hexquill
