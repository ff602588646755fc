// Where Qt's clipboard serves every paste: the platforms other than X11.

#include "editor/control/ForeignClipboard.h"

namespace hexquill {

std::optional<QString> ReadForeignClipboardText(QClipboard::Mode) {
    return std::nullopt;
}

}  // namespace hexquill
