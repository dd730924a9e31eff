// Pixel tests of TSceneView: a scene rigged like the main window's (a pivot at (0, 0, 15) turned
// (270, 0, 0) with the camera 70 behind it), drawn at 1306 x 855, grabbed and checked where each
// feature must land. Set NEBRIVANTA_RENDER_TEST_OUTPUT to a folder to keep the frames as PNGs.
#include "render/LabelPlacement.h"
#include "render/PassView.h"
#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "scene/FloatAnimation.h"
#include "scene/Object3D.h"
#include "tests/fixtures/ShownPixels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int ViewWidth = 1306;
constexpr int ViewHeight = 855;

// Brightness of the brightest pixel within radius of a point: lines are one pixel wide and may
// fall a pixel off the projected point.
int BrightestNear(const QImage& image, QPointF point, int radius)
{
    int brightest = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int x = int(std::lround(point.x())) + dx;
            const int y = int(std::lround(point.y())) + dy;
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                continue;
            const QColor c = image.pixelColor(x, y);
            brightest = std::max(brightest, std::max({c.red(), c.green(), c.blue()}));
        }
    }
    return brightest;
}

QColor PixelAt(const QImage& image, QPointF point)
{
    return image.pixelColor(int(std::lround(point.x())), int(std::lround(point.y())));
}

bool IsBackground(const QColor& color)
{
    return color.red() < 8 && color.green() < 8 && color.blue() < 8;
}

class SceneViewGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Red.SetDiffuse(0xFF8B0000);
        Red.SetAmbient(0xFF8B0000);
        Red.SetSpecular(0xFFFF0000);
        Blue.SetDiffuse(0xFF1E90FF);
        Blue.SetAmbient(0xFF1E90FF);
        Blue.SetSpecular(0xFF1E90FF);
        White.SetDiffuse(0xFFFFFFFF);
        White.SetAmbient(0xFFFFFFFF);
        White.SetSpecular(0xFFFFFFFF);

        Pivot.Position.SetPoint(0, 0, 15);
        Pivot.RotationAngle.SetPoint(270, 0, 0);
        Camera.Position.SetPoint(0, 0, -70);
        Camera.SetAngleOfView(45);
        Camera.SetTarget(&Pivot);
        Light1.SetLightType(TLightType::Directional);
        Light1.Position.SetPoint(100, 100, 0);
        Light1.RotationAngle.SetPoint(0, 180, 0);
        Light2.SetLightType(TLightType::Spot);
        Light2.SetProjection(TProjection::Screen);
        Light2.Position.SetPoint(50, 50, -50);
        Light2.RotationAngle.SetPoint(270, 0, 0);
        Light2.SetSpotCutOff(60);
        Light2.SetSpotExponent(4);
    }

    template <typename Kind>
    Kind& Make(TObject3D* parent = nullptr)
    {
        Objects.push_back(std::make_unique<Kind>(Scene, parent));
        return static_cast<Kind&>(*Objects.back());
    }

    TGrid3D& MakeGrid()
    {
        auto& grid = Make<TGrid3D>();
        grid.SetWidth(50);
        grid.SetHeight(50);
        grid.SetDepth(0.001f);
        grid.SetMarks(4);
        grid.SetFrequency(5);
        grid.SetLineColor(0x50505050);
        return grid;
    }

    void LookStraightDown() { Pivot.RotationAngle.SetPoint(180, 0, 0); }
    void MakeGalaxies();
    QImage Shown() const;

    QImage Frame()
    {
        if (!View) {
            View = std::make_unique<TSceneView>(Scene, Camera);
            View->resize(ViewWidth, ViewHeight);
            View->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(View.get()));
        }
        QImage frame = View->GrabFramebuffer();
        EXPECT_EQ(frame.size(), QSize(ViewWidth, ViewHeight));
        const QString folder = qEnvironmentVariable("NEBRIVANTA_RENDER_TEST_OUTPUT");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            frame.save(QStringLiteral("%1/%2-%3.png").arg(folder, QString::fromUtf8(test->name())).arg(++FrameCount));
        }
        return frame;
    }

    // count galaxy-like labels crowded into the middle of the view, square to the screen as the
    // viewer turns them, at different depths; they overlap each other many times over.
    std::vector<TText3D*> MakeLabelCrowd(int count)
    {
        std::vector<TText3D*> labels;
        for (int i = 0; i < count; ++i) {
            auto& label = Make<TText3D>();
            label.SetText(QStringLiteral("Galaxy %1").arg(i));
            label.SetWidth(float(label.Text().size()) / 2.2f);
            label.SetHeight(1);
            label.SetWordWrap(false);
            label.SetSides(SideFront);
            label.SetMaterialSource(&White);
            label.RotationAngle.SetPoint(270, 0, 0);
            label.Position.SetPoint(float((i * 37) % 41 - 20), float((i * 11) % 9 - 4), float((i * 7) % 12));
            labels.push_back(&label);
        }
        return labels;
    }

    // Tidy labels on a clock the test moves by hand.
    void SetTidy(bool on, const TText3D* always = nullptr)
    {
        SetTidy(on, std::vector<const TText3D*>{always});
    }
    void SetTidy(bool on, std::vector<const TText3D*> always)
    {
        TTidyLabelSettings settings;
        settings.On = on;
        settings.Clock = [this] { return NowMs; };
        auto ranks = std::make_shared<TLabelRanks>();
        for (const TText3D* text : always)
            if (text)
                (*ranks)[text] = TLabelRank::Always;
        settings.Ranks = std::move(ranks);
        View->SetTidyLabels(settings);
    }

    // Where the camera shows a world point, in window pixels.
    QPointF Project(const QVector3D& world) const
    {
        const std::optional<QVector3D> place = Camera.ProjectToWindow(world, QSize(ViewWidth, ViewHeight));
        EXPECT_TRUE(place) << "the point lies in front of the camera";
        return place ? place->toPointF() : QPointF();
    }

    TScene Scene;
    TLightMaterialSource Red{Scene};
    TLightMaterialSource Blue{Scene};
    TLightMaterialSource White{Scene};
    TLightMaterialSource PlaneMaterial{Scene};
    TDummy Pivot{Scene};
    TCamera Camera{Scene, &Pivot};
    TLight Light1{Scene};
    TLight Light2{Scene};
    std::vector<std::unique_ptr<TObject3D>> Objects;
    std::unique_ptr<TSceneView> View; // goes first: it reads everything above
    int FrameCount = 0;
    double NowMs = 1000;
};

TEST_F(SceneViewGLTest, GridDrawsMarkedLinesStrongerAndNoLineAtItsEdge)
{
    MakeGrid();
    LookStraightDown();
    const QImage frame = Frame();

    // Sample each line between two crossings, so that only that line is there.
    const auto lineAt = [&](float offset) {
        const int alongY = BrightestNear(frame, Project(QVector3D(offset, 2.5f, 0)), 2);
        const int alongX = BrightestNear(frame, Project(QVector3D(2.5f, offset, 0)), 2);
        return std::min(alongY, alongX);
    };
    const int plain = lineAt(5);
    EXPECT_GT(plain, 10) << "a plain line is faint but there";
    for (float offset : {-15.0f, -10.0f, -5.0f, 10.0f, 15.0f}) {
        SCOPED_TRACE(offset);
        EXPECT_NEAR(lineAt(offset), plain, 3);
    }
    for (float offset : {-20.0f, 0.0f, 20.0f}) {
        SCOPED_TRACE(offset);
        EXPECT_GT(lineAt(offset), plain * 3 / 2) << "lines at multiples of Marks are more opaque";
    }
    for (float offset : {-25.0f, 25.0f}) {
        SCOPED_TRACE(offset);
        EXPECT_LT(BrightestNear(frame, Project(QVector3D(offset, 2.5f, 0)), 2), 5) << "no line along the edge";
        EXPECT_LT(BrightestNear(frame, Project(QVector3D(2.5f, offset, 0)), 2), 5) << "no line along the edge";
    }
}

TEST_F(SceneViewGLTest, RedSphereLandsWhereTheCameraProjectsIt)
{
    auto& sphere = Make<TSphere>();
    sphere.Position.SetPoint(12, 3, 6);
    sphere.SetWidth(2);
    sphere.SetHeight(2);
    sphere.SetDepth(2);
    sphere.SetMaterialSource(&Red);
    const QImage frame = Frame();

    const QPointF centre = Project(QVector3D(12, 3, 6));
    const QColor colour = PixelAt(frame, centre);
    EXPECT_GT(colour.red(), 100);
    EXPECT_LT(colour.green(), colour.red() / 4) << "a Red material reads as red";
    EXPECT_LT(colour.blue(), colour.red() / 4);
    // Round at the right size: the sphere's outline lies where the camera puts its edge.
    const double radius = (Project(QVector3D(13, 3, 6)) - centre).manhattanLength();
    for (QPointF direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
        SCOPED_TRACE(direction.x() * 10 + direction.y());
        EXPECT_GT(PixelAt(frame, centre + direction * radius * 0.8).red(), 30);
        EXPECT_TRUE(IsBackground(PixelAt(frame, centre + direction * radius * 1.25)));
    }
}

// An object's own colour stands in for its material's colours: a red-material sphere, stem and cone
// given the blue material's colour are drawn pixel for pixel as the blue material draws them, lit
// the same; without it they are red again.
TEST_F(SceneViewGLTest, AnObjectsOwnColourIsDrawnAsAMaterialOfThatColourIs)
{
    const TAlphaColor blue = Blue.Diffuse(); // Blue's ambient, diffuse and specular colours alike
    auto& sphere = Make<TSphere>();
    sphere.Position.SetPoint(12, 3, 6);
    sphere.SetWidth(2);
    sphere.SetHeight(2);
    sphere.SetDepth(2);
    auto& stem = Make<TCylinder>();
    stem.Position.SetPoint(12, 3, 2.5f);
    stem.SetWidth(0.2f);
    stem.SetHeight(0.2f);
    stem.SetDepth(5);
    auto& thick = Make<TCylinder>();
    thick.Position.SetPoint(-12, 0, 14);
    thick.SetWidth(4);
    thick.SetHeight(6);
    thick.SetDepth(4);
    auto& cone = Make<TCone>();
    cone.Position.SetPoint(0, 0, 24);
    cone.SetWidth(4);
    cone.SetHeight(4);
    cone.SetDepth(4);
    const std::vector<TObject3D*> objects = {&sphere, &stem, &thick, &cone};

    for (TObject3D* object : objects)
        object->SetMaterialSource(&Blue);
    const QImage blueMaterial = Frame();
    for (TObject3D* object : objects) {
        object->SetMaterialSource(&Red);
        object->SetOwnColor(blue);
    }
    const QImage ownColour = Frame();
    for (TObject3D* object : objects)
        object->SetOwnColor(std::nullopt);
    const QImage redAgain = Frame();

    const QPointF centre = Project(QVector3D(12, 3, 6));
    const QColor drawn = PixelAt(ownColour, centre);
    EXPECT_GT(drawn.blue(), 100);
    EXPECT_GT(drawn.blue(), 2 * drawn.red()) << "drawn in its own colour, not its material's";
    int differing = 0;
    for (int y = 0; y < blueMaterial.height(); ++y)
        for (int x = 0; x < blueMaterial.width(); ++x)
            differing += blueMaterial.pixel(x, y) != ownColour.pixel(x, y);
    EXPECT_EQ(differing, 0) << "lit exactly as a material of that colour";
    const QColor red = PixelAt(redAgain, centre);
    EXPECT_GT(red.red(), 100);
    EXPECT_LT(red.blue(), red.red() / 4) << "without its own colour, its material's again";
}

TEST_F(SceneViewGLTest, CameraProjectionPutsAPointOnThePixelItIsDrawnAt)
{
    // Small spheres spread over a tilted, turned and rolled view: each one's drawn pixels must centre
    // where the camera's projection puts its centre.
    constexpr double PixelTolerance = 0.75;
    Pivot.RotationAngle.SetPoint(235, 40, 15);
    const QVector3D centres[] = {{0, 0, 15}, {18, -6, 4}, {-20, 12, 25}, {6, 20, 0}, {-12, -18, 30}};
    for (const QVector3D& centre : centres) {
        auto& sphere = Make<TSphere>();
        sphere.Position.SetPoint(centre.x(), centre.y(), centre.z());
        sphere.SetWidth(0.6f);
        sphere.SetHeight(0.6f);
        sphere.SetDepth(0.6f);
        sphere.SetMaterialSource(&Red);
    }
    const QImage frame = Frame();

    for (const QVector3D& centre : centres) {
        SCOPED_TRACE(QStringLiteral("%1, %2, %3").arg(centre.x()).arg(centre.y()).arg(centre.z()).toStdString());
        const QPointF projected = Project(centre);
        // The middle of the lit pixels near the projected point (pixel (x, y) has its middle at
        // x + 0.5, y + 0.5); the spheres are some 8 pixels across and lie far apart.
        double sumX = 0;
        double sumY = 0;
        int lit = 0;
        for (int y = int(projected.y()) - 16; y <= int(projected.y()) + 16; ++y)
            for (int x = int(projected.x()) - 16; x <= int(projected.x()) + 16; ++x)
                if (frame.rect().contains(x, y) && frame.pixelColor(x, y).red() > 24) {
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++lit;
                }
        ASSERT_GT(lit, 12) << "the sphere is drawn near its projected place";
        EXPECT_NEAR(sumX / lit, projected.x(), PixelTolerance);
        EXPECT_NEAR(sumY / lit, projected.y(), PixelTolerance);
    }
}

TEST_F(SceneViewGLTest, CylindersAndConesFillTheirBoxesAlongTheLongestSide)
{
    // Each object in its own spot of the start view; probes in scene units from its centre.
    struct Row {
        const char* Name;
        TObjectKind Kind;
        QVector3D Centre;
        QVector3D Box;      // Width, Height, Depth
        QVector3D Angles;
        std::vector<QVector3D> Lit;   // offsets that must show the object
        std::vector<QVector3D> Empty; // offsets that must show nothing
    };
    const Row rows[] = {
        {"a stem: thin and upright", TObjectKind::Cylinder, {-14, 0, 8}, {0.2f, 0.2f, 12}, {},
         {{0, 0, 5}, {0, 0, -5}}, {{0, 0, 6.8f}, {0, 0, -6.8f}, {0.8f, 0, 0}}},
        {"a bar along x", TObjectKind::Cylinder, {0, 0, 2}, {12, 0.3f, 0.3f}, {},
         {{5.5f, 0, 0}, {-5.5f, 0, 0}}, {{6.8f, 0, 0}, {0, 0, 0.8f}}},
        {"a fat cylinder along y, seen end on (its near cap looms larger)", TObjectKind::Cylinder, {12, 0, 14}, {4, 6, 4}, {},
         {{0, 0, 0}, {1.6f, 0, 0}, {0, 0, 1.6f}}, {{3.2f, 0, 0}, {0, 0, -3.2f}}},
        {"a stem of zero length", TObjectKind::Cylinder, {-14, 0, 22}, {0.2f, 0.2f, 0}, {}, {}, {{0, 0, 0}}},
        {"a stem slanted across the screen: as wide as an upright one", TObjectKind::Cylinder, {-28, 0, 15},
         {0.2f, 0.2f, 12}, {0, 45, 0}, {{0, 0, 0}, {3.5f, 0, 3.5f}, {-3.5f, 0, -3.5f}},
         {{0.3f, 0, -0.3f}, {-0.3f, 0, 0.3f}, {3.5f, 0, -3.5f}, {4.8f, 0, 4.8f}}},
        {"the arrow head: apex along +x", TObjectKind::Cone, {12, 0, 24}, {4, 4, 4}, {0, 0, 90},
         {{-1.6f, 0, 0}, {1.2f, 0, 0}, {-1.6f, 0, 1.5f}}, {{2.6f, 0, 0}, {1.2f, 0, 1.4f}}},
    };
    for (const Row& row : rows) {
        TObject3D& object = row.Kind == TObjectKind::Cone ? static_cast<TObject3D&>(Make<TCone>())
                                                          : static_cast<TObject3D&>(Make<TCylinder>());
        object.Position.SetPoint(row.Centre.x(), row.Centre.y(), row.Centre.z());
        object.RotationAngle.SetPoint(row.Angles.x(), row.Angles.y(), row.Angles.z());
        object.SetWidth(row.Box.x());
        object.SetHeight(row.Box.y());
        object.SetDepth(row.Box.z());
        object.SetMaterialSource(&White);
    }
    const QImage frame = Frame();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        for (const QVector3D& offset : row.Lit) {
            SCOPED_TRACE(QStringLiteral("lit at %1, %2, %3").arg(offset.x()).arg(offset.y()).arg(offset.z()).toStdString());
            EXPECT_GT(BrightestNear(frame, Project(row.Centre + offset), 1), 60);
        }
        for (const QVector3D& offset : row.Empty) {
            SCOPED_TRACE(QStringLiteral("empty at %1, %2, %3").arg(offset.x()).arg(offset.y()).arg(offset.z()).toStdString());
            EXPECT_LT(BrightestNear(frame, Project(row.Centre + offset), 1), 8);
        }
    }
}

TEST_F(SceneViewGLTest, SlimCylinderTooWideForALineIsStillDrawn)
{
    // Stems are drawn as wide lines; one so near the eye that no line is that wide (a bar 3 across,
    // 10 from the eye: some 300 pixels) is drawn as a band instead, beside the far stem's line.
    auto& nearBar = Make<TCylinder>();
    nearBar.Position.SetPoint(0, -60, 17);
    nearBar.SetWidth(30);
    nearBar.SetHeight(3);
    nearBar.SetDepth(3);
    nearBar.SetMaterialSource(&White);
    auto& stem = Make<TCylinder>();
    stem.Position.SetPoint(-14, 0, 8);
    stem.SetWidth(0.2f);
    stem.SetHeight(0.2f);
    stem.SetDepth(12);
    stem.SetMaterialSource(&White);
    const QImage frame = Frame();

    const TSceneRenderer::TStatistics drawn = View->Renderer()->Statistics();
    EXPECT_EQ(drawn.CylinderBands, 1u);
    EXPECT_EQ(drawn.CylinderLines, 1u);
    EXPECT_GT(BrightestNear(frame, Project(QVector3D(0, -60, 17)), 1), 60);
    EXPECT_GT(BrightestNear(frame, Project(QVector3D(2, -60, 18.3f)), 1), 60) << "lit out to its edge";
    EXPECT_LT(BrightestNear(frame, Project(QVector3D(2, -60, 19.2f)), 1), 8) << "and no further";
    EXPECT_GT(BrightestNear(frame, Project(QVector3D(-14, 0, 4)), 1), 60);
}

TEST_F(SceneViewGLTest, ScreenSphereSitsAtItsWindowPixelOverTheScene)
{
    // A scene sphere close to the camera fills the corner; the screen sphere must still show.
    auto& nearSphere = Make<TSphere>();
    nearSphere.SetMaterialSource(&Red);
    nearSphere.SetWidth(40);
    nearSphere.Position.SetPoint(-25, -20, 30);
    auto& legend = Make<TSphere>();
    legend.SetProjection(TProjection::Screen);
    legend.Position.SetPoint(35, 144, 0);
    legend.SetWidth(18);
    legend.SetHeight(18);
    legend.SetDepth(18);
    legend.SetMaterialSource(&Blue);
    const QImage frame = Frame();

    ASSERT_GT(PixelAt(frame, QPointF(35 + 16, 144)).red(), 60) << "the scene sphere lies behind the legend";
    const QColor centre = PixelAt(frame, QPointF(35, 144));
    EXPECT_GT(centre.blue(), 120);
    EXPECT_GT(centre.blue(), centre.red() * 2);
    // Diameter 18: blue within 7 pixels of the centre, the scene (red) beyond 11.
    for (QPointF offset : {QPointF(7, 0), QPointF(-7, 0), QPointF(0, 7), QPointF(0, -7)}) {
        SCOPED_TRACE(offset.x() * 100 + offset.y());
        const QColor inside = PixelAt(frame, QPointF(35, 144) + offset);
        EXPECT_GT(inside.blue(), inside.red());
    }
    for (QPointF offset : {QPointF(11, 0), QPointF(0, 11), QPointF(0, -11)}) {
        SCOPED_TRACE(offset.x() * 100 + offset.y());
        const QColor outside = PixelAt(frame, QPointF(35, 144) + offset);
        EXPECT_GT(outside.red(), outside.blue());
    }
}

TEST_F(SceneViewGLTest, LabelShowsWhileItTurnsWithThePivot)
{
    auto& label = Make<TText3D>();
    label.SetText(QStringLiteral("NGC 1234"));
    label.SetWidth(8 / 2.2f);
    label.SetHeight(1);
    label.Scale.SetPoint(2, 2, 2);
    label.SetSides(SideFront);
    label.SetMaterialSource(&White);
    label.Position.SetPoint(0, 0, 8);

    struct Row {
        const char* Name;
        TPoint3D PivotAngles;
        TPoint3D LabelAngles;
        bool Shows;
        bool SquareToScreen; // drawn as a line
    };
    const Row rows[] = {
        {"start view", {270, 0, 0}, {270, 0, 0}, true, true},
        {"turned a quarter with the pivot", {270, 90, 0}, {270, 90, 0}, true, true},
        {"tilted and turned with the pivot", {220, 140, 30}, {220, 140, 30}, true, true},
        {"turned a little from the camera: at a slant", {270, 0, 0}, {270, 30, 0}, true, false},
        {"left behind by a quarter turn: edge on", {270, 90, 0}, {270, 0, 0}, false, false},
        {"turned half round: its back to the camera", {270, 0, 0}, {270, 180, 0}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Pivot.RotationAngle.SetPoint(row.PivotAngles.X, row.PivotAngles.Y, row.PivotAngles.Z);
        label.RotationAngle.SetPoint(row.LabelAngles.X, row.LabelAngles.Y, row.LabelAngles.Z);
        const QImage frame = Frame();
        EXPECT_EQ(View->Renderer()->Statistics().LabelLines, row.SquareToScreen ? 1u : 0u);
        const QPointF centre = Project(QVector3D(0, 0, 8));
        // The label is about 7 units wide: count lit pixels in a box around its centre.
        int lit = 0;
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -60; dx <= 60; ++dx)
                lit += PixelAt(frame, centre + QPointF(dx, dy)).lightness() > 128 ? 1 : 0;
        if (row.Shows)
            EXPECT_GT(lit, 150);
        else
            EXPECT_LT(lit, 10);
    }
}

TEST_F(SceneViewGLTest, LabelDrawnAsALineLooksAsItDoesAsAQuad)
{
    // Square to the screen a label is a line; turned a hair from it, a quad: the same picture.
    auto& label = Make<TText3D>();
    label.SetText(QStringLiteral("Andromeda (M 31) gjpqy"));
    label.SetWidth(10);
    label.SetHeight(1);
    label.Scale.SetPoint(2, 2, 2);
    label.SetMaterialSource(&White);
    label.Position.SetPoint(0, 0, 8);
    label.RotationAngle.SetPoint(270, 0, 0);
    const QImage line = Frame();
    ASSERT_EQ(View->Renderer()->Statistics().LabelLines, 1u);
    label.RotationAngle.SetPoint(270, 0.2f, 0);
    const QImage quad = Frame();
    ASSERT_EQ(View->Renderer()->Statistics().LabelLines, 0u);

    const QPointF centre = Project(QVector3D(0, 0, 8));
    int lit = 0;
    int differing = 0;
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -200; dx <= 200; ++dx) {
            const int a = PixelAt(line, centre + QPointF(dx, dy)).lightness();
            const int b = PixelAt(quad, centre + QPointF(dx, dy)).lightness();
            lit += a > 128 ? 1 : 0;
            differing += std::abs(a - b) > 96 ? 1 : 0;
        }
    EXPECT_GT(lit, 400);
    EXPECT_LT(differing, lit / 20) << "upside down, shifted or cut off somewhere";
}

TEST_F(SceneViewGLTest, ScreenTextKeepsTheShapesQtDrawsAtItsSize)
{
    // Legend rows as the viewer makes them: about 11 pixels to the em, where a stroke is one pixel
    // wide and a stroke lost or cut shows at once. The same texts drawn by QPainter at the same
    // size and place are the reference.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(48);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    QImage reference(ViewWidth, ViewHeight, QImage::Format_RGB32);
    reference.fill(Qt::black);
    QPainter painter(&reference);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    std::vector<QRect> boxes;
    const QString texts[] = {QStringLiteral("dwarf spheroidal"),
                             QStringLiteral("Milky Way (its centre; the Sun is at the origin)")};
    for (int row = 0; row < 2; ++row) {
        const QString& text = texts[row];
        auto& label = Make<TText3D>();
        label.SetProjection(TProjection::Screen);
        label.SetFontSize(23);
        label.SetWordWrap(false);
        label.SetText(text);
        label.SetHeight(23);
        label.SetWidth(6.0f * float(text.size()));
        label.SetMaterialSource(&White);
        label.SetSides(SideFront);
        const QPointF centre(label.Width() / 2 + 52, 27 * (row + 1) + 117);
        label.Position.SetPoint(float(centre.x()), float(centre.y()), 0);

        const qreal width = metrics.horizontalAdvance(text);
        const qreal height = metrics.ascent() + metrics.descent();
        const qreal fit = std::min(label.Width() / width, label.Height() / height);
        painter.save();
        painter.translate(centre);
        painter.scale(fit, fit);
        painter.setFont(font);
        painter.drawText(QPointF(-width / 2, -height / 2 + metrics.ascent()), text);
        painter.restore();
        boxes.push_back(QRectF(centre.x() - width * fit / 2, centre.y() - height * fit / 2, width * fit,
                               height * fit).toAlignedRect().adjusted(-2, -2, 2, 2));
    }
    painter.end();
    const QImage frame = Frame();

    for (std::size_t row = 0; row < boxes.size(); ++row) {
        SCOPED_TRACE(texts[row].toStdString());
        // Where Qt lays ink down solidly the text must be bright; where Qt leaves a pixel and all
        // its neighbours dark it must be dark. Edges may differ by the smoothing.
        int ink = 0, missed = 0, stray = 0;
        const QRect box = boxes[row];
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const int wanted = reference.pixelColor(x, y).lightness();
                const int drawn = frame.pixelColor(x, y).lightness();
                if (wanted >= 160) {
                    ++ink;
                    missed += drawn < 72 ? 1 : 0;
                } else if (BrightestNear(reference, QPointF(x, y), 1) < 24) {
                    stray += drawn > 96 ? 1 : 0;
                }
            }
        }
        EXPECT_GT(ink, 12 * int(texts[row].size()) / 2);
        EXPECT_LE(missed, ink / 50) << "of " << ink << " ink pixels";
        EXPECT_LE(stray, ink / 50) << "of " << ink << " ink pixels";
    }
}

TEST_F(SceneViewGLTest, ScreenTextIsAsSharpAsTheTextQtPaintsInTheWindow)
{
    // A title and a legend row as the viewer makes them, bold and regular, against the same texts
    // painted by QPainter at the same size and place: pixel for pixel alike, not a blurred copy.
    const auto text = [&](const QString& value, float size, QPointF centre, TFontStyle style) {
        auto& label = Make<TText3D>();
        label.SetProjection(TProjection::Screen);
        label.SetFontSize(size);
        label.SetFontStyle(style);
        label.SetWordWrap(false);
        label.SetText(value);
        label.SetHeight(size);
        label.SetWidth(6.0f * float(value.size()));
        label.SetMaterialSource(&White);
        label.SetSides(SideFront);
        label.Position.SetPoint(float(centre.x()), float(centre.y()), 0);
        return &label;
    };
    const TText3D* texts[] = {
        text(QStringLiteral("The Local Group and its neighbours"), 24, QPointF(137, 110), TFontStyle::Bold),
        text(QStringLiteral("dwarf spheroidal"), 23, QPointF(100.5, 171.25), TFontStyle::Regular)};
    const QImage frame = Frame();

    for (const TText3D* label : texts) {
        SCOPED_TRACE(label->Text().toStdString());
        TFont3D font = label->Font();
        QFont qtFont(QStringLiteral("Sans Serif"));
        qtFont.setStyleHint(QFont::SansSerif);
        qtFont.setPixelSize(48);
        qtFont.setWeight(font.Style == TFontStyle::Bold ? QFont::Bold : QFont::Normal);
        qtFont.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(qtFont);
        const qreal width = metrics.horizontalAdvance(label->Text());
        const qreal height = metrics.ascent() + metrics.descent();
        const qreal fit = std::min(label->Width() / width, label->Height() / height);
        const QPointF centre(label->Position.X(), label->Position.Y());
        QImage reference(ViewWidth, ViewHeight, QImage::Format_RGB32);
        reference.fill(Qt::black);
        QPainter painter(&reference);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setPen(Qt::white);
        painter.setFont(qtFont);
        painter.translate(centre);
        painter.scale(fit, fit);
        painter.drawText(QPointF(-width / 2, -height / 2 + metrics.ascent()), label->Text());
        painter.end();
        const QRect box = QRectF(centre.x() - width * fit / 2, centre.y() - height * fit / 2, width * fit,
                                 height * fit)
                              .toAlignedRect()
                              .adjusted(-3, -3, 3, 3);
        int ink = 0;
        double difference = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const int wanted = reference.pixelColor(x, y).lightness();
                ink += wanted > 128;
                difference += std::abs(wanted - frame.pixelColor(x, y).lightness());
            }
        }
        ASSERT_GT(ink, 100);
        // Per ink pixel, the lightness by which the two differ in all the box: 0 when Qt's own
        // pixels are drawn; texts scaled from distance fields differ by 80 to 100.
        constexpr double ExactTextTolerance = 8;
        EXPECT_LT(difference / ink, ExactTextTolerance);
    }
}

TEST_F(SceneViewGLTest, TidyLabelsShowNoneOverAnotherButAlwaysOnesAndStayPutOverADegree)
{
    const std::vector<TText3D*> crowd = MakeLabelCrowd(80);
    const TText3D* always = crowd[5];
    // Off the crowd, hidden as a label whose mode is Never is.
    auto& hidden = Make<TText3D>();
    hidden.SetText(QStringLiteral("Hidden"));
    hidden.SetWidth(3);
    hidden.SetHeight(1);
    hidden.SetMaterialSource(&White);
    hidden.RotationAngle.SetPoint(270, 0, 0);
    hidden.Position.SetPoint(0, 0, -14);
    hidden.SetVisible(false);
    Frame();
    SetTidy(true, always);
    Frame();
    NowMs += TLabelPlacement::FadeMs;
    const QImage frame = Frame();

    const TLabelPlacement& placement = View->Renderer()->LabelPlacement();
    ASSERT_EQ(placement.Count(), crowd.size());
    for (std::size_t i = 0; i < placement.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placement.Alpha(i), placement.Shown(i) ? 1.0f : 0.0f) << "the fades are over";
        if (!placement.Shown(i))
            continue;
        for (std::size_t j = i + 1; j < placement.Count(); ++j) {
            if (placement.Shown(j)) {
                EXPECT_FALSE(placement.Rect(i).intersects(placement.Rect(j))) << "covers label " << j;
            }
        }
    }
    const auto shownIndices = [&] {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < placement.Count(); ++i)
            if (placement.Shown(i))
                shown.push_back(i);
        return shown;
    };
    const std::vector<std::size_t> before = shownIndices();
    EXPECT_GT(before.size(), 5u);
    EXPECT_LT(before.size(), crowd.size() / 2);
    for (std::size_t i = 0; i < placement.Count(); ++i) {
        if (placement.Key(i) == always) {
            EXPECT_TRUE(placement.Shown(i)) << "an Always label shows";
        }
    }
    EXPECT_EQ(View->Renderer()->Statistics().LabelsDrawn, before.size());
    int litWhereHidden = 0;
    const QPointF hiddenCentre = Project(QVector3D(0, 0, -14));
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -25; dx <= 25; ++dx)
            litWhereHidden += PixelAt(frame, hiddenCentre + QPointF(dx, dy)).lightness() > 96;
    EXPECT_EQ(litWhereHidden, 0) << "a hidden label never shows";

    // A degree of turning, and the next pass: the labels shown stay shown.
    Pivot.RotationAngle.SetPoint(270, 1, 0);
    for (TText3D* label : crowd)
        label->RotationAngle.SetPoint(270, 1, 0);
    NowMs += TLabelPlacement::PassIntervalMs;
    Frame();
    const std::vector<std::size_t> after = shownIndices();
    for (const std::size_t index : before)
        EXPECT_NE(std::find(after.begin(), after.end(), index), after.end()) << "label " << index << " went";
}

TEST_F(SceneViewGLTest, AlwaysLabelsOnOneSpotAreDrawnAroundItWithALeaderAndClearOfASphere)
{
    std::vector<const TText3D*> heap;
    for (const char* name : {"Leo I", "Leo II", "Leo T"}) {
        auto& label = Make<TText3D>();
        label.SetText(QString::fromLatin1(name));
        label.SetWidth(3);
        label.SetHeight(1);
        label.SetSides(SideFront);
        label.SetMaterialSource(&White);
        label.RotationAngle.SetPoint(270, 0, 0);
        label.Position.SetPoint(0, 0, 2);
        heap.push_back(&label);
    }
    Frame();
    SetTidy(true, heap);
    const QImage frame = Frame();

    const TLabelPlacement& placement = View->Renderer()->LabelPlacement();
    ASSERT_EQ(placement.Count(), heap.size());
    const auto lit = [&](const QRectF& rect) {
        int count = 0;
        for (int y = int(rect.top()) + 1; y < int(rect.bottom()); ++y)
            for (int x = int(rect.left()) + 1; x < int(rect.right()); ++x)
                count += PixelAt(frame, QPointF(x, y)).lightness() > 96;
        return count;
    };
    const QRectF spot = placement.OwnRect(0);
    ASSERT_GT(spot.height(), 10.0);
    const double row = spot.height() + TLabelPlacement::Margin;
    std::vector<double> rows;
    for (std::size_t i = 0; i < placement.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(placement.Shown(i));
        EXPECT_EQ(placement.Offset(i).x(), 0.0);
        rows.push_back(placement.Offset(i).y() / row);
        EXPECT_GT(lit(placement.Rect(i)), 20) << "drawn where it was placed";
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<double>{-1, 0, 1}));
    // The leader of the label below crosses the dark margin under the label on the spot.
    EXPECT_EQ(View->Renderer()->Statistics().LabelLeaders, 2u);
    int leader = 0;
    for (int dx = -2; dx <= 2; ++dx)
        leader += PixelAt(frame, QPointF(spot.center().x() + dx, spot.bottom() + 1.5)).lightness() > 96;
    EXPECT_GE(leader, 1);
    EXPECT_LE(leader, 3) << "a thin line";

    SetTidy(false);
    Frame();
    EXPECT_EQ(View->Renderer()->Statistics().LabelLeaders, 0u);

    // Tidied anew with a sphere on the row above: the label that went there goes where it is clear
    // of it (one moved aside before stays where it was while that is free of labels).
    auto& sphere = Make<TSphere>();
    const QVector3D above(0, 0, 3.2f);
    sphere.Position.SetPoint(above.x(), above.y(), above.z());
    sphere.SetWidth(0.6f);
    sphere.SetHeight(0.6f);
    sphere.SetDepth(0.6f);
    sphere.SetMaterialSource(&White);
    SetTidy(true, heap);
    Frame();
    const QPointF centre = Project(above);
    const double radius = Project(above + QVector3D(0.3f, 0, 0)).x() - centre.x();
    const QRectF square(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    ASSERT_TRUE(square.intersects(spot.translated(0, -row))) << "the sphere lies on the row above";
    for (std::size_t i = 0; i < placement.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(placement.Shown(i));
        if (!placement.Offset(i).isNull()) {
            EXPECT_FALSE(placement.Rect(i).intersects(square));
        }
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(placement.Rect(i).intersects(placement.Rect(j))) << "covers label " << j;
    }
}

TEST_F(SceneViewGLTest, TidyLabelsOffDrawsTheLabelsAsBefore)
{
    MakeLabelCrowd(80);
    const QImage untidy = Frame();
    const TSceneRenderer::TStatistics untidyCounts = View->Renderer()->Statistics();
    SetTidy(true);
    Frame();
    NowMs += TLabelPlacement::FadeMs;
    const QImage tidy = Frame();
    EXPECT_LT(View->Renderer()->Statistics().LabelsDrawn, untidyCounts.LabelsDrawn);
    EXPECT_NE(tidy, untidy);
    SetTidy(false);
    const QImage again = Frame();
    EXPECT_EQ(View->Renderer()->Statistics().LabelsDrawn, untidyCounts.LabelsDrawn);
    EXPECT_EQ(View->Renderer()->Statistics().LabelLines, untidyCounts.LabelLines);
    EXPECT_TRUE(again == untidy) << "every label back, drawn to the pixel as before";
}

TEST_F(SceneViewGLTest, MapPictureTopLeftLiesAtTheGridsPlusXPlusYCorner)
{
    auto& grid = MakeGrid();
    auto& plane = Make<TPlane>(&grid);
    plane.Position.SetPoint(0, 0, -0.01f);
    plane.RotationAngle.SetPoint(0, 180, 270);
    plane.SetWidth(50);
    plane.SetHeight(50);
    plane.SetDepth(0.001f);
    plane.SetMaterialSource(&PlaneMaterial);
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 200));
    QPainter(&picture).fillRect(0, 0, 32, 32, QColor(220, 0, 0));
    PlaneMaterial.SetTexture(picture);
    LookStraightDown();

    QImage frame = Frame();
    const struct {
        QVector3D Point;
        bool TopLeftQuadrant;
    } corners[] = {{{12, 12, 0}, true}, {{-12, 12, 0}, false}, {{12, -12, 0}, false}, {{-12, -12, 0}, false}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(corner.Point.x()).arg(corner.Point.y()).toStdString());
        const QColor colour = PixelAt(frame, Project(corner.Point));
        if (corner.TopLeftQuadrant)
            EXPECT_GT(colour.red(), 150);
        else
            EXPECT_GT(colour.blue(), 140);
    }

    // The picture goes to the GPU once, and again only when it changes.
    Pivot.RotationAngle.SetZ(10);
    Frame();
    EXPECT_EQ(View->Renderer()->Statistics().TextureUploads, 1);
    picture.fill(QColor(0, 200, 0));
    PlaneMaterial.SetTexture(picture);
    frame = Frame();
    EXPECT_EQ(View->Renderer()->Statistics().TextureUploads, 2);
    EXPECT_GT(PixelAt(frame, Project(QVector3D(12, 12, 0))).green(), 150);
}

TEST_F(SceneViewGLTest, RepaintsOnlyWhenTheSceneChangesAndRebuildsOnlyWhatChanged)
{
    MakeGrid();
    auto& sphere = Make<TSphere>();
    sphere.SetMaterialSource(&Red);
    Frame();
    QSignalSpy frames(View.get(), &TSceneView::frameSwapped);
    // Showing the window can bring a late expose, and with it a frame, when the machine is busy:
    // wait until 300 ms pass without one (5 s at the most) before counting.
    for (int quiet = 0, waited = 0; quiet < 3 && waited < 50; ++waited) {
        const qsizetype seen = frames.count();
        QTest::qWait(100);
        quiet = frames.count() == seen ? quiet + 1 : 0;
    }
    frames.clear();
    const TSceneRenderer::TStatistics before = View->Renderer()->Statistics();

    QTest::qWait(300);
    EXPECT_EQ(frames.count(), 0) << "nothing changed, nothing drawn";

    sphere.Position.SetX(5);
    sphere.Position.SetY(2);
    EXPECT_TRUE(frames.wait(2000));
    QTest::qWait(100);
    EXPECT_EQ(frames.count(), 1) << "two changes, one frame";
    const TSceneRenderer::TStatistics moved = View->Renderer()->Statistics();
    EXPECT_EQ(moved.Rebuilds, before.Rebuilds) << "a move keeps the object lists";
    EXPECT_EQ(moved.TransformUpdates, before.TransformUpdates + 1);

    sphere.SetVisible(false);
    EXPECT_TRUE(frames.wait(2000));
    const TSceneRenderer::TStatistics hidden = View->Renderer()->Statistics();
    EXPECT_EQ(hidden.Rebuilds, before.Rebuilds + 1);
    EXPECT_EQ(hidden.Spheres, 0u);
}

// A small scene of spheres, stems and labels around a grid, with a screen text over it.
void SceneViewGLTest::MakeGalaxies()
{
    MakeGrid();
    for (int i = 0; i < 12; ++i) {
        const float x = float(i % 4) * 10 - 15;
        const float y = float(i / 4) * 10 - 10;
        auto& sphere = Make<TSphere>();
        sphere.SetMaterialSource(i % 2 ? &Red : &Blue);
        sphere.Position.SetPoint(x, y, 4);
        auto& label = Make<TText3D>();
        label.SetText(QStringLiteral("NGC %1").arg(100 + i));
        label.SetWidth(7 / 2.2f);
        label.SetHeight(1);
        label.SetSides(SideFront);
        label.SetMaterialSource(&White);
        label.Position.SetPoint(x, y, 6);
        label.RotationAngle.SetPoint(270, 0, 0);
    }
    auto& title = Make<TText3D>();
    title.SetProjection(TProjection::Screen);
    title.SetText(QStringLiteral("Twelve galaxies"));
    title.SetWidth(200);
    title.SetHeight(20);
    title.SetMaterialSource(&White);
    title.Position.SetPoint(120, 30, 0);
}

// What the display shows of the view.
QImage SceneViewGLTest::Shown() const
{
    return View->screen()->grabWindow(View->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(SceneViewGLTest, FramesInMotionAreDrawnSmallerAndTheFrameAtRestIsTheFullOne)
{
    MakeGalaxies();
    const QImage neverMoved = Frame().convertToFormat(QImage::Format_RGB32);
    View->SetMovingFrameBudget(0.001); // every frame in motion is over it
    std::vector<double> scales;
    QObject::connect(View.get(), &TSceneView::frameSwapped, View.get(),
                     [&] { scales.push_back(View->Frames().LastScale); });
    QSignalSpy frames(View.get(), &TSceneView::frameSwapped);

    // Changes close together, as a dragged track bar makes them, and back to where they started.
    // Every reduced frame still shows the labels (white, the brightest pixels here).
    const auto bright = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
        return count;
    };
    const int brightAtRest = bright(neverMoved);
    for (const float angle : {5.0f, 10.0f, 15.0f, 20.0f, 10.0f, 0.0f}) {
        Pivot.RotationAngle.SetY(angle);
        ASSERT_TRUE(frames.wait(2000));
        if (View->Frames().LastScale < 1) {
            EXPECT_GT(bright(Shown()), brightAtRest / 3) << "at " << angle << " degrees";
        }
    }
    const QImage moving = Shown();
    EXPECT_GT(View->Frames().ReducedFrames, 0u);
    EXPECT_LT(View->Frames().LastScale, 1);
    for (double scale : scales)
        EXPECT_GE(scale, 0.5);
    EXPECT_GT(testpixels::DifferingShare(moving, neverMoved), 0.0) << "the screen showed a reduced frame";

    // Once the changes stop, one full frame follows, and it is the frame of a view that never moved.
    scales.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return View->Frames().LastScale == 1.0; }, 2000)) << View->Frames().LastScale;
    EXPECT_EQ(scales, std::vector<double>{1.0});
    EXPECT_EQ(Shown(), neverMoved);
    QTest::qWait(200);
    EXPECT_EQ(scales, std::vector<double>{1.0}) << "and nothing after it";
}

TEST_F(SceneViewGLTest, AnAnimationsFramesAreReducedUntilItStopsAndItsLastIsFull)
{
    MakeGalaxies();
    Frame();
    View->SetMovingFrameBudget(0.001);
    TAnimationTimer timer;
    TFloatAnimation spin(Pivot, "RotationAngle.Y");
    spin.StartValue = 0;
    spin.StopValue = 360;
    spin.SetDuration(20);
    spin.Loop = true;
    std::vector<double> scales;
    QObject::connect(View.get(), &TSceneView::frameSwapped, View.get(),
                     [&] { scales.push_back(View->Frames().LastScale); });

    spin.SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scales.size() >= 5; }, 5000)) << scales.size() << " frames";
    EXPECT_TRUE(std::all_of(scales.begin(), scales.end(), [](double scale) { return scale < 1; }))
        << "every frame while the animation runs is reduced";

    scales.clear();
    spin.SetEnabled(false); // puts the angle to its stop value: the last change
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scales.empty(); }, 2000)) << "no frame after the last change";
    QTest::qWait(200);
    EXPECT_EQ(scales, std::vector<double>{1.0}) << "the animation's last change is drawn once, in full";
    EXPECT_EQ(Shown(), View->GrabFramebuffer().convertToFormat(QImage::Format_RGB32));
}

// Frames in motion that fit their budget are drawn at full size the quick way: what did not move
// stays on the GPU, stems thinner than a pixel and a half are plain lines, the labels are turned
// on the GPU. Such a frame shows what the frame at rest of the same pose shows, nearly; the frame
// at rest that follows the motion is exactly the one of a view that never moved.
TEST_F(SceneViewGLTest, QuickFramesInMotionShowTheSceneAndTheFrameAtRestFollows)
{
    MakeGalaxies();
    for (int i = 0; i < 4; ++i) {
        auto& stem = Make<TCylinder>();
        stem.Position.SetPoint(float(i) * 8 - 12, -20, 3);
        stem.SetWidth(0.05f);
        stem.SetHeight(0.05f);
        stem.SetDepth(6);
        stem.SetMaterialSource(&White);
    }
    const QImage neverMoved = Frame().convertToFormat(QImage::Format_RGB32);
    View->SetMovingFrameBudget(1e6); // every frame in motion fits it
    std::vector<double> scales;
    QObject::connect(View.get(), &TSceneView::frameSwapped, View.get(),
                     [&] { scales.push_back(View->Frames().LastScale); });
    QSignalSpy frames(View.get(), &TSceneView::frameSwapped);
    // As the rotation handler turns them: the pivot and every scene label together.
    const auto turn = [&](float angle) {
        Pivot.RotationAngle.SetY(angle);
        for (TObject3D* text : Scene.ObjectsOfKind(TObjectKind::Text3D))
            if (text->Projection() == TProjection::Camera)
                text->RotationAngle.SetY(angle);
    };
    const auto bright = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
        return count;
    };

    std::size_t thinLines = 0;
    for (const float angle : {5.0f, 10.0f, 15.0f, 20.0f}) {
        turn(angle);
        ASSERT_TRUE(frames.wait(2000));
        thinLines = std::max(thinLines, View->Renderer()->Statistics().CylinderThinLines);
    }
    const QImage moving = Shown();
    const TSceneRenderer::TStatistics inMotion = View->Renderer()->Statistics();
    EXPECT_EQ(thinLines, 4u) << "the stems are thin lines in motion";
    EXPECT_TRUE(inMotion.LabelsTurnedOnGpu);
    EXPECT_TRUE(inMotion.SpheresAsPoints);
    EXPECT_EQ(inMotion.LabelLines, 12u) << "the labels square to the screen are lines in motion too";
    const QImage atRest = View->GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(testpixels::DifferingShare(moving, atRest), 0.01);
    EXPECT_GT(bright(moving), bright(atRest) * 3 / 4) << "the labels are there";
    EXPECT_NE(moving, neverMoved);

    turn(0);
    ASSERT_TRUE(frames.wait(2000));
    QTest::qWait(300);
    for (double scale : scales)
        EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(View->Renderer()->Statistics().CylinderThinLines, 0u);
    EXPECT_FALSE(View->Renderer()->Statistics().LabelsTurnedOnGpu);
    EXPECT_FALSE(View->Renderer()->Statistics().SpheresAsPoints);
    EXPECT_EQ(Shown(), neverMoved);
}

// Frames in motion read the objects' values again only where the scene marks a change of their
// kind's placement: a sphere and a label moved while the view turns show where they went.
TEST_F(SceneViewGLTest, ObjectsMovedWhileTheViewTurnsShowWhereTheyWent)
{
    MakeGalaxies();
    auto& sphere = Make<TSphere>();
    sphere.SetWidth(8);
    sphere.SetHeight(8);
    sphere.SetDepth(8);
    sphere.SetMaterialSource(&Red);
    TText3D& label = *MakeLabelCrowd(1).front();
    label.SetWidth(16);
    label.SetHeight(4);
    Frame();
    View->SetMovingFrameBudget(1e6); // every frame in motion fits it
    QSignalSpy frames(View.get(), &TSceneView::frameSwapped);
    const auto turn = [&](float angle) {
        Pivot.RotationAngle.SetY(angle);
        for (TObject3D* text : Scene.ObjectsOfKind(TObjectKind::Text3D))
            text->RotationAngle.SetY(angle);
    };
    for (const float angle : {5.0f, 10.0f, 15.0f}) {
        turn(angle);
        if (angle == 15.0f) {
            sphere.Position.SetPoint(12, 0, 8);
            label.Position.SetPoint(-12, 0, 14);
        }
        ASSERT_TRUE(frames.wait(2000));
    }
    const QImage moving = Shown();
    ASSERT_TRUE(View->Renderer()->Statistics().SpheresAsPoints) << "a frame in motion";
    ASSERT_TRUE(View->Renderer()->Statistics().LabelsTurnedOnGpu);
    EXPECT_LT(testpixels::DifferingShare(moving, View->GrabFramebuffer().convertToFormat(QImage::Format_RGB32)), 0.01);
}

// Tidy labels in motion: turned on the GPU, placed from the corners the GPU makes, drawn as the
// frame at rest at the same pose draws them; a label moved aside is drawn there in motion too.
TEST_F(SceneViewGLTest, TidyLabelsInMotionAreTurnedOnTheGpuAndPlacedAsAtRest)
{
    const std::vector<TText3D*> crowd = MakeLabelCrowd(80);
    std::vector<const TText3D*> heap;
    for (int i = 0; i < 2; ++i) {
        TText3D* label = MakeLabelCrowd(1).front();
        label->Position.SetPoint(0, 0, -10);
        heap.push_back(label);
    }
    const auto turn = [&](float angle) {
        Pivot.RotationAngle.SetPoint(270, angle, 0);
        for (TObject3D* text : Scene.ObjectsOfKind(TObjectKind::Text3D))
            text->RotationAngle.SetPoint(270, angle, 0);
    };
    turn(0);
    Frame();
    SetTidy(true);
    Frame();
    NowMs += TLabelPlacement::FadeMs;
    Frame();
    View->SetMovingFrameBudget(1e6); // every frame in motion fits it
    QSignalSpy frames(View.get(), &TSceneView::frameSwapped);
    const TLabelPlacement& placement = View->Renderer()->LabelPlacement();
    const auto turnAndPlace = [&](float from) {
        for (const float angle : {from, from + 1, from + 2}) {
            if (angle == from + 2)
                NowMs += TLabelPlacement::PassIntervalMs; // a pass in motion
            turn(angle);
            EXPECT_TRUE(frames.wait(2000));
        }
    };

    turnAndPlace(1);
    const std::size_t passes = View->Renderer()->Statistics().LabelPlacements;
    const TLabelPlacement inMotion = placement;
    const QImage moving = Shown();
    EXPECT_TRUE(View->Renderer()->Statistics().LabelsTurnedOnGpu);
    EXPECT_TRUE(View->Renderer()->Statistics().SpheresAsPoints) << "a frame in motion";
    const QImage atRest = View->GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(testpixels::DifferingShare(moving, atRest), 0.002);
    // A pass at rest at the same pose finds every label where the pass in motion found it.
    NowMs += TLabelPlacement::PassIntervalMs;
    Frame();
    ASSERT_GT(View->Renderer()->Statistics().LabelPlacements, passes);
    ASSERT_EQ(placement.Count(), inMotion.Count());
    for (std::size_t i = 0; i < placement.Count(); ++i) {
        SCOPED_TRACE(i);
        const QRectF& own = placement.OwnRect(i);
        const QRectF& ownInMotion = inMotion.OwnRect(i);
        EXPECT_NEAR(own.left(), ownInMotion.left(), 0.01);
        EXPECT_NEAR(own.top(), ownInMotion.top(), 0.01);
        EXPECT_NEAR(own.right(), ownInMotion.right(), 0.01);
        EXPECT_NEAR(own.bottom(), ownInMotion.bottom(), 0.01);
        EXPECT_EQ(placement.Shown(i), inMotion.Shown(i));
    }

    // Two labels that always show on one spot: one is moved aside, with its leader, in motion too.
    SetTidy(true, heap);
    NowMs += TLabelPlacement::FadeMs;
    Frame();
    turnAndPlace(4);
    EXPECT_EQ(View->Renderer()->Statistics().LabelLeaders, 1u);
    QRect aroundHeap;
    for (std::size_t i = 0; i < placement.Count(); ++i)
        if (placement.Rank(i) == TLabelRank::Always)
            aroundHeap |= placement.Rect(i).united(placement.OwnRect(i)).toAlignedRect().adjusted(-4, -4, 4, 4);
    const QImage movingAside = Shown().copy(aroundHeap);
    const QImage atRestAside = View->GrabFramebuffer().convertToFormat(QImage::Format_RGB32).copy(aroundHeap);
    EXPECT_LT(testpixels::DifferingShare(movingAside, atRestAside), 0.02);
}

TEST_F(SceneViewGLTest, AViewBelowAStripShowsTheLowerPartOfTheWholeFrame)
{
    MakeGalaxies();
    const QImage whole = Frame();
    constexpr int Strip = 90;
    View->SetHiddenTop(Strip);
    View->resize(ViewWidth, ViewHeight - Strip);
    EXPECT_EQ(View->FrameSize(), QSize(ViewWidth, ViewHeight));
    ASSERT_TRUE(QTest::qWaitFor([&] { return View->InputWindow()->height() == ViewHeight - Strip; }))
        << View->InputWindow()->height();
    const QImage below = View->GrabFramebuffer();
    EXPECT_EQ(below, whole.copy(0, Strip, ViewWidth, ViewHeight - Strip));
    // On the screen too, once the display has taken the new size, with no further change: the
    // frame swapped just as the resize happened was drawn for the old height. A frame drawn into
    // the shorter window may place a label a fraction of a pixel apart, hence the small share.
    const auto drawnNow = [&] { return View->GrabFramebuffer().convertToFormat(QImage::Format_RGB32); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown() == drawnNow(); }, 2000));
    EXPECT_LT(testpixels::DifferingShare(Shown(), below.convertToFormat(QImage::Format_RGB32)), 0.001);
}

} // namespace
