// Distances from redshift against astropy's FlatLambdaCDM (distances.csv, written by
// tests/fixtures/astropy/make-astropy-fixtures.py): many redshifts from 0 to 10, several densities.
#include "catalogue/Cosmology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Relative agreement asked of the quadrature: with astropy, whose closed form loses digits at small
// redshifts (1e-11 relative at z = 1e-4), and with a 30-digit quadrature of the same integral.
constexpr double AstropyAgreement = 1e-10;
// About 45 times the spacing of doubles near 1 (2.2e-16), which leaves room for a few dozen
// rounding errors and no more.
constexpr double ExactAgreement = 1e-14;

struct AstropyDistance {
    double HubbleConstant;
    double MatterDensity;
    double Z;
    double Comoving;   // Mpc
    double Luminosity; // Mpc
    double Exact;      // the comoving distance to 30 digits, Mpc
};

std::vector<AstropyDistance> AstropyDistances()
{
    // The macro has to expand to a string literal, because it is joined to the file name by
    // placing the two literals side by side.
    std::ifstream file(ASTROPY_FIXTURES_DIRECTORY "/distances.csv");
    // An ASSERT needs a function returning void, so a missing file is merely recorded here. The
    // empty result then stops the test at its check on the row count.
    EXPECT_TRUE(file);
    std::vector<AstropyDistance> rows;
    std::string line;
    std::getline(file, line); // the header
    while (std::getline(file, line)) {
        // With spaces for commas, >> skips the separators as white space. The fields are read by
        // position, so the column order of the file must match the chain of reads below.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream fields(line);
        AstropyDistance row{};
        fields >> row.HubbleConstant >> row.MatterDensity >> row.Z >> row.Comoving >> row.Luminosity >> row.Exact;
        rows.push_back(row);
    }
    return rows;
}

double Relative(double value, double expected)
{
    // A row at redshift 0 expects distance 0, and 0 / 0 would give NaN, which fails every
    // EXPECT_LE. The absolute value is compared there instead.
    return expected == 0 ? std::fabs(value) : std::fabs(value / expected - 1);
}

TEST(Cosmology, ComovingAndLuminosityDistancesAgreeWithAstropy)
{
    const std::vector<AstropyDistance> rows = AstropyDistances();
    // Without this the loop below would pass on an empty or cut-off table.
    ASSERT_GT(rows.size(), 50u);
    double worst = 0;
    for (const AstropyDistance& row : rows) {
        SCOPED_TRACE("H0 " + std::to_string(row.HubbleConstant) + ", Om " + std::to_string(row.MatterDensity) +
                     ", z " + std::to_string(row.Z));
        const double comoving = ComovingDistanceMpc(row.Z, row.HubbleConstant, row.MatterDensity);
        EXPECT_LE(Relative(comoving, row.Comoving), AstropyAgreement) << comoving << " against " << row.Comoving;
        EXPECT_LE(Relative(comoving, row.Exact), ExactAgreement) << comoving << " against " << row.Exact;
        EXPECT_LE(Relative(LuminosityDistanceMpc(row.Z, row.HubbleConstant, row.MatterDensity), row.Luminosity),
                  AstropyAgreement);
        // Exact equality is meant: the choice by enum must give the very same double as the direct
        // call.
        EXPECT_EQ(DistanceFromRedshiftMpc(RedshiftDistance::Comoving, row.Z, row.HubbleConstant, row.MatterDensity),
                  comoving);
        worst = std::max(worst, Relative(comoving, row.Exact));
    }
    // std::to_string writes six decimals, so a difference such as 1e-15 would be recorded as
    // 0.000000.
    std::ostringstream worstText;
    worstText << std::scientific << worst;
    RecordProperty("WorstRelativeDifferenceFromExact", worstText.str());
}

TEST(Cosmology, TheHubbleLawOverstatesFarDistances)
{
    constexpr double H0 = 70;
    // The Hubble law is c z / H0, so z = 1 gives 299792.458 / 70, about 4283 Mpc. The comoving
    // distance is near 3294 Mpc, hence the ratio 1.30 below.
    const double hubbleAtZ1 = DistanceFromRedshiftMpc(RedshiftDistance::HubbleLaw, 1, H0, DefaultMatterDensity);
    EXPECT_DOUBLE_EQ(hubbleAtZ1, SpeedOfLightKilometresPerSecond / H0);
    EXPECT_NEAR(hubbleAtZ1 / ComovingDistanceMpc(1, H0, DefaultMatterDensity), 1.30, 0.005);
    EXPECT_NEAR(DistanceFromRedshiftMpc(RedshiftDistance::HubbleLaw, 7.5, H0, DefaultMatterDensity) /
                    ComovingDistanceMpc(7.5, H0, DefaultMatterDensity),
                3.65, 0.02);
    // Near by, the three agree.
    const double near = ComovingDistanceMpc(0.001, H0, DefaultMatterDensity);
    EXPECT_NEAR(DistanceFromRedshiftMpc(RedshiftDistance::HubbleLaw, 0.001, H0, 0.3) / near, 1, 1e-3);
    // The luminosity distance is the comoving one times 1 + z, so at z = 0.001 the ratio is 1.001.
    EXPECT_NEAR(LuminosityDistanceMpc(0.001, H0, DefaultMatterDensity) / near, 1.001, 1e-9);
}

TEST(Cosmology, ARedshiftBelowZeroOrNotFiniteHasNoDistance)
{
    for (const double z : {-0.001, std::nan(""), double(INFINITY)}) {
        EXPECT_TRUE(std::isnan(ComovingDistanceMpc(z, 70, 0.3))) << z;
        EXPECT_TRUE(std::isnan(LuminosityDistanceMpc(z, 70, 0.3))) << z;
    }
    // Zero is the lowest valid redshift and gives exactly 0, not NaN.
    EXPECT_EQ(ComovingDistanceMpc(0, 70, 0.3), 0);
}

} // namespace
