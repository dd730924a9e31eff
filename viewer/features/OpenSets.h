// Open: set files from any folder join the set selector and are shown. They come from the command
// line, from File > Open... (a dialog filtered to set files), from File > Open Recent (the last ten,
// kept in QSettings) and from files dropped on the window. An opened set is named as the set list
// would name it, told apart by its folder when the selector already has that name; the model learns
// its entry, so that Render on it renders it from its own file. A file that does not read shows its
// error and changes nothing.
#pragma once

#include "viewer/model/SetSource.h"

#include <QObject>
#include <QStringList>

class QMenu;
class TForm1;
class TMainShell;
class TViewer;

class TOpenSets : public QObject {
    Q_OBJECT
public:
    // Attaches to the shell's window: File menu entries and drops on the shell.
    TOpenSets(TViewer& viewer, TMainShell& shell);

    // Opens each file in turn (an error is shown for each that does not read) and shows the first
    // that reads. Gives the number opened.
    int OpenFiles(const QStringList& paths);
    // File > Open...: a dialog, not waited for; OpenFiles runs when files are chosen.
    void AskForFiles();

    // The recent files, most recent first.
    static QStringList RecentFiles();
    static constexpr int MaxRecentFiles = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selector's entry for file: an existing one (opened earlier, or listed) or a new one.
    int EntryFor(const TSetSource& source);
    QString EntryFile(int index) const;
    void Show(const TSetSource& source);
    void RememberRecent(const QString& file);
    void FillRecentMenu();

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    QMenu* RecentMenu = nullptr;
};
