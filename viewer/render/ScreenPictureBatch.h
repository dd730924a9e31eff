// The pictures a scene lays over its finished frame (TScene::ScreenPictures): each painted for the
// frame's device pixel ratio, sent to the GPU once, and drawn one texel to one device pixel at
// whole-pixel places, so that a colour bar's text stays as sharp as the window's own.
#pragma once

#include "render/GlResources.h"
#include "scene/Object3D.h"

#include <QImage>
#include <QRect>

#include <utility>
#include <vector>

class QOpenGLShaderProgram;

class TScreenPictureBatch {
public:
    // Context current. corners: the shared quad (four -1..1 corners, a triangle strip).
    void Create(GlFunctions& gl, const TGlBuffer& corners);
    void Release(GlFunctions& gl);

    // Paints and sends what is new (the scene's pictures changed, or the pixel ratio did) and
    // draws every picture over what the framebuffer holds. frame: the framebuffer's device pixels;
    // hiddenRight: the frame's columns at the right, in window pixels, that something stands over,
    // which the pictures of the right-hand corners keep clear of.
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TScene& scene, QSize frame,
              double pixelRatio, int hiddenRight = 0);

    // Where the last frame drew each picture, device pixels of the framebuffer, y down (for tests).
    std::vector<QRect> Places() const;

private:
    struct TPicture {
        TGlTexture Texture;
        QSize Pixels;
        QRect Place;
    };
    void Refresh(GlFunctions& gl, const TScene& scene, double pixelRatio);
    // The scene's pictures painted for pixelRatio (premultiplied RGBA; null where one paints none).
    const std::vector<QImage>& PaintedFor(const TScene& scene, double pixelRatio);

    std::vector<TPicture> Pictures;
    std::vector<std::pair<double, std::vector<QImage>>> Painted; // by pixel ratio, the last two
    std::uint64_t PaintedRevision = 0;
    std::uint64_t Revision = 0;
    double PaintedRatio = 0;
    bool Filled = false;
    TGlVertexArray VertexArray;
};
