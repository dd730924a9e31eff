// Fitting positions into the scene and the captions that describe the fit.
#include "catalogue/SceneFitting.h"

#include "catalogue/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Positions span about 40 scene units, so this allows for rounding in the shift and scaling but
// for no real displacement.
constexpr double SceneTolerance = 1e-12; // scene units

// Each test starts with no thousands separator, whatever the user's locale, so that captions have
// fixed texts. Fit writes positions and captions into Set and returns the extents and the scale;
// tests check both.
class SceneFittingTest : public testing::Test {
protected:
    void SetUp() override
    {
        SavedSeparator = ThousandsSeparator();
        SetThousandsSeparator("");
    }
    void TearDown() override { SetThousandsSeparator(SavedSeparator); }

    SceneFitState Fit(const std::vector<TPoint3DDouble>& points, DistanceUnit unit = ly,
                      CoordinateSystem system = Galactic)
    {
        return FitGalaxiesToScene(points.data(), static_cast<int>(points.size()), unit, system, *Set);
    }

    // The depth text D from "..., D U below the plane."
    std::string DepthText() const
    {
        const std::string& caption = Set->GridCaption;
        // 7 is the length of "plane, ", so the text starts at the first character of the depth and
        // ends before " below the plane.", with the unit included.
        const std::size_t start = caption.find("plane, ") + 7;
        return caption.substr(start, caption.find(" below the plane.") - start);
    }

    void ExpectPosition(int index, TPoint3DDouble expected) const
    {
        const TPoint3DDouble& p = Set->Positions[static_cast<std::size_t>(index)];
        EXPECT_NEAR(p.X, expected.X, SceneTolerance) << "galaxy " << index;
        EXPECT_NEAR(p.Y, expected.Y, SceneTolerance) << "galaxy " << index;
        EXPECT_NEAR(p.Z, expected.Z, SceneTolerance) << "galaxy " << index;
    }

    std::unique_ptr<GalaxySet> Set = std::make_unique<GalaxySet>(); // too large for the stack
    std::string SavedSeparator;
};

TEST_F(SceneFittingTest, FitsTheWorkedExample)
{
    // The extents are 20, 5 and 10, and the largest is scaled to 40, so the scale is 2. X and Y
    // are measured from the middle of their range, Z from its minimum: the second point becomes
    // ((10 - 0) * 2, (5 - 2.5) * 2, (6 + 4) * 2) = (20, 5, 20). GridDepth is the lowest Z times
    // the scale, -4 * 2 = -8.
    const SceneFitState state = Fit({{-10, 0, -4}, {10, 5, 6}, {0, 2, 0}});

    EXPECT_EQ(state.MinX, -10);
    EXPECT_EQ(state.MaxX, 10);
    EXPECT_EQ(state.MinY, 0);
    EXPECT_EQ(state.MaxY, 5);
    EXPECT_EQ(state.MinZ, -4);
    EXPECT_EQ(state.MaxZ, 6);
    EXPECT_EQ(state.SceneScale, 2);
    EXPECT_EQ(state.DisplayUnit, ly);
    ExpectPosition(0, {-20, -5, 0});
    ExpectPosition(1, {20, 5, 20});
    ExpectPosition(2, {0, -1, 8});
    EXPECT_EQ(Set->GridCaption, "Base grid is parallel to Galactic plane, 4.00 ly below the plane.  "
                                "Each grid square measures 2.50 x 2.50ly.");
    EXPECT_EQ(Set->GridWidthText, "25.0 ly");
    EXPECT_EQ(Set->GridDepth, -8);
}

TEST_F(SceneFittingTest, TheVerticalExtentCanSetTheScale)
{
    const SceneFitState state = Fit({{0, 0, -5}, {10, 10, 25}, {5, 0, 0}});
    // Z has the largest extent, 30 against 10 for X and Y. Scaling by X and Y alone would make the
    // set 120 units high instead of 40.
    const double k = 40.0 / 30;
    EXPECT_DOUBLE_EQ(state.SceneScale, k);
    ExpectPosition(0, {-5 * k, -5 * k, 0});
    ExpectPosition(1, {5 * k, 5 * k, 40});
    ExpectPosition(2, {0, -5 * k, 5 * k});
}

TEST_F(SceneFittingTest, ASetAboveItsReferencePlaneHasANegativeDepth)
{
    // The caption gives the depth below the plane, minus the lowest Z, while GridDepth keeps the
    // sign of Z. With a scale of 40 / 10 = 4, a lowest Z of 3 gives "-3.00" and 12.
    Fit({{0, 0, 3}, {10, 0, 5}}, Mpc, Supergalactic);
    EXPECT_EQ(Set->GridCaption.substr(0, 68),
              "Base grid is parallel to Supergalactic plane, -3.00 Mpc below the pl");
    EXPECT_EQ(Set->GridDepth, 12);
}

TEST_F(SceneFittingTest, DepthTextFollowsTheBandsOfItsSize)
{
    // Sizes under 0.05 are written as "0", then come two decimals below 10, one for 12.345 and
    // none from 150 up. The band is chosen before rounding, so 9.999 becomes "10.00" and not
    // "10.0".
    const struct {
        double MinimumZ;
        const char* Separator;
        const char* Expected;
    } rows[] = {
        {-0.03, "", "0"},        {0.03, "", "0"},          {-0.0499, "", "0"},
        {-0.05, "", "0.05"},     {-0.5, "", "0.50"},       {0.5, "", "-0.50"},
        {-0.123456, "", "0.12"}, {-4, "", "4.00"},         {-9.999, "", "10.00"},
        {-12.345, "", "12.3"},   {-150.4, "", "150"},      {-999.6, "", "1000"},
        {-1234.4, ",", "1,234"}, {-123456, "", "1.2346E5"}, {-12345.6, ",", "12,346"},
        // A locale that groups with "." groups with a narrow no-break space: never "20.436".
        {-20436, ".", "20\xE2\x80\xAF" "436"}, {-1234.4, ".", "1\xE2\x80\xAF" "234"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.MinimumZ);
        SetThousandsSeparator(row.Separator);
        // Both points share their Z and lie 20 apart in X, so the scale is 2 in each row and the
        // scene depth is twice the lowest Z.
        Fit({{0, 0, row.MinimumZ}, {20, 0, row.MinimumZ}});
        EXPECT_EQ(DepthText(), std::string(row.Expected) + " ly");
        EXPECT_DOUBLE_EQ(Set->GridDepth, 2 * row.MinimumZ);
    }
}

TEST_F(SceneFittingTest, GridAndSquareSidesAreBandedEachOnItsOwn)
{
    // The grid side is 1.25 times the largest extent, the square side a tenth of that.
    const struct {
        // The two sides can fall into different bands: an extent of 7.6 gives a grid side of 9.5,
        // written "9.50", and a square side of 0.95, written "0.950". For 1e6 both have more than
        // five whole digits and turn scientific.
        double LargestExtent;
        const char* Separator;
        const char* GridSide;
        const char* SquareSide;
    } rows[] = {
        {0.4, "", "0.500", "0.050"},
        {7.6, "", "9.50", "0.950"},
        {20, "", "25.0", "2.50"},
        {120, "", "150", "15.0"},
        {9876.48, ",", "12,346", "1,235"},
        {1e6, ",", "1.25E6", "1.25E5"},
        {9876.48, ".", "12\xE2\x80\xAF" "346", "1\xE2\x80\xAF" "235"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.LargestExtent);
        SetThousandsSeparator(row.Separator);
        // Half the extent in Y and none in Z keep X the largest, so X alone sets the grid side.
        Fit({{0, 0, 0}, {row.LargestExtent, row.LargestExtent / 2, 0}}, kpc);
        EXPECT_EQ(Set->GridWidthText, std::string(row.GridSide) + " kpc");
        const std::string square = row.SquareSide;
        // The unit follows the square's size without a space, unlike in the grid width text.
        EXPECT_EQ(Set->GridCaption.substr(Set->GridCaption.find("  Each")),
                  "  Each grid square measures " + square + " x " + square + "kpc.");
    }
}

TEST_F(SceneFittingTest, AllGalaxiesAtOnePointAreFittedAsOneUnitWide)
{
    // With no extent at all, 40 / 0 would be infinite. An extent of 1 is used instead, giving
    // scale 40, grid side 1.25, square side 0.125 and depth -4 * 40 = -160.
    const SceneFitState state = Fit({{3, -2, -4}, {3, -2, -4}}, pc, Equatorial);
    EXPECT_EQ(state.SceneScale, 40);
    ExpectPosition(0, {0, 0, 0});
    ExpectPosition(1, {0, 0, 0});
    EXPECT_EQ(Set->GridCaption, "Base grid is parallel to Equatorial plane, 4.00 pc below the plane.  "
                                "Each grid square measures 0.125 x 0.125pc.");
    EXPECT_EQ(Set->GridWidthText, "1.25 pc");
    EXPECT_EQ(Set->GridDepth, -160);
}

TEST_F(SceneFittingTest, AnEmptySetGetsFiniteCaptionsAndNoDepth)
{
    // A leftover value from an earlier fit, to show that fitting an empty set writes 0 over it.
    Set->GridDepth = 99;
    // The pointer is null and the count 0, so no point may be read, not even to start the minimum
    // and maximum.
    const SceneFitState state = FitGalaxiesToScene(nullptr, 0, AU, Galactic, *Set);
    EXPECT_EQ(state.MinX, 0);
    EXPECT_EQ(state.MaxZ, 0);
    EXPECT_EQ(state.SceneScale, 40);
    EXPECT_EQ(Set->GridDepth, 0);
    EXPECT_EQ(Set->GridCaption, "Base grid is parallel to Galactic plane, 0 AU below the plane.  "
                                "Each grid square measures 0.125 x 0.125AU.");
    EXPECT_EQ(Set->GridWidthText, "1.25 AU");
}

TEST_F(SceneFittingTest, UnknownSystemAndUnitLeaveTheirNamesEmpty)
{
    // 7 stands for a system without a name. Its place and the unit's stay empty while the spaces
    // around them remain, hence the double spaces in the expected caption.
    Fit({{0, 0, -4}, {20, 0, 0}}, UnknownDistanceUnit, static_cast<CoordinateSystem>(7));
    EXPECT_EQ(Set->GridCaption, "Base grid is parallel to  plane, 4.00  below the plane.  "
                                "Each grid square measures 2.50 x 2.50.");
    EXPECT_EQ(Set->GridWidthText, "25.0 ");
}

} // namespace
