// Edit > Select by Expression...: a condition on the shown set's columns (GalaxyExpression.h) makes
// the galaxies for which it holds the subset. The dialog offers the expressions used last (kept
// between runs), lists the columns an expression can name, and tells a mistake with its place,
// the cursor put there. The same selection serves the command line: --select in the window, and
// --export-table (app/headless), which writes a set's table (or the part of it selected) and ends.
#pragma once

#include "tables/TableGalaxies.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class TMainShell;
class TViewer;

// The shown set's galaxies for which expression holds; throws TExpressionError.
std::vector<int> ShownGalaxiesWhere(const TViewer& viewer, const QString& expression);

class TSelectByExpression : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRecentExpressions = 10;

    TSelectByExpression(TViewer& viewer, TMainShell& shell);

    QAction* OpenAction() const { return Open; }
    // Makes the galaxies for which expression holds the subset (an empty one when none does),
    // remembers expression first among the recent ones, and says how many in the status bar; throws
    // TExpressionError and changes nothing when it cannot be evaluated.
    void Select(const QString& expression);
    // Most recent first.
    static QStringList RecentExpressions();

    // The dialog, made the first time it opens; not waited for.
    void Ask();
    QDialog* Dialog() const { return Shown; }

private:
    void SelectFromDialog();
    void ShowColumns();

    TViewer& Viewer;
    TMainShell& Shell;
    QAction* Open = nullptr;
    QPointer<QDialog> Shown;
    QComboBox* Expression = nullptr;
    QLabel* Columns = nullptr;
    QLabel* Mistake = nullptr;
};
