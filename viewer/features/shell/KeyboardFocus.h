// Where the keys go. The view opens with the keyboard focus, so that its keys (arrows, Home, + and
// -, Page Up and Down) act on it from the start; the set drop-down takes the focus only by Tab, so
// that choosing a set with the mouse leaves the keys where they were; the view stands in the Tab
// order after the strip's controls; and a build or a free (which disables and hides controls of the
// strip, moving Qt's focus on) leaves the focus where the person left it. In the view Tab steps
// through galaxies, so Ctrl+Tab and Ctrl+Shift+Tab leave it, to the next control in the Tab order or
// the one before, as in Qt's text editors.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class TForm1;
class TMainShell;
class TViewer;

class TKeyboardFocus : public QObject {
    Q_OBJECT
public:
    TKeyboardFocus(TViewer& viewer, TMainShell& shell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Busy(bool busy);
    // Gives the focus to the control after the view in the Tab order (forward), or the one before.
    void LeaveView(bool forward);

    TForm1& Form;
    QPointer<QWidget> FocusBeforeBusy;
    QPointer<QWidget> View;  // the widget that stands in the Tab order for the view
    QPointer<QObject> Input; // where the view's key events arrive
};
