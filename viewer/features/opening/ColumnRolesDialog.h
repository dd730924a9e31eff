// The small dialog that asks which columns of a catalogue table hold what, when the table does not
// say it plainly enough: each column listed with its unit and first values, and a choice for the
// name, the coordinate system and its two angles, the distance (or a parallax, redshift or velocity)
// and the class, the right ascension's and the distance's units, the frame of the positions, and how
// distances come from a redshift or velocity (the Hubble law or a flat cosmology, its H0 and matter
// density). What the table's UCDs and names already tell stands
// chosen, and so do the units the reading took for granted, to be seen and changed.
#pragma once

#include "tables/CatalogueTable.h"
#include "tables/TableGalaxies.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QPushButton;
class QTableWidget;

class TColumnRolesDialog : public QDialog {
    Q_OBJECT
public:
    // What a distance column holds.
    enum class TDistanceKind { Distance, Parallax, Redshift, Velocity };

    // reason: why it asks (a missing column, the units assumed).
    // choices: what was chosen before, if anything; the rest is found from the table.
    // read: the table read with those choices, when it could be (its assumed units stand chosen).
    TColumnRolesDialog(const CatalogueTable& table, const QString& fileName, const QString& reason,
                       const GalaxyOptions& choices, const TableGalaxies* read = nullptr,
                       QWidget* parent = nullptr);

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
    // An AngleUnitMark as item data; its first entry (None): as the table says.
    QComboBox* RightAscensionUnitBox = nullptr;
    // A DistanceUnit as item data; its first entry (-1): as the table says.
    QComboBox* DistanceUnitBox = nullptr;
    QDoubleSpinBox* HubbleConstantBox = nullptr; // km/s/Mpc
    QTableWidget* ColumnsTable = nullptr;

    // The frame of the positions and the distance from redshift: a CelestialFrame and a
    // RedshiftDistance as item data; the matter density, taken only by the flat cosmology; Planck
    // 2018's H0 and matter density at a click.
    QComboBox* FrameBox = nullptr;
    QComboBox* RedshiftDistanceBox = nullptr;
    QDoubleSpinBox* MatterDensityBox = nullptr;
    QPushButton* Planck2018Button = nullptr;

private:
    // Its rows of the form, and what they give the choices.
    void AddFrameAndRedshiftRows(QFormLayout& form, const GalaxyOptions& choices, const TableGalaxies* read);
    void ChooseFrameAndRedshift(GalaxyOptions& choices) const;
};
