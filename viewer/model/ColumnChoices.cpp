// Column choices per table file, kept in QSettings as one list of files, oldest first, and a map of
// each file's choices.
#include "viewer/model/ColumnChoices.h"

#include "catalogue/DistanceUnits.h"
#include "catalogue/SceneFitting.h"
#include "tables/ColumnRoles.h"

#include <QSettings>
#include <QStringList>
#include <QVariantMap>

#include <cmath>

namespace {

// Keeps the column and unit choices of each table file in QSettings under one key, and the order
// in which files were remembered under a second key ending in "Order". RememberColumnChoices
// writes both, RememberedColumnChoices turns a stored map back into options, and
// HasRememberedColumnChoices looks only for the file's key. The process-wide preset lies beneath
// the stored values and is never written here itself, so PresetColumnChoices has to run before the
// reads that should see it.
const QString ChoicesKey = QStringLiteral("Tables/ColumnChoices");

// The options a choice may set, by their key in the settings.
struct TColumnField {
    const char* Key;
    std::string GalaxyOptions::*Column;
};
// Both the reader and the writer walk this table, so a text column added here is saved and
// restored with no other change. Renaming a key loses the values already stored under it.
constexpr TColumnField ColumnFields[] = {
    {"name", &GalaxyOptions::NameColumn},         {"longitude", &GalaxyOptions::LongitudeColumn},
    {"latitude", &GalaxyOptions::LatitudeColumn}, {"distance", &GalaxyOptions::DistanceColumn},
    {"parallax", &GalaxyOptions::ParallaxColumn}, {"redshift", &GalaxyOptions::RedshiftColumn},
    {"velocity", &GalaxyOptions::VelocityColumn}, {"class", &GalaxyOptions::ClassColumn}};

// Reader and writer share these keys too, but each value has its own conversion, so a new one
// needs code in both functions.
const char* SystemKey = "system";
const char* NoClassKey = "noClass";
const char* RightAscensionUnitKey = "raUnit";
const char* DistanceUnitKey = "distanceUnit";
const char* HubbleConstantKey = "hubbleConstant";
const char* FrameKey = "frame";
const char* DistanceFromRedshiftKey = "redshiftDistance";
const char* MatterDensityKey = "omegaM";

// What the command line gave the window for every table, under what is remembered for a file.
GalaxyOptions& Preset()
{
    // Built on first use and returned by reference, so an assignment through Preset() lasts until
    // the process ends.
    static GalaxyOptions preset;
    return preset;
}

// The length is passed explicitly, so the text is not cut at an embedded null character.
QString TextOf(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

// Starts from the three preset values and lays the file's own over them: with a preset Hubble
// constant of 70, a file that stored 67 gets 67, and one that stored none gets 70.
GalaxyOptions RememberedColumnChoices(const QString& file)
{
    GalaxyOptions options;
    options.HubbleConstant = Preset().HubbleConstant;
    options.DistanceFromRedshift = Preset().DistanceFromRedshift;
    options.MatterDensity = Preset().MatterDensity;
    const QVariantMap all = QSettings().value(ChoicesKey).toMap();
    const auto found = all.find(file);
    if (found == all.end())
        return options;
    // A settings file may hold anything: each value is taken only when it reads as its kind.
    const QVariantMap choice = found->toMap();
    // A missing key reads as an empty string, which leaves that column unchosen.
    for (const TColumnField& field : ColumnFields)
        options.*field.Column = choice.value(QLatin1String(field.Key)).toString().toStdString();
    const QString system = choice.value(QLatin1String(SystemKey)).toString();
    if (!system.isEmpty())
        options.DataSystem = CoordinateSystemFromText(system.toStdString());
    options.NoClass = choice.value(QLatin1String(NoClassKey)).toBool();
    const QString raUnit = choice.value(QLatin1String(RightAscensionUnitKey)).toString();
    // Any other text leaves the unit unset.
    if (raUnit == QLatin1String("hours"))
        options.RightAscensionUnit = AngleUnitMark::Hours;
    else if (raUnit == QLatin1String("degrees"))
        options.RightAscensionUnit = AngleUnitMark::Degrees;
    const QString distanceUnit = choice.value(QLatin1String(DistanceUnitKey)).toString();
    if (!distanceUnit.isEmpty())
        options.DataUnit = DistanceUnitFromText(distanceUnit.toStdString());
    bool isNumber = false;
    const double hubble = choice.value(QLatin1String(HubbleConstantKey)).toDouble(&isNumber);
    // Text such as "abc" fails the conversion, zero and NaN fail the comparison, and infinity
    // needs the separate test; in each case the preset stays.
    if (isNumber && hubble > 0 && std::isfinite(hubble))
        options.HubbleConstant = hubble;
    if (const auto frame = CelestialFrameFromText(choice.value(QLatin1String(FrameKey)).toString().toStdString()))
        options.Frame = frame;
    if (const auto method = RedshiftDistanceFromKey(choice.value(QLatin1String(DistanceFromRedshiftKey)).toString().toStdString()))
        options.DistanceFromRedshift = method;
    // The conversion sets isNumber afresh, so the Hubble constant's result does not carry over.
    // NaN fails both range comparisons.
    const double matter = choice.value(QLatin1String(MatterDensityKey)).toDouble(&isNumber);
    if (isNumber && matter >= LowestMatterDensity && matter <= HighestMatterDensity)
        options.MatterDensity = matter;
    return options;
}

// Affects later reads only; options already handed out keep their values.
void PresetColumnChoices(const GalaxyOptions& preset)
{
    Preset() = preset;
}

bool HasRememberedColumnChoices(const QString& file)
{
    return QSettings().value(ChoicesKey).toMap().contains(file);
}

// Stores only what is set, in a fresh map, so an option cleared since the last call disappears
// from the settings.
void RememberColumnChoices(const QString& file, const GalaxyOptions& choices)
{
    QVariantMap choice;
    for (const TColumnField& field : ColumnFields)
        if (!(choices.*field.Column).empty())
            choice.insert(QLatin1String(field.Key), TextOf(choices.*field.Column));
    if (choices.DataSystem)
        choice.insert(QLatin1String(SystemKey), TextOf(CoordinateSystemName(*choices.DataSystem)));
    if (choices.NoClass)
        choice.insert(QLatin1String(NoClassKey), true);
    // An empty optional equals neither unit, so the dereference below is reached only with a
    // value.
    if (choices.RightAscensionUnit == AngleUnitMark::Hours || choices.RightAscensionUnit == AngleUnitMark::Degrees)
        choice.insert(QLatin1String(RightAscensionUnitKey), *choices.RightAscensionUnit == AngleUnitMark::Hours
                                                                 ? QStringLiteral("hours")
                                                                 : QStringLiteral("degrees"));
    if (choices.DataUnit)
        choice.insert(QLatin1String(DistanceUnitKey), TextOf(DistanceUnitName(*choices.DataUnit)));
    if (choices.HubbleConstant)
        choice.insert(QLatin1String(HubbleConstantKey), *choices.HubbleConstant);
    if (choices.Frame)
        choice.insert(QLatin1String(FrameKey), TextOf(CelestialFrameKey(*choices.Frame)));
    if (choices.DistanceFromRedshift)
        choice.insert(QLatin1String(DistanceFromRedshiftKey),
                      QLatin1String(RedshiftDistanceKey(*choices.DistanceFromRedshift)));
    if (choices.MatterDensity)
        choice.insert(QLatin1String(MatterDensityKey), *choices.MatterDensity);

    QSettings settings;
    QVariantMap all = settings.value(ChoicesKey).toMap();
    QStringList order = settings.value(ChoicesKey + QStringLiteral("Order")).toStringList();
    // Removing before appending makes a file remembered again the newest and keeps it listed once.
    // With 100 files stored, a new one makes 101 and the first is dropped from list and map; a
    // known one leaves the count at 100.
    order.removeAll(file);
    order.append(file);
    all.insert(file, choice);
    while (order.size() > MaxRememberedTables)
        all.remove(order.takeFirst());
    // Entries the order does not name (a hand-edited file) go too, so the bound holds.
    for (auto entry = all.begin(); entry != all.end();)
        entry = order.contains(entry.key()) ? std::next(entry) : all.erase(entry);
    settings.setValue(ChoicesKey, all);
    settings.setValue(ChoicesKey + QStringLiteral("Order"), order);
}
