// Opening set files from any folder into the set selector, and rendering them.
#include "viewer/features/OpenSets.h"

#include "viewer/window/ErrorReporting.h"
#include "viewer/features/MainShell.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/ShowSet.h"
#include "viewer/model/Viewer.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>

#include <exception>

namespace {

// Item data of an opened entry: its file. Listed entries carry none.
constexpr int FileRole = Qt::UserRole;
const QString RecentFilesKey = QStringLiteral("Open/RecentFiles");

// Null data or links that are not local files give an empty list, which the event filter takes as
// nothing to open.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

// A folder as a person reads it: the home folder as "~".
QString FolderText(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    const QString home = QDir::homePath();
    // The slash keeps /home/u2 from passing as a folder inside /home/u. The part cut off keeps its
    // own slash, so /home/u/sets reads ~/sets.
    if (folder == home || folder.startsWith(home + QLatin1Char('/')))
        return QDir::toNativeSeparators(QStringLiteral("~") + folder.mid(home.size()));
    return QDir::toNativeSeparators(folder);
}

// canonicalFilePath is empty for a file that does not exist, so equal text is tested first, and
// the empty check keeps two different missing files from counting as one.
bool SameFile(const QString& first, const QString& second)
{
    if (first == second)
        return true;
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

} // namespace

TOpenSets::TOpenSets(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    auto* open = new QAction(QStringLiteral("&Open..."), this);
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, Guarded([this](bool) { AskForFiles(); }));
    Shell.AddAction(TMainShell::TMenu::File, open);

    // Filled as it opens, so that no entry is deleted while its own click runs.
    RecentMenu = Shell.AddSubmenu(TMainShell::TMenu::File, QStringLiteral("Open &Recent"));
    FillRecentMenu();
    connect(RecentMenu, &QMenu::aboutToShow, this, &TOpenSets::FillRecentMenu);

    Shell.setAcceptDrops(true);
    // The filter sees the shell's drag events before the shell does; without setAcceptDrops Qt
    // would not deliver them at all.
    Shell.installEventFilter(this);
}

QStringList TOpenSets::RecentFiles()
{
    return QSettings().value(RecentFilesKey).toStringList();
}

// Each path has its own try, so one bad file does not stop the rest: of one bad and two good
// files, both good ones get entries, the first of them is shown, and 2 comes back. While the
// viewer is busy nothing is touched.
int TOpenSets::OpenFiles(const QStringList& paths)
{
    if (Viewer.Busy())
        return 0;
    int opened = 0;
    int first = -1;
    TSetSource firstSource;
    for (const QString& path : paths) {
        try {
            // The check comes before the two lines that change something: when it throws, neither
            // the selector nor the recent list has been altered.
            const TSetSource source = CheckSetSource(path, Viewer.ProgramDirectory);
            const int entry = EntryFor(source);
            RememberRecent(source.File);
            if (first < 0) {
                first = entry;
                firstSource = source;
            }
            ++opened;
        } catch (const std::exception& error) {
            ShowError(error);
        }
    }
    if (first >= 0) {
        Form.CBxGalaxySet->setCurrentIndex(first);
        // This runs outside the try above, so whatever rendering throws goes on to the caller; the
        // menu, dialog and drop calls in this file are wrapped in Guarded.
        Show(firstSource);
    }
    return opened;
}

void TOpenSets::AskForFiles()
{
    // On the heap because open() returns at once, while the dialog is still up; WA_DeleteOnClose
    // frees it afterwards.
    auto* dialog = new QFileDialog(&Shell, QStringLiteral("Open Galaxy Sets"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters({QStringLiteral("Galaxy sets (*.txt)"), QStringLiteral("All files (*)")});
    const QStringList recent = RecentFiles();
    dialog->setDirectory(recent.isEmpty() ? QDir::homePath() : QFileInfo(recent.first()).absolutePath());
    connect(dialog, &QFileDialog::filesSelected, this, Guarded([this](const QStringList& files) {
                OpenFiles(files);
            }));
    dialog->open();
}

// Looks for the file, not the name, so opening a listed set again, even through a link, gives its
// existing entry. A new entry is appended, hence count - 1 at the end.
int TOpenSets::EntryFor(const TSetSource& source)
{
    TComboBox& selector = *Form.CBxGalaxySet;
    for (int index = 0; index < selector.count(); ++index)
        if (SameFile(EntryFile(index), source.File))
            return index;

    QString name = SetNameOf(source.File);
    // Only the newcomer gets its folder: a second M31 from ~/sets becomes "M31 (~/sets)" and the
    // entry already there keeps its text.
    if (selector.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        name += QStringLiteral(" (%1)").arg(FolderText(source.File));
    selector.addItem(name, source.File);
    // The model must get the same text as the selector, after any folder has been added, since
    // that text is what identifies the entry.
    Viewer.AddOpenedSet(name, source);
    return selector.count() - 1;
}

QString TOpenSets::EntryFile(int index) const
{
    const QVariant file = Form.CBxGalaxySet->itemData(index, FileRole);
    if (file.isValid())
        return file.toString();
    // A listed entry has only its text, so its path is put together from it. Nothing is put
    // between the parts, so ProgramDirectory has to end in a slash.
    return Viewer.ProgramDirectory + Form.CBxGalaxySet->itemText(index) + QStringLiteral(".txt");
}

void TOpenSets::Show(const TSetSource& source)
{
    // The spin and rock must stop first, because ShowSetSource frees the galaxies they move.
    StopForRender(Form);
    ShowSetSource(Form, source);
}

bool TOpenSets::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &Shell) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // One cast serves both cases, as QDragEnterEvent derives from QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty())
                return false;
            drop->acceptProposedAction();
            // Wrapped and called on the spot, since Qt does not support exceptions that leave an
            // event handler.
            Guarded([this, files] { OpenFiles(files); })();
            return true;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TOpenSets::RememberRecent(const QString& file)
{
    QStringList recent = RecentFiles();
    // Removing before prepending moves a reopened file to the front without a double: a, b, c
    // becomes c, a, b.
    recent.removeAll(file);
    recent.prepend(file);
    while (recent.size() > MaxRecentFiles)
        recent.removeLast();
    QSettings().setValue(RecentFilesKey, recent);
}

void TOpenSets::FillRecentMenu()
{
    RecentMenu->clear();
    const QStringList recent = RecentFiles();
    for (int index = 0; index < recent.size(); ++index) {
        const QString file = recent[index];
        // "&" would mark a shortcut key: doubled, it stands for itself.
        QString label = QStringLiteral("%1  (%2)").arg(SetNameOf(file), FolderText(file));
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Entries 1 to 9 get their own digit and the tenth gets 0. This "&" is added after the
        // doubling above, so it still marks a shortcut key.
        QAction* entry = RecentMenu->addAction(QStringLiteral("&%1 ").arg((index + 1) % 10) + label);
        connect(entry, &QAction::triggered, this, Guarded([this, file](bool) { OpenFiles({file}); }));
    }
    RecentMenu->addSeparator();
    QAction* clear = RecentMenu->addAction(QStringLiteral("&Clear Menu"));
    clear->setEnabled(!recent.isEmpty());
    // Only the stored list goes; the menu catches up when aboutToShow next fills it.
    connect(clear, &QAction::triggered, this, [] { QSettings().remove(RecentFilesKey); });
}
