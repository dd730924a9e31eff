// The toolbar strip explains itself: every control carries a tooltip that says what it does, with
// its key in the view and its unit where it has one, and the five ON-OFF buttons show whether what
// they switch is on (pressed while on). The buttons keep their text; their state follows the
// model's announcements of switches and of a set shown or freed.
#pragma once

#include <QObject>

class TForm1;
class TMainShell;
class TViewer;

class TStripHelp : public QObject {
    Q_OBJECT
public:
    TStripHelp(TViewer& viewer, TMainShell& shell);

private:
    void ShowSwitches();

    TViewer& Viewer;
    TForm1& Form;
};
