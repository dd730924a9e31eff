// Colour By and Size By on the real window: the menus and the panel choose through the model, the
// spheres, stems, labels and legend follow, the colour bar and the size key lie in the view's
// corners of every picture, and File colours leave the picture exactly as it was.
#include "viewer/features/colouring/ColourBy.h"
#include "colour/ColourBar.h"
#include "colour/SizeKey.h"
#include "render/SceneView.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownPixels.h"
#include "viewer/features/colouring/GalaxyLooks.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/subsets/RangeFilter.h"
#include "viewer/window/SizeTables.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Galaxies at these distances (Mpc), spread over the sky so that none hides another.
constexpr double Distances[] = {12, 2, 30, 7, 20};
// Positions in Distances, which are also the galaxies' positions in the set: 2 Mpc at 1 and 30 Mpc
// at 2. These two span the distances, so a range taken from the data puts them at 0 and 1 on the
// colour map.
constexpr int Nearest = 1;
constexpr int Farthest = 2;
constexpr int ColourLevels = 3; // a colour read back may differ from the one drawn by this much

// Every test begins with its own program directory of two sets and a window opened on "Distances",
// the first in the list. Tests then act through menus, panel widgets and button handlers, and read
// the outcome from the viewer, the scene or a rendered picture.
class ColourByTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The message list outlives a single test, so it is emptied here. Otherwise a count such
        // as the one after a mistyped range would include messages of earlier tests.
        ShownErrorMessages().clear();
        FixtureSet set;
        set.Title = "Distances";
        set.HasLegend = true;
        set.Legend = {{"Red", "red galaxies"}, {"Yellow", "yellow galaxies"}};
        // The galaxies alternate Yellow, Red, Yellow, Red, Yellow while the legend lists Red
        // first. A galaxy's class therefore differs from the order in which colours first appear:
        // galaxy 0 belongs to row 1 and galaxy 1 to row 0.
        for (std::size_t i = 0; i < std::size(Distances); ++i) {
            FixtureGalaxy galaxy;
            galaxy.Name = "D" + std::to_string(i);
            galaxy.RightAscension = 1.0 + 4.5 * double(i);
            galaxy.Declination = i % 2 ? 20 : -15;
            galaxy.Distance = Distances[i];
            galaxy.Colour = i % 2 ? "Red" : "Yellow";
            set.Galaxies.push_back(galaxy);
        }
        Program.WriteSet("Distances", set);
        FixtureSet other = set;
        other.Title = "Other";
        // Keeps the distances 12, 2 and 30, so Nearest and Farthest are valid positions in this
        // set too.
        other.Galaxies.resize(3);
        Program.WriteSet("Other", other);
        Program.WriteList({"Distances", "Other"});
        // Built last, because the sets and the list must be on disk before the window opens on
        // them.
        Window = std::make_unique<TFeatureWindow>(Program);
    }

    TForm1& Form() const { return Window->Form(); }
    TViewer& Viewer() const { return *Window->Viewer; }
    TColourBy& Colour() const { return *Window->Features.Colour; }

    // The entry of menu (or of one of its submenus) with this text, ampersands left out.
    static QAction* Entry(QMenu* menu, const QString& text)
    {
        // Searches depth first and returns the first match, testing an entry's own text before
        // going into its submenu. The ampersands are removed from a copy, so the menu keeps its
        // text. A doubled "&&" loses both signs here, so a name holding an ampersand can't be
        // found this way.
        for (QAction* action : menu->actions()) {
            if (action->text().remove('&') == text)
                return action;
            if (action->menu())
                if (QAction* inner = Entry(action->menu(), text))
                    return inner;
        }
        return nullptr;
    }
    void Choose(QMenu* menu, const QString& text)
    {
        QAction* action = Entry(menu, text);
        // A failed assertion leaves this helper alone, not the test that called it, so the test's
        // later expectations run on without the choice having been made.
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    }

    void Show(const QString& set)
    {
        // Picking a name in the box is followed by the render button's handler, as a person would
        // do it. A name not in the box gives -1, which clears the choice instead of reporting an
        // error.
        Form().CBxGalaxySet->setCurrentIndex(Form().CBxGalaxySet->findText(set));
        Form().BtnRenderClick();
    }

    // One entry for each live galaxy. An empty entry means that the sphere has no colour of its
    // own, which is the state under File colours; it is not the same as holding the file's colour
    // as an override.
    std::vector<std::optional<TAlphaColor>> SphereColours() const
    {
        std::vector<std::optional<TAlphaColor>> colours;
        Viewer().ForEachLiveGalaxy(Viewer().GalaxySpheres,
                                   [&](const TSphere& sphere, int) { colours.push_back(sphere.OwnColor()); });
        return colours;
    }

    // Declared before Window, so that it is destroyed after it: the window goes while its
    // directory still exists.
    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window;
};

TEST_F(ColourByTest, DistanceFromTheMenuColoursSpheresAndStemsAlongTheMapAndFileColoursGiveThemBack)
{
    EXPECT_TRUE(Entry(Colour().ColourByMenu(), "File colours")->isChecked());
    EXPECT_TRUE(Form().Scene.ScreenPictures().empty());

    Choose(Colour().ColourByMenu(), "Distance");
    EXPECT_EQ(Viewer().Colouring().ColourBy, "distance");
    // With no range typed, the scale runs over the data from 2 to 30, so the nearest galaxy falls
    // at 0 and the farthest at 1, the two ends of the map.
    EXPECT_EQ(Viewer().GalaxySpheres[Nearest]->OwnColor(), ColourMapColour(TColourMap::Viridis, 0));
    EXPECT_EQ(Viewer().GalaxySpheres[Farthest]->OwnColor(), ColourMapColour(TColourMap::Viridis, 1));
    for (int i = 0; i < int(std::size(Distances)); ++i)
        EXPECT_EQ(Viewer().GalaxyStems[i]->OwnColor(), Viewer().GalaxySpheres[i]->OwnColor()) << "stem " << i;
    EXPECT_EQ(Form().Scene.ScreenPictures().size(), 1u) << "the colour bar";

    Choose(Colour().ColourByMenu(), "Plasma");
    // Flipping turns the fraction round: the nearest, at 0 before, now takes the colour at 1. The
    // entry is a switch, so choosing it a second time would turn the map back.
    Choose(Colour().ColourByMenu(), "Flip Map");
    EXPECT_EQ(Viewer().GalaxySpheres[Nearest]->OwnColor(), ColourMapColour(TColourMap::Plasma, 1));

    Choose(Colour().ColourByMenu(), "File colours");
    // The override itself has to be gone, even though a map and a flip were chosen in between.
    for (const auto& colour : SphereColours())
        EXPECT_FALSE(colour);
    EXPECT_FALSE(Viewer().GalaxyStems[Nearest]->OwnColor());
    EXPECT_TRUE(Form().Scene.ScreenPictures().empty());
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

// A class's colour goes by its legend row. The fixture's order matters here: numbering classes as
// the galaxies bring them up would give yellow the first colour and fail the test.
TEST_F(ColourByTest, ClassesColourTheGalaxiesAndTheLegendsRowsAlike)
{
    Choose(Colour().ColourByMenu(), "Class");
    EXPECT_EQ(Viewer().LegendSpheres[0]->OwnColor(), ClassColour(0));
    EXPECT_EQ(Viewer().LegendSpheres[1]->OwnColor(), ClassColour(1));
    EXPECT_EQ(Viewer().GalaxySpheres[1]->OwnColor(), ClassColour(0)); // red, the first row
    EXPECT_EQ(Viewer().GalaxySpheres[0]->OwnColor(), ClassColour(1)); // yellow, the second
    EXPECT_TRUE(Form().Scene.ScreenPictures().empty()) << "classes are told by the legend, not a bar";
}

TEST_F(ColourByTest, ValuesOutsideATypedRangeCanBeHiddenAndStayHiddenThroughTheLabelSwitch)
{
    Colour().Panel()->show();
    auto* range = Colour().Panel()->findChild<QLineEdit*>("ColourRange");
    ASSERT_NE(range, nullptr);
    Choose(Colour().ColourByMenu(), "Distance");
    // Setting the text from code does not emit editingFinished, which Qt sends when a person
    // presses Return or leaves the field. The test emits it, or the panel would not read the new
    // range.
    range->setText("5:25");
    emit range->editingFinished();
    // Of 12, 2, 30, 7 and 20, the range 5 to 25 leaves out 2 and 30, which are Nearest and
    // Farthest. Typing a range also unticks the entry that takes it from the data.
    EXPECT_EQ(Viewer().Colouring().Quantity.TypedRange, (TValueRange{5, 25}));
    EXPECT_FALSE(Entry(Colour().ColourByMenu(), "Range From the Data")->isChecked());
    EXPECT_EQ(Viewer().GalaxySpheres[Nearest]->OwnColor(), ColourMapColour(TColourMap::Viridis, 0))
        << "clamped";

    // Until this choice, values outside the range are still drawn, in the colour of the end they
    // pass: 2 is coloured as 5. Now the whole galaxy goes, with its stem and label.
    Choose(Colour().ColourByMenu(), "Hidden");
    for (const int hidden : {Nearest, Farthest}) {
        EXPECT_FALSE(Viewer().GalaxySpheres[hidden]->Visible());
        EXPECT_FALSE(Viewer().GalaxyStems[hidden]->Visible());
        EXPECT_FALSE(Viewer().GalaxyLabels[hidden]->Visible());
    }
    EXPECT_TRUE(Viewer().GalaxyLabels[0]->Visible());
    // Labels off and on again. Switching them on must pass over galaxies hidden by the range,
    // while galaxy 0, at 12, gets its label back.
    Form().BtnLabelsOnOffClick();
    Form().BtnLabelsOnOffClick();
    EXPECT_FALSE(Viewer().GalaxyLabels[Nearest]->Visible());
    EXPECT_TRUE(Viewer().GalaxyLabels[0]->Visible());

    // This text does not have the form MIN:MAX. It must give exactly one message, leave the range
    // in the model as it was, and put the last good text back in the field.
    range->setText("25:5:");
    emit range->editingFinished();
    ASSERT_EQ(ShownErrorMessages().size(), 1);
    EXPECT_TRUE(ShownErrorMessages().first().startsWith("A range is typed as MIN:MAX"))
        << ShownErrorMessages().first().toStdString();
    EXPECT_EQ(Viewer().Colouring().Quantity.TypedRange, (TValueRange{5, 25})) << "kept";
    EXPECT_EQ(range->text(), "5:25");
}

TEST_F(ColourByTest, SizeBySpreadsTheSpheresBetweenItsTwoStepsThroughASizeStep)
{
    Choose(Colour().SizeByMenu(), "Distance");
    const TColouring& colouring = Viewer().Colouring();
    // Run once after choosing the quantity and again after a size step, because the button's
    // handler also sets sphere sizes and must not bring them all to one size. Width is checked on
    // one sphere and depth on the other, and the label must sit where its sphere's present size
    // puts it.
    const auto expectSizes = [&] {
        EXPECT_FLOAT_EQ(Viewer().GalaxySpheres[Nearest]->Width(), SphereSizeForStep(colouring.SmallestStep));
        EXPECT_FLOAT_EQ(Viewer().GalaxySpheres[Farthest]->Depth(), SphereSizeForStep(colouring.LargestStep));
        EXPECT_FLOAT_EQ(Viewer().GalaxyLabels[Farthest]->Position.Z(),
                        LabelSeatHeight(*Viewer().GalaxySpheres[Farthest], *Viewer().GalaxyLabels[Farthest]));
    };
    expectSizes();
    Form().BnIncreaseGalaxySizeClick();
    expectSizes();

    Choose(Colour().SizeByMenu(), "Off");
    // Without a sizing quantity the spheres share one step again, the current one, which is read
    // after the button has been used.
    EXPECT_FLOAT_EQ(Viewer().GalaxySpheres[Farthest]->Width(), SphereSizeForStep(Viewer().CurrentSphereStep));
}

TEST_F(ColourByTest, EachSetComesBackAsItWasColoured)
{
    // The colouring belongs to the set. "Other" must open with File colours although "Distances"
    // was just coloured, and going back must restore Declination in both the menu and the spheres
    // without a new choice.
    Choose(Colour().ColourByMenu(), "Declination");
    Show("Other");
    EXPECT_TRUE(Entry(Colour().ColourByMenu(), "File colours")->isChecked());
    EXPECT_FALSE(Viewer().GalaxySpheres[0]->OwnColor());
    Show("Distances");
    EXPECT_TRUE(Entry(Colour().ColourByMenu(), "Declination")->isChecked());
    EXPECT_TRUE(Viewer().GalaxySpheres[0]->OwnColor());
}

TEST_F(ColourByTest, ATablesNumericColumnsColourSizeAndFilterWithTheirNameAndUnit)
{
    // The second line holds units, so the rows A to D become galaxies 0 to 3. Vel runs from 300
    // for A to 2000 for D and is empty for B; type holds text, as name does.
    Program.WriteFile("small.csv", "name,ra,dec,dist,Vel,type\n"
                                   ",deg,deg,Mpc,km/s,\n"
                                   "A,10,5,3,300,Sc\n"
                                   "B,100,-5,12,,E\n"
                                   "C,200,15,7,900,\n"
                                   "D,300,-15,20,2000,Sc\n");
    ASSERT_EQ(Window->Features.Open->OpenFiles({Program.Path() + "small.csv"}), 1);
    auto* panelChoice = Colour().Panel()->findChild<QComboBox*>("ColourBy");
    ASSERT_NE(panelChoice, nullptr);
    // Each numeric column must be offered in both menus and in the panel's box, with its unit in
    // brackets after the name.
    for (const QString text : {"dist (Mpc)", "Vel (km/s)"}) {
        EXPECT_TRUE(Entry(Colour().ColourByMenu(), text)) << text.toStdString();
        EXPECT_TRUE(Entry(Colour().SizeByMenu(), text)) << text.toStdString();
        EXPECT_GE(panelChoice->findText(text), 0) << text.toStdString();
    }
    EXPECT_FALSE(Entry(Colour().ColourByMenu(), "name")) << "a text column";

    Choose(Colour().ColourByMenu(), "Vel (km/s)");
    // The unit belongs to the text shown; the model knows the column by its bare name. Code that
    // looks a quantity up from a menu text has to keep the two apart.
    EXPECT_EQ(Viewer().Colouring().ColourBy, "Vel");
    EXPECT_EQ(panelChoice->currentText(), "Vel (km/s)");
    EXPECT_EQ(Viewer().GalaxySpheres[0]->OwnColor(), ColourMapColour(TColourMap::Viridis, 0));
    // An empty cell gets the colour for missing values. Read as 0 it would have become the low end
    // of the range and moved A away from the map's start.
    EXPECT_EQ(Viewer().GalaxySpheres[1]->OwnColor(), MissingValueColour);
    EXPECT_EQ(Viewer().GalaxySpheres[3]->OwnColor(), ColourMapColour(TColourMap::Viridis, 1));
    // Asserted and not merely expected, since the next lines read through it.
    ASSERT_TRUE(Viewer().Looks().Bar);
    EXPECT_EQ(Viewer().Looks().Bar->Name, "Vel");
    EXPECT_EQ(Viewer().Looks().Bar->Unit, "km/s");
    Choose(Colour().SizeByMenu(), "dist (Mpc)");
    EXPECT_FLOAT_EQ(Viewer().GalaxySpheres[3]->Width(), SphereSizeForStep(Viewer().Colouring().LargestStep));

    // The range filter offers the same columns.
    Window->Features.RangeFilter->AskForFilter();
    // The dialog stays open after AskForFilter has returned, which lets the test fill it in and
    // press its button in plain sequence.
    QDialog* filter = Window->Features.RangeFilter->FilterDialog();
    ASSERT_TRUE(filter);
    auto* quantity = filter->findChild<QComboBox*>("Quantity");
    ASSERT_TRUE(quantity);
    // This box lists the bare name "Vel", unlike the menus, yet the filter made from it is named
    // "Vel (km/s)". Choosing the quantity fills in the limits from the data, 300 and 2000, with
    // B's empty cell left out.
    quantity->setCurrentIndex(quantity->findText("Vel"));
    EXPECT_DOUBLE_EQ(filter->findChild<QDoubleSpinBox*>("Minimum")->value(), 300);
    EXPECT_DOUBLE_EQ(filter->findChild<QDoubleSpinBox*>("Maximum")->value(), 2000);
    filter->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(Viewer().Filter());
    EXPECT_EQ(Viewer().Filter()->Name, "Vel (km/s)");

    // A set file offers its own quantities only.
    Show("Distances");
    // The choices are made anew for the set shown. A column left over from the table would offer a
    // quantity that these galaxies don't have.
    EXPECT_FALSE(Entry(Colour().ColourByMenu(), "Vel (km/s)"));
    EXPECT_EQ(panelChoice->findText("Vel (km/s)"), -1);
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

// A column's name is shown in the menus as it is written: an "&" in it is no shortcut key.
TEST_F(ColourByTest, AColumnNameWithAnAmpersandIsShownAsWritten)
{
    // There is no line of units here: the data begin on the second line, so the column is offered
    // by its name alone.
    Program.WriteFile("colours.csv", "name,ra,dec,dist,B&V\n"
                                     "A,10,5,3,0.4\n"
                                     "B,100,-5,12,0.9\n");
    ASSERT_EQ(Window->Features.Open->OpenFiles({Program.Path() + "colours.csv"}), 1);
    for (QMenu* menu : {Colour().ColourByMenu(), Colour().SizeByMenu()}) {
        // Kept in a variable because actions() returns a list by value, and both iterators given
        // to the search must come from the same list.
        const QList<QAction*> actions = menu->actions();
        // Qt derives the icon text by dropping the shortcut mark and turning "&&" into "&". An
        // entry written "B&&V" thus reads "B&V" here, while an unescaped "B&V" would read "BV" and
        // not be found.
        const auto entry = std::find_if(actions.begin(), actions.end(),
                                        [](QAction* action) { return action->iconText() == "B&V"; });
        ASSERT_NE(entry, actions.end()) << "the menu shows B&V, not BV with V as its key";
        (*entry)->trigger();
    }
    // The doubled sign is for the menu's display alone and must not get into the quantity's name
    // in the model.
    EXPECT_EQ(Viewer().Colouring().ColourBy, "B&V");
    EXPECT_EQ(Viewer().Colouring().SizeBy, "B&V");
}

// A magnitude is smaller for a brighter galaxy: sized by one, the brightest is the biggest, shown as
// a checked choice a person may undo; another quantity goes the usual way until asked. The size key
// in the view's bottom-left corner shows the sizes with their values.
TEST_F(ColourByTest, SizeByAMagnitudeMakesTheBrightestTheBiggestAndTheKeyTellsTheSizes)
{
    Program.WriteFile("bright.csv", "name,ra,dec,dist,Vmag,Vel\n"
                                    ",deg,deg,Mpc,mag,km/s\n"
                                    "A,10,5,3,8,300\n"
                                    "B,100,-5,12,12,900\n"
                                    "C,200,15,7,15,2000\n"
                                    "D,300,-15,20,10,1200\n");
    ASSERT_EQ(Window->Features.Open->OpenFiles({Program.Path() + "bright.csv"}), 1);
    const QSize size(900, 600);
    const QRect keyCorner(0, size.height() - 140, 220, 140);
    // The corner as it looks with no size key, taken before any sizing. Later pictures are
    // compared with it, both to see the key appear and to see it leave nothing behind.
    const QImage unsized = RenderScenePicture(Form(), size, 1).copy(keyCorner);
    auto* invertBox = Colour().Panel()->findChild<QCheckBox*>("SizeInverted");
    ASSERT_NE(invertBox, nullptr);
    const float smallest = SphereSizeForStep(Viewer().Colouring().SmallestStep);
    const float largest = SphereSizeForStep(Viewer().Colouring().LargestStep);
    const auto width = [this](int galaxy) { return Viewer().GalaxySpheres[galaxy]->Width(); };
    // The rows run in this order on one window, each from the state the last one left. The third
    // turns Vel round by hand, and the fourth shows that choosing a quantity sets the direction
    // afresh.
    const struct {
        const char* Choice;
        bool ByMenu; // else the panel's box
        bool Inverted;
        int Biggest, Smallest;
    } rows[] = {
        {"Vmag (mag)", false, true, 0, 2},  // a magnitude: 8 the biggest, 15 the smallest
        {"Vel (km/s)", false, false, 2, 0}, // 2000 the biggest
        {"Vel (km/s)", true, true, 0, 2},   // turned round in the menu: 300 the biggest
        {"Vmag (mag)", false, true, 0, 2},  // another quantity chosen: as it asks again
    };
    // A row with ByMenu set triggers the switch for the quantity already chosen, and its Choice
    // serves only to name the trace. The other rows choose their quantity in the Size By menu.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Choice) + (row.ByMenu ? ", turned round" : ""));
        if (row.ByMenu)
            Choose(Colour().SizeByMenu(), "Smallest Value Largest");
        else
            Choose(Colour().SizeByMenu(), row.Choice);
        EXPECT_EQ(Entry(Colour().SizeByMenu(), "Smallest Value Largest")->isChecked(), row.Inverted);
        EXPECT_EQ(invertBox->isChecked(), row.Inverted);
        EXPECT_FLOAT_EQ(width(row.Biggest), largest);
        EXPECT_FLOAT_EQ(width(row.Smallest), smallest);

        // The key: the high end on top, each sphere as large against the others as the galaxies'.
        ASSERT_TRUE(Viewer().Looks().SizeKey);
        const TSizeKeyPicture key = SizeKeyPicture(*Viewer().Looks().SizeKey, 1);
        ASSERT_EQ(key.Entries.size(), 3u);
        // The high value stays on top whichever way the sizes run; only the spheres change places.
        EXPECT_GT(key.Entries.front().Value, key.Entries.back().Value);
        const int top = key.Entries.front().Sphere.width();
        const int bottom = key.Entries.back().Sphere.width();
        // As the high value is on top, the upper sphere is the larger exactly when sizing is not
        // inverted. For Vmag the top entry is the faint end and so has the smaller sphere.
        EXPECT_EQ(top > bottom, !row.Inverted) << top << " against " << bottom;
        // The key's spheres are measured in whole pixels, so their ratio can only come near that
        // of the galaxies' sizes; half a unit is allowed.
        EXPECT_NEAR(double(std::max(top, bottom)) / std::min(top, bottom), largest / smallest, 0.5);
        const QImage corner = RenderScenePicture(Form(), size, 1).copy(keyCorner);
        EXPECT_GT(testpixels::DifferingShare(unsized, corner), 0.02) << "the key stands in the corner";
    }
    Choose(Colour().SizeByMenu(), "Off");
    EXPECT_FALSE(Viewer().Looks().SizeKey);
    // With no quantity chosen there is nothing to turn round, so the switch is disabled.
    EXPECT_FALSE(Entry(Colour().SizeByMenu(), "Smallest Value Largest")->isEnabled());
    EXPECT_EQ(RenderScenePicture(Form(), size, 1).copy(keyCorner), unsized) << "the key goes with the sizing";
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

TEST_F(ColourByTest, TheSelectionCrossFitsTheSphereSizedByAQuantityThroughSizeSteps)
{
    // The longest side of the visible cylinders made of the selection's material, measured in
    // widths of the selected sphere. A constant result means that the cross grows and shrinks with
    // its sphere.
    const auto crossReach = [this] {
        float longest = 0;
        for (const TObject3D* object : Form().Scene.ObjectsOfKind(TObjectKind::Cylinder))
            if (object->Visible() && object->MaterialSource() &&
                object->MaterialSource()->Name() == "SelectionMarker")
                longest = std::max({longest, object->Width(), object->Height(), object->Depth()});
        return longest / Viewer().GalaxySpheres[Farthest]->Width();
    };
    Window->Features.Selection->Select(Farthest);
    const float reach = crossReach();
    // Guards the comparisons below: if no marker were found the reach would be 0 each time, and
    // equal values would prove nothing.
    ASSERT_GT(reach, 1);
    // Farthest takes the largest step when sized by distance, so the cross has to be refitted
    // though the selection itself does not change.
    Choose(Colour().SizeByMenu(), "Distance");
    EXPECT_FLOAT_EQ(crossReach(), reach) << "a size chosen";
    Form().BnIncreaseGalaxySizeClick();
    EXPECT_FLOAT_EQ(crossReach(), reach) << "a size step";
    Choose(Colour().SizeByMenu(), "Off");
    EXPECT_FLOAT_EQ(crossReach(), reach) << "sizing off";
}

TEST_F(ColourByTest, AHiddenGalaxysLabelStaysHiddenOnceItIsNoLongerSelected)
{
    Colour().Panel()->show();
    Choose(Colour().ColourByMenu(), "Distance");
    auto* range = Colour().Panel()->findChild<QLineEdit*>("ColourRange");
    // The nearest galaxy, at 2, lies below 5 and is hidden by the choice that follows.
    range->setText("5:25");
    emit range->editingFinished();
    Choose(Colour().ColourByMenu(), "Hidden");
    ASSERT_FALSE(Viewer().GalaxySpheres[Nearest]->Visible());
    // Selecting and clearing both touch the galaxy's label. Clearing must leave it as the range
    // demands, not simply turn it on again.
    Window->Features.Selection->Select(Nearest);
    Window->Features.Selection->ClearSelection();
    EXPECT_FALSE(Viewer().GalaxyLabels[Nearest]->Visible());
    EXPECT_FALSE(Viewer().GalaxySpheres[Nearest]->Visible());
}

// A range a few doubles wide is kept as typed, shown back with every digit it needs, and coloured
// (its ticks once never ended).
TEST_F(ColourByTest, ARangeAFewDoublesWideIsKeptAsTypedAndColours)
{
    Colour().Panel()->show();
    auto* range = Colour().Panel()->findChild<QLineEdit*>("ColourRange");
    ASSERT_NE(range, nullptr);
    Choose(Colour().ColourByMenu(), "Distance");
    // Between 16 and 32 doubles lie about 3.6e-15 apart, so these two limits are neighbours and
    // nothing fits between them. Formatting with fewer digits would show both as 16.4 and collapse
    // the range when it is read back.
    range->setText("16.4:16.400000000000002");
    emit range->editingFinished();
    EXPECT_EQ(Viewer().Colouring().Quantity.TypedRange, (TValueRange{16.4, 16.400000000000002}));
    EXPECT_EQ(range->text(), "16.4:16.400000000000002");
    emit range->editingFinished(); // the text shown reads back as the same range
    EXPECT_EQ(Viewer().Colouring().Quantity.TypedRange, (TValueRange{16.4, 16.400000000000002}));
    // No distance lies inside so narrow a range: 12, 2 and 7 fall below it, 30 and 20 above. Each
    // is clamped to an end of the map.
    EXPECT_EQ(Viewer().GalaxySpheres[Nearest]->OwnColor(), ColourMapColour(TColourMap::Viridis, 0));
    EXPECT_EQ(Viewer().GalaxySpheres[Farthest]->OwnColor(), ColourMapColour(TColourMap::Viridis, 1));
    ASSERT_EQ(Form().Scene.ScreenPictures().size(), 1u) << "the colour bar";
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

// A log scale over values none of which is above 0 leaves every sphere grey: the status bar says why
// and what to do, until the colouring colours again.
TEST_F(ColourByTest, ALogScaleThatColoursNoGalaxySaysWhyInTheStatusBar)
{
    // Declinations of -10, -30 and -50: none is above 0, so a log scale has no galaxy to place.
    FixtureSet south;
    south.Title = "South";
    for (int i = 0; i < 3; ++i) {
        FixtureGalaxy galaxy;
        galaxy.Name = "S" + std::to_string(i);
        galaxy.RightAscension = 2.0 + 6 * i;
        galaxy.Declination = -10.0 - 20 * i;
        galaxy.Distance = 5.0 + i;
        south.Galaxies.push_back(galaxy);
    }
    // The old window is closed before its sets are replaced. Assigning the new one directly would
    // build it while the old was still open, since the old is destroyed only after the new exists.
    Window.reset();
    Program.WriteSet("South", south);
    Program.WriteList({"South"});
    Window = std::make_unique<TFeatureWindow>(Program);

    Choose(Colour().ColourByMenu(), "Declination");
    EXPECT_TRUE(Window->Status().isEmpty()) << Window->Status().toStdString();
    Choose(Colour().ColourByMenu(), "Log");
    EXPECT_EQ(Window->Status(), "Colour by Declination: a log scale takes only values above 0 and no galaxy has "
                                "one, so all are grey. Choose the linear or square-root scale (View > Colour By > "
                                "Scale).");
    // The galaxies turn grey and are not left in the colours of the linear scale.
    for (const auto& colour : SphereColours())
        EXPECT_EQ(colour, MissingValueColour);
    Choose(Colour().ColourByMenu(), "Linear");
    EXPECT_TRUE(Window->Status().isEmpty()) << Window->Status().toStdString();
    EXPECT_NE(SphereColours().front(), MissingValueColour);
}

// The legend's classes and file colours say nothing of a quantity's colours: while one colours the
// galaxies the legend's rows go, whatever the legend switch does meanwhile, and the colour bar is
// the key; the title and the caption stay.
TEST_F(ColourByTest, WhileAQuantityColoursTheGalaxiesTheLegendsRowsGoAndTheColourBarIsTheKey)
{
    const QSize size(900, 600);
    // Looks at one pixel inside the first row's ball, a place that holds for this picture size.
    // The sum of the channels runs from 0 to 765; a ball in its file colour or in grey passes 90,
    // the background does not.
    const auto legendSphereShown = [&] {
        const QColor first = RenderScenePicture(Form(), size, 1).pixelColor(35, 144);
        return first.red() + first.green() + first.blue() > 90;
    };
    // True only when both rows are shown in full. Its negation would be met by a single hidden
    // part, so the loop below checks each ball and label for itself.
    const auto rowsVisible = [this] {
        return Viewer().LegendSpheres[0]->Visible() && Viewer().LegendLabels[0]->Visible() &&
               Viewer().LegendSpheres[1]->Visible() && Viewer().LegendLabels[1]->Visible();
    };
    ASSERT_TRUE(legendSphereShown());
    Choose(Colour().ColourByMenu(), "Distance");
    for (const int row : {0, 1}) {
        EXPECT_FALSE(Viewer().LegendSpheres[row]->Visible()) << row;
        EXPECT_FALSE(Viewer().LegendLabels[row]->Visible()) << row;
    }
    EXPECT_FALSE(legendSphereShown()) << "no grey ball where the legend was";
    EXPECT_TRUE(Viewer().TitleText->Visible() && Viewer().GridCaptionText->Visible());
    // The second click switches the legend on again, yet the rows must stay away while distance
    // colours the galaxies.
    Form().BtnLegendOnOffClick();
    Form().BtnLegendOnOffClick();
    EXPECT_FALSE(Viewer().LegendSpheres[0]->Visible()) << "the legend switched off and on again";

    Choose(Colour().ColourByMenu(), "Class");
    EXPECT_TRUE(rowsVisible());
    EXPECT_EQ(Viewer().LegendSpheres[1]->OwnColor(), ClassColour(1));
    Choose(Colour().ColourByMenu(), "Distance");
    // The switch is remembered even though the rows are already gone. File colours alone then do
    // not bring them back; it takes another click.
    Form().BtnLegendOnOffClick(); // off while the quantity colours
    Choose(Colour().ColourByMenu(), "File colours");
    EXPECT_FALSE(Viewer().LegendSpheres[0]->Visible()) << "the legend is off";
    Form().BtnLegendOnOffClick();
    EXPECT_TRUE(rowsVisible());
    EXPECT_FALSE(Viewer().LegendSpheres[0]->OwnColor()) << "its file colour";
    EXPECT_TRUE(legendSphereShown());
}

// The mean colour of the pixels of a small square around point.
QColor MeanColour(const QImage& picture, QPointF point, int half = 1)
{
    // With half at 1 this averages nine pixels, so one stray pixel weighs little. The point is cut
    // to whole pixels: 10.7 becomes 10 and covers 9 to 11. The square must lie inside the picture,
    // and half must not be negative, or count would be 0.
    int red = 0, green = 0, blue = 0, count = 0;
    for (int y = int(point.y()) - half; y <= int(point.y()) + half; ++y)
        for (int x = int(point.x()) - half; x <= int(point.x()) + half; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            red += colour.red();
            green += colour.green();
            blue += colour.blue();
            ++count;
        }
    return QColor(red / count, green / count, blue / count);
}

TEST_F(ColourByTest, ThePictureShowsTheNearestInTheMapsLowEndTheFarthestInItsHighEndAndTheBar)
{
    const QSize size(900, 600);
    const QImage before = RenderScenePicture(Form(), size, 1);
    Choose(Colour().ColourByMenu(), "Distance");
    const QImage coloured = RenderScenePicture(Form(), size, 1);

    const auto shownAt = [&](int galaxy) {
        // The sphere's own origin taken through its full matrix gives its centre in the scene,
        // which the camera then projects into a picture of this size.
        const QVector3D centre = Viewer().GalaxySpheres[galaxy]->AbsoluteMatrix().map(QVector3D());
        const std::optional<QVector3D> place = Form().Camera1->ProjectToWindow(centre, size);
        // An expectation and not an assertion, because gtest's fatal assertions need a function
        // returning void. A failed projection is reported and an invalid colour returned.
        EXPECT_TRUE(place);
        return place ? MeanColour(coloured, place->toPointF()) : QColor();
    };
    // Viridis runs from a dark violet (blue over red over green) to a yellow (red and green over blue).
    const QColor nearest = shownAt(Nearest);
    // Spheres are judged by how their channels stand to one another, with margins, while the flat
    // bar below is compared with the map's colours themselves.
    EXPECT_GT(nearest.blue(), nearest.green() + 20) << qPrintable(nearest.name());
    EXPECT_GT(nearest.red(), nearest.green()) << qPrintable(nearest.name());
    const QColor farthest = shownAt(Farthest);
    EXPECT_GT(farthest.red(), farthest.blue() + 60) << qPrintable(farthest.name());
    EXPECT_GT(farthest.green(), farthest.blue() + 60) << qPrintable(farthest.name());

    // The bar in the bottom-right corner, painted for the picture's scale, its ramp's ends exactly
    // the map's: drawn texel for pixel.
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QImage picture = scale == 1 ? coloured : RenderScenePicture(Form(), size, scale);
        const TColourBarPicture bar = ColourBarPicture(*Viewer().Looks().Bar, scale);
        // Margin and bar are both given in the picture's own pixels, so the margin is multiplied
        // by the scale and the corner is measured from the rendered picture, not from size.
        const QPoint corner(picture.width() - scale * ColourBarMargin - bar.Picture.width(),
                            picture.height() - scale * ColourBarMargin - bar.Picture.height());
        const auto expectColour = [&](QPoint pixel, TAlphaColor expected) {
            const QColor shown = picture.pixelColor(corner + pixel);
            const QColor wanted = QColor::fromRgba(expected);
            EXPECT_NEAR(shown.red(), wanted.red(), ColourLevels) << pixel.x() << "," << pixel.y();
            EXPECT_NEAR(shown.green(), wanted.green(), ColourLevels);
            EXPECT_NEAR(shown.blue(), wanted.blue(), ColourLevels);
        };
        // High values are at the top of the ramp. QRect's bottom() is the last row inside the
        // rectangle, so both samples lie on the ramp itself.
        expectColour({bar.Ramp.center().x(), bar.Ramp.top()}, ColourMapColour(TColourMap::Viridis, 1));
        expectColour({bar.Ramp.center().x(), bar.Ramp.bottom()}, ColourMapColour(TColourMap::Viridis, 0));
    }

    Choose(Colour().ColourByMenu(), "File colours");
    // Compared pixel for pixel, so a leftover bar, a legend row still hidden or a colour not given
    // back would show.
    EXPECT_EQ(RenderScenePicture(Form(), size, 1), before)
        << "File colours draw exactly the picture they drew";
}

} // namespace
