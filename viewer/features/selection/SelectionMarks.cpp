// The selection's marks in the scene: the enlarged sphere, the cross, and the label shown standing out.
#include "viewer/features/selection/SelectionMarks.h"

#include "viewer/features/colouring/GalaxyLooks.h"
#include "viewer/model/SetScene.h"
#include "viewer/model/Viewer.h"

#include <algorithm>

namespace {

constexpr float EnlargedScale = 1.5f;
constexpr TAlphaColor MarkerColour = 0xFFFFD000; // a bright yellow, seen on every palette colour
// The cross's arms reach this many sphere diameters across.
constexpr float MarkerReach = 3.0f;

} // namespace

TSelectionMarks::TSelectionMarks(TViewer& viewer, TSetScene& scene, QObject* owner)
    : QObject(owner), Viewer(viewer), Drawn(scene)
{
    connect(&Viewer, &TViewer::SelectionChanged, this, &TSelectionMarks::ShowSelection);
    connect(&Viewer, &TViewer::SwitchesChanged, this, &TSelectionMarks::KeepSelectionShown);
    connect(&Viewer, &TViewer::SizesChanged, this, &TSelectionMarks::KeepSelectionShown);
    connect(&Viewer, &TViewer::ColouringChanged, this, &TSelectionMarks::KeepSelectionShown);
}

TSelectionMarks::~TSelectionMarks()
{
    ReleaseSceneObjects();
}

void TSelectionMarks::ReleaseSceneObjects()
{
    for (auto& axis : MarkerAxes)
        axis.reset();
    MarkerMaterial.reset();
    SelectionMark.reset();
    MarkedIndex = -1;
    SceneGone = true;
}

void TSelectionMarks::SetEnlarged(TSphere& sphere, bool enlarged)
{
    const float scale = enlarged ? EnlargedScale : 1.0f;
    sphere.Scale.SetPoint(scale, scale, scale);
}

void TSelectionMarks::ShowSelection(int galaxy)
{
    if (SceneGone)
        return;
    // The galaxy selected before goes back to how its set shows it (its objects still exist: a
    // free announces the selection gone before it destroys them); hovered, it stays enlarged.
    if (const int before = MarkedIndex; before >= 0) {
        MarkedIndex = -1;
        SelectionMark->SetParent(nullptr);
        HideMarker();
        if (Viewer.GalaxyExists(before)) {
            if (Viewer.Hovered() != before)
                SetEnlarged(*Viewer.GalaxySpheres[before], false);
            if (TText3D* label = Viewer.GalaxyLabels[before].get()) {
                label->SetVisible(Viewer.LabelShownByMode(before) && GalaxyLook(Viewer, before).Shown);
                label->SetStandsOut(false);
            }
        }
    }
    if (galaxy < 0 || !Viewer.GalaxyExists(galaxy))
        return;
    MakeMarker();
    TSphere& sphere = *Viewer.GalaxySpheres[galaxy];
    MarkedIndex = galaxy;
    SelectionMark->SetParent(&sphere);
    SetEnlarged(sphere, true);
    // Its label is read wherever it falls: over the crowd of others, whatever stands in front.
    if (TText3D* label = Viewer.GalaxyLabels[galaxy].get()) {
        label->SetVisible(true);
        label->SetStandsOut(true);
    }
    PlaceMarker(galaxy);
}

void TSelectionMarks::KeepSelectionShown()
{
    if (MarkedIndex < 0 || SceneGone || !Viewer.GalaxyExists(MarkedIndex))
        return;
    if (TText3D* label = Viewer.GalaxyLabels[MarkedIndex].get(); label && !label->Visible())
        label->SetVisible(true);
    PlaceMarker(MarkedIndex);
}

void TSelectionMarks::MakeMarker()
{
    if (SelectionMark || SceneGone)
        return;
    SelectionMark = std::make_unique<TDummy>(Drawn.Scene);
    MarkerMaterial = std::make_unique<TLightMaterialSource>(Drawn.Scene, QStringLiteral("SelectionMarker"));
    MarkerMaterial->SetDiffuse(MarkerColour);
    MarkerMaterial->SetAmbient(MarkerColour);
    MarkerMaterial->SetEmissive(0xFFA07000); // lit from every side alike
    MarkerMaterial->SetSpecular(MarkerColour);
    for (auto& axis : MarkerAxes) {
        axis = std::make_unique<TCylinder>(Drawn.Scene);
        axis->SetMaterialSource(MarkerMaterial.get());
        axis->SetVisible(false);
    }
}

void TSelectionMarks::PlaceMarker(int galaxy)
{
    // Sized from the looks, not from the sphere: on a size step the sphere has its plain size until
    // the colouring sizes it again.
    const TPoint3D centre = Viewer.GalaxySpheres[std::size_t(galaxy)]->Position.Point();
    const float diameter = GalaxyDiameter(Viewer, galaxy);
    const float length = diameter * MarkerReach;
    const float thickness = std::max(diameter * 0.15f, 0.05f);
    const float sizes[3][3] = {
        {length, thickness, thickness}, {thickness, length, thickness}, {thickness, thickness, length}};
    for (int axis = 0; axis < 3; ++axis) {
        TCylinder& arm = *MarkerAxes[axis];
        arm.Position.SetPoint(centre.X, centre.Y, centre.Z);
        arm.SetWidth(sizes[axis][0]);
        arm.SetHeight(sizes[axis][1]);
        arm.SetDepth(sizes[axis][2]);
        arm.SetVisible(true);
    }
}

void TSelectionMarks::HideMarker()
{
    for (auto& axis : MarkerAxes)
        if (axis)
            axis->SetVisible(false);
}
