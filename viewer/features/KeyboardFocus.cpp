// The keyboard focus of the view, the drop-down and the strip around a build.
#include "viewer/features/KeyboardFocus.h"

#include "render/SceneView.h"
#include "viewer/features/MainShell.h"
#include "viewer/features/ViewInput.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <QApplication>

TKeyboardFocus::TKeyboardFocus(TViewer& viewer, TMainShell& shell) : QObject(&shell), Form(shell.Form())
{
    Form.CBxGalaxySet->setFocusPolicy(Qt::TabFocus);
    if (Form.Viewport) {
        QWidget* view = Form.Viewport->focusProxy() ? Form.Viewport->focusProxy() : Form.Viewport;
        view->setFocusPolicy(Qt::StrongFocus);
        // Last in the strip's order: Tab from the About button comes to the view, and on from it to
        // the drop-down.
        QWidget::setTabOrder(Form.BnAbout, view);
        FocusView(Form);
    }
    connect(&viewer, &TViewer::BusyChanged, this, &TKeyboardFocus::Busy);
}

void TKeyboardFocus::Busy(bool busy)
{
    if (busy) {
        FocusBeforeBusy = QApplication::focusWidget();
        return;
    }
    QWidget* before = FocusBeforeBusy;
    FocusBeforeBusy = nullptr;
    if (before && before != QApplication::focusWidget() && before->isEnabled() && before->isVisible()
        && before->window() == Form.window())
        before->setFocus(Qt::OtherFocusReason);
}
