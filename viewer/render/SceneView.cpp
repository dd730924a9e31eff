// The scene's OpenGL widget: context set-up, the repaint hook, and the one cleanup path.
#include "render/SceneView.h"

#include "render/SceneRenderer.h"
#include "scene/Object3D.h"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>

#include <exception>
#include <string>

#if defined(NEBRIVANTA_KEEP_GL_DRIVER_LOADED)
#include <dlfcn.h>

namespace {

// Under the leak checker only: the OpenGL driver is unloaded when the display closes at exit, and
// the few allocations it keeps for the life of the display would then be reported from a module the
// checker can no longer name, so they could not be told from ours. Loaded once more here and never
// unloaded, they keep their names.
const bool GlDriverKeptLoaded = [] {
    bool loaded = false;
    for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"}) {
        const std::string path = std::string(NEBRIVANTA_GL_DRIVER_DIRECTORY "/") + driver;
        loaded = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr || loaded;
    }
    return loaded;
}();

} // namespace
#endif

QSurfaceFormat SceneSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    return format;
}

TSceneView::TSceneView(TScene& scene, TCamera& camera, QWidget* parent)
    : QOpenGLWidget(parent), Scene(scene), Camera(camera)
{
    setFormat(SceneSurfaceFormat());
    Scene.OnChanged = [this] {
        if (RepaintHolds == 0)
            update();
    };
}

TSceneView::~TSceneView()
{
    // The base class destroys the context after this body has run, when this is no longer a
    // TSceneView: its end must not reach Cleanup then. Released here, while the view is whole.
    if (QOpenGLContext* current = context())
        disconnect(current, &QOpenGLContext::aboutToBeDestroyed, this, &TSceneView::Cleanup);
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

void TSceneView::HoldRepaints()
{
    ++RepaintHolds;
}

void TSceneView::ReleaseRepaints()
{
    Q_ASSERT(RepaintHolds > 0);
    if (RepaintHolds > 0 && --RepaintHolds == 0)
        update();
}

void TSceneView::initializeGL()
{
    // A context made again (the widget moved to another window) starts from nothing: the old
    // one announced its end through aboutToBeDestroyed, and Cleanup let go of everything then.
    Q_ASSERT_X(!SceneRenderer, "TSceneView::initializeGL", "the previous context's resources were not released");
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
    // No exception may leave a Qt virtual. The renderer raises none of its own (texts beyond its
    // pictures' room are left out); should memory run out, the frame is not drawn, the next
    // one starts from scratch, and the message is given once rather than on every frame.
    try {
        SceneRenderer->Render(Scene, Camera, size(), devicePixelRatioF(), BackgroundColor);
    } catch (const std::exception& error) {
        if (LastRenderError != error.what()) {
            LastRenderError = error.what();
            qWarning("%s", error.what());
        }
    }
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

void TSceneView::SetTidyLabels(const TTidyLabelSettings& settings)
{
    if (SceneRenderer)
        SceneRenderer->SetTidyLabels(settings);
    update();
}

bool TSceneView::LabelsSettling() const
{
    return SceneRenderer && SceneRenderer->LabelsSettling();
}
