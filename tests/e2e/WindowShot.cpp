// nebrivanta-window-shot PID OUTPUT.png: waits for the main window of the running program PID, lets
// it settle (two grabs a second apart alike, at most 30 s), and saves a picture of it. Exit code 1
// when no window shows or the picture cannot be written.
#include "tests/e2e/X11Windows.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

int main(int argc, char* argv[])
{
    using namespace std::chrono_literals;
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: nebrivanta-window-shot PID OUTPUT.png\n");
        return 2;
    }
    try {
        TX11Session display;
        const auto window = display.WaitForWindow(arguments[1].toLongLong(), "Nebrivanta 6.8", 60s);
        if (!window) {
            std::fprintf(stderr, "nebrivanta-window-shot: no window titled \"Nebrivanta 6.8\"\n");
            return 1;
        }
        QImage picture = display.Grab(*window);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            std::this_thread::sleep_for(1s);
            const QImage next = display.Grab(*window);
            const bool settled = next == picture;
            picture = next;
            if (settled || std::chrono::steady_clock::now() >= deadline)
                break;
        }
        if (picture.isNull() || !picture.save(arguments[2], "PNG")) {
            std::fprintf(stderr, "nebrivanta-window-shot: cannot write %s\n", qPrintable(arguments[2]));
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nebrivanta-window-shot: %s\n", error.what());
        return 1;
    }
    return 0;
}
