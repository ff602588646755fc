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
// the decoding. The pixmaps keep the images' own format, the one X11's
// window icons are sent in, so they are not converted there and back.
void AddPng(QIcon& icon, const QString& path) {
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
}

}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        AddPng(icon, QStringLiteral(":/icons/hexquill-%1.png").arg(size));
    }
    return icon;
}

QIcon GlyphIcon(const QString& path) {
    QIcon icon;
    AddPng(icon, path);
    if (qApp->devicePixelRatio() > 1) {
        QString doubled = path;
        doubled.insert(path.lastIndexOf(u'.'), QStringLiteral("@2x"));
        if (QFile::exists(doubled)) AddPng(icon, doubled);
    }
    return icon;
}

}  // namespace hexquill
