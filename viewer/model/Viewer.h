// The viewer model: everything the viewer knows about the shown set and how it is looked at, with no
// widget in it. One lives for the whole run; the main window holds a reference to it and acts
// through it, and every feature takes it and subscribes to its signals instead of polling.
//
// What it owns: the galaxy set and its scene objects (the arrays by their established names), the
// size steps, the switches, the animation state, the camera pose, the selection and the hover. The
// objects live in the set's scene (TSetScene, SetScene.h, with the static objects, palette and
// materials) and are made and destroyed only by its scene builder.
//
// Every change is announced once, and only once the state is consistent again: a set is announced
// shown when its build has finished, never half-made. While a build or a free lets events through
// (the progress display), Busy() holds and BusyChanged tells so; features hold still meanwhile.
#pragma once

#include "catalogue/GalaxySet.h"
#include "scene/Object3D.h"
#include "viewer/model/Colouring.h"
#include "viewer/model/SetSource.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The indices 0 to Count - 1, for a range-for (std::views::iota would do, but clang 14 cannot
// compile GCC 12's <ranges>, and the sanitizer build is made with clang).
struct TIndexRange {
    struct Iterator {
        int Index;
        int operator*() const { return Index; }
        Iterator& operator++()
        {
            ++Index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return Index != other.Index; }
    };
    int Count;
    Iterator begin() const { return {0}; }
    Iterator end() const { return {Count}; }
};

// Whether an object with this visibility mode shows while its switch is as given: Always and Never
// decide alone; FollowToggle, and any unknown value, follows the switch. The one rule for stems and
// labels, used by the builder, the switches and every feature.
inline bool ShownByMode(VisibilityMode mode, bool toggle)
{
    switch (mode) {
    case Always:
        return true;
    case Never:
        return false;
    default:
        return toggle;
    }
}

// Where the camera is: the pivot's three angles in degrees, the camera's distance along its line of
// sight (negative: behind the pivot), the pivot's height over the turning centre, and the turning
// centre itself (scene units; the origin is the scene's centre). The pivot stands at the centre
// raised by GridHeight, so the angles, the zoom and the height keep their meaning around any centre.
struct TCameraPose {
    float RotationX = 0;
    float RotationY = 0;
    float RotationZ = 0;
    float CameraZ = 0;
    float GridHeight = 0;
    float CentreX = 0;
    float CentreY = 0;
    float CentreZ = 0;
    bool operator==(const TCameraPose&) const = default;
};

// The ranges the camera's values keep to: the toolbar's track bars have the same.
inline constexpr float MinRotation = 0, MaxRotation = 359;      // degrees
inline constexpr float MinCameraZ = -120, MaxCameraZ = -10;     // scene units
inline constexpr float MinGridHeight = -50, MaxGridHeight = 50; // scene units
// The rotation the window starts with, and every set with it (degrees).
inline constexpr float StartRotationX = 270, StartRotationY = 0, StartRotationZ = 0;

// An angle in degrees brought into 0 to 359: into [0, 360) first, then what lies between 359 and 360
// to the nearer end.
float WrappedRotation(double degrees);

class TViewer : public QObject {
    Q_OBJECT
public:
    TViewer();
    ~TViewer() override;
    TViewer(const TViewer&) = delete;
    TViewer& operator=(const TViewer&) = delete;

    // ---- The shown set and its objects (entries 0 to the live count - 1 exist after a build)

    GalaxySet Galaxies;       // as the reader filled it
    QString ProgramDirectory; // the executable's folder (or the one given) followed by "/"
    QString SetFilePath;      // the set file to render next
    // Where that set's map description and picture are read from ("/"-ended); empty: ProgramDirectory.
    QString MapDirectory;
    QString MapFolder() const { return MapDirectory.isEmpty() ? ProgramDirectory : MapDirectory; }

    // Set files opened from any folder, by the name their entry has in the set selector; an entry
    // not here is a listed set, read from ProgramDirectory.
    void AddOpenedSet(const QString& entry, const TSetSource& source) { OpenedSets.insert(entry, source); }
    // The set file and map folder the selector's entry stands for. An opened set's file is read
    // here, whole (Set), so that one that no longer reads throws before anything is freed; a
    // listed set is read by the build (Set empty).
    TReadSet ReadEntry(const QString& entry) const;
    // SetFilePath and MapDirectory from source, and the table the set to show is made from (none
    // for a set file); announced by SourceChosen, before the set is built, so that what follows
    // the file follows it even when its build fails.
    void ChooseSource(const TSetSource& source, TTableOrigin table = {});

    std::array<std::unique_ptr<TSphere>, GalaxyCapacity> GalaxySpheres;
    std::array<std::unique_ptr<TCylinder>, GalaxyCapacity> GalaxyStems;
    std::array<std::unique_ptr<TText3D>, GalaxyCapacity> GalaxyLabels;
    std::array<std::unique_ptr<TSphere>, GalaxyCapacity> LegendSpheres;
    std::array<std::unique_ptr<TText3D>, GalaxyCapacity> LegendLabels;
    std::unique_ptr<TText3D> TitleText;
    std::unique_ptr<TText3D> GridCaptionText;

    // Per-galaxy attributes beyond the set file's: every column of the catalogue table the shown
    // set was made from, galaxy i's values in row Attributes().RowOfGalaxy[i] (numbers with their
    // unit, texts, missing values marked). Taken with the source before the set is built, so they
    // are there when SetShown is announced, and emptied once the set is freed (SetFreed); no
    // columns (ColumnCount() 0) for a set file.
    const GalaxyAttributes& Attributes() const { return Table.Attributes; }
    // The same table with what its reading did (rows read and left out, and why).
    const TTableOrigin& TableOrigin() const { return Table; }

    // Per-galaxy colour overrides (a colouring chosen by the user) belong here, indexed like the
    // arrays above, filled when a set is shown and emptied when it is freed, each announced by a
    // signal of its own.

    // ---- Sizes, switches and animations (the switches LabelsOn and LinesOn are the set's own)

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

    // The six animation flags together, for what keeps them across a new build of the same set.
    struct TAnimationFlags {
        bool SpinYRunning = false, SpinYPaused = false, RockXRunning = false, RockXPaused = false;
        bool ZoomSweepRunning = false, GridSweepRunning = false;
    };
    TAnimationFlags AnimationFlags() const;
    void SetAnimationFlags(const TAnimationFlags& flags);

    // How many entries of the galaxy arrays (of the legend arrays) a set may have objects in: its
    // GalaxyCount (LegendCount), kept within capacity whatever the count holds.
    int LiveGalaxyCount() const { return std::clamp<std::int32_t>(Galaxies.GalaxyCount, 0, GalaxyCapacity); }
    int LiveLegendCount() const { return std::clamp<std::int32_t>(Galaxies.LegendCount, 0, GalaxyCapacity); }
    TIndexRange LiveGalaxyIndices() const { return {LiveGalaxyCount()}; }
    TIndexRange LiveLegendIndices() const { return {LiveLegendCount()}; }

    // Calls visit(object, index) for each object of a galaxy array (of a legend array) in the live
    // range that exists. Entries in the range are empty while the progress display lets events
    // through in the middle of a build or a free, so every walk over the arrays goes this way.
    template <class Object, class Visit>
    void ForEachLiveGalaxy(const std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects,
                           Visit&& visit) const
    {
        for (const int index : LiveGalaxyIndices())
            if (objects[index])
                visit(*objects[index], index);
    }
    template <class Object, class Visit>
    void ForEachLiveLegendRow(const std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects,
                              Visit&& visit) const
    {
        for (const int index : LiveLegendIndices())
            if (objects[index])
                visit(*objects[index], index);
    }

    // Whether galaxy index's objects exist (a set is shown and its build has made them).
    bool GalaxyExists(int index) const
    {
        return index >= 0 && index < LiveGalaxyCount() && GalaxySpheres[std::size_t(index)] != nullptr;
    }
    // The visibility rule applied to galaxy index's label and stem.
    bool LabelShownByMode(int index) const
    {
        return ShownByMode(Galaxies.LabelModes[std::size_t(index)], Galaxies.LabelsOn);
    }
    bool StemShownByMode(int index) const
    {
        return ShownByMode(Galaxies.LineModes[std::size_t(index)], Galaxies.LinesOn);
    }

    // ---- Set lifecycle, told by the scene builder

    // A build or a free is running and lets events through.
    bool Busy() const { return BusyDepth > 0; }
    void BeginBusy();
    void EndBusy();
    // A set's build has finished (its objects all exist); a free begins; a free has ended.
    void AnnounceSetShown();
    void AnnounceSetFreeing();
    void AnnounceSetFreed();
    // The switches (labels, stems, legend, second grid, map) or the size steps have changed.
    void AnnounceSwitches();
    void AnnounceSizes();

    // ---- The camera: the model is its one owner. Each setter keeps its value within its range
    // (angles wrap round into the bars' 0 to 359), compares, stores and announces CameraChanged
    // once; the window's camera rig and track bars follow the announcement (and the scene asks the
    // view for a frame), and the rig's own moves (the bars' handlers, the animations' steps) come
    // back here through SetCamera. Reading the camera after setting it gives the value kept.
    const TCameraPose& Camera() const { return Pose; }
    void SetRotationX(double degrees);
    void SetRotationY(double degrees);
    void SetRotationZ(double degrees);
    void SetCameraZ(double z);
    void SetGridHeight(double height);
    void SetCentre(float x, float y, float z);
    // Every value at once, announced once when anything differs.
    void SetCamera(const TCameraPose& pose);

    // ---- Colouring and sizing by a quantity: File colours and the size steps' one size until a
    // person picks another. The choice is remembered per set file for the run: a set shown again
    // comes back as it was last coloured. Looks() is what the choice gives the shown set's galaxies,
    // worked out when the choice changes and when a set is shown, emptied when it is freed; the
    // features put it onto the objects on ColouringChanged (and on SetShown, SizesChanged and
    // SwitchesChanged, after which the window has given the objects their plain sizes and visibility).
    const TColouring& Colouring() const { return ColouringChoice; }
    const TGalaxyLooks& Looks() const { return GalaxyLooksNow; }
    // Works out the looks for the shown set first, so that a choice the set cannot take throws
    // (std::runtime_error with a sentence for the user) and changes nothing; then stores it, remembers
    // it for SetFilePath and announces it when it differs from the one held.
    void SetColouring(const TColouring& colouring);
    // The choice last made for a set file in this run; the default for one never coloured.
    TColouring RememberedColouring(const QString& setFile) const;
    // The quantities the shown set offers (its own, then its table's numeric columns), and one by
    // its key: what Colour By, Size By and the range filter list and look up.
    std::vector<TOfferedQuantity> OfferedQuantities() const;
    std::optional<TQuantityValues> Quantity(std::string_view key) const;

    // ---- Selection and hover: a galaxy's index or -1. Both drop to -1 when their set is freed.
    int Selected() const { return SelectedGalaxy; }
    int Hovered() const { return HoveredGalaxy; }
    void SetSelected(int galaxy);
    void SetHovered(int galaxy);

    // ---- The subset, the range filter and the ruler. All three go when their set is freed.

    // The subset: galaxies a person has gathered (by box, lasso or table rows), in index order.
    const std::vector<int>& Subset() const { return SubsetGalaxies; }
    bool InSubset(int galaxy) const
    {
        return galaxy >= 0 && galaxy < int(SubsetMembers.size()) && SubsetMembers[std::size_t(galaxy)];
    }
    // Takes galaxies (any order; repeats and galaxies that do not exist are dropped). An empty
    // subset shows everything again.
    void SetSubset(std::vector<int> galaxies);

    // Which galaxies show by their membership of the subset.
    enum class TSubsetView : std::uint8_t { All, OnlySubset, HideSubset };
    TSubsetView SubsetView() const { return SubsetShowing; }
    void SetSubsetView(TSubsetView view);

    // A range on one numeric quantity: galaxies whose value lies outside [Minimum, Maximum] (or
    // that have none) are dimmed or hidden. Values has one entry per galaxy of the shown set.
    struct TRangeFilter {
        QString Name; // as a menu shows the quantity, with its unit
        double Minimum = 0;
        double Maximum = 0;
        bool HideOutside = false; // dimmed otherwise
        std::vector<std::optional<double>> Values;
        bool Passes(int galaxy) const
        {
            if (galaxy < 0 || galaxy >= int(Values.size()) || !Values[std::size_t(galaxy)])
                return false;
            const double value = *Values[std::size_t(galaxy)];
            return value >= Minimum && value <= Maximum;
        }
    };
    const std::optional<TRangeFilter>& Filter() const { return RangeFilter; }
    void SetFilter(std::optional<TRangeFilter> filter);

    // The classes hidden: rows of the legend (SetLegendClasses) whose galaxies are hidden, their
    // stems and labels with them. A row whose colour an earlier row has holds no galaxy. All show
    // again when their set is freed.
    bool ClassHidden(int legendRow) const
    {
        return legendRow >= 0 && legendRow < int(HiddenClassRows.size()) && HiddenClassRows[std::size_t(legendRow)];
    }
    // Rows outside the legend are left alone; announced by ClassesShownChanged when anything changed.
    void SetClassHidden(int legendRow, bool hidden);
    // The legend row a galaxy of the shown set belongs to, -1 for none.
    int ClassOf(int galaxy) const;

    // How a galaxy is drawn under the subset view, the classes hidden and the filter together.
    enum class TGalaxyShowing : std::uint8_t { Shown, Dimmed, Hidden };
    TGalaxyShowing Showing(int galaxy) const;

    // The ruler: two galaxies measured against each other, or none (-1, -1).
    int RulerFrom() const { return RulerFromGalaxy; }
    int RulerTo() const { return RulerToGalaxy; }
    // Both must exist and differ; otherwise the ruler is cleared.
    void SetRuler(int from, int to);
    void ClearRuler() { SetRuler(-1, -1); }

    // Back to the start of a run: every object destroyed, every text empty, every number 0, every
    // flag false, the galaxy set emptied (no signal: the window calls it when it is made and goes).
    void Reset();

signals:
    // A set's source was chosen (SetFilePath names it), before its build, which may fail.
    void SourceChosen();
    void SetShown();
    void SetFreeing();
    void SetFreed();
    void BusyChanged(bool busy);
    void CameraChanged();
    void SwitchesChanged();
    void SizesChanged();
    void SelectionChanged(int galaxy);
    void HoverChanged(int galaxy);
    void ColouringChanged();
    void SubsetChanged();
    void SubsetViewChanged();
    void FilterChanged();
    void ClassesShownChanged();
    void RulerChanged();

private:
    // The pose as it is kept: angles in [0, 360] as they are (the spin takes the pivot up to 360),
    // others wrapped into 0 to 359; zoom and height within their ranges; a value that is not a
    // number keeps the one held.
    TCameraPose Kept(const TCameraPose& pose) const;
    void SetCameraValue(float TCameraPose::*value, float to);
    // Puts galaxy (-1 where no such galaxy exists) into held; whether that changed it.
    bool TakeGalaxy(int& held, int galaxy) const;

    QHash<QString, TSetSource> OpenedSets;
    TTableOrigin Table;
    int BusyDepth = 0;
    TCameraPose Pose;
    int SelectedGalaxy = -1;
    int HoveredGalaxy = -1;
    TColouring ColouringChoice;
    TGalaxyLooks GalaxyLooksNow;
    QHash<QString, TColouring> RememberedColourings;
    std::vector<int> SubsetGalaxies;
    std::vector<bool> SubsetMembers; // by galaxy index
    TSubsetView SubsetShowing = TSubsetView::All;
    std::optional<TRangeFilter> RangeFilter;
    std::vector<bool> HiddenClassRows;       // by legend row; empty while every class shows
    std::vector<int> LegendRowOfGalaxyShown; // by galaxy, worked out when a set is shown
    int RulerFromGalaxy = -1;
    int RulerToGalaxy = -1;
};
