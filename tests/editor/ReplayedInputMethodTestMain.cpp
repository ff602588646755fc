#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Off screen, with the input method that replays ibus, built beside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_IM_MODULE", "replayedibus");
    QCoreApplication::addLibraryPath(QStringLiteral(HEXQUILL_TEST_PLUGINS));
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
