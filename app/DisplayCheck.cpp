// Opening the X11 display once, as Qt's platform will, to tell a missing display in plain words.
#include "app/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

bool DisplayCanBeOpened(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "-platform" || std::string(argv[i]) == "--platform")
            return true; // the platform is chosen on the command line: Qt's to open
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string platformName = platform ? platform : "";
    if (!platformName.empty() && !platformName.starts_with("xcb"))
        return true;
    if (platformName.empty() && std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"))
        return true;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        std::fprintf(stderr, "nebrivanta: cannot open the display: DISPLAY is not set; run under a desktop "
                             "session or xvfb-run\n");
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        std::fprintf(stderr, "nebrivanta: cannot open the display \"%s\"; run under a desktop session or "
                             "xvfb-run\n",
                     name);
        return false;
    }
    XCloseDisplay(display);
    return true;
}
