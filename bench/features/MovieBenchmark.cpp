// A 240-frame turntable of the bundled 5800-galaxy set at 1306 x 855 written as an MP4, the encoder
// included: the frames written per second, from the first frame's drawing to the movie standing
// under its name. The set is shown without a window, as `nebrivanta --movie` shows it.
// Prints the figure movie_turntable_240_fps; keeps the movie in bench/out when that folder exists
// (bench/run makes it), to be looked at. Beside it, interleaved with the movies in the same run, the
// same 240 frames only drawn (no encoder): how much of the encoder the movie hides behind the
// drawing. Each line gives the process's CPU (every thread) and ffmpeg's, per frame.
#include "app/headless/ExportSet.h"
#include "bench/features/BenchProgram.h"
#include "render/ScenePicture.h"
#include "render/SceneView.h"
#include "viewer/features/export/ExportMovie.h"
#include "viewer/features/export/ExportPicture.h"
#include "viewer/model/SetScene.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr int Frames = 240;
constexpr int Rounds = 2; // movie, drawing only, movie, drawing only
constexpr double BudgetFps = 20;
double BestFps = 0;

// CPU seconds of this process (all its threads) and of its children that have ended (ffmpeg).
struct TCpu {
    double Own = 0, Children = 0;
    static TCpu Now()
    {
        timespec own{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {double(own.tv_sec) + double(own.tv_nsec) / 1e9, seconds(children.ru_utime) + seconds(children.ru_stime)};
    }
};

// Times work, printing fps and CPU milliseconds per frame; returns the fps.
template <class Work>
double Timed(const char* name, Work work)
{
    const TCpu before = TCpu::Now();
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const TCpu after = TCpu::Now();
    std::printf("%-22s %6.1f fps   cpu/frame: own %6.1f ms, ffmpeg %6.1f ms\n", name, Frames / seconds,
                1000 * (after.Own - before.Own) / Frames, 1000 * (after.Children - before.Children) / Frames);
    std::fflush(stdout);
    return Frames / seconds;
}

void Turntable240(benchmark::State& state)
{
    const QString set = QCoreApplication::applicationDirPath() + "/Nearby Galaxies Extended.txt";
    const auto scene = ShowSetAlone(set, nullptr, {}, nullptr, WindowStartSize.height());
    QTemporaryDir folder;
    const QString kept = QDir::current().absoluteFilePath("bench/out/movie_turntable_240.mp4");
    TMovieRequest request;
    request.Path = QDir("bench/out").exists() ? kept : folder.filePath("turntable.mp4");
    request.Format = TMovieFormat::Mp4;
    request.FrameCount = Frames;
    request.FramesPerSecond = 24;
    request.LogicalSize = WindowStartSize;
    const auto picture = MakeScenePicture(*scene, request.LogicalSize, request.Picture);
    const double startAngle = scene->RigValues().RotationY;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const double fps = Timed("movie", [&] { RecordMovie(*scene, request); });
            BestFps = std::max(BestFps, fps);
            state.counters["fps"] = fps;
            Timed("frames drawn only", [&] {
                for (int frame = 0; frame < Frames; ++frame) {
                    scene->SetRigValues({NAN, std::fmod(startAngle + 360.0 * frame / Frames, 360.0), NAN, NAN, NAN});
                    benchmark::DoNotOptimize(picture->Draw(scene->Scene, *scene->Camera1));
                }
                scene->SetRigValues({NAN, startAngle, NAN, NAN, NAN});
            });
        }
    }
    state.counters["galaxies"] = scene->Viewer.Galaxies.GalaxyCount;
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
