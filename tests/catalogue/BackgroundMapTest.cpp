// Tests of the background map: reading its description, laying it under the base grid (both cases,
// half-to-even rounding, unit conversion), the prepared picture's pixels and every failure.
#include "catalogue/BackgroundMap.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/GalaxySetReader.h"
#include "tests/fixtures/NamedRows.h"
#include "tests/fixtures/SetFileText.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using testrows::PrintTo; // parameter rows print as their names

using testfiles::MapDescription;
using testfiles::ValueLine;

// Checks the background map in stages: the text of a description, the arithmetic that places the
// picture under the grid, and the finished picture. Parse and Message serve the first two, where
// nothing but strings and numbers is involved and each error is compared by its text. The fixture
// PrepareBackgroundMapTest then writes real files to a folder and runs PrepareBackgroundMap, or
// the whole ReadGalaxySet, on a GalaxySet. Source pictures carry their own coordinates as colours,
// so a single pixel shows which part of the picture landed there.
constexpr const char* DescriptionPath = "/maps/map.txt";

// Gives the description a fixed path, which the expected messages then quote; no file of that name
// is opened here.
BackgroundMapDescription Parse(const std::string& text) { return ParseBackgroundMapDescription(text, DescriptionPath); }

// Returns the error's text so that a test can compare it directly. Without a throw the words "no
// error" fail that comparison readably, and an exception of another type passes through to the
// test framework.
std::string Message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CatalogueError& error) {
        return error.what();
    }
    return "no error";
}

// UTF-16 with its byte-order mark.
std::string Utf16(const std::string& utf8, bool bigEndian)
{
    // The mark is the code unit FEFF in the chosen byte order, so it comes out as FE FF or FF FE.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Goes by code units, so a character beyond the basic plane is written as its two surrogates,
    // which the test of the label column relies on.
    for (const char16_t unit : QString::fromStdString(utf8).toStdU16String()) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// ---- The description file ----

TEST(BackgroundMapDescription, ReadsLines5To11InEveryEncoding)
{
    // The outer spaces and the plus sign are deliberate: the numbers must be read despite them,
    // and the picture's name must lose only its trailing blanks.
    MapDescription map{.PictureName = " Milky Way.png \t", .Unit = "kly", .Side = " 120 ", .Scale = "0.25",
                       .SunFromTop = "-3", .SunFromLeft = "+7"};
    const std::string utf8 = map.Text() + "line 12 is never read: " + ValueLine("x", "y") + "\n";
    std::string crLf;
    for (const char c : utf8)
        crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    // The big-endian text is made from the CR LF variant, so line ends of two characters are
    // covered in UTF-16 as well as in UTF-8.
    const struct {
        const char* Name;
        std::string Bytes;
    } encodings[] = {{"Utf8", utf8},
                     {"Utf8Bom", "\xEF\xBB\xBF" + utf8},
                     {"Utf8CrLf", crLf},
                     {"Utf16Le", Utf16(utf8, false)},
                     {"Utf16Be", Utf16(crLf, true)}};
    for (const auto& [name, bytes] : encodings) {
        SCOPED_TRACE(name);
        const BackgroundMapDescription description = Parse(bytes);
        EXPECT_EQ(description.PictureName, " Milky Way.png"); // leading space kept: another file
        EXPECT_EQ(description.Unit, kly);
        EXPECT_EQ(description.Side, 120);
        // An exact comparison is sound because 0.25 has an exact binary form.
        EXPECT_EQ(description.Scale, 0.25);
        EXPECT_EQ(description.SunFromTop, -3);
        EXPECT_EQ(description.SunFromLeft, 7);
    }
}

TEST(BackgroundMapDescription, LabelColumnCountsUtf16Units)
{
    // The galaxy emoji takes two of the 29 units, so the value starts after 28 characters.
    const std::string emojiLabel = "\xF0\x9F\x8C\x8C" + std::string(27, '-');
    const std::string text = "1\n2\n3\n4\n" + emojiLabel + "map.png\n" + ValueLine("u", "pc") + "\n\n" +
                             ValueLine("n", "10") + "\n" + ValueLine("s", "1") + "\n" + ValueLine("t", "1") +
                             "\n" + ValueLine("l", "1");
    EXPECT_EQ(Parse(text).PictureName, "map.png");
    // The same text in UTF-16 must split at the same place, although the emoji takes four bytes in
    // UTF-8 and two units here.
    EXPECT_EQ(Parse(Utf16(text, false)).PictureName, "map.png");
}

// One field of Map is changed in each case and the rest keep their defaults, so the expected
// message can only concern that field.
struct DescriptionErrorCase {
    const char* Name;
    MapDescription Map;
    std::string Message;
};

class DescriptionError : public testing::TestWithParam<DescriptionErrorCase> {};

TEST_P(DescriptionError, NamesTheValue)
{
    EXPECT_EQ(Message([] { Parse(GetParam().Map.Text()); }), GetParam().Message);
}

// The range errors share these beginnings, and each case adds just the value it supplied.
const std::string SideMessage = "The map side on line 8 of \"/maps/map.txt\" must be at least 1 pixel, not ";
const std::string ScaleMessage =
    "The map scale on line 9 of \"/maps/map.txt\" must be a positive finite number, not ";

// Two kinds of failure are covered: text that is no number at all, and numbers outside the allowed
// range. NAN and INF belong to the second kind, as they are read as floating point values and then
// refused for not being finite. The side of twenty nines is above 2^63 and so fails as an integer.
INSTANTIATE_TEST_SUITE_P(
    BackgroundMap, DescriptionError,
    testing::Values(
        DescriptionErrorCase{"SideFraction", {.Side = "12.5"}, "'12.5' is not a valid integer value"},
        DescriptionErrorCase{"SideExponent", {.Side = "1e3"}, "'1e3' is not a valid integer value"},
        DescriptionErrorCase{"SideEmpty", {.Side = ""}, "'' is not a valid integer value"},
        DescriptionErrorCase{"SideTooLarge", {.Side = "99999999999999999999"},
                             "'99999999999999999999' is not a valid integer value"},
        DescriptionErrorCase{"ScaleWord", {.Scale = "x"}, "'x' is not a valid floating point value"},
        DescriptionErrorCase{"TopWord", {.SunFromTop = "top"}, "'top' is not a valid integer value"},
        DescriptionErrorCase{"LeftInnerSpace", {.SunFromLeft = "1 0"}, "'1 0' is not a valid integer value"},
        DescriptionErrorCase{"SideZero", {.Side = "0"}, SideMessage + "0"},
        DescriptionErrorCase{"SideNegative", {.Side = "-5"}, SideMessage + "-5"},
        DescriptionErrorCase{"ScaleZero", {.Scale = "0"}, ScaleMessage + "0"},
        DescriptionErrorCase{"ScaleNegative", {.Scale = "-1"}, ScaleMessage + "-1"},
        DescriptionErrorCase{"ScaleNan", {.Scale = "NAN"}, ScaleMessage + "NAN"},
        DescriptionErrorCase{"ScaleInfinite", {.Scale = "INF"}, ScaleMessage + "INF"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BackgroundMapDescription, MissingLinesReadAsEmpty)
{
    EXPECT_EQ(Message([] { Parse("1\n2\n3\n4\n" + ValueLine("p", "map.png") + "\n" + ValueLine("u", "pc")); }),
              "'' is not a valid integer value");
}

// ---- Laying the picture under the grid ----

// A grid of 25 display units a side centred on the Sun: the set spans -10..10 in x and y.
constexpr SceneFitState CentredGrid{-10, 10, -10, 10, 0, 1, 2, kpc};
// The same, with its y range shifted to -9..11 so that the left crop edge falls on 36.5 pixels.
constexpr SceneFitState ShiftedGrid{-10, 10, -9, 11, 0, 1, 2, kpc};
// A grid of 20 units a side (scene scale 2.5) whose +X edge lies 10 units above the Sun.
constexpr SceneFitState TwentyUnitGrid{-8, 8, -8, 8, 0, 1, 2.5, kpc};
// A grid of 200 units a side, larger than the 100-pixel picture on every side.
constexpr SceneFitState WideGrid{-10, 10, -10, 10, 0, 1, 0.25, kpc};

// Expresses the same scene in another unit. Coordinates are multiplied and the scale divided by
// one factor, so their product is unchanged: 10 kpc at scale 2 becomes 10000 pc at 0.002, and both
// give 20. fit is a copy, so the constants above are not altered.
SceneFitState InUnit(SceneFitState fit, double perDisplayUnit, DistanceUnit unit)
{
    fit.MinX *= perDisplayUnit;
    fit.MaxX *= perDisplayUnit;
    fit.MinY *= perDisplayUnit;
    fit.MaxY *= perDisplayUnit;
    fit.SceneScale /= perDisplayUnit;
    fit.DisplayUnit = unit;
    return fit;
}

// A negative Left or Top means that the grid begins outside the picture by that many pixels.
struct LayoutCase {
    const char* Name;
    SceneFitState Fit;
    MapDescription Map;
    bool Inside;
    int Left, Top, Columns, Rows, Padding;
};

class Layout : public testing::TestWithParam<LayoutCase> {};

// In these cases the side of the grid works out as 50 / SceneScale in display units, and each edge
// is the Sun's pixel offset less the distance from the Sun to that edge.
TEST_P(Layout, CoversTheGridSquare)
{
    const LayoutCase& c = GetParam();
    const BackgroundMapLayout layout = ComputeBackgroundMapLayout(c.Fit, Parse(c.Map.Text()), DescriptionPath);
    EXPECT_EQ(layout.GridInsidePicture, c.Inside);
    EXPECT_EQ(layout.Left, c.Left);
    EXPECT_EQ(layout.Top, c.Top);
    EXPECT_EQ(layout.Columns, c.Columns);
    EXPECT_EQ(layout.Rows, c.Rows);
    EXPECT_EQ(layout.Padding, c.Padding);
    if (c.Inside)
        EXPECT_EQ(layout.SourceLimit, std::numeric_limits<long long>::max());
    else
        EXPECT_EQ(layout.SourceLimit, std::stoll(c.Map.Side));
}

// +X points up and +Y to the left in the picture, which is why a shift in y moves Left. For the
// shifted grid the centre lies at y = 1, so the left edge is 50 - 1 - 12.5 = 36.5 pixels; for the
// twenty-unit grid the top edge is 10 - 10 = 0.
INSTANTIATE_TEST_SUITE_P(
    BackgroundMap, Layout,
    testing::Values(
        // Margins of 37.5 pixels all round: 37.5 rounds to the even 38.
        LayoutCase{"Case1Centred", CentredGrid, {}, true, 38, 38, 25, 25, 0},
        // 36.5 rounds to the even 36, not away from zero to 37.
        LayoutCase{"Case1HalfToEven", ShiftedGrid, {}, true, 36, 38, 25, 25, 0},
        // Equal units take line 9 unchanged: a round trip ly -> pc -> ly would make the scale
        // 0.9999999999999999, the left margin 37.49999999999998 pixels and the crop edge 37.
        LayoutCase{"EqualUnitsKeepTheScale", {-10, 10, -9.5, 10.5, 0, 1, 0.25, ly},
                   {.Unit = "ly", .Side = "400", .SunFromTop = "200", .SunFromLeft = "138"}, true, 38, 100, 200, 200, 0},
        // 1 kpc per pixel is 1000 pc per pixel under a parsec display.
        LayoutCase{"ScaleConvertedToTheDisplayUnit", InUnit(CentredGrid, 1000, pc), {}, true, 38, 38, 25, 25, 0},
        // The Sun 5 pixels from the top-left corner: the grid overhangs by 7.5 pixels there, padded
        // by 8 (even) on every side.
        LayoutCase{"Case2Overhang", CentredGrid, {.SunFromTop = "5", .SunFromLeft = "5"}, false, -8, -8, 25, 25, 8},
        // The grid's +X edge exactly on the picture's top edge counts as outside, with no padding.
        LayoutCase{"Case2EdgeOnPictureEdge", TwentyUnitGrid, {.SunFromTop = "10"}, false, 40, 0, 20, 20, 0},
        LayoutCase{"Case2OverhangOnEverySide", WideGrid, {}, false, -50, -50, 200, 200, 50}),
    [](const auto& info) { return std::string(info.param.Name); });

struct LayoutErrorCase {
    const char* Name;
    SceneFitState Fit;
    MapDescription Map;
    std::string Message;
};

// Separate from Layout because these cases have only a message to compare and no numbers.
class LayoutError : public testing::TestWithParam<LayoutErrorCase> {};

TEST_P(LayoutError, FailsBeforeAnyPictureIsMade)
{
    const LayoutErrorCase& c = GetParam();
    // The common beginning is added here, so the cases list only the part that differs.
    EXPECT_EQ(Message([&c] { ComputeBackgroundMapLayout(c.Fit, Parse(c.Map.Text()), DescriptionPath); }),
              "The map of \"/maps/map.txt\" " + c.Message);
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

// For the first case the grid's top edge is 500 - 1000 = -500, and padding of 500 on both sides
// makes 16000 + 1000 = 17000 pixels. The overflow case relies on 1e300 Gpc being more AU than a
// double can hold. In the last one the Sun's offset of 4e18 still fits a 64-bit integer, so it
// gets past the parser and fails in the layout.
INSTANTIATE_TEST_SUITE_P(
    BackgroundMap, LayoutError,
    testing::Values(
        // A grid of 2000 units over a 16000-pixel picture whose top edge lies 500 below the grid's.
        LayoutErrorCase{"PaddedCanvasTooLarge",
                        {-10, 10, -10, 10, 0, 1, 0.025, kpc},
                        {.Side = "16000", .SunFromTop = "500", .SunFromLeft = "8000"},
                        "would need a padded picture of 17000 pixels a side to cover the base grid; the limit is "
                        "8192"},
        LayoutErrorCase{"GridBelowOnePixel", CentredGrid, {.Scale = "1e6"}, "gives the base grid less than one pixel"},
        LayoutErrorCase{"SceneScaleInfinite", {0, 0, 0, 0, 0, 0, Infinity, kpc}, {},
                        "cannot be laid under a scene whose scale is not a positive finite number"},
        LayoutErrorCase{"SceneScaleZero", {0, 0, 0, 0, 0, 0, 0, kpc}, {},
                        "cannot be laid under a scene whose scale is not a positive finite number"},
        LayoutErrorCase{"ScaleOverflowsInTheDisplayUnit", {0, 1, 0, 1, 0, 1, 40, AU}, {.Unit = "Gpc", .Scale = "1e300"},
                        "has a scale that is no positive finite number in AU per pixel"},
        LayoutErrorCase{"SunFarBeyondThePicture", CentredGrid, {.Scale = "1e300", .SunFromTop = "4000000000000000000"},
                        "cannot be laid under the base grid: its edges lie too far away"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The prepared picture ----

// Every source pixel tells where it came from.
QRgb SourcePixel(int x, int y) { return qRgba(x, y, 77, 255); }

// Keep side at 256 or less where pixels are compared: red and green hold x and y in eight bits
// each, and larger coordinates would repeat.
QImage SourcePicture(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, SourcePixel(x, y));
    }
    return picture;
}

// Supplies a folder and a GalaxySet that already names its map, as the reader would have left it.
// Tests either call Prepare or write the files themselves when they need something unusual.
class PrepareBackgroundMapTest : public testing::Test {
protected:
    // Writes the description and a picture of the given real size, then prepares the map.
    void Prepare(const SceneFitState& fit, const MapDescription& map, int realSide = 100)
    {
        // realSide is the true size of the file and may differ from the side declared in map,
        // which is how the clipping test gets a picture smaller or larger than declared.
        SourcePicture(realSide).save(QString::fromStdString(Folder.Path + map.PictureName));
        Folder.Write("map.txt", map.Text());
        PrepareBackgroundMap(fit, Folder.Path, *Set);
    }

    // Only the start of the message is compared, since the end may come from the system or from
    // Qt. A failure must also clear the flag and the picture, so a test with several cases has to
    // set the flag again before each.
    void ExpectFailure(const std::function<void()>& action, const std::string& messageStart)
    {
        const std::string message = Message(action);
        EXPECT_EQ(message.substr(0, messageStart.size()), messageStart) << message;
        EXPECT_FALSE(Set->HasBackgroundMap);
        EXPECT_TRUE(Set->BackgroundMapPicture.isNull());
    }

    testfiles::ProgramFolder Folder;
    // The initialiser uses Folder, and members are initialised in the order they are declared, so
    // Folder must stay above Set.
    std::unique_ptr<GalaxySet> Set = [this] {
        auto set = std::make_unique<GalaxySet>();
        set->HasBackgroundMap = true;
        set->BackgroundMapFile = Folder.Path + "map.txt";
        return set;
    }();
    // Compared exactly, so the padding must have zero colour as well as zero alpha.
    const QRgb Transparent = qRgba(0, 0, 0, 0);
};

TEST_F(PrepareBackgroundMapTest, Case1CutsTheGridSquareOutOfThePicture)
{
    Prepare(CentredGrid, {});
    const QImage& picture = Set->BackgroundMapPicture;
    ASSERT_EQ(picture.size(), QSize(25, 25));
    EXPECT_TRUE(Set->HasBackgroundMap);
    EXPECT_EQ(picture.pixel(0, 0), SourcePixel(38, 38)); // the grid's +X/+Y corner
    // The cut begins at source pixel 38, so column 24 shows 38 + 24 = 62. Checking one corner off
    // the diagonal would reveal swapped axes.
    EXPECT_EQ(picture.pixel(24, 0), SourcePixel(62, 38));
    EXPECT_EQ(picture.pixel(24, 24), SourcePixel(62, 62));
}

TEST_F(PrepareBackgroundMapTest, Case2PadsWithTransparentPixels)
{
    Prepare(CentredGrid, {.SunFromTop = "5", .SunFromLeft = "5"});
    const QImage& picture = Set->BackgroundMapPicture;
    ASSERT_EQ(picture.size(), QSize(25, 25));
    EXPECT_EQ(picture.pixel(0, 0), Transparent);
    // Column 7 is the last one of the padding of 8, checked far down the picture, and the next
    // check does the same for row 7; together with pixel (8, 8) they fix the border to the pixel.
    EXPECT_EQ(picture.pixel(7, 24), Transparent);
    EXPECT_EQ(picture.pixel(24, 7), Transparent);
    EXPECT_EQ(picture.pixel(8, 8), SourcePixel(0, 0));
    // 24 less the 8 pixels of padding gives source pixel 16.
    EXPECT_EQ(picture.pixel(24, 24), SourcePixel(16, 16));
}

TEST_F(PrepareBackgroundMapTest, GridEdgeOnThePictureEdgeCutsLikeCase1)
{
    // The layout counts this position as outside the picture, yet with a padding of 0 the result
    // must have no transparent edge: the first pixel is (40, 0) and the last (40 + 19, 19).
    Prepare(TwentyUnitGrid, {.SunFromTop = "10"});
    const QImage& picture = Set->BackgroundMapPicture;
    ASSERT_EQ(picture.size(), QSize(20, 20));
    EXPECT_EQ(picture.pixel(0, 0), SourcePixel(40, 0));
    EXPECT_EQ(picture.pixel(19, 19), SourcePixel(59, 19));
}

// Only the declared n x n pixels reach the padded canvas, clipped to the picture's real size.
TEST_F(PrepareBackgroundMapTest, CopiesOnlyTheDeclaredSideClippedToTheRealPicture)
{
    // The declared side is 100 both times. The file of 60 runs out before that side and the file
    // of 120 goes beyond it, so each of the two limits is the effective one once.
    for (const int realSide : {60, 120}) {
        SCOPED_TRACE("real side " + std::to_string(realSide));
        Set->HasBackgroundMap = true;
        Prepare(WideGrid, {}, realSide);
        const QImage& picture = Set->BackgroundMapPicture;
        ASSERT_EQ(picture.size(), QSize(200, 200));
        EXPECT_EQ(picture.pixel(49, 49), Transparent);
        EXPECT_EQ(picture.pixel(50, 50), SourcePixel(0, 0));
        // The padding is 50, so this is source pixel 59, the last that the smaller file has; the
        // next check, at column 110, is the first on which the two files differ.
        EXPECT_EQ(picture.pixel(109, 109), SourcePixel(59, 59));
        EXPECT_EQ(picture.pixel(110, 50), realSide > 60 ? SourcePixel(60, 0) : Transparent);
        EXPECT_EQ(picture.pixel(150, 50), Transparent); // beyond n = 100 even in the larger file
        EXPECT_EQ(picture.pixel(199, 199), Transparent);
    }
}

TEST_F(PrepareBackgroundMapTest, PictureFormatFollowsTheExtension)
{
    // The upper-case name checks that the extension is matched without regard to case.
    for (const char* name : {"map.bmp", "map.jpg", "map.jpeg", "map.tif", "map.tiff", "MAP.PNG"}) {
        SCOPED_TRACE(name);
        const std::string format = QString(name).section('.', -1).toUpper().toStdString();
        // The format is passed explicitly, and a failed save ends the test here, so that a format
        // Qt cannot write is not mistaken for a failure to load.
        ASSERT_TRUE(SourcePicture(100).save(QString::fromStdString(Folder.Path + name), format.c_str()));
        Folder.Write("map.txt", MapDescription{.PictureName = name}.Text());
        Set->HasBackgroundMap = true;
        PrepareBackgroundMap(CentredGrid, Folder.Path, *Set);
        // Only the size is compared, because JPEG does not keep the pixel values exactly.
        EXPECT_EQ(Set->BackgroundMapPicture.size(), QSize(25, 25));
    }
}

TEST_F(PrepareBackgroundMapTest, EachFailureLeavesNoPicture)
{
    const std::string description = Folder.Path + "map.txt";
    // Nothing has been written to the folder yet, so the description itself is missing.
    ExpectFailure([this] { PrepareBackgroundMap(CentredGrid, Folder.Path, *Set); },
                  "Cannot open file \"" + description + "\". No such file or directory");

    // The last two cases have no picture file either, yet they expect errors about the description
    // and the layout, so both must be found before the picture is loaded.
    const struct {
        const char* Name;
        MapDescription Map;
        std::string PictureBytes; // written under the picture's name, when not empty
        std::string MessageStart;
    } cases[] = {
        {"MissingPicture", {.PictureName = "missing.png"}, "", "Cannot load picture \"" + Folder.Path + "missing.png\""},
        {"UnknownExtension", {.PictureName = "map.xyz"}, "x",
         "Cannot load picture \"" + Folder.Path +
             "map.xyz\". Its name does not end in .bmp, .jpg, .jpeg, .png, .gif, .tif or .tiff"},
        {"NotAPicture", {.PictureName = "text.png"}, "not a picture", "Cannot load picture \"" + Folder.Path + "text.png\""},
        {"BadNumber", {.Side = "ten"}, "", "'ten' is not a valid integer value"},
        {"CanvasTooLarge", {.Scale = "0.001"}, "", "The map of \"" + description + "\" would need a padded picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The previous case cleared this flag, so it has to be set again for the map to be
        // prepared.
        Set->HasBackgroundMap = true;
        // A picture left from before makes the check in ExpectFailure meaningful: it must be gone
        // afterwards, not merely never have been set.
        Set->BackgroundMapPicture = QImage(2, 2, QImage::Format_ARGB32);
        Folder.Write("map.txt", c.Map.Text());
        if (!c.PictureBytes.empty())
            Folder.Write(c.Map.PictureName, c.PictureBytes);
        ExpectFailure([this] { PrepareBackgroundMap(CentredGrid, Folder.Path, *Set); }, c.MessageStart);
    }
}

// Pictures that cannot be used say why, each naming the picture.
TEST_F(PrepareBackgroundMapTest, PictureFailuresSayWhy)
{
    // A directory whose name has a valid extension gets past the check of the name and fails only
    // when it is opened.
    QDir(QString::fromStdString(Folder.Path)).mkdir("folder.png");
    Folder.Write("text.png", "not a picture");
    // One pixel over the limit on one side is enough, and a height of 1 keeps the file tiny.
    QImage(MaxMapPictureSide + 1, 1, QImage::Format_ARGB32).save(QString::fromStdString(Folder.Path + "wide.png"));
    const struct {
        const char* Name;
        std::string Reason;
    } cases[] = {
        {"missing.png", "No such file or directory"},
        {"folder.png", "Is a directory"},
        {"text.png", "It is not a png picture that can be read: "},
        {"wide.png", "It is 8193 x 1 pixels; the limit is 8192 pixels a side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Set->HasBackgroundMap = true;
        Folder.Write("map.txt", MapDescription{.PictureName = c.Name}.Text());
        ExpectFailure([this] { PrepareBackgroundMap(CentredGrid, Folder.Path, *Set); },
                      "Cannot load picture \"" + Folder.Path + c.Name + "\". " + c.Reason);
    }
}

// Qt's reader refuses pictures of more than 128 MB by default; every picture within the side limit
// loads (6000 x 6000 pixels is 144 MB decoded).
TEST_F(PrepareBackgroundMapTest, PicturesWithinTheSideLimitAreNotRefusedForTheirMemory)
{
    // Four bytes a pixel make 6000 * 6000 * 4 = 144000000 bytes, while the side stays below the
    // limit of 8192.
    QImage large(6000, 6000, QImage::Format_RGB32);
    large.fill(0xFF204080);
    ASSERT_TRUE(large.save(QString::fromStdString(Folder.Path + "large.png")));
    // Frees the decoded picture before the same amount is needed again for loading it.
    large = QImage();
    Folder.Write("map.txt", MapDescription{.PictureName = "large.png", .Side = "6000", .SunFromTop = "3000",
                                           .SunFromLeft = "3000"}
                                .Text());
    PrepareBackgroundMap(CentredGrid, Folder.Path, *Set);
    ASSERT_EQ(Set->BackgroundMapPicture.size(), QSize(25, 25));
    // The picture has one colour throughout, so this shows that real pixels were loaded but says
    // nothing about where they came from.
    EXPECT_EQ(Set->BackgroundMapPicture.pixel(0, 0), 0xFF204080);
}

// Errors in a description name the file and the line at fault.
TEST_F(PrepareBackgroundMapTest, DescriptionErrorsCarryTheirLine)
{
    // The numbers are lines of the description file, and the cases cover text that is no number, a
    // value out of range and an empty value.
    const struct {
        const char* Name;
        MapDescription Map;
        int Line;
    } cases[] = {
        {"side", {.Side = "ten"}, 8},
        {"scale", {.Scale = "-1"}, 9},
        {"sun from top", {.SunFromTop = "x"}, 10},
        {"sun from left", {.SunFromLeft = ""}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Set->HasBackgroundMap = true;
        Folder.Write("map.txt", c.Map.Text());
        try {
            PrepareBackgroundMap(CentredGrid, Folder.Path, *Set);
            // Without this a call that does not throw would pass the test, since the checks stand
            // in the catch block.
            ADD_FAILURE() << "no error";
        } catch (const CatalogueError& error) {
            // The file and line are read from the error itself and not from its text, so they are
            // there for a caller to use.
            EXPECT_EQ(error.File(), Folder.Path + "map.txt");
            EXPECT_EQ(error.Line(), c.Line);
        }
    }
}

// Through the reader: a set naming a map gets its picture; a broken map fails the whole read.
TEST_F(PrepareBackgroundMapTest, ReadGalaxySetPreparesTheMap)
{
    // The map's name has trailing blanks and no extension, and must still lead to map.txt. One
    // galaxy lies at the Sun and two lie 10 kpc away at angles 0 and 90, which gives the span from
    // 0 to 10 on both axes.
    testfiles::SetFile set{.Header = {{6, "kpc"}, {7, "Galactic"}, {8, "Galactic"}, {9, "kpc"}, {19, "map  "}},
                           .Galaxies = {{.Name = "A", .Distance = "0"},
                                        {.Name = "B", .FirstAngle = "0", .Distance = "10"},
                                        {.Name = "C", .FirstAngle = "90", .Distance = "10"}}};
    SourcePicture(100).save(QString::fromStdString(Folder.Path + "map.png"));
    Folder.Write("map.txt", MapDescription{}.Text());
    const std::string setPath = Folder.Write("set.txt", set.Text());

    ReadGalaxySet(setPath, Folder.Path, *Set);
    EXPECT_TRUE(Set->HasBackgroundMap);
    EXPECT_EQ(Set->BackgroundMapFile, Folder.Path + "map.txt");
    // x and y span 0..10: the grid is 12.5 units a side around (5, 5), 12.5 pixels here.
    EXPECT_EQ(Set->BackgroundMapPicture.size(), QSize(12, 12));
    // The grid's edge lies 5 + 6.25 units beyond the Sun at pixel 50, so the cut begins at 38.75,
    // rounded to 39.
    EXPECT_EQ(Set->BackgroundMapPicture.pixel(0, 0), SourcePixel(39, 39));

    // The same set is read again on purpose: after the failure nothing of the first, successful
    // read may remain in it.
    Folder.Write("map.txt", MapDescription{.PictureName = "gone.png"}.Text());
    EXPECT_EQ(Message([&] { ReadGalaxySet(setPath, Folder.Path, *Set); }).substr(0, 19), "Cannot load picture");
    // The galaxies themselves are valid in this read, so a count of 0 shows that a bad map
    // discards them as well.
    EXPECT_EQ(Set->GalaxyCount, 0);
    EXPECT_FALSE(Set->HasBackgroundMap);
    EXPECT_TRUE(Set->BackgroundMapPicture.isNull());
}

} // namespace
