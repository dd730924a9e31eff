// What every table fuzzer checks once a reader has taken the bytes: the table is whole (one cell per
// column in every row, within the readers' limits), and turning it into galaxies either fails with
// TableError or gives at most a set's worth of galaxies, each with a finite place in the scene.
#pragma once

#include "catalogue/GalaxySet.h"
#include "tables/CatalogueTable.h"
#include "tables/TableGalaxies.h"

#include <cmath>
#include <memory>

namespace fuzztables {

// Stops the run on a broken promise; libFuzzer saves the input that did it.
inline void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

inline void CheckTable(const CatalogueTable& table)
{
    Require(table.Columns.size() <= MaxTableColumns);
    Require(table.Rows.size() <= MaxTableRows);
    Require(table.Values.size() == table.Columns.size());
    for (const ColumnValues& values : table.Values)
        Require(values.Size() == table.RowCount());
    for (const TableRecord& row : table.Rows) {
        Require(row.Cells.size() == table.Columns.size());
        for (std::size_t column = 0; column < row.Cells.size(); ++column) {
            const TableCell cell = row.Cells[column];
            if (table.Values[column].Type() == ValueType::Text)
                Require(cell.Written.size() <= 4 * MaxCellBytes);
            Require(!std::isnan(cell.Number) || cell.Missing || table.Columns[column].Kind == ColumnKind::Text);
        }
    }
}

// Converts the table as make-set does by default, and as the viewer does (bad rows skipped, the
// nearest kept), filling a set each time.
inline void CheckGalaxies(const CatalogueTable& table)
{
    static GalaxySet& set = *new GalaxySet;
    for (const bool lenient : {false, true}) {
        GalaxyOptions options;
        options.SkipBadRows = lenient;
        options.Nearest = lenient;
        try {
            const TableGalaxies galaxies = TableToGalaxies(table, options);
            Require(!galaxies.Galaxies.empty());
            Require(galaxies.Galaxies.size() <= static_cast<std::size_t>(GalaxyCapacity));
            for (const TableGalaxy& galaxy : galaxies.Galaxies) {
                Require(galaxy.Row < table.Rows.size());
                Require(std::isfinite(galaxy.Distance) && galaxy.Distance >= 0);
                Require(!galaxy.Name.empty());
            }
            FillGalaxySet(galaxies, "fuzz", set);
            Require(set.GalaxyCount == static_cast<int>(galaxies.Galaxies.size()));
            for (int i = 0; i < set.GalaxyCount; ++i)
                Require(std::isfinite(set.Positions[i].X) && std::isfinite(set.Positions[i].Y) &&
                        std::isfinite(set.Positions[i].Z));
            const GalaxyAttributes attributes =
                AttributesOf(std::make_shared<CatalogueTable>(table), galaxies);
            (void)attributes.CopyLines(set.GalaxyCount - 1);
        } catch (const TableError&) {
            Require(set.GalaxyCount == 0 || set.GalaxyCount <= GalaxyCapacity);
        }
    }
}

} // namespace fuzztables
