/*
 * Sets up the application, shows the main form and runs the event loop; a standard exception
 * caught on the way goes to ShowException.
 */
#include <QApplication>
#include <exception>

#include "window/Application.h"
#include "window/MainForm.h"
#include "window/MainIcon.h"

int main(int argc, char** argv) {
    // Qt needs this object before any widget is made.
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
