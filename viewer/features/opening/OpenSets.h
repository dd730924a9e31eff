// Open: set files and catalogue tables (CSV, TSV, VOTable, FITS) from any folder join the set
// selector and are shown. They come from the command line, from File > Open... (a dialog filtered to
// sets and tables), from File > Open Recent (the last ten, kept in QSettings) and from files dropped
// on the window. An opened set is named as the set list would name it (a table by its file name),
// told apart by its folder when the selector already has that name; the model learns its entry, so
// that Render on it renders it from its own file. A file that does not read shows its error and
// changes nothing. A table whose columns' roles cannot all be found asks which columns hold what
// (TColumnRolesDialog, not waited for) and opens with the answer, remembered for that file; a table
// shown with a unit taken for granted asks the same, once, with the units assumed chosen (until an
// answer is remembered for it). Edit > Table Columns... asks again for the table shown (its units
// and the Hubble constant among the choices).
#pragma once

#include "viewer/model/SetSource.h"
#include "viewer/window/ErrorReporting.h"

#include <QObject>
#include <QStringList>

#include <utility>
#include <vector>

class QAction;
class QMenu;
class TForm1;
class TMainShell;
class TViewer;

class TOpenSets : public QObject {
    Q_OBJECT
public:
    // Attaches to the shell's window: File menu entries and drops on the shell.
    TOpenSets(TViewer& viewer, TMainShell& shell);

    // Opens each file in turn and shows the first that reads; the files that do not read are told in
    // one message (the first twenty of them by name). Tables that need their columns chosen are
    // asked for one after another once the others are done. Gives the number opened.
    int OpenFiles(const QStringList& paths);
    // Whether tables are waiting for their columns to be chosen (a dialog is open).
    bool AskingForColumns() const { return !TablesToAsk.isEmpty(); }
    // File > Open...: a dialog, not waited for; OpenFiles runs when files are chosen.
    void AskForFiles();
    // Edit > Table Columns...: the column dialog for the table shown, not waited for.
    void AskForShownTableColumns();
    QAction* TableColumnsAction() const { return TableColumns; }

    // The recent files, most recent first, at most MaxRecentFiles of them.
    static QStringList RecentFiles();
    static constexpr int MaxRecentFiles = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selector's entry for file: an existing one (opened earlier, or listed) or a new one.
    int EntryFor(const TSetSource& source);
    QString EntryFile(int index) const;
    void Show(TReadSet& read);
    // Files that did not open: one message box, however many.
    void ShowFailures(const std::vector<std::pair<QString, TErrorMessage>>& failures);
    // An entry of Open Recent that no longer opens goes from the list.
    void ForgetRecent(const QString& file);
    void RememberRecent(const QString& file);
    void FillRecentMenu();
    // Asks for the columns of the first table waiting, then of the next.
    void AskForColumns();

    QStringList TablesToAsk; // the first is being asked for

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    QMenu* RecentMenu = nullptr;
    QAction* TableColumns = nullptr;
};
