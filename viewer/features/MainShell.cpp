// The main window around the toolbar window: menu bar, status bar and their closing entries.
#include "viewer/features/MainShell.h"

#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

constexpr const char* MenuTitles[] = {"&File", "&Edit", "&View", "&Go", "&Help"};

} // namespace

TMainShell::TMainShell(std::unique_ptr<TForm1> form, QWidget* parent) : QMainWindow(parent)
{
    const QSize formSize = form->size();
    setWindowIcon(form->windowIcon());
    MainForm = form.release();
    setCentralWidget(MainForm);

    QMenu* file = Menu(TMenu::File);
    ClosingEntries[int(TMenu::File)] = file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    // The strip's About button, a second way.
    QAction* about = Menu(TMenu::Help)->addAction(QStringLiteral("&About Nebrivanta"));
    connect(about, &QAction::triggered, MainForm, [this] { MainForm->BnAbout->click(); });
    ClosingEntries[int(TMenu::Help)] = about;

    // The title names the shown set before the program's name.
    const auto nameShownSet = [this] {
        const QString set = MainForm->Viewer.TitleText
                                ? QFileInfo(MainForm->Viewer.SetFilePath).completeBaseName()
                                : QString();
        setWindowTitle(set.isEmpty() ? MainForm->windowTitle()
                                     : set + QStringLiteral(" \u2013 ") + MainForm->windowTitle());
    };
    connect(&MainForm->Viewer, &TViewer::SetShown, this, nameShownSet);
    connect(&MainForm->Viewer, &TViewer::SetFreed, this, nameShownSet);
    nameShownSet();

    statusBar()->setSizeGripEnabled(false);
    resize(formSize.width(),
           formSize.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

QMenu* TMainShell::Menu(TMenu menu)
{
    QMenu*& made = Menus[int(menu)];
    if (made)
        return made;
    made = new QMenu(QString::fromLatin1(MenuTitles[int(menu)]), this);
    // In its place: before the first menu that follows it in the order and already exists.
    QAction* before = nullptr;
    for (int next = int(menu) + 1; next < int(Menus.size()) && !before; ++next)
        if (Menus[next])
            before = Menus[next]->menuAction();
    menuBar()->insertMenu(before, made);
    return made;
}

void TMainShell::AddAction(TMenu menu, QAction* action)
{
    Menu(menu)->insertAction(ClosingEntries[int(menu)], action);
}

QMenu* TMainShell::AddSubmenu(TMenu menu, const QString& title)
{
    auto* submenu = new QMenu(title, this);
    Menu(menu)->insertMenu(ClosingEntries[int(menu)], submenu);
    return submenu;
}

void TMainShell::AddSeparator(TMenu menu)
{
    Menu(menu)->insertSeparator(ClosingEntries[int(menu)]);
}

void TMainShell::ShowStatus(const QString& text, int timeout)
{
    // One line, and short: a galaxy's name or a message may hold anything.
    statusBar()->showMessage(BoundedMessageText(text, 300, 1), timeout);
}
