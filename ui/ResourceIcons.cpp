#include "ui/ResourceIcons.h"

#include <QImageReader>
#include <QPixmap>

namespace hexquill {

// Read as QIcon::addFile reads, which first offers each file to every
// installed image-format plugin, loading them all. Read on a thread of its
// own, this loads them there, before the tool bar and its glyphs need them.
std::vector<QImage> ReadApplicationIcon() {
    std::vector<QImage> images;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        images.push_back(QImageReader(QStringLiteral(":/icons/hexquill-%1.png").arg(size)).read());
    }
    return images;
}

// The pixmaps keep the images' own format, the one X11's window icons are
// sent in, so they are not converted there and back.
QIcon IconFromImages(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& image : images) {
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

}  // namespace hexquill
