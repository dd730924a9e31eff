// The camera by mouse, keys and menu, always through the viewer model's camera setters (the window's
// rig and track bars follow the model). Left-drag turns the scene (horizontally about Y, vertically
// about X), right-drag raises and lowers the grid, the wheel zooms towards the point under the pointer.
// Arrow keys, Page Up/Down and +/- step the same values; Home returns to the scene's centre and the
// view the set opened with. View > Orbit Selected and a double-click on a galaxy move the turning
// centre to the galaxy, smoothly; View > Show All (F) frames every galaxy; View > Back and Forward
// (Alt+Left, Alt+Right) step through the last camera positions, each drag, wheel turn, run of keys
// or move to somewhere being one step. A gesture during the spin or the rock pauses it as its own
// button would; one during a sweep of the value it moves stops the sweep as its own button would.
// ShowGalaxy turns and zooms the camera smoothly until a galaxy is well in view; Find, Orbit Selected
// and a double-click frame it (OrbitGalaxy): it turns in the middle of the view, near enough that
// its sphere and label stand clear of the others.
#pragma once

#include "viewer/model/Viewer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>

#include <vector>

class QAction;
class TForm1;
class TGalaxySelection;
class TMainShell;

class TCameraControl : public QObject {
    Q_OBJECT
public:
    static constexpr double DegreesPerPixel = 0.4; // a drag's turn
    static constexpr double GridPerPixel = 0.1;    // a right-drag's rise, scene units
    static constexpr double ZoomPerWheelStep = 2;  // scene units per wheel notch (and per +/- key)
    static constexpr double AngleStep = 5;         // degrees per arrow key
    static constexpr double GridStep = 1;          // scene units per Page Up/Down
    static constexpr int MoveDuration = 500;       // milliseconds of a smooth move
    static constexpr int StepPause = 600; // ms: wheel turns or keys further apart are steps of their own
    static constexpr int MaxSteps = 100;  // camera positions kept for Back

    TCameraControl(TViewer& viewer, TMainShell& shell, TGalaxySelection& selection);

    // Home: the view every set opens with (the start's rotation, the scene's centre) with the shown
    // set's own zoom and grid height, whatever the set shown before it left the bars at.
    void ReturnToOpenedView();
    // Turns and zooms the camera smoothly so that galaxy index is in view below the toolbar strip.
    // Gives the pose aimed at (the current one when the galaxy is well in view).
    TCameraPose ShowGalaxy(int index);
    // Moves the turning centre smoothly onto galaxy index (the pivot onto the galaxy), so that turning
    // and zooming keep it in the middle of the view, and frames it there: the camera comes nearer
    // (never farther) and turns about the vertical as little as it can so that as few other spheres
    // and labels as may be cover its sphere and label, and its label (its sphere, without one) is
    // at least ReadableHeight tall. Gives the pose aimed at.
    TCameraPose OrbitGalaxy(int index);
    static constexpr float ReadableHeight = 14; // pixels
    // Moves the centre and the zoom smoothly so that every galaxy is in view. Gives the pose aimed at.
    TCameraPose ShowAll();
    // Zooms by notches (positive: nearer) towards the point of the projected frame given, which
    // stays where it shows.
    void ZoomTowards(QPointF framePoint, double notches);
    // The camera position before the last step (after it), where there is one.
    bool StepBack();
    bool StepForward();
    bool Moving() const { return Move.state() == QAbstractAnimation::Running; }

    QAction* OrbitAction() const { return Orbit; }
    QAction* ShowAllAction() const { return All; }
    QAction* BackAction() const { return Back; }
    QAction* ForwardAction() const { return Forward; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A set is shown: the positions kept belong to the last set (a reload of the shown set keeps them).
    void SetShown();
    // Where the pivot stands on galaxy index with the angles, zoom and height of pose.
    TCameraPose PivotOn(int index, TCameraPose pose) const;
    // Before a move of the camera: the spin and the rock paused when it turns, the sweeps of the values
    // it moves stopped, a smooth move under way stopped.
    void PrepareMove(bool turn, bool zoom, bool grid);
    // The camera as it stands now becomes a step Back returns to (joined: within StepPause of the last
    // joined step of the same kind, which then makes no new step).
    enum class TStepKind { Separate, Wheel, Key };
    void RememberStep(TStepKind kind = TStepKind::Separate);
    // Back (from BackSteps to ForwardSteps) or forward: the camera goes to the last position of from,
    // exactly, and the one it left goes onto to.
    bool Step(std::vector<TCameraPose>& from, std::vector<TCameraPose>& to);
    void MoveSmoothly(const TCameraPose& to);
    void UpdateActions();

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    TGalaxySelection& Selection;
    QPointer<QObject> Input; // where the view's events arrive
    QAction* Orbit = nullptr;
    QAction* All = nullptr;
    QAction* Back = nullptr;
    QAction* Forward = nullptr;

    QString OpenedSet; // the set file the steps kept belong to
    QVariantAnimation Move;
    TCameraPose MoveFrom, MoveTo;

    std::vector<TCameraPose> BackSteps;
    std::vector<TCameraPose> ForwardSteps;
    TStepKind LastStepKind = TStepKind::Separate;
    QElapsedTimer SinceLastStep;

    Qt::MouseButton DragButton = Qt::NoButton;
    QPoint PressPoint;
    QPoint LastPoint;
    bool Dragging = false;
};
