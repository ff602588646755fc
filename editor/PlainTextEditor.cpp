#include "editor/PlainTextEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>

#include "editor/AccessibleEditor.h"
#include "editor/IbusCursorRectangle.h"
#include "editor/control/InputRules.h"

namespace hexquill {

PlainTextEditor::PlainTextEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    static const bool accessible = (QAccessible::installFactory(AccessibleEditorFactory), true);
    Q_UNUSED(accessible);
    control_.setLayout(view_);
    connectControl();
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

void PlainTextEditor::connectControl() {
    connect(&control_, &TextControl::contentsChange, this, &PlainTextEditor::contentsChanged);
    connect(&control_, &TextControl::compositionChange, this,
            [this](std::optional<qsizetype> oldPosition) { view_.compositionChanged(oldPosition); });
    connect(&control_, &TextControl::editBlockBegan, this, [this] { view_.beginChanges(); });
    connect(&control_, &TextControl::editBlockEnded, this, [this] { view_.endChanges(); });
    connect(&control_, &TextControl::cursorUpdated, this, &PlainTextEditor::showCursor);
    connect(&control_, &TextControl::cursorPositionChanged, this, &PlainTextEditor::tellCursor);
    connect(&control_, &TextControl::selectionChanged, this, &PlainTextEditor::tellSelection);
    connect(&control_, &TextControl::updateRequest, this, [this] { viewport()->update(); });
    connect(&control_, &TextControl::microFocusChanged, this, [this] { updateMicroFocus(); });
    connect(&control_, &TextControl::visibilityRequest, this, &PlainTextEditor::ensureCursorVisible);
    connect(&control_, &TextControl::outOfMemory, this, &PlainTextEditor::outOfMemory);
    connect(&control_, &TextControl::filesDropped, this, &PlainTextEditor::filesDropped);
}

std::pair<qsizetype, qsizetype> PlainTextEditor::selection() const {
    return {control_.document().selectionStart(), control_.document().selectionEnd()};
}

void PlainTextEditor::ensurePositionVisible(qsizetype position) {
    view_.ensureVisible(std::clamp<qsizetype>(position, 0, buffer().size()));
    viewport()->update();
    updateMicroFocus();
}

void PlainTextEditor::setPlainText(const QString& text) { setText(text, view_.topPlace()); }

// QPlainTextEdit's clear() puts its top at the start, whole, before it
// empties the document.
void PlainTextEditor::clear() { setText(QString(), {}); }

void PlainTextEditor::setText(const QString& text, EditorView::TopPlace top) {
    if (!control_.setPlainText(text)) return;
    view_.scrollToStart(top);
    viewport()->update();
    updateMicroFocus();
}

// ---- What the text control tells: the view follows, screen readers hear
// of it as QPlainTextEdit tells them, though of the text removed itself,
// not as many spaces.

void PlainTextEditor::contentsChanged(qsizetype position, qsizetype removed, const QString& removedText,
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

void PlainTextEditor::showCursor() {
    cursorOn_ = hasFocus();
    viewport()->update();
    updateMicroFocus();
}

// Without a screen reader no event is made: the first would load Qt's
// accessibility support.
void PlainTextEditor::tellCursor() {
    updateMicroFocus();
    if (!QAccessible::isActive()) return;
    QAccessibleTextCursorEvent moved(this, static_cast<int>(cursorPosition()));
    QAccessible::updateAccessibility(&moved);
}

void PlainTextEditor::tellSelection() {
    if (!QAccessible::isActive()) return;
    QAccessibleTextSelectionEvent selected(this, static_cast<int>(anchorPosition()), static_cast<int>(cursorPosition()));
    QAccessible::updateAccessibility(&selected);
}

// ---- Showing

void PlainTextEditor::relayout() {
    view_.setGeometry(font(), viewport()->size());
    viewport()->update();
    updateMicroFocus();
}

void PlainTextEditor::ensureCursorVisible() {
    // Qt scrolls only when the cursor is out of sight, and then to the row
    // where a composition starts, though its cursor may be on the next.
    if (!view_.isCursorInSight(cursorPosition())) view_.ensureVisible(cursorPosition());
    viewport()->update();
    updateMicroFocus();
}

void PlainTextEditor::restartBlinking() {
    blinkTimer_.stop();
    cursorOn_ = hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash >= 2) blinkTimer_.start(flash / 2, this);
    viewport()->update();
}

void PlainTextEditor::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    EditorView::Highlights highlights;
    std::tie(highlights.selectionStart, highlights.selectionEnd) = selection();
    highlights.selectionFormat.setBackground(palette().brush(group, QPalette::Highlight));
    highlights.selectionFormat.setForeground(palette().brush(group, QPalette::HighlightedText));
    QStyleOption option;
    option.initFrom(this);
    highlights.fullWidthSelection = style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this);
    const std::optional<Composition>& composition = control_.document().composition();
    if (control_.dropCursor()) {
        highlights.cursor = control_.dropCursor();
    } else if (cursorOn_ && hasFocus() && (!composition || composition->cursorVisible)) {
        highlights.cursor = cursorPosition();
    }
    view_.paint(painter, event->rect(), palette(), highlights);
}

// ---- Events

bool PlainTextEditor::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsCommonTextEditShortcut(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ContextMenu && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        ensureCursorVisible();
        const QPoint at = cursorRect().center();
        QContextMenuEvent atCursor(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&atCursor);
        return true;
    }
    return QAbstractScrollArea::event(event);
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
    control_.keyPressEvent(event);
    if (event->isAccepted()) cursorOn_ = true;
}

// The widget's own answers, as QPlainTextEdit's; the rest are the
// control's, with boxes and points moved between the widget and its
// viewport, and the cursor's box as ibus needs it where Qt leaves out the
// scale.
QVariant PlainTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    return inputMethodQuery(query, QVariant());
}

QVariant PlainTextEditor::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImReadOnly:
            return false;
        case Qt::ImHints:
        case Qt::ImInputItemClipRectangle:
            return QAbstractScrollArea::inputMethodQuery(query);
        case Qt::ImFont:
            return view_.font();
        default:
            break;
    }
    const QPoint offset = viewport()->pos();
    if (argument.userType() == QMetaType::QPointF) {
        argument = argument.toPointF().isNull() ? QVariant() : QVariant(argument.toPointF() - offset);
    }
    const QVariant answer = control_.inputMethodQuery(query, argument);
    if (answer.userType() != QMetaType::QRectF) return answer;
    const QRectF box = answer.toRectF().translated(offset);
    return query == Qt::ImCursorRectangle ? IbusCursorRectangle(*this, box) : box;
}

// While the button is held outside the viewport, the view keeps scrolling:
// see autoScroll().
void PlainTextEditor::mouseMoveEvent(QMouseEvent* event) {
    inDrag_ = false;
    if ((event->buttons() & Qt::LeftButton) && event->source() == Qt::MouseEventNotSynthesized) {
        if (viewport()->rect().contains(event->position().toPoint())) {
            autoScrollTimer_.stop();
        } else if (!autoScrollTimer_.isActive()) {
            autoScrollTimer_.start(100, this);
        }
    }
    control_.mouseMoveEvent(event);
}

void PlainTextEditor::mouseReleaseEvent(QMouseEvent* event) {
    control_.mouseReleaseEvent(event);
    if (event->source() == Qt::MouseEventNotSynthesized && autoScrollTimer_.isActive()) {
        autoScrollTimer_.stop();
        ensureCursorVisible();
    }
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
        cursorOn_ = !cursorOn_;
        if (control_.document().hasSelection() && !style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, nullptr, this)) {
            cursorOn_ = false;
        }
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        autoScroll();
    }
    QAbstractScrollArea::timerEvent(event);
}

// The view scrolls the faster the further the pointer is outside it, or
// while something is dragged near its edge: Qt's own pace.
void PlainTextEditor::autoScroll() {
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
    if (deltaY < 0) return;
    const int delta = std::max(deltaY, 7);
    autoScrollTimer_.start(4900 / (delta * delta), this);
    if (deltaY > 0) view_.scrollRows(position.y() < visible.center().y() ? -1 : 1);
    viewport()->update();
    updateMicroFocus();
}

// Tab types a tab, as in any plain editor, instead of moving the focus on.
bool PlainTextEditor::focusNextPrevChild(bool) {
    return false;
}

void PlainTextEditor::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlinking();
    updateMicroFocus();
}

void PlainTextEditor::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    cursorOn_ = false;
    viewport()->update();
}

void PlainTextEditor::dragEnterEvent(QDragEnterEvent* event) {
    inDrag_ = true;
    control_.dragEnterEvent(event);
}

void PlainTextEditor::dragMoveEvent(QDragMoveEvent* event) {
    dragPosition_ = event->position().toPoint();
    if (!autoScrollTimer_.isActive()) autoScrollTimer_.start(100, this);
    control_.dragMoveEvent(event);
}

void PlainTextEditor::dragLeaveEvent(QDragLeaveEvent*) {
    inDrag_ = false;
    autoScrollTimer_.stop();
    control_.dragLeaveEvent();
}

void PlainTextEditor::dropEvent(QDropEvent* event) {
    inDrag_ = false;
    autoScrollTimer_.stop();
    control_.dropEvent(event);
}

}  // namespace hexquill
