// The keyboard focus of the view, the drop-down and the strip around a build.
#include "viewer/features/shell/KeyboardFocus.h"

#include "render/SceneView.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <QApplication>
#include <QKeyEvent>

TKeyboardFocus::TKeyboardFocus(TViewer& viewer, TMainShell& shell) : QObject(&shell), Form(shell.Form())
{
    Form.CBxGalaxySet->setFocusPolicy(Qt::TabFocus);
    if (Form.Viewport) {
        QWidget* view = Form.Viewport->focusProxy() ? Form.Viewport->focusProxy() : Form.Viewport;
        view->setFocusPolicy(Qt::StrongFocus);
        // Last in the strip's order: Tab from the About button comes to the view, and Ctrl+Tab goes on
        // from it to the next control of the window (the find field in the menu bar).
        QWidget::setTabOrder(Form.BnAbout, view);
        View = view;
        Input = ViewInputTarget(Form);
        if (Input)
            Input->installEventFilter(this);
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

bool TKeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Input && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
            LeaveView(key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TKeyboardFocus::LeaveView(bool forward)
{
    if (!View)
        return;
    QWidget* window = View->window();
    const auto takesTab = [&](const QWidget* w) {
        return w->window() == window && w != View && !View->isAncestorOf(w) && !w->focusProxy()
               && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(window);
    };
    QWidget* next = View;
    do
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    while (next != View && !takesTab(next));
    if (next == View)
        return;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The view's own native window holds the keyboard; the window around it takes it back.
    window->activateWindow();
}
