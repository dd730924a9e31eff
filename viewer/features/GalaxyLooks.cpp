// The model's looks onto the scene objects.
#include "viewer/features/GalaxyLooks.h"

#include "colour/ColourBar.h"
#include "viewer/model/Viewer.h"
#include "viewer/model/SetScene.h"
#include "viewer/model/SizeTables.h"

// Carries the colours, visibility, sizes and colour bar held by the viewer's model over to the
// spheres, stems, labels and legend of the scene. ShowGalaxyLooks is the entry point: it goes
// through the galaxies, then the legend rows, then calls ShowSizes and finally replaces the screen
// pictures. Nothing is computed back into the model, so it is called after the model has changed.
TGalaxyLook GalaxyLook(const TViewer& viewer, int index)
{
    const TGalaxyLooks& looks = viewer.Looks();
    return {looks.OwnColour(index), !looks.Hides(index)};
}

namespace {

// Gives a sphere the diameter derived from its size value, or that of the current sphere step when
// there is none. Without size values the diameters stay empty and all live spheres take the
// step's.
void ShowSizes(TViewer& viewer)
{
    const TGalaxyLooks& looks = viewer.Looks();
    const TColouring& colouring = viewer.Colouring();
    const float stepDiameter = SphereSizeForStep(viewer.CurrentSphereStep);
    std::vector<std::optional<float>> diameters;
    if (!looks.SizeValues.empty()) {
        TQuantitySizing sizing;
        sizing.SmallestDiameter = SphereSizeForStep(colouring.SmallestStep);
        sizing.LargestDiameter = SphereSizeForStep(colouring.LargestStep);
        sizing.AreaFollowsValue = colouring.AreaFollowsValue;
        sizing.Scale = colouring.SizeScale;
        sizing.TypedRange = looks.SizeRange;
        diameters = QuantityDiameters(sizing, looks.SizeValues);
    }
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [&](TSphere& sphere, int index) {
        const std::size_t at = std::size_t(index);
        // The bounds test comes first, as the list may be empty or shorter than the galaxies; an
        // entry without a value also falls back to the step.
        const float diameter = at < diameters.size() && diameters[at] ? *diameters[at] : stepDiameter;
        sphere.SetWidth(diameter);
        sphere.SetHeight(diameter);
        sphere.SetDepth(diameter);
        // Done after the sphere is resized, because the label's seat is worked out from the
        // sphere.
        if (TText3D* label = viewer.GalaxyLabels[at].get())
            label->Position.SetZ(LabelSeatHeight(sphere, *label));
    });
}

} // namespace

void ShowGalaxyLooks(TSetScene& scene)
{
    TViewer& viewer = scene.Viewer;
    const TGalaxyLooks& looks = viewer.Looks();
    // Only the colouring hides a sphere: one hidden now that is to show again was hidden by it,
    // and its stem and label go back to what their modes say (the selected galaxy's label shows).
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [&](TSphere& sphere, int index) {
        const TGalaxyLook look = GalaxyLook(viewer, index);
        // Has to be read before SetVisible below overwrites it.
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
            // Reached only by a galaxy that comes back from hiding; for one that was visible all
            // along, stem and label visibility is left untouched.
            if (stem)
                stem->SetVisible(viewer.StemShownByMode(index));
            if (label)
                label->SetVisible(viewer.LabelShownByMode(index) || viewer.Selected() == index);
        }
    });
    viewer.ForEachLiveLegendRow(viewer.LegendSpheres, [&](TSphere& sphere, int row) {
        // Rows beyond the model's colours get none of their own, which clears a colour left by an
        // earlier colouring.
        sphere.SetOwnColor(std::size_t(row) < looks.LegendColours.size()
                               ? std::optional<TAlphaColor>(looks.LegendColours[std::size_t(row)])
                               : std::nullopt);
    });
    ShowSizes(viewer);

    // Handed over even when empty, so that a bar from an earlier colouring disappears. The bar is
    // copied into the function, which can then draw it at a later time and pixel ratio without
    // referring to the model.
    std::vector<TScreenPicture> pictures;
    if (looks.Bar)
        pictures.push_back({[bar = *looks.Bar](double ratio) { return ColourBarPicture(bar, ratio).Picture; },
                            Qt::BottomRightCorner, ColourBarMargin});
    scene.Scene.SetScreenPictures(std::move(pictures));
}
