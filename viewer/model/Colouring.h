// What a person chose to colour and size the galaxies by, and what that choice gives each galaxy of
// a set: its colour (or that it is hidden), the values its sphere is sized by, the colour bar and
// the legend rows' colours. Plain data and pure functions; the viewer model holds the choice and
// the looks, and the features put the looks onto the scene objects.
#pragma once

#include "catalogue/GalaxyQuantities.h"
#include "catalogue/GalaxySet.h"
#include "colour/ColourBar.h"
#include "colour/QuantityColouring.h"
#include "colour/SizeKey.h"
#include "tables/TableGalaxies.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys of the two colourings that are not quantities; any other key names a set quantity
// ("distance", ...) or a table column.
inline constexpr std::string_view FileColoursKey = "file";
inline constexpr std::string_view ClassColoursKey = "class";

struct TColouring {
    std::string ColourBy = std::string(FileColoursKey);
    TQuantityColouring Quantity; // map, flip, scale, range, values outside it and missing ones
    // Size By: a quantity's key, or empty for the size steps' one size. Diameters run from the
    // sphere size of SmallestStep to that of LargestStep (size steps 0..16).
    std::string SizeBy;
    SizeStep SmallestStep = 5;
    SizeStep LargestStep = 12;
    bool AreaFollowsValue = true; // square root: a sphere's area follows the value
    TValueScale SizeScale = TValueScale::Linear;
    // Whether the smallest value gets the largest sphere; nothing: as the quantity asks (a magnitude,
    // smaller for a brighter galaxy, is inverted, so that the brightest is the biggest; anything
    // else is not). A person's choice of another Size By quantity goes back to nothing.
    std::optional<bool> SizeInverted;

    bool IsFileColours() const { return ColourBy == FileColoursKey; }
    bool IsDefault() const { return *this == TColouring(); }
    bool operator==(const TColouring& other) const;
};

// What a colouring gives the galaxies of one set, in the set's galaxy order.
struct TGalaxyLooks {
    // One per galaxy while a colouring other than File colours is chosen: its colour, or nothing
    // where it is hidden (outside the range, or missing, when those are hidden). Empty: every
    // galaxy keeps its file colour and shows.
    std::vector<std::optional<TAlphaColor>> Colours;
    // One per galaxy while sizing by a quantity: the value its sphere is sized by (nothing: the
    // galaxy keeps the size step's size). Empty: no sizing.
    std::vector<std::optional<double>> SizeValues;
    std::optional<TValueRange> SizeRange; // the range the sizes are spread over
    // While sizing by a quantity whose values place somewhere: how values become diameters (the
    // inversion decided) and the key beside the view.
    std::optional<TSizeKey> SizeKey;
    // While colouring by a quantity whose values place somewhere: the bar beside the view.
    std::optional<TColourBar> Bar;
    // While colouring by a quantity that gives no galaxy a colour (none has a value, or none above 0
    // on a log scale): what happened and what to do, as a sentence for the status bar. Else empty.
    std::string Note;
    // While colouring by the legend's classes: one colour per legend row (a row whose file colour an
    // earlier row has takes that row's colour, as its galaxies do).
    std::vector<TAlphaColor> LegendColours;

    // Galaxy index's colour of its own under the colouring; nothing: its file colour.
    std::optional<TAlphaColor> OwnColour(int index) const
    {
        return index >= 0 && std::size_t(index) < Colours.size() ? Colours[std::size_t(index)] : std::nullopt;
    }
    // Whether the colouring hides galaxy index.
    bool Hides(int index) const
    {
        return index >= 0 && std::size_t(index) < Colours.size() && !Colours[std::size_t(index)];
    }
};

// A quantity a menu offers: its key, and the name and unit it shows (the unit may be empty).
struct TOfferedQuantity {
    std::string Key;
    std::string Name;
    std::string Unit;
    // "Name (unit)", or the name alone.
    std::string Label() const { return Unit.empty() ? Name : Name + " (" + Unit + ")"; }
};
// Whether a quantity is a magnitude (its unit "mag", or "mag" in its name: "Bmag", "Kmag", "abs_mag"),
// smaller for a brighter galaxy.
bool IsMagnitude(std::string_view name, std::string_view unit);
// Whether Size By of this quantity makes the smallest value the largest sphere under colouring.
bool SizesInverted(const TColouring& colouring, std::string_view name, std::string_view unit);

// The set quantities every set offers, in menu order.
std::vector<TOfferedQuantity> SetQuantitiesOffered();
// What the shown set offers: the set quantities, then every numeric column of the table it was made
// from (table: its attributes, none for a set file), keyed and named by the column's name. A column
// named exactly as a set quantity's key is left out: the key names the set quantity.
std::vector<TOfferedQuantity> QuantitiesOffered(const GalaxyAttributes& table);

// The one lookup of a quantity by key, for colouring, sizing and filtering: a set quantity's key
// (exactly), else a numeric column's name, exactly and then in any letter case. Nothing when
// neither names one.
std::optional<TQuantityValues> QuantityByKey(const GalaxySet& set, const GalaxyAttributes& table,
                                             std::string_view key);
std::optional<TQuantityValues> QuantityByKey(const GalaxySet& set, std::string_view key);

// The looks colouring gives set's galaxies (table: the attributes of the table it was made from;
// its class column gives the classes). Throws std::runtime_error with a sentence for the user
// when it names something the set does not offer (a column it lacks, classes without a legend) or
// when its typed range does not suit its scale.
TGalaxyLooks GalaxyLooks(const GalaxySet& set, const GalaxyAttributes& table, const TColouring& colouring);
TGalaxyLooks GalaxyLooks(const GalaxySet& set, const TColouring& colouring);

// The command line's values, each checked: --colour-by and --size-by take "file" (colour only),
// "class" (colour only), a set quantity's key or a column's name (checked against the set later);
// --colour-map a map's name; --colour-range "MIN:MAX"; --colour-scale "linear", "log" or "sqrt".
// Each throws std::runtime_error naming the option and the accepted values.
TColourMap ParseColourMapOption(std::string_view text);
TValueRange ParseColourRangeOption(std::string_view text);
TValueScale ParseColourScaleOption(std::string_view text);
