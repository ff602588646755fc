#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

namespace hexquill {

// What an input method is composing: shown at `position`, not yet text,
// with the formats it asks for (ranges over `text`).
struct Composition {
    qsizetype position = 0;
    QString text;
    qsizetype cursor = 0;  // within `text`
    QList<QTextLayout::FormatRange> formats = {};
    // The method may ask for no cursor while it composes; with the
    // composition, that ends.
    bool cursorVisible = true;
};

}  // namespace hexquill
