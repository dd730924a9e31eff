// The OpenGL 3.3 core view of one TScene: draws the object tree each frame with one instanced
// draw per kind of object and material state, screen-projected objects in a second pass over
// the scene. The only place that includes OpenGL; it owns every GPU resource.
#pragma once

#include <QOpenGLWidget>

#include <memory>

class TScene;
class TCamera;
class SceneRenderer;

class TSceneView : public QOpenGLWidget {
    Q_OBJECT
public:
    // The scene and the camera must outlive the view. The view repaints when the scene reports a
    // change (TScene::OnChanged) or on resize; never in a busy loop.
    TSceneView(TScene& scene, TCamera& camera, QWidget* parent = nullptr);
    ~TSceneView() override;

    void SetBackgroundColor(unsigned argb);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void Cleanup();
    TScene& Scene;
    TCamera& Camera;
    unsigned BackgroundColor = 0xFF000000;
    std::unique_ptr<SceneRenderer> Renderer;
};
