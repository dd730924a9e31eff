// The four animations' buttons and step handlers (Y spin, X rock, zoom and grid sweeps) and the
// seven speed presets.
#include "Nebrivanta.h"
#include "ViewerState.h"

void TForm1::BnStartAnimationClick() {}
void TForm1::BnEndAnimationClick() {}
void TForm1::BnStartXAnimationClick() {}
void TForm1::BnEndXAnimationClick() {}
void TForm1::BnAnimateZoomClick() {}
void TForm1::BnAnimateZoomMINUSClick() {}
void TForm1::BnAnimateZGridClick() {}
void TForm1::BnAnimateZGridMINUSClick() {}
void TForm1::BnAnimationSpeed1Click() {}
void TForm1::BnAnimationSpeed2Click() {}
void TForm1::BnAnimationSpeed3Click() {}
void TForm1::BnAnimationSpeed4Click() {}
void TForm1::BnAnimationSpeed5Click() {}
void TForm1::BnAnimationSpeed6Click() {}
void TForm1::BnAnimationSpeed7Click() {}
void TForm1::FloatAnimation1Process() {}
void TForm1::FloatAnimation1Finish() {}
void TForm1::FloatAnimation2Process() {}
void TForm1::FloatAnimation2Finish() {}
void TForm1::FloatAnimation3Process() {}
void TForm1::FloatAnimation4Process() {}
