// The size-step buttons of labels, stems and spheres, and the five visibility switches. They walk
// the scene-object arrays with ForEachLiveGalaxy and ForEachLiveLegendRow: these handlers can run
// while the progress display lets events through in the middle of a build or a free.
#include "viewer/Nebrivanta.h"
#include "viewer/SizeTables.h"
#include "viewer/ViewerState.h"

namespace {

enum class SizeTarget { Labels, Lines, Spheres };

void ReseatLabel(int index)
{
    if (GalaxySpheres[index] && GalaxyLabels[index])
        GalaxyLabels[index]->Position.SetZ(LabelSeatHeight(*GalaxySpheres[index], *GalaxyLabels[index]));
}

void ApplyLabelScale(TForm1& form, float scale)
{
    ForEachLiveGalaxy(GalaxyLabels, [scale](TText3D& label, int index) {
        label.Scale.SetPoint(scale, scale, scale);
        ReseatLabel(index);
    });
    form.Text3D1->Scale.SetPoint(scale, scale, scale);
    form.Text3D2->Scale.SetPoint(scale, scale, scale);
}

void ApplySphereSize(float diameter)
{
    ForEachLiveGalaxy(GalaxySpheres, [diameter](TSphere& sphere, int index) {
        sphere.SetHeight(diameter);
        sphere.SetWidth(diameter);
        sphere.SetDepth(diameter);
        ReseatLabel(index);
    });
}

// The stem's Depth is its length and stays.
void ApplyLineWidth(float width)
{
    ForEachLiveGalaxy(GalaxyStems, [width](TCylinder& stem, int) {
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
        step = &CurrentLabelStep;
        increase = form.BnIncreaseLabelSize;
        decrease = form.BnDecreaseLabelSize;
        valueLabel = form.LbCurrentLabelSize;
        break;
    case SizeTarget::Lines:
        step = &CurrentLineStep;
        increase = form.BnIncreaseLineWidth;
        decrease = form.BnDecreaseLineWidth;
        valueLabel = form.LbCurrentLineSize;
        break;
    case SizeTarget::Spheres:
        step = &CurrentSphereStep;
        increase = form.BnIncreaseGalaxySize;
        decrease = form.BnDecreaseGalaxySize;
        valueLabel = form.LbCurrentSphereSize;
        break;
    }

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
            ApplyLineWidth(LineWidthForStep(*step));
            break;
        case SizeTarget::Spheres:
            ApplySphereSize(SphereSizeForStep(*step));
            break;
        }
    }
    valueLabel->setText(QString::number(int(*step) - 8));
}

// Switching a toggle touches only the objects whose mode follows it: Always stays shown, Never
// stays hidden.
template <class Object>
void FlipToggle(bool& toggle, std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects,
                const std::array<VisibilityMode, GalaxyCapacity>& modes)
{
    if (toggle) {
        ForEachLiveGalaxy(objects, [&modes](Object& object, int index) {
            if (modes[index] != Always)
                object.SetVisible(false);
        });
        toggle = false;
    } else {
        ForEachLiveGalaxy(objects, [&modes](Object& object, int index) {
            if (modes[index] != Never)
                object.SetVisible(true);
        });
        toggle = true;
    }
}

void SetLegendShown(bool shown)
{
    if (TitleText)
        TitleText->SetVisible(shown);
    if (GridCaptionText)
        GridCaptionText->SetVisible(shown);
    LegendVisible = shown;
    ForEachLiveLegendRow(LegendSpheres, [shown](TSphere& sphere, int) { sphere.SetVisible(shown); });
    ForEachLiveLegendRow(LegendLabels, [shown](TText3D& text, int) { text.SetVisible(shown); });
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
    FlipToggle(Galaxies.LabelsOn, GalaxyLabels, Galaxies.LabelModes);
}

void TForm1::BtnLinesOnOffClick()
{
    FlipToggle(Galaxies.LinesOn, GalaxyStems, Galaxies.LineModes);
}

void TForm1::BtnLegendOnOffClick()
{
    SetLegendShown(!LegendVisible);
}

void TForm1::BnZGridOnOffClick()
{
    Grid3D2->SetVisible(!Grid3D2->Visible());
}

void TForm1::BnBitmapOnOffClick()
{
    if (Galaxies.HasBackgroundMap)
        Plane1->SetVisible(!Plane1->Visible());
}
