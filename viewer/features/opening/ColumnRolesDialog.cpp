// The column-role dialog: the table's columns shown, a choice per role, the found ones chosen.
#include "viewer/features/opening/ColumnRolesDialog.h"

#include "catalogue/Cosmology.h"
#include "catalogue/DistanceUnits.h"
#include "catalogue/SceneFitting.h"
#include "tables/ColumnRoles.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/ShownText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The Hubble constants offered, km/s/Mpc: every value anyone has measured, and far beyond.
constexpr double MinimumHubbleConstant = 1;
constexpr double MaximumHubbleConstant = 1000;

// Values shown per column, and characters of each at most. A table may have a thousand columns of
// any length: nothing here measures more of a name, a unit or a value than it shows (ShownName).
constexpr int FirstValuesShown = 3;
constexpr qsizetype ValueCharactersShown = 24;
constexpr qsizetype UnitCharactersShown = 20;
constexpr int BoxCharactersWide = 28; // what a choice box is sized for; its list opens wider

// The length is taken from the string itself, so a zero byte inside a name or value doesn't cut
// the text short.
QString TextOf(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A sample of what the column holds: the first three written values in row order, blanks passed
// over. Cells of missing, "12.5", empty, "7", "8", "9" give "12.5, 7, 8". The scan stops at the
// third value, so a long table costs little, though a column with nothing written is looked
// through to its last row and gives an empty text. Every row must have a cell at this column's
// index, as the access isn't checked.
QString FirstValues(const CatalogueTable& table, std::size_t column)
{
    QStringList values;
    for (const TableRecord& row : table.Rows) {
        if (values.size() == FirstValuesShown)
            break;
        const TableCell& cell = row.Cells[column];
        if (!cell.Missing && !cell.Written.empty())
            values.append(ShownName(TextOf(cell.Written), ValueCharactersShown));
    }
    return values.join(QStringLiteral(", "));
}

// The table's columns as the boxes offer them: each name whole (shared by every box, not copied)
// and as shown.
struct TColumnEntries {
    // Both lists are filled in one pass, so index i in either one is the table's column i.
    // ColumnBox relies on this when it pairs the shown text with the whole name.
    explicit TColumnEntries(const CatalogueTable& table)
    {
        for (const TableColumn& column : table.Columns) {
            Names.append(TextOf(column.Name));
            Shown.append(ShownColumn(Names.back(), TextOf(column.Unit)));
        }
    }
    QStringList Names, Shown;
};

// A box of the table's columns, each entry carrying its column's name.
QComboBox* ColumnBox(const TColumnEntries& columns, const QString& firstEntry, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // With this policy the box takes its width from the minimum contents length and not from its
    // entries, so one very long column name can't widen the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(BoxCharactersWide);
    // The first entry carries an empty name. Chosen returns that as an empty string, which the
    // options take as no column chosen.
    box->addItem(firstEntry, QString());
    for (qsizetype column = 0; column < columns.Names.size(); ++column)
        box->addItem(columns.Shown[column], columns.Names[column]);
    return box;
}

// Sets the box to the named column, letter case aside. An empty name, or one the table doesn't
// have, leaves the box as it was, which for a newly filled one is its first entry. When several
// columns match, the first is taken.
void Choose(QComboBox& box, const std::string& column)
{
    if (column.empty())
        return;
    const QString name = TextOf(column);
    // Starts at 1 to pass over the entry that stands for no column.
    for (int index = 1; index < box.count(); ++index)
        if (box.itemData(index).toString().compare(name, Qt::CaseInsensitive) == 0) {
            box.setCurrentIndex(index);
            return;
        }
}

// The option's column, else the one the table's UCDs or names give.
std::string ColumnFor(const ColumnFinder& finder, ColumnRole role, const std::string& chosen)
{
    // A column chosen before wins over whatever the finder would give. It isn't checked against
    // the table here: if the table lacks it, Choose finds no match and the box stays on its first
    // entry.
    if (!chosen.empty())
        return chosen;
    const FoundColumn found = finder.Find(role);
    return found ? found.Header : std::string();
}

// Reads the entry's data and not its text, because the text may be shortened and carry a unit. The
// name comes back in the table's own spelling, even where Choose matched it in another letter
// case.
std::string Chosen(const QComboBox& box)
{
    return box.currentData().toString().toStdString();
}

} // namespace

// Fills every box from three sources: the choices made before, then what an earlier reading
// assumed, then what the finder makes of the columns. The boxes hold copies of the names, and the
// constructor keeps no reference to the table, the choices or the reading. Both read and parent
// may be null. Qt's parent links own the widgets.
TColumnRolesDialog::TColumnRolesDialog(const CatalogueTable& table, const QString& fileName,
                                       const QString& reason, const GalaxyOptions& choices,
                                       const TableGalaxies* read, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Columns of %1").arg(fileName));
    auto* layout = new QVBoxLayout(this);
    const QString question = QStringLiteral("Which columns hold what, in which units?");
    auto* why = new QLabel(reason.isEmpty() ? question : WrappableText(BoundedMessageText(reason, 600, 8)) + QStringLiteral("\n\n") + question,
                           this);
    why->setTextFormat(Qt::PlainText); // may name columns
    why->setWordWrap(true);
    layout->addWidget(why);

    ColumnsTable = new QTableWidget(int(table.Columns.size()), 3, this);
    ColumnsTable->setHorizontalHeaderLabels(
        {QStringLiteral("Column"), QStringLiteral("Unit"), QStringLiteral("First values")});
    ColumnsTable->verticalHeader()->hide();
    ColumnsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (std::size_t column = 0; column < table.Columns.size(); ++column) {
        const int row = int(column);
        ColumnsTable->setItem(row, 0, new QTableWidgetItem(ShownName(TextOf(table.Columns[column].Name))));
        ColumnsTable->setItem(row, 1, new QTableWidgetItem(ShownName(TextOf(table.Columns[column].Unit), UnitCharactersShown)));
        ColumnsTable->setItem(row, 2, new QTableWidgetItem(FirstValues(table, column)));
    }
    // Sized once the cells are filled, as the widths come from their contents; the last column
    // then takes up the room left over.
    ColumnsTable->resizeColumnsToContents();
    ColumnsTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(ColumnsTable, 1);

    const QString none = QStringLiteral("(choose a column)");
    const TColumnEntries columns(table);
    NameBox = ColumnBox(columns, none, this);
    SystemBox = new QComboBox(this);
    for (CoordinateSystem system : {Equatorial, Galactic, Supergalactic})
        SystemBox->addItem(TextOf(CoordinateSystemName(system)), int(system));
    LongitudeBox = ColumnBox(columns, none, this);
    LatitudeBox = ColumnBox(columns, none, this);
    DistanceBox = ColumnBox(columns, none, this);
    DistanceKindBox = new QComboBox(this);
    DistanceKindBox->addItem(QStringLiteral("a distance"), int(TDistanceKind::Distance));
    DistanceKindBox->addItem(QStringLiteral("a parallax (1/p)"), int(TDistanceKind::Parallax));
    DistanceKindBox->addItem(QStringLiteral("a redshift"), int(TDistanceKind::Redshift));
    DistanceKindBox->addItem(QStringLiteral("a velocity (c z)"), int(TDistanceKind::Velocity));
    ClassBox = ColumnBox(columns, QStringLiteral("(no class: one colour)"), this);
    const QString asTheTableSays = QStringLiteral("as the table says");
    RightAscensionUnitBox = new QComboBox(this);
    RightAscensionUnitBox->addItem(asTheTableSays, int(AngleUnitMark::None));
    RightAscensionUnitBox->addItem(QStringLiteral("hours"), int(AngleUnitMark::Hours));
    RightAscensionUnitBox->addItem(QStringLiteral("degrees"), int(AngleUnitMark::Degrees));
    DistanceUnitBox = new QComboBox(this);
    // Marked with -1 because Choices takes any number from 0 up as a real unit.
    DistanceUnitBox->addItem(asTheTableSays, -1);
    for (const DistanceUnit unit : {AU, ly, kly, Mly, Gly, pc, kpc, Mpc, Gpc})
        DistanceUnitBox->addItem(TextOf(DistanceUnitName(unit)), int(unit));
    HubbleConstantBox = new QDoubleSpinBox(this);
    // The range has to come before the value: a spin box starts out with 99.99 as its maximum and
    // clamps what it is given, so a constant of 500 set first would end up as 99.99.
    HubbleConstantBox->setRange(MinimumHubbleConstant, MaximumHubbleConstant);
    HubbleConstantBox->setDecimals(2);
    HubbleConstantBox->setToolTip(QStringLiteral("The Hubble constant of distances from a redshift or a velocity"));

    // The units as the reading took them: chosen before, else taken for granted (shown so), else the
    // table's own.
    const auto chooseData = [](QComboBox& box, int data) { box.setCurrentIndex(std::max(0, box.findData(data))); };
    // A unit the reading only guessed is selected openly, so the user can see and correct it. If
    // it is left standing, Choices returns it as an explicit choice.
    if (choices.RightAscensionUnit)
        chooseData(*RightAscensionUnitBox, int(*choices.RightAscensionUnit));
    else if (read && read->RightAscensionUnitGuessed)
        chooseData(*RightAscensionUnitBox, int(AngleUnitMark::Degrees));
    if (choices.DataUnit)
        chooseData(*DistanceUnitBox, int(*choices.DataUnit));
    else if (read && read->DistanceUnitAssumed)
        chooseData(*DistanceUnitBox, int(AssumedDistanceUnit));
    HubbleConstantBox->setValue(choices.HubbleConstant.value_or(DefaultHubbleConstant));

    // What the table tells already stands chosen.
    const ColumnFinder finder(table);
    // An earlier choice of system stands. Otherwise the first system whose longitude column is
    // found is taken, in the order listed: a table with both right ascension and galactic
    // longitude opens as equatorial, and so does one with neither.
    CoordinateSystem system = choices.DataSystem.value_or(Equatorial);
    if (!choices.DataSystem)
        for (const auto& [candidate, role] : {std::pair{Equatorial, ColumnRole::RightAscension},
                                              std::pair{Galactic, ColumnRole::GalacticLongitude},
                                              std::pair{Supergalactic, ColumnRole::SupergalacticLongitude}})
            if (finder.Find(role)) {
                system = candidate;
                break;
            }
    // The enumerator's value is used directly as an index, so the entries must stay in the order
    // of the values, counted from 0.
    SystemBox->setCurrentIndex(int(system));
    // Both angles take their roles from the one system, so the finder never pairs, say, a galactic
    // longitude with a declination.
    const ColumnRole longitudeRole = system == Galactic        ? ColumnRole::GalacticLongitude
                                     : system == Supergalactic ? ColumnRole::SupergalacticLongitude
                                                               : ColumnRole::RightAscension;
    const ColumnRole latitudeRole = system == Galactic        ? ColumnRole::GalacticLatitude
                                    : system == Supergalactic ? ColumnRole::SupergalacticLatitude
                                                              : ColumnRole::Declination;
    Choose(*NameBox, ColumnFor(finder, ColumnRole::Name, choices.NameColumn));
    Choose(*LongitudeBox, ColumnFor(finder, longitudeRole, choices.LongitudeColumn));
    Choose(*LatitudeBox, ColumnFor(finder, latitudeRole, choices.LatitudeColumn));
    const std::pair<TDistanceKind, std::string> distances[] = {
        {TDistanceKind::Distance, ColumnFor(finder, ColumnRole::Distance, choices.DistanceColumn)},
        {TDistanceKind::Parallax, ColumnFor(finder, ColumnRole::Parallax, choices.ParallaxColumn)},
        {TDistanceKind::Redshift, ColumnFor(finder, ColumnRole::Redshift, choices.RedshiftColumn)},
        {TDistanceKind::Velocity, ColumnFor(finder, ColumnRole::Velocity, choices.VelocityColumn)}};
    for (const auto& [kind, column] : distances)
        if (!column.empty()) {
            Choose(*DistanceBox, column);
            // As with the systems, the index is the enumerator's value: the kinds must be added to
            // the box in that same order.
            DistanceKindBox->setCurrentIndex(int(kind));
            break;
        }
    // An earlier decision for no class has to be respected, or a class column the finder
    // recognises would be selected again each time the dialog opens.
    if (!choices.NoClass)
        Choose(*ClassBox, ColumnFor(finder, ColumnRole::Class, choices.ClassColumn));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), NameBox);
    form->addRow(QStringLiteral("Coordinate &system:"), SystemBox);
    form->addRow(QStringLiteral("&Longitude or right ascension:"), LongitudeBox);
    form->addRow(QStringLiteral("L&atitude or declination:"), LatitudeBox);
    form->addRow(QStringLiteral("&Right ascension in:"), RightAscensionUnitBox);
    auto* distanceRow = new QHBoxLayout;
    distanceRow->addWidget(DistanceBox, 1);
    distanceRow->addWidget(new QLabel(QStringLiteral("holds"), this));
    distanceRow->addWidget(DistanceKindBox);
    // A row whose field is a layout gets no buddy from the form layout, so the label is made by
    // hand to let its shortcut key reach the column box.
    auto* distanceLabel = new QLabel(QStringLiteral("&Distance:"), this);
    distanceLabel->setBuddy(DistanceBox);
    form->addRow(distanceLabel, distanceRow);
    form->addRow(QStringLiteral("Distance u&nit:"), DistanceUnitBox);
    form->addRow(QStringLiteral("&Hubble constant (km/s/Mpc):"), HubbleConstantBox);
    // Creates the boxes that ChooseFrameAndRedshift reads, so it must have run before Choices is
    // called. Its place here also puts its rows between the Hubble constant and the class.
    AddFrameAndRedshiftRows(*form, choices, read);
    form->addRow(QStringLiteral("&Class (colours and legend):"), ClassBox);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Within the screen it opens on, its buttons in sight.
    const QSize available = (parent ? parent->screen() : screen())->availableGeometry().size();
    // The size hint is itself limited to the screen before it may enlarge the dialog. With 1280 x
    // 500 available and a hint of 640 x 600, 560 x 520 first becomes 560 x 500 and then 640 x 500;
    // an unlimited hint would have pushed it to 600 high.
    resize(QSize(560, 520).boundedTo(available).expandedTo(minimumSizeHint().boundedTo(available)));
    setMaximumSize(available);
}

// The reverse of the constructor: turns the boxes' present state into options. The column names,
// units and class can be left open, while the system, frame, Hubble constant, redshift distance
// and matter density are set even if the user never touched them.
GalaxyOptions TColumnRolesDialog::Choices() const
{
    GalaxyOptions choices;
    choices.NameColumn = Chosen(*NameBox);
    choices.DataSystem = static_cast<CoordinateSystem>(SystemBox->currentData().toInt());
    choices.LongitudeColumn = Chosen(*LongitudeBox);
    choices.LatitudeColumn = Chosen(*LatitudeBox);
    const std::string distance = Chosen(*DistanceBox);
    // One box serves all four kinds, so just the field of the selected kind is filled and the
    // other three stay empty.
    switch (static_cast<TDistanceKind>(DistanceKindBox->currentData().toInt())) {
    case TDistanceKind::Distance:
        choices.DistanceColumn = distance;
        break;
    case TDistanceKind::Parallax:
        choices.ParallaxColumn = distance;
        break;
    case TDistanceKind::Redshift:
        choices.RedshiftColumn = distance;
        break;
    case TDistanceKind::Velocity:
        choices.VelocityColumn = distance;
        break;
    }
    choices.ClassColumn = Chosen(*ClassBox);
    choices.NoClass = choices.ClassColumn.empty();
    // "As the table says" leaves the option unset, which is different from choosing a unit: the
    // constructor then falls back on the reading's guess, if there is one. The distance unit below
    // works the same way.
    if (const auto unit = AngleUnitMark(RightAscensionUnitBox->currentData().toInt()); unit != AngleUnitMark::None)
        choices.RightAscensionUnit = unit;
    if (const int unit = DistanceUnitBox->currentData().toInt(); unit >= 0)
        choices.DataUnit = DistanceUnit(unit);
    choices.HubbleConstant = HubbleConstantBox->value();
    ChooseFrameAndRedshift(choices);
    return choices;
}

void TColumnRolesDialog::AddFrameAndRedshiftRows(QFormLayout& form, const GalaxyOptions& choices,
                                                 const TableGalaxies* read)
{
    FrameBox = new QComboBox(this);
    for (const auto& [frame, text] : {std::pair{CelestialFrame::Icrs, "ICRS"},
                                      std::pair{CelestialFrame::Fk5J2000, "J2000 (FK5)"},
                                      std::pair{CelestialFrame::Fk4B1950, "B1950 (FK4)"},
                                      std::pair{CelestialFrame::Fk4NoETermsB1950, "B1950 (FK4 without E-terms)"},
                                      std::pair{CelestialFrame::SetFile, "as a set file (1950 frame)"}})
        FrameBox->addItem(QString::fromUtf8(text), int(frame));
    FrameBox->setToolTip(QStringLiteral("The frame of the right ascensions and declinations: it turns them into "
                                        "galactic and supergalactic coordinates"));
    // The frame chosen before comes first, then the one the earlier reading used, then ICRS when
    // there was no reading.
    const CelestialFrame frame = choices.Frame ? *choices.Frame : read ? read->Frame : CelestialFrame::Icrs;
    FrameBox->setCurrentIndex(std::max(0, FrameBox->findData(int(frame))));

    RedshiftDistanceBox = new QComboBox(this);
    RedshiftDistanceBox->addItem(QStringLiteral("Hubble law, c z / H0 (near galaxies only)"),
                                 int(RedshiftDistance::HubbleLaw));
    RedshiftDistanceBox->addItem(QStringLiteral("comoving distance (flat \u039BCDM)"), int(RedshiftDistance::Comoving));
    RedshiftDistanceBox->addItem(QStringLiteral("luminosity distance (flat \u039BCDM)"),
                                 int(RedshiftDistance::Luminosity));
    RedshiftDistanceBox->setCurrentIndex(
        std::max(0, RedshiftDistanceBox->findData(int(choices.DistanceFromRedshift.value_or(RedshiftDistance::HubbleLaw)))));
    MatterDensityBox = new QDoubleSpinBox(this);
    MatterDensityBox->setRange(LowestMatterDensity, HighestMatterDensity);
    // Must come before the value is set: a spin box rounds to its decimals, and with the default
    // of two 0.30966 would become 0.31.
    MatterDensityBox->setDecimals(5);
    MatterDensityBox->setSingleStep(0.01);
    MatterDensityBox->setValue(choices.MatterDensity.value_or(DefaultMatterDensity));
    MatterDensityBox->setToolTip(QStringLiteral("The flat cosmology's matter density; dark energy makes up the rest"));
    Planck2018Button = new QPushButton(QStringLiteral("&Planck 2018"), this);
    Planck2018Button->setToolTip(QStringLiteral("H0 = 67.66 km/s/Mpc, \u03A9m = 0.30966"));
    // Sets both numbers together but leaves the kind of redshift distance alone. Under the Hubble
    // law the density box is disabled, yet it still takes the value and shows it.
    connect(Planck2018Button, &QPushButton::clicked, this, [this] {
        HubbleConstantBox->setValue(Planck2018HubbleConstant);
        MatterDensityBox->setValue(Planck2018MatterDensity);
    });
    // The density has no part in c z / H0, so its box is open only for the two cosmological
    // distances.
    const auto offerMatterDensity = [this] {
        MatterDensityBox->setEnabled(RedshiftDistanceBox->currentData().toInt() != int(RedshiftDistance::HubbleLaw));
    };
    connect(RedshiftDistanceBox, &QComboBox::currentIndexChanged, this, offerMatterDensity);
    // Called once by hand because the index was set before the connection was made, so no signal
    // has yet put the box in its proper state.
    offerMatterDensity();

    form.addRow(QStringLiteral("Distance from redshif&t:"), RedshiftDistanceBox);
    auto* matterRow = new QHBoxLayout;
    matterRow->addWidget(MatterDensityBox, 1);
    matterRow->addWidget(Planck2018Button);
    auto* matterLabel = new QLabel(QStringLiteral("&Matter density \u03A9m:"), this);
    matterLabel->setBuddy(MatterDensityBox);
    form.addRow(matterLabel, matterRow);
    form.addRow(QStringLiteral("Positions' &frame:"), FrameBox);
}

void TColumnRolesDialog::ChooseFrameAndRedshift(GalaxyOptions& choices) const
{
    choices.Frame = static_cast<CelestialFrame>(FrameBox->currentData().toInt());
    choices.DistanceFromRedshift = static_cast<RedshiftDistance>(RedshiftDistanceBox->currentData().toInt());
    // Handed over even while the box is disabled, so a density entered earlier isn't lost when the
    // Hubble law is selected.
    choices.MatterDensity = MatterDensityBox->value();
}
