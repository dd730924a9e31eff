// Whether the program can have a display, asked before the application object exists. Kept apart
// from main.cpp: Xlib's header defines macros (None, Always, Status) that clash with our names.
#pragma once

// Qt ends the process with an abort when its X11 platform cannot open the display; this says so in
// plain words on standard error first, so that the program can end with its own exit code. Other
// platforms (QT_QPA_PLATFORM=offscreen or -platform, a Wayland
// session) are left to Qt and count as available.
bool DisplayCanBeOpened(int argc, char** argv);
