// The program's main window: the toolbar window (TForm1) as its central widget, untouched in layout
// and pixel coordinates, with a menu bar above it, a status bar below it and a side area beside it.
// Features put their commands into the menus here and their panels into the side area; the shell
// itself knows none of them beyond Quit and About.
//
// The shell fits its screen: it opens at the window's start size with the bars around it wherever
// that fits in the screen's available area, and otherwise at the largest size that does, the window
// shrinking with it; the frame a window manager draws around it (its title bar and borders) counts
// as part of what must fit. Nothing the program does makes it grow beyond that area: a side panel
// takes its room from the view, which narrows.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>

#include <array>
#include <memory>

class QAction;
class QDockWidget;
class QMenu;
class TForm1;
class TSideArea;

class TMainShell : public QMainWindow {
    Q_OBJECT
public:
    // The menus of the bar, in the order they stand in it. A menu is made the first time something
    // is added to it, so a menu nobody fills never shows.
    enum class TMenu { File, Edit, View, Go, Help };

    // Takes the window (start-up has already sized it) and grows around it: the shell is as wide as
    // the window and as tall as the window, the menu bar and the status bar together, within the
    // screen's available area.
    explicit TMainShell(std::unique_ptr<TForm1> form, QWidget* parent = nullptr);

    TForm1& Form() const { return *MainForm; }

    // Adds to a menu above its closing entries (File ends with Quit, Help with About).
    void AddAction(TMenu menu, QAction* action);
    QMenu* AddSubmenu(TMenu menu, const QString& title);
    void AddSeparator(TMenu menu);
    // Adds to the File menu's exports, which stand together behind a separator of their own in the
    // order they are added, whatever is added to the menu after them.
    void AddExport(QAction* action);

    // The side area: panels beside the window (to its right, one under another; a person may move
    // them to the left or float them). A panel put here takes its room from the window whenever it
    // shows, the shell keeping its size. It starts hidden.
    void AddSidePanel(QDockWidget* panel);

    // Sizes the shell again for the window's start size and the bars as they are now (a feature that
    // makes a bar taller calls it), within the screen's available area, and moves it back onto that
    // area where it stands partly off it.
    void FitToScreen();

    // A message in the status bar; timeout in milliseconds, 0 to keep it until the next one.
    void ShowStatus(const QString& text, int timeout = 0);
    // A message about the shown set ("not found", a galaxy selected): kept until the next one, or
    // until the set goes (freed for another, or to be read again), whichever comes first.
    void ShowSetStatus(const QString& text);

    // Puts a widget on the left of the status bar, under the passing messages: while a message
    // shows, the widget stays hidden, and it shows again when the message goes unless its owner hid
    // it meanwhile. That holds too for a widget its owner shows while a message stands or before
    // the shell is shown (the status bar itself hides only what is already on the screen).
    void AddStatusWidget(QWidget* widget, int stretch = 0);

protected:
    void showEvent(QShowEvent* event) override; // fits the screen it opens on
    void moveEvent(QMoveEvent* event) override;  // fits again once the window manager has framed it
    bool eventFilter(QObject* watched, QEvent* event) override; // the status widgets' showing

private:
    QMenu* Menu(TMenu menu);

    TSideArea* SideArea = nullptr; // owned by the window
    QSize WindowStartSize;         // pixels, the window's size as start-up made it
    QString SetStatus;             // the last message ShowSetStatus showed
    bool Fitted = false;   // fitted to the screen it was first shown on
    bool FrameFitted = false; // fitted again with the window manager's frame known

    TForm1* MainForm = nullptr; // owned by the shell's widget tree
    std::array<QMenu*, 5> Menus{};
    std::array<QAction*, 5> ClosingEntries{}; // what AddAction inserts before; nullptr: at the end
    QPointer<QAction> LastExport;             // the File menu's last export; null: none yet
};
