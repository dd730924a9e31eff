// The OpenGL 3.3 core view of one TScene: draws the object tree with one draw per kind of object,
// screen-projected objects in a second pass over the scene. The only widget that includes OpenGL;
// through its TSceneRenderer it owns every GPU resource.
//
// The drawing surface is a native window of its own inside the widget (a window container), so
// frames go to the screen directly instead of through a composition pass of the whole top-level
// window. Mouse, wheel and key events over the view therefore arrive at InputWindow(), not at the
// widget.
#pragma once

#include "render/FrameDetail.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QWindow;
class TCamera;
class TScene;
class TSceneRenderer;
class TSceneSurface;
struct TTidyLabelSettings;

// The OpenGL format of the scene view: 3.3 core, a depth buffer, no multisampling (it costs several
// times a frame on a software rasteriser, and the renderer smooths its own edges), and not
// forward-compatible, so that lines may be wider than a pixel (slim cylinders and labels square to
// the screen are drawn as wide lines, which a software rasteriser fills as one primitive instead of
// two triangles). Programs set it as the default before the application object exists, so that
// every context takes it.
QSurfaceFormat SceneSurfaceFormat();

class TSceneView : public QWidget {
    Q_OBJECT
public:
    // The scene and the camera must outlive the view. The view repaints when the scene reports a
    // change (it takes TScene::OnChanged, and clears it again when it goes), when it is shown and
    // on resize; never in a busy loop.
    TSceneView(TScene& scene, TCamera& camera, QWidget* parent = nullptr);
    ~TSceneView() override;

    void SetBackgroundColor(unsigned argb);

    // While any hold lasts, changes to the scene schedule no repaint (a build in steps would
    // otherwise be drawn half-made at every step); releasing the last hold schedules one.
    void HoldRepaints();
    void ReleaseRepaints();
    bool RepaintsHeld() const { return RepaintHolds > 0; }

    // The frame the scene is projected into may reach above the view: a window whose toolbar
    // covers the top of its client area shows the view below the toolbar, projected as though it
    // spanned the whole client area. hiddenTop: the frame's rows above the view, logical pixels.
    void SetHiddenTop(int hiddenTop);
    // The frame may reach beyond the view's right edge too: a panel standing beside the view keeps
    // the frame it narrows the view for, so that nothing in the scene moves or changes its size
    // when the panel comes or goes. hiddenRight: the frame's columns right of the view, logical
    // pixels (the pictures of the frame's right-hand corners stand left of them).
    void SetHiddenRight(int hiddenRight);
    // View-local point + FrameOffset() = the point in the frame, the coordinates of
    // TCamera::ProjectToWindow with FrameSize().
    QPoint FrameOffset() const { return {0, HiddenTop}; }
    QSize FrameSize() const { return size() + QSize(HiddenRight, HiddenTop); }

    // The native window the view draws in: it receives the view's mouse, wheel and key events
    // (event filters go on it, and test events are sent to it).
    QWindow* InputWindow() const;

    // Schedules a frame (several requests before it is drawn make one).
    void RequestFrame();
    // Draws a frame at once, at full resolution, if the view is on screen; returns when it is there.
    void DrawNow();
    // The scene as the view shows it at rest, at full resolution, drawn off screen: what a frame
    // drawn now at rest puts on the screen. Empty when no OpenGL context can be made.
    QImage GrabFramebuffer();

    // The renderer, once the first frame or grab has made it (nullptr before), for tests and
    // benchmarks.
    const TSceneRenderer* Renderer() const { return SceneRenderer.get(); }

    // Frames drawn while the scene moves: see TFrameDetail. The budget is what a frame in motion
    // may cost before it is drawn smaller (tests make it tiny to force the reduced frames).
    void SetMovingFrameBudget(double ms) { Detail.SetBudget(ms); }
    struct TFrameRecord {
        std::size_t FullFrames = 0;
        std::size_t ReducedFrames = 0;
        double LastScale = 1;      // of the last frame drawn
        double LastFrameMs = 0;    // start of its drawing to the screen
    };
    const TFrameRecord& Frames() const { return Record; }
    double FullFrameMs() const { return Detail.FullFrameMs(); } // the last full frame's

    // How long after the last change of a motion without a running animation the full frame
    // comes (an animation's end brings it at once).
    static constexpr int SettleMs = 50;
    // A change of placement this soon after the last change was on the screen goes on its motion.
    static constexpr int MotionGapMs = 150;

    // Tidy labels, forwarded to the renderer (see TSceneRenderer::SetTidyLabels), and kept for a
    // renderer made later (a new context). While labels settle (a fade runs or a placement is
    // due) the view draws another frame every LabelsSettleMs.
    void SetTidyLabels(const TTidyLabelSettings& settings);
    bool LabelsSettling() const;
    static constexpr int LabelsSettleMs = 30;

signals:
    // A frame reached the screen.
    void frameSwapped();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TSceneSurface;
    void ChangeArrived();
    void Paint(bool reduceAllowed);
    // Swaps in the frame drawn while the window around the view was not yet shown.
    void ShowWithheldFrame();
    // What follows a frame's swap: its record, the settling timers, frameSwapped.
    void FrameShown(double ms, double scale, bool moving, unsigned changes, bool animating);
    void SettleTick();
    // Whether the top-level window around the view is on the screen, its own parts painted; if
    // not, a frame is requested once it is.
    bool WindowAroundShown();
    // Makes the context current on the surface (the window when it exists, else an off-screen
    // one), making the context and the renderer on first use. False when no context can be made.
    bool MakeCurrent();
    void DrawScaled(double scale);
    // The programs only frames in motion use, made once the first frame is on the screen.
    void MakeMotionPrograms();
    // Releases every GPU resource with the context current. Safe to run twice.
    void Cleanup();

    TScene& Scene;
    TCamera& Camera;
    TSceneSurface* Surface = nullptr; // owned by the container below
    QWidget* Container = nullptr;
    std::unique_ptr<QOpenGLContext> Context;
    std::unique_ptr<QOffscreenSurface> Offscreen;
    std::unique_ptr<QOpenGLFramebufferObject> Reduced; // the picture of reduced frames
    std::unique_ptr<TSceneRenderer> SceneRenderer;
    unsigned BackgroundColor = 0xFF000000;
    int RepaintHolds = 0;
    int HiddenTop = 0;
    int HiddenRight = 0;
    std::string LastRenderError;

    TFrameDetail Detail;
    TFrameRecord Record;
    QElapsedTimer Clock;          // since the view was made
    qint64 LastChangeAt = -1;          // when the changes the next frame draws began
    qint64 PreviousChangeShownAt = -1; // when the last frame that drew changes was on the screen
    bool FramePosted = false; // a frame request waits in the event queue
    bool PreviousFrameAnimated = false; // an animation ran when the last frame with changes was drawn
    bool AnimationWasRunning = false;
    bool LastFrameMoving = false; // the last frame was drawn as part of a motion
    QPointer<QWindow> WatchedTop; // the top-level window whose expose a frame waits for
    // A frame drawn into the back buffer before the window around was shown, still the scene's
    // picture (nothing changed, no frame asked for since): its size in device pixels, the changes
    // it drew and how long its drawing took.
    bool FrameWithheld = false;
    QSize WithheldSize;
    unsigned WithheldChanges = 0;
    double WithheldMs = 0;
    QTimer Settle; // watches, after a reduced frame, for the motion's end
    QTimer LabelsSettle; // the next frame while tidied labels settle
    std::unique_ptr<TTidyLabelSettings> Tidy; // as last set, for a renderer made later
};
