// What a build or a free shows in the main window beyond the scene: the set's size steps on the
// value labels, the progress display that stands over the zoom and grid-height controls while a
// large set is built or freed, and the rig set from the rotation bars at the end of a build.
#include "catalogue/NumberText.h"
#include "render/SceneView.h"
#include "viewer/window/Nebrivanta.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The percentages at which the progress bar moves and events are let through; 98 rather than 100
// so that the bar never looks finished while work remains.
constexpr int ProgressSteps[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 98};

bool IsProgressStep(int percent)
{
    return std::find(std::begin(ProgressSteps), std::end(ProgressSteps), percent) != std::end(ProgressSteps);
}

// The controls the progress bar stands over: hidden while it shows, shown again after.
std::array<QWidget*, 8> ControlsUnderProgressBar(TForm1& form)
{
    return {form.ColBx_AnimateZGridPLUS, form.ColBx_AnimateZoomPLUS, form.LbCameraZ,
            form.LbCameraZValue,         form.LbRaiseLowerGridAlongZ, form.LbRaiseLowerZGrid,
            form.TBPositionZ,            form.TBRaiseLowerGridAlongZ};
}

} // namespace

void TForm1::ShowSizeSteps()
{
    LbCurrentLabelSize->setText(QString::number(int(Viewer.CurrentLabelStep) - 8));
    LbCurrentSphereSize->setText(QString::number(int(Viewer.CurrentSphereStep) - 8));
    LbCurrentLineSize->setText(QString::number(int(Viewer.CurrentLineStep) - 8));
}

// The view's repaints are held back from the moment the progress display first lets events through
// to the end of the build or free that showed it: every step changes the scene, so the view would
// otherwise draw a half-made scene at every step (up to 580 times for 5800 galaxies), and once more
// before the labels are turned. The view draws once, when the event loop gets to it afterwards.
// The hold is the view's own: switching the widget's updates off instead left it black for good
// once the window had been composed meanwhile.
//
// The bar is reset before it is shown: a visible bar repaints at once on every new value, and the
// event processing below paints it anyway.
void TForm1::ShowProgress(const QString& caption)
{
    if (!RepaintsHeld && Viewport) {
        Viewport->HoldRepaints();
        RepaintsHeld = true;
    }
    for (QWidget* control : ControlsUnderProgressBar(*this))
        control->setVisible(false);
    BtnRender->setText(caption);
    BtnRender->setEnabled(false);
    ProgBar_Render->setMaximum(100);
    ProgBar_Render->setMinimum(0);
    ProgBar_Render->setValue(0);
    ProgBar_Render->setVisible(true);
    QCoreApplication::processEvents();
}

void TForm1::StepProgress(int item, int count)
{
    const int percent = int(double(item) / double(count) * 100.0);
    if (!IsProgressStep(percent))
        return;
    ProgBar_Render->setValue(percent);
    QCoreApplication::processEvents();
}

void TForm1::HideProgress()
{
    BtnRender->setVisible(true);
    BtnRender->setEnabled(true);
    BtnRender->setText(QStringLiteral("Render"));
    for (QWidget* control : ControlsUnderProgressBar(*this))
        control->setVisible(true);
    ProgBar_Render->setVisible(false);
    QCoreApplication::processEvents();
}

void TForm1::ProgressOver()
{
    if (RepaintsHeld && Viewport)
        Viewport->ReleaseRepaints(); // schedules the repaint held back meanwhile
    RepaintsHeld = false;
}

void TForm1::TurnRigAfterBuild()
{
    SyncRotationFromTrackBars();
    LbCameraZValue->setText(QString::fromStdString(ValueLabelText(Camera1->Position.Z(), 5)));
}
