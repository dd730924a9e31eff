// The view's input: the view draws in a native window of its own below the toolbar strip, which
// receives its events; the scene is projected into the toolbar window's whole client area.
#include "viewer/features/input/ViewInput.h"

#include "render/SceneView.h"
#include "viewer/window/Nebrivanta.h"

#include <QWindow>

QObject* ViewInputTarget(const TForm1& form)
{
    return form.Viewport ? form.Viewport->InputWindow() : nullptr;
}

QPointF ViewPointToFrame(const TForm1& form, QPointF viewPoint)
{
    return viewPoint + QPointF(form.Viewport->FrameOffset());
}

QSize ViewFrameSize(const TForm1& form)
{
    return form.Viewport->FrameSize();
}

QRect VisibleFrameArea(const TForm1& form)
{
    return QRect(form.Viewport->FrameOffset(), form.Viewport->size());
}

void FocusView(TForm1& form)
{
    // The view hands its focus on to the window it draws in.
    if (form.Viewport)
        form.Viewport->setFocus(Qt::OtherFocusReason);
}
