// Reading a galaxy set file into a GalaxySet: header, legend and records, then the distance
// conversion, the celestial transforms and the fitting into the scene.
#pragma once

#include "catalogue/GalaxySet.h"

#include <string>
#include <string_view>

// Reads setFilePath into set. programDirectory ends with "/" and stands for the folder that holds
// the program: map description files and pictures are looked up there.
//
// A file that cannot be opened throws before set is touched. Any later failure (a bad number in
// a record, too many records or legend rows, a broken map) throws with GalaxyCount, LegendCount
// and HasBackgroundMap cleared and no map picture, so nothing counts objects that were never
// built; header fields already read keep their new values. The set file is read whole and closed
// before anything is parsed.
void ReadGalaxySet(const std::string& setFilePath, const std::string& programDirectory, GalaxySet& set);

// The same read over text already in memory (the file's bytes, byte-order mark included);
// setFilePath only names the file in messages. ReadGalaxySet is this after loading the file.
void ReadGalaxySetFromText(std::string_view text, const std::string& setFilePath,
                           const std::string& programDirectory, GalaxySet& set);

// Reads a set file from any folder: its map description (and the picture the description names) is
// looked for beside the set file first and, only when the set names one that is not there, in
// programDirectory ("/"-ended; empty: nowhere else). Gives back the folder the map was read from,
// "/"-ended (the set's own folder when it names no map). Fails as ReadGalaxySet does; when the map
// is in neither folder, with the message of the read beside the set.
std::string ReadGalaxySetBesideOrInProgram(const std::string& setFilePath, const std::string& programDirectory,
                                           GalaxySet& set);
// The same over the file's bytes already in memory: both tries parse these same bytes.
std::string ReadGalaxySetBesideOrInProgramFromText(std::string_view text, const std::string& setFilePath,
                                                   const std::string& programDirectory, GalaxySet& set);
// The folder a path lies in, "/"-ended ("./" for a bare file name).
std::string FolderOf(const std::string& path);

// Limits of a set file, from GalaxyCapacity.
inline constexpr const char* TooManyGalaxiesMessage = "Too many galaxies: the limit is 5800";
inline constexpr const char* TooManyLegendRowsMessage = "Too many legend rows: the limit is 5800";

// Exact, case-sensitive table look-ups that never trim; any other text gives 8 ("Blue" and the
// neutral step).
PaletteIndex ParseColourName(std::string_view name);
// The name a file gives palette colour index (0 to 18, 18 being "Default"); "Blue" for any other.
std::string_view ColourNameOf(PaletteIndex index);
SizeStep ParseSizeStep(std::string_view text);
// "always" gives Always, "never" Never, anything else FollowToggle.
VisibilityMode ParseVisibilityMode(std::string_view text);
