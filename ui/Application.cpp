#include "ui/Application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <csignal>

// Resources in a static library are registered by hand; the macro must
// stand outside any namespace.
static void RegisterResources() {
    Q_INIT_RESOURCE(hexquill);
}

namespace hexquill {

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Hexquill"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HEXQUILL_VERSION));
}

void PrepareApplication(QApplication& application) {
#ifdef SIGXFSZ
    // Past a file-size limit a write then fails with EFBIG, which reaches the
    // user as a failed write; left as it is, the signal would end the
    // program and lose the text in the editor.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    RegisterResources();
    NameApplication();
    QApplication::setDesktopFileName(QStringLiteral("org.hexquill.Hexquill"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/hexquill-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    // Japanese proportional gothic faces, so captions never fall back to a
    // face without Japanese glyphs.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});

    // Qt's own dialogs in one language: sizes, dates and names as Japanese
    // as their captions, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace hexquill
