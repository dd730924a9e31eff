// The size-step buttons of labels, stems and spheres: the scene steps the objects, the window
// writes the buttons and the value label. (The visibility switches are the scene's handlers.)
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

namespace {

struct TStepControls {
    const SizeStep& Step;
    TButton* Increase;
    TButton* Decrease;
    TLabel* ValueLabel;
};

// After one step up (direction +1) or down (-1): at the end of the range nothing changes but the
// value label; reaching the end blanks the caption of the button that got there, and any other
// step gives both buttons their signs back.
void ShowStep(const TStepControls& controls, int direction, bool stepped)
{
    if (stepped) {
        if (controls.Step == (direction > 0 ? 16 : 0)) {
            (direction > 0 ? controls.Increase : controls.Decrease)->setText(QStringLiteral(" "));
        } else {
            controls.Increase->setText(QStringLiteral("+"));
            controls.Decrease->setText(QStringLiteral("-"));
        }
    }
    controls.ValueLabel->setText(QString::number(int(controls.Step) - 8));
}

} // namespace

void TForm1::StepSizeShown(TSizeTarget target, int direction)
{
    const bool stepped = StepSize(target, direction);
    switch (target) {
    case TSizeTarget::Labels:
        ShowStep({Viewer.CurrentLabelStep, BnIncreaseLabelSize, BnDecreaseLabelSize, LbCurrentLabelSize}, direction,
                 stepped);
        break;
    case TSizeTarget::Lines:
        ShowStep({Viewer.CurrentLineStep, BnIncreaseLineWidth, BnDecreaseLineWidth, LbCurrentLineSize}, direction,
                 stepped);
        break;
    case TSizeTarget::Spheres:
        ShowStep({Viewer.CurrentSphereStep, BnIncreaseGalaxySize, BnDecreaseGalaxySize, LbCurrentSphereSize},
                 direction, stepped);
        break;
    }
    if (stepped)
        Viewer.AnnounceSizes();
}

void TForm1::BnIncreaseLabelSizeClick()
{
    StepSizeShown(TSizeTarget::Labels, +1);
}

void TForm1::BnDecreaseLabelSizeClick()
{
    StepSizeShown(TSizeTarget::Labels, -1);
}

void TForm1::BnIncreaseLineWidthClick()
{
    StepSizeShown(TSizeTarget::Lines, +1);
}

void TForm1::BnDecreaseLineWidthClick()
{
    StepSizeShown(TSizeTarget::Lines, -1);
}

void TForm1::BnIncreaseGalaxySizeClick()
{
    StepSizeShown(TSizeTarget::Spheres, +1);
}

void TForm1::BnDecreaseGalaxySizeClick()
{
    StepSizeShown(TSizeTarget::Spheres, -1);
}
