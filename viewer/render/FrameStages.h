// Where one frame's time goes, stage by stage, for benchmarks and profiling: the main thread's
// CPU time of each stage (its own clock, so that other work on the machine does not count) and,
// while stage timing is switched on, the wall time from each draw's start until the rasteriser has
// finished it (a glFinish after every stage: the stages then run one after the other, so a frame
// timed this way is slower than an ordinary one and only its shares are meant).
#pragma once

#include <array>
#include <cstddef>

enum class TFrameStage : std::size_t {
    Collect,       // lists of objects and their materials, after a content change
    PlaceSpheres,  // the spheres' placements (CPU)
    PlaceCylinders,
    PlaceOthers,   // cones, grids, planes
    PlaceTexts,    // the labels' corners or instance data (CPU)
    TidyLabels,    // tidy-label passes and fades
    Atlas,         // the label picture's new rows to the GPU
    DrawSpheres,   // upload and draw calls; with stage timing, until finished
    DrawCylinders,
    DrawOthers,    // cones, planes, grids, leaders, the screen pass
    DrawTexts,
    Count
};

inline constexpr std::array<const char*, std::size_t(TFrameStage::Count)> FrameStageNames{
    "collect",     "place_spheres", "place_cylinders", "place_others", "place_texts", "tidy_labels",
    "atlas",       "draw_spheres",  "draw_cylinders",  "draw_others",  "draw_texts"};

struct TFrameStages {
    std::array<double, std::size_t(TFrameStage::Count)> CpuMs{};  // main thread's CPU
    std::array<double, std::size_t(TFrameStage::Count)> WallMs{}; // start to finished (with stage timing)
    // With stage timing: the CPU of every thread of the process (the rasteriser's too) from the
    // stage's start until the GPU finished it; on a busy machine a steadier measure than WallMs.
    std::array<double, std::size_t(TFrameStage::Count)> AllThreadsMs{};
    double FrameCpuMs = 0; // the whole Render call, main thread's CPU
};

// Stage timing: with it on, every stage of a frame waits for the GPU before the next begins
// (glFinish), so that WallMs and AllThreadsMs hold each stage's rasterisation too. Off by default.
void SetFrameStageTiming(bool on);
bool FrameStageTiming();

// Frames in motion drawn the quick way (the default), or each as a frame at rest is drawn: for
// benchmarks that compare the two in one run.
void SetQuickMotionFrames(bool on);
bool QuickMotionFrames();

// The calling thread's CPU time, and that of every thread of the process, in milliseconds.
double ThreadCpuMs();
double ProcessCpuMs();
