// Conditions on the galaxies' columns: what they select, texts compared exactly, and the messages
// that name the place of a mistake.
#include "viewer/features/expression/GalaxyExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Four galaxies: a magnitude missing for one, classes that differ by a word, a name with quotes.
std::vector<TColumnOut> Columns()
{
    // NaN marks the missing magnitude of galaxy 2, and that galaxy must stay out even under a
    // bound as wide as Bmag < 100.
    const double none = std::nan("");
    // A column fills either its numbers or its texts, as its flag says, with one entry per galaxy
    // in the same order. The "Unknown column" messages below list the names in this order, so
    // moving or adding a column changes the expected texts.
    return {{"Bmag", "mag", false, {12, 14, none, 10}, {}},
            {"dist_mpc", "", false, {10, 30, 5, 15}, {}},
            {"class", "", true, {}, {"Spiral", "Elliptical", "Spiral", "Spiral galaxy"}},
            {"name", "", true, {}, {"M 31", "NGC 4472", "M 33", "\"Q\" \\ galaxy"}}};
}

struct TSelection {
    const char* Expression;
    std::vector<int> Galaxies;
};

TEST(GalaxyExpressionTest, SelectsTheGalaxiesForWhichTheConditionHolds)
{
    // Quotes and backslashes are escaped twice, once for C++ and once for the expression: four
    // backslashes here reach the parser as two and mean the single one in galaxy 3's name. In the
    // last row, galaxies 0, 1 and 3 are farther than 6 and must be spirals, which leaves 0, while
    // galaxy 2 at distance 5 takes the branch "1", which counts as true.
    const TSelection cases[] = {
        {"Bmag < 13 && dist_mpc < 20", {0, 3}},
        {"class == \"Spiral\"", {0, 2}},
        {"class != \"Spiral\"", {1, 3}},
        {"class == 'Spiral galaxy' || name == '\"Q\" \\\\ galaxy'", {3}},
        {"\"Spiral\" == class && dist_mpc > 6", {0}},
        {"(class == \"Spiral\") || name == \"NGC 4472\"", {0, 1, 2}},
        {"name == \"\\\"Q\\\" \\\\ galaxy\"", {3}},
        {"class == name", {}},
        {"class == \"Irregular\"", {}},
        {"abs(dist_mpc - 10) < 1 || Bmag > 13", {0, 1}},
        {"Bmag < 100", {0, 1, 3}}, // no magnitude: the condition does not hold
        {"dist_mpc > 6 ? class == \"Spiral\" : 1", {0, 2}},
    };
    const std::vector<TColumnOut> columns = Columns();
    for (const TSelection& each : cases) {
        SCOPED_TRACE(each.Expression);
        EXPECT_EQ(GalaxiesWhere(QString::fromUtf8(each.Expression), columns, 4), each.Galaxies);
    }
}

struct TMistake {
    const char* Expression;
    const char* Message;
    // Counted from 1, so a text that ends too soon is reported one past its last character: "Bmag
    // <" has six and gives 7. It is 0 where the message concerns the whole expression, as for a
    // comma list or a blank one.
    int Position;
};

TEST(GalaxyExpressionTest, AMistakeIsNamedWithItsPlace)
{
    const TMistake cases[] = {
        {"Bmg < 13", "Unknown column \"Bmg\" at position 1; the columns are Bmag, dist_mpc, class, name", 1},
        {"Bmag < 13 && dist < 20", "Unknown column \"dist\" at position 14; the columns are Bmag, dist_mpc, class, name",
         14},
        {"Bmag <", "Syntax error at position 7: the expression ends too soon", 7},
        {"Bmag < 13 dist_mpc", "Syntax error at position 11: unexpected \"dist_mpc\" (an operator is missing before it?)",
         11},
        {"(Bmag < 13", "Syntax error at position 11: a parenthesis is not closed", 11},
        {"class == \"Spiral\" && Bmag <> 3", "Syntax error at position 28: unexpected operator \">\"", 28},
        {"class < \"S\"",
         "\"class\" at position 1 is a column of texts: compare it with == or != to a text in quotes, e.g. "
         "class == \"Spiral\"",
         1},
        {"dist_mpc + class == \"S\"",
         "\"class\" at position 12 is a column of texts: compare it with == or != to a text in quotes, e.g. "
         "class == \"Spiral\"",
         12},
        {"Bmag == \"S\"", "The text \"S\" at position 9 can only be compared, with == or !=, to a text column", 9},
        {"class == \"Spiral", "The text in quotes at position 10 is not closed", 10},
        {"Bmag < 13, dist_mpc < 3",
         "The expression is a list separated by commas: write one condition, joining conditions with && or ||", 0},
        {"  ", "The expression is empty: write a condition, e.g. distance < 10", 0},
    };
    const std::vector<TColumnOut> columns = Columns();
    for (const TMistake& each : cases) {
        SCOPED_TRACE(each.Expression);
        try {
            GalaxiesWhere(QString::fromUtf8(each.Expression), columns, 4);
            // Reached only if nothing was thrown; without it a mistake that is accepted would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const TExpressionError& error) {
            // The std::string makes this a comparison of characters; two bare char pointers would
            // be compared by address.
            EXPECT_EQ(std::string(error.what()), each.Message);
            EXPECT_EQ(error.Position, each.Position);
        }
    }
}

// A table's columns go by their own names (other characters written "_"), ahead of the set's own.
TEST(GalaxyExpressionTest, ATablesColumnsGoByTheirOwnNamesAheadOfTheSets)
{
    auto set = std::make_unique<GalaxySet>();
    set->GalaxyCount = 2;
    set->Names[0] = "A";
    set->Names[1] = "B";
    // Angles first, then distance. Galaxy 0 meets ra < 12, dec > 0 and distance == 3, while galaxy
    // 1 fails all three.
    set->RecordsAsRead[0] = {1, 10, 3};
    set->RecordsAsRead[1] = {13, -20, 40};
    // "B-V" would read as a subtraction, so it has to become B_V. The second column deliberately
    // clashes with the set's own "name".
    const std::vector<TExtraColumn> extras = {{"B-V", "mag", {0.5, 0.9}, {}}, {"name", "", {}, {"first", "second"}}};
    const std::vector<TColumnOut> columns = ExpressionColumns(*set, extras);
    QStringList names;
    for (const TColumnOut& column : columns)
        names.append(column.Name);
    EXPECT_EQ(names, QStringList({"B_V", "name", "class", "distance", "ra", "dec", "glon", "glat", "sgl", "sgb"}));
    // Only the table's "name" holds "second"; the set's names are A and B, so had they won,
    // nothing would match.
    EXPECT_EQ(GalaxiesWhere("B_V > 0.7 && name == \"second\"", columns, 2), std::vector<int>({1}));
    EXPECT_EQ(GalaxiesWhere("ra < 12 && dec > 0 && distance == 3", columns, 2), std::vector<int>({0}));
}

} // namespace
