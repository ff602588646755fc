#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Qt's minimal platform, with fonts: its drag and drop is Qt's own,
    // run in the process from mouse events, where the offscreen platform
    // ends every drag at once.
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
