#pragma once

#include <QIcon>
#include <QImage>
#include <vector>

namespace hexquill {

// The program's icon in every size it is drawn in, as images, which unlike
// pixmaps may be read on any thread.
std::vector<QImage> ReadApplicationIcon();
QIcon IconFromImages(const std::vector<QImage>& images);

}  // namespace hexquill
