// The size-step buttons of labels, stems and spheres, and the five visibility switches.
#include "Nebrivanta.h"
#include "SizeTables.h"
#include "ViewerState.h"

void TForm1::BtnLabelsOnOffClick() {}
void TForm1::BtnLinesOnOffClick() {}
void TForm1::BtnLegendOnOffClick() {}
void TForm1::BnZGridOnOffClick() {}
void TForm1::BnBitmapOnOffClick() {}
void TForm1::BnIncreaseLabelSizeClick() {}
void TForm1::BnDecreaseLabelSizeClick() {}
void TForm1::BnIncreaseLineWidthClick() {}
void TForm1::BnDecreaseLineWidthClick() {}
void TForm1::BnIncreaseGalaxySizeClick() {}
void TForm1::BnDecreaseGalaxySizeClick() {}
