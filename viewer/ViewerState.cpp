// The viewer state shared by the main window's start-up, scene builder and control handlers.
#include "ViewerState.h"

GalaxySet Galaxies;

QString ProgramDirectory;
QString SetFilePath;

std::array<std::unique_ptr<TSphere>, GalaxyCapacity> GalaxySpheres;
std::array<std::unique_ptr<TCylinder>, GalaxyCapacity> GalaxyStems;
std::array<std::unique_ptr<TText3D>, GalaxyCapacity> GalaxyLabels;
std::array<std::unique_ptr<TSphere>, GalaxyCapacity> LegendSpheres;
std::array<std::unique_ptr<TText3D>, GalaxyCapacity> LegendLabels;
std::unique_ptr<TText3D> TitleText;
std::unique_ptr<TText3D> GridCaptionText;

SizeStep CurrentSphereStep = 0;
SizeStep CurrentLineStep = 0;
SizeStep CurrentLabelStep = 0;
bool LegendVisible = false;

bool SpinYRunning = false;
bool SpinYPaused = false;
bool RockXRunning = false;
bool RockXPaused = false;
bool ZoomSweepRunning = false;
bool GridSweepRunning = false;

void ResetViewerState()
{
}
