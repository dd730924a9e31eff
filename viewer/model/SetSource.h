// Reading a set from any folder: a galaxy set file, or a catalogue table (CSV, TSV, VOTable, FITS)
// turned into a set with every column of its rows kept. A set's map description (and the picture it
// names) is looked for beside the set file first, then in the program's folder.
#pragma once

#include "catalogue/GalaxySet.h"
#include "tables/TableGalaxies.h"

#include <QSize>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

class TViewer;

// The window's client size at start-up, in pixels.
inline constexpr QSize WindowStartSize{1306, 855};

struct TSetSource {
    QString File;         // absolute path of the set file
    QString MapDirectory; // where its map description and picture are read from, ending in "/"
};

// The set's name as a set list would give it: the file name without ".txt".
QString SetNameOf(const QString& path);
// Where the dialogs that write pictures, movies and views open: the shown set's folder, or home.
QString ShownSetFolder(const TViewer& viewer);

// Reads path whole into set (not the shown one) and gives back where its map was found: beside the
// file, else in programDirectory. Throws the reader's CatalogueError, naming the file and line at
// fault, when the set or its map does not read.
TSetSource ReadSetSource(const QString& path, const QString& programDirectory, GalaxySet& set);
// The same over the file's bytes already read; file is its absolute path.
TSetSource ReadSetSourceFromText(std::string_view text, const QString& file, const QString& programDirectory,
                                 GalaxySet& set);

// The same read into a set of its own, that is dropped again: whether the file reads now.
TSetSource CheckSetSource(const QString& path, const QString& programDirectory);

// What became of the catalogue table a set was made from: every column of each galaxy's row, and
// what the reading did, for the status bar and the details. Empty (no table) for a set file.
struct TTableOrigin {
    GalaxyAttributes Attributes;
    std::string FormatText;         // "tab-separated text", "VOTable (BINARY2)", ...
    std::size_t RowCount = 0;       // rows the table held
    std::size_t LeftOutCount = 0;   // rows that became no galaxy
    std::string Summary;            // which column became what, in which unit
    std::string FrameText;          // the positions' frame and why it was taken
    std::string HubbleLawText;      // empty when no galaxy was placed from its redshift
    std::size_t HubbleLawBeyondItsReach = 0; // galaxies the Hubble law placed from a z above 0.1
    std::string LeftOutText;        // how many rows were left out and why; empty when none was
    std::vector<std::string> Notes; // the rows left out one by one (the first few), units assumed
    bool Unsure = false;            // a unit was taken for granted where the table did not say it
    bool FromTable() const { return Attributes.Table != nullptr; }
};

// A set read whole (the file read once, its map picture with it), ready to be shown.
struct TReadSet {
    TSetSource Source;
    std::unique_ptr<GalaxySet> Set;
    TTableOrigin Table;
};

// Files whose name ends so are always read as catalogue tables (any letter case); any other file
// is a table when its bytes are XML or FITS, or when it does not read as a set file but does as a
// delimited table.
bool HasTableEnding(const QString& path);

// The same read into a set that is kept, to be shown as read. A table takes the column choices
// remembered for its file (RememberedColumnChoices); the other overload takes choices as given.
// A table opens with at most GalaxyCapacity galaxies, the nearest, and says how many rows were left
// out; the Hubble law used past z = 0.1 is warned about on standard error too. Throws the set reader's CatalogueError or the table's TableError (MissingColumnError where a
// column's role could not be found).
TReadSet ReadSet(const QString& path, const QString& programDirectory);
TReadSet ReadSet(const QString& path, const QString& programDirectory, const GalaxyOptions& choices);
