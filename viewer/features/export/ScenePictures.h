// Pictures of a scene as a view of it shows it, only sharper, drawn off screen by a TScenePicture: at
// a multiple of the view's size as the screen shows it (its real pixels, the screen's scale
// included) or at a size of their own, for which the view's window pixels are spread over the
// picture so that the view fits it whole and the legend, title, captions and colour bar grow with
// them; on the view's black, on white or on nothing (transparent), with or without the legend,
// title and caption. Labels tidied in the view are tidied in the picture too, going on from the
// view's placement, without fades. The window's own view is not disturbed. Export Picture, Export
// Movie and the runs without a window draw and write them so.
#pragma once

#include "render/ScenePicture.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class TSetScene;
struct TTidyLabelSettings;

enum class TPictureBackground { Black, White, Transparent };

// The multiples of the view's size a picture is offered at (the dialog) and taken at (--scale).
inline constexpr int ExportScales[] = {1, 2, 4};
// Whether a picture of pixels stays within MaxPictureSide each way.
bool FitsPictureSide(QSize pixels);

// How a picture or a movie looks beyond the view itself.
struct TPictureOptions {
    // Device pixels per window pixel: 1, 2 or 4 times the screen's own (1.5 on a screen scaled by
    // 1.5, say), where Pixels is empty.
    double Scale = 1;
    // The picture's size in pixels, whatever the view's; empty: the view's size at Scale.
    QSize Pixels;
    TPictureBackground Background = TPictureBackground::Black;
    bool Legend = true, Title = true, Caption = true; // left out where false
};

// What a picture of a view of viewSize window pixels is drawn as: LogicalSize window pixels at
// Scale device pixels each, Pixels in all. At a scale the view's own size (Pixels: that size times
// the scale, rounded); at a size of its own, the window pixels that make the view fit it whole,
// one side the view's and the other as the picture's shape asks.
struct TPictureFrame {
    QSize LogicalSize;
    double Scale = 1;
    QSize Pixels;
};
TPictureFrame PictureFrameFor(QSize viewSize, const TPictureOptions& options);

// The look of scene drawn with options: its background and the objects left out.
TPictureLook PictureLookFor(const TSetScene& scene, const TPictureOptions& options);

// A picture maker for scene as a view of logicalSize (window pixels) shows it, set up with
// options (PictureFrameFor); its labels are tidied with tidyLabels where given, else as the
// window's view tidies them (a scene without a window: not at all). Throws what TScenePicture throws.
std::unique_ptr<TScenePicture> MakeScenePicture(TSetScene& scene, QSize logicalSize, const TPictureOptions& options,
                                                const TTidyLabelSettings* tidyLabels = nullptr);

// scene through its camera, as a view of logicalSize (window pixels) shows it, drawn at scale
// device pixels per window pixel, on the view's black.
QImage RenderScenePicture(TSetScene& scene, QSize logicalSize, int scale, const TTidyLabelSettings* tidyLabels = nullptr);

// Writes picture to path in the format its ending names (.png, .jpg or .jpeg, .bmp, .tif or .tiff,
// any other Qt writes; PNG without an ending), whole or not at all, through FileReplacement: when
// writing fails a file already there stays as it was. Throws a message naming the path and the
// reason; an ending of a format that cannot be written is refused before anything is written.
void WritePicture(const QImage& picture, const QString& path);
// The writer format for path's ending, as WritePicture takes it; throws for one it cannot write.
QByteArray PictureFormatFor(const QString& path);

// The colour behind the scene for a background.
TAlphaColor BackgroundColor(TPictureBackground background);
