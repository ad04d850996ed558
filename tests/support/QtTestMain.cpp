#include <gtest/gtest.h>

#include <QApplication>

// The Qt tests share one application, named as the program names itself.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Folimar for Mobile"));
    return RUN_ALL_TESTS();
}
