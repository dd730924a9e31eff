// The small dialog that asks which columns of a catalogue table hold what, when the table does not
// say it plainly enough: each column listed with its unit and first values, and a choice for the
// name, the coordinate system and its two angles, the distance (or a parallax, redshift or velocity)
// and the class. What the table's UCDs and names already tell stands chosen.
#pragma once

#include "tables/CatalogueTable.h"
#include "tables/TableGalaxies.h"

#include <QDialog>

class QComboBox;
class QTableWidget;

class TColumnRolesDialog : public QDialog {
    Q_OBJECT
public:
    // What a distance column holds.
    enum class TDistanceKind { Distance, Parallax, Redshift, Velocity };

    // reason: why the table could not be opened as it is (the missing column's message).
    // choices: what was chosen before, if anything; the rest is found from the table.
    TColumnRolesDialog(const CatalogueTable& table, const QString& fileName, const QString& reason,
                       const GalaxyOptions& choices, QWidget* parent = nullptr);

    // The columns as chosen now.
    GalaxyOptions Choices() const;

    // The choice boxes, by what they choose; the columns' entries carry the column's name.
    QComboBox* NameBox = nullptr;
    QComboBox* SystemBox = nullptr;
    QComboBox* LongitudeBox = nullptr;
    QComboBox* LatitudeBox = nullptr;
    QComboBox* DistanceBox = nullptr;
    QComboBox* DistanceKindBox = nullptr; // a TDistanceKind as item data
    QComboBox* ClassBox = nullptr;        // its first entry: no class
    QTableWidget* ColumnsTable = nullptr;
};
