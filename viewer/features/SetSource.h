// Reading and showing a set file from any folder, shared by the features that open, follow and
// export sets. A set's map description (and the picture it names) is looked for beside the set
// file first, then in the program's folder.
#pragma once

#include "catalogue/GalaxySet.h"

#include <QSize>
#include <QString>

#include <memory>

class TForm1;

// The window's client size at start-up, in pixels.
inline constexpr QSize WindowStartSize{1306, 855};

struct TSetSource {
    QString File;         // absolute path of the set file
    QString MapDirectory; // where its map description and picture are read from, ending in "/"
};

// The set's name as a set list would give it: the file name without ".txt".
QString SetNameOf(const QString& path);

// Reads path whole into set (not the shown one) and gives back where its map was found. Throws the
// reader's CatalogueError, naming the file and line at fault, when the set or its map does not read.
TSetSource ReadSetSource(const QString& path, GalaxySet& set);

// The same read into a set of its own, that is dropped again: whether the file reads now.
TSetSource CheckSetSource(const QString& path);

// A set read whole (the file read once, its map picture with it), ready to be shown.
struct TReadSet {
    TSetSource Source;
    std::unique_ptr<GalaxySet> Set;
};
// The same read into a set that is kept, for ShowReadSet.
TReadSet ReadSet(const QString& path);

// Frees the shown set and renders source, as Render does once it has chosen the file: SetFilePath
// names the set afterwards, and ProgramDirectory stands for the map's folder only while the set is
// read. Throws what RenderGalaxies throws (the scene is then empty, as after a failed Render).
void ShowSetSource(TForm1& form, const TSetSource& source);
// Frees the shown set and shows read as Render would have drawn it, reading no file again: what is
// shown is what was checked. read's set is used up. Throws only what building the scene throws.
void ShowReadSet(TForm1& form, TReadSet& read);

// What Render does before it frees the set: the spin and the rock stopped (through their own End
// buttons), and the six size buttons' signs shown again.
void StopForRender(TForm1& form);

// True while a build or free lets events through (the progress display): nothing may start another.
bool SceneBusy(const TForm1& form);
