// A selection dragged away, and what is dragged in and dropped: text lands
// where it is dropped, text moved within the editor leaves its place, the
// two as one undo step; dropped files are their owner's to read.

#include <QAbstractScrollArea>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include "editor/control/TextControl.h"

namespace hexquill {

void TextControl::startDrag() {
    selectingWithMouse_ = false;
    mightStartDrag_ = false;
    auto* data = new QMimeData;
    data->setText(document_.selectedText());
    QDrag drag(widget_.viewport());
    drag.setMimeData(data);
    const Qt::DropAction action = drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A move into another widget takes the text away here.
    if (action == Qt::MoveAction && drag.target() != widget_.viewport()) {
        removeSelectedText();
        Q_EMIT visibilityRequest();
    }
}

// What a file manager offers for dropped files: their addresses, as a list
// and as text. The files are meant, not their addresses.
QStringList TextControl::droppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        files.append(url.toLocalFile());
    }
    return files;
}

bool TextControl::canDrop(const QMimeData* data) {
    return !droppedFiles(data).isEmpty() || (data != nullptr && data->hasText() && !data->text().isEmpty());
}

// Files are only ever read: a move would have the file manager delete them.
void TextControl::acceptDrag(QDropEvent* event) {
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TextControl::dragEnterEvent(QDragEnterEvent* event) {
    if (!canDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    dropCursor_.reset();
    acceptDrag(event);
}

void TextControl::dragMoveEvent(QDragMoveEvent* event) {
    if (!canDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    dropCursor_ = layout_->positionAt(event->position());
    Q_EMIT updateRequest();
    acceptDrag(event);
}

void TextControl::dragLeaveEvent() {
    dropCursor_.reset();
    Q_EMIT updateRequest();
}

void TextControl::dropEvent(QDropEvent* event) {
    dropCursor_.reset();
    if (!canDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    if (const QStringList files = droppedFiles(event->mimeData()); !files.isEmpty()) {
        dropFiles(event, files);
    } else {
        dropText(event);
    }
}

// The cursor goes where the files were dropped, as a click puts it.
void TextControl::dropFiles(QDropEvent* event, const QStringList& files) {
    const qsizetype oldCursor = document_.cursor();
    {
        const TextDocument::CursorChange change(document_);
        document_.setCursor(layout_->positionAt(event->position()), false);
    }
    tellMove(oldCursor, false);
    acceptDrag(event);
    widget_.setFocus();
    Q_EMIT visibilityRequest();
    Q_EMIT filesDropped(files);
}

void TextControl::dropText(QDropEvent* event) {
    // One notice of where the cursor ends, after the edit moved it.
    const TextDocument::CursorChange change(document_);
    document_.tryOrReportOutOfMemory([&] {
        const qsizetype at = layout_->positionAt(event->position());
        const QString text = event->mimeData()->text();
        if (event->dropAction() == Qt::MoveAction && event->source() == widget_.viewport() && document_.hasSelection()) {
            const qsizetype from = document_.selectionStart();
            const qsizetype to = document_.selectionEnd();
            const qsizetype spanFrom = std::min(from, at);
            const qsizetype spanTo = std::max(to, at);
            QString span = document_.buffer().mid(spanFrom, spanTo - spanFrom);
            span.remove(from - spanFrom, to - from);
            const qsizetype insertAt = at < from ? at : (at > to ? at - (to - from) : from);
            span.insert(insertAt - spanFrom, text);
            // The cursor ends after the dropped text, before what the span
            // keeps of the text after it.
            const qsizetype keptAfter = at < from ? from - at : 0;
            if (document_.replace(spanFrom, spanTo, span, EditHistory::Kind::Other, {.cursorBeforeEdit = at})) {
                document_.setCursor(document_.cursor() - keptAfter, false);
            }
        } else {
            document_.setCursor(at, false);
            document_.replace(at, at, text, EditHistory::Kind::Other, {.pasted = true});
        }
        event->acceptProposedAction();
        widget_.setFocus();
        Q_EMIT visibilityRequest();
    });
}

}  // namespace hexquill
