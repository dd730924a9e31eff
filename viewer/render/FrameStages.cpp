// The thread CPU clock and the stage-timing switch.
#include "render/FrameStages.h"

#include <atomic>
#include <ctime>

namespace {
// Atomic, so that one thread may flip a switch while another reads it without a data race.
std::atomic<bool> StageTiming{false};
std::atomic<bool> QuickFrames{true};
}

void SetQuickMotionFrames(bool on)
{
    QuickFrames = on;
}

bool QuickMotionFrames()
{
    return QuickFrames;
}

void SetFrameStageTiming(bool on)
{
    StageTiming = on;
}

bool FrameStageTiming()
{
    return StageTiming;
}

// Only the difference of two readings on one thread is a duration: 2 s and 500000 ns read as
// 2000.5 ms.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}
