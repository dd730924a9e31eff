// The animations on the real window, with the animation clock advanced by hand: the Y spin and X
// rock through their buttons and captions, the two sweeps started and stopped from either end,
// and the speed presets.
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/ShownViewer.h"
#include "tests/fixtures/WindowUnderTest.h"

namespace {

using testrows::PrintTo; // parameter rows print as their names

// Gives each test a new window on a small set of four galaxies. Tests click the real buttons, move
// the clock by hand and then compare the scene, the captions and the viewer's flags, so nothing
// depends on real time.
class Animations : public testing::Test {
protected:
    void SetUp() override
    {
        FixtureSet set;
        set.Galaxies = FixtureGalaxies(4);
        Directory.WriteSet("Set", set);
        Directory.WriteList({"Set"});
        // The set and the list have to be on disk before the window opens on their folder.
        Form = OpenWindow(Directory);
    }

    void Click(TButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The clock is one shared instance, so this moves every animation that is running, not only
    // the one under test.
    static void Advance(double seconds) { TAnimationClock::Instance().Advance(seconds); }

    // The two scene texts and every galaxy label carry the pivot's angle about Y (or X).
    void ExpectLabelsFollow(float (TPoint3DProperty::*angle)() const)
    {
        // The pivot is Dummy1. The labels must carry exactly its float, so the comparisons have no
        // tolerance. Pass the address of X or Y to choose the axis.
        const float pivot = (Form->Dummy1->RotationAngle.*angle)();
        EXPECT_EQ((Form->Text3D1->RotationAngle.*angle)(), pivot);
        EXPECT_EQ((Form->Text3D2->RotationAngle.*angle)(), pivot);
        for (int index = 0; index < ShownViewer().Galaxies.GalaxyCount; ++index)
            EXPECT_EQ((ShownViewer().GalaxyLabels[index]->RotationAngle.*angle)(), pivot);
    }

    // Declared before Form and therefore destroyed after it, so the folder outlives the window
    // that was opened on it.
    FixtureDirectory Directory;
    std::unique_ptr<TForm1> Form;
};

TEST_F(Animations, StartButtonStartsPausesAndResumesTheSpinAndEndTurnsItBackToZero)
{
    // The spin must start from the slider's angle, not from 0. The 330 degrees left to 360 take
    // the whole 40 s: 10 s add 82.5 and give 112.5.
    Form->TBRotY->SetValue(30);
    Click(Form->BnStartAnimation);
    EXPECT_EQ(Form->BnStartAnimation->text(), "Pause Y");
    EXPECT_EQ(Form->ColBxYAnimation->Color(), claLightblue);
    Advance(10); // a quarter of the 40 s pass, from the present 30 towards 360
    EXPECT_FLOAT_EQ(Form->Dummy1->RotationAngle.Y(), 112.5f);
    EXPECT_EQ(Form->LbYRotValue->text(), "112.50");
    ExpectLabelsFollow(&TPoint3DProperty::Y);
    // The spin about Y must leave the X angle at its resting 270.
    EXPECT_EQ(Form->Dummy1->RotationAngle.X(), 270.0f);

    Click(Form->BnStartAnimation);
    EXPECT_EQ(Form->BnStartAnimation->text(), "Resume Y");
    EXPECT_TRUE(ShownViewer().SpinYPaused);
    // Time passes while the spin is paused, and the angle must stand still.
    Advance(10);
    EXPECT_FLOAT_EQ(Form->Dummy1->RotationAngle.Y(), 112.5f);

    Click(Form->BnStartAnimation);
    EXPECT_EQ(Form->BnStartAnimation->text(), "Pause Y");
    EXPECT_EQ(Form->ColBxYAnimation->Color(), claLightblue);
    // The 10 s of the pause do not count: 20 of 40 s are used, so the angle is 30 + 165 = 195. Had
    // the pause counted, it would be 277.5.
    Advance(10);
    EXPECT_FLOAT_EQ(Form->Dummy1->RotationAngle.Y(), 195.0f);

    Click(Form->BnStartAnimation); // paused when it ends
    Click(Form->BnEndAnimation);
    EXPECT_EQ(Form->BnStartAnimation->text(), "Start Y");
    EXPECT_EQ(Form->ColBxYAnimation->Color(), claLightgray);
    // Ending from a pause has to clear both flags, and the animation's own Enabled and Pause with
    // them.
    EXPECT_FALSE(ShownViewer().SpinYRunning || ShownViewer().SpinYPaused);
    EXPECT_FALSE(Form->FloatAnimation1->Enabled());
    EXPECT_FALSE(Form->FloatAnimation1->Pause());
    EXPECT_EQ(Form->Dummy1->RotationAngle.Y(), 0.0f);
    ExpectLabelsFollow(&TPoint3DProperty::Y);
    EXPECT_EQ(Form->LbYRotValue->text(), "0.00");
    EXPECT_EQ(Form->LbXRotValue->text(), "270.00");
    // Ending turns the scene back to 0 but leaves the slider at the 30 set above.
    EXPECT_EQ(Form->TBRotY->Value(), 30.0);
}

TEST_F(Animations, SpinAndRockNeverRunTogetherAndEndingTheRockLeavesXAt270)
{
    Click(Form->BnStartAnimation);
    // With the spin running, both X buttons must do nothing. The checks come only after the same
    // has been tried with the spin paused.
    Click(Form->BnStartXAnimation);
    Click(Form->BnEndXAnimation);
    Click(Form->BnStartAnimation); // paused: the rock is still refused
    Click(Form->BnStartXAnimation);
    EXPECT_FALSE(ShownViewer().RockXRunning);
    EXPECT_FALSE(Form->FloatAnimation2->Enabled());
    EXPECT_EQ(Form->BnStartXAnimation->text(), "Start X");
    EXPECT_EQ(Form->ColBxXAnimation->Color(), claLightgray);

    // Ending the spin, not just pausing it, is what lets the rock start.
    Click(Form->BnEndAnimation);
    Click(Form->BnStartXAnimation);
    EXPECT_TRUE(ShownViewer().RockXRunning);
    EXPECT_EQ(Form->BnStartXAnimation->text(), "Pause X");
    // The same rule the other way round: with the rock running, the Y buttons are refused.
    Click(Form->BnStartAnimation);
    Click(Form->BnEndAnimation);
    EXPECT_FALSE(ShownViewer().SpinYRunning);
    EXPECT_FALSE(Form->FloatAnimation1->Enabled());

    // The rock has moved 11.25 degrees, half of the 22.5 that a steady pace towards 180 would have
    // covered by now.
    Advance(3.75); // a quarter of the 15 s pass, eased in quadratically, from 270 towards 180
    EXPECT_FLOAT_EQ(Form->Dummy1->RotationAngle.X(), 258.75f);
    EXPECT_EQ(Form->LbXRotValue->text(), "258.75");
    ExpectLabelsFollow(&TPoint3DProperty::X);

    // Ended in mid-swing, the rock must jump back to 270, labels included.
    Click(Form->BnEndXAnimation);
    EXPECT_EQ(Form->Dummy1->RotationAngle.X(), 270.0f);
    ExpectLabelsFollow(&TPoint3DProperty::X);
    EXPECT_EQ(Form->BnStartXAnimation->text(), "Start X");
    EXPECT_EQ(Form->ColBxXAnimation->Color(), claLightgray);
    EXPECT_FALSE(ShownViewer().RockXRunning || ShownViewer().RockXPaused);
}

struct SweepRow {
    const char* Name;
    // Pointers to members, because the rows are built before any window exists; each test applies
    // them to its own Form.
    TButton* TForm1::*Start;
    TButton* TForm1::*Stop;
    // Chooses which of the two colour boxes must light up: true for the plus box, false for the
    // minus box.
    bool PlusStarts;
    double Seconds;
    float Expected; // where the sweep is after Seconds
    const char* Text;
};

// Adds a parameter to the Animations fixture through WithParamInterface, because that fixture
// already derives from testing::Test.
class Sweeps : public Animations, public testing::WithParamInterface<SweepRow> {
protected:
    const TObject3D& Moved() const
    {
        // Zoom moves the camera and grid height moves the pivot. The cast gives both branches a
        // common base type, so a reference comes back and later reads see the live position.
        return IsZoom() ? static_cast<const TObject3D&>(*Form->Camera1) : *Form->Dummy1;
    }
    // The row's name decides which controls the test looks at, so a new zoom row has to begin with
    // "Zoom".
    bool IsZoom() const { return std::string(GetParam().Name).starts_with("Zoom"); }
};

// Zoom from -70 over 30 s passes, grid height from 15 over 50 s passes; "+" heads for -10 and
// -50, "-" for -120 and 50. The other button stops the sweep where it is.
TEST_P(Sweeps, StartTowardsTheButtonsEndAndStopWhereItIsOnTheOtherButton)
{
    const SweepRow& row = GetParam();
    TTrackBar* bar = IsZoom() ? Form->TBPositionZ : Form->TBRaiseLowerGridAlongZ;
    TLabel* label = IsZoom() ? Form->LbCameraZValue : Form->LbRaiseLowerGridAlongZ;
    TColorBox* plus = IsZoom() ? Form->ColBx_AnimateZoomPLUS : Form->ColBx_AnimateZGridPLUS;
    TColorBox* minus = IsZoom() ? Form->ColBx_AnimateZoomMINUS : Form->ColBx_AnimateZGridMINUS;
    // A reference, not a copy: the flag is read again after each click.
    const bool& running = IsZoom() ? ShownViewer().ZoomSweepRunning : ShownViewer().GridSweepRunning;

    Click((*Form).*row.Start);
    EXPECT_TRUE(running);
    EXPECT_EQ(plus->Color(), row.PlusStarts ? claLightblue : claLightgray);
    EXPECT_EQ(minus->Color(), row.PlusStarts ? claLightgray : claLightblue);
    Advance(row.Seconds);
    EXPECT_FLOAT_EQ(Moved().Position.Z(), row.Expected);
    // Slider and scene must agree exactly, while the position itself is compared with float
    // tolerance.
    EXPECT_EQ(bar->Value(), double(Moved().Position.Z()));
    EXPECT_EQ(label->text(), row.Text);

    // The opposite button must stop the sweep, not turn it round, and both boxes go grey.
    Click((*Form).*row.Stop);
    EXPECT_FALSE(running);
    EXPECT_FLOAT_EQ(Moved().Position.Z(), row.Expected);
    EXPECT_EQ(bar->Value(), double(Moved().Position.Z()));
    EXPECT_EQ(label->text(), row.Text);
    EXPECT_EQ(plus->Color(), claLightgray);
    EXPECT_EQ(minus->Color(), claLightgray);
    // Five more seconds without movement show that the animation itself has stopped, not just its
    // flag.
    Advance(5);
    EXPECT_FLOAT_EQ(Moved().Position.Z(), row.Expected);
}

// Steady pace throughout. Zoom plus covers 60 units in 30 s, so 5 s lead from -70 to -60; zoom
// minus covers 50, so 3 s give -75. Grid plus covers 65 in 50 s, so 5 s lead from 15 to 8.5; grid
// minus covers 35, so 10 s give 22.
INSTANTIATE_TEST_SUITE_P(
    Rows, Sweeps,
    testing::Values(
        SweepRow{"ZoomPlus", &TForm1::BnAnimateZoom, &TForm1::BnAnimateZoomMINUS, true, 5, -60, "-60.00"},
        SweepRow{"ZoomMinus", &TForm1::BnAnimateZoomMINUS, &TForm1::BnAnimateZoom, false, 3, -75, "-75.00"},
        SweepRow{"GridPlus", &TForm1::BnAnimateZGrid, &TForm1::BnAnimateZGridMINUS, true, 5, 8.5f, "8.50"},
        SweepRow{"GridMinus", &TForm1::BnAnimateZGridMINUS, &TForm1::BnAnimateZGrid, false, 10, 22, "22.00"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A build clears the sweep's flag but not the sweep: the next click restarts nothing and only
// sets the flag again, and the click after that stops it.
TEST_F(Animations, ZoomSweepRunsOnThroughABuild)
{
    Click(Form->BnAnimateZoom);
    Advance(5);
    // Renders the only set again. From here the viewer's flag and the animation disagree, which is
    // why both are checked after each step.
    RenderSetAt(*Form, 0);
    EXPECT_FALSE(ShownViewer().ZoomSweepRunning);
    EXPECT_TRUE(Form->FloatAnimation3->Enabled());
    EXPECT_EQ(Form->ColBx_AnimateZoomPLUS->Color(), claLightblue);

    Click(Form->BnAnimateZoomMINUS);
    EXPECT_TRUE(ShownViewer().ZoomSweepRunning);
    EXPECT_TRUE(Form->FloatAnimation3->Enabled());
    // Plus started this sweep, yet now it ends it, because the flag was set again by the minus
    // click.
    Click(Form->BnAnimateZoom);
    EXPECT_FALSE(ShownViewer().ZoomSweepRunning);
    EXPECT_FALSE(Form->FloatAnimation3->Enabled());
}

TEST_F(Animations, PresetsSetEveryDurationAndMarkTheirBox)
{
    // Buttons, boxes and factors share one index, so the three arrays must keep the same order.
    TButton* const buttons[7] = {Form->BnAnimationSpeed1, Form->BnAnimationSpeed2, Form->BnAnimationSpeed3,
                                 Form->BnAnimationSpeed4, Form->BnAnimationSpeed5, Form->BnAnimationSpeed6,
                                 Form->BnAnimationSpeed7};
    TColorBox* const boxes[7] = {Form->ColBx_AnimationSpeed1, Form->ColBx_AnimationSpeed2,
                                 Form->ColBx_AnimationSpeed3, Form->ColBx_AnimationSpeed4,
                                 Form->ColBx_AnimationSpeed5, Form->ColBx_AnimationSpeed6,
                                 Form->ColBx_AnimationSpeed7};
    // The base duration is divided by the factor: at 0.4 the 40 s spin takes 100 s, and at 0.01 it
    // takes 4000 s.
    const double factors[7] = {1, 0.4, 0.2, 0.1, 0.05, 0.02, 0.01};
    // Runs from preset 7 down to 1, so preset 1 has to bring back the base durations after others
    // were set, instead of finding them already there.
    for (int preset = 6; preset >= 0; --preset) {
        SCOPED_TRACE(preset + 1);
        Click(buttons[preset]);
        EXPECT_DOUBLE_EQ(Form->FloatAnimation1->Duration(), 40 / factors[preset]);
        EXPECT_DOUBLE_EQ(Form->FloatAnimation2->Duration(), 15 / factors[preset]);
        EXPECT_DOUBLE_EQ(Form->FloatAnimation3->Duration(), 30 / factors[preset]);
        EXPECT_DOUBLE_EQ(Form->FloatAnimation4->Duration(), 50 / factors[preset]);
        // All seven boxes are checked each time, so the mark of the preset clicked before must be
        // gone.
        for (int box = 0; box < 7; ++box)
            EXPECT_EQ(boxes[box]->Color(), box == preset ? claLightblue : claLightgray);
    }
}

// A new duration applies at once to the running spin; its elapsed time stays.
TEST_F(Animations, PresetChosenWhileTheSpinRunsChangesItsSpeedAtOnce)
{
    Click(Form->BnStartAnimation);
    Advance(10);
    EXPECT_FLOAT_EQ(Form->Dummy1->RotationAngle.Y(), 90);
    // The spin now lasts 4000 s. The 10 s already run are kept and 10 more follow, so the angle
    // drops from 90 to 360 * 20 / 4000 = 1.8.
    Click(Form->BnAnimationSpeed7);
    Advance(10);
    EXPECT_FLOAT_EQ(Form->Dummy1->RotationAngle.Y(), 360 * 20 / 4000.0);
    EXPECT_TRUE(ShownViewer().SpinYRunning);
    // Back at 40 s with 30 s elapsed in all, the spin stands at three quarters of a turn, 270.
    Click(Form->BnAnimationSpeed1);
    Advance(10);
    EXPECT_FLOAT_EQ(Form->Dummy1->RotationAngle.Y(), 270);
}

} // namespace
