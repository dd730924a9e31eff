// One hover pick over the bundled 5800-galaxy set, as the mouse pointer's move makes it: the
// galaxies' spheres and labels gathered as they stand, then the nearest one under the point found.
// Points alternate between the middle of the view, where many galaxies overlap, and a corner where
// none is. Prints the figure pick_5800_us (the median) after the benchmark; and pick_5800_subset_filter_us,
// the same with a subset shown alone and a range filter on distance hiding part of it.
#include "bench/Median.h"
#include "bench/features/BenchProgram.h"
#include "render/SceneView.h"
#include "tests/fixtures/ShownViewer.h"
#include "catalogue/GalaxyQuantities.h"
#include "viewer/features/shell/Features.h"
#include "viewer/features/selection/GalaxyPicking.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/window/Nebrivanta.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

TForm1* Form = nullptr;
std::vector<double> PickTimes; // microseconds
std::vector<double> SubsetFilterPickTimes;

void ShowExtendedSet()
{
    ShownViewer().SetFilePath = ShownViewer().ProgramDirectory + "Nearby Galaxies Extended.txt";
    Form->FreeGalaxies();
    Form->RenderGalaxies();
}

void Pick(benchmark::State& state, std::vector<double>& times)
{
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
        times.push_back(double(timer.nsecsElapsed()) / 1e3);
        found += picked ? 1 : 0;
    }
    state.counters["galaxies"] = ShownViewer().Galaxies.GalaxyCount;
    state.counters["picked"] = found;
}

void HoverPick5800(benchmark::State& state)
{
    ShowExtendedSet();
    Pick(state, PickTimes);
}

// Two galaxies of three in the subset, shown alone; of those, the farther half hidden by a filter on
// distance (the features draw both as the window does).
void HoverPick5800SubsetFilter(benchmark::State& state)
{
    ShowExtendedSet();
    TViewer& viewer = ShownViewer();
    std::vector<int> subset;
    for (const int galaxy : viewer.LiveGalaxyIndices())
        if (galaxy % 3 != 0)
            subset.push_back(galaxy);
    viewer.SetSubset(subset);
    viewer.SetSubsetView(TViewer::TSubsetView::OnlySubset);
    TViewer::TRangeFilter filter;
    filter.Values = SetQuantityValues(viewer.Galaxies, TSetQuantity::Distance).Values;
    std::vector<double> distances;
    for (const auto& value : filter.Values)
        if (value)
            distances.push_back(*value);
    filter.Maximum = distances.empty() ? 0 : Median(distances);
    filter.Minimum = -1e300;
    filter.HideOutside = true;
    viewer.SetFilter(filter);
    int shown = 0;
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [&shown](const TSphere& sphere, int) { shown += sphere.VisibleInScene(); });
    state.counters["shown"] = shown;
    Pick(state, SubsetFilterPickTimes);
    viewer.SetFilter(std::nullopt);
    viewer.SetSubset({});
}

BENCHMARK(HoverPick5800)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(HoverPick5800SubsetFilter)->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace

int main(int argc, char* argv[])
{
    const TBenchApplication application(argc, argv);
    try {
        // The list's first set, from this folder, in the shell with every feature attached.
        const TBenchWindow window;
        Form = &window.Form();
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
    if (!SubsetFilterPickTimes.empty()) {
        const double value = Median(SubsetFilterPickTimes);
        std::printf("figure pick_5800_subset_filter_us %.1f us budget <= 1000 %s\n", value,
                    value <= 1000 ? "ok" : "over");
    }
    return 0;
}
