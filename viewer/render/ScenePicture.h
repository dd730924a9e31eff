// Pictures of a scene drawn off screen: the one way the program draws a scene into an image (a
// picture to export, the frames of a movie, a test's look at what a frame holds). It has an OpenGL
// context, a framebuffer and a renderer of its own, so drawing a picture never disturbs the view
// that shows the same scene; its frames are drawn at rest, as a view's frame at rest is.
//
// Nothing here knows what the scene shows: the caller says which objects to leave out and how to
// colour for the background (TPictureLook).
#pragma once

#include "render/Ink.h"
#include "render/LabelPlacement.h"
#include "scene/AlphaColor.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

class TCamera;
class TObject3D;
class TScene;

inline constexpr int MaxPictureSide = 16384; // pixels a side; llvmpipe's framebuffers go that far

struct TPictureLook {
    // Behind the scene; an alpha of 0 makes a transparent picture (its pixels premultiplied).
    TAlphaColor Background = 0xFF000000;
    // Drawn as though they were hidden, with everything under them.
    std::vector<const TObject3D*> LeftOut;
};

class TScenePicture {
public:
    // Pictures of logicalSize window pixels, drawn at scale device pixels per window pixel (any
    // ratio over 0, 1.5 or 0.5 as well as 2), so that line widths, texts and screen positions grow
    // with it: the view as a window of that size shows it, only sharper (or smaller). The picture
    // has logicalSize times scale pixels, rounded, or exactly pixels where given (the window pixels
    // then stretched over them by the little the rounding leaves). Throws std::runtime_error when
    // the picture would be empty or larger than MaxPictureSide or than the display's OpenGL allows
    // a side, or when no OpenGL context or memory can be had for it.
    TScenePicture(QSize logicalSize, double scale, QSize pixels = {});
    ~TScenePicture();
    TScenePicture(const TScenePicture&) = delete;
    TScenePicture& operator=(const TScenePicture&) = delete;

    QSize Pixels() const { return PixelSize; }

    void SetLook(TPictureLook look);
    // Tidy labels in the pictures, settled (no fades); placement, where given, is the placement
    // of a view of the same scene, whose labels keep their places first.
    void SetTidyLabels(TTidyLabelSettings settings, const TLabelPlacement* placement = nullptr);

    // Draws the scene through camera and reads it back: Format_RGBX8888 on an opaque background,
    // Format_RGBA8888_Premultiplied on a transparent one. The scene's change marks are left to
    // the view that shows it. One picture maker draws one scene. Throws std::runtime_error when
    // the drawing fails.
    QImage Draw(const TScene& scene, const TCamera& camera);

private:
    struct TGl;
    void MakeCurrent();

    QSize LogicalSize;
    double Scale = 1;
    QSize PixelSize;
    TPictureLook Look;
    std::uint64_t DrawnRevision = 0; // the scene's revision at the last picture
    std::unique_ptr<TGl> Gl;
};
