// The OpenGL 3.3 core view of one TScene: draws the object tree with one draw per kind of object,
// screen-projected objects in a second pass over the scene. The only widget that
// includes OpenGL; through its TSceneRenderer it owns every GPU resource.
#pragma once

#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <memory>
#include <string>

class TScene;
class TCamera;
class TSceneRenderer;
struct TTidyLabelSettings;

// The OpenGL format of the scene view: 3.3 core, a depth buffer, no multisampling (it costs several
// times a frame on a software rasteriser, and the renderer smooths its own edges), and not
// forward-compatible, so that lines may be wider than a pixel (slim cylinders and labels square to
// the screen are drawn as wide lines, which a software rasteriser fills as one primitive instead of
// two triangles). Programs set it as the default before the application object exists, so that
// every context, the window's own among them, takes it.
QSurfaceFormat SceneSurfaceFormat();

class TSceneView : public QOpenGLWidget {
    Q_OBJECT
public:
    // The scene and the camera must outlive the view. The view repaints when the scene reports a
    // change (it takes TScene::OnChanged, and clears it again when it goes) or on resize; never
    // in a busy loop. Multisampling stays off: the shaders smooth their own edges.
    TSceneView(TScene& scene, TCamera& camera, QWidget* parent = nullptr);
    ~TSceneView() override;

    void SetBackgroundColor(unsigned argb);

    // While any hold lasts, changes to the scene schedule no repaint (a build in steps would
    // otherwise be drawn half-made at every step); releasing the last hold schedules one.
    void HoldRepaints();
    void ReleaseRepaints();
    bool RepaintsHeld() const { return RepaintHolds > 0; }

    // The renderer, once initializeGL has run (nullptr before), for tests and benchmarks.
    const TSceneRenderer* Renderer() const { return SceneRenderer.get(); }

    // Tidy labels, forwarded to the renderer (see TSceneRenderer::SetTidyLabels); a renderer made
    // later (a new context) starts with them off. LabelsSettling: a fade runs or a placement is
    // due, so RepaintLabels is worth calling again soon.
    void SetTidyLabels(const TTidyLabelSettings& settings);
    bool LabelsSettling() const;
    void RepaintLabels() { update(); }

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    // Releases every GPU resource with the context current; reached from the destructor and
    // from the context's aboutToBeDestroyed (the context can go before the widget, for example
    // when the widget moves to another window). Safe to run twice.
    void Cleanup();
    TScene& Scene;
    TCamera& Camera;
    unsigned BackgroundColor = 0xFF000000;
    int RepaintHolds = 0;
    std::unique_ptr<TSceneRenderer> SceneRenderer;
    std::string LastRenderError;
};
