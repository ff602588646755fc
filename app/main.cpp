#include <QApplication>

#include "ui/Application.h"
#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    hexquill::PrepareApplication(application);

    hexquill::MainWindow window;
    window.show();
    return QApplication::exec();
}
