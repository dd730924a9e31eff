// The model's looks onto the scene objects.
#include "viewer/features/colouring/GalaxyLooks.h"

#include "colour/ColourBar.h"
#include "colour/SizeKey.h"
#include "viewer/model/Viewer.h"
#include "viewer/model/SetScene.h"
#include "viewer/model/SizeTables.h"

#include <span>

TGalaxyLook GalaxyLook(const TViewer& viewer, int index)
{
    const TGalaxyLooks& looks = viewer.Looks();
    return {looks.OwnColour(index), !looks.Hides(index)};
}

namespace {

void ShowSizes(TViewer& viewer)
{
    const TGalaxyLooks& looks = viewer.Looks();
    const float stepDiameter = SphereSizeForStep(viewer.CurrentSphereStep);
    std::vector<std::optional<float>> diameters;
    if (looks.SizeKey)
        diameters = QuantityDiameters(looks.SizeKey->Sizing, looks.SizeValues);
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [&](TSphere& sphere, int index) {
        const std::size_t at = std::size_t(index);
        const float diameter = at < diameters.size() && diameters[at] ? *diameters[at] : stepDiameter;
        sphere.SetWidth(diameter);
        sphere.SetHeight(diameter);
        sphere.SetDepth(diameter);
        if (TText3D* label = viewer.GalaxyLabels[at].get())
            label->Position.SetZ(LabelSeatHeight(sphere, *label));
    });
}

} // namespace

float GalaxyDiameter(const TViewer& viewer, int index)
{
    const TGalaxyLooks& looks = viewer.Looks();
    if (looks.SizeKey && index >= 0 && std::size_t(index) < looks.SizeValues.size() &&
        looks.SizeValues[std::size_t(index)]) {
        const std::optional<float> diameter =
            QuantityDiameters(looks.SizeKey->Sizing, std::span(&looks.SizeValues[std::size_t(index)], 1)).front();
        if (diameter)
            return *diameter;
    }
    return SphereSizeForStep(viewer.CurrentSphereStep);
}

void ShowGalaxyLooks(TSetScene& scene)
{
    TViewer& viewer = scene.Viewer;
    const TGalaxyLooks& looks = viewer.Looks();
    // Only the colouring hides a sphere: one hidden now that is to show again was hidden by it,
    // and its stem and label go back to what their modes say (the selected galaxy's label shows).
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [&](TSphere& sphere, int index) {
        const TGalaxyLook look = GalaxyLook(viewer, index);
        const bool wasHidden = !sphere.Visible();
        sphere.SetOwnColor(look.Colour);
        sphere.SetVisible(look.Shown);
        TCylinder* stem = viewer.GalaxyStems[std::size_t(index)].get();
        TText3D* label = viewer.GalaxyLabels[std::size_t(index)].get();
        // Stems take their galaxy's colour, as they take its file colour.
        if (stem)
            stem->SetOwnColor(look.Colour);
        if (!look.Shown) {
            if (stem)
                stem->SetVisible(false);
            if (label)
                label->SetVisible(false);
        } else if (wasHidden) {
            if (stem)
                stem->SetVisible(viewer.StemShownByMode(index));
            if (label)
                label->SetVisible(viewer.LabelShownByMode(index) || viewer.Selected() == index);
        }
    });
    // While a quantity colours the galaxies the legend's classes and file colours are no longer
    // theirs: its rows go (the title and the caption stay with the legend switch), and the colour
    // bar is the key.
    const bool quantityColours = !looks.Colours.empty() && looks.LegendColours.empty();
    const bool rowsShown = viewer.LegendVisible && !quantityColours;
    viewer.ForEachLiveLegendRow(viewer.LegendSpheres, [&](TSphere& sphere, int row) {
        sphere.SetOwnColor(std::size_t(row) < looks.LegendColours.size()
                               ? std::optional<TAlphaColor>(looks.LegendColours[std::size_t(row)])
                               : std::nullopt);
        sphere.SetVisible(rowsShown);
    });
    viewer.ForEachLiveLegendRow(viewer.LegendLabels, [&](TText3D& text, int) { text.SetVisible(rowsShown); });
    ShowSizes(viewer);

    std::vector<TScreenPicture> pictures;
    if (looks.Bar)
        pictures.push_back({[bar = *looks.Bar](double ratio) { return ColourBarPicture(bar, ratio).Picture; },
                            Qt::BottomRightCorner, ColourBarMargin});
    if (looks.SizeKey)
        pictures.push_back({[key = *looks.SizeKey](double ratio) { return SizeKeyPicture(key, ratio).Picture; },
                            Qt::BottomLeftCorner, ColourBarMargin});
    scene.Scene.SetScreenPictures(std::move(pictures));
}
