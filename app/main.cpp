#include <QApplication>

#include "ui/Application.h"
#include "ui/CommandLine.h"
#include "ui/CommandLineArguments.h"
#include "ui/CommandLineAnswer.h"
#include "ui/FontConfigurationLoader.h"
#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
#ifndef Q_OS_WIN
    // Help and the version need no display, so none is opened for them.
    // Windows always has one, and may need it to show the answer.
    if (hexquill::AsksOnlyForText(hexquill::CommandLineArguments(argc, argv))) {
        QCoreApplication core(argc, argv);
        hexquill::NameApplication();
        return hexquill::AnswerCommandLine(hexquill::ParseCommandLine(hexquill::CommandLineArguments(argc, argv)));
    }
#endif

    hexquill::FontConfigurationLoader fontConfiguration;
    hexquill::Application application(argc, argv);
    // Answered in the language of the help, before Qt's texts turn Japanese.
    hexquill::NameApplication();
    const hexquill::CommandLineRequest request = hexquill::ParseCommandLine(hexquill::CommandLineArguments(argc, argv));
    if (request.exitCode) {
        fontConfiguration.wait();
        return hexquill::AnswerCommandLine(request);
    }
    hexquill::PrepareApplication(application);
#ifndef Q_OS_WIN
    application.closeOnTerminationSignals();
#endif

    hexquill::MainWindow window;
    application.reportOutOfMemoryIn(window);
    window.show();
    if (!request.file.isEmpty()) window.openFile(request.file);
    // A signal while the file was read closed the window before the event
    // loop that ends with it began.
    if (!window.isVisible()) return 0;
    return QApplication::exec();
}
