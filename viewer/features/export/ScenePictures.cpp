// Drawing the scene into an offscreen framebuffer at a multiple of the view's size, and writing it.
#include "viewer/features/export/ScenePictures.h"

#include "catalogue/FileReplacement.h"
#include "viewer/window/ErrorReporting.h"
#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "viewer/model/SetScene.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/model/Viewer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

bool FitsPictureSide(QSize pixels)
{
    return pixels.width() <= MaxPictureSide && pixels.height() <= MaxPictureSide;
}

TAlphaColor BackgroundColor(TPictureBackground background)
{
    switch (background) {
    case TPictureBackground::White:
        return 0xFFFFFFFF;
    case TPictureBackground::Transparent:
        return 0x00000000;
    case TPictureBackground::Black:
        break;
    }
    return 0xFF000000; // the window's view is black behind the scene
}

TPictureLook PictureLookFor(const TSetScene& scene, const TPictureOptions& options)
{
    const TViewer& viewer = scene.Viewer;
    TPictureLook look;
    look.Background = BackgroundColor(options.Background);
    if (!options.Legend) {
        viewer.ForEachLiveLegendRow(viewer.LegendSpheres, [&look](const TSphere& sphere, int) { look.LeftOut.push_back(&sphere); });
        viewer.ForEachLiveLegendRow(viewer.LegendLabels, [&look](const TText3D& text, int) { look.LeftOut.push_back(&text); });
    }
    if (!options.Title && viewer.TitleText)
        look.LeftOut.push_back(viewer.TitleText.get());
    if (!options.Caption && viewer.GridCaptionText)
        look.LeftOut.push_back(viewer.GridCaptionText.get());
    return look;
}

TPictureFrame PictureFrameFor(QSize viewSize, const TPictureOptions& options)
{
    TPictureFrame frame;
    if (options.Pixels.isEmpty() || viewSize.isEmpty()) {
        frame.LogicalSize = viewSize;
        frame.Scale = options.Scale;
        frame.Pixels = QSize(int(std::lround(viewSize.width() * options.Scale)),
                             int(std::lround(viewSize.height() * options.Scale)));
        return frame;
    }
    // The view fits the picture whole: its window pixels grow (or shrink) by the smaller of the
    // two ratios, and the other side takes the window pixels the picture's shape gives it.
    const QSize pixels = options.Pixels;
    frame.Scale = std::min(double(pixels.width()) / viewSize.width(), double(pixels.height()) / viewSize.height());
    frame.LogicalSize = QSize(std::max(1, int(std::lround(pixels.width() / frame.Scale))),
                              std::max(1, int(std::lround(pixels.height() / frame.Scale))));
    frame.Pixels = pixels;
    return frame;
}

std::unique_ptr<TScenePicture> MakeScenePicture(TSetScene& scene, QSize logicalSize, const TPictureOptions& options,
                                                const TTidyLabelSettings* tidyLabels)
{
    const TPictureFrame frame = PictureFrameFor(logicalSize, options);
    auto picture = std::make_unique<TScenePicture>(frame.LogicalSize, frame.Scale, frame.Pixels);
    picture->SetLook(PictureLookFor(scene, options));
    // Labels tidied in the window's view are tidied in the picture, where the view placed them, settled.
    const auto* form = dynamic_cast<const TForm1*>(&scene);
    if (tidyLabels) {
        picture->SetTidyLabels(*tidyLabels);
    } else if (const TSceneRenderer* view = form && form->Viewport ? form->Viewport->Renderer() : nullptr;
               view && view->TidyLabels()) {
        picture->SetTidyLabels(view->TidyLabelSettings(), &view->LabelPlacement());
    }
    return picture;
}

QImage RenderScenePicture(TSetScene& scene, QSize logicalSize, int scale, const TTidyLabelSettings* tidyLabels)
{
    TPictureOptions options;
    options.Scale = scale;
    return MakeScenePicture(scene, logicalSize, options, tidyLabels)->Draw(scene.Scene, *scene.Camera1);
}

QByteArray PictureFormatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return "png";
    const QByteArray format = suffix == QStringLiteral("jpeg") ? QByteArray("jpg")
                              : suffix == QStringLiteral("tif") ? QByteArray("tiff")
                                                                : suffix.toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        QStringList known;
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
    ReplaceFile(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())),
                "the picture");
}
