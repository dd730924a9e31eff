// The search field, its completion and the find.
#include "viewer/features/find/FindByName.h"

#include "viewer/features/camera/CameraControl.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/find/NameSearch.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QStringListModel>

namespace {

// The names of the shown set, and their search keys, in file order.
QStringList ShownNames(const TViewer& viewer)
{
    QStringList names;
    names.reserve(viewer.LiveGalaxyCount());
    for (const int index : viewer.LiveGalaxyIndices())
        names.append(QString::fromUtf8(viewer.Galaxies.Names[index].data(),
                                       qsizetype(viewer.Galaxies.Names[index].size())));
    return names;
}

} // namespace

TFindByName::TFindByName(TViewer& viewer, TMainShell& shell, TGalaxySelection& selection,
                         TCameraControl& camera)
    : QObject(&shell), Shell(shell), Viewer(viewer), Form(shell.Form()), Selection(selection), Camera(camera)
{
    // In a box of its own: the menu bar gives its corner the corner widget's size hint, which a box
    // raises to the field's minimum width (a bare field would be given less and stick out of the bar).
    auto* corner = new QWidget(&Shell);
    auto* cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 0, 0);
    SearchField = new QLineEdit(corner);
    cornerLayout->addWidget(SearchField);
    SearchField->setObjectName(QStringLiteral("FindGalaxy"));
    SearchField->setPlaceholderText(QStringLiteral("Find galaxy (Ctrl+F)"));
    SearchField->setClearButtonEnabled(true);
    SearchField->setMinimumWidth(220);
    // The bar may grow a little to hold the field: the shell grows with it where the screen has the
    // room, so that the window under the bar keeps its size.
    Shell.menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
    Shell.FitToScreen();

    // The completer shows our ranked list as it stands, its first row (the best match) current. It is
    // given the field as its widget but is not the field's own completer: a field's completer is
    // told every text typed and makes current the first row that begins with it (NGC 2535 for
    // "ngc 253"), which Enter would then take.
    Completions = new QStringListModel(this);
    Completer = new QCompleter(Completions, this);
    Completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    Completer->setCaseSensitivity(Qt::CaseInsensitive);
    Completer->setMaxVisibleItems(MaxCompletions);
    Completer->setWidget(SearchField);
    connect(SearchField, &QLineEdit::textEdited, this, &TFindByName::Complete);
    // Enter and Shift+Enter, in the field and in the open list (whose filter, installed later, sees
    // the keys before the completer's own): find or measure to the galaxy of the current row.
    SearchField->installEventFilter(this);
    Completer->popup()->installEventFilter(this);
    // The names are prepared again for each set shown, and let go with it.
    connect(&Viewer, &TViewer::SetShown, this, [this] { Index.reset(); });
    connect(&Viewer, &TViewer::SetFreed, this, [this] { Index.reset(); });
    // A completion clicked is found at once, as the name typed and Enter.
    connect(Completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& name) { FindAndShow(name); });

    Find = new QAction(QStringLiteral("&Find galaxy..."), this);
    Find->setShortcut(QKeySequence::Find);
    Find->setStatusTip(QStringLiteral("Find a galaxy of the shown set by its name"));
    connect(Find, &QAction::triggered, this, &TFindByName::StartSearch);
    Shell.AddAction(TMainShell::TMenu::Go, Find);
}

void TFindByName::StartSearch()
{
    SearchField->setFocus(Qt::ShortcutFocusReason);
    SearchField->selectAll();
}

void TFindByName::Complete(const QString& text)
{
    const TNameIndex& prepared = ShownIndex();
    const QStringList& names = IndexedNames;
    QStringList shown;
    for (const int index : RankNameMatches(prepared, text, KnownAliases())) {
        if (!shown.contains(names[index]))
            shown.append(names[index]);
        if (shown.size() == MaxCompletions)
            break;
    }
    Completions->setStringList(shown);
    if (shown.isEmpty()) {
        Completer->popup()->hide();
        return;
    }
    Completer->complete();
    Completer->popup()->setCurrentIndex(Completer->completionModel()->index(0, 0));
}

QString TFindByName::Chosen() const
{
    const QAbstractItemView* popup = Completer->popup();
    if (popup->isVisible() && popup->currentIndex().isValid())
        return popup->currentIndex().data(Qt::DisplayRole).toString();
    return SearchField->text();
}

const TNameIndex& TFindByName::ShownIndex()
{
    if (!Index) {
        IndexedNames = ShownNames(Viewer);
        Index.emplace(IndexedNames);
    }
    return *Index;
}

const TNameAliases& TFindByName::KnownAliases()
{
    const QString path = Viewer.ProgramDirectory + QString::fromLatin1(NameAliasFileName);
    if (path != AliasesPath) {
        Aliases = ReadNameAliases(path);
        AliasesPath = path;
    }
    return Aliases;
}

bool TFindByName::FindAndShow(const QString& query)
{
    const std::vector<int> matches = RankNameMatches(ShownIndex(), query, KnownAliases());
    if (matches.empty()) {
        Shell.ShowSetStatus(QStringLiteral("\"%1\" not found").arg(query.trimmed()));
        return false;
    }
    const int index = matches.front();
    if (Completer->popup())
        Completer->popup()->hide();
    Selection.Select(index);
    FocusView(Form);
    Camera.OrbitGalaxy(index);
    return true;
}

bool TFindByName::MeasureTo(const QString& query)
{
    const int from = Viewer.Selected();
    const std::vector<int> matches = RankNameMatches(ShownIndex(), query, KnownAliases());
    if (matches.empty()) {
        Shell.ShowSetStatus(QStringLiteral("\"%1\" not found").arg(query.trimmed()));
        return false;
    }
    if (from < 0 || matches.front() == from) {
        Shell.ShowSetStatus(QStringLiteral("Select a galaxy first, then Shift+Enter on another to measure to it"));
        return false;
    }
    if (Completer->popup())
        Completer->popup()->hide();
    Viewer.SetRuler(from, matches.front());
    FocusView(Form);
    return true;
}

bool TFindByName::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == SearchField || watched == Completer->popup()) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QString chosen = Chosen();
            if (key->modifiers().testFlag(Qt::ShiftModifier))
                MeasureTo(chosen);
            else
                FindAndShow(chosen);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
