#include <gtest/gtest.h>

#include <QApplication>

#include "window/Application.h"

// The window tests share one application, set up as the program sets itself up, in the design's
// Russian whatever the machine's locale. They never need a screen: unless told otherwise they
// run on Qt's offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SetLanguage(Language::Russian);
    Application.Initialize();
    Application.SetTitle(QStringLiteral("Folimar for Mobile"));
    return RUN_ALL_TESTS();
}
