// The camera by mouse and keys, always through the toolbar's track bars, so that their value labels,
// the labels' turn and the animations stay as the bars' own handlers make them. Left-drag turns the
// scene (horizontally through the Y angle bar, vertically through the X angle bar), the wheel zooms
// (the zoom bar), right-drag raises and lowers the grid (the grid-height bar). Arrow keys, Page Up/Down
// and +/- step the same bars; Home returns to the view the set opened with. A drag during the spin or
// the rock pauses it as its own button would; one during a sweep of the same bar stops the sweep as
// its own button would. ShowGalaxy turns and zooms the camera smoothly until a galaxy is well in view.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVariantAnimation>

class TForm1;
class TMainShell;
class TTrackBar;
class TViewer;

class TCameraControl : public QObject {
    Q_OBJECT
public:
    static constexpr double DegreesPerPixel = 0.4; // a drag's turn
    static constexpr double GridPerPixel = 0.1;    // a right-drag's rise, scene units
    static constexpr double ZoomPerWheelStep = 2;  // scene units per wheel notch (and per +/- key)
    static constexpr double AngleStep = 5;         // degrees per arrow key
    static constexpr double GridStep = 1;          // scene units per Page Up/Down
    static constexpr int MoveDuration = 500;       // milliseconds of ShowGalaxy's camera move

    TCameraControl(TViewer& viewer, TMainShell& shell);

    // The bars' values, as one view of the scene.
    struct TBars {
        double X = 0, Y = 0, Z = 0, Zoom = 0, Grid = 0;
    };
    TBars Bars() const;

    // Home: the rotation the bars had when the set was shown, its own zoom and grid height.
    void ReturnToOpenedView();
    // Turns and zooms the camera, through the bars over MoveDuration, so that galaxy index is in view
    // below the toolbar strip. Gives the bars aimed at (the current ones when the galaxy is well in view).
    TBars ShowGalaxy(int index);
    bool Moving() const { return Move.state() == QAbstractAnimation::Running; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Before a move of the camera: the spin and the rock paused (their pivot angle handed to the bars,
    // so the scene does not jump), the sweeps of the bars about to move stopped.
    // A set is shown: it opened with the rotation the bars have now.
    void RememberOpenedView();
    void PrepareMove(bool turn, bool zoom, bool grid);
    void SetBars(const TBars& bars);
    static void TurnBar(TTrackBar& bar, double degrees);

    TViewer& Viewer;
    TForm1& Form;
    QPointer<QObject> Input; // where the view's events arrive
    double OpenedX = 270, OpenedY = 0, OpenedZ = 0;
    QVariantAnimation Move;
    TBars MoveFrom, MoveTo;

    Qt::MouseButton DragButton = Qt::NoButton;
    QPoint PressPoint;
    QPoint LastPoint;
    bool Dragging = false;
};
