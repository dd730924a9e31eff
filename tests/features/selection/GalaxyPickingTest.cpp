// Picking on the CPU from the camera's projection, with the window's camera rig (the camera 70 units
// behind a pivot turned 270 degrees about X): the nearest galaxy under the point wins, a sphere seen
// smaller than a few pixels is still picked on its pixel, and a label is picked over its drawn box.
#include "viewer/features/selection/GalaxyPicking.h"
#include "scene/Object3D.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GalaxyPickingTest : public ::testing::Test {
protected:
    GalaxyPickingTest()
    {
        Pivot->Position.SetPoint(0, 0, 15);
        Pivot->RotationAngle.SetPoint(270, 0, 0);
        Camera->Position.SetPoint(0, 0, -70);
        Camera->SetTarget(Pivot.get());
    }
    ~GalaxyPickingTest() override
    {
        Camera.reset();
        Pivot.reset();
    }

    QPointF Shown(const QVector3D& point) const
    {
        const auto window = Camera->ProjectToWindow(point, Frame);
        EXPECT_TRUE(window);
        return window ? QPointF(window->x(), window->y()) : QPointF();
    }
    std::optional<int> Pick(const std::vector<TPickTarget>& targets, QPointF point) const
    {
        return PickGalaxy(targets, TPickView(*Camera, Frame), point);
    }
    static TPickTarget Sphere(int index, QVector3D centre, float radius)
    {
        TPickTarget target;
        target.Index = index;
        target.Centre = centre;
        target.Radius = radius;
        target.SphereShown = true;
        return target;
    }

    const QSize Frame{1306, 855};
    TScene Scene;
    std::unique_ptr<TDummy> Pivot = std::make_unique<TDummy>(Scene);
    std::unique_ptr<TCamera> Camera = std::make_unique<TCamera>(Scene, Pivot.get());
};

TEST_F(GalaxyPickingTest, TheNearestSphereUnderThePointWinsAndNothingBesideIt)
{
    // The camera looks along +y here (the pivot turned about X): smaller y is nearer.
    const std::vector<TPickTarget> targets = {Sphere(0, {0, 10, 15}, 1), Sphere(1, {0, -10, 15}, 1),
                                              Sphere(2, {0, 0, 15}, 1)};
    const QPointF middle = Shown({0, 0, 15});
    EXPECT_NEAR(Shown({0, -10, 15}).x(), middle.x(), 0.01);
    EXPECT_NEAR(Shown({0, -10, 15}).y(), middle.y(), 0.01);
    EXPECT_EQ(Pick(targets, middle), 1);
    EXPECT_EQ(Pick({targets[0], targets[2]}, middle), 2);
    EXPECT_EQ(Pick(targets, middle + QPointF(60, 0)), std::nullopt);

    // A sphere is picked within its radius seen from the camera, not beyond.
    const float radius = (Shown({1, -10, 15}) - middle).x();
    ASSERT_GT(radius, 5);
    EXPECT_EQ(Pick(targets, middle + QPointF(radius - 1, 0)), 1);
    EXPECT_EQ(Pick(targets, middle + QPointF(0, radius + 2)), std::nullopt); // the farther look smaller
}

TEST_F(GalaxyPickingTest, ATinySphereIsPickedOnItsPixelAndNotTenPixelsAway)
{
    const std::vector<TPickTarget> targets = {Sphere(7, {5, 0, 20}, 0.05f)};
    const QPointF shown = Shown({5, 0, 20});
    EXPECT_EQ(Pick(targets, shown), 7);
    EXPECT_EQ(Pick(targets, shown + QPointF(2, 1)), 7);
    EXPECT_EQ(Pick(targets, shown + QPointF(10, 0)), std::nullopt);
    EXPECT_EQ(Pick(targets, shown + QPointF(0, -10)), std::nullopt);
}

TEST_F(GalaxyPickingTest, ALabelIsPickedOverItsDrawnBoxOnlyWhileShown)
{
    TPickTarget target = Sphere(3, {0, 0, 15}, 0.2f);
    // A label 8 units wide and 1 tall above the sphere, facing the camera (its x along the scene's x,
    // its down along the scene's -z as the pivot turns it).
    target.LabelShown = true;
    target.LabelCentre = {0, 0, 17};
    target.LabelHalfRight = {4, 0, 0};
    target.LabelHalfDown = {0, 0, -0.5f};
    const QPointF nearRightEnd = Shown({3.5f, 0, 17});
    EXPECT_EQ(Pick({target}, nearRightEnd), 3);
    EXPECT_EQ(Pick({target}, Shown({4.5f, 0, 17})), std::nullopt);
    EXPECT_EQ(Pick({target}, Shown({0, 0, 17.8f})), std::nullopt);
    target.LabelShown = false;
    EXPECT_EQ(Pick({target}, nearRightEnd), std::nullopt);

    // On the line of sight through that point (the camera stands at (0, -70, 15)): a sphere behind
    // the label is hidden by it, one in front of it wins.
    target.LabelShown = true;
    const TPickTarget behind = Sphere(4, {4.2f, 14, 17.4f}, 0.5f);
    const TPickTarget before = Sphere(5, {2.8f, -14, 16.6f}, 0.5f);
    EXPECT_EQ(Pick({behind}, nearRightEnd), 4);
    EXPECT_EQ(Pick({behind, target}, nearRightEnd), 3);
    EXPECT_EQ(Pick({target, behind, before}, nearRightEnd), 5);
}

} // namespace
