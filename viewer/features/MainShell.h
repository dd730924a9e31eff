// The program's main window: the toolbar window (TForm1) as its central widget, untouched in size,
// layout and pixel coordinates, with a menu bar above it and a status bar below it. Features put
// their commands into the menus here; the shell itself knows none of them beyond Quit and About.
#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QMenu;
class TForm1;

class TMainShell : public QMainWindow {
    Q_OBJECT
public:
    // The menus of the bar, in the order they stand in it. A menu is made the first time something
    // is added to it, so a menu nobody fills never shows.
    enum class TMenu { File, Edit, View, Go, Help };

    // Takes the window (start-up has already sized it) and grows around it: the shell is as wide as
    // the window and as tall as the window, the menu bar and the status bar together.
    explicit TMainShell(std::unique_ptr<TForm1> form, QWidget* parent = nullptr);

    TForm1& Form() const { return *MainForm; }

    // Adds to a menu above its closing entries (File ends with Quit, Help with About).
    void AddAction(TMenu menu, QAction* action);
    QMenu* AddSubmenu(TMenu menu, const QString& title);
    void AddSeparator(TMenu menu);

    // A message in the status bar; timeout in milliseconds, 0 to keep it until the next one.
    void ShowStatus(const QString& text, int timeout = 0);

private:
    QMenu* Menu(TMenu menu);

    TForm1* MainForm = nullptr; // owned by the shell's widget tree
    std::array<QMenu*, 5> Menus{};
    std::array<QAction*, 5> ClosingEntries{}; // what AddAction inserts before; nullptr: at the end
};
