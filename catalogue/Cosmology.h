// Distances from redshift: the Hubble law, and the comoving and luminosity distances of a flat
// Lambda-CDM cosmology without radiation, as astropy's FlatLambdaCDM(H0, Om0) gives them when no
// Tcmb0 is given. Plain C++, no state after the first call.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// How a redshift becomes a distance.
enum class RedshiftDistance : std::uint8_t {
    HubbleLaw,  // d = c z / H0: close to the others only for z well below 0.1
    Comoving,   // the line-of-sight comoving distance: where the galaxy is now
    Luminosity  // (1 + z) times the comoving distance: what its brightness says
};

inline constexpr double SpeedOfLightKilometresPerSecond = 299792.458;
// Below this redshift the Hubble law stays within about 2.5 per cent of the comoving distance.
inline constexpr double HubbleLawRedshiftLimit = 0.1;

// Planck 2018 (astropy's Planck18: H0 and Om0; its radiation and neutrinos are left out here).
inline constexpr double Planck2018HubbleConstant = 67.66; // km/s/Mpc
inline constexpr double Planck2018MatterDensity = 0.30966;
// The matter density a flat cosmology takes unless told: the round value most texts use.
inline constexpr double DefaultMatterDensity = 0.3;
// The densities accepted: a flat universe holding some matter, and no more than the critical density.
inline constexpr double LowestMatterDensity = 0.01;
inline constexpr double HighestMatterDensity = 1;

// The comoving distance to redshift z >= 0 in Mpc for H0 in km/s/Mpc and the matter density Om
// (within LowestMatterDensity to HighestMatterDensity; dark energy 1 - Om):
//   (c / H0) * integral from 0 to z of dz' / sqrt(Om (1 + z')^3 + 1 - Om).
// With u = 1 / sqrt(1 + z') the integrand becomes 2 / sqrt(Om + (1 - Om) u^6) over [1/sqrt(1+z), 1],
// smooth and bounded, which a composite Gauss-Legendre rule (8 panels of 16 points) integrates to
// within 5e-16 relative of a 30-digit quadrature, from z = 0 to 10 and Om from 0.05 to 1; astropy's
// closed form (a hypergeometric function) agrees to 1e-11, losing digits at small z. NaN for a z below
// 0 or not finite.
double ComovingDistanceMpc(double z, double hubbleConstant, double matterDensity);
double LuminosityDistanceMpc(double z, double hubbleConstant, double matterDensity);
// The distance the method gives for z; the Hubble law is c z / H0, whatever the matter density.
double DistanceFromRedshiftMpc(RedshiftDistance method, double z, double hubbleConstant, double matterDensity);

// "Hubble law", "comoving distance", "luminosity distance"; and the keys a command line and the
// settings use: "hubble", "comoving", "luminosity".
const char* RedshiftDistanceName(RedshiftDistance method);
const char* RedshiftDistanceKey(RedshiftDistance method);
// The method a key names, compared exactly; nullopt for any other text.
std::optional<RedshiftDistance> RedshiftDistanceFromKey(std::string_view key);
