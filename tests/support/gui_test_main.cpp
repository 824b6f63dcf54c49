// main() of the GUI tests. They draw on the offscreen platform, so that they run without a
// display (also when CTest lists them at build time), unless the caller chose another. Windows
// always has its desktop, and there they draw on it: a process under Wine also never sees a
// caller's QT_QPA_PLATFORM.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#ifdef _WIN32
constexpr const char* kTestPlatform = "windows";
#else
constexpr const char* kTestPlatform = "offscreen";
#endif

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", kTestPlatform);
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Settings written by the program under test go to a test location, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
