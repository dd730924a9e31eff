// The viewer model's state changes and their announcements.
#include "viewer/model/Viewer.h"

#include "catalogue/GalaxyQuantities.h"

#include <utility>
#include <stdexcept>
#include <algorithm>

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

// Walks the whole capacity rather than the live range, so no object is missed whatever GalaxyCount
// or LegendCount holds by now; resetting an empty entry does nothing.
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

    // The objects go before the set is emptied. From here on both live counts are 0 and
    // GalaxyExists answers false for every index.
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
    ColouringChoice = TColouring();
    GalaxyLooksNow = TGalaxyLooks();
    RememberedColourings.clear();
    SubsetGalaxies.clear();
    SubsetMembers.clear();
    SubsetShowing = TSubsetView::All;
    RangeFilter.reset();
    HiddenClassRows.clear();
    LegendRowOfGalaxyShown.clear();
    RulerFromGalaxy = RulerToGalaxy = -1;
}

TReadSet TViewer::ReadEntry(const QString& entry) const
{
    const auto opened = OpenedSets.find(entry);
    // No file is touched for a listed set: the null Set leaves the reading to the build, and the
    // empty map folder makes MapFolder() fall back to ProgramDirectory.
    if (opened == OpenedSets.end())
        return {{ProgramDirectory + entry + QStringLiteral(".txt"), QString()}, nullptr, {}};
    return ReadSet(opened->File, ProgramDirectory);
}

// Leaving table out replaces the previous set's table with none. The previous set's free has to be
// over before a table is given here, since AnnounceSetFreed empties Table.
void TViewer::ChooseSource(const TSetSource& source, TTableOrigin table)
{
    SetFilePath = source.File;
    MapDirectory = source.MapDirectory;
    Table = std::move(table);
    emit SourceChosen();
}

TViewer::TAnimationFlags TViewer::AnimationFlags() const
{
    // The values are matched by position, so their order must stay that of the members of
    // TAnimationFlags.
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
    // Builds and frees may nest: going from 0 to 1 announces, from 1 to 2 is silent.
    if (BusyDepth++ == 0)
        emit BusyChanged(true);
}

void TViewer::EndBusy()
{
    // The depth is tested before it is lowered, so an EndBusy without its BeginBusy leaves it at 0
    // instead of making it negative.
    if (BusyDepth > 0 && --BusyDepth == 0)
        emit BusyChanged(false);
}

// SetFilePath and Table must already be those of the built set, as the remembered colouring and
// its looks are worked out from them.
void TViewer::AnnounceSetShown()
{
    LegendRowOfGalaxyShown.clear();
    // One entry per galaxy, -1 where it has no class. Filled before SetShown goes out, so that a
    // listener can already call ClassOf and Showing.
    for (const std::optional<int>& row : SetLegendClasses(Galaxies).Values)
        LegendRowOfGalaxyShown.push_back(row.value_or(-1));
    // The set comes back as it was last coloured; a choice it can no longer take (its file has
    // changed) gives way to File colours.
    const TColouring before = ColouringChoice;
    // Stored directly rather than through SetColouring, which would announce the colouring before
    // the set itself was announced.
    ColouringChoice = RememberedColouring(SetFilePath);
    try {
        GalaxyLooksNow = GalaxyLooks(Galaxies, Table.Attributes, ColouringChoice);
    } catch (const std::runtime_error&) {
        // The refused choice is also forgotten for this file, so the next showing starts from the
        // default instead of failing again.
        ColouringChoice = TColouring();
        GalaxyLooksNow = TGalaxyLooks();
        RememberedColourings.remove(SetFilePath);
    }
    emit SetShown();
    // Sent only when the choice differs from the one held for the set shown before; looks that are
    // new under an unchanged choice are covered by SetShown.
    if (!(ColouringChoice == before))
        emit ColouringChanged();
}

// Each setter announces only what really changes, so a set with nothing selected, filtered or
// measured sends SetFreeing alone. SetFreeing comes last, when listeners find all these choices
// already cleared.
void TViewer::AnnounceSetFreeing()
{
    // The selection and the hover go with their set, while its objects still exist.
    SetSelected(-1);
    SetHovered(-1);
    ClearRuler();
    SetFilter(std::nullopt);
    SetSubsetView(TSubsetView::All);
    SetSubset({});
    if (!HiddenClassRows.empty()) {
        HiddenClassRows.clear();
        emit ClassesShownChanged();
    }
    LegendRowOfGalaxyShown.clear();
    emit SetFreeing();
}

// ColouringChoice is kept although its looks are dropped: AnnounceSetShown compares the next set's
// choice with it.
void TViewer::AnnounceSetFreed()
{
    Table = {};
    GalaxyLooksNow = TGalaxyLooks();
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

float WrappedRotation(double degrees)
{
    // Infinity has no remainder, as fmod would give NaN, so it becomes 0 along with NaN.
    if (!std::isfinite(degrees))
        return 0;
    // fmod keeps the sign of the angle: 725 gives 5, but -30 gives -30, which the next step turns
    // into 330.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0)
        angle += 360;
    // 359.3 becomes 359 and 359.7 becomes 0. A tiny negative angle that rounds to exactly 360 when
    // 360 is added also ends at 0.
    if (angle > MaxRotation)
        angle = angle < 359.5 ? MaxRotation : MinRotation;
    return float(angle);
}

TCameraPose TViewer::Kept(const TCameraPose& pose) const
{
    // A value that is not a number changes nothing: the bars refuse it the same way.
    const auto angle = [](float value, float held) {
        if (std::isnan(value))
            return held;
        // Exactly 360 stays 360, while 365 becomes 5.
        return value >= 0 && value <= 360 ? value : WrappedRotation(value);
    };
    const auto within = [](float value, float min, float max, float held) {
        // NaN has to be caught first, because clamp compares and would hand it back. Infinities
        // end at the nearer limit.
        return std::isnan(value) ? held : std::clamp(value, min, max);
    };
    // The centre has no range to be clamped to, so infinities are refused here too.
    const auto finite = [](float value, float held) { return std::isfinite(value) ? value : held; };
    TCameraPose kept;
    kept.RotationX = angle(pose.RotationX, Pose.RotationX);
    kept.RotationY = angle(pose.RotationY, Pose.RotationY);
    kept.RotationZ = angle(pose.RotationZ, Pose.RotationZ);
    kept.CameraZ = within(pose.CameraZ, MinCameraZ, MaxCameraZ, Pose.CameraZ);
    kept.GridHeight = within(pose.GridHeight, MinGridHeight, MaxGridHeight, Pose.GridHeight);
    kept.CentreX = finite(pose.CentreX, Pose.CentreX);
    kept.CentreY = finite(pose.CentreY, Pose.CentreY);
    kept.CentreZ = finite(pose.CentreZ, Pose.CentreZ);
    return kept;
}

void TViewer::SetCamera(const TCameraPose& pose)
{
    // The kept pose is compared, not the one asked for: a zoom of -5 while -10 is held is clamped
    // to -10 and announces nothing. As Kept lets no NaN through, the comparison can find equal
    // poses equal.
    const TCameraPose kept = Kept(pose);
    if (kept == Pose)
        return;
    Pose = kept;
    emit CameraChanged();
}

void TViewer::SetCameraValue(float TCameraPose::*value, float to)
{
    TCameraPose pose = Pose;
    pose.*value = to;
    SetCamera(pose);
}

void TViewer::SetRotationX(double degrees)
{
    // Wrapped before it reaches SetCamera, so 360 becomes 0 here, though SetCamera itself would
    // keep 360.
    SetCameraValue(&TCameraPose::RotationX, WrappedRotation(degrees));
}

void TViewer::SetRotationY(double degrees)
{
    SetCameraValue(&TCameraPose::RotationY, WrappedRotation(degrees));
}

void TViewer::SetRotationZ(double degrees)
{
    SetCameraValue(&TCameraPose::RotationZ, WrappedRotation(degrees));
}

void TViewer::SetCameraZ(double z)
{
    SetCameraValue(&TCameraPose::CameraZ, float(z));
}

void TViewer::SetGridHeight(double height)
{
    SetCameraValue(&TCameraPose::GridHeight, float(height));
}

void TViewer::SetCentre(float x, float y, float z)
{
    // One pose for all three values, so that a move of the centre is announced once and not seen
    // half done.
    TCameraPose pose = Pose;
    pose.CentreX = x;
    pose.CentreY = y;
    pose.CentreZ = z;
    SetCamera(pose);
}

bool TViewer::TakeGalaxy(int& held, int galaxy) const
{
    // Turned into -1 before the comparison, so asking for a missing galaxy while none is held
    // counts as no change.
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

std::vector<TOfferedQuantity> TViewer::OfferedQuantities() const
{
    return QuantitiesOffered(Table.Attributes);
}

std::optional<TQuantityValues> TViewer::Quantity(std::string_view key) const
{
    return QuantityByKey(Galaxies, Table.Attributes, key);
}

void TViewer::SetColouring(const TColouring& colouring)
{
    // Worked out before anything is stored: if this throws, the choice, the looks and the memory
    // stay as they were.
    TGalaxyLooks looks = GalaxyLooks(Galaxies, Table.Attributes, colouring);
    if (colouring.IsDefault())
        RememberedColourings.remove(SetFilePath);
    else
        RememberedColourings.insert(SetFilePath, colouring);
    // Tested only after remembering, because the memory belongs to SetFilePath and may lack a
    // choice that is already held.
    if (colouring == ColouringChoice)
        return;
    ColouringChoice = colouring;
    GalaxyLooksNow = std::move(looks);
    emit ColouringChanged();
}

TColouring TViewer::RememberedColouring(const QString& setFile) const
{
    return RememberedColourings.value(setFile, TColouring());
}

void TViewer::SetSubset(std::vector<int> galaxies)
{
    // Must come before the marking below, which indexes SubsetMembers unchecked. With galaxies 2
    // and 5 existing, {5, 2, 5, -1} becomes {5, 2, 5}, then sorted {2, 5, 5}, then {2, 5}; unique
    // needs the sorting, as it drops only neighbouring repeats.
    std::erase_if(galaxies, [this](int galaxy) { return !GalaxyExists(galaxy); });
    std::sort(galaxies.begin(), galaxies.end());
    galaxies.erase(std::unique(galaxies.begin(), galaxies.end()), galaxies.end());
    if (galaxies == SubsetGalaxies)
        return;
    SubsetGalaxies = std::move(galaxies);
    SubsetMembers.assign(SubsetGalaxies.empty() ? 0 : std::size_t(LiveGalaxyCount()), false);
    for (const int galaxy : SubsetGalaxies)
        SubsetMembers[std::size_t(galaxy)] = true;
    emit SubsetChanged();
}

void TViewer::SetSubsetView(TSubsetView view)
{
    if (view == SubsetShowing)
        return;
    SubsetShowing = view;
    emit SubsetViewChanged();
}

void TViewer::SetFilter(std::optional<TRangeFilter> filter)
{
    // Filters are not compared, so setting an equal one again is announced; only clearing when
    // there is none is silent.
    if (!filter && !RangeFilter)
        return;
    RangeFilter = std::move(filter);
    emit FilterChanged();
}

void TViewer::SetClassHidden(int legendRow, bool hidden)
{
    if (legendRow < 0 || legendRow >= LiveLegendCount() || ClassHidden(legendRow) == hidden)
        return;
    // The list is empty until a first class is hidden; later calls leave its size and the other
    // rows as they are.
    HiddenClassRows.resize(std::size_t(LiveLegendCount()), false);
    HiddenClassRows[std::size_t(legendRow)] = hidden;
    // Keeps the rule that an empty list means every class shows. With three rows, hiding row 1
    // gives {false, true, false}; showing it again leaves no true, and the list is emptied.
    if (std::find(HiddenClassRows.begin(), HiddenClassRows.end(), true) == HiddenClassRows.end())
        HiddenClassRows.clear();
    emit ClassesShownChanged();
}

int TViewer::ClassOf(int galaxy) const
{
    return galaxy >= 0 && galaxy < int(LegendRowOfGalaxyShown.size()) ? LegendRowOfGalaxyShown[std::size_t(galaxy)] : -1;
}

TViewer::TGalaxyShowing TViewer::Showing(int galaxy) const
{
    // A galaxy without a class has row -1, which ClassHidden answers with false, so hiding classes
    // leaves it alone.
    if (!HiddenClassRows.empty() && ClassHidden(ClassOf(galaxy)))
        return TGalaxyShowing::Hidden;
    // An empty subset leaves the subset views showing everything: nothing was gathered to show or hide.
    if (!SubsetGalaxies.empty()) {
        const bool member = InSubset(galaxy);
        if ((SubsetShowing == TSubsetView::OnlySubset && !member) ||
            (SubsetShowing == TSubsetView::HideSubset && member))
            return TGalaxyShowing::Hidden;
    }
    // Reached only by galaxies not hidden above, so hiding wins over dimming. With a range of 10
    // to 20, a value of 25 is dimmed, or hidden when HideOutside is set; a galaxy without a value
    // fares the same.
    if (RangeFilter && !RangeFilter->Passes(galaxy))
        return RangeFilter->HideOutside ? TGalaxyShowing::Hidden : TGalaxyShowing::Dimmed;
    return TGalaxyShowing::Shown;
}

void TViewer::SetRuler(int from, int to)
{
    // One bad end clears both, so the ruler never holds a single galaxy. ClearRuler's -1, -1 takes
    // this way too.
    if (!GalaxyExists(from) || !GalaxyExists(to) || from == to)
        from = to = -1;
    // The ends are compared in order: going from (3, 7) to (7, 3) is a change and is announced.
    if (from == RulerFromGalaxy && to == RulerToGalaxy)
        return;
    RulerFromGalaxy = from;
    RulerToGalaxy = to;
    emit RulerChanged();
}
