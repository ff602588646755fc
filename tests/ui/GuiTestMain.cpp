#include <gtest/gtest.h>

#include "ui/Application.h"

int main(int argc, char** argv) {
    // The real widgets, drawn off screen: no display server is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    hexquill::Application application(argc, argv);
    hexquill::PrepareApplication(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
