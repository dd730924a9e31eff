// The start every benchmark of the real program shares: the application object made after Google
// Benchmark has taken its flags and after the scene's surface format is set (it must be set before
// the application object exists), and the main window as the program makes it.
#pragma once

#include "render/SceneView.h"
#include "viewer/features/shell/Features.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSurfaceFormat>

#include <memory>

class TBenchApplication {
public:
    // argc and argv are main's: the application keeps a reference to argc.
    TBenchApplication(int& argc, char** argv) : Prepared(Prepare(argc, argv)), Application(argc, argv) {}

private:
    static bool Prepare(int& argc, char** argv)
    {
        benchmark::Initialize(&argc, argv);
        QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());
        return true;
    }

    [[maybe_unused]] bool Prepared; // before Application, so that Prepare runs first
    QApplication Application;
};

// The main window over the set list beside the program (its first set shown), in its shell with
// every feature attached; not shown on the screen until a benchmark shows it.
struct TBenchWindow {
    TForm1& Form() const { return Shell->Form(); }

    std::unique_ptr<TViewer> Viewer = std::make_unique<TViewer>(); // outlives the window
    std::unique_ptr<TMainShell> Shell = std::make_unique<TMainShell>(MakeMainWindow(*Viewer, false));
    TFeatures Features = AttachFeatures(*Shell);
};
