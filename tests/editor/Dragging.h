#pragma once

// A drag made with the mouse as a person makes it, for either editor alone
// on the screen, on a platform whose drag and drop runs in the process.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "tests/editor/TestEditor.h"

namespace hexquill::test {

// Presses on the selection at `from`, drags to `to` (viewport points) and
// drops there with `modifiers` held; false if the drop never came.
inline bool Drag(QAbstractScrollArea& editor, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    QWindow* window = editor.window()->windowHandle();
    const QPoint start = editor.viewport()->mapTo(editor.window(), from);
    const QPoint end = editor.viewport()->mapTo(editor.window(), to);
    // The drag runs an event loop of its own; these come from within it.
    bool released = false;
    QTimer::singleShot(20, [&] {
        QTest::mouseMove(window, end - QPoint(5, 0));
        QTest::mouseMove(window, end);
        QTest::mouseRelease(window, Qt::LeftButton, modifiers, end);
        released = true;
    });
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(window, start + QPoint(QApplication::startDragDistance() + 5, 0));
    return QTest::qWaitFor([&] { return released; });
}

// A point a quarter into the box between the two positions.
inline QPoint Between(QRect left, QRect right) {
    return {left.left() + (right.left() - left.left()) / 4, left.center().y()};
}

// Either editor, alike, on the screen once it is shown.
template <typename Editor>
bool ShowWithText(Editor& editor, const QString& text) {
    Show(editor, {300, 120}, text);
    return QTest::qWaitForWindowExposed(&editor);
}

}  // namespace hexquill::test
