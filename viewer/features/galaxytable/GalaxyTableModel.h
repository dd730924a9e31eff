// The galaxies of a set as a table for Qt's item views: one row per galaxy in file order (row i is
// galaxy i), with its name, its coordinates and distance as the file gives them, its class (the
// legend's text for its colour) and any further columns a table reader supplies; and the proxy that
// sorts any column (numbers as numbers, names with their numbers in numeric order) and filters by
// name. No window: a view, the selection link and the dock are attached elsewhere. Depends on the
// catalogue only, never on the viewer's state.
#pragma once

#include "catalogue/GalaxySet.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

// A column beyond the set file's: its name, unit (may be empty) and one value per galaxy, either
// numbers (NaN where the table has none) or texts. A column with Texts set is a text column.
struct TExtraColumn {
    QString Name{};
    QString Unit{};
    std::vector<double> Numbers{};
    QStringList Texts{};
};

class TGalaxyTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        NameColumn,
        FirstAngleColumn,
        SecondAngleColumn,
        DistanceColumn,
        ClassColumn,
        FixedColumnCount
    };
    // data() under SortRole gives the value a column is sorted by: a double for numbers (NaN when
    // none), a QString for texts; under GalaxyIndexRole the galaxy's index in the set (an int).
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int GalaxyIndexRole = Qt::UserRole + 1;

    explicit TGalaxyTableModel(QObject* parent = nullptr);

    // Shows set (not owned; null for none) from now on, and drops the extra columns. The set's
    // arrays are read whenever a view asks, so whoever refills or frees the set calls this again
    // (with the same pointer or null) once it has: the model resets there and nowhere else.
    void ShowSet(const GalaxySet* set);
    const GalaxySet* ShownSet() const { return Set; }
    // Columns after the fixed ones, in order. Values beyond a column's length show empty. Resets.
    void SetExtraColumns(std::vector<TExtraColumn> columns);
    const std::vector<TExtraColumn>& ExtraColumns() const { return Extras; }

    // Whether galaxy rowA sorts before galaxy rowB in column: numbers by value with the empty ones
    // last, texts in natural order (case aside, digit runs by value: "NGC 9" before "NGC 10").
    bool LessThan(int column, int rowA, int rowB) const;
    // Whether the cell holds a number (not NaN) or a text that is not empty.
    bool HasValue(int column, int row) const;
    // The name as search keys compare it (see SearchKey), made for all rows on first use after a reset.
    const QString& NameKey(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool IsNumberColumn(int column) const;
    double NumberAt(int column, int row) const; // NaN when none
    const QString& TextAt(int column, int row) const;
    const QString& NameAt(int row) const;
    const QString& ClassAt(int row) const;

    const GalaxySet* Set = nullptr;
    int Rows = 0;
    std::vector<TExtraColumn> Extras;
    // The legend row of each palette colour (-1 for none), by the colour a galaxy is drawn in.
    std::vector<int> LegendRowOfColour;
    QStringList LegendTexts;
    // Made for every row at the first use after a reset (a view asks for a few rows only, but sorting
    // and filtering compare them all, many times).
    mutable QStringList Names;
    mutable QStringList NameKeys;
    // Per text column, each row's place in natural order (equal texts share one), so that sorting
    // and re-sorting after a filter change compare integers.
    const std::vector<int>& TextRanks(int column) const;
    mutable std::vector<std::vector<int>> RanksByColumn;
};

// Sorting and the quick name filter over a TGalaxyTableModel: a name passes when it contains the
// filter text, case and spaces aside (as Find compares names). Empty cells sort last and equal values
// keep file order, in either order. What a view shows of a text cell or a title is cut to a few
// hundred characters (the model itself keeps them whole, for the export): however long, the view
// measures and draws no more of them than fits a wide column.
class TGalaxyTableFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TGalaxyTableFilter(TGalaxyTableModel& galaxies, QObject* parent = nullptr);

    void SetNameFilter(const QString& text);
    const QString& NameFilter() const { return NameFilterText; }
    // The galaxy index of a row of this proxy, -1 for an invalid index.
    int GalaxyAt(const QModelIndex& index) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TGalaxyTableModel& Galaxies;
    QString NameFilterText;
    QString NameFilterKey;
};
