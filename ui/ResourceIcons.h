#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

namespace hexquill {

// The program's icon in every size it is drawn in, as images, which unlike
// pixmaps may be read on any thread.
std::vector<QImage> ReadApplicationIcon();
QIcon IconFromImages(const std::vector<QImage>& images);

// A tool-bar glyph from `path`, with its drawing at twice the size
// ("name@2x.png") where a screen needs it, as QIcon::addFile would add it.
QIcon GlyphIcon(const QString& path);

}  // namespace hexquill
