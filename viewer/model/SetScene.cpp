// The scene of a shown set: its static objects, materials and palette, what the switches and the
// size steps do to the objects, and the rig's moves. No widgets here: the window adds them.
#include "viewer/model/SetScene.h"

#include "viewer/model/SizeTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr TAlphaColor claWhite = 0xFFFFFFFF;
constexpr TAlphaColor claSilver = 0xFFC0C0C0;
constexpr TAlphaColor claRed = 0xFFFF0000;
// The top byte is alpha, as the opaque 0xFF of the constants above shows; 0x50 is 80 of 255, so
// the grid lines are drawn about 31 percent opaque.
constexpr TAlphaColor GridLineColor = 0x50505050;

// The palette in index order (0 to 17): the material of each colour name of a set file, with its
// colours. The one list the materials are made from, released by and chosen in.
struct TPaletteMaterial {
    // A pointer to member names the field, not a scene, so one constexpr table serves each
    // TSetScene; it is applied with this->*.
    std::unique_ptr<TLightMaterialSource> TSetScene::*Material;
    const char* Name;
    TAlphaColor Diffuse;
    TAlphaColor Specular;
};

// A row's position is its palette index: row 0 is red, row 17 dark blue. Moving a row changes the
// colour of sets that use the index, and nothing here would fail to compile.
constexpr TPaletteMaterial Palette[] = {
    {&TSetScene::LightMaterialSource01Red, "LightMaterialSource01Red", 0xFF8B0000, 0xFFFF0000},
    {&TSetScene::LightMaterialSource02Redorange, "LightMaterialSource02Redorange", 0xFFFF4500, 0xFFFF4500},
    {&TSetScene::LightMaterialSource03Orange, "LightMaterialSource03Orange", 0xFFFF8C00, 0xFFFFA500},
    {&TSetScene::LightMaterialSource04Orangeyellow, "LightMaterialSource04Orangeyellow", 0xFFB8860B, 0xFFEEE8AA},
    {&TSetScene::LightMaterialSource05Yellow, "LightMaterialSource05Yellow", 0xFFFFD700, 0xFFFFFF00},
    {&TSetScene::LightMaterialSource06Yellowgreen, "LightMaterialSource06Yellowgreen", 0xFF9ACD32, 0xFF9ACD32},
    {&TSetScene::LightMaterialSource07Green, "LightMaterialSource07Green", 0xFF008000, 0xFF008000},
    {&TSetScene::LightMaterialSource08Greenblue, "LightMaterialSource08Greenblue", 0xFF008080, 0xFF008080},
    {&TSetScene::LightMaterialSource09Blue, "LightMaterialSource09Blue", 0xFF1E90FF, 0xFF1E90FF},
    {&TSetScene::LightMaterialSource10Bluepurple, "LightMaterialSource10Bluepurple", 0xFF8A2BE2, 0xFF8A2BE2},
    {&TSetScene::LightMaterialSource11Purple, "LightMaterialSource11Purple", 0xFF4B0082, 0xFF4B0082},
    {&TSetScene::LightMaterialSourceBrown, "LightMaterialSourceBrown", 0xFF8B4513, 0xFF8B4513},
    {&TSetScene::LightMaterialSourceWhite, "LightMaterialSourceWhite", 0xFFB0E0E6, 0xFFB0E0E6},
    {&TSetScene::LightMaterialSourcePink, "LightMaterialSourcePink", 0xFFFF69B4, 0xFFFFB6C1},
    {&TSetScene::LightMaterialSourceSalmon, "LightMaterialSourceSalmon", 0xFFE9967A, 0xFFFA8072},
    {&TSetScene::LightMaterialSourceGray, "LightMaterialSourceGray", 0xFF708090, 0xFFC0C0C0},
    {&TSetScene::LightMaterialSourceDarkGray, "LightMaterialSourceDarkGray", 0xFF696969, 0xFF708090},
    {&TSetScene::LightMaterialSourceDarkBlue, "LightMaterialSourceDarkBlue", 0xFF00008B, 0xFF0000FF},
};
// This checks the number of rows, not their order. With 18 rows the Default index is 18, the first
// one past the table, which is what lets the bound check in SelectPaletteMaterial pass over it.
static_assert(std::size(Palette) == DefaultPaletteIndex, "one material per colour name; Default is none");

// Ambient takes the diffuse colour, so a surface keeps its hue where no direct light falls on it.
// The caller owns the result; objects are given only a raw pointer to it.
std::unique_ptr<TLightMaterialSource> MakeMaterial(TScene& scene, const QString& name, TAlphaColor diffuse,
                                                   TAlphaColor specular)
{
    auto material = std::make_unique<TLightMaterialSource>(scene, name);
    material->SetDiffuse(diffuse);
    material->SetAmbient(diffuse);
    material->SetSpecular(specular);
    material->SetEmissive(0x00000000);
    material->SetShininess(30);
    return material;
}

// The size maps X to width, Y to height and Z to depth. The parent is passed as a raw pointer and
// the result belongs to the caller, so each child made here has to be released before its parent,
// as ReleaseStaticScene does.
template <class Object>
std::unique_ptr<Object> MakeObject(TScene& scene, TObject3D* parent, const QString& name, TPoint3D position,
                                   TPoint3D rotation, TPoint3D size)
{
    auto object = std::make_unique<Object>(scene, parent);
    object->SetName(name);
    object->Position.SetPoint(position.X, position.Y, position.Z);
    object->RotationAngle.SetPoint(rotation.X, rotation.Y, rotation.Z);
    object->SetWidth(size.X);
    object->SetHeight(size.Y);
    object->SetDepth(size.Z);
    return object;
}

void SetUpGrid(TGrid3D& grid)
{
    grid.SetMarks(4);
    grid.SetFrequency(5);
    grid.SetLineColor(GridLineColor);
    grid.SetHitTest(false);
}

// Front, back and shaft share one material, so a letter has the same colour from each side the
// camera swings to.
void SetUpSceneText(TText3D& text, TLightMaterialSource* labels)
{
    text.SetWrapMode(TTextWrapMode::Fit);
    text.SetWordWrap(false);
    text.SetFontFamily(QStringLiteral("Default"));
    text.SetFlatness(1);
    text.SetSides(SideFront);
    text.SetMaterialSource(labels);
    text.SetMaterialBackSource(labels);
    text.SetMaterialShaftSource(labels);
    text.SetText(QString());
}

// Called after a change to either the sphere or its label, since the seat is worked out from both.
// A slot that lacks one of them is left as it is, and X and Y are not touched.
void ReseatLabel(TViewer& viewer, int index)
{
    if (viewer.GalaxySpheres[index] && viewer.GalaxyLabels[index])
        viewer.GalaxyLabels[index]->Position.SetZ(
            LabelSeatHeight(*viewer.GalaxySpheres[index], *viewer.GalaxyLabels[index]));
}

// Switching a toggle touches only the objects whose mode follows it (the one visibility rule):
// Always stays shown, Never stays hidden.
template <class Object>
void FlipToggle(const TViewer& viewer, bool& toggle, std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects,
                const std::array<VisibilityMode, GalaxyCapacity>& modes)
{
    // The toggle is a reference into the viewer's own state, so it changes even when there are no
    // live objects. It is flipped first, so that the copy taken as "on" below is the new state.
    toggle = !toggle;
    // Asking ShownByMode for both states finds the followers without naming a mode: a mode giving
    // true and true, or false and false, is skipped, and one giving true and false is set. The
    // index links each object to its own mode.
    viewer.ForEachLiveGalaxy(objects, [&modes, on = toggle](Object& object, int index) {
        if (ShownByMode(modes[index], on) != ShownByMode(modes[index], !on))
            object.SetVisible(ShownByMode(modes[index], on));
    });
}

// Takes the wanted state instead of flipping, so title, caption and rows end up alike whatever
// each showed before. The title and the caption may be absent, and the flag is stored even then.
void SetLegendShown(TViewer& viewer, bool shown)
{
    if (viewer.TitleText)
        viewer.TitleText->SetVisible(shown);
    if (viewer.GridCaptionText)
        viewer.GridCaptionText->SetVisible(shown);
    viewer.LegendVisible = shown;
    viewer.ForEachLiveLegendRow(viewer.LegendSpheres, [shown](TSphere& sphere, int) { sphere.SetVisible(shown); });
    viewer.ForEachLiveLegendRow(viewer.LegendLabels, [shown](TText3D& text, int) { text.SetVisible(shown); });
}

// A track bar's value as the bar keeps it: within its range; not a number keeps what it has.
float BarValue(double value, float low, float high, float now)
{
    // The test for not-a-number has to come first, as std::clamp would hand such a value straight
    // back. Clamping is done in double, before narrowing, so a huge value ends at the bar's limit
    // and does not overflow the float.
    return std::isnan(value) ? now : float(std::clamp(value, double(low), double(high)));
}

// Builds an animation that loops and eases in and out as the interpolation says, but does not
// enable it; that is left to StartAnimation, which keeps the viewer's flags in step.
std::unique_ptr<TFloatAnimation> MakeAnimation(TObject3D& parent, const char* propertyName, double startValue,
                                               double stopValue, double duration, bool autoReverse,
                                               TInterpolationType interpolation, const char* trigger)
{
    auto animation = std::make_unique<TFloatAnimation>(parent, propertyName);
    animation->StartValue = startValue;
    animation->StopValue = stopValue;
    animation->SetDuration(duration);
    animation->Loop = true;
    animation->AutoReverse = autoReverse;
    animation->Interpolation = interpolation;
    animation->AnimationType = TAnimationType::InOut;
    animation->StartFromCurrent = true;
    animation->Trigger = trigger;
    return animation;
}

// Enables animation, with its flags, unless it or the one it excludes runs; whether it started.
bool StartAnimation(TFloatAnimation& animation, bool& running, bool& paused, bool otherRunning)
{
    // A refused start changes neither flag, so a paused animation that counts as running stays
    // paused.
    if (running || otherRunning)
        return false;
    animation.SetEnabled(true);
    paused = false;
    running = true;
    return true;
}

} // namespace

// Without a viewer the scene makes and owns one. Viewer is bound from OwnViewer, so OwnViewer must
// be declared before it in the class, because members are initialised in declaration order. A
// viewer passed in must outlive the scene, whose destructor still resets it.
TSetScene::TSetScene(TViewer* viewer)
    : OwnViewer(viewer ? nullptr : std::make_unique<TViewer>()), Viewer(viewer ? *viewer : *OwnViewer)
{
    Viewer.Reset();
    CreateStaticScene();
}

TSetScene::~TSetScene()
{
    // Attached things go first, while the objects and materials they may refer to still exist.
    Attached.clear();
    ReleaseStaticScene();
}

// Points the current material at a palette entry without taking ownership. Index 0 selects red and
// 17 dark blue; 18, the Default, or anything above leaves the current choice as it was and does
// not go back to the scene's own red.
void TSetScene::SelectPaletteMaterial(PaletteIndex index)
{
    if (index < std::size(Palette))
        LightMaterialSource1 = (this->*Palette[index].Material).get();
}

void TSetScene::CreateStaticScene()
{
    // Materials first: the objects below point at them.
    LightMaterialSourceLabels = MakeMaterial(Scene, "LightMaterialSourceLabels", claWhite, claWhite);
    LightMaterialSourceCone = MakeMaterial(Scene, "LightMaterialSourceCone", claSilver, claWhite);
    LightMaterialSourcePlane = MakeMaterial(Scene, "LightMaterialSourcePlane", claWhite, claWhite);
    // OwnLightMaterialSource1 holds the red material for the scene's whole life, while
    // LightMaterialSource1 is only a pointer that starts there and moves as palette colours are
    // selected.
    OwnLightMaterialSource1 = MakeMaterial(Scene, "LightMaterialSource1", claRed, claRed);
    LightMaterialSource1 = OwnLightMaterialSource1.get();
    for (const TPaletteMaterial& colour : Palette)
        this->*colour.Material = MakeMaterial(Scene, colour.Name, colour.Diffuse, colour.Specular);

    // Camera rig: the camera hangs 70 units behind the pivot and always looks at it.
    TurningCentre = MakeObject<TDummy>(Scene, nullptr, "TurningCentre", {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    // As a child of TurningCentre the pivot moves with it and takes the camera along. Its X angle
    // of 270 is also the starting X angle of both scene texts, so text and pivot agree from the
    // start.
    Dummy1 = MakeObject<TDummy>(Scene, TurningCentre.get(), "Dummy1", {0, 0, 15}, {270, 0, 0}, {1, 1, 1});
    // The camera is a child of the pivot, so turning Dummy1 swings it round the scene at a fixed
    // distance, and changing its own Z alone zooms.
    Camera1 = MakeObject<TCamera>(Scene, Dummy1.get(), "Camera1", {0, 0, -70}, {0, 0, 0}, {1, 1, 1});
    Camera1->SetAngleOfView(45);
    Camera1->SetTarget(Dummy1.get());

    Light1 = MakeObject<TLight>(Scene, nullptr, "Light1", {100, 100, 0}, {0, 180, 0}, {1, 1, 1});
    Light1->SetLightType(TLightType::Directional);
    Light1->SetColor(claWhite);
    Light2 = MakeObject<TLight>(Scene, nullptr, "Light2", {50, 50, -50}, {270, 0, 0}, {1, 1, 1});
    Light2->SetLightType(TLightType::Spot);
    Light2->SetColor(claWhite);
    Light2->SetSpotCutOff(60);
    Light2->SetSpotExponent(4);
    Light2->SetProjection(TProjection::Screen);

    // The base grid, the map plane under it, and the second grid, which lies on the base grid
    // until a set moves it to its reference plane.
    Grid3D1 = MakeObject<TGrid3D>(Scene, nullptr, "Grid3D1", {0, 0, 0}, {0, 0, 0}, {50, 50, 0.001f});
    SetUpGrid(*Grid3D1);
    // The plane is a child of the base grid, set 0.01 below it so that the two surfaces do not
    // coincide. It stays hidden until something shows it, since a set may have no map.
    Plane1 = MakeObject<TPlane>(Scene, Grid3D1.get(), "Plane1", {0, 0, -0.01f}, {0, 180, 270}, {50, 50, 0.001f});
    Plane1->SetVisible(false);
    Plane1->SetMaterialSource(LightMaterialSourcePlane.get());
    Grid3D2 = MakeObject<TGrid3D>(Scene, nullptr, "Grid3D2", {0, 0, 0}, {0, 0, 0}, {50, 50, 0.001f});
    SetUpGrid(*Grid3D2);

    // Axis arrow along +x with its direction label.
    TLightMaterialSource* cone = LightMaterialSourceCone.get();
    // The shaft is 50 long and centred on the origin, so it runs from -25 to 25 across the grid.
    // The cone therefore sits at x = 25 and the label just beyond it, at 30.
    Cylinder1 = MakeObject<TCylinder>(Scene, nullptr, "Cylinder1", {0, 0, 0}, {0, 0, 0}, {50, 0.1f, 0.1f});
    Cylinder1->SetMaterialSource(cone);
    Cone1 = MakeObject<TCone>(Scene, nullptr, "Cone1", {25, 0, 0}, {0, 0, 90}, {1, 1, 1});
    Cone1->SetMaterialSource(cone);
    Text3D1 = MakeObject<TText3D>(Scene, nullptr, "Text3D1", {30, 0, 0}, {270, 0, 0}, {3, 2, 0.3f});
    SetUpSceneText(*Text3D1, LightMaterialSourceLabels.get());

    // Scale bar along y beside the grid, its end ticks and its label.
    Cylinder2 = MakeObject<TCylinder>(Scene, nullptr, "Cylinder2", {-27.5f, 0, 0}, {0, 0, 0}, {0.1f, 50, 0.1f});
    Cylinder2->SetMaterialSource(cone);
    Cylinder3 = MakeObject<TCylinder>(Scene, nullptr, "Cylinder3", {-27.5f, 25, 0}, {0, 0, 0}, {3, 0.1f, 0.1f});
    Cylinder3->SetMaterialSource(cone);
    Cylinder4 = MakeObject<TCylinder>(Scene, nullptr, "Cylinder4", {-27.5f, -25, 0}, {0, 0, 0}, {3, 0.1f, 0.1f});
    Cylinder4->SetMaterialSource(cone);
    Text3D2 = MakeObject<TText3D>(Scene, nullptr, "Text3D2", {-30, 0, 0}, {270, 0, 0}, {3, 2, 0.3f});
    SetUpSceneText(*Text3D2, LightMaterialSourceLabels.get());

    // A full turn ends at the angle where it began, so this one loops without reversing. The rock
    // below stops at 180, away from its start at 270, and has to run back to avoid a jump.
    FloatAnimation1 = MakeAnimation(*Dummy1, "RotationAngle.Y", 0, 360, 40, false, TInterpolationType::Linear,
                                    "IsPressed=true");
    FloatAnimation2 = MakeAnimation(*Dummy1, "RotationAngle.X", 270, 180, 15, true,
                                    TInterpolationType::Quadratic, "IsPressed=true");
    // The ends given here for the zoom and grid sweeps are replaced at each start, in
    // StartZoomSweep and StartGridSweep; change the ranges there.
    FloatAnimation3 = MakeAnimation(*Camera1, "Position.Z", -120, -10, 30, true, TInterpolationType::Linear, "");
    FloatAnimation4 = MakeAnimation(*Dummy1, "Position.Z", -50, 50, 50, true, TInterpolationType::Linear, "");
    // The handlers capture this, so the scene must stay at one address while the animations live.
    // Only the two that turn the pivot have a finish handler, which puts the angle back to its
    // rest value.
    FloatAnimation1->OnProcess = [this] { FloatAnimation1Process(); };
    FloatAnimation1->OnFinish = [this] { FloatAnimation1Finish(); };
    FloatAnimation2->OnProcess = [this] { FloatAnimation2Process(); };
    FloatAnimation2->OnFinish = [this] { FloatAnimation2Finish(); };
    FloatAnimation3->OnProcess = [this] { FloatAnimation3Process(); };
    FloatAnimation4->OnProcess = [this] { FloatAnimation4Process(); };
}

// Torn down in an order in which nothing outlives what it points at: the animations (they write
// into the objects; they stop without running a handler), the per-set objects, children before
// parents, and the materials last. Whatever draws the objects is gone already.
void TSetScene::ReleaseStaticScene()
{
    for (auto* animation : {&FloatAnimation1, &FloatAnimation2, &FloatAnimation3, &FloatAnimation4})
        animation->reset();
    Viewer.Reset();

    // The camera goes before Dummy1, Dummy1 before TurningCentre, and the plane before its grid;
    // the other objects here have no parent.
    Camera1.reset();
    Plane1.reset();
    Text3D2.reset();
    Cylinder4.reset();
    Cylinder3.reset();
    Cylinder2.reset();
    Text3D1.reset();
    Cone1.reset();
    Cylinder1.reset();
    Grid3D2.reset();
    Grid3D1.reset();
    Light2.reset();
    Light1.reset();
    Dummy1.reset();
    TurningCentre.reset();

    // This pointer owns nothing, so it is cleared before the material it may point at is freed.
    LightMaterialSource1 = nullptr;
    for (auto* material : {&LightMaterialSourceLabels, &LightMaterialSourceCone, &LightMaterialSourcePlane,
                           &OwnLightMaterialSource1})
        material->reset();
    for (const TPaletteMaterial& colour : Palette)
        (this->*colour.Material).reset();
}

// Moves one size by a step and applies it to the live objects. Returns false, with nothing
// changed, when the size is already at its end, which lets callers skip the announcement.
bool TSetScene::StepSize(TSizeTarget target, int direction)
{
    // A reference, so the new step is written straight into the viewer.
    SizeStep& step = target == TSizeTarget::Labels  ? Viewer.CurrentLabelStep
                     : target == TSizeTarget::Lines ? Viewer.CurrentLineStep
                                                    : Viewer.CurrentSphereStep;
    // Steps run from 0 to 16: at 15 a +1 gives 16, and the next +1 is refused. The test is for
    // equality, so direction must be +1 or -1; a +2 from 15 would jump past the limit.
    const SizeStep limit = direction > 0 ? 16 : 0;
    if (step == limit)
        return false;
    step = SizeStep(step + direction);
    switch (target) {
    case TSizeTarget::Labels: {
        // Labels are scaled as a whole instead of resized, which keeps their proportions. The
        // scale is set before reseating because the seat depends on the label's present size; the
        // two scene texts sit on no sphere and are only scaled.
        const float scale = LabelScaleForStep(step);
        Viewer.ForEachLiveGalaxy(Viewer.GalaxyLabels, [this, scale](TText3D& label, int index) {
            label.Scale.SetPoint(scale, scale, scale);
            ReseatLabel(Viewer, index);
        });
        Text3D1->Scale.SetPoint(scale, scale, scale);
        Text3D2->Scale.SetPoint(scale, scale, scale);
        break;
    }
    case TSizeTarget::Lines: {
        // The stem's Depth is its length and stays.
        const float width = LineWidthForStep(step);
        Viewer.ForEachLiveGalaxy(Viewer.GalaxyStems, [width](TCylinder& stem, int) {
            stem.SetHeight(width);
            stem.SetWidth(width);
        });
        break;
    }
    case TSizeTarget::Spheres: {
        // One diameter on all three axes keeps the spheres round. Each label is reseated, as its
        // sphere's top has moved.
        const float diameter = SphereSizeForStep(step);
        Viewer.ForEachLiveGalaxy(Viewer.GalaxySpheres, [this, diameter](TSphere& sphere, int index) {
            sphere.SetHeight(diameter);
            sphere.SetWidth(diameter);
            sphere.SetDepth(diameter);
            ReseatLabel(Viewer, index);
        });
        break;
    }
    }
    return true;
}

// The six size handlers differ only in target and sign. Each announces only after a real change,
// so pressing on at either end of the range sends nothing.
void TSetScene::BnIncreaseLabelSizeClick()
{
    if (StepSize(TSizeTarget::Labels, +1))
        Viewer.AnnounceSizes();
}

void TSetScene::BnDecreaseLabelSizeClick()
{
    if (StepSize(TSizeTarget::Labels, -1))
        Viewer.AnnounceSizes();
}

void TSetScene::BnIncreaseLineWidthClick()
{
    if (StepSize(TSizeTarget::Lines, +1))
        Viewer.AnnounceSizes();
}

void TSetScene::BnDecreaseLineWidthClick()
{
    if (StepSize(TSizeTarget::Lines, -1))
        Viewer.AnnounceSizes();
}

void TSetScene::BnIncreaseGalaxySizeClick()
{
    if (StepSize(TSizeTarget::Spheres, +1))
        Viewer.AnnounceSizes();
}

void TSetScene::BnDecreaseGalaxySizeClick()
{
    if (StepSize(TSizeTarget::Spheres, -1))
        Viewer.AnnounceSizes();
}

// The flag, the object array and the mode array must belong to the same kind of object; FlipToggle
// cannot tell if labels are paired with the modes of the lines.
void TSetScene::BtnLabelsOnOffClick()
{
    FlipToggle(Viewer, Viewer.Galaxies.LabelsOn, Viewer.GalaxyLabels, Viewer.Galaxies.LabelModes);
    Viewer.AnnounceSwitches();
}

void TSetScene::BtnLinesOnOffClick()
{
    FlipToggle(Viewer, Viewer.Galaxies.LinesOn, Viewer.GalaxyStems, Viewer.Galaxies.LineModes);
    Viewer.AnnounceSwitches();
}

void TSetScene::BtnLegendOnOffClick()
{
    SetLegendShown(Viewer, !Viewer.LegendVisible);
    Viewer.AnnounceSwitches();
}

// No separate flag is kept for this switch: the second grid's own visibility is the state, so it
// is read back and inverted.
void TSetScene::BnZGridOnOffClick()
{
    Grid3D2->SetVisible(!Grid3D2->Visible());
    Viewer.AnnounceSwitches();
}

void TSetScene::BnBitmapOnOffClick()
{
    // A set without a background map has nothing to show on the plane, so the click neither shows
    // it nor announces anything.
    if (Viewer.Galaxies.HasBackgroundMap) {
        Plane1->SetVisible(!Plane1->Visible());
        Viewer.AnnounceSwitches();
    }
}

// Copies the pivot's angles to the scene texts and the live galaxy labels, for the axes set in the
// mask, so they keep turning with the camera. It ends by reporting the pose, so callers need not
// call RigMoved themselves.
void TSetScene::TurnLabelsWithPivot(unsigned axes)
{
    const TPoint3D pivot = Dummy1->RotationAngle.Point();
    const auto turn = [&pivot, axes](TObject3D& object) {
        const TPoint3D own = object.RotationAngle.Point();
        // Axes outside the mask keep the label's own angle. With PivotY, a pivot at (270, 90, 0)
        // and a label at (270, 81, 0), the label becomes (270, 90, 0).
        object.RotationAngle.SetPoint(axes & PivotX ? pivot.X : own.X, axes & PivotY ? pivot.Y : own.Y,
                                      axes & PivotZ ? pivot.Z : own.Z);
    };
    turn(*Text3D1);
    turn(*Text3D2);
    Viewer.ForEachLiveGalaxy(Viewer.GalaxyLabels, [&turn](TText3D& label, int) { turn(label); });
    RigMoved();
}

// Filled by position, so the order must match TCameraPose: the pivot's three angles, the camera's
// Z, the pivot's Z, then the turning centre. The two Z values are relative to their parents, not
// to the scene.
TCameraPose TSetScene::RigPose() const
{
    const TPoint3D angles = Dummy1->RotationAngle.Point();
    const TPoint3D centre = TurningCentre->Position.Point();
    return {angles.X, angles.Y, angles.Z, Camera1->Position.Z(), Dummy1->Position.Z(), centre.X, centre.Y, centre.Z};
}

// The scene takes ownership and keeps the thing until its destructor, where it is released ahead
// of the scene objects.
void TSetScene::Attach(std::unique_ptr<QObject> thing)
{
    Attached.push_back(std::move(thing));
}

// Shifts the whole rig without turning it, so the labels keep their angles and only the pose is
// reported. Unlike the values in SetRigValues, the coordinates are not clamped.
void TSetScene::SetTurningCentre(float x, float y, float z)
{
    TurningCentre->Position.SetPoint(x, y, z);
    RigMoved();
}

// The one place where the pose is handed to the viewer. Code that moves the camera, the pivot or
// the centre has to end here, directly or through TurnLabelsWithPivot, or the viewer keeps the old
// pose.
void TSetScene::RigMoved()
{
    Viewer.SetCamera(RigPose());
}

// Each value is limited to its own range, and one that is not a number leaves that part of the rig
// where it stands, while the others still apply.
void TSetScene::SetRigValues(const TRigValues& values)
{
    const TPoint3D angles = Dummy1->RotationAngle.Point();
    Dummy1->RotationAngle.SetPoint(BarValue(values.RotationX, MinRotation, MaxRotation, angles.X),
                                   BarValue(values.RotationY, MinRotation, MaxRotation, angles.Y),
                                   BarValue(values.RotationZ, MinRotation, MaxRotation, angles.Z));
    Camera1->Position.SetZ(BarValue(values.CameraZ, MinCameraZ, MaxCameraZ, Camera1->Position.Z()));
    Dummy1->Position.SetZ(BarValue(values.GridHeight, MinGridHeight, MaxGridHeight, Dummy1->Position.Z()));
    // Comes last, after all five values are set, so the viewer is given one complete pose and not
    // a half-changed one.
    TurnLabelsWithPivot(PivotXYZ);
}

// Gives the five values that SetRigValues takes, in the same units, so they can be read, altered
// and set again. The turning centre is not among them. GridHeight is the pivot's Z.
TSetScene::TRigValues TSetScene::RigValues() const
{
    const TPoint3D angles = Dummy1->RotationAngle.Point();
    return {angles.X, angles.Y, angles.Z, Camera1->Position.Z(), Dummy1->Position.Z()};
}

// The spin writes only the pivot's Y angle, so only that axis is copied to the labels.
void TSetScene::FloatAnimation1Process()
{
    TurnLabelsWithPivot(PivotY);
}

void TSetScene::FloatAnimation1Finish()
{
    // The angle is set before the labels are turned, since they copy whatever the pivot holds; 0
    // is the same direction as the 360 at the end of a turn.
    Dummy1->RotationAngle.SetY(0);
    TurnLabelsWithPivot(PivotY);
}

void TSetScene::FloatAnimation2Process()
{
    TurnLabelsWithPivot(PivotX);
}

void TSetScene::FloatAnimation2Finish()
{
    // Puts back the rest angle from CreateStaticScene, from which the rock also starts.
    Dummy1->RotationAngle.SetX(270);
    TurnLabelsWithPivot(PivotX);
}

// Only the camera's distance changes in this sweep, so the labels need no turning and reporting
// the pose is enough.
void TSetScene::FloatAnimation3Process()
{
    RigMoved();
}

void TSetScene::FloatAnimation4Process()
{
    RigMoved();
}

// Spin and rock exclude each other: a start is ignored while the other one runs, and then no pose
// is reported.
void TSetScene::StartSpin()
{
    if (StartAnimation(*FloatAnimation1, Viewer.SpinYRunning, Viewer.SpinYPaused, Viewer.RockXRunning))
        RigMoved();
}

void TSetScene::StartRock()
{
    if (StartAnimation(*FloatAnimation2, Viewer.RockXRunning, Viewer.RockXPaused, Viewer.SpinYRunning))
        RigMoved();
}

void TSetScene::StartZoomSweep()
{
    // Checked before the range is written, so a sweep under way keeps the ends it started with.
    if (Viewer.ZoomSweepRunning)
        return;
    FloatAnimation3->StartValue = MinCameraZ;
    FloatAnimation3->StopValue = MaxCameraZ;
    // StartAnimation needs a paused flag to clear; the sweeps give it a local that is then
    // dropped. The final false means no other animation blocks them: each writes a property that
    // the other three leave alone.
    bool unpaused = false;
    StartAnimation(*FloatAnimation3, Viewer.ZoomSweepRunning, unpaused, false);
    RigMoved();
}

void TSetScene::StartGridSweep()
{
    if (Viewer.GridSweepRunning)
        return;
    // This sweep goes from the highest position to the lowest, while the zoom sweep begins at its
    // minimum.
    FloatAnimation4->StartValue = MaxGridHeight;
    FloatAnimation4->StopValue = MinGridHeight;
    bool unpaused = false;
    StartAnimation(*FloatAnimation4, Viewer.GridSweepRunning, unpaused, false);
    RigMoved();
}

// To be called once a set's labels exist, as only live ones are turned. It gives them the pivot's
// present angles on all three axes, so new labels match a rig that was already turned.
void TSetScene::TurnRigAfterBuild()
{
    TurnLabelsWithPivot(PivotXYZ);
}
