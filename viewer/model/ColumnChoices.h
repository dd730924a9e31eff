// The columns a person chose for a catalogue table whose roles could not all be found (the name,
// the two angles and their system, the distance and what it holds, the class), remembered per file
// in the program's settings, so that the file opens, reloads and renders again without asking.
#pragma once

#include "tables/TableGalaxies.h"

#include <QString>

// The choices remembered for file (an absolute path); empty options (find everything) when none.
GalaxyOptions RememberedColumnChoices(const QString& file);
// Remembers choices for file, replacing what was remembered for it. At most MaxRememberedTables
// files are remembered; the longest remembered goes first.
void RememberColumnChoices(const QString& file, const GalaxyOptions& choices);
inline constexpr int MaxRememberedTables = 100;
