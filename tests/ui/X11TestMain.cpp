#include <QApplication>
#include <gtest/gtest.h>

#include "ui/Application.h"

int main(int argc, char** argv) {
    // A real X server (the tests run under xvfb-run): popups, window
    // geometry and other programs' windows are real only there.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    hexquill::PrepareApplication(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
