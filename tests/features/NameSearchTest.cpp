// Ranking names against a query: equal, then beginning, then containing, each in list order, with
// case and spaces ignored on both sides.
#include "viewer/features/NameSearch.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Ranked(const QStringList& names, const QString& query)
{
    QStringList keys;
    for (const QString& name : names)
        keys.append(SearchKey(name));
    return RankNameMatches(keys, query);
}

TEST(NameSearchTest, RanksEqualThenPrefixThenSubstringEachInFileOrder)
{
    const QStringList names = {"Andromeda (NGC 224)", "NGC 2240", "M31", "NGC 224", "ngc224 companion", " "};
    EXPECT_EQ(Ranked(names, "ngc224"), std::vector<int>({3, 1, 4, 0}));
    EXPECT_EQ(Ranked(names, "NGC 224"), std::vector<int>({3, 1, 4, 0}));
    EXPECT_EQ(Ranked(names, " m 3 1 "), std::vector<int>({2}));
    EXPECT_EQ(Ranked(names, "andromeda"), std::vector<int>({0}));
    EXPECT_EQ(Ranked(names, "ngc"), std::vector<int>({1, 3, 4, 0}));
    EXPECT_EQ(Ranked(names, "M"), std::vector<int>({2, 0, 4})); // "M31" begins so; two others contain it
    EXPECT_TRUE(Ranked(names, "NGC 9999").empty());
    EXPECT_TRUE(Ranked(names, "").empty());
    EXPECT_TRUE(Ranked(names, "   ").empty()); // the hidden names (" ") are found by nothing
}

TEST(NameSearchTest, IgnoresCaseBeyondAscii)
{
    // ÜBER is equal and wins from second place. Folding ASCII letters alone would keep Ü and ü
    // different and find neither name.
    EXPECT_EQ(Ranked({"Galaxie Überall", "ÜBER"}, "über"), std::vector<int>({1, 0}));
}

} // namespace
