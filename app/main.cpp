#include <QApplication>
#include <cstdio>

#include "ui/Application.h"
#include "ui/CommandLine.h"
#include "ui/FontConfigurationLoader.h"
#include "ui/MainWindow.h"

namespace {

int Answer(const hexquill::CommandLineRequest& request) {
    std::fputs(request.output.toLocal8Bit().constData(), stdout);
    std::fputs(request.error.toLocal8Bit().constData(), stderr);
    return *request.exitCode;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Help and the version need no display, so none is opened for them.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
        if (hexquill::AsksOnlyForText(arguments)) {
            QCoreApplication core(argc, argv);
            hexquill::NameApplication();
            return Answer(hexquill::ParseCommandLine(QCoreApplication::arguments()));
        }
    }

    const hexquill::FontConfigurationLoader fontConfiguration;
    QApplication application(argc, argv);
    // Answered in the language of the help, before Qt's texts turn Japanese.
    hexquill::NameApplication();
    const hexquill::CommandLineRequest request = hexquill::ParseCommandLine(QApplication::arguments());
    if (request.exitCode) return Answer(request);
    hexquill::PrepareApplication(application);

    hexquill::MainWindow window;
    window.show();
    if (!request.file.isEmpty()) window.openFile(request.file);
    return QApplication::exec();
}
