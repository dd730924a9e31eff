// Drawing the scene into an offscreen framebuffer at a multiple of the view's size, and writing it.
#include "viewer/features/ExportPicture.h"

#include "catalogue/FileReplacement.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/features/GalaxyLooks.h"
#include "viewer/features/MainShell.h"
#include "viewer/window/Nebrivanta.h"
#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "viewer/features/ShowSet.h"
#include "viewer/features/TidyLabels.h"
#include "viewer/model/Viewer.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLVersionFunctionsFactory>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

namespace {

// Draws the scene into an offscreen framebuffer, reads the pixels back into an image and writes
// that image to a file. RenderScenePicture does the drawing with an OpenGL context and a renderer
// of its own; WritePicture encodes the result in memory and hands the bytes to ReplaceFile. The
// menu path (AskWhereToExport, then Export) and the command-line path (ExportSetPicture) both meet
// in these two functions. Failures travel as exceptions, so a step that fails leaves the later
// ones undone, and guard objects give OpenGL and the scene back their state on the way out.
constexpr TAlphaColor ViewBackground = 0xFF000000; // the window's view is black behind the scene
constexpr int ExportScales[] = {1, 2, 4};

// Callers go straight on after a failed check without a return of their own, so this must not come
// back.
[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

bool Fits(QSize pixels, int limit)
{
    return pixels.width() <= limit && pixels.height() <= limit;
}

} // namespace

// Checks the size, sets up context, framebuffer and renderer, draws once and copies the pixels
// out. The locals are destroyed in reverse order of declaration: change marks first, then the
// renderer's resources, the framebuffer, the current context and last the context itself. Moving a
// declaration changes that order.
QImage RenderScenePicture(TForm1& form, QSize logicalSize, int scale, const TTidyLabelSettings* tidyLabels)
{
    const QSize pixels = logicalSize * scale;
    if (logicalSize.isEmpty() || scale < 1)
        Fail(QStringLiteral("A picture needs a size of at least one pixel"));
    // Checked before any OpenGL work, as it needs no display: 5000 x 3000 at scale 4 would be
    // 20000 x 12000 and is refused here.
    if (!Fits(pixels, MaxPictureSide))
        Fail(QStringLiteral("A picture of %1 x %2 pixels is larger than %3 pixels a side")
                 .arg(pixels.width())
                 .arg(pixels.height())
                 .arg(MaxPictureSide));

    QOffscreenSurface surface;
    surface.setFormat(SceneSurfaceFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(SceneSurfaceFormat());
    if (!context.create() || !context.makeCurrent(&surface))
        Fail(QStringLiteral("The display offers no OpenGL context to draw the picture in"));
    // Declared in the order they are made, so that each goes while the context is still current.
    struct TDoneCurrent {
        QOpenGLContext& Context;
        ~TDoneCurrent() { Context.doneCurrent(); }
    } doneCurrent{context};

    auto* gl = QOpenGLVersionFunctionsFactory::get<GlFunctions>(&context);
    if (!gl || !gl->initializeOpenGLFunctions())
        Fail(QStringLiteral("Drawing the picture needs OpenGL 3.3 in the core profile, which this display does not offer"));
    GLint renderbufferLimit = 0;
    GLint textureLimit = 0;
    GLint viewportLimits[2] = {0, 0};
    gl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferLimit);
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit);
    gl->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportLimits);
    // The colour goes into a texture and the depth into a renderbuffer, and the viewport must
    // cover both, so the smallest of the limits decides.
    const int displayLimit = std::min({renderbufferLimit, textureLimit, viewportLimits[0], viewportLimits[1]});
    if (!Fits(pixels, displayLimit))
        Fail(QStringLiteral("This display draws pictures of at most %1 pixels a side, not %2 x %3")
                 .arg(displayLimit)
                 .arg(pixels.width())
                 .arg(pixels.height()));

    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setInternalTextureFormat(GL_RGBA8);
    // Stays bound from here on: both the drawing and glReadPixels work on it.
    QOpenGLFramebufferObject framebuffer(pixels, format);
    if (!framebuffer.isValid() || !framebuffer.bind())
        Fail(QStringLiteral("There is not enough memory to draw a picture of %1 x %2 pixels")
                 .arg(pixels.width())
                 .arg(pixels.height()));
    // QImage reports failed memory by being null instead of throwing, so the check below turns
    // that into an exception before anything writes into bits().
    QImage picture(pixels, QImage::Format_RGBX8888);
    if (picture.isNull())
        throw std::bad_alloc();

    TSceneRenderer renderer;
    // Calls Release even when Initialize or Render throws, while the context is still current.
    struct TRelease {
        TSceneRenderer& Renderer;
        ~TRelease() { Renderer.Release(); }
    } release{renderer};
    renderer.Initialize(*gl);
    // Labels tidied in the view are tidied in the picture, where the view placed them, settled.
    if (tidyLabels) {
        // Settings given by the caller win over the view's and come without an earlier placement.
        renderer.SetTidyLabels(*tidyLabels);
    } else if (const TSceneRenderer* view = form.Viewport ? form.Viewport->Renderer() : nullptr;
               view && view->TidyLabels()) {
        // A copy, so that the changes for the picture leave the view's own settings alone.
        TTidyLabelSettings tidy = view->TidyLabelSettings();
        tidy.Settled = true;
        tidy.ExcludedTop = 0; // the picture has no strip over its top
        renderer.SetTidyLabels(std::move(tidy), view->LabelPlacement());
    }
    // The renderer takes the scene's change marks as it draws; the view's own renderer has not seen
    // them yet, so they are given back.
    struct TKeepChanges {
        // Scene has to stay declared before Pending, whose initialiser reads it. The object must
        // also be made before Render, or the marks would already be gone when they are noted.
        TScene& Scene;
        unsigned Pending = Scene.Changes();
        ~TKeepChanges()
        {
            if (Pending)
                Scene.MarkChanged(Pending);
        }
    } keepChanges{form.Scene};
    renderer.Render(form.Scene, *form.Camera1, logicalSize, scale, ViewBackground);

    // Four bytes a pixel make every row a multiple of 4, so rows follow each other without
    // padding, as in the 32-bit QImage: 3 pixels take 12 bytes in both.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, pixels.width(), pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    picture.mirror(); // OpenGL's rows run from the bottom up
    return picture;
}

QByteArray PictureFormatFor(const QString& path)
{
    // Just the part after the last dot counts, in lower case: "field.v2.TIF" gives "tif", which
    // becomes "tiff" below.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return "png";
    const QByteArray format = suffix == QStringLiteral("jpeg") ? QByteArray("jpg")
                              : suffix == QStringLiteral("tif") ? QByteArray("tiff")
                                                                : suffix.toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        QStringList known;
        // The message offers only those of the common endings that the installed Qt plugins can
        // write.
        for (const char* name : {"png", "jpg", "bmp", "tiff", "webp"})
            if (QImageWriter::supportedImageFormats().contains(name))
                known.append(QStringLiteral(".") + QLatin1String(name));
        Fail(QStringLiteral("Cannot write the picture \"%1\": pictures of type .%2 cannot be written; "
                            "end the name in %3")
                 .arg(QDir::toNativeSeparators(path), BoundedMessageText(suffix, 20), known.join(QStringLiteral(", "))));
    }
    return format;
}

void WritePicture(const QImage& picture, const QString& path)
{
    // Comes first so that an unusable ending throws before any encoding.
    const QByteArray format = PictureFormatFor(path);
    // Made in memory first: the file itself is written by the one writer of files, which replaces
    // it whole and says in plain words why it could not (a full disk, a pipe, a folder).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        Fail(QStringLiteral("Cannot write the picture \"%1\": %2")
                 .arg(QDir::toNativeSeparators(path), writer.errorString()));
    // The length is passed along because picture data contains zero bytes, at which a plain C
    // string would end.
    ReplaceFile(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())),
                "the picture");
}

// Follows a fixed order: the set is read and shown first, then coloured, since the colouring
// applies to the set in the viewer; ShowGalaxyLooks then carries it to the scene objects, and only
// after that are label settings taken and the picture drawn.
void ExportSetPicture(const QString& setFile, const QString& output, int scale, QSize size, bool tidyLabels,
                      const TColouring* colouring)
{
    PictureFormatFor(output); // an ending that cannot be written is refused before anything is drawn
    TForm1 form(TForm1::TWithoutStartUp{});
    TViewer& viewer = form.Viewer;
    viewer.ProgramDirectory = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    TReadSet read = ReadSet(setFile, viewer.ProgramDirectory);
    ShowReadSet(form, read);
    if (colouring)
        viewer.SetColouring(*colouring);
    ShowGalaxyLooks(form);
    const TTidyLabelSettings tidy = TTidyLabels::SettledSettings(viewer);
    WritePicture(RenderScenePicture(form, size, scale, tidyLabels ? &tidy : nullptr), output);
}

// Text that is no number and numbers outside ExportScales fail alike: "2x" does not convert, "3"
// converts but is not in the list.
int ParseExportScale(const QString& text)
{
    bool number = false;
    const int scale = text.toInt(&number);
    if (!number || std::find(std::begin(ExportScales), std::end(ExportScales), scale) == std::end(ExportScales))
        Fail(QStringLiteral("--scale takes 1, 2 or 4, not \"%1\"").arg(text));
    return scale;
}

QSize ParseExportSize(const QString& text)
{
    // At most five digits a side keep toInt from overflowing. "1920x1080" passes; "0x600" matches
    // but is an empty size, and "20000x10" exceeds MaxPictureSide, so both are refused.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Without a match the default QSize is -1 x -1, which counts as empty and so fails the check
    // below. The scale is not considered here; RenderScenePicture checks the multiplied size.
    const QSize size = match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    if (size.isEmpty() || !Fits(size, MaxPictureSide))
        Fail(QStringLiteral("--size takes WIDTHxHEIGHT in pixels, each 1 to %1, not \"%2\"").arg(MaxPictureSide).arg(text));
    return size;
}

TExportPicture::TExportPicture(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    auto* exportPicture = new QAction(QStringLiteral("&Export Picture..."), this);
    exportPicture->setShortcut(Qt::CTRL | Qt::Key_E);
    connect(exportPicture, &QAction::triggered, this, Guarded([this](bool) { AskWhereToExport(); }));
    // The shell inserts both entries ahead of its closing ones, so they stand above Quit,
    // separator first.
    Shell.AddSeparator(TMainShell::TMenu::File);
    Shell.AddAction(TMainShell::TMenu::File, exportPicture);
}

// Does nothing while the viewer is busy, when the scene may be half built. The status message
// comes last, so it appears only when the writing did not throw.
void TExportPicture::Export(const QString& path, int scale)
{
    if (Viewer.Busy())
        return;
    WritePicture(RenderScenePicture(Form, Form.Viewport->FrameSize(), scale), path);
    Shell.ShowStatus(QStringLiteral("Exported %1").arg(QDir::toNativeSeparators(path)), 5000);
}

void TExportPicture::AskWhereToExport()
{
    auto* dialog = new QFileDialog(&Shell, QStringLiteral("Export Picture"));
    // The dialog is opened without waiting and outlives this method, so it has to delete itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog, so that the choice of scale can stand in it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("PNG pictures (*.png)"));
    // Added only to a name without an ending; a typed "view.jpg" keeps its own and is written as
    // JPEG.
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setDirectory(QDir::homePath());
    if (!Viewer.SetFilePath.isEmpty())
        dialog->selectFile(SetNameOf(Viewer.SetFilePath) + QStringLiteral(".png"));

    auto* scales = new QComboBox(dialog);
    scales->setObjectName(QStringLiteral("Scale"));
    const QSize view = Form.Viewport->FrameSize();
    // Scales that would pass the limit are not offered: a view 5000 pixels wide gets 1x and 2x
    // (10000), but not 4x (20000).
    for (int scale : ExportScales)
        if (Fits(view * scale, MaxPictureSide))
            scales->addItem(QStringLiteral("%1 x  (%2 x %3 pixels)").arg(scale).arg(view.width() * scale).arg(view.height() * scale),
                            scale);
    // Qt's own dialog lays itself out in a grid, and rowCount is the first row below its controls.
    // Were the layout another kind, the box would stay unplaced but still supply its current
    // entry.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Scale:"), dialog), row, 0);
        grid->addWidget(scales, row, 1);
    }
    // The box belongs to the dialog, which still exists while it emits this signal, so the
    // captured pointer is valid. Export measures the view again at that moment.
    connect(dialog, &QFileDialog::fileSelected, this, Guarded([this, scales](const QString& file) {
                Export(file, scales->currentData().toInt());
            }));
    dialog->open();
}
