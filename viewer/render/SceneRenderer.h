// Turns a TScene into GL draws: one set of batches per pass (the camera pass in scene units, then
// the screen pass in window pixels over it), brought up to date from the scene's change marks.
// Knows nothing of widgets; TSceneView drives it.
#pragma once

#include "render/ConeBatch.h"
#include "render/CylinderBatch.h"
#include "render/FrameStages.h"
#include "render/GlResources.h"
#include "render/GlyphAtlas.h"
#include "render/GridBatch.h"
#include "render/LabelPlacement.h"
#include "render/PassView.h"
#include "render/PlaneBatch.h"
#include "render/ScreenPictureBatch.h"
#include "render/ScreenTextBatch.h"
#include "render/SphereBatch.h"
#include "render/TextBatch.h"

#include <QElapsedTimer>
#include <QOpenGLShaderProgram>

#include <memory>
#include <vector>

class TSceneRenderer {
public:
    TSceneRenderer();
    ~TSceneRenderer();
    TSceneRenderer(const TSceneRenderer&) = delete;
    TSceneRenderer& operator=(const TSceneRenderer&) = delete;

    // With the context current: compiles the programs and makes the buffers. Throws
    // std::runtime_error with the driver's log when a program fails.
    void Initialize(GlFunctions& gl);
    // With the context current: compiles the programs that only frames in motion use, unless
    // made already. The first frame in motion makes them; a view makes them once its first frame
    // is shown, so that the start does not wait for them and the first turn need not either.
    void MakeMotionPrograms();
    // With the context current: releases every GPU object. Safe to run twice, or before Initialize.
    void Release();

    // Reads the scene's change marks, rebuilds what they call for (the lists of objects on a
    // content change, the per-object placements on any change), clears the marks and draws into
    // the bound framebuffer. size: the viewport in logical pixels.
    void Render(TScene& scene, const TCamera& camera, QSize size, qreal pixelRatio, TAlphaColor background);
    // The same for a second drawer of a scene whose marks are another's (a view's): changes are
    // what changed since this renderer's last frame (TScene::ChangesSince), and the scene's own
    // marks are left alone. framebuffer: the device pixels drawn into, where they are not size
    // times pixelRatio rounded (a picture of an exact size).
    void Render(const TScene& scene, unsigned changes, const TCamera& camera, QSize size, qreal pixelRatio,
                TAlphaColor background, QSize framebuffer = {});

    // Whether the next frames are part of a motion (the camera, the pivot or the labels turning):
    // such frames may be drawn the quick way, from what the GPU already holds where the objects
    // kept their places, with the depth order of the last frame at rest. The first frame not in
    // motion is drawn exactly as though none had been.
    void SetMoving(bool moving) { Moving = moving; }

    // Tidy labels (see TTidyLabelSettings): from the next frame on, the camera pass's labels are
    // placed so that none covers another and fade in and out; switched off, every label is drawn
    // again exactly as before. Switching on starts from every label shown.
    void SetTidyLabels(TTidyLabelSettings settings);
    bool TidyLabels() const { return Tidy.On; }
    const TTidyLabelSettings& TidyLabelSettings() const { return Tidy; }
    // Tidy labels on, going on from placement (another renderer's of the same scene): the labels
    // it shows keep their places first, as in the frame it was made for.
    void SetTidyLabels(TTidyLabelSettings settings, const TLabelPlacement& placement);
    // Pictures for a page: the ink of texts and grid lines (see TInk), and objects left out of the
    // frames with everything under them (a legend, a title). Both take effect from the next frame.
    void SetInk(TInk ink);
    // The frame's columns at its right edge that something stands over (logical pixels; a panel
    // over the view): the pictures of the right-hand corners keep clear of them. From the next frame.
    void SetHiddenRight(int pixels) { HiddenRight = pixels; }
    void SetLeftOut(std::vector<const TObject3D*> objects);

    // Whether a later frame would draw the labels otherwise (a fade runs, or the view has moved
    // since the last placement): the view's owner repaints again soon while this holds.
    bool LabelsSettling() const;
    // The last placement, by the camera pass's labels' order.
    const TLabelPlacement& LabelPlacement() const { return Placement; }

    // What the last frame drew, for tests and benchmarks.
    struct TStatistics {
        std::size_t Spheres = 0;
        std::size_t Cylinders = 0;
        std::size_t CylinderLines = 0; // slim cylinders drawn as wide lines
        std::size_t CylinderBands = 0; // slim cylinders drawn as bands
        std::size_t CylinderThinLines = 0; // of CylinderLines: thin lines, in motion
        std::size_t Labels = 0;
        std::size_t LabelsDrawn = 0; // of Labels: not turned away, nor left out by tidying
        std::size_t LabelLines = 0;
        bool SpheresAsPoints = false;   // the last frame's camera-pass spheres: points (in motion)
        bool LabelsTurnedOnGpu = false; // the last frame's labels: corners made on the GPU (in motion)
        std::size_t LabelLeaders = 0; // lines from labels moved aside to their own places // labels drawn as wide lines
        std::size_t Rebuilds = 0;        // content rebuilds so far
        std::size_t TransformUpdates = 0; // placement updates so far
        int TextureUploads = 0;           // map pictures sent to the GPU so far
        std::size_t LabelPlacements = 0;  // tidy-label passes so far
        double LabelPlacementMs = 0;      // the last one: rectangles, ranks and placing
        TFrameStages Stages;              // of the last frame
    };
    TStatistics Statistics() const;
    // Where the last frame drew the scene's screen pictures (device pixels, y down), in their order.
    std::vector<QRect> ScreenPicturePlaces() const { return ScreenPictures.Places(); }

private:
    struct TPass {
        TSphereBatch Spheres;
        TCylinderBatch Cylinders;
        TConeBatch Cones;
        TGridBatch Grids;
        TPlaneBatch Planes;
        TTextBatch Texts;
        std::vector<const TLight*> Lights;
    };
    void CreatePass(TPass& pass);
    void ReleasePass(TPass& pass);
    // Whether each pass's spheres and cylinders are the ones last placed (their placements stand
    // when nothing moved), in the order CameraPass, ScreenPass.
    struct TCollected {
        bool Spheres[2] = {false, false};
        bool Cylinders[2] = {false, false};
    };
    TCollected Collect(const TScene& scene);
    void DrawPass(TPass& pass, const TPassView& view);
    // Runs one stage of the frame, adding its CPU time (and with stage timing, its time until the
    // GPU has finished it) to the frame's account.
    template <typename Work>
    void Stage(TFrameStage stage, Work&& work);
    void UploadAtlas();
    void TidyCameraLabels(const TPassView& cameraView, QSize size, unsigned changes);

    GlFunctions* Gl = nullptr;
    std::unique_ptr<QOpenGLShaderProgram> SphereProgram;
    std::unique_ptr<QOpenGLShaderProgram> SpherePointProgram;
    std::unique_ptr<QOpenGLShaderProgram> CylinderProgram;
    std::unique_ptr<QOpenGLShaderProgram> SlimLineProgram;
    std::unique_ptr<QOpenGLShaderProgram> SlimBandProgram;
    std::unique_ptr<QOpenGLShaderProgram> SlimThinProgram;
    std::unique_ptr<QOpenGLShaderProgram> MeshProgram;
    std::unique_ptr<QOpenGLShaderProgram> PlaneProgram;
    std::unique_ptr<QOpenGLShaderProgram> LineProgram;
    std::unique_ptr<QOpenGLShaderProgram> TextLineProgram;
    std::unique_ptr<QOpenGLShaderProgram> TextQuadProgram;
    std::unique_ptr<QOpenGLShaderProgram> TurnedTextLineProgram;
    std::unique_ptr<QOpenGLShaderProgram> TurnedTextQuadProgram;
    std::unique_ptr<QOpenGLShaderProgram> ScreenTextProgram;
    std::unique_ptr<QOpenGLShaderProgram> ScreenPictureProgram;
    float MaxLineWidth = 1; // device pixels
    TGlBuffer Corners;
    TGlTexture AtlasTexture;
    QSize AtlasSize;
    TGlyphAtlas Atlas;
    TPass CameraPass;
    TPass ScreenPass;
    TScreenTextBatch ScreenTexts; // the screen pass's texts
    TScreenPictureBatch ScreenPictures; // the scene's pictures over the frame
    int HiddenRight = 0;
    TTidyLabelSettings Tidy;
    TInk Ink;
    std::vector<const TObject3D*> LeftOut;
    TLabelPlacement Placement;
    std::vector<TLabelCandidate> Candidates;
    std::vector<const TText3D*> CandidateTexts;
    std::vector<TLabelRank> CandidateRanks;
    std::vector<QRectF> SphereSquares; // of the camera pass, for the labels moved aside
    QElapsedTimer SteadyClock;
    QSize PlacedSize;
    bool MovedSincePlacement = false;
    std::size_t PlacementCount = 0;
    double LastPlacementMs = 0;
    bool FadesApplied = false; // the camera pass's texts carry a placement's fades
    bool NeedsRebuild = true;
    bool Moving = false;
    bool PlacedMoving = false; // the last placement was a frame in motion's
    QSize LastSize;          // of the last frame's viewport
    QSize LastFramebuffer;   // the device pixels it covered
    qreal LastPixelRatio = 0; // of the last frame
    std::size_t RebuildCount = 0;
    std::size_t TransformUpdateCount = 0;
    TFrameStages Stages; // of the frame being drawn, then of the last one
};
