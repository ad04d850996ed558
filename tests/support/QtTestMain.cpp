#include <gtest/gtest.h>

#include <QApplication>

#include "window/Application.h"

// The Qt tests share one application, named as the program names itself, in the design's Russian.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Folimar for Mobile"));
    Application.SetLanguage(Language::Russian);
    return RUN_ALL_TESTS();
}
