// Times the book view on a book file: how soon page 0 shows after the view opens, how long the
// whole index takes, the longest wait of the window's event loop meanwhile, and the peak memory
// of the process with the book open.
// Usage: book_view_bench TEXT_FILE   prints "first <s>", "index <s> <pages>", "longest-wait <ms> at <s>",
//                                   "peak-rss <MB>"
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "window/Application.h"
#include "window/BookView.h"
#include "window/FilenameEdit.h"
#include "window/MainForm.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: book_view_bench TEXT_FILE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    Application.Initialize();

    TForm1 form;
    Form1 = &form;
    form.show();
    QApplication::processEvents();
    form.EdFile->SetText(QString::fromLocal8Bit(argv[1]));

    QElapsedTimer clock;
    clock.start();
    form.BtBook->click();
    BookView& view = *form.Book();

    double first = -1;
    double index = -1;
    qint64 last = clock.elapsed();
    qint64 longest = 0;
    qint64 longestAt = 0;
    // A tick every 5 ms: the gap between two ticks is how long the event loop was held.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - last > longest) {
            longest = now - last;
            longestAt = now;
        }
        last = now;
        if (first < 0 && !view.Canvas->Image().isNull())
            first = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (view.Settled() && !view.Canvas->Image().isNull()) {
            index = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            QApplication::quit();
        }
    });
    tick.start(5);
    QApplication::exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first %.4f\nindex %.4f %s\nlongest-wait %lld at %.3f s\npeak-rss %.1f\n", first, index,
                view.EdPage->text().section(QStringLiteral(" "), 2).toUtf8().constData(),
                static_cast<long long>(longest), static_cast<double>(longestAt) / 1000.0,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
