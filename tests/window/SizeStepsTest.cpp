// The size-step buttons and the visibility switches on the real window: captions at the ends of
// the range, value labels, sizes and label seat heights applied to every galaxy, and the switches
// against labels and stems whose mode is Always or Never.
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/WindowUnderTest.h"
#include "viewer/window/SizeTables.h"
#include "tests/fixtures/ShownViewer.h"

#include <functional>

namespace {

using testrows::PrintTo; // parameter rows print as their names

// Three galaxies whose stem and label modes are Always, Never and FollowToggle in that order.
FixtureSet ThreeModesSet()
{
    FixtureSet set;
    // The two legend rows are what the legend switch test counts on; the size and toggle tests do
    // not look at them.
    set.HasLegend = true;
    set.Legend = {{"Red", "Near"}, {"Blue", "Far"}};
    set.Galaxies = FixtureGalaxies(3);
    const char* modes[3] = {"always", "never", "toggle"};
    for (int index = 0; index < 3; ++index)
        set.Galaxies[index].LineMode = set.Galaxies[index].LabelMode = modes[index];
    return set;
}

// One kind of size with its buttons, label and step. The members are held as pointers to members
// because the table is built before any window exists; each test applies them to its own window
// and to the shown viewer.
struct SizeRow {
    const char* Name;
    TButton* TForm1::*Increase;
    TButton* TForm1::*Decrease;
    TLabel* TForm1::*ValueLabel;
    SizeStep TViewer::*Step;
    // The expected size for a step, taken from the same tables the viewer uses, so these rows
    // check that a size is applied and not what its number is.
    std::function<float(SizeStep)> Table;
    std::function<float(int galaxy)> Applied; // the size the row sets on galaxy i
};

// One dimension stands for each kind: Scale.Z for labels, Width for stems, Height for spheres. The
// lambdas ask for the shown viewer when called, so they read the objects of the window open at
// that moment.
const SizeRow SizeRows[] = {
    {"Labels", &TForm1::BnIncreaseLabelSize, &TForm1::BnDecreaseLabelSize, &TForm1::LbCurrentLabelSize,
     &TViewer::CurrentLabelStep, LabelScaleForStep, [](int i) { return ShownViewer().GalaxyLabels[i]->Scale.Z(); }},
    {"Lines", &TForm1::BnIncreaseLineWidth, &TForm1::BnDecreaseLineWidth, &TForm1::LbCurrentLineSize,
     &TViewer::CurrentLineStep, LineWidthForStep, [](int i) { return ShownViewer().GalaxyStems[i]->Width(); }},
    {"Spheres", &TForm1::BnIncreaseGalaxySize, &TForm1::BnDecreaseGalaxySize, &TForm1::LbCurrentSphereSize,
     &TViewer::CurrentSphereStep, SphereSizeForStep, [](int i) { return ShownViewer().GalaxySpheres[i]->Height(); }},
};

class SizeSteps : public testing::TestWithParam<SizeRow> {
protected:
    void SetUp() override
    {
        // The set and the list must be on disk before the window opens, since the window reads
        // them as it starts.
        FixtureSet set = ThreeModesSet();
        // The file counts steps from -8 to 8 and the viewer from 0 to 16, so "7" becomes 7 + 8 =
        // 15.
        set.SphereStep = set.LineStep = set.LabelStep = "7"; // step 15, one below the top
        Directory.WriteSet("Set", set);
        Directory.WriteList({"Set"});
        Form = OpenWindow(Directory);
    }

    void Click(TButton* TForm1::*button) { QTest::mouseClick((*Form).*button, Qt::LeftButton); }

    // Every galaxy carries the row's size for the step, and every label still sits on its sphere.
    void ExpectApplied(SizeStep step)
    {
        const SizeRow& row = GetParam();
        for (int index = 0; index < ShownViewer().Galaxies.GalaxyCount; ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(row.Applied(index), row.Table(step));
            const TSphere& sphere = *ShownViewer().GalaxySpheres[index];
            const TText3D& label = *ShownViewer().GalaxyLabels[index];
            // A label is centred half its own height above the top of its sphere: with sphere
            // height 1 and label scale 1 it sits at z + 0.5 + 0.5. The sum is done in double and
            // rounded to float once, because EXPECT_EQ allows no difference and adding in float
            // could round differently.
            EXPECT_EQ(label.Position.Z(), float(double(sphere.Position.Z()) + double(sphere.Height()) / 2
                                                + double(label.Scale.Z()) / 2));
        }
    }

    FixtureDirectory Directory;
    std::unique_ptr<TForm1> Form;
};

// Walks the step from 15 to the top, pushes against the top, comes back and goes down to 0, then
// pushes against the bottom. Each stage depends on the step the one before it left.
TEST_P(SizeSteps, BlanksTheCaptionAtEachEndAndAppliesTheTableToEveryGalaxy)
{
    const SizeRow& row = GetParam();
    TButton* increase = (*Form).*row.Increase;
    TButton* decrease = (*Form).*row.Decrease;
    TLabel* valueLabel = (*Form).*row.ValueLabel;
    ASSERT_EQ(ShownViewer().*row.Step, 15);
    EXPECT_EQ(valueLabel->text(), "7");

    Click(row.Increase);
    EXPECT_EQ(ShownViewer().*row.Step, 16);
    // A button that can go no further shows a single space, not an empty text.
    EXPECT_EQ(increase->text(), " ");
    EXPECT_EQ(decrease->text(), "-");
    EXPECT_EQ(valueLabel->text(), "8");
    ExpectApplied(16);

    // The step cannot change at the top, so a false text is planted to prove that the click still
    // writes the value label.
    valueLabel->setText("stale");
    Click(row.Increase); // at the top: only the value label is written
    EXPECT_EQ(ShownViewer().*row.Step, 16);
    EXPECT_EQ(valueLabel->text(), "8");
    ExpectApplied(16);

    // Leaving the end, 16 to 15, must bring the plus sign back.
    Click(row.Decrease);
    EXPECT_EQ(increase->text(), "+");
    EXPECT_EQ(decrease->text(), "-");
    EXPECT_EQ(valueLabel->text(), "7");
    ExpectApplied(15);

    // Fifteen clicks take step 15 exactly to 0, which the label shows as 0 - 8 = -8.
    for (int click = 0; click < 15; ++click)
        Click(row.Decrease);
    EXPECT_EQ(ShownViewer().*row.Step, 0);
    EXPECT_EQ(decrease->text(), " ");
    EXPECT_EQ(increase->text(), "+");
    EXPECT_EQ(valueLabel->text(), "-8");
    ExpectApplied(0);
    Click(row.Decrease);
    EXPECT_EQ(ShownViewer().*row.Step, 0);
    ExpectApplied(0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SizeSteps, testing::ValuesIn(SizeRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// For sets that leave the steps at their default, which the labels show as 0 and the viewer holds
// as 8. Each test opens the window itself, so it can change the set first.
class SizeStepsOnNeutralSet : public testing::Test {
protected:
    void Open(const FixtureSet& set)
    {
        Directory.WriteSet("Set", set);
        Directory.WriteList({"Set"});
        Form = OpenWindow(Directory);
    }
    FixtureDirectory Directory;
    std::unique_ptr<TForm1> Form;
};

TEST_F(SizeStepsOnNeutralSet, LargerSpheresAndLabelsLiftTheLabelsAndWiderStemsKeepTheirLength)
{
    Open(ThreeModesSet());
    // These references are held across the clicks below, so the test also relies on a size step
    // changing the existing objects and not building new ones.
    const TSphere& sphere = *ShownViewer().GalaxySpheres[2];
    const TText3D& label = *ShownViewer().GalaxyLabels[2];
    const TCylinder& stem = *ShownViewer().GalaxyStems[2];
    const double z = sphere.Position.Z();
    EXPECT_EQ(label.Position.Z(), float(z + 0.5 + 0.5));

    // Eight clicks go from 0 to the top step, where the sphere is 3 high. Its half grows from 0.5
    // to 1.5.
    for (int click = 0; click < 8; ++click)
        QTest::mouseClick(Form->BnIncreaseGalaxySize, Qt::LeftButton);
    EXPECT_EQ(label.Position.Z(), float(z + 1.5 + 0.5)); // lifted by 1

    for (int click = 0; click < 8; ++click)
        QTest::mouseClick(Form->BnIncreaseLabelSize, Qt::LeftButton);
    // The expected value starts from 1.8f widened to double, since the label's scale is a float
    // and 1.8 written as a double is a slightly different number.
    EXPECT_EQ(label.Position.Z(), float(z + 1.5 + double(1.8f) / 2)); // lifted by 0.4 more
    EXPECT_EQ(Form->Text3D1->Scale.X(), 1.8f);
    EXPECT_EQ(Form->Text3D2->Scale.Y(), 1.8f);
    EXPECT_EQ(ShownViewer().LegendSpheres[0]->Width(), 18.0f); // the legend keeps its size

    // Taken before the click, because a wider stem must keep both its place and its length.
    const float stemZ = stem.Position.Z();
    const float stemDepth = stem.Depth();
    QTest::mouseClick(Form->BnIncreaseLineWidth, Qt::LeftButton);
    EXPECT_EQ(stem.Width(), 0.11f);
    EXPECT_EQ(stem.Position.Z(), stemZ);
    EXPECT_EQ(stem.Depth(), stemDepth);
}

TEST_F(SizeStepsOnNeutralSet, TopStepFromTheFileKeepsThePlusCaptionUntilAClick)
{
    FixtureSet set = ThreeModesSet();
    // "8" is already the top step, 16. The build writes the value label but leaves the plus sign,
    // unlike a click that arrives at the top.
    set.LabelStep = "8";
    Open(set);
    EXPECT_EQ(Form->LbCurrentLabelSize->text(), "8");
    EXPECT_EQ(Form->BnIncreaseLabelSize->text(), "+");
    QTest::mouseClick(Form->BnIncreaseLabelSize, Qt::LeftButton);
    // The click at the top must leave the step at 16 and the scale at its largest, 1.8.
    EXPECT_EQ(ShownViewer().CurrentLabelStep, 16);
    EXPECT_EQ(ShownViewer().GalaxyLabels[0]->Scale.X(), 1.8f);
}

TEST_F(SizeStepsOnNeutralSet, WithoutGalaxiesTheButtonsStillStepAndRescaleTheSceneTexts)
{
    // No galaxies, so a step has only the two scene texts to rescale; the steps and value labels
    // must move all the same.
    FixtureSet set;
    Open(set);
    QTest::mouseClick(Form->BnIncreaseLabelSize, Qt::LeftButton);
    QTest::mouseClick(Form->BnDecreaseGalaxySize, Qt::LeftButton);
    EXPECT_EQ(Form->LbCurrentLabelSize->text(), "1");
    EXPECT_EQ(Form->LbCurrentSphereSize->text(), "-1");
    EXPECT_EQ(Form->Text3D1->Scale.Z(), 1.1f);
    EXPECT_EQ(Form->Text3D2->Scale.Z(), 1.1f);
}

// One switch: its button, the flag it flips in the galaxy set, and how to read whether a galaxy's
// object is visible.
struct ToggleRow {
    const char* Name;
    TButton* TForm1::*Button;
    bool GalaxySet::*Toggle;
    std::function<bool(int galaxy)> Shown;
};

class VisibilityToggles : public testing::TestWithParam<ToggleRow> {};

// Modes Always, Never, FollowToggle: only the last follows the switch, whichever way it starts.
TEST_P(VisibilityToggles, SwitchOnlyWhatFollowsTheToggle)
{
    const ToggleRow& row = GetParam();
    // Both starting states are tried, since a switch that only ever turned things off would pass
    // with "yes" alone.
    for (const char* start : {"yes", "no"}) {
        SCOPED_TRACE(start);
        FixtureDirectory directory;
        FixtureSet set = ThreeModesSet();
        set.LinesOn = set.LabelsOn = start;
        directory.WriteSet("Set", set);
        directory.WriteList({"Set"});
        auto form = OpenWindow(directory);

        const bool initially = std::string(start) == "yes";
        EXPECT_EQ(ShownViewer().Galaxies.*row.Toggle, initially);
        // Each round checks first and clicks afterwards, so the three values are the state before
        // any click, after one and after two. The click of the last round is not checked.
        for (bool expected : {initially, !initially, initially}) {
            EXPECT_TRUE(row.Shown(0));
            EXPECT_FALSE(row.Shown(1));
            EXPECT_EQ(row.Shown(2), expected);
            EXPECT_EQ(ShownViewer().Galaxies.*row.Toggle, expected);
            QTest::mouseClick((*form).*row.Button, Qt::LeftButton);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VisibilityToggles,
    testing::Values(ToggleRow{"Labels", &TForm1::BtnLabelsOnOff, &GalaxySet::LabelsOn,
                              [](int i) { return ShownViewer().GalaxyLabels[i]->Visible(); }},
                    ToggleRow{"Lines", &TForm1::BtnLinesOnOff, &GalaxySet::LinesOn,
                              [](int i) { return ShownViewer().GalaxyStems[i]->Visible(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SizeStepsOnNeutralSet, LegendSwitchAlsoHidesTitleAndCaptionButNotTheSceneTexts)
{
    Open(ThreeModesSet());
    // Here the click comes before the checks. The set has a legend, shown at first, so the first
    // click hides it and the second brings it back.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        QTest::mouseClick(Form->BtnLegendOnOff, Qt::LeftButton);
        EXPECT_EQ(ShownViewer().LegendVisible, shown);
        EXPECT_EQ(ShownViewer().TitleText->Visible(), shown);
        EXPECT_EQ(ShownViewer().GridCaptionText->Visible(), shown);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(ShownViewer().LegendSpheres[row]->Visible(), shown);
            EXPECT_EQ(ShownViewer().LegendLabels[row]->Visible(), shown);
        }
        EXPECT_TRUE(Form->Text3D1->Visible());
        EXPECT_TRUE(Form->Text3D2->Visible());
    }
}

TEST_F(SizeStepsOnNeutralSet, SecondGridSwitchWorksWhateverTheFileSaidUntilTheNextBuild)
{
    FixtureSet set = ThreeModesSet();
    set.SecondGridOn = "yes";
    Open(set);
    EXPECT_TRUE(Form->Grid3D2->Visible());
    QTest::mouseClick(Form->BnZGridOnOff, Qt::LeftButton);
    EXPECT_FALSE(Form->Grid3D2->Visible());
    QTest::mouseClick(Form->BnZGridOnOff, Qt::LeftButton);
    EXPECT_TRUE(Form->Grid3D2->Visible());
    // Leaves the grid off on purpose: if it were on, the check after Render could not tell a
    // restored file setting from an untouched switch.
    QTest::mouseClick(Form->BnZGridOnOff, Qt::LeftButton);
    RenderSetAt(*Form, 0);
    EXPECT_TRUE(Form->Grid3D2->Visible());
}

TEST_F(SizeStepsOnNeutralSet, MapSwitchFlipsThePlaneOnlyWhenTheSetHasAMap)
{
    FixtureSet withMap = ThreeModesSet();
    withMap.Map = "TestMap";
    Directory.WriteMap("TestMap", 64);
    Directory.WriteSet("Plain", ThreeModesSet());
    Directory.WriteSet("Mapped", withMap);
    // "Plain" comes first and is what the window opens with; "Mapped" is index 1.
    Directory.WriteList({"Plain", "Mapped"});
    Form = OpenWindow(Directory);

    // Without a map the plane is hidden, and the click must not show it.
    QTest::mouseClick(Form->BnBitmapOnOff, Qt::LeftButton);
    EXPECT_FALSE(Form->Plane1->Visible());

    RenderSetAt(*Form, 1);
    EXPECT_TRUE(Form->Plane1->Visible());
    QTest::mouseClick(Form->BnBitmapOnOff, Qt::LeftButton);
    EXPECT_FALSE(Form->Plane1->Visible());
    QTest::mouseClick(Form->BnBitmapOnOff, Qt::LeftButton);
    EXPECT_TRUE(Form->Plane1->Visible());

    // Going back to the set without a map must also drop the picture of the previous one, not just
    // hide the plane.
    RenderSetAt(*Form, 0);
    EXPECT_FALSE(Form->Plane1->Visible());
    EXPECT_FALSE(ShownViewer().Galaxies.HasBackgroundMap);
    EXPECT_TRUE(ShownViewer().Galaxies.BackgroundMapPicture.isNull());
}

} // namespace
