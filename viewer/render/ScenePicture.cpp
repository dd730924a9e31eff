// The off-screen context, framebuffer and renderer of scene pictures.
#include "render/ScenePicture.h"

#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "scene/Object3D.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// Draws a scene into an image through an OpenGL context of its own. The constructor checks the
// size, then makes surface, context, framebuffer and renderer in that order, as each needs the
// ones before it. Draw makes the context current, renders into the framebuffer, reads the pixels
// back and turns them upright. The look and label settings are handed to the renderer beforehand
// and hold for later pictures. Failures here are thrown, and guard objects let go of the context
// on each way out.
[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The limit itself still fits: with 16384, a side of 16384 passes and 16385 does not.
bool Fits(QSize pixels, int limit)
{
    return pixels.width() <= limit && pixels.height() <= limit;
}

} // namespace

// Declared in the order they are made, so that each goes while the context is still current.
struct TScenePicture::TGl {
    QOffscreenSurface Surface;
    QOpenGLContext Context;
    GlFunctions* Functions = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> Framebuffer;
    TSceneRenderer Renderer;
    // Tells the destructor whether Initialize ran to its end, as the constructor can throw before
    // that.
    bool RendererMade = false;

    // Also runs when the TScenePicture constructor throws after making Gl, so it must cope with a
    // half-built state.
    ~TGl()
    {
        if (!Context.makeCurrent(&Surface))
            return; // nothing can be released without the context; it goes with it
        // The renderer's destructor asserts that Release has run, and Release needs the current
        // context.
        if (RendererMade)
            Renderer.Release();
        // Freed here by hand, because members are destroyed only after this body, when the context
        // is no longer current.
        Framebuffer.reset();
        Context.doneCurrent();
    }
};

TScenePicture::TScenePicture(QSize logicalSize, double scale, QSize pixels)
    : LogicalSize(logicalSize), Scale(scale), PixelSize(FramebufferPixels(logicalSize, scale, pixels))
{
    // Written as !(scale > 0) so that NaN is refused too. PixelSize can be empty though the
    // logical size is not: 1 x 1 at 0.4 rounds to 0 x 0.
    if (logicalSize.isEmpty() || !(scale > 0) || PixelSize.isEmpty())
        Fail(QStringLiteral("A picture needs a size of at least one pixel"));
    if (!Fits(PixelSize, MaxPictureSide))
        Fail(QStringLiteral("A picture of %1 x %2 pixels is larger than %3 pixels a side")
                 .arg(PixelSize.width())
                 .arg(PixelSize.height())
                 .arg(MaxPictureSide));

    Gl = std::make_unique<TGl>();
    // The formats must be set before create, which reads them.
    Gl->Surface.setFormat(SceneSurfaceFormat());
    Gl->Surface.create();
    Gl->Context.setFormat(SceneSurfaceFormat());
    if (!Gl->Context.create() || !Gl->Context.makeCurrent(&Gl->Surface))
        Fail(QStringLiteral("The display offers no OpenGL context to draw the picture in"));
    // Lets go of the context on return and on each throw below. In a throw it runs before Gl is
    // destroyed, whose destructor makes the context current again.
    struct TDoneCurrent {
        QOpenGLContext& Context;
        ~TDoneCurrent() { Context.doneCurrent(); }
    } doneCurrent{Gl->Context};

    Gl->Functions = QOpenGLVersionFunctionsFactory::get<GlFunctions>(&Gl->Context);
    if (!Gl->Functions || !Gl->Functions->initializeOpenGLFunctions())
        Fail(QStringLiteral("Drawing the picture needs OpenGL 3.3 in the core profile, which this display does not offer"));
    GLint renderbufferLimit = 0;
    GLint textureLimit = 0;
    GLint viewportLimits[2] = {0, 0};
    Gl->Functions->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferLimit);
    Gl->Functions->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit);
    Gl->Functions->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportLimits);
    // The colour goes into a texture and the depth into a renderbuffer, so both limits count. Both
    // sides are held to the smallest value: a viewport limit of 16384 x 8192 allows 8192 either
    // way.
    const int displayLimit = std::min({renderbufferLimit, textureLimit, viewportLimits[0], viewportLimits[1]});
    if (!Fits(PixelSize, displayLimit))
        Fail(QStringLiteral("This display draws pictures of at most %1 pixels a side, not %2 x %3")
                 .arg(displayLimit)
                 .arg(PixelSize.width())
                 .arg(PixelSize.height()));

    QOpenGLFramebufferObjectFormat format;
    // The renderer's depth test needs this attachment; a framebuffer object has none by default.
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    // Eight bits of alpha are kept for transparent pictures.
    format.setInternalTextureFormat(GL_RGBA8);
    Gl->Framebuffer = std::make_unique<QOpenGLFramebufferObject>(PixelSize, format);
    if (!Gl->Framebuffer->isValid())
        Fail(QStringLiteral("There is not enough memory to draw a picture of %1 x %2 pixels")
                 .arg(PixelSize.width())
                 .arg(PixelSize.height()));
    Gl->Renderer.Initialize(*Gl->Functions);
    Gl->RendererMade = true;
}

// Defined here, where TGl is complete, as unique_ptr needs that to delete it.
TScenePicture::~TScenePicture() = default;

void TScenePicture::MakeCurrent()
{
    // Between pictures the event loop may run and make the view's context current.
    if (!Gl->Context.makeCurrent(&Gl->Surface))
        Fail(QStringLiteral("The display's OpenGL context for the picture was lost"));
}

void TScenePicture::SetLook(TPictureLook look)
{
    // The look is stored because Draw reads the background from it. The calls below must use Look,
    // as the parameter has been moved from.
    Look = std::move(look);
    Gl->Renderer.SetInk(InkFor(Look.Background));
    Gl->Renderer.SetLeftOut(Look.LeftOut);
}

void TScenePicture::SetTidyLabels(TTidyLabelSettings settings, const TLabelPlacement* placement)
{
    // Makes the renderer end all fades within the frame, since a single picture has no later
    // frames to finish them.
    settings.Settled = true;
    settings.ExcludedTop = 0; // a picture has no strip over its top
    if (placement)
        Gl->Renderer.SetTidyLabels(std::move(settings), *placement);
    else
        Gl->Renderer.SetTidyLabels(std::move(settings));
}

QImage TScenePicture::Draw(const TScene& scene, const TCamera& camera)
{
    // Only an alpha of exactly 0 counts as transparent; 0x01000000 already gives the opaque
    // format.
    const bool transparent = (Look.Background >> 24) == 0;
    QImage picture(PixelSize, transparent ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    // QImage reports a failed allocation by being null. Checked before the context is made
    // current, so there is nothing to undo.
    if (picture.isNull())
        throw std::bad_alloc();
    MakeCurrent();
    struct TDoneCurrent {
        QOpenGLContext& Context;
        ~TDoneCurrent() { Context.doneCurrent(); }
    } doneCurrent{Gl->Context};
    if (!Gl->Framebuffer->bind())
        Fail(QStringLiteral("The picture's framebuffer cannot be drawn into"));

    // The scene's change marks are the view's: the picture's renderer is told what changed since
    // its own last frame (its first frame builds everything).
    const unsigned changes = scene.ChangesSince(DrawnRevision);
    // Stored before drawing: should Render throw, the renderer keeps its whole rebuild due, so the
    // next picture misses no change.
    DrawnRevision = scene.Revision();
    Gl->Renderer.SetMoving(false);
    Gl->Renderer.Render(scene, changes, camera, LogicalSize, Scale, Look.Background, PixelSize);

    GlFunctions& gl = *Gl->Functions;
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Must come before the framebuffer is released, as it reads from the bound one. Both image
    // formats hold bytes in the order R, G, B, A, and four-byte pixels fill each row without
    // padding, so the rows match QImage's.
    gl.glReadPixels(0, 0, PixelSize.width(), PixelSize.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    Gl->Framebuffer->release();
    picture.mirror(); // OpenGL's rows run from the bottom up
    return picture;
}
