// The galaxy table over a small set: the cells as the file gives them, sorting every kind of column
// (numbers as numbers, names naturally, the empty last), the name filter, and resets on a new set;
// the model and its proxy checked by Qt's model tester throughout.
#include "viewer/features/galaxytable/GalaxyTableModel.h"

#include "catalogue/GalaxySetReader.h"
#include "tests/fixtures/SetFileText.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using testfiles::GalaxyRecord;
using testfiles::SetFile;
using testfiles::ValueLine;

// A missing number in an extra column: its cell is empty and it sorts last in both directions.
constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// The values are texts, spelled as in the set file, so that a test can ask for the same digits
// back from the cells.
GalaxyRecord Galaxy(std::string name, std::string first, std::string second, std::string distance,
                    std::string colour)
{
    return {.Name = std::move(name),
            .FirstAngle = std::move(first),
            .SecondAngle = std::move(second),
            .Distance = std::move(distance),
            .Colour = std::move(colour)};
}

class GalaxyTableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The galaxies are out of order in every column, so an unsorted table cannot pass for a
        // sorted one. Green has no legend row, which gives galaxy 3 an empty class.
        ReadGalaxySetFromText(
            SetFile{
                .Header = {{6, "kpc"}, {7, "Galactic"}, {8, "Supergalactic"}, {10, "Blue"}, {22, "Legend"}},
                .Legend = {ValueLine("Red", "elliptical"), ValueLine("Blue", "spiral"), "&&&", ""},
                .Galaxies = {Galaxy("NGC 10", "0.5", "-10", "12.5", "Red"),
                             Galaxy("NGC 9", "23", "45", "3", "Blue"),
                             Galaxy("Andromeda Galaxy (M 31)", "0.7123", "41.27", "0.778", "Default"),
                             Galaxy("ngc 100", "12", "-5", "100", "Green"),
                             Galaxy("M 9", "1", "2", "9", "Red")}}
                .Text(),
            "table.txt", "", *Set);
        Model.ShowSet(Set.get());
    }

    QString Cell(int row, int column) const { return Model.index(row, column).data().toString(); }

    // The galaxies in the proxy's row order.
    std::vector<int> ShownGalaxies() const
    {
        // Rows are turned back into galaxy indices through the proxy, so the expected orders below
        // name places in the file, whatever the sorting and filter.
        std::vector<int> galaxies;
        for (int row = 0; row < Filter.rowCount(); ++row)
            galaxies.push_back(Filter.GalaxyAt(Filter.index(row, 0)));
        return galaxies;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // testers go before the models they watch, the filter before its source model, and the model
    // before the set it was given by pointer.
    std::unique_ptr<GalaxySet> Set = std::make_unique<GalaxySet>();
    TGalaxyTableModel Model;
    TGalaxyTableFilter Filter{Model};
    // The testers check the models again whenever these signal a change, so each sort, filter and
    // reset below is covered without further calls. In Fatal mode a broken model rule ends the
    // program instead of failing one expectation.
    QAbstractItemModelTester ModelTester{&Model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester FilterTester{&Filter, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(GalaxyTableModelTest, ShowsEachGalaxyAsTheFileGivesIt)
{
    ASSERT_EQ(Model.rowCount(), 5);
    ASSERT_EQ(Model.columnCount(), TGalaxyTableModel::FixedColumnCount);
    QStringList headers;
    for (int column = 0; column < Model.columnCount(); ++column)
        headers.append(Model.headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(headers, QStringList({"Name", "Galactic longitude (deg)", "Galactic latitude (deg)",
                                    "Distance (kpc)", "Class"}));
    // Row headers count from 1, so row 4 is headed 5.
    EXPECT_EQ(Model.headerData(4, Qt::Vertical).toInt(), 5);

    const QStringList classes = {"elliptical", "spiral", "spiral", "", "elliptical"}; // Default is Blue here
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(Cell(row, TGalaxyTableModel::ClassColumn), classes[row]) << row;
    EXPECT_EQ(Cell(2, TGalaxyTableModel::NameColumn), "Andromeda Galaxy (M 31)");
    EXPECT_EQ(Cell(2, TGalaxyTableModel::FirstAngleColumn), "0.7123");
    EXPECT_EQ(Cell(2, TGalaxyTableModel::SecondAngleColumn), "41.27");
    EXPECT_EQ(Cell(2, TGalaxyTableModel::DistanceColumn), "0.778");
    // The display role gives text while the sort role gives a number; sorting by the text would
    // put "100" before "12.5".
    EXPECT_EQ(Model.index(2, TGalaxyTableModel::DistanceColumn).data(TGalaxyTableModel::SortRole).toDouble(),
              0.778);
    EXPECT_EQ(Model.index(3, 0).data(TGalaxyTableModel::GalaxyIndexRole).toInt(), 3);
    EXPECT_EQ(
        Model.index(0, TGalaxyTableModel::DistanceColumn).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignRight | Qt::AlignVCenter);

    // This header names no coordinate system, and the first angle is then headed as right
    // ascension in hours. Showing the second set in the same model also proves that headers and
    // unit follow the set shown.
    const auto equatorial = std::make_unique<GalaxySet>();
    ReadGalaxySetFromText(SetFile{.Header = {{6, "Mly"}}, .Galaxies = {GalaxyRecord{}}}.Text(), "e.txt", "",
                          *equatorial);
    Model.ShowSet(equatorial.get());
    EXPECT_EQ(Model.headerData(TGalaxyTableModel::FirstAngleColumn, Qt::Horizontal).toString(),
              "Right ascension (h)");
    EXPECT_EQ(Model.headerData(TGalaxyTableModel::DistanceColumn, Qt::Horizontal).toString(),
              "Distance (Mly)");
}

TEST_F(GalaxyTableModelTest, SortsNumbersAsNumbersAndNamesNaturally)
{
    // Velocity has a value for all five galaxies, one of them NaN, but Morphology has four texts,
    // so galaxy 4 lies beyond its end. Both kinds of gap must read as empty cells.
    Model.SetExtraColumns(
        {TExtraColumn{.Name = "Velocity", .Unit = "km/s", .Numbers = {500, NoValue, -300, 1e4, 70}},
         TExtraColumn{.Name = "Morphology", .Texts = {"Sc", "Sb", "E2", "E10"}}});
    // Extra columns follow the fixed ones in the order given.
    const int velocity = TGalaxyTableModel::FixedColumnCount;
    const int morphology = velocity + 1;
    EXPECT_EQ(Model.headerData(velocity, Qt::Horizontal).toString(), "Velocity (km/s)");
    EXPECT_EQ(Model.headerData(morphology, Qt::Horizontal).toString(), "Morphology");
    EXPECT_EQ(Cell(1, velocity), "");
    EXPECT_EQ(Cell(3, velocity), "10000");
    EXPECT_EQ(Cell(4, morphology), ""); // beyond the column's values

    // Digit runs compare by value, so NGC 9, NGC 10 and ngc 100 come in that order, with case
    // ignored, and E2 precedes E10. Descending is not ascending reversed: the classes give 0, 4,
    // 1, 2, 3 one way and 1, 2, 0, 4, 3 the other, because equal ones keep file order and the
    // empty one stays last.
    const struct {
        const char* Name;
        int Column;
        Qt::SortOrder Order;
        std::vector<int> Galaxies;
    } rows[] = {
        {"names, digit runs by value", TGalaxyTableModel::NameColumn, Qt::AscendingOrder, {2, 4, 1, 0, 3}},
        {"distance as numbers", TGalaxyTableModel::DistanceColumn, Qt::AscendingOrder, {2, 1, 4, 0, 3}},
        {"distance descending", TGalaxyTableModel::DistanceColumn, Qt::DescendingOrder, {3, 0, 4, 1, 2}},
        {"first angle", TGalaxyTableModel::FirstAngleColumn, Qt::AscendingOrder, {0, 2, 4, 3, 1}},
        {"second angle", TGalaxyTableModel::SecondAngleColumn, Qt::AscendingOrder, {0, 3, 4, 2, 1}},
        {"class, equal ones in file order, the empty last",
         TGalaxyTableModel::ClassColumn,
         Qt::AscendingOrder,
         {0, 4, 1, 2, 3}},
        {"extra numbers, the empty last", velocity, Qt::AscendingOrder, {2, 4, 0, 3, 1}},
        {"extra numbers descending, the empty still last", velocity, Qt::DescendingOrder, {3, 0, 4, 2, 1}},
        {"class descending, equal ones still in file order",
         TGalaxyTableModel::ClassColumn,
         Qt::DescendingOrder,
         {1, 2, 0, 4, 3}},
        {"extra texts naturally, the missing last", morphology, Qt::AscendingOrder, {2, 3, 1, 0, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The proxy still holds the previous row's order, so the sequence of the rows matters. The
        // second angle leaves galaxy 2 ahead of 1, and the class sort after it must put 1 ahead of
        // 2 again; ties therefore have to go by file order, not by the last arrangement.
        Filter.sort(row.Column, row.Order);
        EXPECT_EQ(ShownGalaxies(), row.Galaxies);
    }
}

TEST_F(GalaxyTableModelTest, FiltersByNameWithCaseAndSpacesAside)
{
    // Sorted once, before any filter: the distances give 3, 0, 4, 1, 2, and each filtered result
    // must keep that order.
    Filter.sort(TGalaxyTableModel::DistanceColumn, Qt::DescendingOrder);
    const struct {
        const char* Filter;
        std::vector<int> Galaxies;
    } rows[] = {
        {"ngc1", {3, 0}}, {"NGC 10", {3, 0}},    {"m 31", {2}},
        {"9", {4, 1}},    {"", {3, 0, 4, 1, 2}}, {"zzz", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Filter);
        // A new filter replaces the last one instead of narrowing it: "m 31" finds galaxy 2, which
        // "NGC 10" had hidden.
        Filter.SetNameFilter(row.Filter);
        // The text comes back as it was typed, with its case and spaces, although matching ignores
        // both.
        EXPECT_EQ(Filter.NameFilter(), row.Filter);
        EXPECT_EQ(ShownGalaxies(), row.Galaxies);
    }
    // An invalid index gives -1, which cannot be mistaken for galaxy 0.
    EXPECT_EQ(Filter.GalaxyAt(QModelIndex()), -1);
}

TEST_F(GalaxyTableModelTest, ANewSetResetsRowsAndDropsTheExtraColumns)
{
    Model.SetExtraColumns({TExtraColumn{.Name = "Velocity", .Numbers = {1, 2, 3, 4, 5}}});
    Filter.SetNameFilter("ngc");
    // Galaxies 0, 1 and 3 carry "ngc" in their names; this makes sure the filter is at work before
    // the set changes.
    ASSERT_EQ(Filter.rowCount(), 3);

    // No set means no rows, yet the fixed columns remain and the extra one is gone. Letting go of
    // the set before it is refilled also keeps the model from showing rows that no longer match
    // its contents.
    Model.ShowSet(nullptr);
    EXPECT_EQ(Model.rowCount(), 0);
    EXPECT_EQ(Model.columnCount(), TGalaxyTableModel::FixedColumnCount);
    EXPECT_EQ(Filter.rowCount(), 0);

    // The same set object refilled by another read, as the viewer reuses its set.
    ReadGalaxySetFromText(
        SetFile{.Galaxies = {Galaxy("NGC 1", "1", "1", "1", "Red"), Galaxy("IC 1", "2", "2", "2", "Green")}}
            .Text(),
        "next.txt", "", *Set);
    Model.ShowSet(Set.get());
    EXPECT_EQ(Model.rowCount(), 2);
    // "ngc" was set before both changes and still hides IC 1, so only galaxy 0 of the two is
    // shown, while the model itself has both.
    EXPECT_EQ(ShownGalaxies(), std::vector<int>({0})); // the filter stays
    EXPECT_EQ(Cell(1, TGalaxyTableModel::NameColumn), "IC 1");
    EXPECT_EQ(Cell(1, TGalaxyTableModel::ClassColumn), ""); // Green has no legend row
}

} // namespace
