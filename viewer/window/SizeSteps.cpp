// The size-step buttons of labels, stems and spheres, and the five visibility switches. They walk
// the scene-object arrays with the model's ForEachLiveGalaxy and ForEachLiveLegendRow: these handlers can run
// while the progress display lets events through in the middle of a build or a free.
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/window/SizeTables.h"

namespace {

enum class SizeTarget { Labels, Lines, Spheres };

void ReseatLabel(TViewer& viewer, int index)
{
    if (viewer.GalaxySpheres[index] && viewer.GalaxyLabels[index])
        viewer.GalaxyLabels[index]->Position.SetZ(
            LabelSeatHeight(*viewer.GalaxySpheres[index], *viewer.GalaxyLabels[index]));
}

void ApplyLabelScale(TForm1& form, float scale)
{
    TViewer& viewer = form.Viewer;
    viewer.ForEachLiveGalaxy(viewer.GalaxyLabels, [scale, &viewer](TText3D& label, int index) {
        label.Scale.SetPoint(scale, scale, scale);
        ReseatLabel(viewer, index);
    });
    form.Text3D1->Scale.SetPoint(scale, scale, scale);
    form.Text3D2->Scale.SetPoint(scale, scale, scale);
}

void ApplySphereSize(TViewer& viewer, float diameter)
{
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [diameter, &viewer](TSphere& sphere, int index) {
        sphere.SetHeight(diameter);
        sphere.SetWidth(diameter);
        sphere.SetDepth(diameter);
        ReseatLabel(viewer, index);
    });
}

// The stem's Depth is its length and stays.
void ApplyLineWidth(TViewer& viewer, float width)
{
    viewer.ForEachLiveGalaxy(viewer.GalaxyStems, [width](TCylinder& stem, int) {
        stem.SetHeight(width);
        stem.SetWidth(width);
    });
}

// One step of one size, up (direction +1) or down (-1). At the end of the range nothing changes
// but the value label; reaching the end blanks the caption of the button that got there, and any
// other step gives both buttons their signs back.
void StepSize(TForm1& form, SizeTarget target, int direction)
{
    SizeStep* step = nullptr;
    TButton* increase = nullptr;
    TButton* decrease = nullptr;
    TLabel* valueLabel = nullptr;
    switch (target) {
    case SizeTarget::Labels:
        step = &form.Viewer.CurrentLabelStep;
        increase = form.BnIncreaseLabelSize;
        decrease = form.BnDecreaseLabelSize;
        valueLabel = form.LbCurrentLabelSize;
        break;
    case SizeTarget::Lines:
        step = &form.Viewer.CurrentLineStep;
        increase = form.BnIncreaseLineWidth;
        decrease = form.BnDecreaseLineWidth;
        valueLabel = form.LbCurrentLineSize;
        break;
    case SizeTarget::Spheres:
        step = &form.Viewer.CurrentSphereStep;
        increase = form.BnIncreaseGalaxySize;
        decrease = form.BnDecreaseGalaxySize;
        valueLabel = form.LbCurrentSphereSize;
        break;
    }

    const SizeStep before = *step;
    const SizeStep limit = direction > 0 ? 16 : 0;
    if (*step != limit) {
        *step = SizeStep(*step + direction);
        if (*step == limit) {
            (direction > 0 ? increase : decrease)->setText(QStringLiteral(" "));
        } else {
            increase->setText(QStringLiteral("+"));
            decrease->setText(QStringLiteral("-"));
        }
        switch (target) {
        case SizeTarget::Labels:
            ApplyLabelScale(form, LabelScaleForStep(*step));
            break;
        case SizeTarget::Lines:
            ApplyLineWidth(form.Viewer, LineWidthForStep(*step));
            break;
        case SizeTarget::Spheres:
            ApplySphereSize(form.Viewer, SphereSizeForStep(*step));
            break;
        }
    }
    valueLabel->setText(QString::number(int(*step) - 8));
    if (*step != before)
        form.Viewer.AnnounceSizes();
}

// Switching a toggle touches only the objects whose mode follows it (the one visibility rule):
// Always stays shown, Never stays hidden.
template <class Object>
void FlipToggle(const TViewer& viewer, bool& toggle,
                std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects,
                const std::array<VisibilityMode, GalaxyCapacity>& modes)
{
    toggle = !toggle;
    viewer.ForEachLiveGalaxy(objects, [&modes, on = toggle](Object& object, int index) {
        if (ShownByMode(modes[index], on) != ShownByMode(modes[index], !on))
            object.SetVisible(ShownByMode(modes[index], on));
    });
}

void SetLegendShown(TViewer& viewer, bool shown)
{
    if (viewer.TitleText)
        viewer.TitleText->SetVisible(shown);
    if (viewer.GridCaptionText)
        viewer.GridCaptionText->SetVisible(shown);
    viewer.LegendVisible = shown;
    viewer.ForEachLiveLegendRow(viewer.LegendSpheres,
                                [shown](TSphere& sphere, int) { sphere.SetVisible(shown); });
    viewer.ForEachLiveLegendRow(viewer.LegendLabels, [shown](TText3D& text, int) { text.SetVisible(shown); });
}

} // namespace

void TForm1::BnIncreaseLabelSizeClick()
{
    StepSize(*this, SizeTarget::Labels, +1);
}

void TForm1::BnDecreaseLabelSizeClick()
{
    StepSize(*this, SizeTarget::Labels, -1);
}

void TForm1::BnIncreaseLineWidthClick()
{
    StepSize(*this, SizeTarget::Lines, +1);
}

void TForm1::BnDecreaseLineWidthClick()
{
    StepSize(*this, SizeTarget::Lines, -1);
}

void TForm1::BnIncreaseGalaxySizeClick()
{
    StepSize(*this, SizeTarget::Spheres, +1);
}

void TForm1::BnDecreaseGalaxySizeClick()
{
    StepSize(*this, SizeTarget::Spheres, -1);
}

void TForm1::BtnLabelsOnOffClick()
{
    FlipToggle(Viewer, Viewer.Galaxies.LabelsOn, Viewer.GalaxyLabels, Viewer.Galaxies.LabelModes);
    Viewer.AnnounceSwitches();
}

void TForm1::BtnLinesOnOffClick()
{
    FlipToggle(Viewer, Viewer.Galaxies.LinesOn, Viewer.GalaxyStems, Viewer.Galaxies.LineModes);
    Viewer.AnnounceSwitches();
}

void TForm1::BtnLegendOnOffClick()
{
    SetLegendShown(Viewer, !Viewer.LegendVisible);
    Viewer.AnnounceSwitches();
}

void TForm1::BnZGridOnOffClick()
{
    Grid3D2->SetVisible(!Grid3D2->Visible());
    Viewer.AnnounceSwitches();
}

void TForm1::BnBitmapOnOffClick()
{
    if (Viewer.Galaxies.HasBackgroundMap) {
        Plane1->SetVisible(!Plane1->Visible());
        Viewer.AnnounceSwitches();
    }
}
