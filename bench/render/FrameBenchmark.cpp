// Frame time of the renderer at 1306 x 855: the window's static scene (grids, axis arrow, scale bar
// and their labels) alone, then with 5,800 galaxies made through the object API as the scene
// builder makes them. Every frame turns the view a little, as the spin animation does (the pivot
// and every label take a new angle), and waits until the frame has been swapped to the window; the
// frames that turn are the view's frames in motion. Writes the 5,800-galaxy frame at rest and one
// in motion as the screen shows it. With tidy labels: the frame turning, one placement pass, how
// many labels a settled tidy frame shows and how many of the untidy frame's labels overlap another;
// the tidy frame as a picture. With a colour of their own on every sphere and stem (as a colouring
// by a quantity gives them): the frame after they take it, the frame turning, and a picture. With a
// subset and a range filter shown (some galaxies hidden, some dimmed, some lifted): the tidy frame
// turning, its placement passes, and a picture.
#include "bench/Median.h"
#include "colour/ColourMaps.h"
#include "render/FrameStages.h"
#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "scene/FloatAnimation.h"
#include "scene/Object3D.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int ViewWidth = 1306;
constexpr int ViewHeight = 855;
constexpr int GalaxyCount = 5800;

// The palette's diffuse (and ambient) and specular colours.
constexpr std::array<std::pair<TAlphaColor, TAlphaColor>, 18> Palette{{
    {0xFF8B0000, 0xFFFF0000}, {0xFFFF4500, 0xFFFF4500}, {0xFFFF8C00, 0xFFFFA500}, {0xFFB8860B, 0xFFEEE8AA},
    {0xFFFFD700, 0xFFFFFF00}, {0xFF9ACD32, 0xFF9ACD32}, {0xFF008000, 0xFF008000}, {0xFF008080, 0xFF008080},
    {0xFF1E90FF, 0xFF1E90FF}, {0xFF8A2BE2, 0xFF8A2BE2}, {0xFF4B0082, 0xFF4B0082}, {0xFF8B4513, 0xFF8B4513},
    {0xFFB0E0E6, 0xFFB0E0E6}, {0xFFFF69B4, 0xFFFFB6C1}, {0xFFE9967A, 0xFFFA8072}, {0xFF708090, 0xFFC0C0C0},
    {0xFF696969, 0xFF708090}, {0xFF00008B, 0xFF0000FF},
}};

// The main window's static scene, and the per-set objects a build adds to it.
struct TBenchScene {
    TScene Scene;
    std::vector<std::unique_ptr<TLightMaterialSource>> Materials;
    TLightMaterialSource* Labels = nullptr;
    TLightMaterialSource* Cone = nullptr;
    std::unique_ptr<TDummy> Dummy1;
    std::unique_ptr<TCamera> Camera1;
    std::vector<std::unique_ptr<TObject3D>> Static;
    std::vector<TText3D*> TurningTexts; // turn with the pivot
    std::vector<const TText3D*> StaticTexts; // the direction and scale-bar labels, never tidied
    std::vector<std::unique_ptr<TObject3D>> Galaxies;
    std::vector<TSphere*> GalaxySpheres;
    std::vector<TCylinder*> GalaxyStems;
    std::vector<TText3D*> GalaxyLabels;

    ~TBenchScene()
    {
        Galaxies.clear();
        Static.clear();
        Camera1.reset();
        Dummy1.reset();
    }

    TLightMaterialSource* Material(TAlphaColor diffuse, TAlphaColor specular)
    {
        Materials.push_back(std::make_unique<TLightMaterialSource>(Scene));
        TLightMaterialSource* material = Materials.back().get();
        material->SetDiffuse(diffuse);
        material->SetAmbient(diffuse);
        material->SetSpecular(specular);
        material->SetEmissive(0);
        material->SetShininess(30);
        return material;
    }

    template <typename Kind>
    Kind& Make(std::vector<std::unique_ptr<TObject3D>>& owner, TObject3D* parent = nullptr)
    {
        owner.push_back(std::make_unique<Kind>(Scene, parent));
        return static_cast<Kind&>(*owner.back());
    }

    static void Box(TObject3D& object, float width, float height, float depth)
    {
        object.SetWidth(width);
        object.SetHeight(height);
        object.SetDepth(depth);
    }

    TText3D& SceneText(float x, const QString& text)
    {
        auto& label = Make<TText3D>(Static);
        label.Position.SetPoint(x, 0, 0);
        label.RotationAngle.SetPoint(270, 0, 0);
        Box(label, float(text.size()) / 2, 2, 0.3f);
        label.SetWordWrap(false);
        label.SetSides(SideFront);
        label.SetMaterialSource(Labels);
        label.SetText(text);
        TurningTexts.push_back(&label);
        StaticTexts.push_back(&label);
        return label;
    }

    void MakeStaticScene()
    {
        Labels = Material(0xFFFFFFFF, 0xFFFFFFFF);
        Cone = Material(0xFFC0C0C0, 0xFFFFFFFF);
        Dummy1 = std::make_unique<TDummy>(Scene);
        Dummy1->Position.SetPoint(0, 0, 15);
        Dummy1->RotationAngle.SetPoint(270, 0, 0);
        Camera1 = std::make_unique<TCamera>(Scene, Dummy1.get());
        Camera1->Position.SetPoint(0, 0, -70);
        Camera1->SetAngleOfView(45);
        Camera1->SetTarget(Dummy1.get());

        auto& light1 = Make<TLight>(Static);
        light1.SetLightType(TLightType::Directional);
        light1.Position.SetPoint(100, 100, 0);
        light1.RotationAngle.SetPoint(0, 180, 0);
        auto& light2 = Make<TLight>(Static);
        light2.SetLightType(TLightType::Spot);
        light2.SetProjection(TProjection::Screen);
        light2.Position.SetPoint(50, 50, -50);
        light2.RotationAngle.SetPoint(270, 0, 0);
        light2.SetSpotCutOff(60);
        light2.SetSpotExponent(4);

        for (int i = 0; i < 2; ++i) {
            auto& grid = Make<TGrid3D>(Static);
            Box(grid, 50, 50, 0.001f);
            grid.SetMarks(4);
            grid.SetFrequency(5);
            grid.SetLineColor(0x50505050);
            grid.SetHitTest(false);
            if (i == 1)
                grid.Position.SetZ(-12);
        }
        const auto bar = [&](float x, float y, float width, float height) {
            auto& cylinder = Make<TCylinder>(Static);
            cylinder.Position.SetPoint(x, y, 0);
            Box(cylinder, width, height, 0.1f);
            cylinder.SetMaterialSource(Cone);
        };
        bar(0, 0, 50, 0.1f);
        auto& cone = Make<TCone>(Static);
        cone.Position.SetPoint(25, 0, 0);
        cone.RotationAngle.SetPoint(0, 0, 90);
        cone.SetMaterialSource(Cone);
        SceneText(30, QStringLiteral("to Vernal Equinox"));
        bar(-27.5f, 0, 0.1f, 50);
        bar(-27.5f, 25, 3, 0.1f);
        bar(-27.5f, -25, 3, 0.1f);
        SceneText(-30, QStringLiteral("Grid Width = 200 Mpc"));
    }

    // 5,800 galaxies as the builder makes them (sphere step 0, stem step 0, label step 0): a
    // sphere of diameter 1, a stem 0.1 wide from the grid to its centre and a label on top, in
    // random palette colours, spread through the 40-unit cube the fitting fills.
    void MakeGalaxies()
    {
        std::vector<TLightMaterialSource*> palette;
        for (const auto& [diffuse, specular] : Palette)
            palette.push_back(Material(diffuse, specular));
        std::mt19937 random(20260101);
        std::uniform_real_distribution<float> unit(0, 1);
        std::uniform_int_distribution<int> colour(0, 17), number(1, 7999), kind(0, 9);
        Galaxies.reserve(3 * GalaxyCount + 12);
        for (int i = 0; i < GalaxyCount; ++i) {
            // Clustered a little towards a thick disc, like a nearby-galaxy catalogue.
            const float radius = 20 * std::sqrt(unit(random));
            const float angle = 6.2831853f * unit(random);
            const float x = radius * std::cos(angle);
            const float y = radius * std::sin(angle);
            const float z = std::clamp(20 + 8 * (unit(random) + unit(random) + unit(random) - 1.5f) * 1.6f, 0.0f, 40.0f);
            TLightMaterialSource* material = palette[std::size_t(colour(random))];

            auto& sphere = Make<TSphere>(Galaxies);
            sphere.Position.SetPoint(x, y, z);
            sphere.SetMaterialSource(material);
            Box(sphere, 1, 1, 1);
            auto& stem = Make<TCylinder>(Galaxies);
            stem.Position.SetPoint(x, y, z / 2);
            Box(stem, 0.1f, 0.1f, z);
            stem.SetMaterialSource(material);
            GalaxySpheres.push_back(&sphere);
            GalaxyStems.push_back(&stem);
            auto& label = Make<TText3D>(Galaxies);
            const int which = kind(random);
            const QString name = which < 6 ? QStringLiteral("NGC %1").arg(number(random))
                : which < 9                 ? QStringLiteral("UGC %1").arg(number(random) + 1000)
                                            : QStringLiteral("IC %1").arg(number(random) / 2);
            label.SetMaterialSource(Labels);
            label.SetSides(SideFront);
            label.SetText(name);
            Box(label, float(name.size()) / 2.2f, 1, 1);
            label.SetWordWrap(false);
            label.Scale.SetPoint(1, 1, 1);
            label.Position.SetPoint(x, y, z + 0.5f + 0.5f);
            label.RotationAngle.SetPoint(270, 0, 0);
            TurningTexts.push_back(&label);
            GalaxyLabels.push_back(&label);
        }

        // The header and a legend, in window pixels.
        const auto screenText = [&](const QString& text, float width, float x, float y, float size, bool bold) {
            auto& label = Make<TText3D>(Galaxies);
            label.SetProjection(TProjection::Screen);
            label.SetFontSize(size);
            label.SetHeight(size);
            label.SetWordWrap(false);
            label.SetText(text);
            label.SetWidth(width);
            label.Position.SetPoint(x + width / 2, y, 0);
            label.SetMaterialSource(Labels);
            label.SetSides(SideFront);
            label.SetFontStyle(bold ? TFontStyle::Bold : TFontStyle::Regular);
            return width;
        };
        const QString title = QStringLiteral("Galaxies within 200 Mpc");
        const float titleWidth = screenText(title, 6.0f * float(title.size()), 35, 110, 24, true);
        const QString caption = QStringLiteral("Grid = 20 Mpc");
        screenText(caption, 6.0f * float(caption.size()), 35 + 20 + titleWidth, 110, 24, false);
        const QString legend[] = {QStringLiteral("Spiral"), QStringLiteral("Elliptical"), QStringLiteral("Irregular")};
        for (int row = 1; row <= 3; ++row) {
            auto& sphere = Make<TSphere>(Galaxies);
            sphere.SetProjection(TProjection::Screen);
            sphere.Position.SetPoint(35, float(27 * row + 117), 0);
            Box(sphere, 18, 18, 18);
            sphere.SetMaterialSource(palette[std::size_t(row * 4)]);
            const QString& text = legend[row - 1];
            screenText(text, 6.0f * float(text.size()), 52, float(27 * row + 117), 23, false);
        }
    }

    // Every galaxy's sphere and stem in viridis by the galaxy's height, or back in their materials.
    void SetOwnColours(bool on)
    {
        for (std::size_t i = 0; i < GalaxySpheres.size(); ++i) {
            const std::optional<TAlphaColor> colour = on
                ? std::optional<TAlphaColor>(ColourMapColour(TColourMap::Viridis, GalaxySpheres[i]->Position.Z() / 40))
                : std::nullopt;
            GalaxySpheres[i]->SetOwnColor(colour);
            GalaxyStems[i]->SetOwnColor(colour);
        }
    }

    // What a subset with a range filter makes of the galaxies: a quarter hidden and a quarter dimmed
    // by the filter, an eighth of them gathered and lifted; each galaxy's sphere, stem and label alike.
    void SetSubsetAndFilter(bool on)
    {
        for (std::size_t i = 0; i < GalaxySpheres.size(); ++i) {
            const TEmphasis emphasis = !on       ? TEmphasis::Normal
                                       : i % 4 == 0 ? TEmphasis::Hidden
                                       : i % 4 == 1 ? TEmphasis::Dimmed
                                       : i % 8 == 2 ? TEmphasis::Highlighted
                                                    : TEmphasis::Normal;
            GalaxySpheres[i]->SetEmphasis(emphasis);
            GalaxyStems[i]->SetEmphasis(emphasis);
            GalaxyLabels[i]->SetEmphasis(emphasis);
        }
    }

    // One step of the spin: the pivot and every label turn together.
    void Turn(float degrees) { TurnTo(std::fmod(Dummy1->RotationAngle.Y() + degrees, 360.0f)); }
    void TurnTo(float angle)
    {
        Dummy1->RotationAngle.SetY(angle);
        for (TText3D* text : TurningTexts)
            text->RotationAngle.SetY(angle);
    }
};

std::unique_ptr<TBenchScene> Bench;
std::unique_ptr<TSceneView> View;
double EmptyFrameSeconds = 0;
double GalaxyFrameSeconds = 0;

// Asks for one frame and waits until it is on the window.
void DrawFrame()
{
    QEventLoop loop;
    const auto connection = QObject::connect(View.get(), &TSceneView::frameSwapped, &loop, &QEventLoop::quit);
    View->RequestFrame();
    loop.exec();
    QObject::disconnect(connection);
}

// CPU time of every thread of the process (the rasteriser's too), in seconds: on a machine
// shared with other work it tells the cost of a frame better than the wall clock.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

std::vector<double> TurningCpuMs; // the main thread's CPU of each turning 5,800 frame

void MeasureFrames(benchmark::State& state, bool turn, double* seconds, std::vector<double>* mainCpuMs = nullptr)
{
    DrawFrame(); // anything made since the last frame is laid out and uploaded here, not timed
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = ProcessCpuSeconds();
    const std::size_t reducedBefore = View->Frames().ReducedFrames;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (turn)
            Bench->Turn(0.9f);
        const double cpuBefore = ThreadCpuMs();
        DrawFrame();
        if (mainCpuMs)
            mainCpuMs->push_back(ThreadCpuMs() - cpuBefore);
        ++frames;
    }
    const double perFrame = double(timer.nsecsElapsed()) * 1e-9 / double(std::max<std::int64_t>(frames, 1));
    state.counters["fps"] = 1.0 / perFrame;
    state.counters["reduced"] = double(View->Frames().ReducedFrames - reducedBefore) / double(std::max<std::int64_t>(frames, 1));
    state.counters["cpu_ms_all_threads"] = (ProcessCpuSeconds() - cpuStart) * 1e3 / double(std::max<std::int64_t>(frames, 1));
    if (seconds)
        *seconds = perFrame;
}

void BM_FrameEmptySceneTurning(benchmark::State& state)
{
    MeasureFrames(state, true, &EmptyFrameSeconds);
}

void BM_FrameEmptySceneStill(benchmark::State& state)
{
    MeasureFrames(state, false, nullptr);
}

void BM_Frame5800GalaxiesTurning(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    MeasureFrames(state, true, &GalaxyFrameSeconds, &TurningCpuMs);
    if (!TurningCpuMs.empty())
        state.counters["main_cpu_ms"] = Median(TurningCpuMs);
}

void BM_Frame5800GalaxiesStill(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    MeasureFrames(state, false, nullptr);
}

// Tidy labels as the viewer switches them: the direction and scale-bar labels left as they are.
void SetTidy(bool on)
{
    TTidyLabelSettings settings;
    settings.On = on;
    settings.ExcludedTop = 90; // the window's toolbar strip lies over the top of the view
    auto ranks = std::make_shared<TLabelRanks>();
    for (const TText3D* text : Bench->StaticTexts)
        (*ranks)[text] = TLabelRank::Untidied;
    settings.Ranks = std::move(ranks);
    View->SetTidyLabels(settings);
}

// Draws until the labels have settled (the last pass made and the fades over), 3 s at the most.
void SettleLabels()
{
    QElapsedTimer waited;
    waited.start();
    do {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        DrawFrame();
    } while (View->LabelsSettling() && waited.elapsed() < 3000);
}


std::vector<double> PlacementPassMs; // the passes made while turning, tidy
double TidyFrameSeconds = 0;
std::vector<double> SubsetFilterPlacementPassMs; // the same with a subset and a filter shown
double SubsetFilterTidyFrameSeconds = 0;

// Turns the tidy scene a step each iteration; the placement passes made on the way go to passMs.
void TurnTidy(benchmark::State& state, std::vector<double>& passMs, double& frameSeconds)
{
    SetTidy(true);
    SettleLabels();
    std::size_t passes = View->Renderer()->Statistics().LabelPlacements;
    QElapsedTimer timer;
    timer.start();
    std::int64_t frames = 0;
    std::vector<double> mainCpuMs;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        Bench->Turn(0.9f);
        const double cpuBefore = ThreadCpuMs();
        DrawFrame();
        mainCpuMs.push_back(ThreadCpuMs() - cpuBefore);
        ++frames;
        const TSceneRenderer::TStatistics statistics = View->Renderer()->Statistics();
        if (statistics.LabelPlacements != passes)
            passMs.push_back(statistics.LabelPlacementMs);
        passes = statistics.LabelPlacements;
    }
    frameSeconds = double(timer.nsecsElapsed()) * 1e-9 / double(std::max<std::int64_t>(frames, 1));
    state.counters["fps"] = 1.0 / frameSeconds;
    state.counters["passes"] = double(passMs.size());
    state.counters["main_cpu_ms"] = Median(mainCpuMs);
    state.counters["cpu_ms_all_threads"] = (ProcessCpuSeconds() - cpuStart) * 1e3 / double(std::max<std::int64_t>(frames, 1));
    SetTidy(false);
    DrawFrame();
}

void BM_Frame5800GalaxiesTurningTidy(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    TurnTidy(state, PlacementPassMs, TidyFrameSeconds);
}

void BM_Frame5800TurningTidySubsetFilter(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    Bench->SetSubsetAndFilter(true);
    TurnTidy(state, SubsetFilterPlacementPassMs, SubsetFilterTidyFrameSeconds);
    Bench->SetSubsetAndFilter(false);
    DrawFrame();
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// From every galaxy taking a colour of its own (or giving it back) to the frame that shows it: the
// wall clock, and the main thread's CPU time (the setters, collecting and packing the instances).
std::vector<double> OwnColoursFrameMs;
std::vector<double> OwnColoursCpuMs;
double OwnColoursTurningSeconds = 0;

void BM_OwnColours5800ToNextFrame(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    DrawFrame();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = ThreadCpuMs();
        Bench->SetOwnColours(on);
        DrawFrame();
        OwnColoursFrameMs.push_back(double(timer.nsecsElapsed()) * 1e-6);
        OwnColoursCpuMs.push_back(ThreadCpuMs() - cpuStart);
    }
    Bench->SetOwnColours(false);
    DrawFrame();
}

// The same for the smallest content change (one sphere hidden or shown): what any change of content
// costs the renderer, to tell the colours' own share.
std::vector<double> OneChangeFrameMs;
std::vector<double> OneChangeCpuMs;

void BM_OneContentChange5800ToNextFrame(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    DrawFrame();
    TSphere& sphere = *Bench->GalaxySpheres.front();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = ThreadCpuMs();
        sphere.SetVisible(!sphere.Visible());
        DrawFrame();
        OneChangeFrameMs.push_back(double(timer.nsecsElapsed()) * 1e-6);
        OneChangeCpuMs.push_back(ThreadCpuMs() - cpuStart);
    }
    sphere.SetVisible(true);
    DrawFrame();
}

void BM_Frame5800GalaxiesTurningOwnColours(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    Bench->SetOwnColours(true);
    MeasureFrames(state, true, &OwnColoursTurningSeconds);
    Bench->SetOwnColours(false);
    DrawFrame();
}

// The placing alone, over the 5,800 labels' rectangles of two frames 0.9 degrees apart in turn (as
// when the view turns, most labels keep their places).
void BM_LabelPlacementPass5800(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    SetTidy(true);
    SettleLabels();
    const auto candidates = [] {
        const TLabelPlacement& placement = View->Renderer()->LabelPlacement();
        std::vector<TLabelCandidate> list(placement.Count());
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = {placement.Key(i), placement.Rect(i), 0, placement.Rank(i)};
        return list;
    };
    const std::vector<TLabelCandidate> first = candidates();
    Bench->Turn(0.9f);
    DrawFrame();
    SettleLabels();
    const std::vector<TLabelCandidate> second = candidates();
    Bench->Turn(-0.9f);
    SetTidy(false);
    DrawFrame();
    TLabelPlacement placement;
    placement.SetExcludedTop(90);
    double now = 0;
    for (auto _ : state) {
        placement.Place((std::int64_t(now) / 150) % 2 ? second : first, QSizeF(ViewWidth, ViewHeight), now);
        now += 150;
    }
    state.counters["labels"] = double(first.size());
}

// Where a 5,800 frame's time goes, stage by stage: each stage's main-thread CPU, and its time until
// the GPU has finished it (every stage waits for the last: the frames are slower than ordinary
// ones, the shares are what counts). Three ways in turn, in runs of frames within one run (the
// first frame of each run, which changes the way, left out): turning frames drawn the quick way,
// turning frames each drawn as a frame at rest is (the spin's stop), and the frame at rest drawn
// again with nothing changed (the GPU's work of a frame at rest alone); medians over the frames,
// printed after the run.
struct TStageAccount {
    std::vector<std::vector<double>> Cpu, Wall, AllThreads;
    std::vector<double> FrameCpu, MainCpu, Scale;
};
TStageAccount QuickStages, FullStages, StillStages, TidyStages;

void ClearStages(TStageAccount& account)
{
    account = {};
    account.Cpu.assign(std::size_t(TFrameStage::Count), {});
    account.Wall.assign(std::size_t(TFrameStage::Count), {});
    account.AllThreads.assign(std::size_t(TFrameStage::Count), {});
}

// Adds the last frame's stages to account.
void AddStages(TStageAccount& account, double mainCpu)
{
    const TFrameStages stages = View->Renderer()->Statistics().Stages;
    for (std::size_t i = 0; i < stages.CpuMs.size(); ++i) {
        account.Cpu[i].push_back(stages.CpuMs[i]);
        account.Wall[i].push_back(stages.WallMs[i]);
        account.AllThreads[i].push_back(stages.AllThreadsMs[i]);
    }
    account.FrameCpu.push_back(stages.FrameCpuMs);
    account.MainCpu.push_back(mainCpu);
    account.Scale.push_back(View->Frames().LastScale);
}

void BM_Frame5800StagesTurning(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    DrawFrame();
    for (TStageAccount* account : {&QuickStages, &FullStages, &StillStages})
        ClearStages(*account);
    constexpr int RunLength = 6;
    int frame = 0;
    SetFrameStageTiming(true);
    for (auto _ : state) {
        const int way = (frame / RunLength) % 3; // quick, turned at rest, still
        const bool first = frame % RunLength == 0;
        ++frame;
        SetQuickMotionFrames(way == 0);
        if (way != 2)
            Bench->Turn(0.9f);
        const double cpuBefore = ThreadCpuMs();
        DrawFrame();
        const double mainCpu = ThreadCpuMs() - cpuBefore;
        if (first)
            continue;
        AddStages(way == 0 ? QuickStages : way == 1 ? FullStages : StillStages, mainCpu);
    }
    SetFrameStageTiming(false);
    SetQuickMotionFrames(true);
}

// The same account with tidy labels on, every frame in motion (the labels settled first).
void BM_Frame5800StagesTurningTidy(benchmark::State& state)
{
    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    SetTidy(true);
    SettleLabels();
    ClearStages(TidyStages);
    SetFrameStageTiming(true);
    for (auto _ : state) {
        Bench->Turn(0.9f);
        const double cpuBefore = ThreadCpuMs();
        DrawFrame();
        AddStages(TidyStages, ThreadCpuMs() - cpuBefore);
    }
    SetFrameStageTiming(false);
    SetTidy(false);
    DrawFrame();
}

void PrintStages(const char* title, const TStageAccount& account)
{
    if (account.FrameCpu.empty())
        return;
    std::printf("stages of a 5800 frame, %s (medians of %zu frames, scale %.2f; main: the main thread's CPU; "
                "all: every thread's CPU, and wall: the time, until the GPU finished the stage)\n",
                title, account.FrameCpu.size(), Median(account.Scale));
    for (std::size_t i = 0; i < account.Cpu.size(); ++i)
        std::printf("stage %-16s main %7.3f ms  all %7.3f ms  wall %7.3f ms\n", FrameStageNames[i],
                    Median(account.Cpu[i]), Median(account.AllThreads[i]), Median(account.Wall[i]));
    std::printf("stage %-16s main %7.3f ms\n", "render_call", Median(account.FrameCpu));
    std::printf("stage %-16s main %7.3f ms\n", "whole_frame", Median(account.MainCpu));
}

BENCHMARK(BM_FrameEmptySceneStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameEmptySceneTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame5800GalaxiesStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame5800GalaxiesTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame5800StagesTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame5800StagesTurningTidy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame5800GalaxiesTurningTidy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame5800TurningTidySubsetFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelPlacementPass5800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnColours5800ToNextFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneContentChange5800ToNextFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame5800GalaxiesTurningOwnColours)->Unit(benchmark::kMillisecond);

// Of the labels an untidy frame draws in the window, the share in percent whose rectangle
// overlaps another's; from the rectangles of the last tidy pass (which are every label's).
double OverlappingPercent(const TLabelPlacement& placement)
{
    const QRectF window(0, 0, ViewWidth, ViewHeight);
    std::vector<QRectF> drawn;
    for (std::size_t i = 0; i < placement.Count(); ++i)
        if (placement.Rank(i) != TLabelRank::Untidied && !placement.Rect(i).isEmpty()
            && placement.Rect(i).intersects(window))
            drawn.push_back(placement.Rect(i));
    std::sort(drawn.begin(), drawn.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    std::vector<bool> overlaps(drawn.size(), false);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size() && drawn[j].left() < drawn[i].right(); ++j)
            if (drawn[i].intersects(drawn[j]))
                overlaps[i] = overlaps[j] = true;
    const auto count = std::count(overlaps.begin(), overlaps.end(), true);
    return drawn.empty() ? 0 : 100.0 * double(count) / double(drawn.size());
}

void PrintFigure(const char* name, double value, const char* unit, const char* op, double budget, bool ok)
{
    std::printf("figure %s %.2f %s budget %s %g %s\n", name, value, unit, op, budget, ok ? "ok" : "over");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    Bench = std::make_unique<TBenchScene>();
    Bench->MakeStaticScene();
    View = std::make_unique<TSceneView>(Bench->Scene, *Bench->Camera1);
    View->resize(ViewWidth, ViewHeight);
    View->show();
    for (int i = 0; i < 100 && !(View->windowHandle() && View->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    DrawFrame();

    benchmark::RunSpecifiedBenchmarks();

    if (Bench->Galaxies.empty())
        Bench->MakeGalaxies();
    const QString folder = qEnvironmentVariableIsSet("NEBRIVANTA_BENCH_OUT")
        ? qEnvironmentVariable("NEBRIVANTA_BENCH_OUT")
        : QStringLiteral(NEBRIVANTA_BENCH_OUT_DIR);
    QDir().mkpath(folder);
    // The frame at rest, at the pose the benchmarks started from (however many frames they
    // turned); then frames in motion, and one of them as the screen shows it (drawn smaller and
    // stretched).
    Bench->TurnTo(0);
    DrawFrame();
    const QString picture = folder + QStringLiteral("/frame-5800.png");
    if (!View->GrabFramebuffer().save(picture))
        std::fprintf(stderr, "Could not write %s\n", qPrintable(picture));
    for (int i = 0; i < 12; ++i) {
        Bench->Turn(0.9f);
        DrawFrame();
    }
    const QString turning = folder + QStringLiteral("/frame-5800-turning.png");
    if (View->Frames().LastScale >= 1)
        std::fprintf(stderr, "The frames in motion were drawn at full size (%zu full, %zu reduced, full frame %.1f ms).\n",
                     View->Frames().FullFrames, View->Frames().ReducedFrames, View->FullFrameMs());
    if (!View->screen()->grabWindow(View->winId()).save(turning))
        std::fprintf(stderr, "Could not write %s\n", qPrintable(turning));

    PrintStages("drawn the quick way", QuickStages);
    PrintStages("each drawn as at rest", FullStages);
    PrintStages("at rest, drawn again unchanged", StillStages);
    PrintStages("with tidy labels, in motion", TidyStages);
    if (!TurningCpuMs.empty()) {
        const double cpu = Median(TurningCpuMs);
        PrintFigure("frame_5800_cpu_ms", cpu, "ms", "<=", 4, cpu <= 4);
    }
    if (GalaxyFrameSeconds > 0 && EmptyFrameSeconds > 0) {
        const double ratio = GalaxyFrameSeconds / EmptyFrameSeconds;
        PrintFigure("frame_5800_vs_empty", ratio, "x", "<=", 3, ratio <= 3);
    }

    // A settled tidy frame, as a picture and as counts.
    SetTidy(true);
    SettleLabels();
    const QString tidyPicture = folder + QStringLiteral("/frame-5800-tidy.png");
    if (!View->GrabFramebuffer().save(tidyPicture))
        std::fprintf(stderr, "Could not write %s\n", qPrintable(tidyPicture));
    const TLabelPlacement& placement = View->Renderer()->LabelPlacement();
    std::size_t shown = 0;
    for (std::size_t i = 0; i < placement.Count(); ++i)
        shown += placement.Shown(i) && placement.Rank(i) != TLabelRank::Untidied;
    const double overlapping = OverlappingPercent(placement);
    SetTidy(false);
    DrawFrame();
    if (!PlacementPassMs.empty()) {
        const double passMs = Median(PlacementPassMs);
        PrintFigure("label_placement_5800_ms", passMs, "ms", "<=", 2, passMs <= 2);
    }
    if (TidyFrameSeconds > 0) {
        const double fps = 1.0 / TidyFrameSeconds;
        PrintFigure("frame_5800_tidy_fps", fps, "fps", ">=", 60, fps >= 60);
    }
    if (!SubsetFilterPlacementPassMs.empty()) {
        const double passMs = Median(SubsetFilterPlacementPassMs);
        PrintFigure("label_placement_5800_subset_filter_ms", passMs, "ms", "<=", 2, passMs <= 2);
    }
    if (SubsetFilterTidyFrameSeconds > 0) {
        const double fps = 1.0 / SubsetFilterTidyFrameSeconds;
        PrintFigure("frame_5800_tidy_subset_filter_fps", fps, "fps", ">=", 60, fps >= 60);
    }
    if (!OwnColoursFrameMs.empty()) {
        const double ms = Median(OwnColoursFrameMs);
        PrintFigure("own_colours_5800_to_frame_ms", ms, "ms", "<=", 30, ms <= 30);
        std::printf("figure own_colours_5800_main_thread_cpu_ms %.2f ms\n", Median(OwnColoursCpuMs));
        if (!OneChangeFrameMs.empty()) {
            std::printf("figure one_content_change_5800_to_frame_ms %.2f ms\n", Median(OneChangeFrameMs));
            std::printf("figure one_content_change_5800_main_thread_cpu_ms %.2f ms\n", Median(OneChangeCpuMs));
        }
    }
    if (OwnColoursTurningSeconds > 0 && GalaxyFrameSeconds > 0) {
        const double ratio = OwnColoursTurningSeconds / GalaxyFrameSeconds;
        PrintFigure("frame_5800_own_colours_vs_materials", ratio, "x", "<=", 1.1, ratio <= 1.1);
    }
    Bench->SetOwnColours(true);
    DrawFrame();
    const QString coloured = folder + QStringLiteral("/frame-5800-own-colours.png");
    if (!View->GrabFramebuffer().save(coloured))
        std::fprintf(stderr, "Could not write %s\n", qPrintable(coloured));
    Bench->SetOwnColours(false);
    Bench->SetSubsetAndFilter(true);
    DrawFrame();
    const QString subsetFilter = folder + QStringLiteral("/frame-5800-subset-filter.png");
    if (!View->GrabFramebuffer().save(subsetFilter))
        std::fprintf(stderr, "Could not write %s\n", qPrintable(subsetFilter));
    Bench->SetSubsetAndFilter(false);
    std::printf("figure labels_shown_tidy_5800 %zu labels\n", shown);
    std::printf("figure labels_overlapping_untidy_5800_pct %.1f %%\n", overlapping);
    std::fflush(stdout);

    View.reset();
    Bench.reset();
    benchmark::Shutdown();
    return 0;
}
