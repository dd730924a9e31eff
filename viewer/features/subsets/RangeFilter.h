// View > Filter by Range...: a dialog that makes the model's range filter, which dims (or hides) the
// galaxies whose value of a quantity lies outside a range, with their stems and labels; View >
// Clear Filter ends it. The filter is the model's, drawn by the subsets' emphasis.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

class QAction;
class TMainShell;
class TViewer;

class TFilterByRange : public QObject {
    Q_OBJECT
public:
    TFilterByRange(TViewer& viewer, TMainShell& shell);

    // View > Filter by Range...: a dialog, not waited for; made on first use.
    void AskForFilter();
    QDialog* FilterDialog() const { return Filter; }
    QAction* ClearFilterAction() const { return ClearFilter; }

private:
    TViewer& Viewer;
    TMainShell& Shell;
    QAction* ClearFilter = nullptr;
    QPointer<QDialog> Filter;
};
