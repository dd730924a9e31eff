// Gathering galaxies into a subset in the 3D view, and showing the subset (SubsetGathering.cpp
// gathers; GalaxySubsets.cpp makes the commands and shows what the model holds).
// A drag draws a box (or a lasso, Edit > Gather by Lasso) on the view: the galaxies whose sphere
// centres show inside it, at every depth, become the subset. A plain drag gathers while View >
// Select by Box or by Lasso is on (or its button at the status bar's end); Shift+drag adds to the
// subset and Ctrl+drag takes out of it, in a mode or not; Alt+drag gathers where the desktop does
// not take it for moving windows. The subset's galaxies are drawn lifted towards white, and its size
// stands in the status bar. View > Show Only Subset / Hide Subset / Show All; the galaxies the
// range filter (RangeFilter.h) dims or hides, and those of a hidden class, are drawn so too. The
// subset, its view and the filter are the model's; this feature changes them through it and draws
// them when it announces them. File > Export Subset is SubsetExport.h's.
#pragma once

#include "viewer/model/Viewer.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMouseEvent;
class TForm1;
class TLightMaterialSource;
class TMainShell;
class TPlane;
struct TPickView;

// The galaxies whose sphere centres show inside shape (a polygon in the projected frame's pixels),
// whatever their depth, in index order. Galaxies not drawn (hidden, or behind the camera) are left out.
std::vector<int> GalaxiesInside(const TViewer& viewer, const TPickView& view, const QPolygonF& shape);

class TGalaxySubsets : public QObject {
    Q_OBJECT
public:
    enum class TShape { Box, Lasso };
    enum class TGather { Replace, Add, Remove };

    TGalaxySubsets(TViewer& viewer, TMainShell& shell);
    ~TGalaxySubsets() override;

    TShape Shape() const { return GatherShape; }
    void SetShape(TShape shape);
    // View > Select by Box / Lasso: while a mode is on, a plain left drag on the view gathers with
    // its shape, Shift adding and Ctrl taking out; a click is the selection's as ever (a plain one
    // on nothing empties the subset too), and Escape ends the mode. Outside a mode, Shift+drag adds
    // and Ctrl+drag takes out, and Alt+drag gathers as ever where the desktop leaves it through.
    std::optional<TShape> SelectMode() const { return Mode; }
    void SetSelectMode(std::optional<TShape> shape);
    QAction* SelectModeAction(TShape shape) const { return ModeActions[std::size_t(shape)]; }
    // The subset taken from the galaxies inside shape (the projected frame's pixels), as how says.
    void Gather(const QPolygonF& shape, TGather how);

    // The status bar's subset count ("12 in subset"; empty when none).
    QString CountText() const;
    QAction* ShowOnlyAction() const { return ShowOnly; }
    QAction* HideAction() const { return HideSubset; }
    QAction* ShowAllAction() const { return ShowAll; }
    // Whether the gathering shape is drawn on the view now, and its drawn segments.
    int ShapeSegmentsShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every galaxy's spheres, stem and label emphasised as the subset, its view and the filter say.
    void ShowEmphasis();
    void ShowCount();
    void UpdateActions();
    void DrawShape();
    void HideShape();
    QPolygonF ShapeDrawn() const;
    void ReleaseSceneObjects();
    void AddSelectModes();
    // A gathering press that stayed a click: the camera and the selection are given it after all.
    void HandOnClick(const QMouseEvent& release);

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    QPointer<QObject> Input;
    TShape GatherShape = TShape::Box;
    std::optional<TShape> Mode;
    std::array<QAction*, 2> ShapeActions{}; // Edit > Gather by, by TShape
    std::array<QAction*, 2> ModeActions{};  // View > Select by, by TShape
    QAction* ShowOnly = nullptr;
    QAction* HideSubset = nullptr;
    QAction* ShowAll = nullptr;
    QLabel* Count = nullptr;
    QWidget* ModeButtons = nullptr; // the select modes' buttons, in the status bar

    // A gathering drag under way: its points in the frame's pixels, and how it gathers.
    bool Gathering = false;
    TGather GatherHow = TGather::Replace;
    enum class TPress { Alt, Mode, Modifier };
    TPress Press = TPress::Alt;
    QPointF PressPoint, PressGlobalPoint; // the view's pixels, the screen's
    Qt::KeyboardModifiers PressModifiers;
    bool HandingOn = false; // a click is being handed on: this filter lets it pass
    std::vector<QPointF> Points;
    // The shape's outline: thin planes in the screen's pixels.
    std::unique_ptr<TLightMaterialSource> OutlineMaterial;
    std::vector<std::unique_ptr<TPlane>> Outline;
    bool SceneGone = false;
};
