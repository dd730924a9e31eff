// The view's input: the view widget fills the toolbar window, so its points are frame points.
#include "viewer/features/ViewInput.h"

#include "render/SceneView.h"
#include "viewer/Nebrivanta.h"

#include <QWindow>

#include <algorithm>

// Ties the view widget to the form's coordinates: picking and projection use points and sizes of
// the whole form, while framing uses only the part below the top strip.
QObject* ViewInputTarget(const TForm1& form)
{
    return form.Viewport;
}

QPointF ViewPointToFrame(const TForm1& form, QPointF viewPoint)
{
    // Only the widget's corner is mapped, so fractions survive: with the corner at (0, 40), (10.5,
    // 20.25) becomes (10.5, 60.25).
    return viewPoint + QPointF(form.Viewport->mapTo(&form, QPoint(0, 0)));
}

QSize ViewFrameSize(const TForm1& form)
{
    return form.size();
}

QRect VisibleFrameArea(const TForm1& form)
{
    const QSize frame = ViewFrameSize(form);
    // QRect's bottom() is the last row inside: a strip 40 high from 0 gives 39, so the view starts
    // at 40.
    const int top = form.Layer3D1 ? form.Layer3D1->geometry().bottom() + 1 : 0;
    return QRect(0, top, frame.width(), std::max(frame.height() - top, 0));
}

void FocusView(TForm1& form)
{
    QObject* target = ViewInputTarget(form);
    // A null target fails both casts, and nothing happens.
    if (auto* window = qobject_cast<QWindow*>(target)) {
        window->requestActivate();
    } else if (auto* widget = qobject_cast<QWidget*>(target)) {
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->setFocus(Qt::OtherFocusReason);
    }
}
