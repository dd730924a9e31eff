// Where the 3D view's mouse, wheel and key events arrive, and how a point of the view maps into the
// frame the scene is projected into (the toolbar window's whole client area, as TCamera's
// ProjectToWindow sees it). Every feature that reads the view's input goes through these.
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>

class QObject;
class TForm1;

// The object to filter the view's input events on (and to send test events to).
QObject* ViewInputTarget(const TForm1& form);
// A point of the view (as the view's events give it) in the projected frame, and that frame's size.
QPointF ViewPointToFrame(const TForm1& form, QPointF viewPoint);
QSize ViewFrameSize(const TForm1& form);
// The part of the frame where the scene is seen: below the toolbar strip.
QRect VisibleFrameArea(const TForm1& form);
// A press that moves less than this many pixels before its release is a click, not a drag.
inline constexpr int ClickDistance = 3;

// Gives the keyboard focus to the view.
void FocusView(TForm1& form);
