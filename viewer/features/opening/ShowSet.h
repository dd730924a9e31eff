// Showing a set read from any folder, shared by the features that open, follow and export sets.
#pragma once

#include "viewer/model/SetSource.h"

class TForm1;
class TSetScene;

// Frees the shown set and renders source, as Render does once it has chosen the file: the model's
// SetFilePath and MapDirectory name it afterwards. Throws what RenderGalaxies throws (the scene is
// then empty, as after a failed Render).
void ShowSetSource(TForm1& form, const TSetSource& source);

// The same with the set already read (moved into the model): nothing is read again.
void ShowReadSet(TSetScene& scene, TReadSet& read);

// What Render does before it frees the set: the spin and the rock stopped (through their own End
// buttons), and the six size buttons' signs shown again.
void StopForRender(TForm1& form);
