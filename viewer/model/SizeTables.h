// The size tables that turn a size step (0..16, shown as step - 8) into object sizes, and the height
// at which a galaxy label sits on its sphere. Shared by the scene builder and the size steps.
#pragma once

#include "catalogue/GalaxySet.h"

class TSphere;
class TText3D;

// Each gives the neutral step's value (step 8) for any step outside 0..16.
float LineWidthForStep(SizeStep step);  // stem width and height, scene units
float SphereSizeForStep(SizeStep step); // sphere diameter, scene units
float LabelScaleForStep(SizeStep step); // label scale on all three axes

// The label's centre: above the top of the sphere by half the label's scaled height, worked out in
// double precision: sphere z + sphere height / 2 + label scale z * label height / 2.
float LabelSeatHeight(const TSphere& sphere, const TText3D& label);
