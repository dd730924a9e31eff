// The viewer's hot paths on the real main window with the bundled 5800-galaxy set: building and
// freeing its scene objects and one step of the Y spin over every label; then, with the window
// shown, its frames as a person sees them: the static scene's, the 5800 set's at rest and while the
// spin turns it, the spin's stop to the full frame, Render to the first frame, and the program's
// start to its first frame. Runs from the folder the sample data and the program are built into
// (build-bench/bin) and needs a display (bench/run starts Xvfb). Prints the figures at the end.
#include "bench/Median.h"
#include "catalogue/GalaxySetReader.h"
#include "render/SceneView.h"
#include "tests/e2e/X11Windows.h"
#include "scene/FloatAnimation.h"
#include "viewer/window/Nebrivanta.h"
#include "tests/fixtures/ShownViewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <memory>
#include <vector>

namespace {

constexpr const char* StressSetName = "Nearby Galaxies Extended";

TForm1* Form = nullptr;
std::unique_ptr<GalaxySet> ScratchSet; // the reads timed on their own, to take them out of the build

// Milliseconds of each timed iteration, per figure.
std::vector<double> ReadTimes;
std::vector<double> RenderFreeTimes;
std::vector<double> SpinStepTimes;

double Milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}


void UseStressSet()
{
    ShownViewer().SetFilePath = ShownViewer().ProgramDirectory + StressSetName + ".txt";
}

// RenderGalaxies reads the set before it builds anything: the read is timed on its own in the same
// iteration and taken out, leaving the objects' share (the progress display's event processing
// included, with the window hidden so that nothing is drawn).
void BuildFree5800(benchmark::State& state)
{
    Form->hide();
    Form->FreeGalaxies();
    UseStressSet();
    const std::string path = QFile::encodeName(ShownViewer().SetFilePath).toStdString();
    const std::string directory = QFile::encodeName(ShownViewer().ProgramDirectory).toStdString();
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
    state.counters["labels"] = ShownViewer().Galaxies.GalaxyCount;
    Form->FreeGalaxies();
}

BENCHMARK(BuildFree5800)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(SpinStep5800)->Unit(benchmark::kMicrosecond)->Iterations(300);

void PrintFigure(const char* name, double value, double budget)
{
    std::printf("figure %s %.3f ms budget <= %g %s\n", name, value, budget, value <= budget ? "ok" : "over");
}

// ---- Frames as a person sees them: the real window shown, its view drawing on its own.

// Runs the event loop until the view has put a frame on the screen that satisfies accept (any
// frame without one); false after timeoutMs.
bool WaitForFrame(int timeoutMs, const std::function<bool()>& accept = {})
{
    QEventLoop loop;
    bool seen = false;
    const auto connection = QObject::connect(Form->Viewport, &TSceneView::frameSwapped, &loop, [&] {
        if (!accept || accept()) {
            seen = true;
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return seen;
}

void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Frames of the window's static scene alone, each drawn at once and timed to the screen.
double EmptyFrameMs()
{
    Form->FreeGalaxies();
    Settle(300);
    std::vector<double> times;
    for (int i = 0; i < 40; ++i) {
        Form->Viewport->DrawNow();
        times.push_back(Form->Viewport->Frames().LastFrameMs);
    }
    return Median(times);
}

struct TMotionFigures {
    double FullMs = 0;         // a 5800 frame at rest
    double Fps = 0;            // frames on screen a second while the spin runs
    double ReducedShare = 0;   // of those frames
    double MeanScale = 0;      // of those frames
    double StillMs = 0;        // the spin stopped to the full frame on screen
};

TMotionFigures Motion5800()
{
    TMotionFigures figures;
    UseStressSet();
    Form->RenderGalaxies();
    WaitForFrame(5000);
    Settle(300);
    std::vector<double> full;
    for (int i = 0; i < 10; ++i) {
        Form->Viewport->DrawNow();
        full.push_back(Form->Viewport->Frames().LastFrameMs);
    }
    figures.FullMs = Median(full);

    // The spin drives the motion, as a user's click on its button does.
    int frames = 0;
    int reduced = 0;
    double scales = 0;
    const auto counter = QObject::connect(Form->Viewport, &TSceneView::frameSwapped, [&] {
        ++frames;
        const double scale = Form->Viewport->Frames().LastScale;
        reduced += scale < 1;
        scales += scale;
    });
    Form->BnStartAnimationClick();
    Settle(500);
    frames = reduced = 0;
    scales = 0;
    QElapsedTimer timer;
    timer.start();
    Settle(4000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QObject::disconnect(counter);
    figures.Fps = frames / seconds;
    figures.ReducedShare = frames ? double(reduced) / frames : 0;
    figures.MeanScale = frames ? scales / frames : 0;
    Form->BnEndAnimationClick();
    Settle(300);

    // From the stop of the spin to its full frame on the screen.
    std::vector<double> still;
    for (int i = 0; i < 7; ++i) {
        Form->BnStartAnimationClick();
        Settle(400);
        QElapsedTimer stop;
        stop.start();
        Form->BnEndAnimationClick();
        if (WaitForFrame(2000, [] { return Form->Viewport->Frames().LastScale >= 1; }))
            still.push_back(Milliseconds(stop));
        Settle(200);
    }
    figures.StillMs = Median(still);
    return figures;
}

// From the click on Render, with the 5800 set chosen and a small set shown, to the first frame
// of the 5800 set on the screen: its read, its build, the progress display and the frame.
double RenderToFrame5800Ms(double& clickMs, double& frameMs)
{
    const int stress = Form->CBxGalaxySet->findText(QString::fromUtf8(StressSetName));
    if (stress < 0)
        return -1;
    std::vector<double> times;
    std::vector<double> clicks; // the handler's own share: read, build, progress display
    std::vector<double> frames; // the first frame's drawing, made from the new objects
    for (int i = 0; i < 5; ++i) {
        Form->CBxGalaxySet->setCurrentIndex(0);
        Form->BtnRenderClick();
        WaitForFrame(5000);
        Settle(300);
        Form->CBxGalaxySet->setCurrentIndex(stress);
        QElapsedTimer timer;
        timer.start();
        Form->BtnRenderClick();
        clicks.push_back(Milliseconds(timer));
        if (WaitForFrame(5000)) {
            times.push_back(Milliseconds(timer));
            frames.push_back(Form->Viewport->Frames().LastFrameMs);
        }
        Settle(300);
    }
    clickMs = Median(clicks);
    frameMs = Median(frames);
    return Median(times);
}

// From the start of the program's process to its first set on the screen, as a person sees it:
// the screen is read again and again below the menu bar and the strip until it settles, and the
// first reading equal to the settled one counts. -1 when the program never settled.
bool AllBlack(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(row[x]) != 0 || qGreen(row[x]) != 0 || qBlue(row[x]) != 0)
                return false;
    }
    return true;
}

double StartToFirstFrameMs()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/nebrivanta");
    if (!QFile::exists(program))
        return -1;
    TX11Session display;
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        QProcess process;
        process.setWorkingDirectory(QCoreApplication::applicationDirPath());
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        if (!process.waitForStarted(5000))
            return -1;
        // What the window shows below its menu bar and strip, read until it stays the same for
        // half a second. A window mapped but not painted yet reads black there, and on a loaded
        // machine may stay so for longer than that: such readings are not the start's picture.
        std::vector<std::pair<double, std::size_t>> readings;
        std::optional<TX11Window> window;
        double sameSince = -1;
        while (timer.elapsed() < 10000) {
            if (!window)
                window = display.FindWindow(process.processId(), QStringLiteral("Nebrivanta 6.8"));
            if (!window)
                continue;
            const QImage shown = display.Grab(*window);
            if (shown.height() <= 140)
                continue;
            const QImage view = shown.copy(0, 140, shown.width(), shown.height() - 140);
            if (AllBlack(view))
                continue;
            const std::size_t reading = qHashBits(view.constBits(), std::size_t(view.sizeInBytes()));
            const double at = Milliseconds(timer);
            if (readings.empty() || readings.back().second != reading)
                sameSince = at;
            readings.emplace_back(at, reading);
            if (at - sameSince > 500)
                break;
        }
        process.terminate();
        process.waitForFinished(5000);
        if (readings.empty() || readings.back().first - sameSince <= 500)
            continue;
        const std::size_t settled = readings.back().second;
        for (const auto& [at, reading] : readings) {
            if (reading == settled) {
                times.push_back(at);
                break;
            }
        }
    }
    return times.empty() ? -1 : Median(times);
}

double PeakMemoryMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void PrintBudget(const char* name, double value, const char* unit, const char* op, double budget, bool ok)
{
    std::printf("figure %s %.2f %s budget %s %g %s\n", name, value, unit, op, budget, ok ? "ok" : "over");
}

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);

    // Before the application object exists, so that every OpenGL context takes it.
    QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());
    QApplication application(argc, argv);

    ScratchSet = std::make_unique<GalaxySet>();
    TAnimationTimer animationTimer; // drives the animations from the event loop, as the program's does
    try {
        auto form = std::make_unique<TForm1>(); // renders the list's first set from this folder
        Form = form.get();
        benchmark::RunSpecifiedBenchmarks();

        // The frames, with the window on the screen at the size start-up gives it.
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form))
            throw std::runtime_error("The window was never shown.");
        Settle(500);
        const double empty = EmptyFrameMs();
        const TMotionFigures motion = Motion5800();
        double renderClick = 0;
        double renderFrame = 0;
        const double renderToFrame = RenderToFrame5800Ms(renderClick, renderFrame);
        const double memory = PeakMemoryMegabytes();
        Form->hide();
        Settle(300);
        const double start = StartToFirstFrameMs();

        std::printf("figure frame_5800_full_ms %.2f ms\n", motion.FullMs);
        std::printf("figure frame_5800_reduced_share %.0f %%  (mean scale %.2f)\n", motion.ReducedShare * 100,
                    motion.MeanScale);
        PrintBudget("frame_5800_fps", motion.Fps, "fps", ">=", 60, motion.Fps >= 60);
        PrintBudget("frame_5800_still_ms", motion.StillMs, "ms", "<=", 40, motion.StillMs <= 40);
        PrintBudget("frame_empty_ms", empty, "ms", "<=", 8, empty <= 8);
        std::printf("figure render_click_5800_ms %.2f ms  (the first frame after it: %.2f ms to draw)\n", renderClick,
                    renderFrame);
        PrintBudget("render_to_frame_5800_ms", renderToFrame, "ms", "<=", 150, renderToFrame >= 0 && renderToFrame <= 150);
        PrintBudget("start_to_first_frame_ms", start, "ms", "<=", 250, start >= 0 && start <= 250);
        PrintBudget("peak_memory_5800_mb", memory, "MB", "<=", 200, memory >= 0 && memory <= 200);
        Form = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();

    if (!RenderFreeTimes.empty())
        PrintFigure("build_free_5800_ms", Median(RenderFreeTimes) - Median(ReadTimes), 20);
    if (!SpinStepTimes.empty())
        PrintFigure("spin_step_5800_ms", Median(SpinStepTimes), 1);
    return 0;
}
