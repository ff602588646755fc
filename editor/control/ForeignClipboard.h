#pragma once

#include <QClipboard>
#include <QString>
#include <optional>

namespace hexquill {

// The plain text that another program holds on the clipboard (or X11's
// PRIMARY selection), as QMimeData::text() gives it, with its line breaks
// already '\n'. On X11 it is read over a connection of the editor's own
// and decoded here, so that running out of memory gives back all the paste
// took: when Qt's X11 clipboard cannot get the memory for the text of the
// bytes it was sent, it keeps the bytes for good and leaves the sender's
// transfer unfinished, which can keep the sender from answering again.
// Throws std::bad_alloc when the memory for the text cannot be had, with
// the transfer finished and all it took given back.
//
// Nothing where Qt's clipboard serves: on other platforms, for what this
// program holds itself, and when the holder offers no plain text (URLs
// alone, which Qt's clipboard turns into text).
std::optional<QString> ReadForeignClipboardText(QClipboard::Mode mode);

}  // namespace hexquill
