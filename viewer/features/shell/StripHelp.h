// The toolbar strip explains itself: every control carries a tooltip that says what it does, with
// its key in the view and its unit where it has one, and the five ON-OFF buttons show whether what
// they switch is on (pressed and light blue while on). The View menu has the same five switches as
// checked entries. The buttons keep their text; their state and the entries' checks follow the
// model's announcements of switches and of a set shown or freed.
#pragma once

#include <QObject>

#include <array>

class QAction;
class TForm1;
class TMainShell;
class TViewer;

class TStripHelp : public QObject {
    Q_OBJECT
public:
    TStripHelp(TViewer& viewer, TMainShell& shell);

    // View > Labels, Lines, Legend, 2nd Grid and Bitmap, in the strip's order.
    const std::array<QAction*, 5>& SwitchEntries() const { return Entries; }

private:
    void ShowSwitches();

    TViewer& Viewer;
    TForm1& Form;
    std::array<QAction*, 5> Entries{};
};
