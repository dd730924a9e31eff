// Loading Mesa's OpenGL driver on a thread of its own while the window is made.
#pragma once

// Starts a thread that loads the driver library (and LLVM with it), so that the context made for
// the first frame finds it loaded. Does nothing when the driver folder is set by the environment
// or the library is not there; the loading never fails the start.
void PreloadGlDriver();
