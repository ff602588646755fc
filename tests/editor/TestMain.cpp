#include <QApplication>
#include <gtest/gtest.h>

// The editor's test programs differ only in the platform they draw on and
// the plug-ins built beside them; tests/CMakeLists.txt says which and why.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", HEXQUILL_TEST_PLATFORM);
#ifdef HEXQUILL_TEST_INPUT_METHOD
    qputenv("QT_IM_MODULE", HEXQUILL_TEST_INPUT_METHOD);
#endif
#ifdef HEXQUILL_TEST_PLUGINS
    QCoreApplication::addLibraryPath(QStringLiteral(HEXQUILL_TEST_PLUGINS));
#endif
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
