// Box and lasso gathering: the select modes, the shape drawn while it is dragged, and the galaxies
// inside it.
#include "viewer/features/subsets/GalaxySubsets.h"

#include "render/SceneView.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/features/selection/GalaxyPicking.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Opaque: the first byte is alpha, the other three are red, green and blue.
constexpr TAlphaColor OutlineColour = 0xFFFFD000; // the selection cross's yellow
constexpr float OutlineWidth = 1.5f;              // pixels
constexpr double LassoStep = 4;                   // pixels between a lasso's recorded points
// Bounds the planes an outline can need. The press gives the first point, so 399 steps of at least
// 4 pixels are recorded, a path of 1596 pixels or more; later moves add nothing, and the release
// still adds its own point as the 401st.
constexpr int MaxLassoPoints = 400;

// The select modes' icons: a dashed box, and a lasso's loop with its tail; drawn at twice their
// size, so that they stay sharp on a screen scaled up.
QIcon ShapeIcon(TGalaxySubsets::TShape shape, const QColor& colour)
{
    constexpr int Side = 16; // pixels
    QPixmap picture(2 * Side, 2 * Side);
    // With the ratio of 2 the painter works in 16 by 16 units over 32 by 32 pixels, so every
    // coordinate below is in units of the icon's shown size. It has to be set before the painter
    // opens the picture.
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.4);
    if (shape == TGalaxySubsets::TShape::Box) {
        // Qt counts dashes in pen widths: at 1.4 wide, a dash is 3.5 units long and a gap 2.1.
        pen.setDashPattern({2.5, 1.5});
        painter.setPen(pen);
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
    } else {
        painter.setPen(pen);
        // The first three curves run from (5, 12) round and back to it, which closes the loop; the
        // fourth leaves from there as the tail.
        QPainterPath loop;
        loop.moveTo(5, 12);
        loop.cubicTo(0, 9, 2, 2.5, 8.5, 2.5);
        loop.cubicTo(15, 2.5, 15.5, 9, 10, 10.5);
        loop.cubicTo(7, 11.3, 5, 11, 5, 12);
        loop.cubicTo(5, 13.5, 6, 14.5, 7.5, 14.5);
        painter.drawPath(loop);
    }
    return QIcon(picture);
}

} // namespace

// A galaxy counts by its projected centre alone: a sphere that only overlaps the shape's edge
// stays out. Gather looks galaxies up in the result by bisection, so the indices have to come out
// in ascending order.
std::vector<int> GalaxiesInside(const TViewer& viewer, const TPickView& view, const QPolygonF& shape)
{
    std::vector<int> inside;
    // Fewer than three points enclose no area.
    if (shape.size() < 3)
        return inside;
    const QRectF bounds = shape.boundingRect();
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [&](const TSphere& sphere, int index) {
        if (!sphere.VisibleInScene() || sphere.Projection() != TProjection::Camera)
            return;
        const TPoint3D centre = sphere.Position.Point();
        const std::optional<TWindowPoint> projected = view.Project(QVector3D(centre.X, centre.Y, centre.Z));
        if (!projected)
            return;
        const QPointF shown(projected->X, projected->Y);
        // The bounding box is the cheap test and spares most far galaxies the walk along the
        // polygon. With the odd-even rule, a patch that a self-crossing lasso goes round twice
        // counts as outside.
        if (bounds.contains(shown) && shape.containsPoint(shown, Qt::OddEvenFill))
            inside.push_back(index);
    });
    return inside;
}

// The shape outlives the select mode: an Alt, Shift or Ctrl drag with no mode on still draws the
// shape set last.
void TGalaxySubsets::SetShape(TShape shape)
{
    GatherShape = shape;
    ShapeActions[std::size_t(shape)]->setChecked(true);
}

void TGalaxySubsets::AddSelectModes()
{
    // View > Select by Box / by Lasso, and the same two as buttons at the status bar's right end:
    // while one is on, a plain drag on the view gathers (no modifier for a desktop to take).
    auto* modes = new QActionGroup(this);
    // Optional exclusion lets the action that is on be switched off again, so that neither mode is
    // on; plain exclusion would always keep one checked.
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    ModeButtons = new QWidget(&Shell);
    auto* row = new QHBoxLayout(ModeButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (const TShape shape : {TShape::Box, TShape::Lasso}) {
        const bool box = shape == TShape::Box;
        auto* action = new QAction(box ? QStringLiteral("Select by &Box") : QStringLiteral("Select by &Lasso"), this);
        action->setCheckable(true);
        action->setIcon(ShapeIcon(shape, Shell.palette().color(QPalette::WindowText)));
        action->setIconText(box ? QStringLiteral("Box") : QStringLiteral("Lasso"));
        action->setToolTip(box ? QStringLiteral("Select by Box: drag on the view to gather what a box encloses "
                                                "(Shift adds, Ctrl takes out, Escape ends)")
                               : QStringLiteral("Select by Lasso: drag on the view to gather what a free shape "
                                                "encloses (Shift adds, Ctrl takes out, Escape ends)"));
        action->setStatusTip(action->toolTip());
        modes->addAction(action);
        ModeActions[std::size_t(shape)] = action;
        // Changing from Box to Lasso also toggles Box off. That toggle ends the mode only while
        // Box is still the mode, so it cannot cancel Lasso, whichever of the two signals comes
        // first.
        connect(action, &QAction::toggled, this, [this, shape](bool on) {
            if (on)
                SetSelectMode(shape);
            else if (SelectMode() == shape)
                SetSelectMode(std::nullopt);
        });
        Shell.AddAction(TMainShell::TMenu::View, action);
        auto* button = new QToolButton(ModeButtons);
        button->setObjectName(box ? QStringLiteral("SelectByBox") : QStringLiteral("SelectByLasso"));
        // The button takes its text, icon, tip and checked state from the action, so a click on it
        // runs the same toggled handler as the menu.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // A click on the button leaves the keyboard focus where it was, so that Escape can still
        // reach the view, where eventFilter looks for it.
        button->setFocusPolicy(Qt::NoFocus);
        // No taller than the status bar's text: the bar keeps its height, and the window its size.
        button->setIconSize(QSize(14, 14));
        button->setFixedHeight(button->fontMetrics().height());
        row->addWidget(button);
    }
}

void TGalaxySubsets::SetSelectMode(std::optional<TShape> shape)
{
    // Done before the early return: the shape may have been changed since the mode was set, and
    // choosing the same mode again has to bring its own shape back.
    if (shape)
        SetShape(*shape);
    if (shape == Mode)
        return;
    Mode = shape;
    for (const TShape each : {TShape::Box, TShape::Lasso}) {
        // Without the blocker, setChecked would emit toggled and enter this method again halfway
        // through. An empty Mode equals neither shape, so ending the mode unchecks both.
        const QSignalBlocker blocker(ModeActions[std::size_t(each)]);
        ModeActions[std::size_t(each)]->setChecked(Mode == each);
    }
    // The pointer tells the view draws now.
    if (auto* window = qobject_cast<QWindow*>(Input.data())) {
        if (Mode)
            window->setCursor(Qt::CrossCursor);
        else
            window->unsetCursor();
    }
    if (Mode)
        Shell.ShowStatus(QStringLiteral("Drag on the view to gather galaxies into the subset; Shift adds, Ctrl "
                                        "takes out, Escape ends"),
                         8000);
}

// Projects with the camera and frame size of this moment, that of the release. With Replace, a
// shape round nothing empties the subset.
void TGalaxySubsets::Gather(const QPolygonF& shape, TGather how)
{
    if (SceneGone || !Form.Camera1)
        return;
    std::vector<int> inside = GalaxiesInside(Viewer, TPickView(*Form.Camera1, ViewFrameSize(Form)), shape);
    std::vector<int> subset = Viewer.Subset();
    switch (how) {
    case TGather::Replace:
        subset = std::move(inside);
        break;
    case TGather::Add:
        // The joined list is neither sorted nor free of repeats: {2, 5} with {5, 7} inside is
        // handed on as {2, 5, 5, 7}.
        subset.insert(subset.end(), inside.begin(), inside.end());
        break;
    case TGather::Remove:
        // Bisection needs inside in ascending order, whereas the subset may have any order: {7, 2,
        // 5} with {5, 7} inside leaves {2}.
        std::erase_if(subset, [&inside](int galaxy) { return std::binary_search(inside.begin(), inside.end(), galaxy); });
        break;
    }
    Viewer.SetSubset(std::move(subset));
}

// The polygon is left open, its first point not repeated: containsPoint closes it by itself and
// DrawShape by wrapping round to the first point.
QPolygonF TGalaxySubsets::ShapeDrawn() const
{
    QPolygonF shape;
    if (Points.empty())
        return shape;
    if (GatherShape == TShape::Box) {
        // Normalising allows a drag in any direction: from (30, 40) to (10, 5) gives the box with
        // its top left at (10, 5) and its bottom right at (30, 40).
        const QRectF box = QRectF(Points.front(), Points.back()).normalized();
        shape << box.topLeft() << box.topRight() << box.bottomRight() << box.bottomLeft();
    } else {
        for (const QPointF& point : Points)
            shape << point;
    }
    return shape;
}

int TGalaxySubsets::ShapeSegmentsShown() const
{
    int shown = 0;
    // Outline keeps hidden planes for later drags, so its size says nothing about what is shown.
    for (const auto& segment : Outline)
        shown += segment->Visible() ? 1 : 0;
    return shown;
}

// Lays one thin plane along each side of the shape. Planes are made when a shape needs more than
// there are, and are then kept: after a lasso of 50 points a box uses 4 of them and hides 46.
void TGalaxySubsets::DrawShape()
{
    if (SceneGone)
        return;
    if (!OutlineMaterial) {
        OutlineMaterial = std::make_unique<TLightMaterialSource>(Form.Scene, QStringLiteral("GatherOutline"));
        OutlineMaterial->SetDiffuse(OutlineColour);
        OutlineMaterial->SetAmbient(OutlineColour);
        OutlineMaterial->SetEmissive(OutlineColour);
    }
    const QPolygonF shape = ShapeDrawn();
    const int segments = shape.size() < 2 ? 0 : int(shape.size());
    while (int(Outline.size()) < segments) {
        auto plane = std::make_unique<TPlane>(Form.Scene);
        plane->SetProjection(TProjection::Screen);
        plane->SetMaterialSource(OutlineMaterial.get());
        Outline.push_back(std::move(plane));
    }
    for (int i = 0; i < int(Outline.size()); ++i) {
        TPlane& plane = *Outline[std::size_t(i)];
        if (i >= segments) {
            plane.SetVisible(false);
            continue;
        }
        // Each side from its point to the next, the last closing the shape.
        const QPointF from = shape[i];
        const QPointF to = shape[(i + 1) % shape.size()];
        const QPointF middle = (from + to) / 2;
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        plane.Position.SetPoint(float(middle.x()), float(middle.y()), 0);
        // From (10, 20) to (40, 60) the plane sits at (25, 40), turned by about 53.1 degrees, with
        // a length of 50.
        plane.RotationAngle.SetPoint(0, 0, float(qRadiansToDegrees(std::atan2(to.y() - from.y(), to.x() - from.x()))));
        // The extra width reaches half a line's width past each end, so that neighbouring sides
        // meet at the corners without a notch.
        plane.SetWidth(float(length) + OutlineWidth);
        plane.SetHeight(OutlineWidth);
        plane.SetVisible(true);
    }
}

void TGalaxySubsets::HideShape()
{
    for (auto& segment : Outline)
        segment->SetVisible(false);
}

// Returning true keeps an event from the camera and the selection, returning false lets it go on
// to them. A press decides whether a gathering starts, moves extend its shape, and the release
// either gathers or, for a drag too short to be a shape, treats it as a click.
bool TGalaxySubsets::eventFilter(QObject* watched, QEvent* event)
{
    // HandingOn lets the click that HandOnClick replays pass through here; otherwise it would be
    // caught as a new gathering and never reach the selection.
    if (SceneGone || watched != Input || HandingOn)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && Mode && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        SetSelectMode(std::nullopt);
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The shape is kept in frame coordinates, which the projection uses; the raw window position
    // is kept apart for replaying a click.
    const QPointF at = ViewPointToFrame(Form, mouse->position());
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton || Gathering || Viewer.Busy())
            return false;
        const Qt::KeyboardModifiers modifiers = mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool control = modifiers & Qt::ControlModifier;
        // The order matters: Alt wins over a select mode, and a mode over Shift or Ctrl alone.
        // With neither Alt nor a mode, Shift and Ctrl together go on to the view like a plain
        // drag.
        if (modifiers & Qt::AltModifier) {
            // Alt+drag, where the desktop leaves it to the program: a click empties the subset.
            Press = TPress::Alt;
        } else if (Mode) {
            Press = TPress::Mode;
        } else if (shift != control) {
            // Shift+drag and Ctrl+drag, which no desktop takes; their clicks are the others'.
            Press = TPress::Modifier;
        } else {
            return false;
        }
        Gathering = true;
        // Shift is tested first, so Shift and Ctrl held together add, where Alt or a mode lets
        // that pair through.
        GatherHow = shift ? TGather::Add : control ? TGather::Remove : TGather::Replace;
        Points = {at};
        PressPoint = mouse->position();
        PressGlobalPoint = mouse->globalPosition();
        PressModifiers = mouse->modifiers();
        // The camera and the selection never see a gathering drag.
        return true;
    }
    if (!Gathering)
        return false;
    if (type == QEvent::MouseMove) {
        if (GatherShape == TShape::Box) {
            // A box keeps just the press point and the latest one.
            Points.resize(1);
            Points.push_back(at);
        } else if (int(Points.size()) < MaxLassoPoints) {
            const QPointF step = at - Points.back();
            if (std::hypot(step.x(), step.y()) >= LassoStep)
                Points.push_back(at);
        }
        DrawShape();
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return true;
    Gathering = false;
    if (GatherShape == TShape::Box) {
        Points.resize(1);
        Points.push_back(at);
    } else {
        // The release point is added however near the last one it lies and even when the lasso is
        // full, so that the shape ends where the button was let go.
        Points.push_back(at);
    }
    // Built from Points, so it has to come before they are cleared.
    const QPolygonF shape = ShapeDrawn();
    HideShape();
    Points.clear();
    const QRectF bounds = shape.boundingRect();
    // One long side is enough: a tall drag with no width is still a shape, and only one short in
    // both directions is a click.
    if (bounds.width() >= ClickDistance || bounds.height() >= ClickDistance) {
        Gather(shape, GatherHow);
        return true;
    }
    // A click, not a shape.
    if (Press == TPress::Alt) {
        // Alt with Shift or Ctrl changes nothing on a click; in no case is an Alt click handed on.
        if (GatherHow == TGather::Replace)
            Viewer.SetSubset({});
        return true;
    }
    // Has to come before the test below, which reads the selection this click leaves.
    HandOnClick(*mouse);
    // In a select mode, a plain click on nothing (which leaves nothing selected) empties the subset.
    if (Press == TPress::Mode && GatherHow == TGather::Replace && Viewer.Selected() < 0)
        Viewer.SetSubset({});
    return true;
}

// Gives the view the press that was held back when the drag began, with its own position and
// modifiers, and then the release. sendEvent delivers at once, so HandingOn covers both events,
// and they may live on the stack.
void TGalaxySubsets::HandOnClick(const QMouseEvent& release)
{
    HandingOn = true;
    QMouseEvent press(QEvent::MouseButtonPress, PressPoint, PressGlobalPoint, Qt::LeftButton, Qt::LeftButton,
                      PressModifiers);
    QCoreApplication::sendEvent(Input, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, release.position(), release.globalPosition(), Qt::LeftButton,
                   Qt::NoButton, release.modifiers());
    QCoreApplication::sendEvent(Input, &up);
    HandingOn = false;
}
