// Fitting positions into the scene and writing the grid captions.
#include "SceneFitting.h"

std::string CoordinateSystemName(CoordinateSystem) { return {}; }
SceneFitState FitGalaxiesToScene(const TPoint3DDouble*, int, DistanceUnit displayUnit, CoordinateSystem, GalaxySet&)
{
    return {0, 0, 0, 0, 0, 0, 40, displayUnit};
}
