// A 240-frame turntable of the bundled 5800-galaxy set at 1306 x 855 written as an MP4, the encoder
// included: the frames written per second, from the first frame's drawing to the movie standing
// under its name. The set is shown without a window on the screen, as `nebrivanta --movie` shows it.
// Prints the figure movie_turntable_240_fps; keeps the movie in bench/out when that folder exists
// (bench/run makes it), to be looked at.
#include "bench/features/BenchProgram.h"
#include "render/SceneView.h"
#include "viewer/features/ExportMovie.h"
#include "viewer/window/Nebrivanta.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Frames = 240;
constexpr double BudgetFps = 20;
double BestFps = 0;

void Turntable240(benchmark::State& state)
{
    const QString set = QCoreApplication::applicationDirPath() + "/Nearby Galaxies Extended.txt";
    const auto form = ShowSetUnseen(set);
    QTemporaryDir folder;
    const QString kept = QDir::current().absoluteFilePath("bench/out/movie_turntable_240.mp4");
    TMovieRequest request;
    request.Path = QDir("bench/out").exists() ? kept : folder.filePath("turntable.mp4");
    request.Format = TMovieFormat::Mp4;
    request.FrameCount = Frames;
    request.FramesPerSecond = 24;
    request.LogicalSize = WindowStartSize;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        RecordMovie(*form, request);
        const double fps = Frames / (double(timer.nsecsElapsed()) / 1e9);
        BestFps = std::max(BestFps, fps);
        state.counters["fps"] = fps;
    }
    state.counters["galaxies"] = form->Viewer.Galaxies.GalaxyCount;
}
BENCHMARK(Turntable240)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char* argv[])
{
    const TBenchApplication application(argc, argv);
    try {
        if (!MovieFormatUnavailableReason(TMovieFormat::Mp4).isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(MovieFormatUnavailableReason(TMovieFormat::Mp4)));
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    std::printf("figure movie_turntable_240_fps %.1f fps budget >= %g %s\n", BestFps, BudgetFps,
                BestFps >= BudgetFps ? "ok" : "over");
    return 0;
}
