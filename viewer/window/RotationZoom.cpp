// The rotation, zoom and grid-height track bars: they turn the camera pivot (and every label with
// it, so the labels keep facing the camera), move the camera along its line of sight and raise or
// lower the pivot. Value labels use the value-label form: 5 significant digits, 4 for the height.
#include "catalogue/NumberText.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

namespace {

QString ValueLabel(float value, int precision)
{
    return QString::fromStdString(ValueLabelText(double(value), precision));
}

} // namespace

void TForm1::TurnLabelsWithPivot(unsigned axes)
{
    const TPoint3D pivot = Dummy1->RotationAngle.Point();
    const auto turn = [&pivot, axes](TObject3D& object) {
        const TPoint3D own = object.RotationAngle.Point();
        object.RotationAngle.SetPoint(axes & PivotX ? pivot.X : own.X, axes & PivotY ? pivot.Y : own.Y,
                                      axes & PivotZ ? pivot.Z : own.Z);
    };
    turn(*Text3D1);
    turn(*Text3D2);
    Viewer.ForEachLiveGalaxy(Viewer.GalaxyLabels, [&turn](TText3D& label, int) { turn(label); });
    AnnounceCamera();
}

void TForm1::AnnounceCamera()
{
    const TPoint3D angles = Dummy1->RotationAngle.Point();
    Viewer.SetCamera({angles.X, angles.Y, angles.Z, Camera1->Position.Z(), Dummy1->Position.Z()});
}

void TForm1::WriteAngleLabels()
{
    LbXRotValue->setText(ValueLabel(Dummy1->RotationAngle.X(), 5));
    LbYRotValue->setText(ValueLabel(Dummy1->RotationAngle.Y(), 5));
    LbZRotValue->setText(ValueLabel(Dummy1->RotationAngle.Z(), 5));
}

void TForm1::SyncRotationFromTrackBars()
{
    Dummy1->RotationAngle.SetX(float(TBRotX->Value()));
    Dummy1->RotationAngle.SetY(float(TBRotY->Value()));
    Dummy1->RotationAngle.SetZ(float(TBRotZ->Value()));
    TurnLabelsWithPivot(PivotXYZ);
    WriteAngleLabels();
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
    AnnounceCamera();
}

void TForm1::TBRaiseLowerGridAlongZChange()
{
    Dummy1->Position.SetZ(float(TBRaiseLowerGridAlongZ->Value()));
    LbRaiseLowerGridAlongZ->setText(ValueLabel(Dummy1->Position.Z(), 4));
    AnnounceCamera();
}
