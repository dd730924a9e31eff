// The rotation, zoom and grid-height track bars: they turn the camera pivot (and every label with
// it), move the camera along its line of sight and raise or lower the pivot.
#include "Nebrivanta.h"
#include "ViewerState.h"

void TForm1::SyncRotationFromTrackBars() {}
void TForm1::TBPositionZChange() {}
void TForm1::TBRaiseLowerGridAlongZChange() {}
void TForm1::TBRotXChange() {}
void TForm1::TBRotYChange() {}
void TForm1::TBRotZChange() {}
