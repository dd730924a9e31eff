// One hover pick over the bundled 5800-galaxy set, as the mouse pointer's move makes it: the
// galaxies' spheres and labels gathered as they stand, then the nearest one under the point found.
// Points alternate between the middle of the view, where many galaxies overlap, and a corner where
// none is. Prints the figure pick_5800_us (the median) after the benchmark.
#include "bench/Median.h"
#include "render/SceneView.h"
#include "tests/fixtures/ShownViewer.h"
#include "viewer/features/GalaxyPicking.h"
#include "viewer/window/Nebrivanta.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

TForm1* Form = nullptr;
std::vector<double> PickTimes; // microseconds

void HoverPick5800(benchmark::State& state)
{
    ShownViewer().SetFilePath = ShownViewer().ProgramDirectory + "Nearby Galaxies Extended.txt";
    Form->FreeGalaxies();
    Form->RenderGalaxies();
    TPickTargets targets;
    const QSize frame = Form->size();
    const QPointF points[] = {QPointF(frame.width() / 2.0, frame.height() / 2.0),
                              QPointF(5, frame.height() - 5)};
    int found = 0;
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TPickView view(*Form->Camera1, frame);
        const auto picked = PickGalaxy(targets.Gather(ShownViewer()), view, points[turn++ % 2]);
        benchmark::DoNotOptimize(picked);
        PickTimes.push_back(double(timer.nsecsElapsed()) / 1e3);
        found += picked ? 1 : 0;
    }
    state.counters["galaxies"] = ShownViewer().Galaxies.GalaxyCount;
    state.counters["picked"] = found;
}

BENCHMARK(HoverPick5800)->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());
    QApplication application(argc, argv);
    try {
        auto form = std::make_unique<TForm1>(); // the list's first set, from this folder
        Form = form.get();
        benchmark::RunSpecifiedBenchmarks();
        Form = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    if (!PickTimes.empty()) {
        const double value = Median(PickTimes);
        std::printf("figure pick_5800_us %.1f us budget <= 1000 %s\n", value, value <= 1000 ? "ok" : "over");
    }
    return 0;
}
