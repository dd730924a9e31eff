#include "scene/StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <unistd.h>

namespace {

double Seconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The boot-clock second the process was started at, from /proc/self/stat (field 22, in clock ticks
// since boot); the time of the first mark when that cannot be read.
double ProcessStartSeconds()
{
    if (FILE* stat = std::fopen("/proc/self/stat", "r")) {
        char line[1024] = {};
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // The command name (field 2) may hold spaces: the fields are counted after its ")".
        const std::string text(line);
        const std::size_t close = text.rfind(')');
        if (read && close != std::string::npos) {
            std::size_t at = close + 2;
            for (int field = 3; field < 22 && at != std::string::npos; ++field)
                at = text.find(' ', at) + 1;
            const long ticksPerSecond = sysconf(_SC_CLK_TCK);
            if (at != 0 && ticksPerSecond > 0)
                return std::strtod(text.c_str() + at, nullptr) / double(ticksPerSecond);
        }
    }
    return Seconds(CLOCK_BOOTTIME);
}

} // namespace

bool StartTraceOn()
{
    static const bool on = [] {
        const char* value = std::getenv("NEBRIVANTA_TRACE_START");
        return value && *value && std::string(value) != "0";
    }();
    return on;
}

void MarkStart(const char* name)
{
    if (!StartTraceOn())
        return;
    static const double startedAt = ProcessStartSeconds();
    std::fprintf(stderr, "start %8.1f cpu %7.1f thread %7.1f %s\n", (Seconds(CLOCK_BOOTTIME) - startedAt) * 1000,
                 Seconds(CLOCK_PROCESS_CPUTIME_ID) * 1000, Seconds(CLOCK_THREAD_CPUTIME_ID) * 1000, name);
}
