/*
 * Sets the language from the arguments, then brings up Qt, the Application object and the main
 * form, and runs the event loop until it ends.
 */
#include <QApplication>
#include <cstdio>
#include <exception>

#include "core/base/Exceptions.h"
#include "core/i18n/Language.h"
#include "window/Application.h"
#include "window/MainForm.h"
#include "window/MainIcon.h"

int main(int argc, char** argv) {
    // Before Qt takes its own options out of argv, and before any text is worded.
    try {
        SetLanguage(LanguageFromArguments(argc, argv));
    } catch (const Exception& error) {
        std::fprintf(stderr, "folimar: %s\n", error.what());
        return 2;
    }
    QApplication app(argc, argv);
    Application.Initialize();
    Application.SetTitle(QStringLiteral("Folimar for Mobile"));
    QApplication::setWindowIcon(LoadMainIcon());
    try {
        TForm1 form;
        // The form lives in this block, so Form1 points to a live object only until the block is
        // left, which is before ShowException runs.
        Form1 = &form;
        form.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        Application.ShowException(error);
    }
    return 0;
}
