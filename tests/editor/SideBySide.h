#pragma once

// The editor and a QPlainTextEdit side by side (same font, same size, the
// same wrapping), and the steps a person takes in them: keys, typing,
// clicks and drags at character boxes, the clipboard, input method
// compositions. Each step goes to both, and then both repaint.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBoundaryFinder>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/PlainTextEditor.h"
#include "tests/editor/TestEditor.h"

namespace hexquill::test {

enum class Kind {
    SetText, Type, Key, Paste, Click, DoubleClick, TripleClick, ShiftClick, Drag, WordDrag, Commit, Compose, Preedit, Cancel, Reconvert
};

struct Step {
    Kind kind = Kind::Type;
    QString text = {};  // set, typed, pasted or committed
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    qsizetype position = 0;  // clicked; for a drag, where it starts; the caret in a composition
    qsizetype to = 0;        // where a drag ends
    // A click, or a drag's end, in the right half of the character's box;
    // else in the left.
    bool rightHalf = false;
};

// A monospaced face whose font lacks Japanese and some marks, so that
// they come from fallback fonts, at a size where a row holds a few dozen
// characters.
inline QFont MonospacedFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    return font;
}
constexpr QSize kMonospacedSize{301, 402};

inline Step Type(const char* text) { return {Kind::Type, QString::fromUtf8(text)}; }
inline Step Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return {Kind::Key, {}, key, modifiers}; }

// A text as it reads in a message, what cannot be told apart on sight
// (line breaks, tabs, blanks other than the space, marks, joiners,
// characters without a glyph of their own) written as C++ escapes.
inline std::string Readable(const QString& text) {
    QString readable;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        const bool hidden = (QChar::isSpace(c) && c != u' ') || category == QChar::Mark_NonSpacing ||
                            category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing ||
                            category == QChar::Other_Control || category == QChar::Other_Format ||
                            category == QChar::Other_PrivateUse;
        if (!hidden) {
            readable += QString::fromUcs4(&c, 1);
        } else if (c > 0xFFFF) {
            readable += QStringLiteral("\\U") + QString::number(c, 16).toUpper().rightJustified(8, u'0');
        } else {
            readable += QStringLiteral("\\u") + QString::number(c, 16).toUpper().rightJustified(4, u'0');
        }
    }
    return readable.toStdString();
}

inline std::string Describe(const Step& step) {
    std::ostringstream out;
    const std::string text = Readable(step.text);
    const char* const half = step.rightHalf ? " (right half)" : "";
    switch (step.kind) {
        case Kind::SetText: out << "set the text \"" << text << '"'; break;
        case Kind::Type:
            out << "type \"" << text << '"';
            // The modifiers alone read "Ctrl+Alt+".
            if (step.modifiers != Qt::NoModifier) out << " with " << QKeySequence(step.modifiers).toString().chopped(1).toStdString();
            break;
        case Kind::Key: out << "key " << QKeySequence(step.modifiers | step.key).toString().toStdString(); break;
        case Kind::Paste: out << "paste \"" << text << '"'; break;
        case Kind::Click: out << "click at " << step.position << half; break;
        case Kind::DoubleClick: out << "double-click at " << step.position << half; break;
        case Kind::TripleClick: out << "triple-click at " << step.position << half; break;
        case Kind::ShiftClick: out << "shift-click at " << step.position << half; break;
        case Kind::Drag: out << "drag from " << step.position << " to " << step.to << half; break;
        case Kind::WordDrag: out << "double-click at " << step.position << " and drag to " << step.to << half; break;
        case Kind::Commit: out << "commit \"" << text << '"'; break;
        case Kind::Compose: out << "compose \"" << text << "\" then commit it"; break;
        case Kind::Preedit: out << "compose \"" << text << "\", caret at " << step.position << ", and go on composing"; break;
        case Kind::Cancel: out << "cancel the composition"; break;
        case Kind::Reconvert: out << "commit \"" << text << "\" over the two characters before the caret"; break;
    }
    return out.str();
}

inline std::string Describe(const std::vector<Step>& steps) {
    std::string all;
    for (const Step& step : steps) all += "  " + Describe(step) + "\n";
    return all;
}

// What each editor shows of itself.
struct State {
    QString text;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
    qsizetype top = 0;  // where the row at the top of the viewport starts
    // What undo and redo have to take, as the document says.
    bool undoAvailable = false;
    bool redoAvailable = false;
    bool operator==(const State&) const = default;
};

inline std::string Describe(const State& state) {
    return "cursor " + std::to_string(state.cursor) + ", anchor " + std::to_string(state.anchor) + ", top row at " +
           std::to_string(state.top) + (state.undoAvailable ? ", undo" : "") + (state.redoAvailable ? ", redo" : "") +
           ", text \"" + Readable(state.text) + '"';
}

// The two editors, side by side.
class Pair {
public:
    explicit Pair(QSize size, const QFont& font = test::EditorFont()) {
        // Every run starts from the same clipboard.
        QApplication::clipboard()->clear();
        for (QAbstractScrollArea* editor : {static_cast<QAbstractScrollArea*>(&ours_), static_cast<QAbstractScrollArea*>(&qt_)}) {
            editor->setFont(font);
            // One place on the screen: the mouse pointer is over both.
            editor->setGeometry(QRect(QPoint(0, 0), size));
            editor->show();
        }
        qt_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        qt_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        qt_.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        qt_.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }

    State ours() const {
        return {ours_.toPlainText(), ours_.cursorPosition(), ours_.anchorPosition(), ours_.positionAt(kTopLeft),
                ours_.isUndoAvailable(), ours_.isRedoAvailable()};
    }
    // Presses at `position` in both, and holds the button still below
    // them until `done` holds (ten seconds at most) before letting go;
    // false if it never did.
    bool holdBelowUntil(qsizetype position, const std::function<bool()>& done) {
        const auto points = pointsOf(position);
        if (!points) return false;
        QPoint below;
        for (QWidget* editor : editors()) {
            QWidget* viewport = static_cast<QAbstractScrollArea*>(editor)->viewport();
            const QPoint at = editor == &ours_ ? points->first : points->second;
            below = QPoint(at.x(), viewport->height() + 30);
            QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QCursor::setPos(ours_.viewport()->mapToGlobal(below));
        const bool held = QTest::qWaitFor(done, 10000);
        for (QWidget* editor : editors()) {
            QTest::mouseRelease(static_cast<QAbstractScrollArea*>(editor)->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        }
        QCoreApplication::processEvents();
        return held;
    }

    // What each viewport shows, with no caret: neither has the focus.
    std::pair<QPixmap, QPixmap> viewports() {
        ours_.clearFocus();
        qt_.clearFocus();
        return {ours_.viewport()->grab(), qt_.viewport()->grab()};
    }

    State qt() const {
        QString text = qt_.document()->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        const QTextCursor cursor = qt_.textCursor();
        return {text, cursor.position(), cursor.anchor(), qt_.cursorForPosition(kTopLeft).position(),
                qt_.document()->isUndoAvailable(), qt_.document()->isRedoAvailable()};
    }

    void run(const Step& step) {
        act(step);
        settle();
    }

    // An event of one's own making, to both, or to both viewports.
    void send(QEvent& event) {
        for (QWidget* editor : editors()) QApplication::sendEvent(editor, &event);
        settle();
    }
    void sendToViewports(QEvent& event) {
        for (QWidget* editor : editors()) QApplication::sendEvent(static_cast<QAbstractScrollArea*>(editor)->viewport(), &event);
        settle();
    }

    PlainTextEditor& ourEditor() { return ours_; }
    QPlainTextEdit& qtEditor() { return qt_; }

private:
    void settle() {
        // Both repaint, as they would on a screen: QPlainTextEdit lays out
        // some lines only then, and may scroll when it does.
        QCoreApplication::processEvents();
        // QPlainTextEdit fits its view to the text's end again only when the
        // count of rows changes as it sees it; after whole lines are
        // replaced by as many, it can be left showing empty space below the
        // text (a difference DifferentialTest.cpp lists). Having it fit its
        // view after every step keeps the rest comparable.
        QAbstractTextDocumentLayout* layout = qt_.document()->documentLayout();
        Q_EMIT layout->documentSizeChanged(layout->documentSize());
    }

    void act(const Step& step) {
        switch (step.kind) {
            case Kind::SetText:
                ours_.setPlainText(step.text);
                qt_.setPlainText(step.text);
                break;
            case Kind::Type:
                // One key event per character, as a keyboard sends them.
                for (const char32_t c : step.text.toUcs4()) {
                    QKeyEvent press(QEvent::KeyPress, c == u'\t' ? Qt::Key_Tab : Qt::Key_unknown, step.modifiers,
                                    QString::fromUcs4(&c, 1));
                    for (QWidget* editor : editors()) QApplication::sendEvent(editor, &press);
                }
                break;
            case Kind::Key:
                for (QWidget* editor : editors()) QTest::keyClick(editor, step.key, step.modifiers);
                break;
            case Kind::Paste: {
                QApplication::clipboard()->setText(step.text);
                const QKeyCombination paste = QKeySequence(QKeySequence::Paste)[0];
                for (QWidget* editor : editors()) QTest::keyClick(editor, paste.key(), paste.keyboardModifiers());
                break;
            }
            case Kind::Click:
            case Kind::ShiftClick:
            case Kind::DoubleClick:
            case Kind::TripleClick:
                click(step);
                break;
            case Kind::Drag:
            case Kind::WordDrag:
                drag(step);
                break;
            case Kind::Preedit: {
                const QList<QInputMethodEvent::Attribute> caret{
                    {QInputMethodEvent::Cursor, static_cast<int>(step.position), 1, QVariant()}};
                QInputMethodEvent compose(step.text, caret);
                for (QWidget* editor : editors()) QApplication::sendEvent(editor, &compose);
                break;
            }
            case Kind::Cancel: {
                QInputMethodEvent cancel;
                for (QWidget* editor : editors()) QApplication::sendEvent(editor, &cancel);
                break;
            }
            case Kind::Reconvert: {
                QInputMethodEvent reconvert;
                reconvert.setCommitString(step.text, -2, 2);
                for (QWidget* editor : editors()) QApplication::sendEvent(editor, &reconvert);
                break;
            }
            case Kind::Commit:
            case Kind::Compose: {
                if (step.kind == Kind::Compose) {
                    const QList<QInputMethodEvent::Attribute> cursorAtEnd{
                        {QInputMethodEvent::Cursor, static_cast<int>(step.text.size()), 1, QVariant()}};
                    QInputMethodEvent compose(step.text, cursorAtEnd);
                    for (QWidget* editor : editors()) QApplication::sendEvent(editor, &compose);
                }
                QInputMethodEvent commit;
                commit.setCommitString(step.text);
                for (QWidget* editor : editors()) QApplication::sendEvent(editor, &commit);
                break;
            }
        }
    }

    // In the left margin of the top row.
    static constexpr QPoint kTopLeft{1, 1};

    std::vector<QWidget*> editors() { return {&ours_, &qt_}; }

    // A point in the character's box in each editor, when both show it: a
    // quarter of the way across, or with `rightHalf` three quarters, clear
    // of the middle where a click could go either way, and at least a pixel
    // in from the box's edge, clear of the glyphs beside it.
    std::optional<std::pair<QPoint, QPoint>> pointsOf(qsizetype position, bool rightHalf = false) const {
        const QString text = ours_.toPlainText();
        if (position >= text.size()) return std::nullopt;
        // Only where a character starts: a click can aim at nothing else.
        const QChar::Category category = text[position].category();
        if (text[position].isLowSurrogate() || category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) {
            return std::nullopt;
        }
        const QRect ourBox = ours_.characterRect(position);
        QTextCursor cursor(qt_.document());
        cursor.setPosition(static_cast<int>(position));
        const QRect left = qt_.cursorRect(cursor);
        cursor.setPosition(static_cast<int>(position + 1));
        const QRect right = qt_.cursorRect(cursor);
        if (ourBox.isEmpty() || left.top() != right.top()) return std::nullopt;
        const auto into = [rightHalf](int width) {
            const int quarter = width > 1 ? std::max(1, width / 4) : 0;
            return rightHalf ? std::max(0, width - std::max(1, quarter)) : quarter;
        };
        const QPoint ourPoint(ourBox.left() + into(ourBox.width()), ourBox.center().y());
        const QPoint qtPoint(std::min(left.left(), right.left()) + into(std::abs(right.left() - left.left())), left.center().y());
        if (!ours_.viewport()->rect().contains(ourPoint) || !qt_.viewport()->rect().contains(qtPoint)) return std::nullopt;
        // Near a glyph that shaping drew apart from its character (a mark or
        // a joiner from another font than the character before it) Qt puts
        // a click at the end of the run of text it stands in: a fault of
        // its own, and no place to aim at a character.
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        clusters.setPosition(position);
        const qsizetype clusterStart = clusters.isAtBoundary() ? position : clusters.toPreviousBoundary();
        clusters.setPosition(position);
        const qsizetype clusterEnd = clusters.toNextBoundary();
        const int landing = qt_.cursorForPosition(qtPoint).position();
        if (landing < clusterStart || landing > clusterEnd) return std::nullopt;
        return std::pair(ourPoint, qtPoint);
    }

    // A press near a double-click, until the double-click interval ends,
    // is a triple-click; whether the interval has ended depends on how fast
    // the steps ran, so such presses are left out, and steps stay
    // repeatable. Near as each editor measures it, at its own point: from
    // the top line, which both show in the same place.
    std::pair<QPointF, QPointF> fromTopLine(const std::pair<QPoint, QPoint>& points) const {
        return {QPointF(points.first) - qt_.contentOffset(), QPointF(points.second) - qt_.contentOffset()};
    }
    bool nearLastDoubleClick(const std::pair<QPoint, QPoint>& points) const {
        if (!lastDoubleClick_) return false;
        const auto [ours, qt] = fromTopLine(points);
        const int near = QApplication::startDragDistance();
        return (ours - lastDoubleClick_->first).manhattanLength() < near ||
               (qt - lastDoubleClick_->second).manhattanLength() < near;
    }

    void click(const Step& step) {
        const auto points = pointsOf(step.position, step.rightHalf);
        if (!points || nearLastDoubleClick(*points)) return;
        // A triple-click ends the interval; a click elsewhere does not.
        if (step.kind == Kind::DoubleClick) lastDoubleClick_ = fromTopLine(*points);
        if (step.kind == Kind::TripleClick) lastDoubleClick_.reset();
        const auto at = [&](QWidget* editor) { return editor == &ours_ ? points->first : points->second; };
        for (QWidget* editor : editors()) {
            QWidget* viewport = static_cast<QAbstractScrollArea*>(editor)->viewport();
            const Qt::KeyboardModifiers modifiers = step.kind == Kind::ShiftClick ? Qt::ShiftModifier : Qt::NoModifier;
            if (step.kind == Kind::DoubleClick || step.kind == Kind::TripleClick) {
                QTest::mouseDClick(viewport, Qt::LeftButton, modifiers, at(editor));
            } else {
                QTest::mouseClick(viewport, Qt::LeftButton, modifiers, at(editor));
            }
            if (step.kind == Kind::TripleClick) QTest::mouseClick(viewport, Qt::LeftButton, modifiers, at(editor));
        }
    }

    void drag(const Step& step) {
        const auto from = pointsOf(step.position);
        const auto to = pointsOf(step.to, step.rightHalf);
        if (!from || !to || nearLastDoubleClick(*from)) return;
        // A press on the selection would start dragging it away; where the
        // press lands, which near a glyph shaping drew apart from its
        // character may be past the character.
        const auto [selectionStart, selectionEnd] = ours_.selection();
        const qsizetype pressed = qt_.cursorForPosition(from->second).position();
        if (selectionStart != selectionEnd && pressed >= selectionStart && pressed <= selectionEnd) return;
        if (step.kind == Kind::WordDrag) lastDoubleClick_ = fromTopLine(*from);
        for (QWidget* editor : editors()) {
            QWidget* viewport = static_cast<QAbstractScrollArea*>(editor)->viewport();
            const QPoint start = editor == &ours_ ? from->first : from->second;
            const QPoint end = editor == &ours_ ? to->first : to->second;
            QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
            if (step.kind == Kind::WordDrag) {
                QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start);
                QMouseEvent second(QEvent::MouseButtonDblClick, start, viewport->mapToGlobal(start), Qt::LeftButton,
                                   Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(viewport, &second);
            }
            QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
        }
    }

    // Where QPlainTextEdit's text stands in its viewport.
    class QtEditor : public QPlainTextEdit {
    public:
        using QPlainTextEdit::contentOffset;
    };

    PlainTextEditor ours_;
    QtEditor qt_;
    std::optional<std::pair<QPointF, QPointF>> lastDoubleClick_;
};

}  // namespace hexquill::test
