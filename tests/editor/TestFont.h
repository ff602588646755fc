#pragma once

#include <QFont>

namespace hexquill::test {

// The Japanese gothic face the main window's font stands for on Linux, at
// the window's size.
inline QFont EditorFont() {
    return QFont(QStringLiteral("IPAPGothic"), 9);
}

}  // namespace hexquill::test
