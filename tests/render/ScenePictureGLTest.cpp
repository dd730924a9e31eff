// Pictures drawn off screen: a small scene (a red sphere under a white label over a grey grid)
// drawn by TScenePicture on black, white and nothing, with objects left out, checked where each
// must land; and the ink that keeps texts and grid lines readable on a light background.
#include "render/Ink.h"
#include "render/ScenePicture.h"
#include "scene/Object3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Covers background-dependent colours first as plain values, then as pixels in finished pictures.
// The fixture builds one scene whose sphere, label and grid fall on separate parts of the picture,
// so a single pixel or rectangle can stand for one object. Each test projects scene points to
// pixels with the same camera that draws, then compares pictures drawn with different looks. The
// last test needs no scene, since bad sizes must already fail when the picture is constructed.
constexpr QSize PictureSize(320, 200);

TEST(InkTest, LightTextsAndGridLinesTurnDarkOnALightBackgroundOnly)
{
    struct Row {
        const char* Name;
        TAlphaColor Background;
        TAlphaColor Text, ExpectedText;
        TAlphaColor Line, ExpectedLine;
    };
    // The first and fourth backgrounds share the colour bits 000000 and differ only in alpha, so
    // alpha must be considered before brightness. Alpha of the text or line survives the change:
    // C0FFFFFF becomes C0333333, and 50505050 becomes 50000000.
    const Row rows[] = {
        {"black keeps every colour", 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x50505050, 0x50505050},
        {"white darkens white", 0xFFFFFFFF, 0xFFFFFFFF, 0xFF333333, 0x50505050, 0x50000000},
        {"white keeps a dark text", 0xFFFFFFFF, 0xFF202060, 0xFF202060, 0xA0FFFFFF, 0xA0000000},
        {"transparent is for a page", 0x00000000, 0xC0FFFFFF, 0xC0333333, 0x50505050, 0x50000000},
        {"a dark grey background is dark", 0xFF303030, 0xFFFFFFFF, 0xFFFFFFFF, 0x50505050, 0x50505050},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TInk ink = InkFor(row.Background);
        EXPECT_EQ(ink.Text(row.Text), row.ExpectedText);
        EXPECT_EQ(ink.GridLine(row.Line), row.ExpectedLine);
    }
    // A light colour keeps its hue: light blue stays blue, only darker.
    const TAlphaColor blue = InkFor(0xFFFFFFFF).Text(0xFFADD8E6);
    // The low byte is blue and bits 16 to 23 are red. The input has blue E6 above red AD; that
    // order must survive while blue drops below 80 hex.
    EXPECT_GT(blue & 0xFF, (blue >> 16) & 0xFF);
    EXPECT_LT(blue & 0xFF, 0x80u);
}

class ScenePictureGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Red.SetDiffuse(0xFFB00000);
        Red.SetAmbient(0xFFB00000);
        White.SetDiffuse(0xFFFFFFFF);
        White.SetAmbient(0xFFFFFFFF);
        Pivot.Position.SetPoint(0, 0, 0);
        // Turning the pivot by 270 about x carries the camera's local (0, 0, -40) to (0, -40, 0)
        // in the scene. The view therefore runs along +y with z upright, and a smaller y is nearer
        // the camera.
        Pivot.RotationAngle.SetPoint(270, 0, 0);
        Camera.Position.SetPoint(0, 0, -40);
        Camera.SetAngleOfView(45);
        Camera.SetTarget(&Pivot);
        Light.SetLightType(TLightType::Directional);
        Light.RotationAngle.SetPoint(0, 180, 0);
        Sphere.SetWidth(6);
        Sphere.SetHeight(6);
        Sphere.SetDepth(6);
        Sphere.SetMaterialSource(&Red);
        Grid.SetWidth(40);
        Grid.SetHeight(40);
        Grid.SetDepth(0.001f);
        Grid.SetMarks(4);
        Grid.SetFrequency(2);
        Grid.SetLineColor(0x50505050);
        // Three units below the camera's height, the grid stays under the middle of the picture,
        // so the centre pixel shows plain background once the sphere is left out.
        Grid.Position.SetPoint(0, 0, -3);
        Label.SetText(QStringLiteral("WWWWWW"));
        Label.SetWidth(12);
        Label.SetHeight(3);
        Label.SetWordWrap(false);
        Label.SetSides(SideFront);
        Label.SetMaterialSource(&White);
        // The same turn as the pivot's makes the label's front, its one drawn side, face the
        // camera.
        Label.RotationAngle.SetPoint(270, 0, 0);
        Label.Position.SetPoint(0, 0, 6);
    }

    // Each call makes a fresh picture, so nothing carries over from one look to the next except
    // what the test changes in the scene.
    QImage Draw(const TPictureLook& look)
    {
        TScenePicture picture(PictureSize, 1);
        picture.SetLook(look);
        return picture.Draw(Scene, Camera);
    }
    // The projection is dereferenced unchecked, so the point must lie in front of the camera.
    // Depth is dropped and x and y are rounded to whole pixels.
    QPoint Where(const QVector3D& point) const
    {
        return Camera.ProjectToWindow(point, PictureSize)->toPoint();
    }
    // The darkest and the lightest grey level over a rectangle.
    static std::pair<int, int> GreyRange(const QImage& image, const QRect& area)
    {
        // Starting from the opposite extremes lets the first pixel set both values; an empty area
        // would return {255, 0}.
        int darkest = 255, lightest = 0;
        // QRect's bottom and right are the last pixels inside it, hence the inclusive bounds.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        return {darkest, lightest};
    }

    // Members are built in this order and destroyed in reverse: the scene must come first to
    // outlive the objects made in it, and the pivot must precede the camera that takes it as
    // parent.
    TScene Scene;
    TLightMaterialSource Red{Scene};
    TLightMaterialSource White{Scene};
    TDummy Pivot{Scene};
    TCamera Camera{Scene, &Pivot};
    TLight Light{Scene};
    TGrid3D Grid{Scene};
    TSphere Sphere{Scene};
    TText3D Label{Scene};
};

TEST_F(ScenePictureGLTest, BackgroundsInkAndLeftOutObjects)
{
    const QPoint centre = Where(QVector3D(0, 0, 0));
    // The label's box spans x -6 to 6 and z 4.5 to 7.5; this rectangle keeps inside it and clear
    // of the sphere, whose top is at z = 3.
    const QRect label(Where(QVector3D(-5, 0, 7)), Where(QVector3D(5, 0, 5)));
    const QPoint corner(2, 2);

    const QImage black = Draw({});
    EXPECT_EQ(black.format(), QImage::Format_RGBX8888);
    EXPECT_EQ(black.size(), PictureSize);
    EXPECT_EQ(black.pixel(corner), qRgb(0, 0, 0));
    EXPECT_GT(qRed(black.pixel(centre)), 100);
    EXPECT_GT(GreyRange(black, label).second, 200) << "white text on black";

    TPictureLook white;
    white.Background = 0xFFFFFFFF;
    const QImage page = Draw(white);
    EXPECT_EQ(page.pixel(corner), qRgb(255, 255, 255));
    EXPECT_GT(qRed(page.pixel(centre)), 100);
    // The white page would also pass the red check above, with 255; only low green proves that the
    // sphere is there.
    EXPECT_LT(qGreen(page.pixel(centre)), 80) << "the sphere keeps its colour";
    // White text turned to 333333 has grey level 51; the limit of 110 leaves room for strokes
    // softened by smoothing.
    EXPECT_LT(GreyRange(page, label).first, 110) << "the text is dark on white";

    TPictureLook nothing;
    nothing.Background = 0x00000000;
    const QImage transparent = Draw(nothing);
    EXPECT_EQ(transparent.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(qAlpha(transparent.pixel(corner)), 0);
    EXPECT_EQ(qAlpha(transparent.pixel(centre)), 255);

    TPictureLook withoutSphere;
    withoutSphere.LeftOut = {&Sphere};
    const QImage without = Draw(withoutSphere);
    EXPECT_LT(qRed(without.pixel(centre)), 60) << "the sphere is left out";
    EXPECT_GT(GreyRange(without, label).second, 200) << "the rest is drawn";
    EXPECT_TRUE(Sphere.Visible()) << "the scene itself is untouched";
}

// A text standing out is drawn over another in the same place, on a plate of the background's
// colour that hides the other's letters; on a white picture the plate is white.
TEST_F(ScenePictureGLTest, ATextStandingOutHidesTheTextsUnderIt)
{
    TText3D other(Scene);
    other.SetText(QStringLiteral("OOOOOO"));
    other.SetWidth(12);
    other.SetHeight(3);
    other.SetWordWrap(false);
    other.SetSides(SideFront);
    other.SetMaterialSource(&Red);
    other.RotationAngle.SetPoint(270, 0, 0);
    other.Position.SetPoint(0, -0.5f, 6); // a little nearer the camera than the white label
    const QRect label(Where(QVector3D(-5, 0, 7)), Where(QVector3D(5, 0, 5)));
    // Counts pixels of the red text, with a test suited to the background. On black, B00000 passes
    // with red 176 and green 0, while white letters fail on green. On white, red is high
    // everywhere, so the lead of red over green decides: 176 for B00000, but 0 for white or grey.
    const auto redInk = [&label](const QImage& image, bool onWhite) {
        int count = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                count += onWhite ? qRed(pixel) - qGreen(pixel) > 60 : qRed(pixel) > 100 && qGreen(pixel) < 60;
            }
        return count;
    };
    TPictureLook white;
    white.Background = 0xFFFFFFFF;
    // These two counts show that the red text is visible without the plate, which gives the low
    // counts below their meaning.
    EXPECT_GT(redInk(Draw({}), false), 40) << "the red text shows among the white";
    EXPECT_GT(redInk(Draw(white), true), 40);
    Label.SetStandsOut(true);
    const QImage standing = Draw({});
    EXPECT_LT(redInk(standing, false), 5) << "the plate hides the red text";
    // Red B00000 has a grey level of only about 60, so a level above 200 must come from the white
    // letters.
    EXPECT_GT(GreyRange(standing, label).second, 200) << "the white text reads on it";
    EXPECT_LT(redInk(Draw(white), true), 5) << "a white plate on a white picture";
}

// A view of the same scene still has to draw what changed: the picture leaves the marks in place.
TEST_F(ScenePictureGLTest, TheScenesChangeMarksAreLeftForTheView)
{
    // Drops the marks left by the fixture's setup, so that only the move below is pending.
    Scene.ClearChanges();
    Sphere.Position.SetPoint(1, 0, 0);
    const unsigned pending = Scene.Changes();
    // With nothing pending, the final comparison would hold even if drawing cleared the marks.
    ASSERT_NE(pending, 0u);
    Draw({});
    EXPECT_EQ(Scene.Changes(), pending);
}

TEST(ScenePictureSizeTest, PicturesTooLargeOrEmptyAreRefusedWithTheReason)
{
    EXPECT_THROW(TScenePicture(QSize(0, 10), 1), std::runtime_error);
    try {
        // Each side is within the limit on its own, but 5000 times 4 is 20000. A try block is used
        // because the message is checked too; the failure line is reached only if construction
        // succeeds.
        TScenePicture picture(QSize(5000, 100), 4);
        ADD_FAILURE() << "made";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("larger than 16384"), std::string::npos) << error.what();
    }
}

} // namespace
