// The viewer's hot paths on the real main window with the bundled 5800-galaxy set: building and
// freeing its scene objects, a render through to the first drawn frame, and one step of the Y spin
// over every label. Runs from the folder the sample data is copied to (build-bench/bin) and needs a
// display (bench/run starts Xvfb). Prints one figure line per budget after the benchmarks.
#include "catalogue/GalaxySetReader.h"
#include "render/SceneView.h"
#include "viewer/Nebrivanta.h"
#include "viewer/ViewerState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr const char* StressSetName = "Nearby Galaxies Extended";

TForm1* Form = nullptr;
std::unique_ptr<GalaxySet> ScratchSet; // the reads timed on their own, to take them out of the build

// Milliseconds of each timed iteration, per figure.
std::vector<double> ReadTimes;
std::vector<double> RenderFreeTimes;
std::vector<double> FrameTimes;
std::vector<double> FrameRenderTimes; // the RenderGalaxies share of FrameTimes
std::vector<double> SpinStepTimes;

double Milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void UseStressSet()
{
    SetFilePath = ProgramDirectory + StressSetName + ".txt";
}

// RenderGalaxies reads the set before it builds anything: the read is timed on its own in the same
// iteration and taken out, leaving the objects' share (the progress display's event processing
// included, with the window hidden so that nothing is drawn).
void BuildFree5800(benchmark::State& state)
{
    Form->hide();
    Form->FreeGalaxies();
    UseStressSet();
    const std::string path = QFile::encodeName(SetFilePath).toStdString();
    const std::string directory = QFile::encodeName(ProgramDirectory).toStdString();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ReadGalaxySet(path, directory, *ScratchSet);
        const double read = Milliseconds(timer);
        timer.restart();
        Form->RenderGalaxies();
        Form->FreeGalaxies();
        const double renderFree = Milliseconds(timer);
        ReadTimes.push_back(read);
        RenderFreeTimes.push_back(renderFree);
        state.SetIterationTime(std::max(0.0, renderFree - read) / 1000);
    }
    state.counters["galaxies"] = ScratchSet->GalaxyCount;
    state.counters["read_ms"] = Median(ReadTimes);
    state.counters["render_free_ms"] = Median(RenderFreeTimes);
}

// One step of the running spin: the pivot turns and every label follows it.
void SpinStep5800(benchmark::State& state)
{
    Form->hide();
    UseStressSet();
    Form->RenderGalaxies();
    Form->BnStartAnimationClick();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TAnimationClock::Instance().Advance(1.0 / 60);
        SpinStepTimes.push_back(Milliseconds(timer));
    }
    Form->BnEndAnimationClick();
    state.counters["labels"] = Galaxies.GalaxyCount;
    Form->FreeGalaxies();
}

// From the start of a render, read included, to the first frame finished on the GPU, with the
// window on screen: the progress display's repaints are part of it.
void RenderToFrame5800(benchmark::State& state)
{
    Form->show();
    if (!QTest::qWaitForWindowExposed(Form)) {
        state.SkipWithError("the window was never exposed");
        return;
    }
    UseStressSet();
    for (auto _ : state) {
        state.PauseTiming();
        Form->FreeGalaxies();
        Form->Viewport->repaint();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        Form->RenderGalaxies();
        FrameRenderTimes.push_back(Milliseconds(timer));
        Form->Viewport->repaint();
        Form->Viewport->makeCurrent();
        QOpenGLContext::currentContext()->functions()->glFinish();
        Form->Viewport->doneCurrent();
        FrameTimes.push_back(Milliseconds(timer));
    }
    state.counters["galaxies"] = Galaxies.GalaxyCount;
    state.counters["render_galaxies_ms"] = Median(FrameRenderTimes);
    state.counters["first_frame_ms"] = Median(FrameTimes) - Median(FrameRenderTimes);
}

BENCHMARK(BuildFree5800)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(SpinStep5800)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(RenderToFrame5800)->Unit(benchmark::kMillisecond)->Iterations(5);

void PrintFigure(const char* name, double value, double budget)
{
    std::printf("figure %s %.3f ms budget <= %g %s\n", name, value, budget, value <= budget ? "ok" : "over");
}

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);

    // Before the application object exists, so that every OpenGL context takes it.
    QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());
    QApplication application(argc, argv);

    ScratchSet = std::make_unique<GalaxySet>();
    try {
        auto form = std::make_unique<TForm1>(); // renders the list's first set from this folder
        Form = form.get();
        benchmark::RunSpecifiedBenchmarks();
        Form = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();

    if (!RenderFreeTimes.empty())
        PrintFigure("build_free_5800_ms", Median(RenderFreeTimes) - Median(ReadTimes), 20);
    if (!FrameTimes.empty())
        PrintFigure("render_to_frame_5800_ms", Median(FrameTimes), 250);
    if (!SpinStepTimes.empty())
        PrintFigure("spin_step_5800_ms", Median(SpinStepTimes), 1);
    return 0;
}
