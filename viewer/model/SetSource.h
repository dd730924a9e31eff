// Reading a set file from any folder. A set's map description (and the picture it names) is looked
// for beside the set file first, then in the program's folder.
#pragma once

#include "catalogue/GalaxySet.h"

#include <QSize>
#include <QString>

#include <memory>

// The window's client size at start-up, in pixels.
inline constexpr QSize WindowStartSize{1306, 855};

struct TSetSource {
    QString File;         // absolute path of the set file
    QString MapDirectory; // where its map description and picture are read from, ending in "/"
};

// The set's name as a set list would give it: the file name without ".txt".
QString SetNameOf(const QString& path);

// Reads path whole into set (not the shown one) and gives back where its map was found: beside the
// file, else in programDirectory. Throws the reader's CatalogueError, naming the file and line at
// fault, when the set or its map does not read.
TSetSource ReadSetSource(const QString& path, const QString& programDirectory, GalaxySet& set);

// The same read into a set of its own, that is dropped again: whether the file reads now.
TSetSource CheckSetSource(const QString& path, const QString& programDirectory);

// A set read whole (the file read once, its map picture with it), ready to be shown.
struct TReadSet {
    TSetSource Source;
    std::unique_ptr<GalaxySet> Set;
};
// The same read into a set that is kept, to be shown as read.
TReadSet ReadSet(const QString& path, const QString& programDirectory);
