// Fitting a set's positions into the scene and writing the grid caption, the scale-bar text and the
// depth of the reference plane. Arithmetic keeps its written order so positions match exactly.
#include "catalogue/SceneFitting.h"

#include "catalogue/DistanceUnits.h"
#include "catalogue/NumberText.h"

#include <cmath>

namespace {

// Below this distance between base grid and reference plane the depth is written as "0".
constexpr double NegligibleDepth = 0.05;

// One row of a band table: values from Lower up to the next row's Lower get these digits.
struct NumberBand {
    double Lower;
    int Decimals;
    int SignificantDigits;
};

// bands are ordered by Lower; band 0 takes everything below band 1. NaN falls in no band.
template <std::size_t N>
std::string BandedNumberText(double value, double bandValue, const NumberBand (&bands)[N])
{
    if (std::isnan(bandValue))
        return {};
    std::size_t band = 0;
    while (band + 1 < N && bandValue >= bands[band + 1].Lower)
        ++band;
    return GroupedNumberText(value, bands[band].Decimals, bands[band].SignificantDigits);
}

constexpr NumberBand DepthBands[] = {{0, 2, 3}, {1, 2, 4}, {10, 1, 4}, {100, 0, 4}, {1000, 0, 5}};
constexpr NumberBand GridSideBands[] = {{0, 3, 4}, {1, 2, 4}, {10, 1, 4}, {100, 0, 5}, {1000, 0, 6}};
constexpr NumberBand SquareSideBands[] = {{0, 3, 4}, {1, 2, 4}, {10, 1, 4}, {100, 0, 4}, {1000, 0, 5}};

// How far the base grid lies below the reference plane (minimumZ is the lowest z, display unit).
std::string DepthText(double minimumZ)
{
    const double depth = -minimumZ;
    const double size = std::fabs(minimumZ);
    if (size < NegligibleDepth)
        return "0";
    return BandedNumberText(depth, size, DepthBands);
}

} // namespace

std::string CoordinateSystemName(CoordinateSystem system)
{
    switch (system) {
    case Equatorial: return "Equatorial";
    case Galactic: return "Galactic";
    case Supergalactic: return "Supergalactic";
    }
    return {};
}

SceneFitState FitGalaxiesToScene(const TPoint3DDouble* cartesian, int count, DistanceUnit displayUnit,
                                 CoordinateSystem displaySystem, GalaxySet& set)
{
    SceneFitState state{0, 0, 0, 0, 0, 0, 0, displayUnit};
    if (count > 0) {
        state.MinX = state.MaxX = cartesian[0].X;
        state.MinY = state.MaxY = cartesian[0].Y;
        state.MinZ = state.MaxZ = cartesian[0].Z;
        for (int i = 1; i < count; ++i) {
            const TPoint3DDouble& p = cartesian[i];
            if (p.X < state.MinX) state.MinX = p.X;
            if (p.X > state.MaxX) state.MaxX = p.X;
            if (p.Y < state.MinY) state.MinY = p.Y;
            if (p.Y > state.MaxY) state.MaxY = p.Y;
            if (p.Z < state.MinZ) state.MinZ = p.Z;
            if (p.Z > state.MaxZ) state.MaxZ = p.Z;
        }
    }
    const double extentX = state.MaxX - state.MinX;
    const double extentY = state.MaxY - state.MinY;
    const double extentZ = state.MaxZ - state.MinZ;
    double largestExtent = extentX;
    if (extentY > largestExtent)
        largestExtent = extentY;
    if (extentZ > largestExtent)
        largestExtent = extentZ;
    // One galaxy, all galaxies at one point, or none: fit as if the set were one display unit wide,
    // so the scale and every position stay finite.
    if (largestExtent == 0)
        largestExtent = 1;
    state.SceneScale = FitSpan / largestExtent;
    const double k = state.SceneScale;

    for (int i = 0; i < count; ++i) {
        const TPoint3DDouble& p = cartesian[i];
        set.Positions[static_cast<std::size_t>(i)] = {k * ((p.X - state.MinX) - (state.MaxX - state.MinX) / 2),
                                                      k * ((p.Y - state.MinY) - (state.MaxY - state.MinY) / 2),
                                                      k * (p.Z - state.MinZ)};
    }

    const std::string unitName = DistanceUnitName(displayUnit);
    const double gridSide = GridSpan / k;                    // display unit
    const double squareSide = gridSide / GridSquaresPerSide; // display unit
    const std::string squareText = BandedNumberText(squareSide, squareSide, SquareSideBands);

    set.GridCaption = "Base grid is parallel to " + CoordinateSystemName(displaySystem) + " plane, " +
                      DepthText(state.MinZ) + " " + unitName + " below the plane. " +
                      " Each grid square measures " + squareText + " x " + squareText + unitName + ".";
    set.GridWidthText = BandedNumberText(gridSide, gridSide, GridSideBands) + " " + unitName;
    set.GridDepth = k * state.MinZ;
    return state;
}
