// The subset exported as CSV and as a set file, which read back as the same galaxies: texts that a
// spreadsheet would run quoted or escaped, the shown set's map named, texts on one line each.
#include "tests/features/GalaxiesInView.h"
#include "catalogue/GalaxySetReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using GalaxySubsetsTest = GalaxiesInViewTest;

TEST_F(GalaxySubsetsTest, TheSubsetExportsAsCsvAndAsASetFileThatReadsBackEqual)
{
    Viewer().SetSubset({0, 3, 7});
    QTemporaryDir folder;
    const QString setPath = folder.filePath("subset.txt");
    SubsetExport().ExportSubset(setPath, TSubsetExport::TExportFormat::SetFile);
    auto read = std::make_unique<GalaxySet>();
    ReadGalaxySet(setPath.toStdString(), Program.Path().toStdString(), *read);
    const GalaxySet& shown = Viewer().Galaxies;
    ASSERT_EQ(read->GalaxyCount, 3);
    EXPECT_EQ(read->Title, "Subset of 3 galaxies from \u201C" + shown.Title + "\u201D");
    EXPECT_EQ(read->LegendCount, shown.LegendCount);
    EXPECT_EQ(read->LegendTexts[0], shown.LegendTexts[0]);
    EXPECT_EQ(read->DefaultColour, shown.DefaultColour);
    EXPECT_EQ(read->CameraZ, shown.CameraZ);
    const int subset[] = {0, 3, 7};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int galaxy = subset[i];
        EXPECT_EQ(read->Names[i], shown.Names[galaxy]);
        EXPECT_EQ(read->RecordsAsRead[i].FirstAngle, shown.RecordsAsRead[galaxy].FirstAngle);
        EXPECT_EQ(read->RecordsAsRead[i].SecondAngle, shown.RecordsAsRead[galaxy].SecondAngle);
        EXPECT_EQ(read->RecordsAsRead[i].Distance, shown.RecordsAsRead[galaxy].Distance);
        EXPECT_EQ(read->Colours[i], shown.Colours[galaxy]);
        EXPECT_EQ(read->LabelModes[i], shown.LabelModes[galaxy]);
        EXPECT_EQ(read->LineModes[i], shown.LineModes[galaxy]);
    }

    const QString csvPath = folder.filePath("subset.csv");
    SubsetExport().ExportSubset(csvPath, TSubsetExport::TExportFormat::Csv);
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Name,Right ascension (h),Declination (deg),Distance (Mpc),Class");
    EXPECT_TRUE(lines[1].startsWith("Near,0,-80,0.5,spiral")) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].startsWith("Far,")) << lines[3].toStdString();
}

// A set shown with a map exports a set file that names the same map, and reads back with it from
// another folder (the map found in the program's) as from the program's own.
TEST(SubsetExportTest, TheSetFileNamesTheShownSetsMapAndReadsBackWithIt)
{
    FixtureDirectory program;
    program.WriteMap("Sky map", 64);
    FixtureSet set;
    set.Title = "Mapped";
    set.Map = "Sky map";
    set.SecondGridOn = "yes";
    set.Galaxies = FixtureGalaxies(5);
    TFeatureWindow window(program, "Mapped", set);
    const GalaxySet& shown = window.Viewer->Galaxies;
    ASSERT_TRUE(shown.HasBackgroundMap);
    window.Viewer->SetSubset({1, 4});

    QTemporaryDir elsewhere;
    for (const QString& path : {elsewhere.filePath("subset.txt"), program.Path() + "subset.txt"}) {
        SCOPED_TRACE(path.toStdString());
        window.Features.SubsetExport->ExportSubset(path, TSubsetExport::TExportFormat::SetFile);
        auto read = std::make_unique<GalaxySet>();
        ReadGalaxySetBesideOrInProgram(path.toStdString(), program.Path().toStdString(), *read);
        ASSERT_EQ(read->GalaxyCount, 2);
        EXPECT_TRUE(read->HasBackgroundMap);
        EXPECT_EQ(read->BackgroundMapFile, shown.BackgroundMapFile);
        EXPECT_FALSE(read->BackgroundMapPicture.isNull()); // cut to the subset's own grid
        EXPECT_EQ(read->SecondGridOn, shown.SecondGridOn);
        EXPECT_FALSE(window.Status().contains("copy its map")) << window.Status().toStdString();
    }

    // Where the map cannot be found from the file, the status says what it needs.
    QTemporaryDir otherProgram;
    window.Viewer->ProgramDirectory = otherProgram.path() + "/";
    window.Viewer->MapDirectory = program.Path();
    window.Features.SubsetExport->ExportSubset(elsewhere.filePath("moved.txt"), TSubsetExport::TExportFormat::SetFile);
    EXPECT_TRUE(window.Status().endsWith("; copy its map Sky map.txt (and its picture) beside it to open it"))
        << window.Status().toStdString();
}

// A table's class written over two lines names one class, and a table's file name may hold a line
// break: the set file of a subset holds each on one line, with spaces, and reads back.
TEST(SubsetExportTest, TextsOverSeveralLinesAreWrittenOnOneAndReadBack)
{
    FixtureDirectory program;
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(2);
    TFeatureWindow window(program, "Listed", set);
    QTemporaryDir folder;
    const QString table = folder.filePath("Two\nlines.csv");
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("name,ra,dec,distance,class\nA,1,2,3,\"Barred\r\nspiral\"\nB,4,5,6,\"Barred\nspiral\"\nC,7,8,9,E0\n");
    file.close();
    ASSERT_EQ(window.Features.Open->OpenFiles({table}), 1) << ShownErrorMessages().join("\n").toStdString();
    const GalaxySet& shown = window.Viewer->Galaxies;
    ASSERT_EQ(shown.LegendCount, 2);
    EXPECT_EQ(shown.LegendTexts[0], "Barred spiral");

    window.Viewer->SetSubset({0, 1, 2});
    const QString exported = folder.filePath("subset.txt");
    window.Features.SubsetExport->ExportSubset(exported, TSubsetExport::TExportFormat::SetFile);
    auto read = std::make_unique<GalaxySet>();
    ReadGalaxySet(exported.toStdString(), program.Path().toStdString(), *read);
    EXPECT_EQ(read->Title, "Subset of 3 galaxies from \u201CTwo lines\u201D");
    ASSERT_EQ(read->GalaxyCount, 3);
    ASSERT_EQ(read->LegendCount, 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(read->LegendTexts[row], shown.LegendTexts[row]) << row;
    EXPECT_EQ(read->Colours[0], read->Colours[1]);
    EXPECT_NE(read->Colours[0], read->Colours[2]);
}

TEST(SubsetCsvTextTest, FieldsWithCommasQuotesOrLineBreaksAreQuoted)
{
    auto set = std::make_unique<GalaxySet>();
    set->GalaxyCount = 2;
    set->Names[0] = "Plain";
    set->Names[1] = "Sculptor, \"the\" galaxy";
    const std::string text = SubsetCsvText(*set, {1, 0});
    const std::string second = text.substr(text.find('\n') + 1);
    EXPECT_EQ(second.rfind("\"Sculptor, \"\"the\"\" galaxy\",", 0), 0u) << second;
    EXPECT_NE(text.find("\nPlain,"), std::string::npos);
}

// A text a spreadsheet would take for a formula is written behind a "'", whatever white space
// comes before its sign and in full-width signs too; numbers and angles, signed ones included, stay
// as they are, in the set's columns and a table's alike.
TEST(SubsetCsvTextTest, TextsThatWouldStartAFormulaAreEscapedAndNumbersAndAnglesAreNot)
{
    struct TCase {
        const char* Name;
        const char* Written; // the name's field as the CSV has it
    };
    const TCase cases[] = {{"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
                           {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
                           {"-2+3", "'-2+3"},
                           {"@SUM(1)", "'@SUM(1)"},
                           {"\t=1", "'\t=1"},
                           {"\r=1", "\"'\r=1\""},
                           {"-12.5", "-12.5"},
                           {"+7e-3", "+7e-3"},
                           {"NGC 253", "NGC 253"},
                           {"a=b", "a=b"},
                           {"   =1+1", "'   =1+1"},
                           {"  +cmd", "'  +cmd"},
                           {"\u00A0=1", "'\u00A0=1"},
                           {"\u200B=1", "'\u200B=1"},
                           {"\u3000\uFEFF@SUM(1)", "'\u3000\uFEFF@SUM(1)"},
                           {"\uFF1D1+1", "'\uFF1D1+1"},
                           {"\uFF0Bcmd", "'\uFF0Bcmd"},
                           {"+10 50 50.2", "+10 50 50.2"},
                           {"-05:23:12", "-05:23:12"},
                           {"+41d16m09s", "+41d16m09s"},
                           {" -12.5", " -12.5"},
                           {"-10 50 61", "'-10 50 61"}};
    auto set = std::make_unique<GalaxySet>();
    set->GalaxyCount = int(std::size(cases));
    std::vector<int> all;
    TExtraColumn notes{"=note", "", {}, {}};
    TExtraColumn velocity{"v", "km/s", {}, {}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        set->Names[i] = cases[i].Name;
        set->RecordsAsRead[i] = {1.5, -45.25, -12.5};
        notes.Texts.append(QString::fromUtf8(cases[i].Name));
        velocity.Numbers.push_back(-300.5);
        all.push_back(int(i));
    }
    const QString text = QString::fromStdString(SubsetCsvText(*set, all, {notes, velocity}));
    const QStringList lines = text.split('\n');
    ASSERT_GE(lines.size(), qsizetype(std::size(cases)) + 1);
    EXPECT_TRUE(lines[0].endsWith(",'=note,v (km/s)")) << lines[0].toStdString();
    int line = 1;
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        // A field with a carriage return takes its quotes, and the line break stays in them.
        const QString written = QString::fromUtf8(row.Written);
        const QString expected = written + ",1.5,-45.25,-12.5,," + written + ",-300.5";
        EXPECT_EQ(lines[line], expected);
        ++line;
    }
}

// A set file of the subset reads back as the same galaxies, those shown without a label among them,
// in any data system and unit.
TEST(SubsetSetFileTextTest, ReadsBackAsTheSameGalaxiesWhateverTheSetsSystemAndUnit)
{
    FixtureSet fixture;
    fixture.Galaxies = FixtureGalaxies(4);
    fixture.Galaxies[1].Name = "*hidden label";
    fixture.Galaxies[2].Distance = 0.123456789012345;
    testfiles::SetFile file = SetFileOf(fixture);
    file.Header[6] = "kpc";
    file.Header[7] = "Galactic";
    auto shown = std::make_unique<GalaxySet>();
    ReadGalaxySetFromText(file.Text(), "shown.txt", "/nowhere/", *shown);
    ASSERT_EQ(shown->Names[1], " ");

    auto read = std::make_unique<GalaxySet>();
    ReadGalaxySetFromText(SubsetSetFileText(*shown, {1, 2, 3}), "subset.txt", "/nowhere/", *read);
    ASSERT_EQ(read->GalaxyCount, 3);
    EXPECT_EQ(read->DataUnit, shown->DataUnit);
    EXPECT_EQ(read->DataSystem, shown->DataSystem);
    EXPECT_EQ(read->DisplayUnit, shown->DisplayUnit);
    EXPECT_EQ(read->DisplaySystem, shown->DisplaySystem);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->Names[i], shown->Names[i + 1]);
        EXPECT_EQ(read->RecordsAsRead[i].FirstAngle, shown->RecordsAsRead[i + 1].FirstAngle);
        EXPECT_EQ(read->RecordsAsRead[i].Distance, shown->RecordsAsRead[i + 1].Distance);
    }
}

} // namespace
