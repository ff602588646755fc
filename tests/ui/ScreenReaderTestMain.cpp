#include <QByteArray>
#include <gtest/gtest.h>

// Each test makes its application in a child process of its own: a child
// forked from a process with Qt's D-Bus and X11 threads would have neither.
int main(int argc, char** argv) {
    // Qt's screen reader bridge is X11's; it serves a program once a screen
    // reader asks, or from the start with this variable set.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
