// Open: set files from any folder join the set selector and are shown. They come from the command
// line, from File > Open... (a dialog filtered to set files), from File > Open Recent (the last ten,
// kept in QSettings) and from files dropped on the window. An opened set is named as the set list
// would name it, told apart by its folder when the selector already has that name; the model learns
// its entry, so that Render on it renders it from its own file. A file that does not read shows its
// error and changes nothing.
#pragma once

#include "viewer/model/SetSource.h"
#include "viewer/window/ErrorReporting.h"

#include <QObject>
#include <QStringList>

#include <utility>
#include <vector>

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
    // one message (the first twenty of them by name). Gives the number opened.
    int OpenFiles(const QStringList& paths);
    // File > Open...: a dialog, not waited for; OpenFiles runs when files are chosen.
    void AskForFiles();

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

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    QMenu* RecentMenu = nullptr;
};
