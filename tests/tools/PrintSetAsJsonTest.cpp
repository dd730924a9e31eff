// Runs the built nebrivanta-inspect over every bundled galaxy set and over small sets written here,
// and checks its JSON, its exit codes and its messages, as a script using the tool would see them.
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/ToolRun.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <locale.h>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testrows::PrintTo; // parameter rows print as their names

// With x and y centred, a span of 40 keeps them between -20 and 20, inside the 25-unit half side
// of the grid that the map test divides by.
constexpr double FitSpan = 40;               // scene units given to a set's largest extent
// The positions come back through decimal text and are then added and subtracted, so sums such as
// low + high are compared with this slack instead of exactly.
constexpr double PositionTolerance = 1e-9;   // scene units

using testtools::RunResult;

// The arguments go to the tool unchanged. The caption test calls RunTool itself instead, because
// it has to hand over an environment too.
RunResult RunInspect(const QStringList& arguments)
{
    return testtools::RunTool(QStringLiteral(INSPECT_TOOL_PATH), arguments);
}

// The directory macro must expand to a plain string literal, since it is joined to "/" at compile
// time. The name is given with its extension.
QString SampleFile(const QString& name)
{
    return QStringLiteral(SAMPLE_DATA_DIRECTORY "/") + name;
}

// Text without a newline is returned whole, and empty text gives an empty string, so a tool that
// printed nothing shows up as a mismatch with the expected message.
std::string FirstLine(const QByteArray& text)
{
    const qsizetype end = text.indexOf('\n');
    return (end < 0 ? text : text.left(end)).toStdString();
}

// Parses the tool's output; a failure here fails the calling test.
QJsonObject ParseObject(const QByteArray& out)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    // EXPECT is used because ASSERT cannot return from a function that gives back a value. After
    // bad output the function goes on and returns an empty object, so the caller's own checks
    // usually fail as well.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// Header lines 1 to 22 of a set in equatorial ly without a legend, then the records given.
struct Record {
    std::string Name;
    std::string RightAscension; // hours
    std::string Declination;
    // Kept as text like the other fields, so that a test can write a value that is no number, such
    // as the "abc" of the failure cases. SetText declares the data unit as ly.
    std::string Distance;
};

// Values start at the 30th character: the label is padded with spaces to 29. A label longer than
// 29 characters would be cut by the resize, so keep new labels shorter than that.
std::string ValueLine(const std::string& label, const std::string& value)
{
    std::string line = label;
    line.resize(29, ' ');
    return line + value + "\n";
}

// The lines are added in a fixed order that places the legend line at 22 and the first record at
// 23. Adding or dropping a header line shifts everything after it. The map is "none", so sets made
// here need no picture beside them.
std::string SetText(const std::string& title, const std::vector<Record>& records)
{
    std::string text = "line 1\nline 2\nline 3\nline 4\n";
    text += ValueLine("Title:", title);
    text += ValueLine("Data unit:", "ly");
    text += ValueLine("Data system:", "Equatorial");
    text += ValueLine("Display system:", "Equatorial");
    text += ValueLine("Display unit:", "ly");
    text += ValueLine("Default colour:", "Red");
    for (const char* label : {"Sphere step:", "Line step:", "Label step:"})
        text += ValueLine(label, "0");
    for (const char* label : {"Lines on:", "Labels on:", "Second grid on:"})
        text += ValueLine(label, "yes");
    text += ValueLine("Camera Z:", "Default");
    text += ValueLine("Grid height:", "Default");
    text += ValueLine("Background map:", "none");
    text += "\n\nNo legend\n";
    for (const Record& record : records) {
        text += "galaxy\n";
        text += ValueLine("Name:", record.Name);
        text += ValueLine("RA:", record.RightAscension);
        text += ValueLine("Dec:", record.Declination);
        text += ValueLine("Distance:", record.Distance);
        text += ValueLine("Colour:", "Green");
        text += ValueLine("Stem:", "always");
        text += ValueLine("Label:", "never");
        // Two blank lines close a record: one "galaxy" line, seven values and these two make ten
        // lines for each galaxy.
        text += "\n\n";
    }
    return text;
}

// An existing file of that name is replaced, and the bytes are written without newline
// translation. The QFile closes when the function returns, so the contents are on disk before a
// test starts the tool. The path is usable only as long as the caller's temporary directory lives.
QString WriteFile(const QTemporaryDir& directory, const QString& name, const std::string& contents)
{
    const QString path = directory.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents.data(), static_cast<qint64>(contents.size()));
    return path;
}

// What the tool must report for one bundled set. Name is the file name without ".txt".
// DisplaySystem and DisplaySystemName describe the same choice and must agree, since one is
// compared with the JSON number and the other with the caption's wording.
struct BundledSet {
    const char* Name;
    int Galaxies;
    int LegendRows;
    int DisplaySystem;
    const char* DisplaySystemName;
    bool HasMap;
};

// The order counts: the set list test compares the names in the list file with this table row by
// row. A new bundled set needs a row here and a line at the same place in that file.
const BundledSet BundledSets[] = {
    {"Local Group", 32, 7, 2, "Supergalactic", false},
    {"Milky Way Satellites", 7, 3, 1, "Galactic", true},
    {"Messier Galaxies", 39, 4, 0, "Equatorial", false},
    {"Nearby Galaxies", 4265, 10, 2, "Supergalactic", false},
    {"Nearby Galaxies Extended", 5800, 2, 1, "Galactic", false},
};

class InspectBundledSet : public testing::TestWithParam<BundledSet> {};

TEST_P(InspectBundledSet, ReadsAndFitsEveryGalaxy)
{
    const BundledSet& expected = GetParam();
    const RunResult run = RunInspect({SampleFile(QString::fromUtf8(expected.Name) + ".txt")});
    // A failed run has no JSON worth reading, so the test stops here and shows the tool's error
    // text.
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    const QJsonObject set = ParseObject(run.Out);

    // Both lists are sorted before the comparison, so the order of the keys does not matter, but a
    // missing key and an unexpected one both fail. A key added to the tool's output must be added
    // here.
    QStringList keys = set.keys();
    QStringList wanted = {"title", "displaySystem", "defaultColour", "sphereStep", "lineStep", "labelStep",
                          "linesOn", "labelsOn", "secondGridOn", "cameraZ", "gridHeight", "hasBackgroundMap",
                          "backgroundMapFile", "gridCaption", "gridWidthText", "gridDepth", "legend",
                          "galaxies", "backgroundMap"};
    keys.sort();
    wanted.sort();
    EXPECT_EQ(keys, wanted);

    // A missing or non-numeric value becomes -1, which matches no row. With the usual fallback of
    // 0 it would pass as Equatorial.
    EXPECT_EQ(set["displaySystem"].toInt(-1), expected.DisplaySystem);
    EXPECT_TRUE(set["gridCaption"].toString().startsWith(
        QStringLiteral("Base grid is parallel to ") + expected.DisplaySystemName + " plane, "));
    EXPECT_FALSE(set["title"].toString().isEmpty());

    const QJsonArray legend = set["legend"].toArray();
    // The row count is compared first, because the loop below would pass on an empty legend
    // without checking anything.
    EXPECT_EQ(legend.size(), expected.LegendRows);
    for (const QJsonValue& row : legend) // the viewer does not resolve Default in a legend
        EXPECT_LT(row["colour"].toInt(99), 18) << row["text"].toString().toStdString();

    EXPECT_EQ(set["hasBackgroundMap"].toBool(), expected.HasMap);
    if (expected.HasMap) {
        EXPECT_EQ(set["backgroundMapFile"].toString(), "Milky Way Map.txt");
        EXPECT_GT(set["backgroundMap"]["width"].toInt(), 0);
        EXPECT_GT(set["backgroundMap"]["height"].toInt(), 0);
    } else {
        EXPECT_EQ(set["backgroundMapFile"].toString(), "none");
        // An explicit null is required. A key left out altogether would read as undefined, for
        // which isNull() is false.
        EXPECT_TRUE(set["backgroundMap"].isNull());
    }

    // Fitted: the largest extent spans FitSpan, x and y are centred, the lowest galaxy stands on z = 0.
    const QJsonArray galaxies = set["galaxies"].toArray();
    ASSERT_EQ(galaxies.size(), expected.Galaxies);
    double low[3], high[3];
    // Starting from opposite infinities lets the first galaxy set both bounds, whatever the sign
    // of its coordinates.
    std::fill(std::begin(low), std::end(low), std::numeric_limits<double>::infinity());
    std::fill(std::begin(high), std::end(high), -std::numeric_limits<double>::infinity());
    for (const QJsonValue& galaxy : galaxies) {
        ASSERT_FALSE(galaxy["name"].toString().trimmed().isEmpty());
        const char* axes[] = {"x", "y", "z"};
        for (int axis = 0; axis < 3; ++axis) {
            const QJsonValue value = galaxy[QLatin1String(axes[axis])];
            ASSERT_TRUE(value.isDouble()) << galaxy["name"].toString().toStdString();
            low[axis] = std::min(low[axis], value.toDouble());
            high[axis] = std::max(high[axis], value.toDouble());
        }
    }
    // Only the largest of the three extents must reach 40. The other two may be smaller, since one
    // scale serves all axes.
    EXPECT_NEAR(std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}), FitSpan, PositionTolerance);
    // Centred means that the bounds are opposite, for example -20 and 20, so their sum is 0. The
    // same holds for an axis that spans less, such as -7.5 and 7.5.
    EXPECT_NEAR(low[0] + high[0], 0, PositionTolerance);
    EXPECT_NEAR(low[1] + high[1], 0, PositionTolerance);
    // No tolerance here: the lowest galaxy must lie exactly on the plane.
    EXPECT_EQ(low[2], 0);
}

INSTANTIATE_TEST_SUITE_P(Data, InspectBundledSet, testing::ValuesIn(BundledSets),
                         [](const testing::TestParamInfo<BundledSet>& info) {
                             std::string name = info.param.Name;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so the spaces go: "Local Group" runs as
                             // LocalGroup. The erase works on a copy and leaves the table as it
                             // is.
                             std::erase(name, ' ');
                             return name;
                         });

TEST(InspectTool, SetListNamesEveryBundledSetWithTheLocalGroupFirst)
{
    QFile list(SampleFile("Nebrivanta List.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // A newline at the end of the file yields an empty last piece, which the loop skips along with
    // any blank line.
    const QList<QByteArray> lines = list.readAll().split('\n');
    QStringList names;
    for (const QByteArray& line : lines)
        if (!line.isEmpty())
            names << QString::fromLatin1(line);
    QStringList expected;
    for (const BundledSet& set : BundledSets)
        expected << QString::fromLatin1(set.Name);
    // Comparing whole lists checks the order as well as the names, and so that the Local Group
    // comes first.
    EXPECT_EQ(names, expected);
}

TEST(InspectTool, StressSetColoursTheRedshiftGalaxiesApart)
{
    // Colour and mode numbers as they appear in the JSON. Orange and FollowToggle are both 2 but
    // belong to different fields.
    constexpr int Orange = 2, DefaultColour = 18, FollowToggle = 2;
    const RunResult run = RunInspect({SampleFile("Nearby Galaxies Extended.txt")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QJsonObject set = ParseObject(run.Out);
    int orange = 0, byDefault = 0, followingBothSwitches = 0;
    for (const QJsonValue& galaxy : set["galaxies"].toArray()) {
        // Each comparison adds 1 or 0. A missing colour reads as 0 and is counted under neither
        // heading, so the totals below would fall short.
        orange += galaxy["colour"].toInt() == Orange;
        byDefault += galaxy["colour"].toInt() == DefaultColour;
        followingBothSwitches += galaxy["lineMode"].toInt() == FollowToggle
                                 && galaxy["labelMode"].toInt() == FollowToggle;
    }
    EXPECT_EQ(orange, 1535);
    // This leaves 4265, the number of galaxies in the Nearby Galaxies row of the table. Together
    // the two counts cover the whole set, so no third colour can occur.
    EXPECT_EQ(byDefault, 5800 - 1535);
    EXPECT_EQ(followingBothSwitches, 5800);
    EXPECT_TRUE(set["linesOn"].toBool());
    EXPECT_TRUE(set["labelsOn"].toBool());
    // Index 1 is the second of the set's two legend rows, which has to show the colour counted
    // above.
    EXPECT_EQ(set["legend"][1]["colour"].toInt(), Orange);
}

// The map is laid with its top along the grid's +x edge and its left along the +y edge; the
// Galactic Centre's sphere must stand over the bright bulge of the picture.
TEST(InspectTool, MapPictureLiesUnderTheMilkyWay)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString png = directory.filePath("map.png");
    const RunResult run = RunInspect({SampleFile("Milky Way Satellites.txt"), "--map-png", png});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QJsonObject set = ParseObject(run.Out);

    QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    // The size in the JSON must be that of the picture written by the same run.
    EXPECT_EQ(picture.width(), set["backgroundMap"]["width"].toInt());
    EXPECT_EQ(picture.height(), set["backgroundMap"]["height"].toInt());
    picture = picture.convertToFormat(QImage::Format_ARGB32);

    const QJsonValue centre = set["galaxies"][0];
    // The centre is taken by position, so its name is checked first. If the sample file were
    // reordered, the test would stop here instead of probing the wrong pixel.
    ASSERT_EQ(centre["name"].toString(), "Milky Way (Galactic Centre)");
    constexpr double GridHalfSide = 25; // scene units
    // Measures from the + edge, because the picture's top and left lie there. A coordinate of 0
    // gives 25 / 50, the middle pixel, and 20 gives 5 / 50, a tenth of the way in. The fitted
    // range of -20 to 20 therefore always falls inside the picture.
    const auto pixelFromTopLeft = [&](const char* axis, int pixels) {
        const double fromEdge = GridHalfSide - centre[QLatin1String(axis)].toDouble();
        return static_cast<int>(fromEdge / (2 * GridHalfSide) * pixels);
    };
    // The axes are crossed on purpose: columns run from the +y edge and rows from the +x edge.
    // Swapping them would mirror the map about its diagonal.
    const int column = pixelFromTopLeft("y", picture.width());
    const int row = pixelFromTopLeft("x", picture.height());
    const QRgb bulge = picture.pixel(column, row);
    EXPECT_GT(qAlpha(bulge), 200);
    EXPECT_GT(qRed(bulge), qBlue(bulge)); // the bulge is drawn warm, the arms cool
    // Far from the Galaxy the picture is clear, so the grid shows through.
    EXPECT_EQ(qAlpha(picture.pixel(2, 2)), 0);
}

// As the viewer reads a set opened from another folder: the map beside the set first, else the one
// in the program's folder (where the tool and the sample maps are installed).
TEST(InspectTool, AMapIsLookedForBesideTheSetFirstThenInTheProgramFolder)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString set = directory.filePath("Milky Way Satellites.txt");
    // Only the set is copied, not its map, so the first run from this folder has to fall back on
    // the program's folder.
    ASSERT_TRUE(QFile::copy(SampleFile("Milky Way Satellites.txt"), set));

    const RunResult installed = RunInspect({SampleFile("Milky Way Satellites.txt")});
    ASSERT_EQ(installed.ExitCode, 0) << installed.Err.toStdString();
    // The whole map value from the installed set serves as the reference for both runs below: the
    // first must equal it, the second must differ.
    const QJsonValue installedMap = ParseObject(installed.Out)["backgroundMap"];
    RunResult run = RunInspect({set});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QJsonObject read = ParseObject(run.Out);
    EXPECT_TRUE(read["hasBackgroundMap"].toBool());
    EXPECT_EQ(read["backgroundMapFile"].toString(), "Milky Way Map.txt");
    EXPECT_EQ(read["backgroundMap"], installedMap) << "the map of the program folder";

    constexpr int BesideSide = 64; // pixels, unlike the installed map
    QImage picture(BesideSide, BesideSide, QImage::Format_ARGB32);
    picture.fill(0xFF3060A0);
    ASSERT_TRUE(picture.save(directory.filePath("Small Map.png")));
    QFile description(SampleFile("Milky Way Map.txt"));
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    QByteArray text = description.readAll();
    // The numbers are padded with spaces to their old length, so the text after them stays in its
    // column. Both 740 and 700 become 32, half of the 64-pixel side. Each replace changes every
    // occurrence in the description, so check the result if the sample file gains other numbers
    // with these digits.
    text.replace("Milky Way Map.png", "Small Map.png").replace("1400", "64  ").replace("740", "32 ").replace("700", "32 ");
    text.replace("0.2", "3.5"); // kpc per pixel: the grid's square is cut at another size
    // Written only now, under the name the set already gives, so the set file stays untouched and
    // the map's place is the only thing that differs between the two runs.
    WriteFile(directory, "Milky Way Map.txt", text.toStdString());

    run = RunInspect({set});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    read = ParseObject(run.Out);
    EXPECT_EQ(read["backgroundMapFile"].toString(), "Milky Way Map.txt");
    // The file name is the same in both cases, so only the map's contents can tell which one was
    // read.
    EXPECT_NE(read["backgroundMap"], installedMap) << "the map beside the set wins";
}

TEST(InspectTool, EscapesStringsAndKeepsUtf8)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // The second name's literal is split after \x01 because a hex escape takes in every hex digit
    // that follows, and the c of "control" is one.
    const std::vector<Record> records = {
        {"Quote \" and back\\slash", "1", "10", "5"},
        {"Tab\tand\x01" "control", "2", "-20", "7"},
        {"\xCE\xA9mega \xE2\x80\x94 \xF0\x9F\x8C\x8C", "3", "30", "9"}, // Omega, em dash, U+1F30C
    };
    const QString path = WriteFile(directory, "Strings.txt", SetText("Title \"quoted\"", records));
    const RunResult run = RunInspect({path});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // This looks at the raw output, because parsing turns the escape back into the character and
    // would hide how it was written.
    EXPECT_TRUE(run.Out.contains("\\u0001")) << "control characters must be escaped";
    const QJsonObject set = ParseObject(run.Out);
    EXPECT_EQ(set["title"].toString(), "Title \"quoted\"");
    const QJsonArray galaxies = set["galaxies"].toArray();
    ASSERT_EQ(galaxies.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(galaxies[i]["name"].toString().toStdString(), records[i].Name);
}

// The captions group digits by the user's locale; a locale that groups with "." (our decimal point)
// gets a narrow no-break space instead, so twenty thousand never reads as twenty.
TEST(InspectTool, CaptionsGroupDigitsByTheLocaleWithoutLookingLikeADecimalPoint)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Straight below and above the equator: the lowest galaxy 20,436 ly under the plane.
    const QString path = WriteFile(directory, "Deep.txt",
                                   SetText("Deep", {{"Low", "0", "-90", "20436"}, {"High", "0", "90", "3564"}}));
    // The two galaxies lie 20436 + 3564 = 24000 ly apart, which fills 40 scene units, so one unit
    // is 600 ly. The grid's 50 units are then 30000 ly wide, and a square is a tenth of that,
    // 3000. The German literals are split because the digits after \xAF would otherwise join the
    // escape.
    const struct {
        const char* Locale;
        const char* Depth;
        const char* GridSide;
        const char* SquareSide;
    } rows[] = {
        {"C", "20436", "30000", "3000"},
        {"en_US.UTF-8", "20,436", "30,000", "3,000"},
        {"de_DE.UTF-8", "20\xE2\x80\xAF" "436", "30\xE2\x80\xAF" "000", "3\xE2\x80\xAF" "000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Locale);
        // Only asks whether the system has the locale; the test's own locale is not changed. A
        // missing one is reported as a failure and its row is skipped, while the other rows still
        // run.
        const locale_t probe = newlocale(LC_NUMERIC_MASK, row.Locale, static_cast<locale_t>(0));
        if (probe == static_cast<locale_t>(0)) {
            ADD_FAILURE() << "locale " << row.Locale << " is not installed (scripts/install-deps generates it)";
            continue;
        }
        freelocale(probe);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The developer's own language settings are removed, so that LC_ALL alone decides how the
        // tool groups digits.
        for (const char* name : {"LANG", "LC_NUMERIC", "LANGUAGE"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LC_ALL"), QLatin1String(row.Locale));
        const RunResult run = testtools::RunTool(QStringLiteral(INSPECT_TOOL_PATH), {path}, environment);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QJsonObject set = ParseObject(run.Out);
        EXPECT_EQ(set["gridCaption"].toString().toStdString(),
                  std::string("Base grid is parallel to Equatorial plane, ") + row.Depth +
                      " ly below the plane.  Each grid square measures " + row.SquareSide + " x " +
                      row.SquareSide + "ly.");
        EXPECT_EQ(set["gridWidthText"].toString().toStdString(), std::string(row.GridSide) + " ly");
    }
}

TEST(InspectTool, FailuresGiveTheMessageAndExitCode1)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // The good record comes first, so the tool has already accepted a galaxy when it meets the bad
    // one. The empty output checked below shows that it prints nothing of a half-read set.
    const QString broken = WriteFile(directory, "Broken.txt",
                                     SetText("Broken", {{"Good", "1", "2", "3"}, {"Bad", "1", "2", "abc"}}));
    const QString missing = directory.filePath("Missing.txt");
    const QString noMap = SampleFile("Local Group.txt");
    struct Case {
        const char* Name;
        QStringList Arguments;
        // A std::string rather than a literal, because two of the messages contain paths known
        // only at run time.
        std::string Message;
    };
    const Case cases[] = {
        {"bad distance", {broken}, "'abc' is not a valid floating point value"},
        {"missing file", {missing},
         "Cannot open file \"" + missing.toStdString() + "\". No such file or directory"},
        {"map picture of a set without a map", {noMap, "--map-png", directory.filePath("x.png")},
         "\"" + noMap.toStdString() + "\" names no background map, so there is no map picture to write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const RunResult run = RunInspect(c.Arguments);
        EXPECT_EQ(run.ExitCode, 1);
        // Only the first line of the error output is fixed by this test; further lines may follow
        // it.
        EXPECT_EQ(FirstLine(run.Err), c.Message);
        EXPECT_TRUE(run.Out.isEmpty());
    }
}

TEST(InspectTool, BadUsageGivesTheUsageLineAndExitCode2)
{
    const QString set = SampleFile("Local Group.txt");
    // In order: no set, two sets, an option without its value, an option without a set, and an
    // unknown option.
    const QStringList cases[] = {
        {},
        {set, set},
        {set, "--map-png"},
        {"--map-png", "x.png"},
        {set, "--verbose"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const RunResult run = RunInspect(arguments);
        // Code 2 lets a script tell a wrong command line from a set that could not be processed,
        // which gives 1.
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(FirstLine(run.Err), "usage: nebrivanta-inspect SETFILE [--map-png OUT.png]");
        EXPECT_TRUE(run.Out.isEmpty());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Created before the tests run and kept until they end, since it lives in main's scope.
    QCoreApplication application(argc, argv); // QProcess needs an application object
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
