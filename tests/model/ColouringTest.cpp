// Colouring and sizing choices: what each gives a set's galaxies, what a set cannot take and why,
// the command line's values, and the model's one announcement and memory per set file.
#include "tables/CatalogueTable.h"
#include "viewer/model/Colouring.h"
#include "viewer/model/Viewer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Equatorial records at the distances given (Mpc), in file colours by palette index (Red 0 ...).
std::unique_ptr<GalaxySet> SetAt(const std::vector<double>& distances, std::vector<PaletteIndex> colours = {})
{
    auto set = std::make_unique<GalaxySet>();
    // Just the count, the records and the palette colours are filled in. The legend stays empty,
    // so a test that colours by class has to add its own rows.
    set->GalaxyCount = std::int32_t(distances.size());
    for (std::size_t i = 0; i < distances.size(); ++i) {
        // Galaxy i stands at angles i and 10 i, so galaxy 2 gets 2 and 20. The distance is the
        // value a test chooses.
        set->RecordsAsRead[i] = {double(i), 10.0 * double(i), distances[i]};
        // A colour list shorter than the distances is allowed: the galaxies past its end take
        // palette index 0.
        set->Colours[i] = i < colours.size() ? colours[i] : PaletteIndex(0);
    }
    return set;
}

// Sets the key and leaves the rest at its defaults. The tests below count on those defaults being
// the Viridis map, not flipped, with the range taken from the set's own distances.
TColouring ByDistance()
{
    TColouring colouring;
    colouring.ColourBy = "distance";
    return colouring;
}

std::string MessageOf(const std::function<void()>& act)
{
    try {
        act();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(Colouring, FileColoursLeaveEveryGalaxyAsItsFileDraws)
{
    const auto set = SetAt({1, 2, 3});
    const TGalaxyLooks looks = GalaxyLooks(*set, TColouring());
    EXPECT_TRUE(looks.Colours.empty());
    EXPECT_TRUE(looks.SizeValues.empty());
    EXPECT_FALSE(looks.Bar);
    // Colours is empty here, yet a galaxy may still be asked about: the answer is no colour of its
    // own, and not hidden.
    EXPECT_FALSE(looks.OwnColour(0));
    EXPECT_FALSE(looks.Hides(0));
}

TEST(Colouring, DistanceRunsTheMapFromTheNearestToTheFarthestWithItsBar)
{
    const auto set = SetAt({40, 3, 87.5, 20});
    const TGalaxyLooks looks = GalaxyLooks(*set, ByDistance());
    ASSERT_EQ(looks.Colours.size(), 4u);
    // The range comes from the data, whatever the order of the galaxies: index 1 at 3 Mpc is the
    // low end of the map (0) and index 2 at 87.5 Mpc the high end (1).
    EXPECT_EQ(looks.OwnColour(1), ColourMapColour(TColourMap::Viridis, 0));
    EXPECT_EQ(looks.OwnColour(2), ColourMapColour(TColourMap::Viridis, 1));
    ASSERT_TRUE(looks.Bar);
    EXPECT_EQ(looks.Bar->Name, "Distance");
    EXPECT_EQ(looks.Bar->Unit, "Mpc");
    EXPECT_EQ(looks.Bar->Range, (TValueRange{3, 87.5}));

    TColouring flipped = ByDistance();
    // Flipping turns the map round and not the range, so the nearest galaxy now takes the colour
    // at 1.
    flipped.Quantity.Flipped = true;
    flipped.Quantity.Map = TColourMap::Magma;
    EXPECT_EQ(GalaxyLooks(*set, flipped).OwnColour(1), ColourMapColour(TColourMap::Magma, 1));
}

TEST(Colouring, ATypedRangeClampsOrHidesWhatLiesOutside)
{
    const auto set = SetAt({1, 50, 100});
    TColouring colouring = ByDistance();
    // The typed range replaces the data's 1 to 100. Distance 1 is drawn as if it were 10 and
    // distance 100 as if it were 60, so they take the two end colours, and the bar shows 10 to 60.
    colouring.Quantity.TypedRange = TValueRange{10, 60};
    TGalaxyLooks looks = GalaxyLooks(*set, colouring);
    EXPECT_EQ(looks.OwnColour(0), ColourMapColour(TColourMap::Viridis, 0));
    EXPECT_EQ(looks.OwnColour(2), ColourMapColour(TColourMap::Viridis, 1));
    EXPECT_EQ(looks.Bar->Range, (TValueRange{10, 60}));

    // With the same range, 1 and 100 are now hidden instead of clamped, and 50 stays because it
    // lies inside.
    colouring.Quantity.Outside = TOutsideRange::Hide;
    looks = GalaxyLooks(*set, colouring);
    EXPECT_TRUE(looks.Hides(0));
    EXPECT_FALSE(looks.Hides(1));
    EXPECT_TRUE(looks.Hides(2));
}

TEST(Colouring, ClassesAreTheLegendsRowsAndARepeatedColourTakesItsFirstRow)
{
    // A galaxy's class is found by matching its palette colour to a legend row. Galaxy 0 has
    // colour 0, which is row 1. Galaxies 1 and 2 have colour 2, which rows 0 and 2 share, so row 0
    // wins. Colour 5 matches no row.
    auto set = SetAt({1, 2, 3, 4}, {0, 2, 2, 5});
    set->LegendCount = 3;
    set->LegendColours[0] = 2;
    set->LegendColours[1] = 0;
    set->LegendColours[2] = 2; // the same file colour as row 0
    set->LegendTexts[0] = "Spirals";
    set->LegendTexts[1] = "Ellipticals";
    set->LegendTexts[2] = "Also spirals";
    TColouring colouring;
    colouring.ColourBy = "class";
    const TGalaxyLooks looks = GalaxyLooks(*set, colouring);
    EXPECT_EQ(looks.OwnColour(0), ClassColour(1));
    EXPECT_EQ(looks.OwnColour(1), ClassColour(0));
    EXPECT_EQ(looks.OwnColour(3), MissingValueColour); // in no row's colour
    // The repeated row keeps its place in the legend but shows the colour of row 0, so that the
    // legend agrees with the spheres drawn in that colour.
    EXPECT_EQ(looks.LegendColours,
              (std::vector<TAlphaColor>{ClassColour(0), ClassColour(1), ClassColour(0)}));
    // Classes have no order or range, so there is nothing for a colour bar to show.
    EXPECT_FALSE(looks.Bar);
}

TEST(Colouring, SizeByKeepsTheValuesAndTheirRange)
{
    const auto set = SetAt({5, 10, 20});
    TColouring colouring;
    colouring.SizeBy = "distance";
    const TGalaxyLooks looks = GalaxyLooks(*set, colouring);
    // Sizing does not touch the colours: the galaxies keep those of their file while the raw
    // distances are kept for the spheres.
    EXPECT_TRUE(looks.Colours.empty());
    ASSERT_EQ(looks.SizeValues.size(), 3u);
    EXPECT_EQ(looks.SizeRange, (TValueRange{5, 20}));
}

// A set made from a small comma-separated table, with the table's columns beside it.
struct TTableSet {
    std::unique_ptr<GalaxySet> Set = std::make_unique<GalaxySet>();
    GalaxyAttributes Table;
};
TTableSet TableSet(const std::string& text)
{
    const auto table = std::make_shared<const CatalogueTable>(ReadCatalogueTableFromBytes(text, "small.csv"));
    const TableGalaxies galaxies = TableToGalaxies(*table, GalaxyOptions());
    TTableSet made;
    // The attributes and the set are both made from the same galaxies, so an index means the same
    // galaxy in each. The looks depend on this when they take a column's value for a galaxy of the
    // set.
    made.Table = AttributesOf(table, galaxies);
    FillGalaxySet(galaxies, "small", *made.Set);
    return made;
}

// ra and dec are numeric columns named as the set's own quantities; name and type are texts.
const std::string SmallTable = "name,ra,dec,dist,Vel,type\n"
                               ",deg,deg,Mpc,km/s,\n"
                               "A,10,5,3,300,Sc\n"
                               "B,20,-5,12,,E\n"
                               "C,30,15,7,900,\n"
                               "D,40,-15,20,2000,Sc\n";

TEST(Colouring, ATablesNumericColumnsColourAndSizeByTheirNameInAnyLetterCase)
{
    const TTableSet made = TableSet(SmallTable);
    std::vector<std::string> labels;
    for (const TOfferedQuantity& offered : QuantitiesOffered(made.Table))
        labels.push_back(offered.Label());
    // The set's own quantities come first, then the table's numeric columns with their units. The
    // columns ra and dec are not listed a second time, and the text columns name and type are not
    // offered.
    EXPECT_EQ(labels, (std::vector<std::string>{"Distance", "Right ascension", "Declination",
                                                "Galactic longitude", "Galactic latitude", "Supergalactic longitude",
                                                "Supergalactic latitude", "dist (Mpc)", "Vel (km/s)"}));
    EXPECT_EQ(QuantityByKey(*made.Set, made.Table, "ra")->Name, "Right ascension") << "the key names the set's";

    TColouring colouring;
    // The key is lower case while the column is "Vel". The lookup ignores the case, and the bar
    // still shows the name as the table writes it.
    colouring.ColourBy = "vel";
    colouring.SizeBy = "dist";
    TGalaxyLooks looks = GalaxyLooks(*made.Set, made.Table, colouring);
    ASSERT_EQ(looks.Colours.size(), 4u);
    // The velocities are 300, empty, 900 and 2000, so A is the low end of the range and D the high
    // end. The empty cell of B takes no part in the range.
    EXPECT_EQ(looks.OwnColour(0), ColourMapColour(TColourMap::Viridis, 0));
    EXPECT_EQ(looks.OwnColour(1), MissingValueColour) << "an empty cell is a missing value";
    EXPECT_EQ(looks.OwnColour(3), ColourMapColour(TColourMap::Viridis, 1));
    ASSERT_TRUE(looks.Bar);
    EXPECT_EQ(looks.Bar->Name, "Vel");
    EXPECT_EQ(looks.Bar->Unit, "km/s");
    // These are the values as read, in the order of the galaxies, not yet scaled to sphere sizes.
    EXPECT_EQ(looks.SizeValues, (std::vector<std::optional<double>>{3, 12, 7, 20}));

    // Hiding missing values takes away B, which has no velocity, and leaves C, which has 900.
    colouring.Quantity.Missing = TMissingValues::Hide;
    looks = GalaxyLooks(*made.Set, made.Table, colouring);
    EXPECT_TRUE(looks.Hides(1));
    EXPECT_FALSE(looks.Hides(2));

    // A column that does not exist and a column of text are refused with the same message, which
    // repeats the key as it was given.
    for (const char* key : {"redshift", "type"}) {
        colouring.ColourBy = key;
        EXPECT_EQ(MessageOf([&] { GalaxyLooks(*made.Set, made.Table, colouring); }),
                  "Colour by \"" + std::string(key) +
                      "\" is not a quantity or numeric column of this set (--colour-by); it offers distance, ra, dec, "
                      "glon, glat, sgl, sgb and the table's columns \"dist\", \"Vel\".");
    }
}

// A colouring that gives no galaxy a colour says so, and what to do, instead of leaving every sphere
// grey without a word; one that colours some galaxy has nothing to say.
TEST(Colouring, AColouringThatColoursNoGalaxySaysWhyAndWhatToDo)
{
    // In the blank column both "nan" and an empty cell count as missing. The column is still
    // accepted as numeric, so choosing it gives a note and not an error.
    const TTableSet made = TableSet("name,ra,dec,dist,flux,blank\n"
                                    "A,10,5,3,0,nan\n"
                                    "B,20,-5,12,0,\n"
                                    "C,30,15,7,0,nan\n");
    const std::string logNote = "Colour by flux: a log scale takes only values above 0 and no galaxy has one, so "
                                "all are grey. Choose the linear or square-root scale (View > Colour By > Scale).";
    // On a log scale a flux of 0 counts as having no value. A typed range of 1 to 10 does not
    // help, since the zeros are not clamped up to 1. The choice for missing values decides whether
    // the note says grey or hidden. An empty note is expected where some galaxy gets a colour, as
    // zeros do on a linear scale although their range has no width.
    const struct {
        const char* Name;
        const char* Key;
        TValueScale Scale;
        std::optional<TValueRange> TypedRange;
        TMissingValues Missing;
        std::string Note;
    } rows[] = {
        {"all zero on a log scale", "flux", TValueScale::Log, std::nullopt, TMissingValues::Grey, logNote},
        {"with a typed range", "flux", TValueScale::Log, TValueRange{1, 10}, TMissingValues::Grey, logNote},
        {"hidden", "flux", TValueScale::Log, std::nullopt, TMissingValues::Hide,
         "Colour by flux: a log scale takes only values above 0 and no galaxy has one, so all are hidden. "
         "Choose the linear or square-root scale (View > Colour By > Scale)."},
        {"no value at all", "blank", TValueScale::Linear, std::nullopt, TMissingValues::Grey,
         "Colour by blank: no galaxy has a value, so all are grey."},
        {"all zero on a linear scale", "flux", TValueScale::Linear, std::nullopt, TMissingValues::Grey, ""},
        {"distances on a log scale", "dist", TValueScale::Log, std::nullopt, TMissingValues::Grey, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TColouring colouring;
        colouring.ColourBy = row.Key;
        colouring.Quantity.Scale = row.Scale;
        colouring.Quantity.TypedRange = row.TypedRange;
        colouring.Quantity.Missing = row.Missing;
        EXPECT_EQ(GalaxyLooks(*made.Set, made.Table, colouring).Note, row.Note);
    }
}

TEST(Colouring, ATablesClassColumnGivesTheClassesEachItsOwnColour)
{
    TColouring colouring;
    colouring.ColourBy = std::string(ClassColoursKey);
    const TTableSet made = TableSet(SmallTable);
    const TGalaxyLooks looks = GalaxyLooks(*made.Set, made.Table, colouring);
    // The types are Sc, E, none and Sc, so A and D share class 0, B is class 1 and C has the
    // colour for missing values.
    EXPECT_EQ(looks.Colours, (std::vector<std::optional<TAlphaColor>>{ClassColour(0), ClassColour(1),
                                                                      MissingValueColour, ClassColour(0)}));
    // The legend: Sc, E, and the row of the galaxies without a class.
    EXPECT_EQ(looks.LegendColours, (std::vector<TAlphaColor>{ClassColour(0), ClassColour(1), MissingValueColour}));

    // More classes than the file palette has colours: each keeps a colour of its own.
    std::string many = "name,ra,dec,dist,type\n";
    // Twenty galaxies, each with a type of its own from T0 to T19.
    for (int row = 0; row < 20; ++row)
        many += "G" + std::to_string(row) + "," + std::to_string(row * 10) + ",0,5,T" + std::to_string(row) + "\n";
    const TTableSet classes = TableSet(many);
    const TGalaxyLooks manyLooks = GalaxyLooks(*classes.Set, classes.Table, colouring);
    // Galaxy 18 is the only one of type T18. Its colour must be that of class 18 and must differ
    // from that of class 0, which would fail if the class colours started again after a few.
    EXPECT_EQ(manyLooks.OwnColour(18), ClassColour(18));
    EXPECT_NE(manyLooks.OwnColour(18), manyLooks.OwnColour(0));
}

TEST(Colouring, AChoiceTheSetCannotTakeSaysWhy)
{
    // This set has neither a legend nor a table beside it, so classes are refused and the list of
    // what it offers ends with the set's own quantities.
    const auto set = SetAt({1, 2});
    const struct {
        const char* Case;
        TColouring Colouring;
        const char* Message;
    } cases[] = {
        {"unknown quantity",
         [] {
             TColouring c;
             c.ColourBy = "redshift";
             return c;
         }(),
         "Colour by \"redshift\" is not a quantity of this set (--colour-by); it offers distance, ra, dec, glon, glat, "
         "sgl, sgb."},
        {"classes without a legend",
         [] {
             TColouring c;
             c.ColourBy = "class";
             return c;
         }(),
         "This set has no legend, so its galaxies have no classes to colour by."},
        {"log range through zero",
         [] {
             TColouring c = ByDistance();
             c.Quantity.Scale = TValueScale::Log;
             // The high end suits a log scale but the low end of 0 does not, and that is enough to
             // refuse the whole range.
             c.Quantity.TypedRange = TValueRange{0, 10};
             return c;
         }(),
         "The colour range does not suit the log scale: A log scale needs a range above 0."},
        {"size by class",
         [] {
             TColouring c;
             // The set has no legend either, but the message is about the key: a class is not a
             // quantity, so it could not give a size with a legend.
             c.SizeBy = "class";
             return c;
         }(),
         "Size by takes a quantity, not \"class\"."},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Case);
        EXPECT_EQ(MessageOf([&] { GalaxyLooks(*set, item.Colouring); }), item.Message);
    }
}

TEST(Colouring, CommandLineValuesAreCheckedAndNamed)
{
    // Option values have to match exactly, so "Log" is refused below, unlike the column names,
    // where the case does not matter. A range may start below zero. "5" fails for its form, while
    // "9:1" has the right form and fails for its order, so each has its own message.
    EXPECT_EQ(ParseColourMapOption("cividis"), TColourMap::Cividis);
    EXPECT_EQ(ParseColourScaleOption("sqrt"), TValueScale::SquareRoot);
    EXPECT_EQ(ParseColourRangeOption("-2.5:40"), (TValueRange{-2.5, 40}));
    const struct {
        std::function<void()> Parse;
        const char* Message;
    } cases[] = {
        {[] { ParseColourMapOption("jet"); },
         "--colour-map takes viridis, cividis, inferno, magma, plasma, not \"jet\""},
        {[] { ParseColourScaleOption("Log"); }, "--colour-scale takes linear, log or sqrt, not \"Log\""},
        {[] { ParseColourRangeOption("5"); },
         "--colour-range takes MIN:MAX (two numbers, \".\" as the decimal point), not \"5\""},
        {[] { ParseColourRangeOption("9:1"); },
         "--colour-range \"9:1\": The range's low end must not be above its high end."},
    };
    for (const auto& item : cases)
        EXPECT_EQ(MessageOf(item.Parse), item.Message);
}

class ColouringModel : public testing::Test {
protected:
    void Show(const QString& file, const std::vector<double>& distances)
    {
        const auto set = SetAt(distances);
        Viewer.Galaxies.GalaxyCount = set->GalaxyCount;
        Viewer.Galaxies.RecordsAsRead = set->RecordsAsRead;
        Viewer.SetFilePath = file;
        // The announcement comes last because the model then looks up the colouring remembered for
        // SetFilePath and works out the looks from the galaxies, so both must already be in place.
        Viewer.AnnounceSetShown();
    }
    TViewer Viewer;
};

TEST_F(ColouringModel, AChoiceIsAnnouncedOnceAndARefusedOneChangesNothing)
{
    Show("a.txt", {1, 2, 3});
    // The spy starts after the set is shown, so it counts the colouring choices alone. The second,
    // equal choice gives no signal.
    QSignalSpy changed(&Viewer, &TViewer::ColouringChanged);
    Viewer.SetColouring(ByDistance());
    Viewer.SetColouring(ByDistance());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Viewer.Looks().Colours.size(), 3u);

    TColouring unknown;
    unknown.ColourBy = "redshift";
    // The refusal must come before anything is stored: the signal count, the colouring and the
    // three colours all stay as the last good choice left them.
    EXPECT_THROW(Viewer.SetColouring(unknown), std::runtime_error);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Viewer.Colouring(), ByDistance());
    EXPECT_EQ(Viewer.Looks().Colours.size(), 3u);
}

TEST_F(ColouringModel, EachSetFileComesBackAsItWasLastColoured)
{
    Show("a.txt", {1, 2, 3});
    Viewer.SetColouring(ByDistance());
    // Freeing the set drops the looks, which belong to its galaxies, but not the choice remembered
    // for a.txt.
    Viewer.AnnounceSetFreed();
    EXPECT_TRUE(Viewer.Looks().Colours.empty());

    Show("b.txt", {4, 5});
    // A file not coloured before opens in its file colours and does not take over the choice made
    // for a.txt.
    EXPECT_TRUE(Viewer.Colouring().IsFileColours());
    EXPECT_TRUE(Viewer.Looks().Colours.empty());

    // A new spy, so that just the return to a.txt is counted. Bringing back the remembered
    // colouring is announced once, and the looks are worked out again for its three galaxies.
    QSignalSpy changed(&Viewer, &TViewer::ColouringChanged);
    Show("a.txt", {1, 2, 3});
    EXPECT_EQ(Viewer.Colouring(), ByDistance());
    EXPECT_EQ(Viewer.Looks().Colours.size(), 3u);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
