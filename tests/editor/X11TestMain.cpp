#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A real X server (the tests run under xvfb-run): X11's PRIMARY
    // selection exists only there.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
