// The four animations' buttons and step handlers (the Y spin and X rock of the pivot, the zoom
// sweep of the camera and the grid sweep of the pivot's height) and the seven speed presets.
// Stopping an animation (SetEnabled(false)) runs its step handler once more and then its finish
// handler before it returns.
#include "catalogue/NumberText.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/model/Viewer.h"

namespace {

QString ValueLabel(float value, int precision)
{
    return QString::fromStdString(ValueLabelText(double(value), precision));
}

TAlphaColor StateColour(bool active)
{
    return active ? claLightblue : claLightgray;
}

// The Y spin and the X rock are one design: start, pause and resume on one button, end on another,
// and never both at once.
struct Turning {
    TFloatAnimation& Animation;
    bool& Running;
    bool& Paused;
    const bool& OtherRunning;
    TColorBox& Box;
    TButton& StartButton;
    QString Axis; // "Y" or "X", for the captions
};

Turning SpinY(TForm1& form)
{
    return {*form.FloatAnimation1, form.Viewer.SpinYRunning, form.Viewer.SpinYPaused, form.Viewer.RockXRunning, *form.ColBxYAnimation,
            *form.BnStartAnimation, QStringLiteral("Y")};
}

Turning RockX(TForm1& form)
{
    return {*form.FloatAnimation2, form.Viewer.RockXRunning, form.Viewer.RockXPaused, form.Viewer.SpinYRunning, *form.ColBxXAnimation,
            *form.BnStartXAnimation, QStringLiteral("X")};
}

void StartPauseResume(const Turning& turning)
{
    if (!turning.Running && !turning.OtherRunning) {
        turning.Animation.SetEnabled(true);
        turning.Paused = false;
        turning.Running = true;
        turning.Box.SetColor(claLightblue);
        turning.StartButton.setText(QStringLiteral("Pause ") + turning.Axis);
    } else if (turning.Running) {
        if (turning.Paused) {
            turning.Animation.SetPause(false);
            turning.Paused = false;
            turning.StartButton.setText(QStringLiteral("Pause ") + turning.Axis);
        } else {
            turning.Animation.SetPause(true);
            turning.Paused = true;
            turning.StartButton.setText(QStringLiteral("Resume ") + turning.Axis);
        }
    }
}

// Stops a running or paused turn: disabling the animation runs its step handler once more and then
// its finish handler, which turns the pivot (and the labels with it) back.
void Stop(const Turning& turning)
{
    turning.Animation.SetEnabled(false);
    turning.Animation.SetPause(false);
    turning.StartButton.setText(QStringLiteral("Start ") + turning.Axis);
    turning.Running = false;
    turning.Paused = false;
    turning.Box.SetColor(claLightgray);
}

// The zoom sweep and the grid sweep are one design: either of its two buttons stops a running
// sweep where it is; a stopped sweep starts towards the end of the button pressed.
struct Sweep {
    TFloatAnimation& Animation;
    bool& Running;
    TObject3D& Moved; // whose Position.Z the sweep animates
    TTrackBar& TrackBar;
    TLabel& ValueLabel;
    int Precision;
    TColorBox& PlusBox;
    TColorBox& MinusBox;
};

Sweep ZoomSweep(TForm1& form)
{
    return {*form.FloatAnimation3,       form.Viewer.ZoomSweepRunning, *form.Camera1, *form.TBPositionZ,
            *form.LbCameraZValue,        5,                *form.ColBx_AnimateZoomPLUS,
            *form.ColBx_AnimateZoomMINUS};
}

Sweep GridSweep(TForm1& form)
{
    return {*form.FloatAnimation4,         form.Viewer.GridSweepRunning, *form.Dummy1, *form.TBRaiseLowerGridAlongZ,
            *form.LbRaiseLowerGridAlongZ,  4,                *form.ColBx_AnimateZGridPLUS,
            *form.ColBx_AnimateZGridMINUS};
}

void StartOrStop(const Sweep& sweep, double startValue, double stopValue, bool plus)
{
    if (sweep.Running) {
        const float kept = sweep.Moved.Position.Z();
        sweep.Animation.SetEnabled(false); // jumps to the stop value on the way
        sweep.Running = false;
        // The last step wrote the stop value into the track bar as well: give it back the value
        // kept, so that bar, object and label agree (its handler sets the object and the label).
        sweep.TrackBar.SetValue(double(kept));
        sweep.Moved.Position.SetZ(kept);
        sweep.ValueLabel.setText(ValueLabel(sweep.Moved.Position.Z(), sweep.Precision));
        sweep.PlusBox.SetColor(claLightgray);
        sweep.MinusBox.SetColor(claLightgray);
        return;
    }
    sweep.Animation.StartValue = startValue;
    sweep.Animation.StopValue = stopValue;
    sweep.Animation.SetEnabled(true);
    sweep.Running = true;
    sweep.PlusBox.SetColor(StateColour(plus));
    sweep.MinusBox.SetColor(StateColour(!plus));
}

void StepSweep(const Sweep& sweep)
{
    sweep.TrackBar.SetValue(double(sweep.Moved.Position.Z()));
    sweep.ValueLabel.setText(ValueLabel(sweep.Moved.Position.Z(), sweep.Precision));
}

// Seconds of one pass of the spin, the rock, the zoom sweep and the grid sweep: preset 1 divided
// by the factor on the preset's button.
constexpr double PresetDurations[7][4] = {
    {40, 15, 30, 50},         {100, 37.5, 75, 125},     {200, 75, 150, 250},      {400, 150, 300, 500},
    {800, 300, 600, 1000},    {2000, 750, 1500, 2500},  {4000, 1500, 3000, 5000}};

// preset is 1-based.
void ApplySpeedPreset(TForm1& form, int preset)
{
    const double* durations = PresetDurations[preset - 1];
    form.FloatAnimation1->SetDuration(durations[0]);
    form.FloatAnimation2->SetDuration(durations[1]);
    form.FloatAnimation3->SetDuration(durations[2]);
    form.FloatAnimation4->SetDuration(durations[3]);
    TColorBox* const boxes[7] = {form.ColBx_AnimationSpeed1, form.ColBx_AnimationSpeed2,
                                 form.ColBx_AnimationSpeed3, form.ColBx_AnimationSpeed4,
                                 form.ColBx_AnimationSpeed5, form.ColBx_AnimationSpeed6,
                                 form.ColBx_AnimationSpeed7};
    for (int box = 0; box < 7; ++box)
        boxes[box]->SetColor(StateColour(box == preset - 1));
}

} // namespace

void TForm1::BnStartAnimationClick()
{
    StartPauseResume(SpinY(*this));
}

void TForm1::BnEndAnimationClick()
{
    if (!Viewer.SpinYRunning)
        return;
    Stop(SpinY(*this));
    WriteAngleLabels();
}

void TForm1::BnStartXAnimationClick()
{
    StartPauseResume(RockX(*this));
}

void TForm1::BnEndXAnimationClick()
{
    if (!Viewer.RockXRunning)
        return;
    Stop(RockX(*this));
    WriteAngleLabels();
}

void TForm1::StopSpinAndRock()
{
    for (const Turning& turning : {SpinY(*this), RockX(*this)})
        if (turning.Running)
            Stop(turning);
}

void TForm1::FloatAnimation1Process()
{
    TSetScene::FloatAnimation1Process();
    LbYRotValue->setText(ValueLabel(Dummy1->RotationAngle.Y(), 5));
}

void TForm1::FloatAnimation2Process()
{
    TSetScene::FloatAnimation2Process();
    LbXRotValue->setText(ValueLabel(Dummy1->RotationAngle.X(), 5));
}

void TForm1::BnAnimateZoomClick()
{
    StartOrStop(ZoomSweep(*this), -120, -10, true);
    AnnounceCamera();
}

void TForm1::BnAnimateZoomMINUSClick()
{
    StartOrStop(ZoomSweep(*this), -10, -120, false);
    AnnounceCamera();
}

void TForm1::BnAnimateZGridClick()
{
    StartOrStop(GridSweep(*this), 50, -50, true);
    AnnounceCamera();
}

void TForm1::BnAnimateZGridMINUSClick()
{
    StartOrStop(GridSweep(*this), -50, 50, false);
    AnnounceCamera();
}

void TForm1::FloatAnimation3Process()
{
    StepSweep(ZoomSweep(*this));
    AnnounceCamera();
}

void TForm1::FloatAnimation4Process()
{
    StepSweep(GridSweep(*this));
    AnnounceCamera();
}

void TForm1::BnAnimationSpeed1Click()
{
    ApplySpeedPreset(*this, 1);
}

void TForm1::BnAnimationSpeed2Click()
{
    ApplySpeedPreset(*this, 2);
}

void TForm1::BnAnimationSpeed3Click()
{
    ApplySpeedPreset(*this, 3);
}

void TForm1::BnAnimationSpeed4Click()
{
    ApplySpeedPreset(*this, 4);
}

void TForm1::BnAnimationSpeed5Click()
{
    ApplySpeedPreset(*this, 5);
}

void TForm1::BnAnimationSpeed6Click()
{
    ApplySpeedPreset(*this, 6);
}

void TForm1::BnAnimationSpeed7Click()
{
    ApplySpeedPreset(*this, 7);
}

void TForm1::StartSpin()
{
    if (!Viewer.SpinYRunning)
        BnStartAnimationClick();
}

void TForm1::StartRock()
{
    if (!Viewer.RockXRunning)
        BnStartXAnimationClick();
}

void TForm1::StartZoomSweep()
{
    if (!Viewer.ZoomSweepRunning)
        BnAnimateZoomClick();
}

void TForm1::StartGridSweep()
{
    if (!Viewer.GridSweepRunning)
        BnAnimateZGridClick();
}
