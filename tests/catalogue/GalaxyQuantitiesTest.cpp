// The quantities a set offers per galaxy: worked out from the records as read in every data system,
// the distance in the display unit, and table columns in the same form.
#include "catalogue/GalaxyQuantities.h"
#include "catalogue/DistanceUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double AngleTolerance = 1e-9; // degrees

// Fills in just the data system, the count and the records, and runs no reader or fit, so a
// quantity has nothing but the records to be worked out from. Whatever else a test needs, such as
// units or colours, it sets itself afterwards.
std::unique_ptr<GalaxySet> SetOf(CoordinateSystem dataSystem, std::vector<TRecordAsRead> records)
{
    auto set = std::make_unique<GalaxySet>();
    set->DataSystem = dataSystem;
    set->GalaxyCount = std::int32_t(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        set->RecordsAsRead[i] = records[i];
    return set;
}

// Works out the whole list and picks one entry, so each use also checks that the list is as long
// as the set's galaxy count.
double Value(const GalaxySet& set, TSetQuantity quantity, int index)
{
    const TQuantityValues values = SetQuantityValues(set, quantity);
    EXPECT_EQ(values.Values.size(), std::size_t(set.GalaxyCount));
    // The reference points into the list above, which therefore has to stay a named local: taken
    // from a temporary it would dangle. An index past the end throws instead of reading stray
    // memory.
    const std::optional<double>& value = values.Values.at(std::size_t(index));
    EXPECT_TRUE(value.has_value());
    // A missing value has already failed the check above. NaN then equals nothing, so the caller's
    // own comparison fails too instead of passing by chance on a 0.
    return value.value_or(std::nan(""));
}

TEST(GalaxyQuantities, KeysNamesAndUnitsAreThoseACommandLineAndABarShow)
{
    // The order of the rows matters: row i is also compared with entry i of SetQuantities.
    const struct {
        TSetQuantity Quantity;
        const char* Key;
        const char* Name;
        const char* Unit;
    } rows[] = {
        {TSetQuantity::Distance, "distance", "Distance", "Mly"},
        {TSetQuantity::RightAscension, "ra", "Right ascension", "h"},
        {TSetQuantity::Declination, "dec", "Declination", "deg"},
        {TSetQuantity::GalacticLongitude, "glon", "Galactic longitude", "deg"},
        {TSetQuantity::GalacticLatitude, "glat", "Galactic latitude", "deg"},
        {TSetQuantity::SupergalacticLongitude, "sgl", "Supergalactic longitude", "deg"},
        {TSetQuantity::SupergalacticLatitude, "sgb", "Supergalactic latitude", "deg"},
    };
    auto set = SetOf(Equatorial, {{1, 2, 3}});
    // The distance takes its unit text from this setting, hence "Mly" in the first row. The texts
    // of the angles are fixed: "h" for right ascension and "deg" for the others.
    set->DisplayUnit = Mly;
    // Stops the test when the lengths differ, since the loop indexes SetQuantities with row
    // numbers and could run past its end.
    ASSERT_EQ(std::size(rows), std::size(SetQuantities));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].Key);
        EXPECT_EQ(SetQuantities[i], rows[i].Quantity); // the menu's order
        EXPECT_EQ(SetQuantityKey(rows[i].Quantity), rows[i].Key);
        EXPECT_EQ(SetQuantityName(rows[i].Quantity), rows[i].Name);
        EXPECT_EQ(ParseSetQuantityKey(rows[i].Key), rows[i].Quantity);
        const TQuantityValues values = SetQuantityValues(*set, rows[i].Quantity);
        EXPECT_EQ(values.Key, rows[i].Key);
        EXPECT_EQ(values.Name, rows[i].Name);
        EXPECT_EQ(values.Unit, rows[i].Unit);
    }
    EXPECT_EQ(ParseSetQuantityKey("Distance"), std::nullopt); // exact, as a column name might differ
    EXPECT_EQ(ParseSetQuantityKey("redshift"), std::nullopt);
}

// Each data system gives its own angles back exactly and the others through one transform.
TEST(GalaxyQuantities, DirectionsComeFromTheRecordInEverySystem)
{
    // 3.5 and -20.25 are exact in binary, and so is 3.5 h x 15 = 52.5 degrees, so comparing for
    // equality below shows whether an angle took a needless trip through a transform.
    const TRecordAsRead record{3.5, -20.25, 10};
    {
        SCOPED_TRACE("equatorial data: right ascension in hours as read");
        const auto set = SetOf(Equatorial, {record});
        EXPECT_EQ(Value(*set, TSetQuantity::RightAscension, 0), 3.5);
        EXPECT_EQ(Value(*set, TSetQuantity::Declination, 0), -20.25);
        const Direction galactic = EquatorialToGalactic({3.5 * 15, -20.25});
        EXPECT_EQ(Value(*set, TSetQuantity::GalacticLongitude, 0), galactic.Longitude);
        EXPECT_EQ(Value(*set, TSetQuantity::GalacticLatitude, 0), galactic.Latitude);
        const Direction supergalactic = EquatorialToSupergalactic({3.5 * 15, -20.25});
        EXPECT_EQ(Value(*set, TSetQuantity::SupergalacticLongitude, 0), supergalactic.Longitude);
        EXPECT_EQ(Value(*set, TSetQuantity::SupergalacticLatitude, 0), supergalactic.Latitude);
    }
    {
        SCOPED_TRACE("galactic data");
        const auto set = SetOf(Galactic, {record});
        EXPECT_EQ(Value(*set, TSetQuantity::GalacticLongitude, 0), 3.5);
        EXPECT_EQ(Value(*set, TSetQuantity::GalacticLatitude, 0), -20.25);
        const Direction equatorial = GalacticToEquatorial({3.5, -20.25});
        // Transforms give longitudes in degrees, so 15 degrees make one hour. Dividing exactly as
        // here matters for the equality: multiplying by 1/15 could round differently.
        EXPECT_EQ(Value(*set, TSetQuantity::RightAscension, 0), equatorial.Longitude / 15);
        EXPECT_EQ(Value(*set, TSetQuantity::Declination, 0), equatorial.Latitude);
        EXPECT_EQ(Value(*set, TSetQuantity::SupergalacticLatitude, 0),
                  GalacticToSupergalactic({3.5, -20.25}).Latitude);
    }
    {
        SCOPED_TRACE("supergalactic data: no display turn about the pole");
        const auto set = SetOf(Supergalactic, {record});
        // The fitted scene turns supergalactic longitudes by 257.1 degrees, so a value taken by
        // way of the scene would be 260.6 here and not 3.5.
        EXPECT_EQ(Value(*set, TSetQuantity::SupergalacticLongitude, 0), 3.5);
        EXPECT_EQ(Value(*set, TSetQuantity::SupergalacticLatitude, 0), -20.25);
        EXPECT_EQ(Value(*set, TSetQuantity::GalacticLongitude, 0),
                  SupergalacticToGalactic({3.5, -20.25}).Longitude);
    }
    {
        SCOPED_TRACE("the galactic north pole given in equatorial coordinates");
        // 192.25 degrees become 12.8166... hours, which is rounded, so the latitude is compared
        // with a tolerance. The longitude isn't checked, as it has no meaning at a pole.
        const auto set = SetOf(Equatorial, {{192.25 / 15, 27.4, 1}});
        EXPECT_NEAR(Value(*set, TSetQuantity::GalacticLatitude, 0), 90, AngleTolerance);
    }
}

TEST(GalaxyQuantities, DistanceIsInTheDisplayUnitAndKeptAsReadWhenTheUnitsAgree)
{
    // 0.1 has no exact binary form, so multiplying and dividing it by unit factors could change
    // its last bit; that makes it a good probe for the equal-unit case.
    auto set = SetOf(Equatorial, {{0, 0, 0.1}, {0, 0, 2}});
    set->DataUnit = Mpc;
    set->DisplayUnit = Mpc;
    EXPECT_EQ(Value(*set, TSetQuantity::Distance, 0), 0.1); // no trip through parsecs
    set->DisplayUnit = Mly;
    EXPECT_EQ(Value(*set, TSetQuantity::Distance, 1), ConvertDistance(2, Mpc, Mly));
    EXPECT_EQ(SetQuantityValues(*set, TSetQuantity::Distance).Unit, "Mly");
    // With no known display unit the text is empty. Just the text is checked here, not the
    // distances.
    set->DisplayUnit = UnknownDistanceUnit;
    EXPECT_EQ(SetQuantityValues(*set, TSetQuantity::Distance).Unit, "");
}

TEST(GalaxyQuantities, GivesOneValuePerGalaxyOfTheSetOnly)
{
    auto set = SetOf(Equatorial, {{1, 0, 5}, {2, 0, 6}, {3, 0, 7}});
    set->RecordsAsRead[3] = {4, 0, 8}; // beyond the count: an older set's entry
    const TQuantityValues values = SetQuantityValues(*set, TSetQuantity::RightAscension);
    ASSERT_EQ(values.Values.size(), 3u);
    EXPECT_EQ(values.Values[2], 3.0);
    // The records are still filled in, so an empty list shows that the count alone decides how
    // many values there are.
    set->GalaxyCount = 0;
    EXPECT_TRUE(SetQuantityValues(*set, TSetQuantity::Distance).Values.empty());
}

TEST(GalaxyQuantities, ATableColumnTakesTheSameFormWithItsNameAsKey)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const TQuantityValues column =
        ColumnQuantity("logMstar", "dex", {10.5, std::nullopt, std::nan(""), infinity, -infinity, -1.0});
    EXPECT_EQ(column.Key, "logMstar");
    EXPECT_EQ(column.Name, "logMstar");
    EXPECT_EQ(column.Unit, "dex");
    const std::vector<std::optional<double>> expected = {10.5,         std::nullopt, std::nullopt,
                                                         std::nullopt, std::nullopt, -1.0};
    EXPECT_EQ(column.Values, expected);
}

TEST(GalaxyClasses, LegendRowsAreClassesOfTheGalaxiesDrawnInTheirColours)
{
    // The records are left at their defaults because classes depend on colours alone; the five
    // entries just give the count.
    auto set = SetOf(Equatorial, {{}, {}, {}, {}, {}});
    set->DefaultColour = 8; // Blue
    set->LegendCount = 4;
    set->LegendColours[0] = 0; // Red
    set->LegendTexts[0] = "Spirals";
    set->LegendColours[1] = DefaultPaletteIndex; // drawn Blue
    set->LegendTexts[1] = "Ellipticals";
    set->LegendColours[2] = 0; // Red again: the first row keeps the colour
    set->LegendTexts[2] = "Also red";
    set->LegendColours[3] = 4; // Yellow: no galaxy
    set->LegendTexts[3] = "Irregulars";
    // Galaxy by galaxy: 0 is row 0; 8 is row 1, whose default colour stands for 8; the default
    // index also resolves to 8, so row 1 again; 12 is in no row and has no class; the last 0 is
    // row 0, never row 2.
    const PaletteIndex colours[] = {0, 8, DefaultPaletteIndex, 12, 0};
    std::copy(std::begin(colours), std::end(colours), set->Colours.begin());

    const TClassValues classes = SetLegendClasses(*set);
    // Rows without a galaxy stay in the list, because a class value is the row's number: leaving
    // out "Also red" would make "Irregulars" 2 instead of 3.
    EXPECT_EQ(classes.Names, (std::vector<std::string>{"Spirals", "Ellipticals", "Also red", "Irregulars"}));
    EXPECT_EQ(classes.Values, (std::vector<std::optional<int>>{0, 1, 1, std::nullopt, 0}));

    // The colours of the four rows are still in the arrays, so the count must be what hides them.
    // There is still one entry per galaxy, each without a class.
    set->LegendCount = 0;
    EXPECT_EQ(SetLegendClasses(*set).Values, (std::vector<std::optional<int>>(5, std::nullopt)));
}

TEST(GalaxyClasses, ATextColumnsClassesAreNumberedAsTheyFirstAppear)
{
    // "Sb" becomes 0 and "E" 1, and repeats reuse their number. An empty text counts as missing,
    // like no value at all, and uses up no number, so "Irr" is 2.
    const TClassValues classes = ColumnClasses("morphology", {"Sb", "E", std::nullopt, "Sb", "", "Irr", "E"});
    EXPECT_EQ(classes.Name, "morphology");
    EXPECT_EQ(classes.Names, (std::vector<std::string>{"Sb", "E", "Irr"}));
    EXPECT_EQ(classes.Values, (std::vector<std::optional<int>>{0, 1, std::nullopt, 0, std::nullopt, 2, 1}));
}

} // namespace
