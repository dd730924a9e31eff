// The viewer model's state changes and their announcements.
#include "viewer/model/Viewer.h"

#include <utility>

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
    set.BackgroundMapPicture = QImage();
}

template <class Object>
void DestroyAll(std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects)
{
    for (std::unique_ptr<Object>& object : objects)
        object.reset();
}

} // namespace

TViewer::TViewer() = default;

TViewer::~TViewer()
{
    Reset();
}

void TViewer::Reset()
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
    MapDirectory.clear();
    OpenedSets.clear();
    Table = {};

    CurrentSphereStep = CurrentLineStep = CurrentLabelStep = 0;
    LegendVisible = false;
    SpinYRunning = SpinYPaused = false;
    RockXRunning = RockXPaused = false;
    ZoomSweepRunning = GridSweepRunning = false;
    BusyDepth = 0;
    Pose = {};
    SelectedGalaxy = HoveredGalaxy = -1;
}

TReadSet TViewer::ReadEntry(const QString& entry) const
{
    const auto opened = OpenedSets.find(entry);
    if (opened == OpenedSets.end())
        return {{ProgramDirectory + entry + QStringLiteral(".txt"), QString()}, nullptr, {}};
    return ReadSet(opened->File, ProgramDirectory);
}

void TViewer::ChooseSource(const TSetSource& source, TTableOrigin table)
{
    SetFilePath = source.File;
    MapDirectory = source.MapDirectory;
    Table = std::move(table);
    emit SourceChosen();
}

TViewer::TAnimationFlags TViewer::AnimationFlags() const
{
    return {SpinYRunning, SpinYPaused, RockXRunning, RockXPaused, ZoomSweepRunning, GridSweepRunning};
}

void TViewer::SetAnimationFlags(const TAnimationFlags& flags)
{
    SpinYRunning = flags.SpinYRunning;
    SpinYPaused = flags.SpinYPaused;
    RockXRunning = flags.RockXRunning;
    RockXPaused = flags.RockXPaused;
    ZoomSweepRunning = flags.ZoomSweepRunning;
    GridSweepRunning = flags.GridSweepRunning;
}

void TViewer::BeginBusy()
{
    if (BusyDepth++ == 0)
        emit BusyChanged(true);
}

void TViewer::EndBusy()
{
    if (BusyDepth > 0 && --BusyDepth == 0)
        emit BusyChanged(false);
}

void TViewer::AnnounceSetShown()
{
    emit SetShown();
}

void TViewer::AnnounceSetFreeing()
{
    // The selection and the hover go with their set, while its objects still exist.
    SetSelected(-1);
    SetHovered(-1);
    emit SetFreeing();
}

void TViewer::AnnounceSetFreed()
{
    Table = {};
    emit SetFreed();
}

void TViewer::AnnounceSwitches()
{
    emit SwitchesChanged();
}

void TViewer::AnnounceSizes()
{
    emit SizesChanged();
}

void TViewer::SetCamera(const TCameraPose& pose)
{
    if (pose == Pose)
        return;
    Pose = pose;
    emit CameraChanged();
}

bool TViewer::TakeGalaxy(int& held, int galaxy) const
{
    if (!GalaxyExists(galaxy))
        galaxy = -1;
    if (galaxy == held)
        return false;
    held = galaxy;
    return true;
}

void TViewer::SetSelected(int galaxy)
{
    if (TakeGalaxy(SelectedGalaxy, galaxy))
        emit SelectionChanged(SelectedGalaxy);
}

void TViewer::SetHovered(int galaxy)
{
    if (TakeGalaxy(HoveredGalaxy, galaxy))
        emit HoverChanged(HoveredGalaxy);
}
