// The main window: its toolbar strip above the view of the set's scene, and every control handler.
// It is a TSetScene (viewer/model/SetScene.h): the static scene, the palette, the scene builder and
// the rig are the scene's, and the window adds its controls, its view and the build's progress
// display. Its parts are declared grouped by the file that defines them. The state its handlers
// share (the shown set, its objects, sizes, switches, animations) is the viewer model's (Viewer).
//
// One window at a time: making a second window while one lives is refused (a fatal error). Windows
// made one after another are fine; each starts from its model reset.
#pragma once

#include "catalogue/GalaxySet.h"
#include "scene/FloatAnimation.h"
#include "scene/Object3D.h"
#include "viewer/model/SetScene.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Controls.h"

#include <QWidget>

#include <memory>

class TSceneView;
class TSideArea;
class TForm2;

// Holds the claim of the one main window from before the window touches the shared model until
// after it has torn everything down: a base of the window made before its scene.
class TOneWindowClaim {
protected:
    TOneWindowClaim();
    ~TOneWindowClaim();

public:
    TOneWindowClaim(const TOneWindowClaim&) = delete;
    TOneWindowClaim& operator=(const TOneWindowClaim&) = delete;
};

class TForm1 : public QWidget, private TOneWindowClaim, public TSetScene {
    Q_OBJECT

public:
    // ---- Nebrivanta.cpp: construction, the animations, the toolbar, the wiring

    // programDirectory: the folder holding the set list and the sets, ending in "/"; empty means
    // the executable's own folder. Construction runs Form3DCreate, which reads the set list and
    // renders the first set: it throws the user's message when that fails (start-up then shows it
    // and ends the program with exit code 1).
    // viewer: the run's model; without it the window makes a model of its own.
    TForm1(TViewer& viewer, const QString& programDirectory = {}, QWidget* parent = nullptr);
    explicit TForm1(const QString& programDirectory = {}, QWidget* parent = nullptr);
    // The window with its static scene and toolbar, before Form3DCreate has run: no set listed or
    // drawn yet. Form3DCreate may be called on it later, once.
    struct TWithoutStartUp {};
    TForm1(TViewer& viewer, TWithoutStartUp, const QString& programDirectory = {}, QWidget* parent = nullptr);
    TForm1(TWithoutStartUp, const QString& programDirectory = {}, QWidget* parent = nullptr);
    ~TForm1() override; // lets go of the scene before the scene goes

    // Takes area (the panels beside the view) as a child, once: while it shows, it stands at the
    // right below the strip and the view narrows by its width, keeping its frame: the area stands
    // over the frame's right-hand part, and nothing of the scene moves. The strip keeps the whole width.
    void SetSideArea(TSideArea* area);

    // ---- StartUp.cpp: the set list, the Render button and the About button
    // Handlers ignore their sender, so none takes one.
    void Form3DCreate();
    void BtnRenderClick();
    void BnAboutClick();

    // ---- The scene builder (RenderGalaxies, RenderReadGalaxies, FreeGalaxies) and the switches'
    // handlers (BtnLabelsOnOffClick, BtnLinesOnOffClick, BtnLegendOnOffClick, BnZGridOnOffClick,
    // BnBitmapOnOffClick) are the scene's, as they are.

    // ---- SizeSteps.cpp: the size steps, which also write their buttons and value labels
    void BnIncreaseLabelSizeClick() override;
    void BnDecreaseLabelSizeClick() override;
    void BnIncreaseLineWidthClick() override;
    void BnDecreaseLineWidthClick() override;
    void BnIncreaseGalaxySizeClick() override;
    void BnDecreaseGalaxySizeClick() override;

    // ---- RotationZoom.cpp: the rotation, zoom and grid-height track bars
    void SyncRotationFromTrackBars();
    void TBPositionZChange();
    void TBRaiseLowerGridAlongZChange();
    void TBRotXChange();
    void TBRotYChange();
    void TBRotZChange();

    // ---- Animations.cpp: the spin, the rock, the two sweeps and the speed presets
    void BnStartAnimationClick();
    void BnEndAnimationClick();
    void BnStartXAnimationClick();
    void BnEndXAnimationClick();
    void BnAnimateZoomClick();
    void BnAnimateZoomMINUSClick();
    void BnAnimateZGridClick();
    void BnAnimateZGridMINUSClick();
    void BnAnimationSpeed1Click();
    void BnAnimationSpeed2Click();
    void BnAnimationSpeed3Click();
    void BnAnimationSpeed4Click();
    void BnAnimationSpeed5Click();
    void BnAnimationSpeed6Click();
    void BnAnimationSpeed7Click();
    // The step handlers also write the value labels and bars (FloatAnimation1Finish and
    // FloatAnimation2Finish are the scene's, as they are).
    void FloatAnimation1Process() override;
    void FloatAnimation2Process() override;
    void FloatAnimation3Process() override;
    void FloatAnimation4Process() override;
    void StartSpin() override;
    void StartRock() override;
    void StartZoomSweep() override;
    void StartGridSweep() override;

    // ---- The window's objects and controls, all made in Nebrivanta.cpp (the scene's objects
    // and materials are the TSetScene's)

    // The viewport: the client area below the toolbar strip, projected as though the strip lay over it.
    TSceneView* Viewport = nullptr;

    // Toolbar strip and its groups (widgets, owned by Qt's parent tree)
    QWidget* Layer3D1 = nullptr;
    TFlowLayout* FlowLayout1 = nullptr;
    TLayout* Layout1 = nullptr;
    TLayout* Layout2 = nullptr;
    TLayout* Layout3 = nullptr;
    TLayout* Layout4 = nullptr;
    TLayout* Layout5 = nullptr;
    TLayout* Layout6 = nullptr;

    // Layout1: set selection, rendering, zoom and grid height
    TComboBox* CBxGalaxySet = nullptr;
    TButton* BtnRender = nullptr;
    TProgressBar* ProgBar_Render = nullptr;
    TLabel* LbCameraZ = nullptr;
    TTrackBar* TBPositionZ = nullptr;
    TLabel* LbCameraZValue = nullptr;
    TLabel* LbRaiseLowerZGrid = nullptr;
    TTrackBar* TBRaiseLowerGridAlongZ = nullptr;
    TLabel* LbRaiseLowerGridAlongZ = nullptr;
    TColorBox* ColBx_AnimateZoomPLUS = nullptr;
    TButton* BnAnimateZoom = nullptr;
    TColorBox* ColBx_AnimateZoomMINUS = nullptr;
    TButton* BnAnimateZoomMINUS = nullptr;
    TColorBox* ColBx_AnimateZGridPLUS = nullptr;
    TButton* BnAnimateZGrid = nullptr;
    TColorBox* ColBx_AnimateZGridMINUS = nullptr;
    TButton* BnAnimateZGridMINUS = nullptr;

    // Layout2: the two turning animations and the speed presets
    TLabel* LbXYAnimations = nullptr;
    TColorBox* ColBxYAnimation = nullptr;
    TButton* BnStartAnimation = nullptr;
    TButton* BnEndAnimation = nullptr;
    TColorBox* ColBxXAnimation = nullptr;
    TButton* BnStartXAnimation = nullptr;
    TButton* BnEndXAnimation = nullptr;
    TLabel* lb_speed = nullptr;
    TColorBox* ColBx_AnimationSpeed1 = nullptr;
    TColorBox* ColBx_AnimationSpeed2 = nullptr;
    TColorBox* ColBx_AnimationSpeed3 = nullptr;
    TColorBox* ColBx_AnimationSpeed4 = nullptr;
    TColorBox* ColBx_AnimationSpeed5 = nullptr;
    TColorBox* ColBx_AnimationSpeed6 = nullptr;
    TColorBox* ColBx_AnimationSpeed7 = nullptr;
    TButton* BnAnimationSpeed1 = nullptr;
    TButton* BnAnimationSpeed2 = nullptr;
    TButton* BnAnimationSpeed3 = nullptr;
    TButton* BnAnimationSpeed4 = nullptr;
    TButton* BnAnimationSpeed5 = nullptr;
    TButton* BnAnimationSpeed6 = nullptr;
    TButton* BnAnimationSpeed7 = nullptr;

    // Layout4: turning the scene
    TLabel* LbRotateAbout = nullptr;
    TLabel* LbRotateAboutX = nullptr;
    TTrackBar* TBRotX = nullptr;
    TLabel* LbXRotValue = nullptr;
    TLabel* LbRotateAboutY = nullptr;
    TTrackBar* TBRotY = nullptr;
    TLabel* LbYRotValue = nullptr;
    TLabel* LbRotateAboutZ = nullptr;
    TTrackBar* TBRotZ = nullptr;
    TLabel* LbZRotValue = nullptr;

    // Layout5: size steps and switches
    TLabel* LbLabels = nullptr;
    TButton* BtnLabelsOnOff = nullptr;
    TButton* BnIncreaseLabelSize = nullptr;
    TButton* BnDecreaseLabelSize = nullptr;
    TLabel* LbCurrentLabelSize = nullptr;
    TLabel* LbLines = nullptr;
    TButton* BtnLinesOnOff = nullptr;
    TButton* BnIncreaseLineWidth = nullptr;
    TButton* BnDecreaseLineWidth = nullptr;
    TLabel* LbCurrentLineSize = nullptr;
    TLabel* LbSpheres = nullptr;
    TButton* BnIncreaseGalaxySize = nullptr;
    TButton* BnDecreaseGalaxySize = nullptr;
    TLabel* LbCurrentSphereSize = nullptr;
    TLabel* LbLegend = nullptr;
    TButton* BtnLegendOnOff = nullptr;
    TLabel* Lbz0Grid = nullptr;
    TButton* BnZGridOnOff = nullptr;

    // Layout6: the map switch and the About button
    TLabel* LbBitmap = nullptr;
    TButton* BnBitmapOnOff = nullptr;
    TButton* BnAbout = nullptr;

    // The About window, made after the main window (start-up), hidden until "About".
    TForm2* Form2 = nullptr;

protected:
    // ---- Nebrivanta.cpp
    void resizeEvent(QResizeEvent* event) override; // the strip along the top, the view below it

private:
    // ---- Nebrivanta.cpp
    // Every constructor comes here: viewer, or null for a model of the window's own.
    TForm1(TViewer* viewer, const QString& programDirectory, QWidget* parent);
    void GuardAnimationHandlers();
    int LegendFrameHeight() const override { return height(); }
    void CreateToolbar();
    void PlaceStripAndView();
    void ConnectHandlers();
    const QString RequestedProgramDirectory;
    TSideArea* SideArea = nullptr; // a child, once given

    // ---- BuildProgress.cpp: what a build shows in the window: the sets' size steps on the value
    // labels, the progress display over the zoom and grid-height controls (the view's repaints held
    // until the build or free that showed it ends), and the rig set from the track bars
    void ShowSizeSteps() override;
    void ShowProgress(const QString& caption) override;
    void StepProgress(int item, int count) override;
    void HideProgress() override;
    void ProgressOver() override;
    void TurnRigAfterBuild() override;
    bool RepaintsHeld = false;

    // ---- RotationZoom.cpp
    // The rig moves as the bars are set: their handlers move it.
    void SetRigValues(const TRigValues& values) override;
    TRigValues RigValues() const override;
    void RigMoved() override { AnnounceCamera(); }
    // The three angle value labels from the pivot's angles.
    void WriteAngleLabels();
    // Tells the model where the rig now stands (it announces a change only).
    void AnnounceCamera();
    // The model's camera changed: the turning centre and the bars take its values (the bars'
    // handlers move the pivot, the camera, the labels and the value labels).
    void FollowCamera();
    TCameraPose ShownPose;        // the pose the rig was last told to the model at
    bool FollowingCamera = false; // FollowCamera is moving the rig
    bool AnnouncingRig = false;   // AnnounceCamera is telling the model where the rig is

    // ---- SizeSteps.cpp: one step of one size, its buttons and value label written, announced.
    void StepSizeShown(TSizeTarget target, int direction);

    // ---- Animations.cpp
    // Stops the spin and the rock where they run, as their End buttons do but without rewriting the
    // angle labels: their finish handlers turn the pivot (and the labels) back.
    void StopSpinAndRock();
};
