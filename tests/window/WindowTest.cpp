// The main window as it is made: its static scene, materials and animations, and the toolbar strip
// with its controls at their places.
#include "render/SceneView.h"
#include "viewer/window/Nebrivanta.h"
#include "tests/fixtures/ShownViewer.h"

#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The tolerance is absolute, not relative. It lets -0.01f pass in spite of rounding, but at 270
// neighbouring floats lie about 3e-5 apart, so there only the exact value passes.
constexpr float SceneTolerance = 1e-5f;

// GoogleTest makes a new fixture object for each test and destroys it before the next, so every
// test starts from its own untouched window and two are never alive together.
class WindowTest : public ::testing::Test {
protected:
    // The state before the first set is drawn: the window without its start-up.
    TForm1 Form{TForm1::TWithoutStartUp{}};

    // ASSERT_TRUE may only stand in a function returning void, and it leaves just this helper: the
    // calling test runs on after a failed wait.
    void ShowForm()
    {
        Form.show();
        // show() alone does not mean the window is on screen. The wait runs the event loop until
        // it is exposed, so that visibility and laid-out geometry can be read afterwards.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }
};

// EXPECT_NEAR does not stop at a failure, so one run reports each coordinate that is wrong, not
// just the first.
void ExpectPoint(const TPoint3DProperty& point, float x, float y, float z)
{
    EXPECT_NEAR(point.X(), x, SceneTolerance);
    EXPECT_NEAR(point.Y(), y, SceneTolerance);
    EXPECT_NEAR(point.Z(), z, SceneTolerance);
}

TEST_F(WindowTest, StaticSceneBeforeTheFirstSet)
{
    EXPECT_EQ(Form.windowTitle(), "Nebrivanta 6.8");
    // The strip test relies on this width too: at 1137 pixels the toolbar groups need a second
    // row.
    EXPECT_EQ(Form.size(), QSize(1137, 800));

    ExpectPoint(Form.Grid3D2->Position, 0, 0, 0);
    EXPECT_TRUE(Form.Grid3D2->Visible());
    EXPECT_FALSE(Form.Plane1->Visible());
    EXPECT_EQ(Form.Plane1->Parent(), Form.Grid3D1.get());
    ExpectPoint(Form.Plane1->Position, 0, 0, -0.01f);
    ExpectPoint(Form.Plane1->RotationAngle, 0, 180, 270);
    EXPECT_EQ(Form.Plane1->MaterialSource(), Form.LightMaterialSourcePlane.get());

    for (TText3D* text : {Form.Text3D1.get(), Form.Text3D2.get()}) {
        SCOPED_TRACE(text->Name().toStdString());
        EXPECT_TRUE(text->Text().isEmpty());
        EXPECT_EQ(text->WrapMode(), TTextWrapMode::Fit);
        EXPECT_FALSE(text->WordWrap());
        EXPECT_EQ(text->Font().Family, "Default");
        EXPECT_EQ(text->Sides(), unsigned(SideFront));
        // The pointers are compared, not the colours: front, back and shaft must share one
        // material object, so an equal copy would fail here.
        EXPECT_EQ(text->MaterialSource(), Form.LightMaterialSourceLabels.get());
        EXPECT_EQ(text->MaterialBackSource(), Form.LightMaterialSourceLabels.get());
        EXPECT_EQ(text->MaterialShaftSource(), Form.LightMaterialSourceLabels.get());
        ExpectPoint(text->RotationAngle, 270, 0, 0);
    }
    ExpectPoint(Form.Text3D1->Position, 30, 0, 0);
    ExpectPoint(Form.Text3D2->Position, -30, 0, 0);

    // These hold because the fixture makes the window without its start-up; no set has filled the
    // viewer or the combo box yet.
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 0);
    EXPECT_EQ(ShownViewer().TitleText, nullptr);
    EXPECT_EQ(Form.CBxGalaxySet->count(), 0);
}

// The program has one main window; a second one is refused outright. (The suite itself shows that
// windows made one after another are fine.)
TEST_F(WindowTest, RefusesASecondWindowWhileOneLives)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts afresh, not as a fork of Qt's threads
    // The statement runs in a child process, which goes through this test from its start and so
    // has a Form of its own as the first window. The parent's window is untouched. The text is a
    // pattern looked for in what the child writes to standard error before it dies.
    EXPECT_DEATH(TForm1 second{TForm1::TWithoutStartUp{}}, "a second main window was made while the first");
}

TEST_F(WindowTest, CameraHangsBehindThePivotAndLooksAtIt)
{
    // The 15 and the 270 here, and the camera's -70 below, return as the starting values of
    // TBRaiseLowerGridAlongZ, TBRotX and TBPositionZ in the track bar test. Change them together,
    // or the controls no longer agree with the scene at the start.
    ExpectPoint(Form.Dummy1->Position, 0, 0, 15);
    ExpectPoint(Form.Dummy1->RotationAngle, 270, 0, 0);
    EXPECT_EQ(Form.Camera1->Parent(), Form.Dummy1.get());
    ExpectPoint(Form.Camera1->Position, 0, 0, -70);
    EXPECT_FLOAT_EQ(Form.Camera1->AngleOfView(), 45);
    EXPECT_EQ(Form.Camera1->Target(), Form.Dummy1.get());
    // Only the camera hangs from the pivot: the grids and the arrow stay put when it turns.
    EXPECT_EQ(Form.Dummy1->Children().size(), 1u);

    // A directional light has no place that matters, so only its angle is checked; the spot light
    // is checked for place and cone as well.
    EXPECT_EQ(Form.Light1->LightType(), TLightType::Directional);
    ExpectPoint(Form.Light1->RotationAngle, 0, 180, 0);
    EXPECT_EQ(Form.Light2->LightType(), TLightType::Spot);
    ExpectPoint(Form.Light2->Position, 50, 50, -50);
    EXPECT_FLOAT_EQ(Form.Light2->SpotCutOff(), 60);
    EXPECT_FLOAT_EQ(Form.Light2->SpotExponent(), 4);
    EXPECT_EQ(Form.Light2->Projection(), TProjection::Screen);
}

TEST_F(WindowTest, GridsDrawTenSquaresWithMarkedCentreAndOuterLines)
{
    for (TGrid3D* grid : {Form.Grid3D1.get(), Form.Grid3D2.get()}) {
        SCOPED_TRACE(grid->Name().toStdString());
        EXPECT_FLOAT_EQ(grid->Width(), 50);
        EXPECT_FLOAT_EQ(grid->Height(), 50);
        EXPECT_EQ(grid->LineColor(), 0x50505050u);
        EXPECT_FALSE(grid->HitTest());
        // The lines are copied into pairs because those come with a ready comparison and can be
        // printed when the test fails.
        std::vector<std::pair<float, bool>> lines;
        for (const TGrid3D::Line& line : grid->Lines())
            lines.emplace_back(line.Offset, line.Marked);
        // Squares of 5 divide a width of 50 into ten, which takes nine inner lines from -20 to 20;
        // the edges at -25 and 25 are not in the list. Every multiple of 20 is marked. Multiples
        // of 5 are exact as floats, so plain equality is enough.
        const std::vector<std::pair<float, bool>> expected{{-20.f, true}, {-15.f, false}, {-10.f, false},
                                                           {-5.f, false}, {0.f, true},    {5.f, false},
                                                           {10.f, false}, {15.f, false},  {20.f, true}};
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(WindowTest, MaterialsCarryTheirColours)
{
    struct Row {
        const char* Name;
        // Borrowed from Form, which keeps the material alive for the whole test.
        TLightMaterialSource* Material;
        // Serves for the ambient colour too, which must equal the diffuse one in every row.
        TAlphaColor Diffuse;
        TAlphaColor Specular;
    };
    const Row rows[] = {
        {"LightMaterialSourceLabels", Form.LightMaterialSourceLabels.get(), 0xFFFFFFFF, 0xFFFFFFFF},
        {"LightMaterialSourceCone", Form.LightMaterialSourceCone.get(), 0xFFC0C0C0, 0xFFFFFFFF},
        {"LightMaterialSource1", Form.OwnLightMaterialSource1.get(), 0xFFFF0000, 0xFFFF0000},
        {"LightMaterialSource01Red", Form.LightMaterialSource01Red.get(), 0xFF8B0000, 0xFFFF0000},
        {"LightMaterialSource04Orangeyellow", Form.LightMaterialSource04Orangeyellow.get(), 0xFFB8860B,
         0xFFEEE8AA},
        {"LightMaterialSourceWhite", Form.LightMaterialSourceWhite.get(), 0xFFB0E0E6, 0xFFB0E0E6},
        {"LightMaterialSourcePink", Form.LightMaterialSourcePink.get(), 0xFFFF69B4, 0xFFFFB6C1},
        {"LightMaterialSourceDarkBlue", Form.LightMaterialSourceDarkBlue.get(), 0xFF00008B, 0xFF0000FF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Material->Name(), row.Name);
        EXPECT_EQ(row.Material->Diffuse(), row.Diffuse);
        EXPECT_EQ(row.Material->Ambient(), row.Diffuse);
        EXPECT_EQ(row.Material->Specular(), row.Specular);
        EXPECT_EQ(row.Material->Emissive(), 0u);
        EXPECT_EQ(row.Material->Shininess(), 30);
    }
    // The current-material reference starts at the window's own red material.
    EXPECT_EQ(Form.LightMaterialSource1, Form.OwnLightMaterialSource1.get());
    // This counts the materials of the whole scene, not just the eight in the table, so adding or
    // removing one anywhere in the scene means changing this number.
    EXPECT_EQ(Form.Scene.Materials().size(), 22u);
}

TEST_F(WindowTest, AnimationsAreSetUpAndStopped)
{
    struct Row {
        const char* Name;
        TFloatAnimation* Animation;
        TObject3D* Parent;
        const char* Property;
        double Start, Stop, Duration;
        bool AutoReverse;
        TInterpolationType Interpolation;
    };
    // Only the first animation runs without reversing: 360 degrees is the same angle as 0, so its
    // loop closes without a jump. The others end away from where they start and must run back. The
    // limits of the third and fourth, -120 to -10 and -50 to 50, are also the ranges of
    // TBPositionZ and TBRaiseLowerGridAlongZ.
    const Row rows[] = {
        {"FloatAnimation1", Form.FloatAnimation1.get(), Form.Dummy1.get(), "RotationAngle.Y", 0, 360, 40,
            false, TInterpolationType::Linear},
        {"FloatAnimation2", Form.FloatAnimation2.get(), Form.Dummy1.get(), "RotationAngle.X", 270, 180, 15,
            true, TInterpolationType::Quadratic},
        {"FloatAnimation3", Form.FloatAnimation3.get(), Form.Camera1.get(), "Position.Z", -120, -10, 30, true,
            TInterpolationType::Linear},
        {"FloatAnimation4", Form.FloatAnimation4.get(), Form.Dummy1.get(), "Position.Z", -50, 50, 50, true,
            TInterpolationType::Linear},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TFloatAnimation& animation = *row.Animation;
        // Parent() gives a reference, so its address is taken to check that it is the very same
        // object.
        EXPECT_EQ(&animation.Parent(), row.Parent);
        EXPECT_EQ(animation.PropertyName(), row.Property);
        EXPECT_EQ(animation.StartValue, row.Start);
        EXPECT_EQ(animation.StopValue, row.Stop);
        EXPECT_EQ(animation.Duration(), row.Duration);
        EXPECT_EQ(animation.AutoReverse, row.AutoReverse);
        EXPECT_EQ(animation.Interpolation, row.Interpolation);
        EXPECT_TRUE(animation.Loop);
        EXPECT_TRUE(animation.StartFromCurrent);
        EXPECT_EQ(animation.AnimationType, TAnimationType::InOut);
        EXPECT_FALSE(animation.Enabled());
    }
    // Only whether a handler is set is checked, not what it does.
    EXPECT_TRUE(Form.FloatAnimation1->OnFinish);
    EXPECT_TRUE(Form.FloatAnimation2->OnFinish);
    EXPECT_FALSE(Form.FloatAnimation3->OnFinish);
}

TEST_F(WindowTest, TrackBarsAndValueLabelsStartAtTheirValues)
{
    struct Row {
        const char* Name;
        TTrackBar* TrackBar;
        double Min, Max, Value;
        TLabel* ValueLabel;
        const char* Text;
    };
    // The rotation bars stop at 359 because 360 would be the same angle as 0 under a second value.
    const Row rows[] = {
        {"TBPositionZ", Form.TBPositionZ, -120, -10, -70, Form.LbCameraZValue, "-70"},
        {"TBRaiseLowerGridAlongZ", Form.TBRaiseLowerGridAlongZ, -50, 50, 15, Form.LbRaiseLowerGridAlongZ,
            "15"},
        {"TBRotX", Form.TBRotX, 0, 359, 270, Form.LbXRotValue, "270"},
        {"TBRotY", Form.TBRotY, 0, 359, 0, Form.LbYRotValue, "0"},
        {"TBRotZ", Form.TBRotZ, 0, 359, 0, Form.LbZRotValue, "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.TrackBar->Min(), row.Min);
        EXPECT_EQ(row.TrackBar->Max(), row.Max);
        EXPECT_EQ(row.TrackBar->Value(), row.Value);
        EXPECT_EQ(row.ValueLabel->text(), row.Text);
    }
    for (TLabel* size : {Form.LbCurrentLabelSize, Form.LbCurrentLineSize, Form.LbCurrentSphereSize})
        EXPECT_EQ(size->text(), "0");
    EXPECT_EQ(Form.ColBx_AnimationSpeed1->Color(), claLightblue);
    EXPECT_EQ(Form.ColBx_AnimationSpeed7->Color(), claLightgray);
}

// Controls whose place in the toolbar is given relative to a parent they could not be a Qt child
// of (Qt would clip them away): they must still land on the same spot of their group.
TEST_F(WindowTest, ControlsSitAtTheirPlacesInTheirGroups)
{
    struct Row {
        const char* Name;
        QWidget* Control;
        QWidget* Group;
        // Measured from the group's top left corner, even when other widgets lie between the
        // control and the group.
        QRect Place;
    };
    // The sums keep nested offsets apart. The zoom minus box starts at 308 + 37 = 345, and its
    // button sits 5 further in, at 350.
    const Row rows[] = {
        {"ProgBar_Render", Form.ProgBar_Render, Form.Layout1, {55, 33, 315, 51}},
        {"BtnRender", Form.BtnRender, Form.Layout1, {5, 33, 50, 51}},
        {"ColBx_AnimateZoomMINUS", Form.ColBx_AnimateZoomMINUS, Form.Layout1, {308 + 37, 40, 37, 19}},
        {"BnAnimateZoomMINUS", Form.BnAnimateZoomMINUS, Form.Layout1, {308 + 37 + 5, 42, 27, 15}},
        {"BnAnimateZGrid", Form.BnAnimateZGrid, Form.Layout1, {308 + 5, 67, 27, 15}},
        {"BnStartXAnimation", Form.BnStartXAnimation, Form.Layout2, {105, 31, 90, 17}},
        {"ColBx_AnimationSpeed7", Form.ColBx_AnimationSpeed7, Form.Layout2, {250, 53, 40, 18}},
        {"BnAnimationSpeed4", Form.BnAnimationSpeed4, Form.Layout2, {200 + 7, 71, 30, 18}},
        {"TBRotX", Form.TBRotX, Form.Layout4, {55, 20, 130, 19}},
        {"LbYRotValue", Form.LbYRotValue, Form.Layout4, {190, 46, 45, 17}},
        {"TBRotZ", Form.TBRotZ, Form.Layout4, {55, 67, 130, 19}},
        {"BtnLabelsOnOff", Form.BtnLabelsOnOff, Form.Layout5, {60, 4, 60, 15}},
        {"LbCurrentLabelSize", Form.LbCurrentLabelSize, Form.Layout5, {181, 4, 25, 17}},
        {"BnDecreaseGalaxySize", Form.BnDecreaseGalaxySize, Form.Layout5, {151, 37, 25, 15}},
        {"BnZGridOnOff", Form.BnZGridOnOff, Form.Layout5, {60, 71, 60, 15}},
        {"BnBitmapOnOff", Form.BnBitmapOnOff, Form.Layout6, {60, 70, 60, 15}},
        {"BnAbout", Form.BnAbout, Form.Layout6, {69, 4, 50, 50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // mapTo adds up the positions of all parents on the way, so the group must be an ancestor
        // of the control. The result does not depend on which widget in between is the direct
        // parent.
        EXPECT_EQ(QRect(row.Control->mapTo(row.Group, QPoint(0, 0)), row.Control->size()), row.Place);
    }
    // isHidden() and not isVisible(): this test never shows the window, so isVisible() would be
    // false for every control, hidden on purpose or not.
    EXPECT_TRUE(Form.ProgBar_Render->isHidden());
    EXPECT_EQ(Form.BtnRender->text(), "Render");
    EXPECT_EQ(Form.BnAnimationSpeed5->text(), ".05");
}

// Qt clips a child widget to its parent's rectangle: a control reaching outside it would be cut
// off or not drawn at all.
TEST_F(WindowTest, EveryToolbarControlLiesWithinItsParent)
{
    // At 1306 pixels all groups fit in one row. The size is set before the window is shown.
    Form.resize(1306, 855);
    ShowForm();
    // The search goes through all levels, so the inner widgets of compound controls are checked
    // too.
    for (QWidget* control : Form.Layer3D1->findChildren<QWidget*>()) {
        // The geometry of a top-level widget is in screen coordinates and cannot be compared with
        // its parent's rectangle.
        if (control->isWindow())
            continue; // pop-ups of the combo box
        SCOPED_TRACE(control->metaObject()->className() + std::string(" ")
            + control->objectName().toStdString() + " under "
            + control->parentWidget()->metaObject()->className());
        // Both rectangles are in the parent's coordinates. A control may touch the edge but not
        // pass it.
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
            << "at " << control->x() << ", " << control->y() << " size " << control->width() << " x "
            << control->height();
    }
}

TEST_F(WindowTest, HidingAPlusBoxHidesItsMinusBoxAndBothButtons)
{
    // Without a shown window isVisible() is false for every widget, and the checks for true could
    // not pass.
    ShowForm();
    struct Row {
        const char* Name;
        TColorBox* Plus;
        std::vector<QWidget*> Inside;
    };
    const Row rows[] = {
        {"zoom", Form.ColBx_AnimateZoomPLUS,
         {Form.BnAnimateZoom, Form.ColBx_AnimateZoomMINUS, Form.BnAnimateZoomMINUS}},
        {"grid", Form.ColBx_AnimateZGridPLUS,
         {Form.BnAnimateZGrid, Form.ColBx_AnimateZGridMINUS, Form.BnAnimateZGridMINUS}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Checked first, so that the false after hide() is known to come from hiding the plus box.
        for (QWidget* widget : row.Inside)
            EXPECT_TRUE(widget->isVisible());
        // Qt makes the descendants of a hidden widget invisible without marking them hidden
        // themselves, which is why a single show() on the box brings them all back.
        row.Plus->hide();
        for (QWidget* widget : row.Inside)
            EXPECT_FALSE(widget->isVisible());
        row.Plus->show();
        for (QWidget* widget : row.Inside)
            EXPECT_TRUE(widget->isVisible());
    }
}

TEST_F(WindowTest, StripRowsItsGroupsAndWrapsTheLastAtTheDeclaredWidth)
{
    ShowForm();
    // Reads the places anew at each call, since they are compared both before and after the
    // resize.
    const auto groupPlaces = [this] {
        std::vector<QRect> places;
        for (QWidget* group : {Form.Layout1, Form.Layout2, Form.Layout4, Form.Layout5, Form.Layout6})
            places.push_back(group->geometry());
        return places;
    };
    // 1263 pixels of groups do not fit into 1137: the last one goes to a second row, below the strip.
    EXPECT_EQ(groupPlaces(), (std::vector<QRect>{{0, 0, 385, 90},
                                                 {385, 0, 297, 90},
                                                 {682, 0, 241, 90},
                                                 {923, 0, 210, 90},
                                                 {0, 90, 130, 90}}));
    // The strip grows to hold the second row, and the view stays below it.
    EXPECT_EQ(Form.Layer3D1->geometry(), QRect(0, 0, 1137, 180));
    // The second row costs the view 90 pixels of height, leaving 620, while its frame keeps the
    // full 800.
    EXPECT_EQ(Form.Viewport->geometry(), QRect(0, 180, 1137, 800 - 180));
    EXPECT_EQ(Form.Viewport->FrameSize(), QSize(1137, 800));

    Form.resize(1306, 855);
    // The new size may reach a shown window only through later events, so the strip's width is
    // polled. ASSERT ends the test here if it never comes, as the places below would still be the
    // old ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.Layer3D1->width() == 1306; })) << Form.Layer3D1->width();
    // The first four groups end at 385 + 297 + 241 + 210 = 1133, where the last now begins. It
    // ends at 1263, within 1306, so the strip shrinks back to one row of 90.
    EXPECT_EQ(groupPlaces(), (std::vector<QRect>{{0, 0, 385, 90},
                                                 {385, 0, 297, 90},
                                                 {682, 0, 241, 90},
                                                 {923, 0, 210, 90},
                                                 {1133, 0, 130, 90}}));
    EXPECT_EQ(Form.Layer3D1->geometry(), QRect(0, 0, 1306, 90));
    // The view lies below the strip and is projected as though it filled the window under it.
    EXPECT_EQ(Form.Viewport->geometry(), QRect(0, 90, 1306, 855 - 90));
    // The offset is the strip's height: the view's 765 pixel rows are rows 90 to 854 of a frame
    // 855 high.
    EXPECT_EQ(Form.Viewport->FrameOffset(), QPoint(0, 90));
    EXPECT_EQ(Form.Viewport->FrameSize(), QSize(1306, 855));
}

TEST(TrackBarTest, KeepsExactValuesClampsAndSignalsOnlyRealChanges)
{
    // Declared before the bar so that it is destroyed after it. The other way round, the parent
    // would delete a child that lives on the stack.
    QWidget parent;
    TTrackBar bar(&parent);
    bar.SetRange(-50, 50);
    // Attached after SetRange, so the counts below start from zero whatever setting the range
    // signals.
    QSignalSpy changed(&bar, &TTrackBar::Changed);

    // The slider moves in hundredths, as the drag below shows, and could only hold 1.23. The value
    // must be kept beside it and not be read back from it.
    bar.SetValue(1.234);
    EXPECT_EQ(bar.Value(), 1.234); // the exact value, not the slider's step
    EXPECT_EQ(changed.count(), 1);
    bar.SetValue(1.234);
    EXPECT_EQ(changed.count(), 1);

    // Out-of-range values are clamped, not refused. 99 becomes 50 and minus infinity becomes -50;
    // each is a real change, which takes the count from 1 to 3.
    bar.SetValue(99);
    EXPECT_EQ(bar.Value(), 50);
    bar.SetValue(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(bar.Value(), -50);
    EXPECT_EQ(changed.count(), 3);

    // A value that is not a number leaves the bar where it is.
    bar.SetValue(std::nan(""));
    // NaN compares false with everything, so neither a clamp nor a test for equality with the old
    // value can be relied on to stop it. It must neither be stored nor signalled.
    EXPECT_EQ(bar.Value(), -50);
    EXPECT_EQ(changed.count(), 3);

    // A move of the slider (as a drag makes it) sets the value once.
    auto* slider = bar.findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    // At a hundred steps to the unit, -2500 stands for -25. The count must rise by exactly one:
    // slider and value update each other, and an echo between them would show as an extra signal.
    slider->setValue(-2500);
    EXPECT_EQ(bar.Value(), -25);
    EXPECT_EQ(changed.count(), 4);
}

} // namespace
