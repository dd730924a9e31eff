// Distances from redshift by a composite Gauss-Legendre rule on a variable that makes the integrand
// smooth.
#include "catalogue/Cosmology.h"

#include <array>
#include <cmath>

namespace {

constexpr int RulePoints = 16;
constexpr int Panels = 8;

// Nodes and weights at the same index belong together.
struct GaussLegendreRule {
    std::array<double, RulePoints> Nodes;   // in [-1, 1]
    std::array<double, RulePoints> Weights; // summing to 2
};

// The nodes are the roots of the Legendre polynomial P_n, found by Newton's method from
// Tricomi's first guesses; the weights are 2 / ((1 - x^2) P_n'(x)^2). Both to the last bit or two.
GaussLegendreRule MakeRule()
{
    GaussLegendreRule rule{};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < RulePoints; ++i) {
        // The guesses run downwards from near 1: for i = 0 it is cos(pi * 0.75 / 16.5), about
        // 0.9898, close to the largest root, so each start leads Newton's method to its own root.
        double x = std::cos(pi * (i + 0.75) / (RulePoints + 0.5));
        double derivative = 0;
        for (int step = 0; step < 100; ++step) {
            // The three-term recurrence k P_k = (2k - 1) x P_(k-1) - (k - 1) P_(k-2) leaves P_16
            // in value and P_15 in previous, which together give the derivative below.
            double previous = 1, value = x; // P_0, P_1
            for (int k = 2; k <= RulePoints; ++k) {
                const double next = ((2 * k - 1) * x * value - (k - 1) * previous) / k;
                previous = value;
                value = next;
            }
            derivative = RulePoints * (x * value - previous) / (x * x - 1);
            const double change = value / derivative;
            x -= change;
            // This limit is finer than the spacing of doubles near 1, so a root may keep
            // flickering in its last bit; the cap of 100 steps then ends the loop.
            if (std::fabs(change) < 1e-16)
                break;
        }
        rule.Nodes[std::size_t(i)] = x;
        rule.Weights[std::size_t(i)] = 2 / ((1 - x * x) * derivative * derivative);
    }
    return rule;
}

const GaussLegendreRule& Rule()
{
    // Built on the first call and shared by later ones; the language makes this initialisation
    // safe between threads.
    static const GaussLegendreRule rule = MakeRule();
    return rule;
}

} // namespace

double ComovingDistanceMpc(double z, double hubbleConstant, double matterDensity)
{
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(z >= 0) || !std::isfinite(z))
        return std::nan("");
    if (z == 0)
        return 0;
    const double darkEnergy = 1 - matterDensity;
    // For z = 3 root is 2, from is 0.5 and width is 3 / (2 * 3) / 8 = 0.0625, so the eight panels
    // cover 0.5 to 1.
    const double root = std::sqrt(1 + z);
    const double from = 1 / root;
    // 1 - 1/sqrt(1 + z) without the cancellation that would cost a small z its digits.
    const double width = z / (root * (1 + root)) / Panels;
    const GaussLegendreRule& rule = Rule();
    double sum = 0;
    for (int panel = 0; panel < Panels; ++panel) {
        // Computed from the panel's index, not by adding widths, so rounding errors do not build
        // up.
        const double middle = from + (panel + 0.5) * width;
        double panelSum = 0;
        for (int i = 0; i < RulePoints; ++i) {
            const double u = middle + 0.5 * width * rule.Nodes[std::size_t(i)];
            const double u3 = u * u * u;
            // With a matter density of 1 the integrand is the constant 2, and z = 3 gives a sum of
            // 2 * 0.5 = 1, a distance of exactly c / H0.
            panelSum += rule.Weights[std::size_t(i)] * 2 / std::sqrt(matterDensity + darkEnergy * u3 * u3);
        }
        // The weights sum to 2, the length of [-1, 1], so half the width scales them to the panel.
        sum += panelSum * 0.5 * width;
    }
    return SpeedOfLightKilometresPerSecond / hubbleConstant * sum;
}

double LuminosityDistanceMpc(double z, double hubbleConstant, double matterDensity)
{
    // A NaN for a rejected z passes through the product.
    return (1 + z) * ComovingDistanceMpc(z, hubbleConstant, matterDensity);
}

double DistanceFromRedshiftMpc(RedshiftDistance method, double z, double hubbleConstant, double matterDensity)
{
    // The Hubble law leaves the switch for the shared return, as would a value outside the
    // enumeration. That formula has no check on z: a negative redshift gives a negative distance.
    switch (method) {
    case RedshiftDistance::Comoving:
        return ComovingDistanceMpc(z, hubbleConstant, matterDensity);
    case RedshiftDistance::Luminosity:
        return LuminosityDistanceMpc(z, hubbleConstant, matterDensity);
    case RedshiftDistance::HubbleLaw:
        break;
    }
    return z * SpeedOfLightKilometresPerSecond / hubbleConstant;
}

namespace {

struct RedshiftDistanceText {
    RedshiftDistance Method;
    const char* Name;
    const char* Key;
};

constexpr RedshiftDistanceText RedshiftDistanceTexts[] = {
    {RedshiftDistance::HubbleLaw, "Hubble law", "hubble"},
    {RedshiftDistance::Comoving, "comoving distance", "comoving"},
    {RedshiftDistance::Luminosity, "luminosity distance", "luminosity"},
};

// A method without a row gets the first one, the Hubble law, in step with the fallback of
// DistanceFromRedshiftMpc.
const RedshiftDistanceText& TextOf(RedshiftDistance method)
{
    for (const RedshiftDistanceText& text : RedshiftDistanceTexts)
        if (text.Method == method)
            return text;
    return RedshiftDistanceTexts[0];
}

} // namespace

const char* RedshiftDistanceName(RedshiftDistance method)
{
    return TextOf(method).Name;
}

const char* RedshiftDistanceKey(RedshiftDistance method)
{
    return TextOf(method).Key;
}

std::optional<RedshiftDistance> RedshiftDistanceFromKey(std::string_view key)
{
    for (const RedshiftDistanceText& text : RedshiftDistanceTexts)
        if (key == text.Key)
            return text.Method;
    return std::nullopt;
}
