// Watching a program's windows from outside, through the X server: find a process's window by its
// title, wait for it to show, take a picture of it, and close it as a window manager's close box
// would, and click in it. Used by the end-to-end tests and the screenshot tool; needs an X display (Xvfb in tests).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>
#include <optional>

using TX11Window = unsigned long; // an X window id

class TX11Session {
public:
    // Opens the display named by DISPLAY; throws std::runtime_error when there is none.
    TX11Session();
    ~TX11Session();
    TX11Session(const TX11Session&) = delete;
    TX11Session& operator=(const TX11Session&) = delete;

    // A viewable top-level window of process pid whose title is title, or title after the name of
    // what it shows ("Local Group – title"), if there is one.
    std::optional<TX11Window> FindWindow(long long pid, const QString& title);
    // Waits, at most timeout, for FindWindow to succeed.
    std::optional<TX11Window> WaitForWindow(
        long long pid, const QString& title, std::chrono::milliseconds timeout);
    // Where the window lies on the screen, in the screen's pixels: the window alone, or with the frame
    // a window manager has put around it (the outermost window holding it under the root window).
    // An empty rectangle if it went away.
    QRect Geometry(TX11Window window);
    QRect FrameGeometry(TX11Window window);
    // The screen's size in pixels.
    QSize ScreenSize();
    // The window's pixels as they are on the screen now (a null image if it went away).
    QImage Grab(TX11Window window);
    // Asks the window to close (WM_DELETE_WINDOW), as a close box does.
    void Close(TX11Window window);
    // Presses and releases mouse button (1 left, 4 wheel up, 5 wheel down) at the window's pixel
    // (x, y), as a person's mouse would (through the XTEST extension); throws when the server has no
    // XTEST.
    void Click(TX11Window window, int x, int y, unsigned button = 1);
    // Gives the window the keyboard focus, as a window manager does when a person clicks its title.
    void Focus(TX11Window window);
    // Presses and releases a key (an X key symbol name: "Return", "f", "Escape"), with Control
    // (Shift) held when control (shift) is set, through XTEST; to the window that has the focus.
    void PressKey(const char* keySymbol, bool control = false, bool shift = false);
    // Types text of printable ASCII characters, key by key (Shift where a character needs it).
    void Type(const QString& text);
    // The text on the clipboard (the CLIPBOARD selection as UTF-8), if its owner gives one in time.
    std::optional<QString> ClipboardText(std::chrono::milliseconds timeout);

private:
    struct _XDisplay* Connection;
};
