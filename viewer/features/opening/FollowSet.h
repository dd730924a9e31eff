// Follow: File > Reload (F5) reads the shown set again, and while View > Follow file changes is on
// (it is at start) a save of the shown set's file, its map description or its map picture reloads it
// once the file has been quiet for a moment (editors write in several steps). A reload reads the new
// file whole before it frees anything, on a worker thread (a large table takes seconds): the window
// goes on meanwhile, and what was read is shown on the window's thread once the read is done. A
// change that comes during a read supersedes it: what that read gave is dropped and the file read
// again. A file that does not read leaves the last good scene as it was and says why in the status
// bar, naming the file and the line. A reload keeps the camera, running animations, the switches
// and the size steps as they were.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QFileSystemWatcher;
class QLabel;
class TForm1;
class TMainShell;
class TViewer;

class TFollowSet : public QObject {
    Q_OBJECT
public:
    // How long a watched file must stay unchanged before it is read, in milliseconds.
    static constexpr int QuietTime = 200;

    TFollowSet(TViewer& viewer, TMainShell& shell);

    // Reads the shown set (SetFilePath) again on a worker thread; ReloadDone tells the outcome.
    void Reload();
    QAction* FollowAction() const { return FollowChanges; }
    // A read is running.
    bool Reading() const { return ReadWatcher.isRunning() || Pending != nullptr; }

signals:
    // A reload's outcome was shown: shown is true when the new scene is.
    void ReloadDone(bool shown);

private:
    // A set's file was chosen or its set is shown now: watch its file (and its map) from now on.
    void WatchShownSet();
    struct TFileStamp {
        QString Path;
        bool Exists = false;
        long long Size = 0;
        long long Modified = 0; // nanoseconds since the epoch
        unsigned long long Inode = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    std::vector<TFileStamp> CurrentStamps() const;
    // Watches the model's SetFilePath and the map files of its set; the files in readStamps are
    // taken as read when they were stamped so, the others as read now.
    void Watch(const std::vector<TFileStamp>& readStamps);
    void WatchAgain();
    void QuietNow();
    // The reload's outcome in the status bar; a failure stays there until the next reload.
    void ShowOutcome(const QString& text, bool failed);

    struct TRead; // one read on the worker: what it read, or why it could not
    void StartRead();
    void ReadFinished();
    void ShowRead();

    QFutureWatcher<std::shared_ptr<TRead>> ReadWatcher;
    std::shared_ptr<TRead> Pending; // read, waiting for the model to be free to show it
    bool ReadAgain = false;         // a change came while a read ran

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    QAction* FollowChanges = nullptr;
    QFileSystemWatcher* Watcher = nullptr;
    QLabel* FailureLabel = nullptr; // the last reload's failure, empty and hidden after a good one
    QTimer QuietTimer;
    QStringList WatchedFiles;           // the set file first, then its map's files
    std::vector<TFileStamp> ReadStamps; // the watched files as they were at the last read
};
