// Writing galaxies as a table: the galaxy table's columns for some of a set's galaxies, and the
// three forms a table is written in (CSV, VOTable, FITS), each of which this program's readers and
// astropy read back as the same values. Qt's core and the catalogue only: no widgets, no model.
#pragma once

#include "catalogue/GalaxySet.h"
#include "viewer/features/galaxytable/GalaxyTableModel.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// One column to write: numbers (NaN where there is none) or texts, one value per row.
struct TColumnOut {
    QString Name;
    QString Unit; // may be empty
    bool IsText = false;
    std::vector<double> Numbers;
    QStringList Texts;
};

// The galaxy table's columns (Name, the two angles, Distance, Class, then extras: a table's own)
// for galaxies, in their order; indices outside the set are left out. Every column has a name no
// other has, letter case aside: a later one that repeats one is named on with "_2", "_3", ...
std::vector<TColumnOut> GalaxyTableColumns(const GalaxySet& set, const std::vector<int>& galaxies,
                                           const std::vector<TExtraColumn>& extras = {});

enum class TTableFormat { Csv, VoTable, Fits };
// The format a file name's ending asks for (.csv; .vot, .xml; .fits, .fit), case aside; none for
// any other.
std::optional<TTableFormat> TableFormatOfPath(const QString& path);

// UTF-8 CSV with a header row "name (unit)". Fields with a comma, a quote or a line break are
// quoted; a text that a spreadsheet would run as a formula is written behind a "'" (see
// SpreadsheetSafeText). Numbers in the shortest form that reads back as the same double.
std::string TableCsvText(const std::vector<TColumnOut>& columns);
// A VOTable 1.4 with one TABLEDATA table: numbers as double (an empty cell where there is none),
// texts as char, or unicodeChar where a column holds any beyond ASCII.
std::string TableVoTableText(const std::vector<TColumnOut>& columns, const QString& tableName);
// A FITS file whose first extension is a binary table: numbers as 64-bit floats (NaN where there is
// none), texts as UTF-8 bytes in character columns as wide as the longest. The header holds ASCII
// only: a name or unit is written with any other character as "_", at most 68 characters long, and
// names are kept apart after that as GalaxyTableColumns keeps them.
std::string TableFitsBytes(const std::vector<TColumnOut>& columns);
std::string TableBytes(const std::vector<TColumnOut>& columns, TTableFormat format, const QString& tableName);

// The text as a spreadsheet will not run it. A spreadsheet takes a cell for a formula when its
// first character past white space of every kind (spaces, no-break and zero-width ones, tabs, line
// breaks, format characters) is "=", "+", "-" or "@", or the full-width "＝", "＋", "－", "＠"; such
// a text is written behind a "'", unless it is a number or an angle ("-12.5", "+10 50 50.2",
// "-05:23:12", "+41d16m09s"), which a spreadsheet reads as data.
QString SpreadsheetSafeText(const QString& text);
