// The ruler's line and label in the scene, and its status message.
#include "viewer/features/ruler/RulerLine.h"

#include "catalogue/GalaxyRuler.h"
#include "render/SceneView.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/window/SizeTables.h"

#include <QVector3D>

#include <cmath>

namespace {

// Draws the model's ruler as a thin cylinder with a caption above it, and tells the measure in the
// status bar when there is a shell. The model's signals drive it: a changed ruler or size runs
// ShowRuler, which places everything anew, while a camera change only turns the caption. The scene
// objects are made for the first ruler, then hidden and reused. Once they are released, SceneGone
// stops further drawing.
constexpr TAlphaColor RulerColour = 0xFF40E0FF; // a light cyan, apart from the selection's yellow
constexpr float LineThickness = 0.12f;           // scene units
constexpr float LabelRise = 1.2f;                // the label's centre over the line's middle, scene units

QString DistanceCaption(const TRulerMeasure& measure)
{
    // NaN stands for a distance that cannot be told, so the angle on the sky is given instead: 0.5
    // reads 0.5000°.
    if (std::isnan(measure.DistanceBetweenMpc))
        return QStringLiteral("%1\u00B0").arg(measure.AngularSeparationDeg, 0, 'f', 4);
    // Four significant digits, so 0.77841 reads 0.7784 and 12340 turns to 1.234e+04.
    return QStringLiteral("%1 Mpc (%2 Mly)")
        .arg(measure.DistanceBetweenMpc, 0, 'g', 4)
        .arg(measure.DistanceBetweenMly, 0, 'g', 4);
}

} // namespace

TRulerLine::TRulerLine(TViewer& viewer, TMainShell& shell) : TRulerLine(viewer, shell.Form(), &shell, &shell)
{
    // The shell owns this object, which can outlive the viewport, so the drawn objects are let go
    // when the viewport is destroyed. The destructor's later call then finds them null and does
    // nothing more.
    if (shell.Form().Viewport)
        connect(shell.Form().Viewport, &QObject::destroyed, this, &TRulerLine::ReleaseSceneObjects);
}

TRulerLine::TRulerLine(TViewer& viewer, TSetScene& scene) : TRulerLine(viewer, scene, nullptr, nullptr)
{
}

TRulerLine::TRulerLine(TViewer& viewer, TSetScene& scene, TMainShell* shell, QObject* owner)
    : QObject(owner), Viewer(viewer), Shell(shell), Drawn(scene)
{
    connect(&Viewer, &TViewer::RulerChanged, this, &TRulerLine::ShowRuler);
    connect(&Viewer, &TViewer::SizesChanged, this, &TRulerLine::ShowRuler);
    connect(&Viewer, &TViewer::CameraChanged, this, &TRulerLine::TurnLabel);
    // The ruler measures from the selected galaxy: another selection ends it.
    connect(&Viewer, &TViewer::SelectionChanged, this, [this](int galaxy) {
        if (galaxy != Viewer.RulerFrom())
            Viewer.ClearRuler();
    });
}

TRulerLine::~TRulerLine()
{
    ReleaseSceneObjects();
}

void TRulerLine::ReleaseSceneObjects()
{
    // The caption and the cylinder hold a plain pointer to the material, so they go before it.
    Caption.reset();
    Segment.reset();
    Material.reset();
    SceneGone = true;
}

void TRulerLine::ShowRuler()
{
    // The model may still send signals after the release; without this test new objects would be
    // made in a scene that is gone.
    if (SceneGone)
        return;
    const int from = Viewer.RulerFrom();
    const int to = Viewer.RulerTo();
    // A negative index means there is no whole ruler. Segment and Caption are made together, so
    // testing one answers for both.
    if (from < 0 || to < 0) {
        if (Segment) {
            Segment->SetVisible(false);
            Caption->SetVisible(false);
        }
        return;
    }
    if (!Segment) {
        Material = std::make_unique<TLightMaterialSource>(Drawn.Scene, QStringLiteral("Ruler"));
        Material->SetDiffuse(RulerColour);
        Material->SetAmbient(RulerColour);
        Material->SetSpecular(RulerColour);
        Material->SetEmissive(0xFF106070);
        Segment = std::make_unique<TCylinder>(Drawn.Scene);
        Segment->SetMaterialSource(Material.get());
        Caption = std::make_unique<TText3D>(Drawn.Scene);
        Caption->SetMaterialSource(Material.get());
        Caption->SetSides(SideFront);
        Caption->SetWordWrap(false);
        Caption->SetHeight(1);
        // The measure is read wherever it falls, whatever galaxy stands in front of it.
        Caption->SetOverSolids(true);
    }
    const TPoint3D a = Viewer.GalaxySpheres[from]->Position.Point();
    const TPoint3D b = Viewer.GalaxySpheres[to]->Position.Point();
    const QVector3D start(a.X, a.Y, a.Z);
    const QVector3D end(b.X, b.Y, b.Z);
    const QVector3D along = end - start;
    const float length = along.length();
    const QVector3D middle = (start + end) / 2;
    // The cylinder's axis is its local z: turned about Y, then about X, onto the line.
    const QVector3D direction = length > 0 ? along / length : QVector3D(0, 0, 1);
    // Rounding can leave x just past 1, where asin gives NaN, hence the clamp. A line along y
    // gives turnY 0 and turnX -90; one along x gives turnY 90 and turnX 0.
    const float turnY = qRadiansToDegrees(std::asin(std::clamp(direction.x(), -1.0f, 1.0f)));
    const float turnX = qRadiansToDegrees(std::atan2(-direction.y(), direction.z()));
    Segment->Position.SetPoint(middle.x(), middle.y(), middle.z());
    Segment->RotationAngle.SetPoint(turnX, turnY, 0);
    Segment->SetWidth(LineThickness);
    Segment->SetHeight(LineThickness);
    Segment->SetDepth(length);
    Segment->SetVisible(true);

    const TRulerMeasure measure = MeasureBetween(Viewer.Galaxies, from, to);
    Caption->SetText(DistanceCaption(measure));
    // The box width is estimated from the number of characters at height 1: "0.7784 Mpc (2.539
    // Mly)" has 22, which gives 10.
    Caption->SetWidth(float(double(Caption->Text().size()) / 2.2));
    const float scale = LabelScaleForStep(Viewer.CurrentLabelStep);
    Caption->Scale.SetPoint(scale, scale, scale);
    // The rise grows with the label, so that a large one still clears the line: at scale 2 it is
    // 2.4.
    Caption->Position.SetPoint(middle.x(), middle.y(), middle.z() + LabelRise * scale);
    Caption->SetVisible(true);
    // A caption just made has missed the earlier camera changes, so it takes the present angles
    // here.
    TurnLabel();
    if (Shell)
        Shell->ShowStatus(QStringLiteral("From %1 to %2: %3")
                         .arg(QString::fromStdString(measure.From), QString::fromStdString(measure.To),
                              DistanceCaption(measure)));
}

void TRulerLine::TurnLabel()
{
    if (SceneGone || !Caption)
        return;
    const TCameraPose& pose = Viewer.Camera();
    Caption->RotationAngle.SetPoint(pose.RotationX, pose.RotationY, pose.RotationZ);
}
