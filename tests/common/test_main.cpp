#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests never need a display; integration tests that want one start their own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
