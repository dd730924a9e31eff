// The state the main window's start-up, scene builder and control handlers share: module-level
// variables of the window's unit, as the window has exactly one instance. Every scene-object
// entry is cleared when its object is destroyed, and every loop over these arrays skips empty
// entries, so nothing touches an object not yet made or already destroyed.
#pragma once

#include "catalogue/GalaxySet.h"
#include "scene/Object3D.h"

#include <QString>

#include <array>
#include <memory>

// The galaxy set the reader fills and the builder draws.
extern GalaxySet Galaxies;

extern QString ProgramDirectory; // the executable's folder followed by "/"
extern QString SetFilePath;      // the set file to render next

extern std::array<std::unique_ptr<TSphere>, GalaxyCapacity> GalaxySpheres;
extern std::array<std::unique_ptr<TCylinder>, GalaxyCapacity> GalaxyStems;
extern std::array<std::unique_ptr<TText3D>, GalaxyCapacity> GalaxyLabels;
extern std::array<std::unique_ptr<TSphere>, GalaxyCapacity> LegendSpheres;
extern std::array<std::unique_ptr<TText3D>, GalaxyCapacity> LegendLabels;
extern std::unique_ptr<TText3D> TitleText;
extern std::unique_ptr<TText3D> GridCaptionText;

extern SizeStep CurrentSphereStep;
extern SizeStep CurrentLineStep;
extern SizeStep CurrentLabelStep;
extern bool LegendVisible;

extern bool SpinYRunning;
extern bool SpinYPaused;
extern bool RockXRunning;
extern bool RockXPaused;
extern bool ZoomSweepRunning;
extern bool GridSweepRunning;

// Back to the start of a run: every object destroyed, every text empty, every number 0, every
// flag false, the galaxy set emptied. The window calls it when it is made and when it goes.
void ResetViewerState();
