// Mesa's drivers for X are one library under several names (llvmpipe's swrast_dri.so among them),
// linked with LLVM: loading and relocating them is the largest single step from the window's show
// to its first frame. Loaded here on a thread of its own, it runs beside the making of the window
// and its features; Mesa's own loading later finds the same file loaded and only counts it.
#include "app/DriverPreload.h"

#include <cstdlib>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

void PreloadGlDriver()
{
    // A folder of the user's choice is Mesa's to search; a driver loaded from ours might not be
    // the one it picks.
    if (std::getenv("LIBGL_DRIVERS_PATH") || std::getenv("LIBGL_ALWAYS_INDIRECT"))
        return;
    const std::string driver = NEBRIVANTA_GL_DRIVER_DIRECTORY "/swrast_dri.so";
    if (::access(driver.c_str(), R_OK) != 0)
        return;
    // Detached: the handle is kept for the life of the process (Mesa holds the library as long).
    std::thread([driver] { ::dlopen(driver.c_str(), RTLD_NOW | RTLD_LOCAL); }).detach();
}
