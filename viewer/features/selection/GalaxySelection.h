// Pointing at and selecting galaxies in the 3D view. The galaxy under the mouse pointer (its sphere
// or its drawn label, the nearest to the camera) is enlarged and named in the status bar; a click
// selects it: it stays enlarged, a bright cross marks it, its label shows whatever its mode
// (TSelectionMarks), and the details panel (in the shell's side area, the view narrowing) shows
// where it lies in every system and, for a galaxy of a catalogue table, every column of its row. A
// click on nothing or Escape clears the selection, and so does freeing its set.
// The selection and the hover are the model's; this feature shows them and changes them through it.
// Edit > Copy (Ctrl+C) puts the details on the clipboard as plain text, a table's columns after them
// as "name<TAB>value" lines in table order. With a galaxy selected, Shift+click on another draws the
// ruler to it: the panel and the copy then give the measure, and Escape clears the ruler before the
// selection.
#pragma once

#include "viewer/features/selection/GalaxyPicking.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QLabel;
class TForm1;
class TMainShell;
class TSelectionMarks;
class TViewer;

class TGalaxySelection : public QObject {
    Q_OBJECT
public:
    TGalaxySelection(TViewer& viewer, TMainShell& shell);
    ~TGalaxySelection() override;

    // The selected (hovered) galaxy's index; nothing when none is or its set has been freed since.
    std::optional<int> Selected() const;
    std::optional<int> Hovered() const;
    void Select(int index);
    void ClearSelection();

    // The galaxy shown at a point of the projected frame.
    std::optional<int> GalaxyAt(QPointF framePoint);
    // The galaxies' spheres and labels as they are shown now (those the tidy placement leaves out
    // left out), for finding what lies where.
    const std::vector<TPickTarget>& ShownTargets();
    // Hover over a galaxy (or over nothing): enlarged and named in the status bar.
    void HoverAt(QPointF framePoint);

    // The selected galaxy's details as copied (empty when nothing is selected), and the copy.
    QString DetailsText() const;
    void CopyDetails();

    QAction* CopyAction() const { return Copy; }
    QDockWidget* DetailsPanel() const { return Panel; }
    // The fields the details panel shows, each name followed by its value on the next line (empty
    // when nothing is selected).
    QString PanelFields() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The model's selection (hover) changed: the panel (the hovered sphere) follows it.
    void ShowSelection(int galaxy);
    void ShowHover(int galaxy);
    void SetHover(std::optional<int> index);
    void ReleaseSceneObjects();
    void FillPanel(int index);
    // The ruler's measure in the panel, while one is drawn from the selected galaxy.
    void FillRulerPanel();
    void ShowPanel();

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    QPointer<QObject> Input; // where the view's events arrive
    QAction* Copy = nullptr;
    QDockWidget* Panel = nullptr;
    QLabel* PanelTitle = nullptr;
    QLabel* Fields = nullptr;
    TPickTargets Targets;

    // The selection as shown: the galaxy's index, and its marks in the scene.
    int SelectedIndex = -1;
    TSelectionMarks* Marks = nullptr;
    bool SceneGone = false;

    int HoveredIndex = -1; // the hover as shown

    // A press that moves less than ClickDistance pixels before its release is a click.
    QPoint PressPoint;
    bool Pressed = false;
    bool Dragged = false;
};
