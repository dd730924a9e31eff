// Reloading the shown set by hand or when its files change, keeping the view as it was.
#include "viewer/features/opening/FollowSet.h"

#include "catalogue/BackgroundMap.h"
#include "catalogue/CatalogueError.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/opening/ShowSet.h"
#include "catalogue/TextLineReader.h"
#include "viewer/model/ColumnChoices.h"
#include "viewer/model/Viewer.h"

#include <QAction>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>

#include <sys/stat.h>

#include <algorithm>
#include <exception>

namespace {

// What a reload keeps: the camera (the model's, with the pivot's angles where an animation has
// turned it away from the bars), the animations' state, the switches and the size steps.
struct TViewSettings {
    TCameraPose Camera; // the set's header would set its zoom and height anew, the build its angles
    TViewer::TAnimationFlags Animations;
    bool SetShown = false; // a set is drawn, so its switches and steps are the person's to keep
    bool LabelsOn = false, LinesOn = false, Legend = false, SecondGrid = false, MapOff = false;
    SizeStep SphereStep = 0, LineStep = 0, LabelStep = 0;
};

TViewSettings CaptureView(const TForm1& form)
{
    TViewSettings view;
    const TViewer& viewer = form.Viewer;
    view.Camera = viewer.Camera();
    view.Animations = viewer.AnimationFlags();
    view.SetShown = viewer.TitleText != nullptr;
    view.LabelsOn = viewer.Galaxies.LabelsOn;
    view.LinesOn = viewer.Galaxies.LinesOn;
    view.Legend = viewer.LegendVisible;
    view.SecondGrid = form.Grid3D2->Visible();
    view.MapOff = viewer.Galaxies.HasBackgroundMap && !form.Plane1->Visible();
    view.SphereStep = viewer.CurrentSphereStep;
    view.LineStep = viewer.CurrentLineStep;
    view.LabelStep = viewer.CurrentLabelStep;
    return view;
}

// One click moves a step by one, within 0 to 16.
void StepTo(const SizeStep& step, SizeStep wanted, TButton* increase, TButton* decrease)
{
    for (int click = 0; step < wanted && click <= 16; ++click)
        increase->click();
    for (int click = 0; step > wanted && click <= 16; ++click)
        decrease->click();
}

// Everything goes back through the controls and handlers that would have set it.
void RestoreView(TForm1& form, const TViewSettings& view)
{
    // The render cleared the animations' flags, but nothing stopped them: they go on.
    TViewer& viewer = form.Viewer;
    viewer.SetAnimationFlags(view.Animations);

    viewer.SetCamera(view.Camera);

    if (!view.SetShown)
        return; // nothing was drawn: the new set shows as its file says
    if (viewer.Galaxies.LabelsOn != view.LabelsOn)
        form.BtnLabelsOnOff->click();
    if (viewer.Galaxies.LinesOn != view.LinesOn)
        form.BtnLinesOnOff->click();
    if (viewer.LegendVisible != view.Legend)
        form.BtnLegendOnOff->click();
    if (form.Grid3D2->Visible() != view.SecondGrid)
        form.BnZGridOnOff->click();
    if (view.MapOff && viewer.Galaxies.HasBackgroundMap && form.Plane1->Visible())
        form.BnBitmapOnOff->click();
    StepTo(viewer.CurrentSphereStep, view.SphereStep, form.BnIncreaseGalaxySize, form.BnDecreaseGalaxySize);
    StepTo(viewer.CurrentLineStep, view.LineStep, form.BnIncreaseLineWidth, form.BnDecreaseLineWidth);
    StepTo(viewer.CurrentLabelStep, view.LabelStep, form.BnIncreaseLabelSize, form.BnDecreaseLabelSize);
}

// For the status bar, on one line: the file and line at fault, then the reason.
QString FailureText(const TViewer& viewer, const std::exception& error)
{
    const TErrorMessage message = ErrorMessageOf(error);
    QString where = QFileInfo(viewer.SetFilePath).fileName();
    if (const auto* catalogueError = dynamic_cast<const CatalogueError*>(&error)) {
        if (!catalogueError->File().empty())
            where = QFileInfo(QFile::decodeName(catalogueError->File().c_str())).fileName();
        if (catalogueError->Line() > 0)
            where += QStringLiteral(", line %1").arg(catalogueError->Line());
    }
    return QStringLiteral("Not reloaded, the last good version stays: %1: %2").arg(where, message.Text);
}

// The files a shown set is read from: the set file, and its map description and picture when it
// names a map that was found.
QStringList SetFiles(const TViewer& viewer)
{
    const QString mapDirectory = viewer.MapFolder();
    QStringList files{viewer.SetFilePath};
    const std::string& description = viewer.Galaxies.BackgroundMapFile;
    if (description.empty() || description == "none")
        return files;
    files.append(QFile::decodeName(description.c_str()));
    try {
        const BackgroundMapDescription map =
            ParseBackgroundMapDescription(ReadFileBytes(description, MaxShortTextFileBytes), description);
        files.append(mapDirectory + QFile::decodeName(map.PictureName.c_str()));
    } catch (const std::exception&) {
        // A description that does not read names no picture; it is watched itself.
    }
    return files;
}

} // namespace

TFollowSet::TFollowSet(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    auto* reload = new QAction(QStringLiteral("&Reload"), this);
    reload->setShortcut(Qt::Key_F5);
    connect(reload, &QAction::triggered, this, Guarded([this](bool) { Reload(); }));
    connect(&ReadWatcher, &QFutureWatcher<std::shared_ptr<TRead>>::finished, this,
            [this] { Guarded([this] { ReadFinished(); })(); });
    Shell.AddSeparator(TMainShell::TMenu::File);
    Shell.AddAction(TMainShell::TMenu::File, reload);

    FollowChanges = new QAction(QStringLiteral("&Follow File Changes"), this);
    FollowChanges->setCheckable(true);
    FollowChanges->setChecked(true);
    connect(FollowChanges, &QAction::toggled, this, [this](bool on) {
        if (on)
            QuietTimer.start(); // a save made meanwhile shows now
    });
    Shell.AddAction(TMainShell::TMenu::View, FollowChanges);

    FailureLabel = new QLabel(&Shell);
    FailureLabel->setObjectName(QStringLiteral("FollowFailure"));
    FailureLabel->setTextFormat(Qt::PlainText); // the message quotes the file, which may hold markup
    FailureLabel->hide();
    Shell.AddStatusWidget(FailureLabel, 1);

    Watcher = new QFileSystemWatcher(this);
    QuietTimer.setSingleShot(true);
    QuietTimer.setInterval(QuietTime);
    connect(&QuietTimer, &QTimer::timeout, this, [this] { Guarded([this] { QuietNow(); })(); });
    // Every write restarts the wait, so the file is read once the editor is done with it.
    const auto restart = [this] {
        if (FollowChanges->isChecked())
            QuietTimer.start();
    };
    connect(Watcher, &QFileSystemWatcher::fileChanged, this, restart);
    connect(Watcher, &QFileSystemWatcher::directoryChanged, this, restart);

    // The file is followed from the moment it is chosen: one whose set fails to build is followed
    // too, so that the save that mends it shows.
    connect(&Viewer, &TViewer::SourceChosen, this, &TFollowSet::WatchShownSet);
    connect(&Viewer, &TViewer::SetShown, this, &TFollowSet::WatchShownSet);
    WatchShownSet();
}

void TFollowSet::WatchShownSet()
{
    Watch({});
}

void TFollowSet::Watch(const std::vector<TFileStamp>& readStamps)
{
    if (!Watcher->files().isEmpty())
        Watcher->removePaths(Watcher->files());
    if (!Watcher->directories().isEmpty())
        Watcher->removePaths(Watcher->directories());
    WatchedFiles = Viewer.SetFilePath.isEmpty() ? QStringList() : SetFiles(Viewer);
    ReadStamps = CurrentStamps();
    for (TFileStamp& stamp : ReadStamps)
        for (const TFileStamp& read : readStamps)
            if (read.Path == stamp.Path)
                stamp = read;
    WatchAgain();
}

void TFollowSet::WatchAgain()
{
    // A save that replaces the file (write a copy, rename it over) ends the watch of the old one,
    // and the folder's watch sees the new one arrive.
    const QStringList watchedFiles = Watcher->files();
    for (const QString& file : WatchedFiles) {
        const QFileInfo info(file);
        if (info.exists() && !watchedFiles.contains(file))
            Watcher->addPath(file);
        const QString folder = info.absolutePath();
        if (QFileInfo(folder).isDir() && !Watcher->directories().contains(folder))
            Watcher->addPath(folder);
    }
}

std::vector<TFollowSet::TFileStamp> TFollowSet::CurrentStamps() const
{
    std::vector<TFileStamp> stamps;
    for (const QString& file : WatchedFiles) {
        TFileStamp stamp;
        stamp.Path = file;
        struct stat status {};
        if (::stat(QFile::encodeName(file).constData(), &status) == 0) {
            stamp.Exists = true;
            stamp.Size = status.st_size;
            stamp.Modified = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec;
            stamp.Inode = status.st_ino;
        }
        stamps.push_back(stamp);
    }
    return stamps;
}

void TFollowSet::QuietNow()
{
    if (!FollowChanges->isChecked())
        return;
    if (Viewer.Busy()) {
        QuietTimer.start(); // a build or free is letting events through: after it
        return;
    }
    WatchAgain();
    if (CurrentStamps() != ReadStamps)
        Reload();
}

struct TFollowSet::TRead {
    QString Path;
    std::vector<TFileStamp> Stamps; // the files as they were just before the read
    std::unique_ptr<TReadSet> Set;  // what was read, or null
    std::exception_ptr Error;       // why not
};

void TFollowSet::Reload()
{
    if (Reading()) {
        ReadAgain = true; // the read under way is superseded: its outcome is dropped
        return;
    }
    StartRead();
}

void TFollowSet::StartRead()
{
    if (Viewer.SetFilePath.isEmpty())
        return;
    ReadAgain = false;
    auto read = std::make_shared<TRead>();
    read->Path = Viewer.SetFilePath;
    // Stamped before the read: a write during it differs from these and is read once more.
    read->Stamps = CurrentStamps();
    ReadStamps = read->Stamps;
    // The settings are the window's thread's: the table's column choices are taken here.
    const GalaxyOptions choices = RememberedColumnChoices(QFileInfo(read->Path).absoluteFilePath());
    const QString programDirectory = Viewer.ProgramDirectory;
    auto promise = std::make_shared<QPromise<std::shared_ptr<TRead>>>();
    ReadWatcher.setFuture(promise->future());
    promise->start();
    // The file is read once, and what is shown is what was read: a save landing after this read
    // is the next reload's.
    QThreadPool::globalInstance()->start([promise, read, choices, programDirectory] {
        try {
            read->Set = std::make_unique<TReadSet>(ReadSet(read->Path, programDirectory, choices));
        } catch (...) {
            read->Error = std::current_exception();
        }
        promise->addResult(read);
        promise->finish();
    });
}

void TFollowSet::ReadFinished()
{
    std::shared_ptr<TRead> read = ReadWatcher.future().result();
    if (read->Path != Viewer.SetFilePath)
        return; // another set is shown now, and watched
    if (ReadAgain || CurrentStamps() != read->Stamps) {
        StartRead(); // a newer change: this read is out of date
        return;
    }
    Pending = std::move(read);
    ShowRead();
}

void TFollowSet::ShowRead()
{
    if (!Pending)
        return;
    if (Viewer.Busy()) {
        // A build or free is letting events through: the read is shown after it.
        QTimer::singleShot(QuietTime / 4, this, [this] { Guarded([this] { ShowRead(); })(); });
        return;
    }
    const std::shared_ptr<TRead> read = std::move(Pending);
    if (read->Path != Viewer.SetFilePath)
        return;
    if (read->Error) {
        try {
            std::rethrow_exception(read->Error);
        } catch (const std::exception& error) {
            ShowOutcome(FailureText(Viewer, error), true);
        }
        emit ReloadDone(false);
        return;
    }

    const TViewSettings view = CaptureView(Form);
    const TSetSource source = read->Set->Source;
    try {
        ShowReadSet(Form, *read->Set);
    } catch (const std::exception& error) {
        // The set read, but its scene could not be built (memory): nothing of it is shown.
        ShowOutcome(QStringLiteral("Reloaded %1, but its scene could not be built, so the view is empty: %2")
                        .arg(QFileInfo(source.File).fileName(), ErrorMessageOf(error).Text),
                    true);
        Watch(read->Stamps);
        emit ReloadDone(false);
        return;
    }
    RestoreView(Form, view);
    Watch(read->Stamps);
    ShowOutcome(QStringLiteral("Reloaded %1").arg(QFileInfo(source.File).fileName()), false);
    emit ReloadDone(true);
}

void TFollowSet::ShowOutcome(const QString& text, bool failed)
{
    // A failure stays in the status bar until the next reload: a menu's tips hide the message, and
    // the label under it shows again when they go.
    Shell.ShowStatus(text, failed ? 0 : 5000);
    FailureLabel->setText(failed ? BoundedMessageText(text, 300, 1) : QString());
    FailureLabel->setVisible(failed);
}
