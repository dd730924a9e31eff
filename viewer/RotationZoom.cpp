// The rotation, zoom and grid-height track bars: they turn the camera pivot (and every label with
// it, so the labels keep facing the camera), move the camera along its line of sight and raise or
// lower the pivot. Value labels use the value-label form: 5 significant digits, 4 for the height.
#include "catalogue/NumberText.h"
#include "viewer/Nebrivanta.h"
#include "viewer/ViewerState.h"

#include <algorithm>

namespace {

QString ValueLabel(float value, int precision)
{
    return QString::fromStdString(ValueLabelText(double(value), precision));
}

} // namespace

void TForm1::SyncRotationFromTrackBars()
{
    Dummy1->RotationAngle.SetX(float(TBRotX->Value()));
    Dummy1->RotationAngle.SetY(float(TBRotY->Value()));
    Dummy1->RotationAngle.SetZ(float(TBRotZ->Value()));

    const TPoint3D angles = Dummy1->RotationAngle.Point();
    Text3D1->RotationAngle.SetPoint(angles.X, angles.Y, angles.Z);
    Text3D2->RotationAngle.SetPoint(angles.X, angles.Y, angles.Z);
    // Entries may be empty while the progress display lets events through mid-build or mid-free.
    const int count = std::clamp<std::int32_t>(Galaxies.GalaxyCount, 0, GalaxyCapacity);
    for (int index = 0; index < count; ++index)
        if (GalaxyLabels[index])
            GalaxyLabels[index]->RotationAngle.SetPoint(angles.X, angles.Y, angles.Z);

    LbXRotValue->setText(ValueLabel(angles.X, 5));
    LbYRotValue->setText(ValueLabel(angles.Y, 5));
    LbZRotValue->setText(ValueLabel(angles.Z, 5));
}

void TForm1::TBRotXChange()
{
    SyncRotationFromTrackBars();
}

void TForm1::TBRotYChange()
{
    SyncRotationFromTrackBars();
}

void TForm1::TBRotZChange()
{
    SyncRotationFromTrackBars();
}

void TForm1::TBPositionZChange()
{
    Camera1->Position.SetZ(float(TBPositionZ->Value()));
    LbCameraZValue->setText(ValueLabel(Camera1->Position.Z(), 5));
}

void TForm1::TBRaiseLowerGridAlongZChange()
{
    Dummy1->Position.SetZ(float(TBRaiseLowerGridAlongZ->Value()));
    LbRaiseLowerGridAlongZ->setText(ValueLabel(Dummy1->Position.Z(), 4));
}
