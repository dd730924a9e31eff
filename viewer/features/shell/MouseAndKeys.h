// Help > Mouse and Keys: a window listing every gesture and key of the 3D view, and every menu
// command that has a key, read from the menus when the window opens (so a command added later is
// listed too).
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

class QAction;
class TMainShell;
class TViewer;

class TMouseAndKeys : public QObject {
    Q_OBJECT
public:
    TMouseAndKeys(TViewer& viewer, TMainShell& shell);

    QAction* OpenAction() const { return Open; }
    // The rows shown: each a gesture or key and what it does, separated by a tab.
    QStringList Rows() const;
    // The window, made the first time it opens.
    QDialog* Window() const { return Shown; }
    void Show();

private:
    TMainShell& Shell;
    QAction* Open = nullptr;
    QPointer<QDialog> Shown;
};
