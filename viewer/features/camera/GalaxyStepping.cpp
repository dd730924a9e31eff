// Stepping through the galaxies of the view with Tab, and selecting with Enter.
#include "viewer/features/camera/GalaxyStepping.h"

#include "render/SceneView.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <QKeyEvent>

#include <algorithm>
#include <utility>

// Moves the model's hover from galaxy to galaxy by keyboard and turns the hovered galaxy into the
// selection. An event filter on the view's input object catches the keys; Tab leads to Step, which
// asks GalaxiesNearestTheMiddle for a fresh order at each press. No position is kept here: the
// hovered galaxy is the position, so a change of camera or hover between two presses changes where
// the next one goes.
TGalaxyStepping::TGalaxyStepping(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Form(shell.Form())
{
    Input = ViewInputTarget(Form);
    if (Input)
        Input->installEventFilter(this);
}

std::vector<int> TGalaxyStepping::GalaxiesNearestTheMiddle(const TViewer& viewer, const TForm1& form,
                                                           QSize frameSize, QRectF area)
{
    const QPointF middle = area.center();
    std::vector<std::pair<double, int>> seen; // squared distance in pixels, galaxy
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [&](const TSphere& sphere, int index) {
        if (!sphere.Visible())
            return;
        const TPoint3D at = sphere.Position.Point();
        const auto shown = form.Camera1->ProjectToWindow(QVector3D(at.X, at.Y, at.Z), frameSize);
        if (!shown || shown->z() > 1 || !area.contains(QPointF(shown->x(), shown->y())))
            return;
        const QPointF away = QPointF(shown->x(), shown->y()) - middle;
        // The square orders the distances as the root would, so no root is taken.
        seen.emplace_back(away.x() * away.x() + away.y() * away.y(), index);
    });
    std::sort(seen.begin(), seen.end());
    std::vector<int> order;
    order.reserve(seen.size());
    for (const auto& [distance, index] : seen)
        order.push_back(index);
    return order;
}

void TGalaxyStepping::Step(bool forward)
{
    if (!Form.Viewport || !Form.Camera1)
        return;
    const std::vector<int> order =
        GalaxiesNearestTheMiddle(Viewer, Form, ViewFrameSize(Form), QRectF(VisibleFrameArea(Form)));
    if (order.empty())
        return;
    const auto count = std::ptrdiff_t(order.size());
    const auto at = std::find(order.begin(), order.end(), Viewer.Hovered()) - order.begin();
    std::ptrdiff_t next = 0;
    // Adding count keeps the remainder from going negative: with 5 galaxies, back from 0 is (-1 +
    // 5) % 5 = 4, and forward from 4 is (5 + 5) % 5 = 0.
    if (at == count)
        next = forward ? 0 : count - 1;
    else
        next = ((forward ? at + 1 : at - 1) + count) % count;
    Viewer.SetHovered(order[std::size_t(next)]);
}

bool TGalaxyStepping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Input || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (key->modifiers() & Qt::ControlModifier)
            break; // Ctrl+Tab leaves the view
        // Backtab, or Tab with Shift, steps back. While the model is busy the hover stays, but the
        // key is still consumed, so that Qt does not take it as a change of focus.
        if (!Viewer.Busy())
            Step(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!Viewer.Busy() && Viewer.GalaxyExists(Viewer.Hovered())) {
            Viewer.SetSelected(Viewer.Hovered());
            return true;
        }
        // With no galaxy to select, Enter goes on to the view like other keys.
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
