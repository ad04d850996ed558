// Times the main window: a whole conversion started with its button, and one preview render
// of the sample text at 160 x 160.
// Usage: window_bench TEXT_FILE OUTPUT_DIR   prints "convert <seconds> <pages>" and
//                                           "preview <microseconds per render>"
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/text/StringList.h"
#include "window/Application.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/MainForm.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_bench TEXT_FILE OUTPUT_DIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The design values, whatever the user has stored.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    Application.Initialize();
    Application.SetTitle(QStringLiteral("Folimar for Mobile"));
    Application.SetMessageBoxFunction([](const QString& text, const QString&, unsigned) {
        std::fprintf(stderr, "window_bench: %s\n", text.toLocal8Bit().constData());
        std::exit(1);
    });

    TForm1 form;
    Form1 = &form;
    form.show();
    QApplication::processEvents();
    form.EdFile->SetText(QString::fromLocal8Bit(argv[1]));
    form.EdDir->SetText(QString::fromLocal8Bit(argv[2]));

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    form.BtConvert->click();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::size_t pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2])) pages += entry.is_regular_file();
    std::printf("convert %.6f %zu\n", seconds, pages);

    form.Cnv.SetWidth(160);
    form.Cnv.SetHeight(160);
    constexpr int kRenders = 2000;
    const auto previewStart = Clock::now();
    for (int i = 0; i < kRenders; ++i) form.Cnv.SetWidth(160);
    const double perRender =
        std::chrono::duration<double, std::micro>(Clock::now() - previewStart).count() / kRenders;
    std::printf("preview %.2f\n", perRender);
    return 0;
}
