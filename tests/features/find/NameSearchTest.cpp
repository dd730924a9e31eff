// Ranking names against a query: equal, then designated (catalogue and number, aliases), then
// beginning, then containing, each in list order, with case and spaces ignored on both sides; and what
// a person types finding what they mean in the bundled sets with the bundled alias file.
#include "viewer/features/find/NameSearch.h"

#include "catalogue/GalaxySetReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives positions in the names, best match first. With the default empty aliases the order rests
// on the names alone.
std::vector<int> Ranked(const QStringList& names, const QString& query, const TNameAliases& aliases = {})
{
    return RankNameMatches(TNameIndex(names), query, aliases);
}

TEST(NameSearchTest, RanksEqualThenPrefixThenSubstringEachInFileOrder)
{
    // For "ngc224", name 3 is equal once spaces are dropped, names 0 and 4 carry the designation
    // and keep their list order, and name 1 merely begins with the query.
    const QStringList names = {"Andromeda (NGC 224)", "NGC 2240", "M31", "NGC 224", "ngc224 companion", " "};
    // The names that carry the designation NGC 224 come before NGC 2240, whose number only begins so.
    EXPECT_EQ(Ranked(names, "ngc224"), std::vector<int>({3, 0, 4, 1}));
    EXPECT_EQ(Ranked(names, "NGC 224"), std::vector<int>({3, 0, 4, 1}));
    EXPECT_EQ(Ranked(names, " m 3 1 "), std::vector<int>({2}));
    EXPECT_EQ(Ranked(names, "andromeda"), std::vector<int>({0}));
    // Without a number the query is no designation, so names 1, 3 and 4, which begin with it, come
    // first, and name 0, which has it inside, follows.
    EXPECT_EQ(Ranked(names, "ngc"), std::vector<int>({1, 3, 4, 0}));
    EXPECT_EQ(Ranked(names, "M"), std::vector<int>({2, 0, 4})); // "M31" begins so; two others contain it
    EXPECT_TRUE(Ranked(names, "NGC 9999").empty());
    EXPECT_TRUE(Ranked(names, "").empty());
    EXPECT_TRUE(Ranked(names, "   ").empty()); // the hidden names (" ") are found by nothing
}

TEST(NameSearchTest, IgnoresCaseBeyondAscii)
{
    // "ÜBER" is second in the list but equal to the query, so it leads; the other name only
    // contains it. Both need Ü folded to ü, which lowering ASCII letters alone would not do.
    EXPECT_EQ(Ranked({"Galaxie Überall", "ÜBER"}, "über"), std::vector<int>({1, 0}));
}

TEST(NameSearchTest, ReadsDesignationsAsCatalogueAndNumber)
{
    using D = TDesignation;
    // The expected values show the normal form that lets different spellings meet. Leading zeros
    // go, though a lone 0 stays; Messier becomes M and LEDA becomes PGC; a letter after the number
    // is lowered. ESO loses its G or IG and keeps field and number, so "097-G013" gives "97-13".
    // MCG keeps its sign and needs all three parts, so "MCG -01-02" gives nothing. Designations
    // come in the order of the text and repeats are kept, as the two PGC 2557 show.
    const struct {
        const char* Text;
        std::vector<TDesignation> Expected;
    } rows[] = {
        {"Sculptor Galaxy (NGC 253)", {D{"NGC", "253"}}},
        {"NGC0253", {D{"NGC", "253"}}},
        {"ngc 0253", {D{"NGC", "253"}}},
        {"MESSIER 031", {D{"M", "31"}}},
        {"Andromeda Galaxy (M 31)", {D{"M", "31"}}},
        {"m31", {D{"M", "31"}}},
        {"IC 10; UGC 12613; PGC 2557; LEDA 2557",
         {D{"IC", "10"}, D{"UGC", "12613"}, D{"PGC", "2557"}, D{"PGC", "2557"}}},
        {"UGCA 86", {D{"UGCA", "86"}}},
        {"Arp 220", {D{"Arp", "220"}}},
        {"ESO 097-G013", {D{"ESO", "97-13"}}},
        {"ESO 97-13", {D{"ESO", "97-13"}}},
        {"eso 097- IG 013", {D{"ESO", "97-13"}}},
        {"MCG -01-02-003", {D{"MCG", "-1-2-3"}}},
        {"MCG+07-26-012", {D{"MCG", "+7-26-12"}}},
        {"NGC 4038A", {D{"NGC", "4038a"}}},
        {"NGC 0", {D{"NGC", "0"}}},
        // Not designations: a catalogue's name inside a word, with no number, or before a long word.
        {"Sagittarius Dwarf", {}},
        {"Milky Way (Galactic Centre)", {}},
        {"Holmberg II", {}},
        {"SMC", {}},
        {"Tram 5", {}},
        {"2M 5", {}},
        {"NGC", {}},
        {"MCG -01-02", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(DesignationsIn(QString::fromUtf8(row.Text)), row.Expected);
    }
    // The whole text has to be one designation, spaces aside. Words around it, or a second
    // designation after it, give no result, which tells a typed designation from a name that
    // merely mentions one.
    EXPECT_EQ(WholeDesignation(" m 3 1 "), (TDesignation{"M", "31"}));
    EXPECT_EQ(WholeDesignation("Messier 31"), (TDesignation{"M", "31"}));
    EXPECT_FALSE(WholeDesignation("Sculptor Galaxy (NGC 253)"));
    EXPECT_FALSE(WholeDesignation("NGC 253 NGC 254"));
}

// Each row: the names of a set, the query and the names it must find, best first.
struct RankingRow {
    const char* Name;
    QStringList Names;
    QString Query;
    // The complete result is compared, so a name found in excess fails the row just as a missing
    // or misplaced one does.
    QStringList Found;
};

TEST(NameSearchTest, AWholeDesignationOutranksAPrefixOfALongerNumber)
{
    // A designation inside a name also counts for the beginning of a number. For "ngc 25" the
    // exact "NGC 25" leads, then NGC 2535, Sculptor (NGC 253) and NGC 2530 follow in list order,
    // since all three numbers begin with 25.
    const QStringList nearby = {"NGC 2535", "NGC 25", "Sculptor Galaxy (NGC 253)", "IC 253", "NGC 2530"};
    // Zero-padded names cannot be found by their plain text: "ngc0253" does not contain "ngc253".
    // They match through the normal form, where 0253 is 253 and 02535 is 2535, which begins with
    // it.
    const QStringList service = {"MESSIER 031", "NGC 0253",     "NGC 02535",
                                 "MESSIER 033", "ESO 097-G013", "MCG -01-02-003"};
    const RankingRow rows[] = {
        {"short form", nearby, "ngc 253", {"Sculptor Galaxy (NGC 253)", "NGC 2535", "NGC 2530"}},
        {"no space, leading zero", nearby, "NGC0253", {"Sculptor Galaxy (NGC 253)", "NGC 2535", "NGC 2530"}},
        {"number prefix", nearby, "ngc 25", {"NGC 25", "NGC 2535", "Sculptor Galaxy (NGC 253)", "NGC 2530"}},
        {"other catalogue", nearby, "ic253", {"IC 253"}},
        {"zero padded names", service, "ngc 253", {"NGC 0253", "NGC 02535"}},
        {"long catalogue name", service, "m31", {"MESSIER 031"}},
        {"long name typed", service, "Messier 33", {"MESSIER 033"}},
        {"zero padded prefix", service, "NGC 25", {"NGC 0253", "NGC 02535"}},
        {"field and number", service, "eso 97-13", {"ESO 097-G013"}},
        {"zones", service, "mcg-1-2-3", {"MCG -01-02-003"}},
    };
    for (const RankingRow& row : rows) {
        SCOPED_TRACE(row.Name);
        QStringList found;
        for (const int index : Ranked(row.Names, row.Query))
            found.append(row.Names[index]);
        EXPECT_EQ(found, row.Found);
    }
}

TEST(NameSearchTest, AliasesLeadFromFamousNamesAndCrossIdentificationsToDesignations)
{
    // The text mixes what an edited file may hold: a byte order mark, both kinds of line end, a
    // comment, a blank line, and lines with too few names. Each good line is one group whose names
    // all lead to one another.
    const TNameAliases aliases =
        TNameAliases::FromText(QString::fromUtf8("\xEF\xBB\xBF# famous names\r\n"
                                                 "LMC; Large Magellanic Cloud; PGC 17223\r\n"
                                                 "\n"
                                                 "Cen A; Centaurus A; NGC 5128\n"
                                                 "Andromeda; M 31; NGC 224\n"
                                                 "lonely name\n"
                                                 " ; ;\n"
                                                 "Circinus; ESO 097-G013\n"));
    EXPECT_EQ(aliases.Problems, QStringList({"line 6: fewer than two names, so it links nothing",
                                             "line 7: fewer than two names, so it links nothing"}));
    const QStringList names = {"Large Magellanic Cloud (PGC 17223)",
                               "Centaurus A (NGC 5128)",
                               "NGC 0224",
                               "Andromeda Galaxy (M 31)",
                               "Andromeda II",
                               "PGC 50779",
                               "ESO 97-13",
                               "Centaurus",
                               "LMC"};
    // For "andromeda" the alias group adds M 31 and NGC 224, so names 2 and 3 rank as designated,
    // in list order, ahead of "Andromeda II", which only begins with the query. "Andromeda Galaxy
    // (M 31)" fits both ways yet is listed once, at its better rank.
    const RankingRow rows[] = {
        {"short alias", names, "LMC", {"LMC", "Large Magellanic Cloud (PGC 17223)"}},
        {"case and spaces", names, "cen a", {"Centaurus A (NGC 5128)"}},
        {"the long name finds the short one",
         names,
         "large magellanic cloud",
         {"Large Magellanic Cloud (PGC 17223)", "LMC"}},
        {"cross-identification", names, "m31", {"NGC 0224", "Andromeda Galaxy (M 31)"}},
        {"and back", names, "NGC 224", {"NGC 0224", "Andromeda Galaxy (M 31)"}},
        {"alias before prefix", names, "andromeda", {"NGC 0224", "Andromeda Galaxy (M 31)", "Andromeda II"}},
        {"designation in another form", names, "circinus", {"ESO 97-13"}},
        {"a bad line links nothing", names, "lonely name", {}},
    };
    for (const RankingRow& row : rows) {
        SCOPED_TRACE(row.Name);
        QStringList found;
        for (const int index : Ranked(row.Names, row.Query, aliases))
            found.append(row.Names[index]);
        EXPECT_EQ(found, row.Found);
    }
}

TEST(NameSearchTest, AMissingOrOversizedAliasFileGivesNoAliases)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An unreadable file is no exception for the caller: the aliases come back empty with one
    // problem to report.
    const TNameAliases missing = ReadNameAliases(folder.filePath("none.txt"));
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(missing.Problems.size(), 1);

    QFile large(folder.filePath("large.txt"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte above the limit is the smallest size that must be refused.
    large.write(QByteArray(MaxNameAliasFileBytes + 1, 'x'));
    // Closing writes out what QFile still buffers, so that the reader, which opens the file by
    // name, sees all of it.
    large.close();
    const TNameAliases oversized = ReadNameAliases(large.fileName());
    EXPECT_TRUE(oversized.IsEmpty());
    EXPECT_EQ(oversized.Problems.size(), 1);

    QFile binary(folder.filePath("binary.txt"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    const char bytes[] = "\xFF\xFE\x00;\x01\nLMC; PGC 17223\n\xC3(";
    // The array contains a zero byte, so its length comes from sizeof, less the closing
    // terminator; writing it as a C string would stop after two bytes. The well-formed LMC line
    // among the broken ones must still link.
    binary.write(bytes, sizeof(bytes) - 1);
    binary.close();
    EXPECT_EQ(Ranked({"PGC 17223"}, "lmc", ReadNameAliases(binary.fileName())), std::vector<int>({0}));
}

// The sets and the alias file copied beside the program, as a person finds them.
TEST(NameSearchTest, FindsWhatAPersonMeansInTheBundledSets)
{
    // Taken from the program's own folder, so the working directory of the test run does not
    // matter.
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const TNameAliases aliases = ReadNameAliases(folder + QString::fromLatin1(NameAliasFileName));
    // Stops here if the file is absent, since rows such as "NGC 4594" for Sombrero Galaxy (M 104)
    // can be met only through an alias.
    ASSERT_FALSE(aliases.IsEmpty());
    EXPECT_TRUE(aliases.Problems.isEmpty()) << aliases.Problems.join('\n').toStdString();

    const struct {
        const char* Set;
        const char* Query;
        const char* Found;
    } rows[] = {
        {"Nearby Galaxies Extended", "ngc 253", "Sculptor Galaxy (NGC 253)"},
        {"Nearby Galaxies Extended", "NGC0253", "Sculptor Galaxy (NGC 253)"},
        {"Nearby Galaxies Extended", "NGC 0253", "Sculptor Galaxy (NGC 253)"},
        {"Nearby Galaxies Extended", "m31", "Andromeda Galaxy (M 31)"},
        {"Nearby Galaxies Extended", "MESSIER 031", "Andromeda Galaxy (M 31)"},
        {"Nearby Galaxies Extended", "NGC 224", "Andromeda Galaxy (M 31)"},
        {"Nearby Galaxies Extended", "LMC", "Large Magellanic Cloud (PGC 17223)"},
        {"Nearby Galaxies Extended", "cen a", "Centaurus A (NGC 5128)"},
        {"Nearby Galaxies Extended", "whirlpool", "Whirlpool Galaxy (M 51)"},
        {"Nearby Galaxies Extended", "NGC 4594", "Sombrero Galaxy (M 104)"},
        {"Nearby Galaxies", "ngc 253", "Sculptor Galaxy (NGC 253)"},
        {"Local Group", "triangulum", "Triangulum Galaxy (M 33)"},
        {"Local Group", "lmc", "Large Magellanic Cloud (PGC 17223)"},
        {"Messier Galaxies", "Messier 104", "Sombrero Galaxy (M 104)"},
        {"Messier Galaxies", "NGC 5194", "Whirlpool Galaxy (M 51)"},
    };
    const auto set = std::make_unique<GalaxySet>();
    std::string shownSet;
    QStringList names;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Set) + ": " + row.Query);
        // A set is read again only when the row names another one, so rows of the same set should
        // stay together. The GalaxySet object is refilled each time, and the names are cleared
        // first because the indices found must refer to the current set alone.
        if (shownSet != row.Set) {
            shownSet = row.Set;
            ReadGalaxySet(folder.toStdString() + shownSet + ".txt", folder.toStdString(), *set);
            names.clear();
            for (int index = 0; index < set->GalaxyCount; ++index)
                names.append(QString::fromStdString(set->Names[index]));
        }
        const std::vector<int> found = Ranked(names, QString::fromUtf8(row.Query), aliases);
        // Must be an ASSERT: front() of an empty vector is undefined. Only the best match is
        // checked, so further names in a bundled set do not break a row.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(names[found.front()], QString::fromUtf8(row.Found));
    }
}

} // namespace
