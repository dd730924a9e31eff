// Mouse, wheel and keys through the track bars, and the smooth move to a galaxy.
#include "viewer/features/CameraControl.h"

#include "viewer/features/MainShell.h"
#include "viewer/features/ViewInput.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

// An angle in degrees brought into the bars' range 0 to 359: [0, 360) first, and what lies between
// 359 and 360 to the nearer end.
double WrappedAngle(double degrees)
{
    // fmod keeps the sign of its first argument, so -10 stays -10 here and becomes 350 below,
    // while 725 gives 5.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0)
        angle += 360;
    // 359.3 becomes 359 and 359.7 becomes 0, so an angle in the gap moves by half a degree or
    // less.
    if (angle > 359)
        angle = angle < 359.5 ? 359 : 0;
    return angle;
}

// The signed shortest turn from one angle to another, in (-180, 180].
double ShortestTurn(double from, double to)
{
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20; from 10 to 350 gives 340, then -20. Exactly -180 becomes 180.
    double turn = std::fmod(to - from, 360.0);
    if (turn <= -180)
        turn += 360;
    if (turn > 180)
        turn -= 360;
    return turn;
}

// A camera rig of its own, a copy of the window's pivot and camera, to see where a point would show
// with other bar values without moving the window's camera.
struct TProbeRig {
    explicit TProbeRig(const TForm1& form) : Pivot(Scene), Camera(Scene, &Pivot)
    {
        const TPoint3D pivot = form.Dummy1->Position.Point();
        Pivot.Position.SetPoint(pivot.X, pivot.Y, pivot.Z);
        const TPoint3D camera = form.Camera1->Position.Point();
        Camera.Position.SetPoint(camera.X, camera.Y, camera.Z);
        const TPoint3D turn = form.Camera1->RotationAngle.Point();
        Camera.RotationAngle.SetPoint(turn.X, turn.Y, turn.Z);
        Camera.SetAngleOfView(form.Camera1->AngleOfView());
        // The copy must aim at its own pivot; aimed at the window's, it would not follow the bar
        // values being tried.
        if (form.Camera1->Target() == form.Dummy1.get())
            Camera.SetTarget(&Pivot);
    }
    // Overwrites all five bar values on each call, so one rig can try many positions in a row and
    // nothing carries over from the last.
    std::optional<QVector3D> Project(const TCameraControl::TBars& bars, const QVector3D& point, QSize frame)
    {
        Pivot.RotationAngle.SetPoint(float(bars.X), float(bars.Y), float(bars.Z));
        Pivot.Position.SetZ(float(bars.Grid));
        Camera.Position.SetZ(float(bars.Zoom));
        return Camera.ProjectToWindow(point, frame);
    }
    // The order of these members matters: Pivot and Camera are built from Scene, and Camera takes
    // Pivot's address. Destruction runs in reverse, so Scene goes last.
    TScene Scene;
    TDummy Pivot;
    TCamera Camera;
};

} // namespace

TCameraControl::TCameraControl(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Form(shell.Form())
{
    Input = ViewInputTarget(Form);
    if (Input)
        Input->installEventFilter(this);
    Move.setParent(this);
    Move.setDuration(MoveDuration);
    // The animation runs over progress from 0 to 1, not over bar values; its handler works out the
    // bars from MoveFrom and MoveTo.
    Move.setStartValue(0.0);
    Move.setEndValue(1.0);
    Move.setEasingCurve(QEasingCurve::InOutCubic);
    // Y and Zoom are interpolated; the other bars take their MoveTo values from the first step. Y
    // goes the short way round: from 350 to 10, halfway is 360, written as 0.
    connect(&Move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        TBars bars = MoveTo;
        bars.Y = WrappedAngle(MoveFrom.Y + ShortestTurn(MoveFrom.Y, MoveTo.Y) * t);
        bars.Zoom = MoveFrom.Zoom + (MoveTo.Zoom - MoveFrom.Zoom) * t;
        SetBars(bars);
    });
    connect(&Viewer, &TViewer::SetShown, this, &TCameraControl::RememberOpenedView);
    // Takes the angles as they stand now, so that Home has something to return to before the first
    // SetShown.
    RememberOpenedView();
}

TCameraControl::TBars TCameraControl::Bars() const
{
    return {Form.TBRotX->Value(), Form.TBRotY->Value(), Form.TBRotZ->Value(), Form.TBPositionZ->Value(),
            Form.TBRaiseLowerGridAlongZ->Value()};
}

void TCameraControl::SetBars(const TBars& bars)
{
    Form.TBRotX->SetValue(bars.X);
    Form.TBRotY->SetValue(bars.Y);
    Form.TBRotZ->SetValue(bars.Z);
    Form.TBPositionZ->SetValue(bars.Zoom);
    Form.TBRaiseLowerGridAlongZ->SetValue(bars.Grid);
}

// Wrapping lets a turn go on past the bar's end: 358 plus 5 gives 3.
void TCameraControl::TurnBar(TTrackBar& bar, double degrees)
{
    bar.SetValue(WrappedAngle(bar.Value() + degrees));
}

void TCameraControl::RememberOpenedView()
{
    OpenedX = Form.TBRotX->Value();
    OpenedY = Form.TBRotY->Value();
    OpenedZ = Form.TBRotZ->Value();
}

// Stops whatever else drives the bars the caller is about to change. Call it before reading those
// bars, since it can change their values itself.
void TCameraControl::PrepareMove(bool turn, bool zoom, bool grid)
{
    if (turn) {
        Move.stop();
        // The button is clicked only while the turn is really under way; a stopped or paused one
        // is left alone.
        if (Viewer.SpinYRunning && !Viewer.SpinYPaused)
            Form.BnStartAnimation->click();
        if (Viewer.RockXRunning && !Viewer.RockXPaused)
            Form.BnStartXAnimation->click();
        // A paused turn left the pivot where it was: the bars take that angle, so the drag goes on
        // from what is seen.
        const TPoint3D pivot = Form.Dummy1->RotationAngle.Point();
        // The tolerance keeps a mere rounding difference between the pivot's angle and the bar's
        // from rewriting the bar.
        if (std::fabs(double(pivot.X) - Form.TBRotX->Value()) > 1e-3)
            Form.TBRotX->SetValue(WrappedAngle(pivot.X));
        if (std::fabs(double(pivot.Y) - Form.TBRotY->Value()) > 1e-3)
            Form.TBRotY->SetValue(WrappedAngle(pivot.Y));
    }
    if (zoom) {
        Move.stop();
        if (Viewer.ZoomSweepRunning)
            Form.BnAnimateZoom->click(); // a running sweep stops where it is
    }
    if (grid && Viewer.GridSweepRunning)
        Form.BnAnimateZGrid->click();
}

void TCameraControl::ReturnToOpenedView()
{
    // Running moves and sweeps are stopped first, or they would go on changing the bars after the
    // jump. Zoom and grid height come from the galaxies' data, as only the angles are remembered.
    PrepareMove(true, true, true);
    SetBars({OpenedX, OpenedY, OpenedZ, Viewer.Galaxies.CameraZ, Viewer.Galaxies.GridHeight});
}

// Returns the bars the move will end at, not those of the moment. For an index with no galaxy it
// returns the present bars and stops nothing.
TCameraControl::TBars TCameraControl::ShowGalaxy(int index)
{
    if (!Viewer.GalaxyExists(index))
        return Bars();
    // Must come before Bars(), because a paused turn may first have to be copied into the bars.
    PrepareMove(true, true, false);
    const TBars from = Bars();
    const TPoint3D at = Viewer.GalaxySpheres[index]->Position.Point();
    const QVector3D point(at.X, at.Y, at.Z);
    const QSize frame = ViewFrameSize(Form);
    const QRect visible = VisibleFrameArea(Form);
    // An eighth of the shorter side: a visible area of 800 x 600 gives 75, leaving 650 x 450 for
    // the galaxy.
    const int margin = std::min(visible.width(), visible.height()) / 8;
    const QRect wanted = visible.adjusted(margin, margin, -margin, -margin);
    const QPointF middle = QRectF(visible).center();

    // Every turn about the vertical (in 2 degree steps) and every zoom (in 5 unit steps): the galaxy
    // well inside the seen part, near its middle, with the least turn and zoom.
    TProbeRig rig(Form);
    // If no position tried puts the galaxy inside the wanted area, this stays the present view and
    // the move changes nothing.
    TBars best = from;
    double bestScore = std::numeric_limits<double>::infinity();
    const double zoomSpan = Form.TBPositionZ->Max() - Form.TBPositionZ->Min();
    for (int step = 0; step <= 180; ++step) {
        // Steps 0 to 179 give 0 to 358 degrees. The extra one is the present angle, which may lie
        // between them, so not turning is also tried; the zoom loop does the same with its step
        // 23.
        const double y = step == 180 ? from.Y : 2.0 * step;
        for (int zoomStep = 0; zoomStep <= 23; ++zoomStep) {
            const double zoom = zoomStep == 23 ? from.Zoom : Form.TBPositionZ->Min() + 5.0 * zoomStep;
            if (zoom > Form.TBPositionZ->Max())
                continue;
            TBars bars = from;
            bars.Y = y;
            bars.Zoom = zoom;
            const auto shown = rig.Project(bars, point, frame);
            if (!shown || !wanted.contains(QPointF(shown->x(), shown->y()).toPoint()))
                continue;
            const double offCentre =
                std::hypot(shown->x() - middle.x(), shown->y() - middle.y()) / double(visible.height());
            // Lower is better. A half turn or the whole zoom span costs as much as lying 0.4 of
            // the visible height off centre; a quarter turn costs 0.2, or 120 pixels at a height
            // of 600.
            const double score = offCentre + 0.4 * std::fabs(ShortestTurn(from.Y, y)) / 180 +
                                 0.4 * std::fabs(zoom - from.Zoom) / zoomSpan;
            if (score < bestScore) {
                bestScore = score;
                best = bars;
            }
        }
    }
    // Both ends are set before the start, because the animation's handler reads them at each step.
    MoveFrom = from;
    MoveTo = best;
    Move.stop();
    Move.start();
    return best;
}

bool TCameraControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Input)
        return QObject::eventFilter(watched, event);
    // Release is left out of this list: if it were dropped while busy, DragButton would stay set
    // and later mouse moves would go on dragging with no button down.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // While a build or a free lets events through, only a drag's end is taken.
        if (Viewer.Busy())
            return QObject::eventFilter(watched, event);
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        FocusView(Form);
        // The first button pressed owns the drag; a second one pressed meanwhile changes nothing.
        if (DragButton == Qt::NoButton &&
            (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)) {
            DragButton = mouse->button();
            PressPoint = LastPoint = mouse->position().toPoint();
            Dragging = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        if (DragButton == Qt::NoButton)
            break;
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!Dragging) {
            const QPoint moved = point - PressPoint;
            // Squared lengths are compared, which saves a root. Until the pointer has gone this
            // far the press counts as a click and stops no animation.
            if (moved.x() * moved.x() + moved.y() * moved.y() < ClickDistance * ClickDistance)
                break;
            Dragging = true;
            PrepareMove(DragButton == Qt::LeftButton, false, DragButton == Qt::RightButton);
        }
        // LastPoint is still the press point on a drag's first step, so the distance covered
        // before the threshold is not lost.
        const QPoint delta = point - LastPoint;
        LastPoint = point;
        if (DragButton == Qt::LeftButton) {
            if (delta.x() != 0)
                TurnBar(*Form.TBRotY, delta.x() * DegreesPerPixel);
            if (delta.y() != 0)
                TurnBar(*Form.TBRotX, delta.y() * DegreesPerPixel);
        } else if (delta.y() != 0) {
            // Window y grows downwards, hence the minus: dragging up raises the bar's value.
            Form.TBRaiseLowerGridAlongZ->SetValue(Form.TBRaiseLowerGridAlongZ->Value() -
                                                  delta.y() * GridPerPixel);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == DragButton) {
            DragButton = Qt::NoButton;
            Dragging = false;
        }
        break;
    case QEvent::Wheel: {
        // Despite its name this is Qt's raw angle, 120 for a usual wheel notch. A fine wheel
        // reporting 60 zooms half a step; a purely sideways scroll gives 0 and is consumed without
        // effect.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (notches != 0) {
            PrepareMove(false, true, false);
            Form.TBPositionZ->SetValue(Form.TBPositionZ->Value() + notches / 120.0 * ZoomPerWheelStep);
        }
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            PrepareMove(true, false, false);
            TurnBar(*Form.TBRotY, key->key() == Qt::Key_Right ? AngleStep : -AngleStep);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            PrepareMove(true, false, false);
            // Down increases the angle, as dragging down with the left button does.
            TurnBar(*Form.TBRotX, key->key() == Qt::Key_Down ? AngleStep : -AngleStep);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            PrepareMove(false, false, true);
            Form.TBRaiseLowerGridAlongZ->SetValue(Form.TBRaiseLowerGridAlongZ->Value() +
                                                  (key->key() == Qt::Key_PageUp ? GridStep : -GridStep));
            return true;
        case Qt::Key_Plus:
        // The equals key counts as plus, since on many keyboards plus is the same key with Shift.
        case Qt::Key_Equal:
        case Qt::Key_Minus:
            PrepareMove(false, true, false);
            Form.TBPositionZ->SetValue(Form.TBPositionZ->Value() +
                                       (key->key() == Qt::Key_Minus ? -ZoomPerWheelStep : ZoomPerWheelStep));
            return true;
        case Qt::Key_Home:
            ReturnToOpenedView();
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    // Mouse events and unhandled keys end here and go on to the input target; the wheel and the
    // keys handled above returned true and do not.
    return QObject::eventFilter(watched, event);
}
