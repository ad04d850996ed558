/*
 * Starts the Qt application, shows the main window and runs the event loop until it quits. A
 * standard exception caught on the way is shown to the user, and the exit code is still 0.
 */
#include <QApplication>
#include <exception>

#include "about/MainIcon.h"
#include "app/Application.h"
#include "app/MainForm.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application.Initialize();
    Application.SetTitle(QStringLiteral("Folimar for Mobile"));
    QApplication::setWindowIcon(LoadMainIcon());
    try {
        TForm1 form;
        Form1 = &form;
        form.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        Application.ShowException(error);
    }
    return 0;
}
