// The main window: its toolbar strip, its static 3D scene, the scene builder and every control
// handler. Its parts are declared grouped by the file that defines them. The state its handlers
// share (the shown set, its objects, sizes, switches, animations) is the viewer model's (Viewer).
//
// One window at a time: making a second window while one lives is refused (a fatal error). Windows
// made one after another are fine; each starts from its model reset.
#pragma once

#include "catalogue/GalaxySet.h"
#include "scene/FloatAnimation.h"
#include "scene/Object3D.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Controls.h"

#include <QWidget>

#include <memory>

class TSceneView;
class TSideArea;
class TForm2;

class TForm1 : public QWidget {
    Q_OBJECT

private:
    // Holds the one-window claim from before the window touches the shared state until after it has
    // torn everything down; the first member, so that it is made first and goes last.
    struct TOneWindowClaim {
        TOneWindowClaim();
        ~TOneWindowClaim();
        TOneWindowClaim(const TOneWindowClaim&) = delete;
        TOneWindowClaim& operator=(const TOneWindowClaim&) = delete;
    };
    TOneWindowClaim OneWindowClaim;
    // The model of a window made without one (tests and benchmarks): its own, for its lifetime.
    std::unique_ptr<TViewer> OwnViewer;

public:
    // The viewer model the window acts through; it outlives the window.
    TViewer& Viewer;

    // ---- Nebrivanta.cpp: construction, the static scene and its palette, the toolbar, the wiring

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
    ~TForm1() override; // frees the per-set objects before the scene goes

    // Points LightMaterialSource1 at the palette material of index (0 to 17); any other index
    // leaves it where it is.
    void SelectPaletteMaterial(PaletteIndex index);

    // Takes area (the panels beside the view) as a child, once: while it shows, it stands at the
    // right below the strip and the view narrows by its width; the strip keeps the whole width.
    void SetSideArea(TSideArea* area);

    // ---- StartUp.cpp: the set list, the Render button and the About button
    // Handlers ignore their sender, so none takes one.
    void Form3DCreate();
    void BtnRenderClick();
    void BnAboutClick();

    // ---- SceneBuilder.cpp: building and freeing the objects of a set
    void RenderGalaxies();
    // The same with the set already read (read is moved into Galaxies): nothing is read again.
    void RenderReadGalaxies(GalaxySet& read);
    void FreeGalaxies();

    // ---- SizeSteps.cpp: the size steps and the visibility switches
    void BtnLabelsOnOffClick();
    void BtnLinesOnOffClick();
    void BtnLegendOnOffClick();
    void BnZGridOnOffClick();
    void BnBitmapOnOffClick();
    void BnIncreaseLabelSizeClick();
    void BnDecreaseLabelSizeClick();
    void BnIncreaseLineWidthClick();
    void BnDecreaseLineWidthClick();
    void BnIncreaseGalaxySizeClick();
    void BnDecreaseGalaxySizeClick();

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
    void FloatAnimation1Process();
    void FloatAnimation1Finish();
    void FloatAnimation2Process();
    void FloatAnimation2Finish();
    void FloatAnimation3Process();
    void FloatAnimation4Process();

    // ---- The window's objects and controls, all made in Nebrivanta.cpp

    // The scene; declared first so that it outlives every object below.
    TScene Scene;

    // 3D objects of the static scene. TurningCentre carries the camera rig: the point the view turns
    // about (the scene's centre, or where the camera was told to orbit), Dummy1 raised over it.
    std::unique_ptr<TDummy> TurningCentre;
    std::unique_ptr<TDummy> Dummy1;
    std::unique_ptr<TCamera> Camera1;
    std::unique_ptr<TLight> Light1;
    std::unique_ptr<TLight> Light2;
    std::unique_ptr<TGrid3D> Grid3D1;
    std::unique_ptr<TPlane> Plane1;
    std::unique_ptr<TGrid3D> Grid3D2;
    std::unique_ptr<TCylinder> Cylinder1;
    std::unique_ptr<TCone> Cone1;
    std::unique_ptr<TText3D> Text3D1;
    std::unique_ptr<TCylinder> Cylinder2;
    std::unique_ptr<TCylinder> Cylinder3;
    std::unique_ptr<TCylinder> Cylinder4;
    std::unique_ptr<TText3D> Text3D2;

    // Material sources. LightMaterialSource1 is the current-material reference: it starts at the
    // window's own red material of that name (OwnLightMaterialSource1) and is re-pointed by
    // SelectPaletteMaterial; nothing points it back. LightMaterialSource01Red to ...DarkBlue are the
    // palette, indices 0 to 17, made from the one palette table in Nebrivanta.cpp.
    std::unique_ptr<TLightMaterialSource> LightMaterialSourceLabels;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourceCone;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourcePlane;
    std::unique_ptr<TLightMaterialSource> OwnLightMaterialSource1;
    TLightMaterialSource* LightMaterialSource1 = nullptr;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource01Red;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource02Redorange;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource03Orange;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource04Orangeyellow;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource05Yellow;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource06Yellowgreen;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource07Green;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource08Greenblue;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource09Blue;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource10Bluepurple;
    std::unique_ptr<TLightMaterialSource> LightMaterialSource11Purple;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourceBrown;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourceWhite;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourcePink;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourceSalmon;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourceGray;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourceDarkGray;
    std::unique_ptr<TLightMaterialSource> LightMaterialSourceDarkBlue;

    // Property animations (after the objects they animate, so they go first)
    std::unique_ptr<TFloatAnimation> FloatAnimation1; // Y spin on Dummy1's RotationAngle.Y
    std::unique_ptr<TFloatAnimation> FloatAnimation2; // X rock on Dummy1's RotationAngle.X
    std::unique_ptr<TFloatAnimation> FloatAnimation3; // zoom sweep on Camera1's Position.Z
    std::unique_ptr<TFloatAnimation> FloatAnimation4; // grid sweep on Dummy1's Position.Z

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
    // Every constructor comes here: with ownViewer, the window's own model; else *viewer.
    TForm1(std::unique_ptr<TViewer> ownViewer, TViewer* viewer, const QString& programDirectory,
           QWidget* parent);
    void CreateStaticScene();
    void CreateToolbar();
    void PlaceStripAndView();
    void ConnectHandlers();
    const QString RequestedProgramDirectory;
    TSideArea* SideArea = nullptr; // a child, once given

    // ---- SceneBuilder.cpp: read is the set to show, or null to read SetFilePath; the model is
    // busy while the objects are made or destroyed (the announcements come around that)
    void RenderReadGalaxies(GalaxySet* read);
    void BuildGalaxies(GalaxySet* read);
    void DestroyGalaxies();
    // Places the legend rows for the view's height: one column where they fit, as they were made;
    // a legend with more rows than the view holds goes on in further columns to the right.
    void PlaceLegendRows();

    // ---- RotationZoom.cpp
    // The axes of the pivot's angles that TurnLabelsWithPivot copies.
    enum TPivotAxes : unsigned { PivotX = 1u, PivotY = 2u, PivotZ = 4u, PivotXYZ = 7u };
    // Gives the two scene texts and every galaxy label made so far the pivot's angles on the given
    // axes, so that they face the camera: the track bars (and so every build) copy all three, the
    // spin's steps Y and the rock's X.
    void TurnLabelsWithPivot(unsigned axes);
    // The three angle value labels from the pivot's angles.
    void WriteAngleLabels();
    // Tells the model where the rig now stands (it announces a change only).
    void AnnounceCamera();
    // The model's camera changed: the turning centre and the bars take its values (the bars'
    // handlers move the pivot, the camera, the labels and the value labels).
    void FollowCamera();
    TCameraPose RigPose() const;
    TCameraPose ShownPose;        // the pose the rig was last told to the model at
    bool FollowingCamera = false; // FollowCamera is moving the rig
    bool AnnouncingRig = false;   // AnnounceCamera is telling the model where the rig is

    // ---- Animations.cpp
    // Stops the spin and the rock where they run, as their End buttons do but without rewriting the
    // angle labels: their finish handlers turn the pivot (and the labels) back.
    void StopSpinAndRock();
};
