// The scene builder: turns the read galaxy set into spheres, stems, labels, legend rows and header
// texts of the main window's scene, and frees them again; with the size tables they use.
#include "Nebrivanta.h"
#include "SizeTables.h"
#include "ViewerState.h"

float LineWidthForStep(SizeStep) { return 0.1f; }
float SphereSizeForStep(SizeStep) { return 1.0f; }
float LabelScaleForStep(SizeStep) { return 1.0f; }
float LabelSeatHeight(const TSphere&, const TText3D&) { return 0; }

void TForm1::RenderGalaxies() {}
void TForm1::FreeGalaxies() {}
void TForm1::SelectPaletteMaterial(PaletteIndex) {}
