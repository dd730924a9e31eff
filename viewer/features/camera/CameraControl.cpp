// Mouse, wheel, keys and the View menu's camera commands, through the viewer model's camera.
#include "viewer/features/camera/CameraControl.h"

#include "viewer/features/selection/GalaxyPicking.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The signed shortest turn from one angle to another, in (-180, 180].
double ShortestTurn(double from, double to)
{
    double turn = std::fmod(to - from, 360.0);
    if (turn <= -180)
        turn += 360;
    if (turn > 180)
        turn -= 360;
    return turn;
}

// A camera rig of its own, built as the window's is (the pivot raised over the turning centre, the
// camera hanging from the pivot and looking at it), to see where a point would show with another pose
// without moving the window's camera. Points show through TCamera's own projection.
struct TProbeRig {
    explicit TProbeRig(const TForm1& form) : Centre(Scene), Pivot(Scene, &Centre), Camera(Scene, &Pivot)
    {
        const TPoint3D pivot = form.Dummy1->Position.Point();
        Pivot.Position.SetPoint(pivot.X, pivot.Y, pivot.Z);
        const TPoint3D camera = form.Camera1->Position.Point();
        Camera.Position.SetPoint(camera.X, camera.Y, camera.Z);
        const TPoint3D turn = form.Camera1->RotationAngle.Point();
        Camera.RotationAngle.SetPoint(turn.X, turn.Y, turn.Z);
        Camera.SetAngleOfView(form.Camera1->AngleOfView());
        if (form.Camera1->Target() == form.Dummy1.get())
            Camera.SetTarget(&Pivot);
    }
    const TCamera& Place(const TCameraPose& pose)
    {
        Centre.Position.SetPoint(pose.CentreX, pose.CentreY, pose.CentreZ);
        Pivot.RotationAngle.SetPoint(pose.RotationX, pose.RotationY, pose.RotationZ);
        Pivot.Position.SetZ(pose.GridHeight);
        Camera.Position.SetZ(pose.CameraZ);
        return Camera;
    }
    TScene Scene;
    TDummy Centre;
    TDummy Pivot;
    TCamera Camera;
};

// Where galaxy index's sphere centre is in the scene.
QVector3D GalaxyPoint(const TViewer& viewer, int index)
{
    const TPoint3D at = viewer.GalaxySpheres[std::size_t(index)]->Position.Point();
    return {at.X, at.Y, at.Z};
}

// The pose between from (t = 0) and to (t = 1) on the way of a smooth move, taking the values that
// do not change on the way from now: angles by their shortest turn, the rest in a straight line.
TCameraPose PoseOnTheWay(const TCameraPose& from, const TCameraPose& to, const TCameraPose& now, double t)
{
    if (t >= 1)
        return to;
    TCameraPose pose = now;
    const auto angle = [t](float a, float b, float held) {
        return a == b ? held : WrappedRotation(a + ShortestTurn(a, b) * t);
    };
    const auto line = [t](float a, float b, float held) { return a == b ? held : float(a + (b - a) * t); };
    pose.RotationX = angle(from.RotationX, to.RotationX, now.RotationX);
    pose.RotationY = angle(from.RotationY, to.RotationY, now.RotationY);
    pose.RotationZ = angle(from.RotationZ, to.RotationZ, now.RotationZ);
    pose.CameraZ = line(from.CameraZ, to.CameraZ, now.CameraZ);
    pose.GridHeight = line(from.GridHeight, to.GridHeight, now.GridHeight);
    pose.CentreX = line(from.CentreX, to.CentreX, now.CentreX);
    pose.CentreY = line(from.CentreY, to.CentreY, now.CentreY);
    pose.CentreZ = line(from.CentreZ, to.CentreZ, now.CentreZ);
    return pose;
}

} // namespace

TCameraControl::TCameraControl(TViewer& viewer, TMainShell& shell, TGalaxySelection& selection)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form()), Selection(selection)
{
    Input = ViewInputTarget(Form);
    if (Input)
        Input->installEventFilter(this);
    Move.setParent(this);
    Move.setDuration(MoveDuration);
    Move.setStartValue(0.0);
    Move.setEndValue(1.0);
    Move.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&Move, &QVariantAnimation::valueChanged, this, Guarded([this](const QVariant& value) {
        if (!Viewer.Busy())
            Viewer.SetCamera(PoseOnTheWay(MoveFrom, MoveTo, Viewer.Camera(), value.toDouble()));
    }));
    // A build or a free lets events through: a move must not turn labels that are being made.
    connect(&Viewer, &TViewer::BusyChanged, this, [this](bool busy) {
        if (busy)
            Move.stop();
        UpdateActions();
    });
    connect(&Viewer, &TViewer::SetShown, this, &TCameraControl::SetShown);
    connect(&Viewer, &TViewer::SelectionChanged, this, &TCameraControl::UpdateActions);

    Orbit = new QAction(QStringLiteral("&Orbit Selected"), this);
    Orbit->setStatusTip(QStringLiteral("Turn and zoom about the selected galaxy"));
    connect(Orbit, &QAction::triggered, this, Guarded([this](bool) { OrbitGalaxy(Viewer.Selected()); }));
    All = new QAction(QStringLiteral("Show &All"), this);
    All->setShortcut(QKeySequence(Qt::Key_F));
    All->setStatusTip(QStringLiteral("Frame every galaxy of the set"));
    connect(All, &QAction::triggered, this, Guarded([this](bool) { ShowAll(); }));
    Back = new QAction(QStringLiteral("&Back"), this);
    Back->setShortcut(QKeySequence::Back);
    Back->setStatusTip(QStringLiteral("Back to the camera position before the last move"));
    connect(Back, &QAction::triggered, this, Guarded([this](bool) { StepBack(); }));
    Forward = new QAction(QStringLiteral("&Forward"), this);
    Forward->setShortcut(QKeySequence::Forward);
    Forward->setStatusTip(QStringLiteral("Forward to the camera position Back left"));
    connect(Forward, &QAction::triggered, this, Guarded([this](bool) { StepForward(); }));
    Shell.AddSeparator(TMainShell::TMenu::View);
    for (QAction* action : {Orbit, All, Back, Forward})
        Shell.AddAction(TMainShell::TMenu::View, action);

    SetShown();
}

void TCameraControl::SetShown()
{
    if (Viewer.SetFilePath == OpenedSet && !OpenedSet.isEmpty())
        return; // the shown set read again: its opening view and the steps taken stay
    OpenedSet = Viewer.SetFilePath;
    // A new scene turns about its own centre; the positions kept were another scene's.
    Move.stop();
    Viewer.SetCentre(0, 0, 0);
    BackSteps.clear();
    ForwardSteps.clear();
    LastStepKind = TStepKind::Separate;
    UpdateActions();
}

void TCameraControl::UpdateActions()
{
    const bool idle = !Viewer.Busy();
    Orbit->setEnabled(idle && Viewer.Selected() >= 0);
    All->setEnabled(idle);
    Back->setEnabled(idle && !BackSteps.empty());
    Forward->setEnabled(idle && !ForwardSteps.empty());
}

void TCameraControl::PrepareMove(bool turn, bool zoom, bool grid)
{
    Move.stop();
    if (turn) {
        // Paused, a turn leaves the pivot where it is, and the model holds the angle seen: the
        // move goes on from there.
        if (Viewer.SpinYRunning && !Viewer.SpinYPaused)
            Form.BnStartAnimation->click();
        if (Viewer.RockXRunning && !Viewer.RockXPaused)
            Form.BnStartXAnimation->click();
    }
    if (zoom && Viewer.ZoomSweepRunning)
        Form.BnAnimateZoom->click(); // a running sweep stops where it is
    if (grid && Viewer.GridSweepRunning)
        Form.BnAnimateZGrid->click();
}

void TCameraControl::RememberStep(TStepKind kind)
{
    const bool joined = kind != TStepKind::Separate && kind == LastStepKind && SinceLastStep.isValid() &&
                        SinceLastStep.elapsed() < StepPause;
    LastStepKind = kind;
    SinceLastStep.start();
    if (joined)
        return;
    const TCameraPose now = Viewer.Camera();
    if (BackSteps.empty() || BackSteps.back() != now)
        BackSteps.push_back(now);
    if (BackSteps.size() > std::size_t(MaxSteps))
        BackSteps.erase(BackSteps.begin());
    ForwardSteps.clear();
    UpdateActions();
}

bool TCameraControl::StepBack()
{
    return Step(BackSteps, ForwardSteps);
}

bool TCameraControl::StepForward()
{
    return Step(ForwardSteps, BackSteps);
}

bool TCameraControl::Step(std::vector<TCameraPose>& from, std::vector<TCameraPose>& to)
{
    // A step the camera stands at already (a gesture that moved nothing) is passed over.
    while (!from.empty() && from.back() == Viewer.Camera())
        from.pop_back();
    if (from.empty() || Viewer.Busy()) {
        UpdateActions();
        return false;
    }
    PrepareMove(true, true, true);
    to.push_back(Viewer.Camera());
    const TCameraPose pose = from.back();
    from.pop_back();
    LastStepKind = TStepKind::Separate;
    Viewer.SetCamera(pose);
    UpdateActions();
    return true;
}

void TCameraControl::MoveSmoothly(const TCameraPose& to)
{
    Move.stop();
    MoveFrom = Viewer.Camera();
    MoveTo = to;
    if (MoveFrom == MoveTo)
        return;
    Move.start();
}

void TCameraControl::ReturnToOpenedView()
{
    if (Viewer.Busy())
        return;
    PrepareMove(true, true, true);
    RememberStep();
    TCameraPose pose;
    pose.RotationX = StartRotationX;
    pose.RotationY = StartRotationY;
    pose.RotationZ = StartRotationZ;
    pose.CameraZ = float(Viewer.Galaxies.CameraZ);
    pose.GridHeight = float(Viewer.Galaxies.GridHeight);
    Viewer.SetCamera(pose);
}

TCameraPose TCameraControl::ShowGalaxy(int index)
{
    if (!Viewer.GalaxyExists(index) || Viewer.Busy())
        return Viewer.Camera();
    PrepareMove(true, true, false);
    RememberStep();
    const TCameraPose from = Viewer.Camera();
    const QVector3D point = GalaxyPoint(Viewer, index);
    const QSize frame = ViewFrameSize(Form);
    const QRect visible = VisibleFrameArea(Form);
    const int margin = std::min(visible.width(), visible.height()) / 8;
    const QRect wanted = visible.adjusted(margin, margin, -margin, -margin);
    const QPointF middle = QRectF(visible).center();

    // Every turn about the vertical (in 2 degree steps) and every zoom (in 5 unit steps): the galaxy
    // well inside the seen part, near its middle, with the least turn and zoom.
    TProbeRig rig(Form);
    TCameraPose best = from;
    double bestScore = std::numeric_limits<double>::infinity();
    const double zoomSpan = MaxCameraZ - MinCameraZ;
    for (int step = 0; step <= 180; ++step) {
        const float y = step == 180 ? from.RotationY : float(2 * step);
        for (int zoomStep = 0; zoomStep <= 23; ++zoomStep) {
            const float zoom = zoomStep == 23 ? from.CameraZ : MinCameraZ + 5.0f * float(zoomStep);
            if (zoom > MaxCameraZ)
                continue;
            TCameraPose pose = from;
            pose.RotationY = y;
            pose.CameraZ = zoom;
            const auto shown = rig.Place(pose).ProjectToWindow(point, frame);
            if (!shown || !wanted.contains(QPointF(shown->x(), shown->y()).toPoint()))
                continue;
            const double offCentre =
                std::hypot(shown->x() - middle.x(), shown->y() - middle.y()) / double(visible.height());
            const double score = offCentre + 0.4 * std::fabs(ShortestTurn(from.RotationY, y)) / 180 +
                                 0.4 * std::fabs(zoom - from.CameraZ) / zoomSpan;
            if (score < bestScore) {
                bestScore = score;
                best = pose;
            }
        }
    }
    MoveSmoothly(best);
    return best;
}

TCameraPose TCameraControl::PivotOn(int index, TCameraPose pose) const
{
    // The pivot stands at the centre raised by the grid height (and the pivot's own place on it).
    const QVector3D galaxy = GalaxyPoint(Viewer, index);
    const TPoint3D pivot = Form.Dummy1->Position.Point();
    pose.CentreX = galaxy.x() - pivot.X;
    pose.CentreY = galaxy.y() - pivot.Y;
    pose.CentreZ = galaxy.z() - pose.GridHeight;
    return pose;
}

TCameraPose TCameraControl::OrbitGalaxy(int index)
{
    if (!Viewer.GalaxyExists(index) || Viewer.Busy())
        return Viewer.Camera();
    PrepareMove(true, true, false);
    RememberStep();
    const TCameraPose from = Viewer.Camera();
    const QSize frame = ViewFrameSize(Form);
    const QRectF visible(VisibleFrameArea(Form));
    const std::vector<TPickTarget>& targets = Selection.ShownTargets();
    const auto own = std::find_if(targets.begin(), targets.end(),
                                  [index](const TPickTarget& target) { return target.Index == index; });
    if (own == targets.end()) {
        MoveSmoothly(PivotOn(index, from));
        return PivotOn(index, from);
    }

    // What covers the galaxy: the other spheres and labels in sight whose rectangles on the screen
    // meet its sphere's or its label's. Labels face the camera whatever the pose, so their size on
    // the screen is their size over their distance from the eye.
    struct TShown {
        QRectF Sphere, Label; // empty where not shown
        float SphereDistance = 0, LabelDistance = 0; // from the eye along the line of sight
    };
    const auto shownOf = [&visible](const TPickTarget& target, const TWindowProjection& projection) {
        TShown shown;
        const float perUnit = projection.PixelsPerUnitAtUnitDistance();
        if (target.SphereShown)
            if (const auto centre = projection.Project(target.Centre); centre && centre->Depth <= 1) {
                const float radius = std::max(target.Radius * perUnit / centre->EyeDistance, MinimumPickRadius);
                shown.Sphere = QRectF(centre->X - radius, centre->Y - radius, 2 * radius, 2 * radius);
                shown.SphereDistance = centre->EyeDistance;
            }
        if (target.LabelShown)
            if (const auto centre = projection.Project(target.LabelCentre); centre && centre->Depth <= 1) {
                const float halfWidth = target.LabelHalfRight.length() * perUnit / centre->EyeDistance;
                const float halfHeight = target.LabelHalfDown.length() * perUnit / centre->EyeDistance;
                shown.Label = QRectF(centre->X - halfWidth, centre->Y - halfHeight, 2 * halfWidth, 2 * halfHeight);
                shown.LabelDistance = centre->EyeDistance;
            }
        // Out of sight is not in the way.
        if (!shown.Sphere.intersects(visible))
            shown.Sphere = QRectF();
        if (!shown.Label.intersects(visible))
            shown.Label = QRectF();
        return shown;
    };

    // How the galaxy shows from pose: how many others are in the way (another label across its own
    // wherever it stands, as one behind shows between the letters; a sphere only in front of it, as
    // one behind is covered) and whether it is tall enough to read.
    TProbeRig rig(Form);
    struct TSeen {
        int InTheWay = 0;
        bool Readable = false;
    };
    const auto seenFrom = [&](const TCameraPose& pose) {
        const TWindowProjection projection = rig.Place(pose).WindowProjection(frame);
        const TShown galaxy = shownOf(*own, projection);
        const float galaxyDistance = galaxy.Label.isEmpty() ? galaxy.SphereDistance
                                                            : std::min(galaxy.SphereDistance, galaxy.LabelDistance);
        TSeen seen;
        for (const TPickTarget& other : targets) {
            if (other.Index == index)
                continue;
            const TShown shown = shownOf(other, projection);
            if (shown.Label.intersects(galaxy.Sphere) || shown.Label.intersects(galaxy.Label) ||
                (shown.SphereDistance < galaxyDistance &&
                 (shown.Sphere.intersects(galaxy.Sphere) || shown.Sphere.intersects(galaxy.Label))))
                ++seen.InTheWay;
        }
        seen.Readable = (galaxy.Label.isEmpty() ? galaxy.Sphere : galaxy.Label).height() >= ReadableHeight;
        return seen;
    };

    // Every turn about the vertical in 10 degree steps, a few tilts, and every zoom from this one
    // nearer in steps of 5 units: the fewest in the way first, then a readable size, then the least
    // turn, tilt and zoom. Where even the best leaves a crowd about it (labels larger than the
    // spaces between the galaxies stay across each other from everywhere), the camera only comes as
    // near as makes it readable, unturned, rather than dive into the crowd.
    constexpr int Turns = 36;
    constexpr float Tilts[] = {0, -15, 15, -30}; // degrees: looking a little more from above or below
    constexpr float ZoomStep = 5;                // scene units
    constexpr int Crowd = 8;
    const int zooms = int(std::ceil((MaxCameraZ - from.CameraZ) / ZoomStep));
    const auto zoomed = [&](TCameraPose pose, int zoom) {
        pose.CameraZ = std::min(MaxCameraZ, from.CameraZ + ZoomStep * float(zoom));
        return PivotOn(index, pose);
    };
    TCameraPose best = PivotOn(index, from);
    double bestScore = std::numeric_limits<double>::infinity();
    int bestInTheWay = 0;
    for (const float tilt : Tilts)
        for (int turn = 0; turn < Turns; ++turn)
            for (int zoom = 0; zoom <= zooms; ++zoom) {
                TCameraPose pose = from;
                pose.RotationX = WrappedRotation(from.RotationX + tilt);
                pose.RotationY = WrappedRotation(from.RotationY + 360.0 / Turns * turn);
                pose = zoomed(pose, zoom);
                const TSeen seen = seenFrom(pose);
                const double score = seen.InTheWay + (seen.Readable ? 0 : 0.6) +
                                     0.5 * std::fabs(ShortestTurn(from.RotationY, pose.RotationY)) / 180 +
                                     0.5 * std::fabs(tilt) / 90 +
                                     0.3 * std::fabs(pose.CameraZ - from.CameraZ) / (MaxCameraZ - MinCameraZ);
                if (score < bestScore) {
                    bestScore = score;
                    bestInTheWay = seen.InTheWay;
                    best = pose;
                }
            }
    if (bestInTheWay >= Crowd) {
        best = zoomed(from, zooms);
        for (int zoom = 0; zoom <= zooms; ++zoom)
            if (seenFrom(zoomed(from, zoom)).Readable) {
                best = zoomed(from, zoom);
                break;
            }
    }
    MoveSmoothly(best);
    return best;
}

TCameraPose TCameraControl::ShowAll()
{
    if (Viewer.Busy() || Viewer.LiveGalaxyCount() == 0)
        return Viewer.Camera();
    std::vector<QVector3D> points;
    QVector3D low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max());
    QVector3D high = -low;
    Viewer.ForEachLiveGalaxy(Viewer.GalaxySpheres, [&](const TSphere& sphere, int) {
        const TPoint3D at = sphere.Position.Point();
        const QVector3D point(at.X, at.Y, at.Z);
        points.push_back(point);
        low = QVector3D(std::min(low.x(), point.x()), std::min(low.y(), point.y()),
                        std::min(low.z(), point.z()));
        high = QVector3D(std::max(high.x(), point.x()), std::max(high.y(), point.y()),
                         std::max(high.z(), point.z()));
    });
    if (points.empty())
        return Viewer.Camera();
    PrepareMove(false, true, false);
    RememberStep();
    const QVector3D middle = (low + high) / 2;
    const TPoint3D pivot = Form.Dummy1->Position.Point();
    TCameraPose to = Viewer.Camera();
    to.CentreX = middle.x() - pivot.X;
    to.CentreY = middle.y() - pivot.Y;
    to.CentreZ = middle.z() - to.GridHeight;

    // The nearest zoom, in steps of one unit, that shows every galaxy inside the seen part of the view
    // with a margin for the labels beside the outermost; the farthest there is when none does.
    const QSize frame = ViewFrameSize(Form);
    const QRect visible = VisibleFrameArea(Form);
    const int margin = std::min(visible.width(), visible.height()) / 10;
    const QRectF wanted = QRectF(visible.adjusted(margin, margin, -margin, -margin));
    TProbeRig rig(Form);
    to.CameraZ = MinCameraZ;
    for (float zoom = MaxCameraZ; zoom >= MinCameraZ; zoom -= 1) {
        TCameraPose pose = to;
        pose.CameraZ = zoom;
        const TCamera& camera = rig.Place(pose);
        const TWindowProjection projection = camera.WindowProjection(frame);
        bool all = true;
        for (const QVector3D& point : points) {
            const auto shown = projection.Project(point);
            if (!shown || !wanted.contains(QPointF(shown->X, shown->Y))) {
                all = false;
                break;
            }
        }
        if (all) {
            to.CameraZ = zoom;
            break;
        }
    }
    MoveSmoothly(to);
    return to;
}

void TCameraControl::ZoomTowards(QPointF framePoint, double notches)
{
    if (notches == 0 || Viewer.Busy())
        return;
    PrepareMove(false, true, false);
    RememberStep(TStepKind::Wheel);
    TCameraPose pose = Viewer.Camera();
    const float zoom = std::clamp(float(pose.CameraZ + notches * ZoomPerWheelStep), MinCameraZ, MaxCameraZ);
    const float forward = zoom - pose.CameraZ; // how far the eye moves along its line of sight
    if (forward == 0)
        return;
    pose.CameraZ = zoom;

    // The eye moves towards the point under the pointer, along the line from the eye through it, as far
    // as the zoom brings it nearer: the point stays on the same line of sight, so where it shows. The
    // point is the galaxy under the pointer, or where the line of sight meets the plane of the pivot.
    const TCamera& camera = *Form.Camera1;
    const TCamera::TRay ray = camera.WindowRay(framePoint, ViewFrameSize(Form));
    const QVector3D pivot = Form.Dummy1->AbsoluteMatrix().map(QVector3D(0, 0, 0));
    const QVector3D ahead = (pivot - ray.Origin).normalized();
    float depth = (pivot - ray.Origin).length();
    if (const std::optional<int> galaxy = Selection.GalaxyAt(framePoint))
        depth = QVector3D::dotProduct(GalaxyPoint(Viewer, *galaxy) - ray.Origin, ahead);
    const float along = QVector3D::dotProduct(ray.Direction, ahead);
    // A point nearer than the step (or beside the eye) cannot be zoomed towards: the zoom goes straight.
    if (depth > forward + camera.NearPlane() && along > 0.05f) {
        const QVector3D towards = ray.Direction * (depth / along) - ahead * depth; // across the line of sight
        const QVector3D shift = towards * (forward / depth);
        pose.CentreX += shift.x();
        pose.CentreY += shift.y();
        pose.CentreZ += shift.z();
    }
    Viewer.SetCamera(pose);
}

bool TCameraControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Input)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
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
        if (DragButton == Qt::NoButton &&
            (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)) {
            DragButton = mouse->button();
            PressPoint = LastPoint = mouse->position().toPoint();
            Dragging = false;
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (const std::optional<int> galaxy =
                    Selection.GalaxyAt(ViewPointToFrame(Form, mouse->position())))
                Guarded([this, galaxy] { OrbitGalaxy(*galaxy); })();
        }
        break;
    }
    case QEvent::MouseMove: {
        if (DragButton == Qt::NoButton)
            break;
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!Dragging) {
            const QPoint moved = point - PressPoint;
            if (moved.x() * moved.x() + moved.y() * moved.y() < ClickDistance * ClickDistance)
                break;
            Dragging = true;
            PrepareMove(DragButton == Qt::LeftButton, false, DragButton == Qt::RightButton);
            RememberStep();
        }
        const QPoint delta = point - LastPoint;
        LastPoint = point;
        const TCameraPose& pose = Viewer.Camera();
        if (DragButton == Qt::LeftButton) {
            TCameraPose turned = pose;
            turned.RotationY = WrappedRotation(pose.RotationY + delta.x() * DegreesPerPixel);
            turned.RotationX = WrappedRotation(pose.RotationX + delta.y() * DegreesPerPixel);
            Viewer.SetCamera(turned);
        } else if (delta.y() != 0) {
            Viewer.SetGridHeight(pose.GridHeight - delta.y() * GridPerPixel);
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
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int angle = wheel->angleDelta().y();
        if (angle != 0)
            ZoomTowards(ViewPointToFrame(Form, wheel->position()), angle / 120.0);
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            break; // Alt+Left and the like are the menus' commands
        const TCameraPose& pose = Viewer.Camera();
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            PrepareMove(true, false, false);
            RememberStep(TStepKind::Key);
            Viewer.SetRotationY(pose.RotationY + (key->key() == Qt::Key_Right ? AngleStep : -AngleStep));
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            PrepareMove(true, false, false);
            RememberStep(TStepKind::Key);
            Viewer.SetRotationX(pose.RotationX + (key->key() == Qt::Key_Down ? AngleStep : -AngleStep));
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            PrepareMove(false, false, true);
            RememberStep(TStepKind::Key);
            Viewer.SetGridHeight(pose.GridHeight + (key->key() == Qt::Key_PageUp ? GridStep : -GridStep));
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus:
            PrepareMove(false, true, false);
            RememberStep(TStepKind::Key);
            Viewer.SetCameraZ(pose.CameraZ +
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
    return QObject::eventFilter(watched, event);
}
