// View > Galaxy Table (Ctrl+T): a panel in the side area beside the view (the view narrows to make
// room; the toolbar strip keeps the window's width) listing the shown set's galaxies, one row each,
// sortable by any column, with a quick name filter above it.
// The table and the 3D view follow each other through the model: the selected galaxy's row is the
// current one, and a row clicked selects its galaxy and brings it into view as Find does; two or
// more rows selected are the subset, and the subset gathered in the view shows as the selected
// rows. Rows hidden by the quick filter keep their place in the subset. A set made from a catalogue
// table shows every column of that table after its own.
#pragma once

#include "tables/TableGalaxies.h"
#include "viewer/features/galaxytable/GalaxyTableModel.h"

#include <QObject>

#include <vector>

class QAction;
class QDockWidget;
class QItemSelection;
class QLineEdit;
class QTableView;
class TCameraControl;
class TGalaxySelection;
class TMainShell;
class TViewer;

// The columns of the table the shown set was made from, for the galaxy table (none for a set file):
// number columns as numbers (NaN where a value is missing), the others as the table wrote them.
std::vector<TExtraColumn> TableColumnsOf(const TViewer& viewer);
// The same for the first count galaxies of a set made from a table with these attributes.
std::vector<TExtraColumn> TableColumnsOf(const GalaxyAttributes& attributes, int count);

class TGalaxyTable : public QObject {
    Q_OBJECT
public:
    static constexpr int PanelWidth = 440; // pixels the panel asks for; the side area may give less

    TGalaxyTable(TViewer& viewer, TMainShell& shell, TGalaxySelection& selection, TCameraControl& camera);

    QAction* ShowAction() const;
    QDockWidget* Dock() const { return Panel; }
    QTableView* Table() const { return View; }
    QLineEdit* QuickFilter() const { return NameFilter; }
    TGalaxyTableFilter& Rows() const { return *Sorted; }
    TGalaxyTableModel& Galaxies() const { return *Model; }
    // The galaxy shown in a row of the table as it is sorted and filtered now (-1 for none).
    int GalaxyInRow(int row) const;

private:
    void ShowShownSet();
    // The model's subset (or, with none, its selected galaxy) as the table's selected rows.
    void FollowSubset();
    // The model's selected galaxy as the current row, scrolled into view.
    void FollowSelection(int galaxy);
    // A person changed the table's selection: the subset, or the one galaxy selected and shown.
    void TakeTableSelection(const QItemSelection& selected, const QItemSelection& deselected);

    TViewer& Viewer;
    TMainShell& Shell;
    TGalaxySelection& Selection;
    TCameraControl& Camera;
    QDockWidget* Panel = nullptr;
    QTableView* View = nullptr;
    QLineEdit* NameFilter = nullptr;
    TGalaxyTableModel* Model = nullptr;
    TGalaxyTableFilter* Sorted = nullptr;
    bool Following = false; // the table is being set from the model: its changes are not a person's
};
