// Column choices per table file, kept in QSettings as one list of files, oldest first, and a map of
// each file's choices.
#include "viewer/model/ColumnChoices.h"

#include "catalogue/SceneFitting.h"
#include "tables/ColumnRoles.h"

#include <QSettings>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString ChoicesKey = QStringLiteral("Tables/ColumnChoices");

// The options a choice may set, by their key in the settings.
struct TColumnField {
    const char* Key;
    std::string GalaxyOptions::*Column;
};
constexpr TColumnField ColumnFields[] = {
    {"name", &GalaxyOptions::NameColumn},         {"longitude", &GalaxyOptions::LongitudeColumn},
    {"latitude", &GalaxyOptions::LatitudeColumn}, {"distance", &GalaxyOptions::DistanceColumn},
    {"parallax", &GalaxyOptions::ParallaxColumn}, {"redshift", &GalaxyOptions::RedshiftColumn},
    {"velocity", &GalaxyOptions::VelocityColumn}, {"class", &GalaxyOptions::ClassColumn}};

const char* SystemKey = "system";
const char* NoClassKey = "noClass";

QString TextOf(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

GalaxyOptions RememberedColumnChoices(const QString& file)
{
    GalaxyOptions options;
    const QVariantMap all = QSettings().value(ChoicesKey).toMap();
    const auto found = all.find(file);
    if (found == all.end())
        return options;
    // A settings file may hold anything: each value is taken only when it reads as its kind.
    const QVariantMap choice = found->toMap();
    for (const TColumnField& field : ColumnFields)
        options.*field.Column = choice.value(QLatin1String(field.Key)).toString().toStdString();
    const QString system = choice.value(QLatin1String(SystemKey)).toString();
    if (!system.isEmpty())
        options.DataSystem = CoordinateSystemFromText(system.toStdString());
    options.NoClass = choice.value(QLatin1String(NoClassKey)).toBool();
    return options;
}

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

    QSettings settings;
    QVariantMap all = settings.value(ChoicesKey).toMap();
    QStringList order = settings.value(ChoicesKey + QStringLiteral("Order")).toStringList();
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
