// The scene's OpenGL widget: context set-up, the repaint hook, and the one cleanup path.
#include "SceneView.h"

#include "Object3D.h"
#include "SceneRenderer.h"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurfaceFormat>

#include <exception>

TSceneView::TSceneView(TScene& scene, TCamera& camera, QWidget* parent)
    : QOpenGLWidget(parent), Scene(scene), Camera(camera)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    setFormat(format);
    Scene.OnChanged = [this] { update(); };
}

TSceneView::~TSceneView()
{
    Cleanup();
    Scene.OnChanged = nullptr;
}

void TSceneView::SetBackgroundColor(unsigned argb)
{
    if (BackgroundColor == argb)
        return;
    BackgroundColor = argb;
    update();
}

void TSceneView::initializeGL()
{
    // A context made again (the widget moved to another window) starts from nothing.
    Cleanup();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TSceneView::Cleanup, Qt::UniqueConnection);
    auto* gl = QOpenGLVersionFunctionsFactory::get<GlFunctions>(context());
    if (!gl || !gl->initializeOpenGLFunctions())
        qFatal("Nebrivanta needs OpenGL 3.3 in the core profile, which this display does not offer.");
    // No exception may leave a Qt virtual: a program that does not compile is a broken build,
    // so the message goes out the fatal way.
    try {
        auto renderer = std::make_unique<TSceneRenderer>();
        renderer->Initialize(*gl);
        SceneRenderer = std::move(renderer);
    } catch (const std::exception& error) {
        qFatal("%s", error.what());
    }
}

void TSceneView::resizeGL(int, int)
{
    // The projections are made from the widget's size on every frame.
}

void TSceneView::paintGL()
{
    if (!SceneRenderer)
        return;
    SceneRenderer->Render(Scene, Camera, size(), devicePixelRatioF(), BackgroundColor);
}

void TSceneView::Cleanup()
{
    if (!SceneRenderer)
        return;
    makeCurrent();
    SceneRenderer->Release();
    SceneRenderer.reset();
    doneCurrent();
}
