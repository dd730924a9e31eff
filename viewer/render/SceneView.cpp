// The scene's view: a native OpenGL window in a container widget, its context, the repaint hook,
// the reduced frames of a moving scene, and the one cleanup path.
#include "render/SceneView.h"

#include "render/SceneRenderer.h"
#include "scene/FloatAnimation.h"
#include "scene/Object3D.h"
#include "scene/StartTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLVersionFunctionsFactory>
#include <QWindow>

#include <cmath>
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

// The native window the view draws in: it only hands its expose and update requests to the view.
class TSceneSurface : public QWindow {
public:
    explicit TSceneSurface(TSceneView& view) : View(view)
    {
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(SceneSurfaceFormat());
    }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (isExposed())
            View.Paint(false);
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            View.FramePosted = false;
            View.Paint(true);
            return true;
        }
        return QWindow::event(event);
    }

public:
    // The size (device pixels) of the last frame swapped onto the window.
    QSize SwappedSize;

private:
    TSceneView& View;
};

TSceneView::TSceneView(TScene& scene, TCamera& camera, QWidget* parent)
    : QWidget(parent), Scene(scene), Camera(camera)
{
    Clock.start();
    Surface = new TSceneSurface(*this);
    Container = QWidget::createWindowContainer(Surface, this);
    // A click gives the view the keyboard; whether Tab stops at it too is for the window around to
    // choose, with the view's place in its Tab order.
    Container->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(Container);
    Scene.OnChanged = [this] { ChangeArrived(); };
    LabelsSettle.setSingleShot(true);
    LabelsSettle.setInterval(LabelsSettleMs);
    connect(&LabelsSettle, &QTimer::timeout, this, &TSceneView::RequestFrame);
    Settle.setInterval(16);
    connect(&Settle, &QTimer::timeout, this, &TSceneView::SettleTick);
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
    RequestFrame();
}

void TSceneView::HoldRepaints()
{
    ++RepaintHolds;
}

void TSceneView::ReleaseRepaints()
{
    Q_ASSERT(RepaintHolds > 0);
    if (RepaintHolds > 0 && --RepaintHolds == 0)
        RequestFrame();
}

void TSceneView::SetHiddenTop(int hiddenTop)
{
    hiddenTop = std::max(0, hiddenTop);
    if (HiddenTop == hiddenTop)
        return;
    HiddenTop = hiddenTop;
    RequestFrame();
}

void TSceneView::SetHiddenRight(int hiddenRight)
{
    hiddenRight = std::max(0, hiddenRight);
    if (HiddenRight == hiddenRight)
        return;
    HiddenRight = hiddenRight;
    if (SceneRenderer)
        SceneRenderer->SetHiddenRight(HiddenRight);
    RequestFrame();
}

QWindow* TSceneView::InputWindow() const
{
    return Surface;
}

void TSceneView::RequestFrame()
{
    FrameWithheld = false;
    // Posted rather than asked of the platform (QWindow::requestUpdate), which waits a further
    // 5 ms on X11 before it delivers the request: the frame comes as soon as the event loop is
    // free. Requests before it is drawn make one frame.
    if (FramePosted)
        return;
    FramePosted = true;
    QCoreApplication::postEvent(Surface, new QEvent(QEvent::UpdateRequest));
}

void TSceneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrameWithheld = false;
    Container->setGeometry(rect());
}

bool TSceneView::WindowAroundShown()
{
    // The view's window is a child window of the top-level one: the display shows a frame drawn
    // into it at once, while the menu bar, the strip and everything else around it are painted
    // only as the top-level window's expose is handled, which may come after the view's own. No
    // frame is drawn before that expose; the withheld one is drawn right after it is handled, and
    // so reaches the screen after everything around it.
    QWindow* top = window()->windowHandle();
    if (!top || top == Surface || top->isExposed())
        return true;
    if (WatchedTop != top) {
        if (WatchedTop)
            WatchedTop->removeEventFilter(this);
        WatchedTop = top;
        top->installEventFilter(this);
    }
    return false;
}

bool TSceneView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != WatchedTop || event->type() != QEvent::Expose || !WatchedTop->isExposed())
        return QWidget::eventFilter(watched, event);
    // The top-level window paints everything around the view as it handles its expose; the
    // frame withheld until then follows at once, before anything else runs.
    QObject* top = WatchedTop;
    WatchedTop->removeEventFilter(this);
    WatchedTop = nullptr;
    top->event(event);
    MarkStart("window around painted");
    // A scene being built (repaints held) is drawn when the build releases it. The withheld frame
    // is still the scene's picture when nothing changed since: it is shown as it was drawn.
    if (Surface->isExposed() && RepaintHolds == 0) {
        if (FrameWithheld && Scene.Changes() == 0 && WithheldSize == Surface->size() * Surface->devicePixelRatio())
            ShowWithheldFrame();
        else
            Paint(false);
    }
    return true;
}

void TSceneView::ChangeArrived()
{
    FrameWithheld = false;
    LastChangeAt = Clock.elapsed();
    if (RepaintHolds == 0)
        RequestFrame();
}

bool TSceneView::MakeCurrent()
{
    QSurface* surface = Surface->handle() ? static_cast<QSurface*>(Surface) : nullptr;
    if (!surface) {
        if (!Offscreen) {
            Offscreen = std::make_unique<QOffscreenSurface>(Surface->screen());
            Offscreen->setFormat(SceneSurfaceFormat());
            Offscreen->create();
        }
        surface = Offscreen.get();
    }
    if (!Context) {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(SceneSurfaceFormat());
        if (!context->create())
            return false;
        Context = std::move(context);
    }
    if (!Context->makeCurrent(surface))
        return false;
    if (SceneRenderer)
        return true;
    MarkStart("context");
    auto* gl = QOpenGLVersionFunctionsFactory::get<GlFunctions>(Context.get());
    if (!gl || !gl->initializeOpenGLFunctions())
        qFatal("Nebrivanta needs OpenGL 3.3 in the core profile, which this display does not offer.");
    // No exception may leave a Qt event handler: a program that does not compile is a broken
    // build, so the message goes out the fatal way.
    try {
        auto renderer = std::make_unique<TSceneRenderer>();
        renderer->Initialize(*gl);
        if (Tidy)
            renderer->SetTidyLabels(*Tidy);
        renderer->SetHiddenRight(HiddenRight);
        SceneRenderer = std::move(renderer);
        MarkStart("renderer");
    } catch (const std::exception& error) {
        qFatal("%s", error.what());
    }
    return true;
}

void TSceneView::Paint(bool reduceAllowed)
{
    if (!Surface->isExposed() || !MakeCurrent())
        return;
    if (!WindowAroundShown()) {
        // Drawn as it would be, into the back buffer, and not shown yet: once the window around
        // has painted, it is swapped in as drawn, or drawn again should anything have changed.
        const unsigned changes = Scene.Changes();
        QElapsedTimer timer;
        timer.start();
        try {
            SceneRenderer->SetMoving(false);
            DrawScaled(1);
            // llvmpipe rasterises on its own threads from the flush on, while the window around
            // is painted; the swap then only waits for what is left.
            Context->functions()->glFlush();
            FrameWithheld = true;
            WithheldChanges = changes;
            WithheldMs = double(timer.nsecsElapsed()) / 1e6;
            WithheldSize = Surface->size() * Surface->devicePixelRatio();
        } catch (const std::exception&) {
        }
        MarkStart("frame withheld");
        return;
    }
    FrameWithheld = false;
    QElapsedTimer timer;
    timer.start();

    // A frame is part of a motion when it only moves things (nothing made, freed or recoloured)
    // and an animation runs, or the change came soon after the last frame that drew a change was
    // on the screen. A motion an animation drove ends with the animation: its last change (a stop
    // puts the value to its end) is drawn in full at once.
    const unsigned changes = Scene.Changes();
    const bool animating = TAnimationClock::Instance().HasRunning();
    const bool moving = reduceAllowed && changes == ChangeTransform &&
                        (animating || (!PreviousFrameAnimated && PreviousChangeShownAt >= 0 &&
                                       LastChangeAt - PreviousChangeShownAt < MotionGapMs));
    const double scale = Detail.NextScale(moving);
    SceneRenderer->SetMoving(moving);

    // No exception may leave a Qt event handler. The renderer raises none of its own (texts beyond
    // its pictures' room are left out); should memory run out, the frame is not drawn, the next
    // one starts from scratch, and the message is given once rather than on every frame.
    try {
        DrawScaled(scale);
    } catch (const std::exception& error) {
        if (LastRenderError != error.what()) {
            LastRenderError = error.what();
            qWarning("%s", error.what());
        }
    }
    Context->swapBuffers(Surface);
    if (StartTraceOn() && Record.FullFrames + Record.ReducedFrames < 5)
        MarkStart("frame shown");
    FrameShown(double(timer.nsecsElapsed()) / 1e6, scale, moving, changes, animating);
}

void TSceneView::ShowWithheldFrame()
{
    FrameWithheld = false;
    if (!MakeCurrent())
        return;
    QElapsedTimer timer;
    timer.start();
    Context->swapBuffers(Surface);
    MarkStart("withheld frame shown");
    FrameShown(WithheldMs + double(timer.nsecsElapsed()) / 1e6, 1, false, WithheldChanges, false);
}

void TSceneView::FrameShown(double ms, double scale, bool moving, unsigned changes, bool animating)
{
    // Mesa's software drawables take a new window size only at a swap: the first frame swapped
    // after a resize was drawn into a buffer of the old size, and shows rows of the wrong height
    // until another frame comes. One follows it.
    const QSize swapped = Surface->size() * Surface->devicePixelRatio();
    if (swapped != Surface->SwappedSize) {
        if (!Surface->SwappedSize.isEmpty())
            RequestFrame();
        Surface->SwappedSize = swapped;
    }
    if (changes != 0) {
        PreviousChangeShownAt = Clock.elapsed();
        PreviousFrameAnimated = animating;
    }
    Detail.Record(scale, ms);
    Record.LastScale = scale;
    Record.LastFrameMs = ms;
    // A frame in motion (reduced, or drawn the quick way at full size) is followed by one at rest.
    LastFrameMoving = moving;
    if (Record.ReducedFrames + Record.FullFrames == 0)
        QTimer::singleShot(0, this, &TSceneView::MakeMotionPrograms);
    if (scale < 1)
        ++Record.ReducedFrames;
    else
        ++Record.FullFrames;
    if (scale < 1 || moving) {
        AnimationWasRunning = animating;
        Settle.start();
    } else {
        Settle.stop();
    }
    // Tidied labels fade and are placed again as the view rests: frames follow until they settle.
    if (SceneRenderer && SceneRenderer->LabelsSettling())
        LabelsSettle.start();
    emit frameSwapped();
}

void TSceneView::MakeMotionPrograms()
{
    if (!SceneRenderer || !MakeCurrent())
        return;
    // As at the renderer's making: a program that does not compile is a broken build.
    try {
        SceneRenderer->MakeMotionPrograms();
    } catch (const std::exception& error) {
        qFatal("%s", error.what());
    }
}

void TSceneView::DrawScaled(double scale)
{
    const qreal ratio = Surface->devicePixelRatio();
    if (scale >= 1) {
        Context->functions()->glBindFramebuffer(GL_FRAMEBUFFER, Context->defaultFramebufferObject());
        SceneRenderer->Render(Scene, Camera, FrameSize(), ratio, BackgroundColor);
        return;
    }
    // Drawn into a smaller picture with the frame's rows above the view cut off as on screen,
    // then stretched over the window.
    const qreal reducedRatio = ratio * scale;
    const QSize picture(std::max(1, int(std::lround(width() * reducedRatio))),
                        std::max(1, int(std::lround(height() * reducedRatio))));
    if (!Reduced || Reduced->size() != picture)
        Reduced = std::make_unique<QOpenGLFramebufferObject>(picture, QOpenGLFramebufferObject::Depth);
    Reduced->bind();
    SceneRenderer->Render(Scene, Camera, FrameSize(), reducedRatio, BackgroundColor);
    Reduced->release();
    const QSize window(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, QRect(QPoint(), window), Reduced.get(), QRect(QPoint(), picture),
                                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void TSceneView::SettleTick()
{
    // After a reduced frame: the full one comes once the motion has ended, that is at once when
    // the animation that drove it has stopped, else once no change came for a while. A change
    // still waiting for its frame means the motion goes on.
    const bool animating = TAnimationClock::Instance().HasRunning();
    const bool animationEnded = AnimationWasRunning && !animating;
    AnimationWasRunning = animating;
    if (Scene.Changes() != 0 || (Record.LastScale >= 1 && !LastFrameMoving))
        return;
    const qint64 quiet = Clock.elapsed() - LastChangeAt;
    if (animationEnded || quiet >= (animating ? MotionGapMs : SettleMs)) {
        Settle.stop();
        if (!Surface->isExposed())
            return;
        Paint(false);
    }
}

void TSceneView::DrawNow()
{
    Paint(false);
}

QImage TSceneView::GrabFramebuffer()
{
    if (!MakeCurrent())
        return {};
    const qreal ratio = Surface->devicePixelRatio();
    const QSize picture(std::max(1, int(std::lround(width() * ratio))), std::max(1, int(std::lround(height() * ratio))));
    // On screen, the frame is drawn where the window's frames are, in its back buffer, and read
    // back without being shown: the drawing then goes exactly as a frame's does (llvmpipe has drawn
    // labels that are wide lines differently into a picture of our own right after a window frame).
    // Off screen, into a picture of our own.
    std::unique_ptr<QOpenGLFramebufferObject> offscreen;
    auto* gl = Context->functions();
    FrameWithheld = false; // the back buffer is drawn over
    if (Surface->isExposed()) {
        gl->glBindFramebuffer(GL_FRAMEBUFFER, Context->defaultFramebufferObject());
    } else {
        offscreen = std::make_unique<QOpenGLFramebufferObject>(picture, QOpenGLFramebufferObject::Depth);
        offscreen->bind();
    }
    try {
        SceneRenderer->SetMoving(false);
        SceneRenderer->Render(Scene, Camera, FrameSize(), ratio, BackgroundColor);
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
    QImage image(picture, QImage::Format_RGBA8888);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    if (offscreen)
        offscreen->release();
    image = image.mirrored().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

void TSceneView::Cleanup()
{
    Settle.stop();
    if (!SceneRenderer && !Reduced)
        return;
    if (Context && MakeCurrent()) {
        Reduced.reset();
        if (SceneRenderer)
            SceneRenderer->Release();
        Context->doneCurrent();
    }
    Reduced.reset();
    SceneRenderer.reset();
}

void TSceneView::SetTidyLabels(const TTidyLabelSettings& settings)
{
    Tidy = std::make_unique<TTidyLabelSettings>(settings);
    if (SceneRenderer)
        SceneRenderer->SetTidyLabels(settings);
    RequestFrame();
}

bool TSceneView::LabelsSettling() const
{
    return SceneRenderer && SceneRenderer->LabelsSettling();
}
