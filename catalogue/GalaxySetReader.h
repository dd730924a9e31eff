// Reading a galaxy set file into a GalaxySet: header, legend and records, then the distance
// conversion, the celestial transforms and the fitting into the scene.
#pragma once

#include "GalaxySet.h"

#include <stdexcept>
#include <string>
#include <string_view>

// Every failure of the catalogue (a file that cannot be opened, a bad number, a broken map
// description) is thrown as this, carrying the message the user sees.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads setFilePath into set. programDirectory ends with "/" and stands for the folder that holds
// the program: map description files and pictures are looked up there. On failure the error
// names the file (and the line where it helps); set is then left with GalaxyCount, LegendCount
// and HasBackgroundMap cleared and no map picture, so nothing counts objects that were never
// built.
void ReadGalaxySet(const std::string& setFilePath, const std::string& programDirectory, GalaxySet& set);

PaletteIndex ParseColourName(std::string_view name);
SizeStep ParseSizeStep(std::string_view text);
