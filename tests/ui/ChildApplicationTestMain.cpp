#include <QByteArray>
#include <gtest/gtest.h>

// Each test makes its application in a child process of its own, on a real
// X server (the tests run under xvfb-run): a child forked from a process
// with Qt's X11 threads and connection would have neither.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
