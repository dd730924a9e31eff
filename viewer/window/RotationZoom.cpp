// The rotation, zoom and grid-height track bars: they turn the camera pivot (and every label with
// it, so the labels keep facing the camera), move the camera along its line of sight and raise or
// lower the pivot. Value labels use the value-label form: 5 significant digits, 4 for the height.
// The viewer model owns the camera: the bars show its values (FollowCamera), and every move of the
// rig, whoever made it, is told back to it (AnnounceCamera).
#include "catalogue/NumberText.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

namespace {

QString ValueLabel(float value, int precision)
{
    return QString::fromStdString(ValueLabelText(double(value), precision));
}

} // namespace

void TForm1::SetRigValues(const TRigValues& values)
{
    TBRotX->SetValue(values.RotationX);
    TBRotY->SetValue(values.RotationY);
    TBRotZ->SetValue(values.RotationZ);
    TBPositionZ->SetValue(values.CameraZ);
    TBRaiseLowerGridAlongZ->SetValue(values.GridHeight);
}

TSetScene::TRigValues TForm1::RigValues() const
{
    return {TBRotX->Value(), TBRotY->Value(), TBRotZ->Value(), TBPositionZ->Value(), TBRaiseLowerGridAlongZ->Value()};
}

void TForm1::AnnounceCamera()
{
    if (FollowingCamera)
        return; // FollowCamera tells the model once the rig has followed
    // The model keeps what the rig tells it (within its ranges); the rig is already there.
    ShownPose = RigPose();
    AnnouncingRig = true;
    Viewer.SetCamera(ShownPose);
    AnnouncingRig = false;
    ShownPose = Viewer.Camera();
}

void TForm1::FollowCamera()
{
    if (FollowingCamera || AnnouncingRig)
        return;
    const TCameraPose wanted = Viewer.Camera();
    if (wanted == ShownPose)
        return; // the rig's own move, told back
    FollowingCamera = true;
    TurningCentre->Position.SetPoint(wanted.CentreX, wanted.CentreY, wanted.CentreZ);
    // The bars show the model's values and their handlers move the rig. A turn hands all three
    // angles to the bars, so that an angle an animation has turned away from its bar stays as seen.
    if (wanted.RotationX != ShownPose.RotationX || wanted.RotationY != ShownPose.RotationY ||
        wanted.RotationZ != ShownPose.RotationZ) {
        TBRotX->SetValue(double(wanted.RotationX));
        TBRotY->SetValue(double(wanted.RotationY));
        TBRotZ->SetValue(double(wanted.RotationZ));
        // Bars that already held the values ran no handler: the pivot takes them all the same.
        if (RigPose().RotationX != wanted.RotationX || RigPose().RotationY != wanted.RotationY ||
            RigPose().RotationZ != wanted.RotationZ)
            SyncRotationFromTrackBars();
    }
    if (wanted.CameraZ != ShownPose.CameraZ) {
        TBPositionZ->SetValue(double(wanted.CameraZ));
        if (Camera1->Position.Z() != wanted.CameraZ)
            TBPositionZChange();
    }
    if (wanted.GridHeight != ShownPose.GridHeight) {
        TBRaiseLowerGridAlongZ->SetValue(double(wanted.GridHeight));
        if (Dummy1->Position.Z() != wanted.GridHeight)
            TBRaiseLowerGridAlongZChange();
    }
    FollowingCamera = false;
    AnnounceCamera();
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
