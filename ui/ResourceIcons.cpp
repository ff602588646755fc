#include "ui/ResourceIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

namespace hexquill {

namespace {

// Read as PNG, which Qt decodes itself. QIcon::addFile, like any reader
// left to find the format, first offers the file to every installed
// image-format plugin, loading each: at start-up that costs more than all
// the decoding.
QImage ReadPng(const QString& path) {
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The pixmaps keep the images' own format, the one X11's window icons are
// sent in, so they are not converted there and back.
void AddImage(QIcon& icon, const QImage& image) {
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
}

}  // namespace

std::vector<QImage> ReadApplicationIcon() {
    std::vector<QImage> images;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        images.push_back(ReadPng(QStringLiteral(":/icons/hexquill-%1.png").arg(size)));
    }
    return images;
}

QIcon IconFromImages(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& image : images) AddImage(icon, image);
    return icon;
}

QIcon GlyphIcon(const QString& path) {
    QIcon icon;
    AddImage(icon, ReadPng(path));
    if (qApp->devicePixelRatio() > 1) {
        QString doubled = path;
        doubled.insert(path.lastIndexOf(u'.'), QStringLiteral("@2x"));
        if (QFile::exists(doubled)) AddImage(icon, ReadPng(doubled));
    }
    return icon;
}

}  // namespace hexquill
