// Find a galaxy by name: Go > Find (Ctrl+F) puts the keyboard in a search field in the menu bar's
// corner, which completes over the shown set's names (any part of a name, whatever the case and the
// spaces; designations as catalogue and number, so "ngc 253" finds "Sculptor Galaxy (NGC 253)" before
// NGC 2535; the famous names of the alias file beside the program, "LMC", "Cen A"). Enter selects the
// best match (an equal name, then one the query designates, then one that begins so, then one that
// contains it, then the first in file order), gives the keyboard back to the 3D view and frames the
// galaxy as Orbit Selected does; "not found" goes to the status bar otherwise. Shift+Enter
// measures from the selected galaxy to the match instead (the ruler). While the list of completions
// is open, Enter and Shift+Enter take its current row: the best match until the arrows move it.
#pragma once

#include "viewer/features/find/NameSearch.h"

#include <QObject>

#include <optional>

class QAction;
class QCompleter;
class QLineEdit;
class QStringListModel;
class TCameraControl;
class TForm1;
class TGalaxySelection;
class TMainShell;
class TViewer;

class TFindByName : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxCompletions = 20;

    TFindByName(TViewer& viewer, TMainShell& shell, TGalaxySelection& selection, TCameraControl& camera);

    QLineEdit* Field() const { return SearchField; }
    QAction* FindAction() const { return Find; }
    // Focuses the field with its text selected.
    void StartSearch();
    // Selects and shows the best match of query; false (and "not found") when nothing matches.
    bool FindAndShow(const QString& query);
    // Draws the ruler from the selected galaxy to the best match of query (Shift+Enter in the field);
    // false, with a word in the status bar, when nothing matches or nothing else is selected.
    bool MeasureTo(const QString& query);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Complete(const QString& text);
    // What Enter finds: the current row of the open list, or the text typed.
    QString Chosen() const;
    // The alias file beside the program, read at its first use (again when the folder changes); a
    // missing or bad file only leaves the aliases out.
    const TNameAliases& KnownAliases();
    // The shown set's names prepared for searching: made at the first search after a set is shown.
    const TNameIndex& ShownIndex();

    TMainShell& Shell;
    TViewer& Viewer;
    TForm1& Form;
    TGalaxySelection& Selection;
    TCameraControl& Camera;
    QAction* Find = nullptr;
    QLineEdit* SearchField = nullptr;
    QCompleter* Completer = nullptr;
    QStringListModel* Completions = nullptr;
    TNameAliases Aliases;
    QString AliasesPath;
    std::optional<TNameIndex> Index;
    QStringList IndexedNames; // the names Index was made from, in file order
};
