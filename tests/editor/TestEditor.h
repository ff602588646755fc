#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace hexquill::test {

// The Japanese gothic face the main window's font stands for on Linux, at
// the window's size.
inline QFont EditorFont() {
    return QFont(QStringLiteral("IPAPGothic"), 9);
}

// Either editor, the editor or a QPlainTextEdit, as the tests show it: in
// that font, at `size`, holding `text`.
template <typename Editor>
void Show(Editor& editor, QSize size, const QString& text = QString()) {
    editor.setFont(EditorFont());
    editor.resize(size);
    editor.setPlainText(text);
    editor.show();
}

}  // namespace hexquill::test
