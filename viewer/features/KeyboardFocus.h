// Where the keys go. The view opens with the keyboard focus, so that its keys (arrows, Home, + and
// -, Page Up and Down) act on it from the start; the set drop-down takes the focus only by Tab, so
// that choosing a set with the mouse leaves the keys where they were; the view stands in the Tab
// order after the strip's controls; and a build or a free (which disables and hides controls of the
// strip, moving Qt's focus on) leaves the focus where the person left it.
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

private:
    void Busy(bool busy);

    TForm1& Form;
    QPointer<QWidget> FocusBeforeBusy;
};
