// The state the main window's start-up, scene builder and control handlers share: module-level
// variables of the window's unit, as the window has exactly one instance. Every scene-object
// entry is cleared when its object is destroyed, and every walk over these arrays goes through
// ForEachLiveGalaxy or ForEachLiveLegendRow, which skip empty entries, so nothing touches an object
// not yet made or already destroyed.
#pragma once

#include "catalogue/GalaxySet.h"
#include "scene/Object3D.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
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

// How many entries of the galaxy arrays (of the legend arrays) a set may have objects in: its
// GalaxyCount (LegendCount), kept within capacity whatever the count holds.
inline int LiveGalaxyCount()
{
    return std::clamp<std::int32_t>(Galaxies.GalaxyCount, 0, GalaxyCapacity);
}

inline int LiveLegendCount()
{
    return std::clamp<std::int32_t>(Galaxies.LegendCount, 0, GalaxyCapacity);
}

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

// Their indices, 0 to the count - 1.
inline TIndexRange LiveGalaxyIndices()
{
    return {LiveGalaxyCount()};
}

inline TIndexRange LiveLegendIndices()
{
    return {LiveLegendCount()};
}

// Calls visit(object, index) for each object of a galaxy array (of a legend array) in the live
// range that exists. Entries in the range are empty while the progress display lets events through
// in the middle of a build or a free, so every handler walks the arrays this way.
template <class Object, class Visit>
void ForEachLiveGalaxy(const std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects, Visit&& visit)
{
    for (const int index : LiveGalaxyIndices())
        if (objects[index])
            visit(*objects[index], index);
}

template <class Object, class Visit>
void ForEachLiveLegendRow(const std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects, Visit&& visit)
{
    for (const int index : LiveLegendIndices())
        if (objects[index])
            visit(*objects[index], index);
}

// Back to the start of a run: every object destroyed, every text empty, every number 0, every
// flag false, the galaxy set emptied. The window calls it when it is made and when it goes.
void ResetViewerState();
