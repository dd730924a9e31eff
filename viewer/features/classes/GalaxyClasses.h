// Showing and hiding the shown set's classes (the legend's rows): a click on a legend row in the
// view, or on a class in View > Classes (a panel beside the view listing each class with its colour
// and how many galaxies it holds), hides its galaxies with their stems and labels, or shows them
// again. The legend row of a hidden class is drawn dimmed. Which classes are hidden is the model's
// (TViewer::SetClassHidden); this feature changes it and shows it.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QAction;
class QDockWidget;
class QListWidget;
class QListWidgetItem;
class TForm1;
class TMainShell;
class TViewer;

class TGalaxyClasses : public QObject {
    Q_OBJECT
public:
    TGalaxyClasses(TViewer& viewer, TMainShell& shell);

    QAction* ShowAction() const;
    QDockWidget* Dock() const { return Panel; }
    QListWidget* List() const { return Rows; }
    // The legend row drawn at a point of the projected frame (its sphere and its text, the row's
    // height), if the legend shows.
    std::optional<int> LegendRowAt(QPointF framePoint) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListClasses();
    void ShowHidden();
    void Toggle(int legendRow);

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    QPointer<QObject> Input;
    QDockWidget* Panel = nullptr;
    QListWidget* Rows = nullptr;
    bool Listing = false;             // the list is being filled: its changes are not a person's
    bool BoxTurned = false;        // a list item's box has turned since the last press on an item
    std::optional<int> PressedRow; // a left press on this legend row, not yet released
};
