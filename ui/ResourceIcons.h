#pragma once

#include <QIcon>
#include <QString>

namespace hexquill {

// The program's icon in every size it is drawn in.
QIcon ApplicationIcon();

// A tool-bar glyph from `path`, with its drawing at twice the size
// ("name@2x.png") where a screen needs it, as QIcon::addFile would add it.
QIcon GlyphIcon(const QString& path);

}  // namespace hexquill
