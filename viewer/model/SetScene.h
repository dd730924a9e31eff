// The scene a galaxy set is shown in, with no widget in it: the static objects (the camera rig, the
// lights, the grids, the axis arrow, the scale bar, the map plane), the materials and the palette,
// the builder that turns the model's set into objects and frees them, what the switches and the
// size steps do to the objects, and the rig's moves. The main window is one (it adds its toolbar
// and its view, and shows the build's progress); a run that only writes pictures or movies makes
// one alone and draws it offscreen.
//
// The objects keep the names the window has always given them (Dummy1, Camera1, Grid3D2, ...).
#pragma once

#include "catalogue/GalaxySet.h"
#include "scene/FloatAnimation.h"
#include "scene/Object3D.h"
#include "viewer/model/Viewer.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TSetScene {
public:
    // viewer: the run's model; null: a model of the scene's own, for its lifetime. The model is
    // reset first (whatever an earlier scene left in it goes).
    explicit TSetScene(TViewer* viewer = nullptr);
    virtual ~TSetScene(); // frees the set's objects before the static ones
    TSetScene(const TSetScene&) = delete;
    TSetScene& operator=(const TSetScene&) = delete;

private:
    std::unique_ptr<TViewer> OwnViewer; // before Viewer, which may refer to it

public:
    // The viewer model the scene is built from; it outlives the scene.
    TViewer& Viewer;

    // ---- SceneBuilder.cpp: building and freeing the objects of a set. The model is busy while
    // they are made or destroyed; SetShown, SetFreeing and SetFreed come around that.
    void RenderGalaxies(); // reads SetFilePath
    // The same with the set already read (read is moved into Galaxies): nothing is read again.
    void RenderReadGalaxies(GalaxySet& read);
    void FreeGalaxies();

    // Points LightMaterialSource1 at the palette material of index (0 to 17); any other index
    // leaves it where it is.
    void SelectPaletteMaterial(PaletteIndex index);

    // Places the legend rows for the view's height (LegendFrameHeight): one column where they fit,
    // as they were made; a legend with more rows than the view holds goes on in further columns to
    // the right.
    void PlaceLegendRows();
    // The height of the frame the legend is placed for, window pixels, where no view says it.
    int FrameHeight = 800;

    // ---- SetScene.cpp: the switches and the size steps as they act on the objects. These
    // handlers walk the arrays with ForEachLiveGalaxy: they may run in the middle of a build or a
    // free while the progress display lets events through. Each announces its change.
    virtual void BtnLabelsOnOffClick();
    virtual void BtnLinesOnOffClick();
    virtual void BtnLegendOnOffClick();
    virtual void BnZGridOnOffClick();
    virtual void BnBitmapOnOffClick();
    virtual void BnIncreaseLabelSizeClick();
    virtual void BnDecreaseLabelSizeClick();
    virtual void BnIncreaseLineWidthClick();
    virtual void BnDecreaseLineWidthClick();
    virtual void BnIncreaseGalaxySizeClick();
    virtual void BnDecreaseGalaxySizeClick();

    // ---- The camera rig. The values of the toolbar's track bars, each NaN where it is to stay.
    struct TRigValues {
        double RotationX, RotationY, RotationZ; // degrees, 0 to 359
        double CameraZ;                         // scene units, -120 to -10
        double GridHeight;                      // scene units, -50 to 50
    };
    // Moves the rig as the track bars do: each value kept within its bar's range, the pivot's
    // angles given to the labels, the model told. The window sets its bars, whose handlers do so.
    virtual void SetRigValues(const TRigValues& values);
    // The values the rig was last set to, as the bars hold them (an animation may have turned the
    // pivot away since): alone, where the rig stands.
    virtual TRigValues RigValues() const;
    // Where the rig stands, as the model keeps a pose.
    TCameraPose RigPose() const;
    // Keeps thing, which draws into Scene (the ruler of a scene drawn alone), for the scene's
    // lifetime: it goes before any object of the scene.
    void Attach(std::unique_ptr<QObject> thing);
    // Moves the rig's turning centre to (x, y, z), scene units, as a move of the rig: the model is
    // told where it stands.
    void SetTurningCentre(float x, float y, float z);

    // ---- The animations' handlers: each step turns the labels with the pivot (the spin Y, the
    // rock X) or tells the model where the sweep has moved the rig; the spin and the rock turn the
    // pivot back when they are stopped.
    virtual void FloatAnimation1Process();
    virtual void FloatAnimation1Finish();
    virtual void FloatAnimation2Process();
    virtual void FloatAnimation2Finish();
    virtual void FloatAnimation3Process();
    virtual void FloatAnimation4Process();
    // Start the spin, the rock, the zoom sweep (towards -10) or the grid sweep (towards 50) where it
    // does not run already (the spin and the rock never together), as their buttons do; the window
    // presses its buttons.
    virtual void StartSpin();
    virtual void StartRock();
    virtual void StartZoomSweep();
    virtual void StartGridSweep();

    // ---- The objects (SetScene.cpp makes them)

    // The scene; declared first so that it outlives every object below.
    TScene Scene;

    // TurningCentre carries the camera rig: the point the view turns about (the scene's centre,
    // or where the camera was told to orbit), Dummy1 raised over it.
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
    // scene's own red material of that name (OwnLightMaterialSource1) and is re-pointed by
    // SelectPaletteMaterial; nothing points it back. LightMaterialSource01Red to ...DarkBlue are the
    // palette, indices 0 to 17, made from the one palette table in SetScene.cpp.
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

    // Property animations, after the objects they animate, so they go first. None runs at start;
    // the handlers start, pause and stop them. The trigger names a state of the pivot that nothing sets.
    std::unique_ptr<TFloatAnimation> FloatAnimation1; // Y spin on Dummy1's RotationAngle.Y
    std::unique_ptr<TFloatAnimation> FloatAnimation2; // X rock on Dummy1's RotationAngle.X
    std::unique_ptr<TFloatAnimation> FloatAnimation3; // zoom sweep on Camera1's Position.Z
    std::unique_ptr<TFloatAnimation> FloatAnimation4; // grid sweep on Dummy1's Position.Z

protected:
    // The axes of the pivot's angles that TurnLabelsWithPivot copies.
    enum TPivotAxes : unsigned { PivotX = 1u, PivotY = 2u, PivotZ = 4u, PivotXYZ = 7u };
    // Gives the two scene texts and every galaxy label made so far the pivot's angles on the given
    // axes, so that they face the camera: the track bars (and so every build) copy all three, the
    // spin's steps Y and the rock's X. Then RigMoved.
    void TurnLabelsWithPivot(unsigned axes);
    // The rig has moved: the model is told where it stands.
    virtual void RigMoved();

    // What the size buttons step.
    enum class TSizeTarget { Labels, Lines, Spheres };
    // One step of one size, up (direction +1) or down (-1), within 0 to 16, put onto the objects;
    // whether the step changed. Announces nothing.
    bool StepSize(TSizeTarget target, int direction);

    // The frame's height, window pixels: the view's, or FrameHeight alone.
    virtual int LegendFrameHeight() const { return FrameHeight; }

    // ---- What a build shows beyond the scene; alone, the scene shows none of it.
    // The three size steps the set brought.
    virtual void ShowSizeSteps() {}
    // The progress display of a large build or free: shown with its caption (the view's repaints
    // held from then on), stepped (item is 1-based, of count items; it may let events through),
    // hidden; ProgressOver comes at the end of the build or free that showed it, however it ends.
    virtual void ShowProgress(const QString& caption) { static_cast<void>(caption); }
    virtual void StepProgress(int item, int count)
    {
        static_cast<void>(item);
        static_cast<void>(count);
    }
    virtual void HideProgress() {}
    virtual void ProgressOver() {}
    // The last step of a build: the pivot takes the rotation bars' values and the labels turn
    // with it. Alone, the pivot keeps its angles.
    virtual void TurnRigAfterBuild();

private:
    std::vector<std::unique_ptr<QObject>> Attached;
    class TProgressShown;
    void CreateStaticScene();
    void ReleaseStaticScene();
    void RenderReadGalaxies(GalaxySet* read); // read: the set to show, or null to read SetFilePath
    void BuildGalaxies(GalaxySet* read);
    void DestroyGalaxies();
};
