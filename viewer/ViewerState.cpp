// The viewer state shared by the main window's start-up, scene builder and control handlers, and
// its return to the start of a run.
#include "viewer/ViewerState.h"

// Holds the one copy of the viewer's shared state and puts it back to its starting values.
// ResetViewerState destroys the scene objects, then empties the galaxy set, and last clears the
// paths, size steps and animation flags. The starting values are written twice, in the definitions
// and in the reset, so a new variable needs an entry in both.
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

namespace {

// Field by field rather than by assigning a fresh GalaxySet: the set is over half a megabyte.
void EmptyGalaxySet(GalaxySet& set)
{
    set.Title.clear();
    set.DisplaySystem = Equatorial;
    set.DefaultColour = 0;
    set.SphereStep = set.LineStep = set.LabelStep = 0;
    set.LinesOn = set.LabelsOn = set.SecondGridOn = false;
    set.CameraZ = set.GridHeight = 0;
    set.GridCaption.clear();
    set.GridWidthText.clear();
    set.GridDepth = 0;
    set.GalaxyCount = 0;
    // Clears the whole array and not just the first GalaxyCount entries, so no old name lies
    // beyond a later, smaller set.
    for (std::string& name : set.Names)
        name.clear();
    set.Positions.fill({});
    set.Colours.fill(0);
    set.LineModes.fill(Always);
    set.LabelModes.fill(Always);
    set.LegendCount = 0;
    set.LegendColours.fill(0);
    for (std::string& text : set.LegendTexts)
        text.clear();
    set.HasBackgroundMap = false;
    set.BackgroundMapFile.clear();
    // Assigning a null image drops this set's hold on the pixel data, which QImage shares between
    // copies.
    set.BackgroundMapPicture = QImage();
}

// Walks the full capacity rather than the live count, so objects are freed whatever GalaxyCount or
// LegendCount holds. reset() empties the entry before it deletes the object.
template <class Object>
void DestroyAll(std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects)
{
    for (std::unique_ptr<Object>& object : objects)
        object.reset();
}

} // namespace

// Can be called repeatedly, as resetting an empty pointer does nothing.
void ResetViewerState()
{
    DestroyAll(GalaxySpheres);
    DestroyAll(GalaxyStems);
    DestroyAll(GalaxyLabels);
    DestroyAll(LegendSpheres);
    DestroyAll(LegendLabels);
    TitleText.reset();
    GridCaptionText.reset();

    EmptyGalaxySet(Galaxies);
    ProgramDirectory.clear();
    SetFilePath.clear();

    CurrentSphereStep = CurrentLineStep = CurrentLabelStep = 0;
    LegendVisible = false;
    SpinYRunning = SpinYPaused = false;
    RockXRunning = RockXPaused = false;
    ZoomSweepRunning = GridSweepRunning = false;
}
