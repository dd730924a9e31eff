// The columns a person chose for a catalogue table whose roles could not all be found or whose units
// were taken for granted (the name, the two angles and their system, the distance and what it holds,
// the class, the units, the frame and the distances from redshift), remembered per file
// in the program's settings, so that the file opens, reloads and renders again without asking.
#pragma once

#include "tables/TableGalaxies.h"

#include <QString>

// The choices remembered for file (an absolute path); empty options (find everything) when none.
// Besides the columns: the right ascension's and the distance column's units, the positions' frame,
// and the Hubble constant, the distance from redshift and the matter density, where they were chosen;
// where they were not, the last three as PresetColumnChoices gave them.
GalaxyOptions RememberedColumnChoices(const QString& file);
// The distance from redshift (its method, the Hubble constant and the matter density) every table
// takes unless a choice remembered for its file says otherwise: what the command line gives the
// window. Only those three fields of preset count.
void PresetColumnChoices(const GalaxyOptions& preset);
bool HasRememberedColumnChoices(const QString& file);
// Remembers choices for file, replacing what was remembered for it. At most MaxRememberedTables
// files are remembered; the longest remembered goes first.
void RememberColumnChoices(const QString& file, const GalaxyOptions& choices);
inline constexpr int MaxRememberedTables = 100;
