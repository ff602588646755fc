#include <QApplication>

#include "ui/Application.h"
#include "ui/Main/Main.h"
#include "ui/Version/Version.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    hexquill::PrepareApplication(application);

    TfrmMain frmMain;
    TfrmVersion frmVersion(&frmMain);
    frmMain.setVersionDialog(frmVersion);

    frmMain.show();
    return QApplication::exec();
}
