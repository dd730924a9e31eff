// The scene builder on the real window: the objects made per galaxy and legend row, the header
// texts, the progress display and what handlers may do while it lets events through, and a failed
// read followed by a good one.
#include "render/SceneView.h"
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/WindowUnderTest.h"
#include "tests/fixtures/ShownErrorMessages.h"
#include "viewer/window/SizeTables.h"
#include "tests/fixtures/ShownViewer.h"

#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using testrows::PrintTo; // parameter rows print as their names

constexpr float PositionTolerance = 1e-5f;

// Counts the filled slots of one of the viewer's per-galaxy arrays. It scans the whole fixed array
// and not just the first GalaxyCount entries, so it gives a true count while a scene is still
// being built or freed.
template <class Object>
int LiveEntries(const std::array<std::unique_ptr<Object>, GalaxyCapacity>& objects)
{
    return int(std::count_if(objects.begin(), objects.end(), [](const auto& object) { return bool(object); }));
}

// Asks the scene itself, not the viewer's arrays, so the count also takes in legend objects and
// those the window owns for good. Tests that use it for cylinders or texts must first subtract the
// permanent ones.
std::size_t ObjectCount(TForm1& form, TObjectKind kind)
{
    return form.Scene.ObjectsOfKind(kind).size();
}

// One parameter row: Name becomes the suffix of the test name, and Shown says whether the progress
// bar is expected to appear for GalaxyCount galaxies.
struct ProgressRow {
    const char* Name;
    int GalaxyCount;
    bool Shown;
};

class ProgressDisplay : public testing::TestWithParam<ProgressRow> {};

// What the window looked like at one move of the progress bar.
struct ProgressMoment {
    int Value;
    int GalaxiesMade; // spheres in existence
    QString Caption;
    bool RenderEnabled;
    bool ZoomBarVisible;
    // Stored as the opposite of the viewport's RepaintsHeld, so false means that drawing is held
    // back.
    bool ViewRepaints;
};

TEST_P(ProgressDisplay, MovesAtTheTenPercentagesOnlyAboveOneHundredGalaxies)
{
    // The small set stands first in the list because OpenWindow already shows the first entry. The
    // big set is therefore built only after the listener below is connected, and freed when the
    // small one is rendered again.
    const ProgressRow row = GetParam();
    FixtureDirectory directory;
    FixtureSet small;
    small.Galaxies = FixtureGalaxies(1);
    FixtureSet big;
    big.Galaxies = FixtureGalaxies(row.GalaxyCount);
    directory.WriteSet("One", small);
    directory.WriteSet("Big", big);
    directory.WriteList({"One", "Big"});
    auto form = OpenWindow(directory, true);

    std::vector<ProgressMoment> moments;
    bool barSeen = false;
    QObject::connect(form->ProgBar_Render, &QProgressBar::valueChanged, form.get(), [&](int value) {
        // The bar is hidden again once a render is over, so its visibility has to be sampled
        // during a move. The flag latches: one visible sample in either render keeps it true.
        barSeen = barSeen || form->ProgBar_Render->isVisible();
        // The snapshot is taken inside the signal, in the middle of the build or the freeing. Read
        // after RenderSetAt returns, these values would show only the finished state.
        moments.push_back({value, LiveEntries(ShownViewer().GalaxySpheres), form->BtnRender->text(),
                           form->BtnRender->isEnabled(), form->TBPositionZ->isVisible(),
                           !form->Viewport->RepaintsHeld()});
    });

    RenderSetAt(*form, 1);
    // Exchanging with an empty vector keeps the two runs apart. The first run frees one galaxy and
    // builds the big set, the second frees the big set and builds one galaxy; the single galaxy
    // must add no moves, or the size checks below fail.
    std::vector<ProgressMoment> built = std::exchange(moments, {});
    RenderSetAt(*form, 0);
    std::vector<ProgressMoment> freed = std::exchange(moments, {});

    // These checks hold for both parameter rows: whatever the progress display changed has to be
    // put back by the end, and only the small set's one sphere may be left.
    EXPECT_FALSE(form->ProgBar_Render->isVisible());
    EXPECT_TRUE(form->BtnRender->isEnabled());
    EXPECT_EQ(form->BtnRender->text(), "Render");
    EXPECT_TRUE(form->TBPositionZ->isVisible());
    EXPECT_TRUE(form->ColBx_AnimateZoomPLUS->isVisible());
    EXPECT_FALSE(form->Viewport->RepaintsHeld());
    EXPECT_EQ(ObjectCount(*form, TObjectKind::Sphere), 1u);
    // At 100 galaxies the bar must not even change its value, so both lists stay empty. Returning
    // here keeps the checks for the shown case from running on them.
    if (!row.Shown) {
        EXPECT_FALSE(barSeen);
        EXPECT_TRUE(built.empty());
        EXPECT_TRUE(freed.empty());
        return;
    }

    EXPECT_TRUE(barSeen);
    // Item i's step runs before its objects are made (or destroyed), so at 10 percent ten exist.
    const std::vector<int> percentages = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 98};
    // Both sizes are asserted, not merely expected, because the loop indexes the two vectors with
    // the positions of the percentages. QProgressBar signals only real changes, so the leading 0
    // also requires that the bar stood at another value before each run.
    ASSERT_EQ(built.size(), percentages.size());
    ASSERT_EQ(freed.size(), percentages.size());
    for (std::size_t index = 0; index < percentages.size(); ++index) {
        SCOPED_TRACE(percentages[index]);
        EXPECT_EQ(built[index].Value, percentages[index]);
        // With 101 galaxies the number of finished spheres equals the bar's value at each move,
        // which lets one table serve both checks: the move to 50 finds 50 spheres.
        EXPECT_EQ(built[index].GalaxiesMade, percentages[index]);
        EXPECT_EQ(built[index].Caption, "Render in Progress");
        EXPECT_FALSE(built[index].RenderEnabled);
        EXPECT_FALSE(built[index].ZoomBarVisible);
        EXPECT_FALSE(built[index].ViewRepaints); // the half-made scene is not drawn
        EXPECT_EQ(freed[index].Value, percentages[index]);
        // Freeing counts down from 101: the move to 0 still finds all 101 spheres, the move to 10
        // finds 91, and the last one, to 98, finds 3.
        EXPECT_EQ(freed[index].GalaxiesMade, 101 - percentages[index]);
        EXPECT_EQ(freed[index].Caption, "Freeing Data");
        EXPECT_FALSE(freed[index].RenderEnabled);
        EXPECT_FALSE(freed[index].ViewRepaints);
    }
}

// The two sizes sit on either side of the threshold, 100 without the display and 101 with it. The
// lambda supplies the test name suffixes, which GoogleTest requires to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Sizes, ProgressDisplay,
                         testing::Values(ProgressRow{"Hundred", 100, false},
                                         ProgressRow{"HundredAndOne", 101, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// While the progress display lets events through, handlers that walk every galaxy run on a
// half-made (or half-freed) scene: they must touch only the objects that exist, and what they
// changed must hold for the objects made after them.
TEST(SceneBuilder, HandlersRunDuringTheProgressDisplayTouchOnlyLiveObjects)
{
    FixtureDirectory directory;
    FixtureSet small;
    small.Galaxies = FixtureGalaxies(1);
    FixtureSet big;
    // Step 0 is the neutral label size, so after the single click during the build the current
    // step must be exactly NeutralSizeStep + 1.
    big.LabelStep = "0";
    big.Galaxies = FixtureGalaxies(300);
    directory.WriteSet("One", small);
    directory.WriteSet("Big", big);
    directory.WriteList({"One", "Big"});
    auto form = OpenWindow(directory, true);

    int interruptions = 0;
    QObject::connect(form->ProgBar_Render, &QProgressBar::valueChanged, form.get(), [&](int value) {
        // One fixed percentage makes the handlers run once per pass over the big set, with part of
        // the objects present and part absent. The listener stays connected, so it fires again
        // while the set is freed.
        if (value != 50)
            return;
        ++interruptions;
        QTest::mouseClick(form->BnIncreaseLabelSize, Qt::LeftButton);
        QTest::mouseClick(form->BnIncreaseGalaxySize, Qt::LeftButton);
        QTest::mouseClick(form->BtnLabelsOnOff, Qt::LeftButton);
        QTest::mouseClick(form->BtnLegendOnOff, Qt::LeftButton);
        form->TBRotZ->SetValue(form->TBRotZ->Value() + 30);
        // The start button is clicked only when the spin is not running yet. The clock is then
        // advanced by hand, so the animation handlers run on the incomplete scene without any
        // waiting for real time.
        if (!ShownViewer().SpinYRunning)
            QTest::mouseClick(form->BnStartAnimation, Qt::LeftButton);
        TAnimationClock::Instance().Advance(1);
    });

    RenderSetAt(*form, 1);
    // Proves that the handlers really ran in mid-build. Without it, the test could pass although
    // nothing had interrupted the builder.
    ASSERT_EQ(interruptions, 1);
    ASSERT_EQ(LiveEntries(ShownViewer().GalaxyLabels), 300);
    const float labelScale = LabelScaleForStep(ShownViewer().CurrentLabelStep);
    EXPECT_EQ(ShownViewer().CurrentLabelStep, NeutralSizeStep + 1);
    // The loop covers labels that existed at the interruption, which the handlers changed
    // directly, and labels made afterwards, which must pick up the same size, visibility and
    // rotation from the stored state.
    for (int index = 0; index < 300; ++index) {
        SCOPED_TRACE(index);
        const TText3D& label = *ShownViewer().GalaxyLabels[index];
        EXPECT_EQ(label.Scale.Z(), labelScale);
        // The clicks changed both the galaxy size and the label size, and the seat height is
        // worked out from the sphere and the label together. A label placed with either old size
        // would miss this value.
        EXPECT_EQ(label.Position.Z(), LabelSeatHeight(*ShownViewer().GalaxySpheres[index], label));
        EXPECT_FALSE(label.Visible()); // the switch went off half-way; later labels follow it
        EXPECT_EQ(label.RotationAngle.Z(), 30.0f);
    }

    // The animation is stopped first, so the listener's start click applies again during the
    // freeing. The second listener runs after the first, as Qt calls slots in the order of
    // connection, and advances the clock once more on the half-freed scene.
    QTest::mouseClick(form->BnEndAnimation, Qt::LeftButton);
    QObject::connect(form->ProgBar_Render, &QProgressBar::valueChanged, form.get(), [&](int value) {
        if (value == 50)
            TAnimationClock::Instance().Advance(1);
    });
    RenderSetAt(*form, 0);
    // The count of 2 shows that the clicks were also made while the 300 galaxies were being freed.
    // Afterwards only the small set's sphere may remain.
    EXPECT_EQ(interruptions, 2);
    EXPECT_EQ(LiveEntries(ShownViewer().GalaxySpheres), 1);
}

TEST(SceneBuilder, MakesSphereStemAndLabelPerGalaxyFromTheSetsSteps)
{
    FixtureDirectory directory;
    FixtureSet set;
    set.SphereStep = "2"; // diameter 1.5
    set.LineStep = "-3";  // width 0.05
    set.LabelStep = "4";  // scale 1.4
    set.LinesOn = "no";
    set.LabelsOn = "yes";
    set.DefaultColour = "Salmon";
    set.CameraZ = "-35";
    set.Galaxies = {{"Andromeda", 0.7, 41, 0.8, "Red", "always", "never"},
                    {"Östlich 𝕏", 10, -20, 3, "Default", "toggle", "toggle"},
                    {"C", 20, 60, 5, "DarkBlue", "never", "always"}};
    directory.WriteSet("Set", set);
    directory.WriteList({"Set"});
    auto form = OpenWindow(directory);

    ASSERT_EQ(ShownViewer().Galaxies.GalaxyCount, 3);
    EXPECT_EQ(form->LbCurrentSphereSize->text(), "2");
    EXPECT_EQ(form->LbCurrentLineSize->text(), "-3");
    EXPECT_EQ(form->LbCurrentLabelSize->text(), "4");

    // Red and DarkBlue are named by the galaxies themselves. The middle galaxy says Default and so
    // gets the set's DefaultColour, Salmon.
    TLightMaterialSource* const expectedMaterials[3] = {form->LightMaterialSource01Red.get(),
                                                        form->LightMaterialSourceSalmon.get(),
                                                        form->LightMaterialSourceDarkBlue.get()};
    // The last two words of a galaxy row rule its stem and its label. "always" and "never"
    // override the set's switches, while "toggle" follows them: with LinesOn "no" and LabelsOn
    // "yes", the middle galaxy has a hidden stem and a visible label.
    const bool stemShown[3] = {true, false, false};
    const bool labelShown[3] = {false, true, true};
    const int nameLength[3] = {9, 10, 1}; // UTF-16 code units: the double-struck X counts twice
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const TSphere& sphere = *ShownViewer().GalaxySpheres[index];
        const TCylinder& stem = *ShownViewer().GalaxyStems[index];
        const TText3D& label = *ShownViewer().GalaxyLabels[index];
        const TPoint3DDouble& position = ShownViewer().Galaxies.Positions[index];
        EXPECT_EQ(sphere.Parent(), nullptr);
        EXPECT_EQ(sphere.Projection(), TProjection::Camera);
        EXPECT_EQ(sphere.Position.X(), float(position.X));
        EXPECT_EQ(sphere.Position.Y(), float(position.Y));
        EXPECT_EQ(sphere.Position.Z(), float(position.Z));
        EXPECT_EQ(sphere.Width(), 1.5f);
        EXPECT_EQ(sphere.Height(), 1.5f);
        EXPECT_EQ(sphere.Depth(), 1.5f);
        EXPECT_EQ(sphere.MaterialSource(), expectedMaterials[index]);

        EXPECT_EQ(stem.Position.X(), sphere.Position.X());
        EXPECT_EQ(stem.Position.Y(), sphere.Position.Y());
        // The stem is centred at half the sphere's height and is as long as that height, so it
        // reaches from the grid at 0 up to the sphere's centre. A sphere at 4 has a stem of length
        // 4 centred at 2.
        EXPECT_EQ(stem.Position.Z(), sphere.Position.Z() / 2);
        EXPECT_EQ(stem.Depth(), sphere.Position.Z());
        EXPECT_EQ(stem.Width(), 0.05f);
        EXPECT_EQ(stem.Height(), 0.05f);
        EXPECT_EQ(stem.MaterialSource(), expectedMaterials[index]);
        EXPECT_EQ(stem.Visible(), stemShown[index]);

        EXPECT_EQ(label.Text(), QString::fromStdString(ShownViewer().Galaxies.Names[index]));
        // The division is done in double and rounded to float once, since EXPECT_EQ compares
        // exactly. Ten code units give 10 / 2.2, about 4.545.
        EXPECT_EQ(label.Width(), float(nameLength[index] / 2.2));
        EXPECT_EQ(label.Height(), 1.0f);
        EXPECT_FALSE(label.WordWrap());
        EXPECT_EQ(label.Sides(), unsigned(SideFront));
        EXPECT_EQ(label.MaterialSource(), form->LightMaterialSourceLabels.get());
        EXPECT_EQ(label.Scale.X(), 1.4f);
        EXPECT_EQ(label.Scale.Z(), 1.4f);
        EXPECT_EQ(label.Position.X(), sphere.Position.X());
        EXPECT_EQ(label.Position.Y(), sphere.Position.Y());
        // The label rests on top of the sphere: radius 0.75 plus half the scaled text height, 1.4
        // / 2 = 0.7, puts its centre 1.45 above the sphere's. The sum starts from the float 1.4f
        // widened to double, because plain 1.4 could round differently.
        EXPECT_EQ(label.Position.Z(), float(double(sphere.Position.Z()) + 0.75 + double(1.4f) / 2));
        EXPECT_EQ(label.Visible(), labelShown[index]);
        EXPECT_EQ(label.RotationAngle.X(), 270.0f); // facing the camera
    }
    // The lowest galaxy stands on the grid: its stem has no length.
    const auto lowest = std::min_element(ShownViewer().Galaxies.Positions.begin(), ShownViewer().Galaxies.Positions.begin() + 3,
                                         [](const auto& a, const auto& b) { return a.Z < b.Z; });
    // Only the first three positions belong to this set, so the search above stops there. The
    // iterator difference turns the lowest position into the index of its stem.
    EXPECT_EQ(ShownViewer().GalaxyStems[lowest - ShownViewer().Galaxies.Positions.begin()]->Depth(), 0.0f);

    EXPECT_EQ(form->Text3D1->Text(), "to Vernal Equinox");
    // The width is half a unit per character: "to Vernal Equinox" has 17 characters, hence 8.5.
    // The window's own texts also take the scale of the set's label step, 1.4.
    EXPECT_EQ(form->Text3D1->Width(), 8.5f);
    EXPECT_EQ(form->Text3D1->Scale.Y(), 1.4f);
    EXPECT_EQ(form->Text3D2->Text(), QString::fromStdString(ShownViewer().Galaxies.GridWidthText));
    EXPECT_EQ(form->Text3D2->Width(), float(form->Text3D2->Text().size()) / 2);
    EXPECT_EQ(form->Text3D2->Scale.Z(), 1.4f);
    EXPECT_EQ(form->Grid3D2->Position.Z(), float(-ShownViewer().Galaxies.GridDepth));
    EXPECT_FALSE(form->Grid3D2->Visible());
    EXPECT_EQ(form->Camera1->Position.Z(), -35.0f);
    EXPECT_EQ(form->LbCameraZValue->text(), "-35.00");
    // The set names no map, so the plane that carries the map image stays hidden.
    EXPECT_FALSE(form->Plane1->Visible());
}

TEST(SceneBuilder, DirectionLabelNamesTheDisplaySystemsReference)
{
    // The rows also fix the order of the set list, so the index passed to RenderSetAt picks the
    // set whose text stands in the same row.
    const std::pair<const char*, const char*> rows[] = {{"Equatorial", "to Vernal Equinox"},
                                                        {"Galactic", "to Galactic Center"},
                                                        {"Supergalactic", "to Virgo Cluster"}};
    FixtureDirectory directory;
    QStringList names;
    for (const auto& [system, text] : rows) {
        FixtureSet set;
        set.DisplaySystem = system;
        set.Galaxies = FixtureGalaxies(2);
        directory.WriteSet(system, set);
        names.append(system);
    }
    directory.WriteList(names);
    auto form = OpenWindow(directory);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(rows[index].first);
        RenderSetAt(*form, index);
        EXPECT_EQ(form->Text3D1->Text(), rows[index].second);
        EXPECT_EQ(form->Text3D1->Width(), float(form->Text3D1->Text().size()) / 2);
    }
}

TEST(SceneBuilder, PlacesHeaderTextsAndLegendRowsInWindowPixels)
{
    FixtureDirectory directory;
    FixtureSet set;
    set.Title = "Abc";
    set.HasLegend = true;
    set.Legend = {{"Red", "M31"}, {"Pink", "Dwarfs"}, {"Default", "Rest"}};
    set.Galaxies = FixtureGalaxies(2);
    FixtureSet untitled = set;
    untitled.Title = "";
    directory.WriteSet("Titled", set);
    directory.WriteSet("Untitled", untitled);
    directory.WriteList({"Titled", "Untitled"});
    auto form = OpenWindow(directory);

    ASSERT_TRUE(ShownViewer().TitleText && ShownViewer().GridCaptionText);
    EXPECT_EQ(ShownViewer().TitleText->Projection(), TProjection::Screen);
    EXPECT_EQ(ShownViewer().TitleText->Text(), "Abc");
    // The title takes 6 pixels per character, 3 * 6 = 18. Texts are positioned by their centre, so
    // a left edge at 35 puts this one at 35 + 18 / 2 = 44.
    EXPECT_EQ(ShownViewer().TitleText->Width(), 18.0f);
    EXPECT_EQ(ShownViewer().TitleText->Height(), 24.0f);
    EXPECT_EQ(ShownViewer().TitleText->Font().Size, 24.0f);
    EXPECT_EQ(ShownViewer().TitleText->Font().Style, TFontStyle::Bold);
    EXPECT_EQ(ShownViewer().TitleText->Position.X(), 9.0f + 35);
    EXPECT_EQ(ShownViewer().TitleText->Position.Y(), 110.0f);
    EXPECT_EQ(ShownViewer().GridCaptionText->Text(), QString::fromStdString(ShownViewer().Galaxies.GridCaption));
    EXPECT_EQ(ShownViewer().GridCaptionText->Font().Style, TFontStyle::Regular);
    EXPECT_EQ(ShownViewer().GridCaptionText->Width(), 6.0f * float(ShownViewer().GridCaptionText->Text().size()));
    // The caption's left edge lies 20 pixels beyond the end of the title: 35 + 18 + 20 = 73, plus
    // half its own width for the centre.
    EXPECT_EQ(ShownViewer().GridCaptionText->Position.X(), ShownViewer().GridCaptionText->Width() / 2 + 35 + 20 + 18);

    ASSERT_EQ(ShownViewer().Galaxies.LegendCount, 3);
    // Legend rows are 27 pixels apart: row n, counted from 1, stands at 27 * n + 117, which gives
    // 144, 171 and 198.
    const float sphereY[3] = {144, 171, 198};
    // Widths do not simply follow the character count: "Dwarfs" and "Rest" take 6 pixels per
    // character, but the three characters of "M31" take 30.
    const float textWidth[3] = {30, 36, 24};
    TLightMaterialSource* const materials[3] = {form->LightMaterialSource01Red.get(),
                                                form->LightMaterialSourcePink.get(),
                                                form->LightMaterialSourcePink.get()}; // Default carries
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const TSphere& sphere = *ShownViewer().LegendSpheres[row];
        const TText3D& text = *ShownViewer().LegendLabels[row];
        EXPECT_EQ(sphere.Projection(), TProjection::Screen);
        EXPECT_EQ(sphere.Position.X(), 35.0f);
        EXPECT_EQ(sphere.Position.Y(), sphereY[row]);
        EXPECT_EQ(sphere.Width(), 18.0f);
        EXPECT_EQ(sphere.MaterialSource(), materials[row]);
        EXPECT_EQ(text.Projection(), TProjection::Screen);
        EXPECT_EQ(text.Width(), textWidth[row]);
        // The text starts at 52, which is 17 pixels right of the sphere's centre at 35. For "M31"
        // the centre is 30 / 2 + 52 = 67.
        EXPECT_EQ(text.Position.X(), textWidth[row] / 2 + 52);
        EXPECT_EQ(text.Position.Y(), sphereY[row]);
        EXPECT_EQ(text.Font().Size, 23.0f);
        EXPECT_EQ(text.MaterialSource(), form->LightMaterialSourceLabels.get());
    }

    RenderSetAt(*form, 1);
    // An empty title still makes a text object, of width 0. The caption then moves left by the 18
    // pixels the title took, so its left edge is at 35 + 20 = 55.
    ASSERT_TRUE(ShownViewer().TitleText && ShownViewer().GridCaptionText);
    EXPECT_EQ(ShownViewer().TitleText->Width(), 0.0f);
    EXPECT_EQ(ShownViewer().TitleText->Position.X(), 35.0f);
    EXPECT_EQ(ShownViewer().GridCaptionText->Position.X(), ShownViewer().GridCaptionText->Width() / 2 + 55);
}

// A legend with more rows than the view holds goes on in a second column, beside the first one's
// widest text; only then: where the rows fit, they stand in one column as always.
TEST(SceneBuilder, ALegendLongerThanTheViewGoesOnInASecondColumn)
{
    constexpr int Rows = 28; // the 1306 x 855 window holds 26
    FixtureDirectory directory;
    FixtureSet set;
    set.HasLegend = true;
    for (int row = 1; row <= Rows; ++row)
        set.Legend.push_back({"Red", "row " + std::to_string(row)}); // "row 10" on: 36 pixels wide
    set.Galaxies = FixtureGalaxies(2);
    directory.WriteSet("Long", set);
    directory.WriteList({"Long"});
    auto form = OpenWindow(directory, true);
    // The expected row positions depend on this starting size, so the test stops at once if the
    // window opens with another.
    ASSERT_EQ(form->size(), QSize(1306, 855));

    // Takes row numbers counted from 1, as in the row texts and the position formula, and
    // subtracts 1 for the array.
    const auto place = [](int row) {
        return QPointF(ShownViewer().LegendSpheres[row - 1]->Position.X(),
                       ShownViewer().LegendSpheres[row - 1]->Position.Y());
    };
    // First column's sphere centre 35, then 17 to its text, 36 for the widest text and 35 on to
    // the next sphere centre: 123. Each first column here holds at least 17 rows, so it contains a
    // text 36 pixels wide.
    constexpr float SecondColumn = 35 + 17 + 36 + 35;
    struct Case {
        const char* Name;
        QSize WindowSize;
        QPointF Row26, Row27, Row28;
    };
    // In the second column the rows count from 1 again. At height 600 the first column ends with
    // row 17, so row 26 is the ninth of the second and stands at 27 * 9 + 117 = 360.
    const Case cases[] = {
        {"too short for all rows", {1306, 855}, {35, 27 * 26 + 117}, {SecondColumn, 144}, {SecondColumn, 171}},
        {"tall enough", {1306, 900}, {35, 27 * 26 + 117}, {35, 27 * 27 + 117}, {35, 27 * 28 + 117}},
        {"short", {1306, 600}, {SecondColumn, 27 * 9 + 117}, {SecondColumn, 27 * 10 + 117},
         {SecondColumn, 27 * 11 + 117}}, // 17 rows a column
    };
    // The cases share one window and nothing is rendered again, so the resize alone has to lay out
    // the legend anew. Their order goes from two columns to one and back to two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        form->resize(c.WindowSize);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == c.WindowSize; }));
        EXPECT_EQ(place(1), QPointF(35, 144));
        EXPECT_EQ(place(26), c.Row26);
        EXPECT_EQ(place(27), c.Row27);
        EXPECT_EQ(place(28), c.Row28);
        const TText3D& text = *ShownViewer().LegendLabels[Rows - 1];
        // The text must move along with its sphere. In the second column the last one is centred
        // at 123 + 17 + 36 / 2 = 158.
        EXPECT_EQ(text.Position.X(), c.Row28.x() + 17 + text.Width() / 2);
        EXPECT_EQ(text.Position.Y(), c.Row28.y());
    }
}

// Nothing was coloured since the window was made, so the first Default galaxy of a set whose own
// default is Default takes the window's red material; later ones carry the last selection.
TEST(SceneBuilder, DefaultColourThatIsDefaultCarriesTheLastMaterial)
{
    FixtureDirectory directory;
    FixtureSet set;
    set.DefaultColour = "Default";
    set.Galaxies = FixtureGalaxies(3);
    // The order of the colours matters: Default before any selection, then a named colour, then
    // Default again to show that it repeats Pink.
    set.Galaxies[0].Colour = "Default";
    set.Galaxies[1].Colour = "Pink";
    set.Galaxies[2].Colour = "Default";
    directory.WriteSet("Set", set);
    directory.WriteList({"Set"});
    auto form = OpenWindow(directory);

    EXPECT_EQ(ShownViewer().GalaxySpheres[0]->MaterialSource(), form->OwnLightMaterialSource1.get());
    EXPECT_EQ(ShownViewer().GalaxyStems[0]->MaterialSource(), form->OwnLightMaterialSource1.get());
    EXPECT_EQ(ShownViewer().GalaxySpheres[1]->MaterialSource(), form->LightMaterialSourcePink.get());
    EXPECT_EQ(ShownViewer().GalaxySpheres[2]->MaterialSource(), form->LightMaterialSourcePink.get());
    // The last selection is kept in the window's LightMaterialSource1, which is where a following
    // Default finds it.
    EXPECT_EQ(form->LightMaterialSource1, form->LightMaterialSourcePink.get());
}

TEST(SceneBuilder, FailedReadLeavesNoObjectsAndTheNextGoodReadShowsTheSetWhole)
{
    // The message list is shared between tests, so it is emptied before messages are counted.
    ShownErrorMessages().clear();
    FixtureDirectory directory;
    FixtureSet good;
    good.HasLegend = true;
    good.Legend = {{"Red", "One"}, {"Blue", "Two"}};
    good.Map = "TestMap";
    good.Galaxies = FixtureGalaxies(3);
    FixtureSet broken = good;
    // This value only marks the spot: it is written to the text as 12.345 and then replaced by
    // abc, so exactly one number of an otherwise good set cannot be read.
    broken.Galaxies[1].Declination = 12.345;
    directory.WriteSet("Good", good);
    QByteArray brokenText = QByteArray::fromStdString(SetFileText(broken));
    brokenText.replace("12.345\n", "abc\n");
    directory.WriteFile("Broken.txt", brokenText);
    directory.WriteMap("TestMap", 64);
    directory.WriteList({"Good", "Broken"});
    auto form = OpenWindow(directory);

    // Taken while the good set is shown: what is left after subtracting its 3 stems are the
    // window's permanent cylinders. For the texts, 3 galaxy labels, 2 legend labels and the 2
    // header texts are subtracted.
    const std::size_t staticCylinders = ObjectCount(*form, TObjectKind::Cylinder) - 3;
    const std::size_t staticTexts = ObjectCount(*form, TObjectKind::Text3D) - 3 - 2 - 2;
    ASSERT_TRUE(form->Plane1->Visible());
    EXPECT_FALSE(form->LightMaterialSourcePlane->Texture().isNull());

    RenderSetAt(*form, 1);
    ASSERT_EQ(ShownErrorMessages().size(), 1);
    EXPECT_TRUE(ShownErrorMessages()[0].contains("'abc'")) << ShownErrorMessages()[0].toStdString();
    // The good set shown before must be gone as well. A failed read leaves an empty scene with
    // zero counts, not the previous set and not the part of the new one that came before the
    // error.
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 0);
    EXPECT_EQ(ShownViewer().Galaxies.LegendCount, 0);
    EXPECT_EQ(ObjectCount(*form, TObjectKind::Sphere), 0u);
    EXPECT_EQ(ObjectCount(*form, TObjectKind::Cylinder), staticCylinders);
    EXPECT_EQ(ObjectCount(*form, TObjectKind::Text3D), staticTexts);
    EXPECT_FALSE(ShownViewer().TitleText || ShownViewer().GridCaptionText);
    EXPECT_FALSE(form->Plane1->Visible());

    // The window stays usable: handlers find nothing to touch, and a render frees nothing twice.
    QTest::mouseClick(form->BnIncreaseLabelSize, Qt::LeftButton);
    QTest::mouseClick(form->BtnLegendOnOff, Qt::LeftButton);
    QTest::mouseClick(form->BnBitmapOnOff, Qt::LeftButton);
    EXPECT_FALSE(form->Plane1->Visible());
    // Rendering the broken set again starts from an already empty scene and must report the error
    // once more, bringing the total to 2.
    RenderSetAt(*form, 1);
    EXPECT_EQ(ShownErrorMessages().size(), 2);

    RenderSetAt(*form, 0);
    EXPECT_EQ(ShownErrorMessages().size(), 2);
    // 3 galaxy spheres and 2 legend spheres. Together with the two counts below, this shows that
    // the failed reads left no extra objects behind and that none are missing.
    EXPECT_EQ(ObjectCount(*form, TObjectKind::Sphere), 3u + 2u);
    EXPECT_EQ(ObjectCount(*form, TObjectKind::Cylinder), staticCylinders + 3);
    EXPECT_EQ(ObjectCount(*form, TObjectKind::Text3D), staticTexts + 3 + 2 + 2);
    EXPECT_TRUE(form->Plane1->Visible());
    // The legend button was clicked while the scene was empty, yet the good set must come up with
    // its legend shown.
    EXPECT_TRUE(ShownViewer().LegendVisible);
    EXPECT_TRUE(ShownViewer().TitleText->Visible());
}

} // namespace
