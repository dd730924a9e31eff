// Choosing a colouring of the bundled 5800-galaxy set to the next frame on the screen, on the real
// main window inside its shell with every feature attached: the model works out the looks, the
// colouring feature puts them onto the spheres and stems and the bar over the view, and the view
// draws. Alternates between colouring by distance and by right ascension so that every choice
// recolours every galaxy. Writes bench/out/frame-5800-colour-distance.png (or into
// $NEBRIVANTA_BENCH_OUT) and prints the figure
// colour_by_5800_ms (the median). Runs from the folder the sample data is copied to and needs a
// display.
#include "bench/Median.h"
#include "bench/features/BenchProgram.h"
#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "viewer/features/shell/Features.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

TMainShell* Shell = nullptr;
std::vector<double> ColourTimes;   // milliseconds
std::vector<double> FrameCpuTimes; // the main thread's CPU in drawing the frame after the choice
std::vector<double> StillTimes;    // full frames with nothing changed, for comparison
std::vector<double> ChoiceTimes;   // of ColourTimes: the choice until the objects have their looks
// Each stage's main-thread CPU in the frame after the choice, by stage.
std::array<std::vector<double>, std::size_t(TFrameStage::Count)> StageCpuTimes;

TColouring ColouringBy(const char* key)
{
    TColouring colouring;
    colouring.ColourBy = key;
    return colouring;
}

// Runs the event loop until the view has put its next frame on the screen; false after timeoutMs.
bool WaitForFrame(int timeoutMs)
{
    QEventLoop loop;
    bool seen = false;
    const auto connection = QObject::connect(Shell->Form().Viewport, &TSceneView::frameSwapped, &loop, [&] {
        seen = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return seen;
}

void ColourBy5800(benchmark::State& state)
{
    TViewer& viewer = Shell->Form().Viewer;
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        viewer.SetColouring(ColouringBy(turn++ % 2 ? "ra" : "distance"));
        ChoiceTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!WaitForFrame(5000))
            throw std::runtime_error("No frame came after a colouring was chosen.");
        ColourTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        const TFrameStages& stages = Shell->Form().Viewport->Renderer()->Statistics().Stages;
        FrameCpuTimes.push_back(stages.FrameCpuMs);
        for (std::size_t stage = 0; stage < StageCpuTimes.size(); ++stage)
            StageCpuTimes[stage].push_back(stages.CpuMs[stage]);
    }
    state.counters["galaxies"] = viewer.Galaxies.GalaxyCount;
    state.counters["choice_ms"] = Median(ChoiceTimes);
    state.counters["frame_ms"] = Median(ColourTimes) - Median(ChoiceTimes);
}

BENCHMARK(ColourBy5800)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char* argv[])
{
    const TBenchApplication application(argc, argv);
    try {
        const TBenchWindow window;
        TMainShell& shell = *window.Shell;
        Shell = &shell;
        TForm1& form = shell.Form();
        const int entry = form.CBxGalaxySet->findText(QStringLiteral("Nearby Galaxies Extended"));
        if (entry < 0)
            throw std::runtime_error("The 5800-galaxy set is not in the set list.");
        form.CBxGalaxySet->setCurrentIndex(entry);
        form.BtnRenderClick();
        shell.show();
        if (!QTest::qWaitForWindowExposed(&shell))
            throw std::runtime_error("The window was never shown.");
        QTest::qWait(500);
        benchmark::RunSpecifiedBenchmarks();

        window.Viewer->SetColouring(ColouringBy("distance"));
        WaitForFrame(5000);
        // Beside it: a full frame of the coloured set when nothing changed.
        for (int i = 0; i < 10; ++i) {
            form.Viewport->DrawNow();
            StillTimes.push_back(form.Viewport->Frames().LastFrameMs);
        }
        const QString folder = qEnvironmentVariableIsSet("NEBRIVANTA_BENCH_OUT")
                                   ? qEnvironmentVariable("NEBRIVANTA_BENCH_OUT")
                                   : QStringLiteral(NEBRIVANTA_BENCH_OUT_DIR);
        QDir().mkpath(folder);
        const QString picture = folder + QStringLiteral("/frame-5800-colour-distance.png");
        if (!form.Viewport->GrabFramebuffer().save(picture))
            std::fprintf(stderr, "Could not write %s\n", qPrintable(picture));
        Shell = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    if (!ColourTimes.empty()) {
        const double value = Median(ColourTimes);
        std::printf("figure colour_by_5800_ms %.2f ms budget <= 30 %s\n", value, value <= 30 ? "ok" : "over");
        std::printf("figure colour_by_5800_choice_ms %.2f ms\n", Median(ChoiceTimes));
        std::printf("figure colour_by_5800_frame_main_thread_cpu_ms %.2f ms\n", Median(FrameCpuTimes));
        for (std::size_t stage = 0; stage < StageCpuTimes.size(); ++stage)
            std::printf("  stage %s %.2f ms main-thread CPU\n", FrameStageNames[stage], Median(StageCpuTimes[stage]));
        if (!StillTimes.empty())
            std::printf("figure frame_5800_coloured_unchanged_ms %.2f ms\n", Median(StillTimes));
    }
    return 0;
}
