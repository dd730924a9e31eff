// The main window around the toolbar window: menu bar, status bar and their closing entries, the side
// area, and the size that fits the screen.
#include "viewer/features/shell/MainShell.h"

#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/window/SideArea.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QDockWidget>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* MenuTitles[] = {"&File", "&Edit", "&View", "&Go", "&Help"};

} // namespace

TMainShell::TMainShell(std::unique_ptr<TForm1> form, QWidget* parent) : QMainWindow(parent)
{
    WindowStartSize = form->size();
    setWindowIcon(form->windowIcon());
    MainForm = form.release();
    setCentralWidget(MainForm);
    SideArea = new TSideArea;
    MainForm->SetSideArea(SideArea);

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
    // A message about a set goes with it.
    connect(&MainForm->Viewer, &TViewer::SetFreed, this, [this] {
        if (!SetStatus.isEmpty() && statusBar()->currentMessage() == SetStatus)
            statusBar()->clearMessage();
        SetStatus.clear();
    });
    nameShownSet();

    statusBar()->setSizeGripEnabled(false);
    FitToScreen();
}

void TMainShell::FitToScreen()
{
    QSize size(WindowStartSize.width(),
               WindowStartSize.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    const QScreen* screen = this->screen();
    if (!screen) {
        resize(size);
        return;
    }
    // The frame the window manager draws around the shell is known once it has been shown; before
    // that the area is taken whole and fitted again at the first show.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // The margins come in whole window pixels, rounded from the screen's own: at a scale that is not
    // whole the frame may reach part of a window pixel further on each side.
    if (!frame.isNull() && devicePixelRatioF() != std::floor(devicePixelRatioF()))
        frame += QMargins(0, 0, 1, 1);
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
    size = size.boundedTo(room.size());
    resize(size);
    if (!isVisible())
        return;
    const QPoint at(std::clamp(x(), room.left() - frame.left(), room.right() - frame.left() - size.width() + 1),
                    std::clamp(y(), room.top() - frame.top(), room.bottom() - frame.top() - size.height() + 1));
    if (at != pos())
        move(at);
}

void TMainShell::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!Fitted) {
        Fitted = true;
        FitToScreen();
    }
}

void TMainShell::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A window manager frames the shell only after it is shown, and the frame's margins are known
    // from the move that follows: the shell is fitted again then, its title bar and borders taken
    // in, so that the whole frame (and the status bar at its bottom) lies on the screen.
    if (Fitted && !FrameFitted && windowHandle() && !windowHandle()->frameMargins().isNull()) {
        FrameFitted = true;
        FitToScreen();
    }
}

void TMainShell::AddSidePanel(QDockWidget* panel)
{
    // It stays in the area beside the view: closed with its button or its toggle action, never
    // floated off (a floating panel would leave the area and the view's room behind).
    panel->setFeatures(QDockWidget::DockWidgetClosable);
    SideArea->AddPanel(panel);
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

void TMainShell::AddExport(QAction* action)
{
    if (!LastExport) {
        AddSeparator(TMenu::File);
        AddAction(TMenu::File, action);
    } else {
        // Right after the last export: the closing separator always follows it.
        QMenu* file = Menu(TMenu::File);
        const QList<QAction*> entries = file->actions();
        file->insertAction(entries.value(entries.indexOf(LastExport.data()) + 1), action);
    }
    LastExport = action;
}

void TMainShell::ShowStatus(const QString& text, int timeout)
{
    // One line, and short: a galaxy's name or a message may hold anything.
    statusBar()->showMessage(BoundedMessageText(text, 300, 1), timeout);
}

void TMainShell::ShowSetStatus(const QString& text)
{
    ShowStatus(text);
    SetStatus = statusBar()->currentMessage();
}

void TMainShell::AddStatusWidget(QWidget* widget, int stretch)
{
    statusBar()->addWidget(widget, stretch);
    widget->installEventFilter(this);
}

bool TMainShell::eventFilter(QObject* watched, QEvent* event)
{
    // QStatusBar hides its left-hand widgets when a message comes only if they are on the screen
    // then, and never looks at one shown after it: such a widget would be drawn across the message.
    // It is put back under the message the way the status bar does it itself, hidden without
    // counting as hidden by its owner, so that it shows again when the message goes.
    if (event->type() == QEvent::Show && !statusBar()->currentMessage().isEmpty())
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            widget->hide();
            widget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
        }
    return QMainWindow::eventFilter(watched, event);
}
