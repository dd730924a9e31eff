// Opening set files from any folder into the set selector, and rendering them.
#include "viewer/features/opening/OpenSets.h"

#include "catalogue/DistanceUnits.h"
#include "tables/ColumnRoles.h"
#include "viewer/features/opening/ColumnRolesDialog.h"
#include "viewer/model/ColumnChoices.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/opening/ShowSet.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ShownText.h"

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
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Item data of an opened entry: its file. Listed entries carry none.
constexpr int FileRole = Qt::UserRole;
// RecentFiles, RememberRecent, ForgetRecent and the Clear Menu action share this key; a list
// stored under another key would no longer be found.
const QString RecentFilesKey = QStringLiteral("Open/RecentFiles");

// A mixed drag yields just its local files, and null data or a drag of web links gives an empty
// list, which the drag handling takes as nothing to open.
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
    // The slash keeps a sibling folder from matching: with the home /home/me, /home/me/sets
    // becomes ~/sets, while /home/media/sets stays whole.
    if (folder == home || folder.startsWith(home + QLatin1Char('/')))
        return QDir::toNativeSeparators(QStringLiteral("~") + folder.mid(home.size()));
    return QDir::toNativeSeparators(folder);
}

// What the table did not say, for the column dialog.
std::string MissingRoleText(ColumnRole role)
{
    switch (role) {
    case ColumnRole::Name:
        return "The table does not say which column holds the galaxies' names.";
    // One text serves these four roles, since a column of any one of them is enough to get
    // distances from.
    case ColumnRole::Distance:
    case ColumnRole::Parallax:
    case ColumnRole::Redshift:
    case ColumnRole::Velocity:
        return "The table does not say which column holds the distances (or a parallax, a redshift or a "
               "velocity to find them from).";
    case ColumnRole::Class:
        return "The table does not say which column holds the classes.";
    default:
        return "The table does not say which columns hold the galaxies' directions (right ascension and "
               "declination, galactic or supergalactic longitude and latitude).";
    }
}

// What the reading took for granted, for the column dialog.
std::string UnsureReadingText(const TableGalaxies& read)
{
    // Stays empty when nothing was assumed, as can happen when the dialog is asked for from the
    // Edit menu. Each later sentence puts a line break before itself only if another stands there
    // already.
    std::string text;
    if (read.DistanceUnitAssumed)
        text += "The distance column names no unit: its distances were taken as " +
                DistanceUnitName(AssumedDistanceUnit) + ".";
    if (read.RightAscensionUnitGuessed)
        text += std::string(text.empty() ? "" : "\n") +
                "Every right ascension lies between 0 and 24 and was read in degrees: if they are hours, "
                "say so.";
    if (read.ParallaxUnitAssumed)
        text += std::string(text.empty() ? "" : "\n") +
                "The parallax column names no unit: its parallaxes were taken in mas (milliarcseconds).";
    return text;
}

bool SameFile(const QString& first, const QString& second)
{
    if (first == second)
        return true;
    // Resolves links and differing spellings of one path. A file that does not exist has an empty
    // canonical path, so without the check below two different missing files would count as the
    // same.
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

    TableColumns = new QAction(QStringLiteral("Table &Columns..."), this);
    TableColumns->setStatusTip(QStringLiteral("Choose which columns of the shown table hold what, their units and "
                                              "the Hubble constant"));
    connect(TableColumns, &QAction::triggered, this, Guarded([this](bool) { AskForShownTableColumns(); }));
    Shell.AddAction(TMainShell::TMenu::Edit, TableColumns);
    // Runs on both signals, and once by hand below because neither need have fired yet, so the
    // action is enabled just while the shown set came from a table.
    const auto offerTableColumns = [this] { TableColumns->setEnabled(Viewer.TableOrigin().FromTable()); };
    connect(&Viewer, &TViewer::SetShown, this, offerTableColumns);
    connect(&Viewer, &TViewer::SetFreed, this, offerTableColumns);
    offerTableColumns();

    Shell.setAcceptDrops(true);
    // The shell's drag and drop events arrive in eventFilter below; without setAcceptDrops Qt
    // would not deliver them.
    Shell.installEventFilter(this);
}

void TOpenSets::AskForShownTableColumns()
{
    if (!Viewer.TableOrigin().FromTable())
        return;
    const QString file = QFileInfo(Viewer.SetFilePath).absoluteFilePath();
    // Already queued: its dialog is open or will come in its turn.
    if (TablesToAsk.contains(file))
        return;
    // Taken before the append, so that it tells of a question already under way. If there is one,
    // its end moves the queue on to this file; starting here too would put up a second dialog.
    const bool asking = AskingForColumns();
    TablesToAsk.append(file);
    if (!asking)
        AskForColumns();
}

QStringList TOpenSets::RecentFiles()
{
    // Capped on reading too: a settings file may hold anything.
    return QSettings().value(RecentFilesKey).toStringList().mid(0, MaxRecentFiles);
}

// Returns how many paths read well. Files that fail and tables still missing a column are not
// counted, and a call while the model is busy opens nothing and gives 0.
int TOpenSets::OpenFiles(const QStringList& paths)
{
    if (Viewer.Busy())
        return 0;
    int opened = 0;
    // Stays -1 until a path reads. If the first of three fails, the second is read in full and
    // shown, and the third is only checked.
    int first = -1;
    TReadSet firstRead;
    std::vector<std::pair<QString, TErrorMessage>> failures;
    const bool asking = AskingForColumns();
    for (const QString& path : paths) {
        try {
            // The first set that reads is kept to be shown as read; the others are only checked.
            TReadSet read = first < 0 ? ReadSet(path, Viewer.ProgramDirectory)
                                      : TReadSet{CheckSetSource(path, Viewer.ProgramDirectory), nullptr, {}};
            const int entry = EntryFor(read.Source);
            // Each path goes to the front in turn, so opening A and then B in one round leaves B
            // above A in the recent list.
            RememberRecent(read.Source.File);
            if (first < 0) {
                first = entry;
                firstRead = std::move(read);
            }
            ++opened;
        } catch (const std::bad_alloc&) {
            // Running out of memory ends the whole round; the last handler would otherwise list it
            // as this one file's failure.
            throw;
        } catch (const MissingColumnError&) {
            // Asked for below, once this round is done; the file stays in the recent list.
            const QString file = QFileInfo(path).absoluteFilePath();
            if (!TablesToAsk.contains(file))
                TablesToAsk.append(file);
        } catch (const std::exception& error) {
            ForgetRecent(QFileInfo(path).absoluteFilePath());
            failures.emplace_back(path, ErrorMessageOf(error));
        }
    }
    ShowFailures(failures);
    if (first >= 0) {
        // A table shown with a unit taken for granted asks about it. Choices remembered for it that
        // name the unit leave nothing taken for granted; ones made for a missing column may not.
        const bool unsure = firstRead.Table.Unsure;
        // Both values are copied out before Show, which gets the read by non-const reference, so
        // nothing below depends on what is left in it.
        const QString file = firstRead.Source.File;
        // EntryFor only finds or adds entries. The selection moves here, once, however many files
        // were opened.
        Form.CBxGalaxySet->setCurrentIndex(first);
        Show(firstRead);
        if (unsure && !TablesToAsk.contains(file))
            TablesToAsk.append(file);
    }
    // Starts the queue only if no question was under way on entry; otherwise the handler of that
    // dialog carries on with the files added here.
    if (!asking && AskingForColumns())
        AskForColumns();
    return opened;
}

// Asks about the head of TablesToAsk. The head stays queued while its dialog is open, which marks
// a question as under way, and is removed when the dialog ends or the file fails to read.
void TOpenSets::AskForColumns()
{
    if (TablesToAsk.isEmpty())
        return;
    const QString file = TablesToAsk.first();
    // Drops the head and asks about the next; the empty queue ends the recursion. It captures only
    // this, so the dialog's handler can keep a copy after the function has returned.
    const auto askNext = [this] {
        TablesToAsk.removeFirst();
        AskForColumns();
    };
    // The table is read again to be shown; a file that no longer reads says so instead.
    std::unique_ptr<TColumnRolesDialog> dialog;
    try {
        const GalaxyOptions remembered = RememberedColumnChoices(file);
        const CatalogueTable table = ReadCatalogueTable(QFile::encodeName(file).toStdString());
        std::string reason;
        // Stays empty when a column is missing: the dialog then gets a null reading and has no
        // assumed units to show as chosen.
        std::optional<TableGalaxies> read;
        try {
            // A copy, so that Nearest is set for this trial reading only and the dialog gets the
            // remembered choices unchanged.
            GalaxyOptions options = remembered;
            options.Nearest = true; // as the viewer opens it
            read = TableToGalaxies(table, options);
            reason = UnsureReadingText(*read);
        } catch (const MissingColumnError& missing) {
            reason = MissingRoleText(missing.Role);
        }
        dialog = std::make_unique<TColumnRolesDialog>(table, QFileInfo(file).fileName(),
                                                      QString::fromStdString(reason), remembered,
                                                      read ? &*read : nullptr, &Shell);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // The queue moves on before the message is shown. With two unreadable files in a row, the
        // inner call reports the second before this one reports the first.
        askNext();
        ShowError(error);
        return;
    }
    // Ownership leaves the pointer here, because open() returns at once and the dialog must
    // outlive this function; it deletes itself on closing.
    TColumnRolesDialog* asked = dialog.release();
    asked->setAttribute(Qt::WA_DeleteOnClose);
    connect(asked, &QDialog::finished, this, Guarded([this, asked, file, askNext](int result) {
                if (result == QDialog::Accepted) {
                    // Stored before the file is opened again: OpenFiles is given only the path, so
                    // this is how the choices reach the reading.
                    RememberColumnChoices(file, asked->Choices());
                    // Removed before OpenFiles, whose duplicate check would otherwise keep the
                    // file from being queued again if a column is still missing.
                    TablesToAsk.removeFirst();
                    // With A and B queued, accepting A leaves B, so OpenFiles sees a question
                    // under way and opens no dialog, and the call below asks about B. With A alone
                    // this is false, and OpenFiles itself asks again if A comes back.
                    const bool more = AskingForColumns();
                    // A choice that still misses a column is asked for again, after the others.
                    OpenFiles({file});
                    if (more)
                        AskForColumns();
                    return;
                }
                // A table shown already stays as it was read.
                if (SameFile(file, Viewer.SetFilePath))
                    Shell.ShowStatus(QStringLiteral("Kept as read: %1").arg(QFileInfo(file).fileName()), 5000);
                else
                    Shell.ShowStatus(
                        QStringLiteral("Not opened: %1 (no columns chosen)").arg(QFileInfo(file).fileName()), 5000);
                askNext();
            }));
    asked->open();
}

void TOpenSets::ShowFailures(const std::vector<std::pair<QString, TErrorMessage>>& failures)
{
    if (failures.empty())
        return;
    // A single failure keeps its full text and detail; in a list each is cut to one line of at
    // most 150 characters.
    if (failures.size() == 1) {
        ShowErrorMessage(failures.front().second.Text, failures.front().second.Detail);
        return;
    }
    // One message for them all, however many were named.
    constexpr std::size_t Listed = 20;
    QString list;
    for (std::size_t i = 0; i < failures.size() && i < Listed; ++i)
        list += QStringLiteral("%1: %2\n").arg(QFileInfo(failures[i].first).fileName(),
                                                BoundedMessageText(failures[i].second.Text, 150, 1));
    // With 25 failures, 20 are listed and the last line reads "and 5 more".
    if (failures.size() > Listed)
        list += QStringLiteral("and %1 more\n").arg(failures.size() - Listed);
    // Takes off the final line break; there are at least two failures here, so the list is never
    // empty.
    list.chop(1);
    ShowErrorMessage(QStringLiteral("%1 files could not be opened").arg(failures.size()), list);
}

void TOpenSets::AskForFiles()
{
    auto* dialog = new QFileDialog(&Shell, QStringLiteral("Open Galaxy Sets or Tables"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(
        {QStringLiteral("Galaxy sets and tables (*.txt *.csv *.tsv *.ecsv *.vot *.xml *.fits *.fit)"),
         QStringLiteral("Galaxy sets (*.txt)"),
         QStringLiteral("Catalogue tables (*.csv *.tsv *.ecsv *.txt *.vot *.xml *.fits *.fit)"),
                            QStringLiteral("All files (*)")});
    const QStringList recent = RecentFiles();
    // Starts in the folder of the newest recent file, or in the home folder when there is none.
    dialog->setDirectory(recent.isEmpty() ? QDir::homePath() : QFileInfo(recent.first()).absolutePath());
    connect(dialog, &QFileDialog::filesSelected, this, Guarded([this](const QStringList& files) {
                OpenFiles(files);
            }));
    dialog->open();
}

// Gives the selector index of the source's file, adding an entry only if none stands for it.
// Listed entries are compared too, through EntryFile, so opening one of them by path selects it
// instead of doubling it.
int TOpenSets::EntryFor(const TSetSource& source)
{
    TComboBox& selector = *Form.CBxGalaxySet;
    for (int index = 0; index < selector.count(); ++index)
        if (SameFile(EntryFile(index), source.File))
            return index;

    QString name = SetNameOf(source.File);
    // Two files of the same name stay apart: a second "Local" from the home's sets folder becomes
    // "Local (~/sets)". The model is given the same text as the selector.
    if (selector.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        name += QStringLiteral(" (%1)").arg(FolderText(source.File));
    // addItem stores its second argument under Qt::UserRole, which is why FileRole must keep that
    // value for EntryFile to find it.
    selector.addItem(name, source.File);
    Viewer.AddOpenedSet(name, source);
    return selector.count() - 1;
}

QString TOpenSets::EntryFile(int index) const
{
    const QVariant file = Form.CBxGalaxySet->itemData(index, FileRole);
    if (file.isValid())
        return file.toString();
    // An entry without item data is named after its file. The parts are joined as they stand, so
    // ProgramDirectory has to end with a separator.
    return Viewer.ProgramDirectory + Form.CBxGalaxySet->itemText(index) + QStringLiteral(".txt");
}

void TOpenSets::Show(TReadSet& read)
{
    // Must come before the new set is shown. A reload in FollowSet calls ShowReadSet without this
    // step, since its animations are to go on.
    StopForRender(Form);
    ShowReadSet(Form, read);
}

bool TOpenSets::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &Shell) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Serves both cases, as QDragEnterEvent derives from QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            // True even for a refused drag: the answer is already set on the event, and the
            // shell's own handling must not change it.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty())
                return false;
            drop->acceptProposedAction();
            // Qt calls this filter directly, and an exception must not pass through its event
            // loop, so the opening is wrapped here as the actions' handlers are.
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
    // Removing first moves a known file up instead of listing it twice: with A, B, C stored,
    // remembering C gives C, A, B.
    recent.removeAll(file);
    recent.prepend(file);
    while (recent.size() > MaxRecentFiles)
        recent.removeLast();
    QSettings().setValue(RecentFilesKey, recent);
}

void TOpenSets::ForgetRecent(const QString& file)
{
    QStringList recent = RecentFiles();
    // Settings are written only if the file was in the list.
    if (recent.removeAll(file) > 0)
        QSettings().setValue(RecentFilesKey, recent);
}

void TOpenSets::FillRecentMenu()
{
    RecentMenu->clear();
    const QStringList recent = RecentFiles();
    for (int index = 0; index < recent.size(); ++index) {
        const QString file = recent[index];
        const QString label = MenuText(QStringLiteral("%1  (%2)").arg(SetNameOf(file), FolderText(file)));
        // The shortcut digits run 1 to 9, then 0 for the tenth entry. The digit's ampersand is
        // added after MenuText has handled the label, so it still marks the shortcut.
        QAction* entry = RecentMenu->addAction(QStringLiteral("&%1 ").arg((index + 1) % 10) + label);
        connect(entry, &QAction::triggered, this, Guarded([this, file](bool) { OpenFiles({file}); }));
    }
    RecentMenu->addSeparator();
    QAction* clear = RecentMenu->addAction(QStringLiteral("&Clear Menu"));
    clear->setEnabled(!recent.isEmpty());
    // Only the stored list is removed here; the menu's entries follow when it next opens and is
    // filled again.
    connect(clear, &QAction::triggered, this, [] { QSettings().remove(RecentFilesKey); });
}
