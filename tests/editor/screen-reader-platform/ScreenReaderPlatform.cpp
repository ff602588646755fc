// A platform on which a screen reader listens: Qt's minimal platform as
// the drag tests use it (windows drawn into images, fonts from fontconfig,
// drag and drop run in the process), with accessibility active, which no
// platform of Qt's is without a desktop's accessibility bus. A test records
// what screen readers would hear with QAccessible::installUpdateHandler.

#include <QWindow>
#include <QtGui/private/qgenericunixeventdispatcher_p.h>
#include <QtGui/private/qgenericunixfontdatabase_p.h>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformintegrationplugin.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

class Screen : public QPlatformScreen {
public:
    QRect geometry() const override { return {0, 0, 1024, 768}; }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_ARGB32_Premultiplied; }
};

// Windows are drawn into an image that nothing shows.
class BackingStore : public QPlatformBackingStore {
public:
    using QPlatformBackingStore::QPlatformBackingStore;
    QPaintDevice* paintDevice() override { return &image_; }
    void flush(QWindow*, const QRegion&, const QPoint&) override {}
    void resize(const QSize& size, const QRegion&) override {
        if (image_.size() != size) image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    QImage toImage() const override { return image_; }

private:
    QImage image_;
};

class ListeningAccessibility : public QPlatformAccessibility {
public:
    ListeningAccessibility() { setActive(true); }
};

class ScreenReaderIntegration : public QPlatformIntegration {
public:
    ScreenReaderIntegration() : screen_(new Screen) { QWindowSystemInterface::handleScreenAdded(screen_); }
    ~ScreenReaderIntegration() override { QWindowSystemInterface::handleScreenRemoved(screen_); }

    bool hasCapability(Capability capability) const override {
        return capability == ThreadedPixmaps || capability == MultipleWindows ||
               QPlatformIntegration::hasCapability(capability);
    }
    QPlatformFontDatabase* fontDatabase() const override { return &fonts_; }
    QPlatformWindow* createPlatformWindow(QWindow* window) const override {
        auto* platformWindow = new QPlatformWindow(window);
        platformWindow->requestActivateWindow();
        return platformWindow;
    }
    QPlatformBackingStore* createPlatformBackingStore(QWindow* window) const override { return new BackingStore(window); }
    QAbstractEventDispatcher* createEventDispatcher() const override { return createUnixEventDispatcher(); }
    QPlatformAccessibility* accessibility() const override { return &accessibility_; }

private:
    Screen* screen_;  // the window system's once added
    mutable QGenericUnixFontDatabase fonts_;
    mutable ListeningAccessibility accessibility_;
};

class ScreenReaderPlatformPlugin : public QPlatformIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformIntegrationFactoryInterface_iid FILE "screen-reader-platform.json")

public:
    QPlatformIntegration* create(const QString& key, const QStringList&) override {
        if (key != QLatin1String("screenreader")) return nullptr;
        return new ScreenReaderIntegration;
    }
};

}  // namespace

#include "ScreenReaderPlatform.moc"
