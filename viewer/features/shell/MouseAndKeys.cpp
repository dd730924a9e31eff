// The Mouse and Keys window.
#include "viewer/features/shell/MouseAndKeys.h"

#include "viewer/features/shell/MainShell.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// What the 3D view does with the mouse and the keys while it has the focus (a click into it, or
// Tab from the strip, gives it the focus; Tab on the strip moves between its controls).
constexpr std::pair<const char*, const char*> ViewRows[] = {
    {"Drag with the left button", "Turn the scene: left and right about Y, up and down about X"},
    {"Drag with the right button", "Raise or lower the grid"},
    {"Mouse wheel", "Zoom in and out, towards the point under the pointer"},
    {"Double-click a galaxy", "Turn and zoom about it from now on (as View > Orbit Selected)"},
    {"Point at a galaxy", "Enlarge it and name it in the status bar"},
    {"Click a galaxy", "Select it: marked, named, and its details in the details panel"},
    {"Click on nothing", "Clear the selection"},
    {"Shift+click another galaxy", "Measure to it from the selected one: the ruler"},
    {"Click a legend row", "Hide the galaxies of its class, or show them again (View > Classes lists the classes)"},
    {"Drag in View > Select by Box or Lasso", "Gather the galaxies inside the box or lasso into the subset (the "
                                              "buttons at the status bar's end start the same; Escape ends it)"},
    {"Shift+drag, Ctrl+drag", "Add the galaxies inside a box (or lasso: Edit > Gather by) to the subset, take "
                              "them out of it"},
    {"Alt+drag", "Gather into the subset too, where the desktop does not take Alt+drag for moving windows"},
    {"Left, Right", "Turn the scene about Y"},
    {"Up, Down", "Tilt the scene about X"},
    {"+, -", "Zoom in and out"},
    {"Page Up, Page Down", "Raise or lower the grid"},
    {"Home", "Back to the scene's centre and the opening view of the set"},
    {"Escape", "End Select by Box or Lasso; else clear the ruler, then the selection"},
    {"Tab, Shift+Tab", "In the view: step through the galaxies nearest its middle, naming each"},
    {"Enter", "Select the galaxy stepped to"},
    {"Ctrl+Tab, Ctrl+Shift+Tab", "Leave the view: to the next control of the window, or the one before"},
};

// The menu commands that have a key, in the menus' order, submenus included.
void AddMenuRows(const QMenu& menu, const QString& path, QStringList& rows)
{
    // Rows come out depth first in the order the entries stand in the menu, so a submenu's
    // commands are listed where the submenu itself stands.
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        QString title = action->text();
        title.remove(QLatin1Char('&'));
        // Only three typed dots at the end are cut, so a title like "Open..." is listed as "Open".
        if (title.endsWith(QStringLiteral("...")))
            title.chop(3);
        // A submenu's entry is a heading, not a command: it adds itself to the path and the walk
        // goes down into it. With path "View > " and the title "Classes", the commands inside are
        // listed under "View > Classes > ".
        if (action->menu()) {
            AddMenuRows(*action->menu(), path + title + QStringLiteral(" > "), rows);
            continue;
        }
        // This is the action's primary shortcut only; further keys of the same action are not
        // listed. A standard key that the platform leaves undefined gives an empty sequence, and
        // the command then has no row.
        const QKeySequence key = action->shortcut();
        if (!key.isEmpty())
            rows.append(key.toString(QKeySequence::NativeText) + QLatin1Char('\t') + path + title);
    }
}

} // namespace

// Only the Help entry is made here; the window waits for Show. The viewer is left unnamed because
// nothing in this class reads the model.
TMouseAndKeys::TMouseAndKeys(TViewer&, TMainShell& shell) : QObject(&shell), Shell(shell)
{
    Open = new QAction(QStringLiteral("Mouse and &Keys"), this);
    // Having a shortcut, this entry passes the test in AddMenuRows too, so the window lists the
    // key that opens it.
    Open->setShortcut(QKeySequence::HelpContents);
    connect(Open, &QAction::triggered, this, &TMouseAndKeys::Show);
    Shell.AddAction(TMainShell::TMenu::Help, Open);
}

// Builds the list afresh on each call: the fixed gestures of the view first, then the menu
// commands. The tab is the separator Show splits on, so neither half of a row may hold one.
QStringList TMouseAndKeys::Rows() const
{
    QStringList rows;
    for (const auto& [gesture, meaning] : ViewRows)
        rows.append(QString::fromUtf8(gesture) + QLatin1Char('\t') + QString::fromUtf8(meaning));
    // The walk starts from the shell's menu bar as it stands now, so a menu the shell makes later
    // is found at the next call.
    for (const QAction* top : Shell.menuBar()->actions()) {
        if (top->menu()) {
            QString title = top->text();
            title.remove(QLatin1Char('&'));
            AddMenuRows(*top->menu(), title + QStringLiteral(" > "), rows);
        }
    }
    return rows;
}

void TMouseAndKeys::Show()
{
    // Shown is a QPointer and turns null if the dialog is destroyed, in which case it is built
    // again. Closing merely hides the dialog, so as a rule this branch runs once.
    if (!Shown) {
        auto* window = new QDialog(&Shell);
        window->setWindowTitle(QStringLiteral("Mouse and Keys"));
        auto* table = new QTableWidget(window);
        table->setColumnCount(2);
        table->setHorizontalHeaderLabels({QStringLiteral("Mouse or key"), QStringLiteral("What it does")});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->horizontalHeader()->setStretchLastSection(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        // The Close button has the reject role, so it raises rejected and never accepted.
        connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(table);
        layout->addWidget(buttons);
        Shown = window;
    }
    // The dialog holds a single table, so looking it up by type finds the right one without a
    // member for it.
    auto* table = Shown->findChild<QTableWidget*>();
    const QStringList rows = Rows();
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows[row].split(QLatin1Char('\t'));
        // The table owns its items and deletes the one a cell held before, so filling it again at
        // each opening leaks nothing.
        table->setItem(row, 0, new QTableWidgetItem(cells.value(0)));
        table->setItem(row, 1, new QTableWidgetItem(cells.value(1)));
    }
    table->resizeColumnToContents(0);
    // The hidden vertical header still knows the total height of the rows. Rows of 300 pixels and
    // a header of 24 give 404; rows of 700 would give 804 and are held at 640, where the table
    // scrolls.
    Shown->resize(620, std::min(640, 80 + table->verticalHeader()->length() + table->horizontalHeader()->height()));
    Shown->show();
    // For a window already open show changes nothing, so it is raised and activated to come out
    // from behind others.
    Shown->raise();
    Shown->activateWindow();
}
