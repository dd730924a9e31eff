// Object matrices, the camera rig of the main window and texts that face the camera, checked
// against rotation matrices written out here and against where points land on the screen.
#include "scene/Object3D.h"
#include "tests/fixtures/NamedRows.h"

#include <gtest/gtest.h>

#include <QMatrix4x4>
#include <QVector3D>
#include <QVector4D>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testrows::PrintTo; // parameter rows print as their names

constexpr float PositionTolerance = 1e-3f;   // scene units
constexpr float RayTolerance = 1e-2f;        // scene units, along a ray some 100 units long
constexpr float DirectionTolerance = 1e-4f;  // components of unit vectors
constexpr float ScreenTolerance = 1e-4f;     // normalised device coordinates

void ExpectNear(const QVector3D& actual, const QVector3D& expected, float tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// The usual right-handed rotations, written out so that the test does not lean on the
// QMatrix4x4 calls the code under test makes.
QMatrix4x4 Rotation(char axis, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    const float c = float(std::cos(radians));
    const float s = float(std::sin(radians));
    switch (axis) {
    case 'x':
        return QMatrix4x4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
    case 'y':
        return QMatrix4x4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
    default:
        return QMatrix4x4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    }
}

struct TMatrixCase {
    const char* Name;
    QVector3D Position;
    QVector3D Angles;
    QVector3D Scale;
};

class SceneLocalMatrix : public ::testing::TestWithParam<TMatrixCase> {};

TEST_P(SceneLocalMatrix, IsTranslateThenRotateXYZThenScale)
{
    const TMatrixCase& row = GetParam();
    TScene scene;
    TDummy object(scene);
    object.Position.SetPoint(row.Position.x(), row.Position.y(), row.Position.z());
    object.RotationAngle.SetPoint(row.Angles.x(), row.Angles.y(), row.Angles.z());
    object.Scale.SetPoint(row.Scale.x(), row.Scale.y(), row.Scale.z());
    object.SetWidth(9); // sizes belong to the object's own geometry, not to its matrix

    QMatrix4x4 translation;
    translation.setColumn(3, QVector4D(row.Position, 1));
    QMatrix4x4 scale;
    scale(0, 0) = row.Scale.x();
    scale(1, 1) = row.Scale.y();
    scale(2, 2) = row.Scale.z();
    const QMatrix4x4 expected = translation * Rotation('x', row.Angles.x()) * Rotation('y', row.Angles.y())
                                * Rotation('z', row.Angles.z()) * scale;
    const QMatrix4x4 actual = object.LocalMatrix();
    for (const QVector3D point : {QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(0, 0, 1),
                                  QVector3D(2, -3, 5)}) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y() << "," << point.z());
        ExpectNear(actual.map(point), expected.map(point), PositionTolerance);
    }
}

const TMatrixCase MatrixCases[] = {
    {"Identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {"TranslationOnly", {1, -2, 3}, {0, 0, 0}, {1, 1, 1}},
    {"QuarterTurnAboutZ", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}},
    {"AllThreeAxes", {4, 5, 6}, {30, 45, 60}, {1, 1, 1}},
    {"PivotStart", {0, 0, 15}, {270, 0, 0}, {1, 1, 1}},
    {"UnevenScaleAfterTurn", {1, 1, 1}, {10, 200, 300}, {2, 0.5f, 3}},
};

INSTANTIATE_TEST_SUITE_P(Table, SceneLocalMatrix, ::testing::ValuesIn(MatrixCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SceneAbsoluteMatrix, AChildMovesAndTurnsWithItsParent)
{
    TScene scene;
    TDummy parent(scene);
    TSphere child(scene, &parent);
    parent.Position.SetPoint(10, 0, 0);
    parent.RotationAngle.SetZ(90);
    child.Position.SetX(1);
    ExpectNear(child.AbsoluteMatrix().map(QVector3D(0, 0, 0)), QVector3D(10, 1, 0), PositionTolerance);
    parent.RotationAngle.SetZ(180);
    ExpectNear(child.AbsoluteMatrix().map(QVector3D(0, 0, 0)), QVector3D(9, 0, 0), PositionTolerance);
    EXPECT_EQ(child.AbsoluteMatrix(), parent.AbsoluteMatrix() * child.LocalMatrix());
}

// The main window's rig: the pivot at (0, 0, 15), the camera its child on the pivot's local -z at
// 70, aiming at the pivot.
struct TRig {
    TScene Scene;
    TDummy Pivot{Scene};
    TCamera Camera{Scene, &Pivot};

    explicit TRig(QVector3D angles)
    {
        Pivot.Position.SetZ(15);
        Pivot.RotationAngle.SetPoint(angles.x(), angles.y(), angles.z());
        Camera.Position.SetZ(-70);
        Camera.SetTarget(&Pivot);
    }

    QVector3D Eye() const { return Camera.AbsoluteMatrix().map(QVector3D(0, 0, 0)); }

    // Normalised device coordinates: x right, y up.
    QVector3D Project(const QVector3D& world) const
    {
        QMatrix4x4 projection;
        projection.perspective(Camera.AngleOfView(), 1306.0f / 855.0f, 1, 1000);
        return (projection * Camera.ViewMatrix()).map(world);
    }
};

struct TRigCase {
    const char* Name;
    QVector3D Angles;
    QVector3D Eye;
    QVector3D RightOnScreen; // the world direction that appears to the right
    QVector3D UpOnScreen;    // the world direction that appears upwards
};

class SceneCameraRig : public ::testing::TestWithParam<TRigCase> {};

TEST_P(SceneCameraRig, SeesTheSceneFromWhereThePivotAnglesPutIt)
{
    const TRigCase& row = GetParam();
    const TRig rig(row.Angles);
    ExpectNear(rig.Eye(), row.Eye, PositionTolerance);

    const QVector3D pivot(0, 0, 15);
    const QVector3D centre = rig.Project(pivot);
    EXPECT_NEAR(centre.x(), 0, ScreenTolerance);
    EXPECT_NEAR(centre.y(), 0, ScreenTolerance);
    EXPECT_GT(centre.z(), -1) << "the pivot lies in front of the camera";
    EXPECT_LT(centre.z(), 1);

    const QVector3D right = rig.Project(pivot + 5 * row.RightOnScreen);
    EXPECT_GT(right.x(), 0.01f);
    EXPECT_NEAR(right.y(), 0, ScreenTolerance);
    const QVector3D up = rig.Project(pivot + 5 * row.UpOnScreen);
    EXPECT_GT(up.y(), 0.01f);
    EXPECT_NEAR(up.x(), 0, ScreenTolerance);
}

const TRigCase RigCases[] = {
    // The starting view: from the -y side at the pivot's height, +x to the right, +z up.
    {"SideViewAtStart", {270, 0, 0}, {0, -70, 15}, {1, 0, 0}, {0, 0, 1}},
    // X 180: straight down from above, a map view with +x right and +y up.
    {"StraightDown", {180, 0, 0}, {0, 0, 85}, {1, 0, 0}, {0, 1, 0}},
    // Y turns the camera about the vertical axis like a turntable; z stays up.
    {"TurntableQuarter", {270, 90, 0}, {-70, 0, 15}, {0, -1, 0}, {0, 0, 1}},
    {"TurntableHalf", {270, 180, 0}, {0, 70, 15}, {-1, 0, 0}, {0, 0, 1}},
    // Z rolls the view about the line of sight.
    {"RollQuarter", {270, 0, 90}, {0, -70, 15}, {0, 0, -1}, {1, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, SceneCameraRig, ::testing::ValuesIn(RigCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SceneCameraProjection, PlacesScenePointsInWindowPixels)
{
    constexpr float PixelTolerance = 1e-2f;
    const TRig rig({270, 0, 0});
    const QSize viewport(1306, 855);
    // 45 degrees across 855 pixels: a unit 70 away from the eye spans this many pixels.
    const float pixelsPerUnit = 855 / 2.0f / std::tan(22.5f * std::numbers::pi_v<float> / 180) / 70;

    const std::optional<QVector3D> pivot = rig.Camera.ProjectToWindow({0, 0, 15}, viewport);
    ASSERT_TRUE(pivot);
    EXPECT_NEAR(pivot->x(), 653, PixelTolerance);
    EXPECT_NEAR(pivot->y(), 427.5f, PixelTolerance);
    EXPECT_GT(pivot->z(), 0) << "beyond the near plane";
    EXPECT_LT(pivot->z(), 1) << "before the far plane";

    const std::optional<QVector3D> right = rig.Camera.ProjectToWindow({1, 0, 15}, viewport);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->x() - pivot->x(), pixelsPerUnit, PixelTolerance);
    EXPECT_NEAR(right->y(), pivot->y(), PixelTolerance);
    const std::optional<QVector3D> above = rig.Camera.ProjectToWindow({0, 0, 16}, viewport);
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->x(), pivot->x(), PixelTolerance);
    EXPECT_NEAR(pivot->y() - above->y(), pixelsPerUnit, PixelTolerance) << "window y runs down";

    EXPECT_FALSE(rig.Camera.ProjectToWindow({0, -80, 15}, viewport)) << "behind the eye";
    const std::optional<QVector3D> onNearPlane =
        rig.Camera.ProjectToWindow({0, -70 + rig.Camera.NearPlane(), 15}, viewport);
    ASSERT_TRUE(onNearPlane);
    EXPECT_NEAR(onNearPlane->z(), 0, 1e-4f);
}

// The line of sight through a window point runs from the eye through every scene point shown there,
// and a projection made once shows points where ProjectToWindow does.
TEST_P(SceneCameraRig, TheRayThroughAWindowPointHoldsWhatShowsThere)
{
    const TRig rig(GetParam().Angles);
    const QSize viewport(1306, 855);
    const TWindowProjection projection = rig.Camera.WindowProjection(viewport);
    for (const QVector3D point : {QVector3D(0, 0, 15), QVector3D(12, -5, 3), QVector3D(-20, 18, 30)}) {
        const std::optional<QVector3D> shown = rig.Camera.ProjectToWindow(point, viewport);
        ASSERT_TRUE(shown);
        const std::optional<TWindowPoint> same = projection.Project(point);
        ASSERT_TRUE(same);
        EXPECT_EQ(QVector3D(same->X, same->Y, same->Depth), *shown);
        EXPECT_NEAR(same->EyeDistance, -rig.Camera.ViewMatrix().map(point).z(), PositionTolerance)
            << "the view looks down its -z";
        const TCamera::TRay ray = rig.Camera.WindowRay(QPointF(shown->x(), shown->y()), viewport);
        ExpectNear(ray.Origin, rig.Eye(), PositionTolerance);
        const QVector3D towards = point - ray.Origin;
        ExpectNear(ray.Direction * towards.length(), towards, RayTolerance);
    }
}

TEST(SceneCameraRig, FollowsThePivotHeightAndItsOwnDistance)
{
    TRig rig({270, 0, 0});
    rig.Pivot.Position.SetZ(30);
    rig.Camera.Position.SetZ(-120);
    ExpectNear(rig.Eye(), QVector3D(0, -120, 30), PositionTolerance);
    const QVector3D centre = rig.Project(QVector3D(0, 0, 30));
    EXPECT_NEAR(centre.x(), 0, ScreenTolerance);
    EXPECT_NEAR(centre.y(), 0, ScreenTolerance);
}

TEST(SceneCamera, WithoutATargetLooksAlongItsLocalZWithLocalMinusYUp)
{
    TScene scene;
    TCamera camera(scene);
    const QMatrix4x4 view = camera.ViewMatrix();
    // A right-handed view looks down its own -z.
    ExpectNear(view.map(QVector3D(0, 0, 10)), QVector3D(0, 0, -10), PositionTolerance);
    ExpectNear(view.map(QVector3D(0, -1, 10)), QVector3D(0, 1, -10), PositionTolerance);
    ExpectNear(view.map(QVector3D(1, 0, 10)), QVector3D(1, 0, -10), PositionTolerance);
}

// A text given the pivot's angles faces the camera: its front (local -z) points at the camera,
// its top (local -y) is up on the screen and its writing (local +x) runs to the right.
TEST(SceneText3D, GivenThePivotAnglesFacesTheCamera)
{
    const QVector3D angleTriples[] = {
        {270, 0, 0}, {180, 0, 0}, {300, 45, 10}, {250, 200, 30}, {359, 359, 359}};
    for (const QVector3D& angles : angleTriples) {
        SCOPED_TRACE(testing::Message() << angles.x() << "," << angles.y() << "," << angles.z());
        TRig rig(angles);
        for (const QVector3D place : {QVector3D(0, 0, 15), QVector3D(12, -7, 3)}) {
            TText3D text(rig.Scene);
            text.Position.SetPoint(place.x(), place.y(), place.z());
            text.RotationAngle.SetPoint(angles.x(), angles.y(), angles.z());
            const QMatrix4x4 absolute = text.AbsoluteMatrix();
            const QVector3D front = absolute.mapVector(QVector3D(0, 0, -1)).normalized();
            if (place == QVector3D(0, 0, 15))
                ExpectNear(front, (rig.Eye() - place).normalized(), DirectionTolerance);
            const QMatrix4x4 view = rig.Camera.ViewMatrix();
            ExpectNear(view.mapVector(front), QVector3D(0, 0, 1), DirectionTolerance);
            ExpectNear(view.mapVector(absolute.mapVector(QVector3D(0, -1, 0))), QVector3D(0, 1, 0),
                       DirectionTolerance);
            ExpectNear(view.mapVector(absolute.mapVector(QVector3D(1, 0, 0))), QVector3D(1, 0, 0),
                       DirectionTolerance);
        }
    }
}

} // namespace
