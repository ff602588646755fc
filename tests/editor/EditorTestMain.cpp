#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The real widget, drawn off screen: no display server is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
