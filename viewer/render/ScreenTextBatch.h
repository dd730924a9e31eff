// The texts of the screen pass (legend, title, caption): each drawn from a picture Qt paints at the
// very pixel size and place the text takes in the framebuffer, one texel to one pixel, so that they
// are as sharp as the window's own text (distance fields, made for scene labels at any size, blur
// strokes a pixel wide). There are few of them: a picture is painted again only when its text, its
// size or its place within a pixel changes. Screen texts are drawn upright, unturned.
#pragma once

#include "render/GlResources.h"
#include "render/GlyphAtlas.h"
#include "render/Ink.h"
#include "render/PassView.h"

#include <QImage>

#include <vector>

class TScreenTextBatch {
public:
    void Create(GlFunctions& gl);
    void Release(GlFunctions& gl);

    // Keeps the texts until the next Collect, with their layouts (for their natural sizes) from
    // atlas: run between the atlas's BeginUse and EndUse.
    void Collect(const std::vector<const TText3D*>& texts, TGlyphAtlas& atlas);
    // Places every text on the pass's device pixels and paints the pictures that changed; cheap
    // when nothing did, so run it every frame (the pixel ratio can change without the scene).
    void Update(const TPassView& pass);
    // The ink the texts take from the next Update on.
    void SetInk(TInk ink) { Ink = ink; }
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass);

    std::size_t LabelCount() const { return Texts.size(); }
    // The pictures side by side in one image (Format_Grayscale8, coverage), for tests.
    const QImage& Pictures() const { return Picture; }

    struct TVertex {
        float Corner[3];            // pass world: window pixels
        float PicturePixel[2];      // pixels of Pictures()
        std::uint8_t Color[4];      // RGBA
    };

private:
    struct TText {
        const TText3D* Text = nullptr;
        const TTextLayout* Layout = nullptr;
        // What its picture was painted for: the text, its font, its scale (device pixels per
        // layout unit) and its centre's place within a device pixel; it is painted again when
        // any of these change.
        QString PaintedText;
        QString PaintedFamily;
        TFontStyle PaintedStyle = TFontStyle::Regular;
        float PaintedScale = -1;
        float PaintedFractionX = -1, PaintedFractionY = -1;
        QImage Image;
        QPoint TopLeft; // device pixels of the framebuffer, y down
        int Row = 0;    // where its picture starts in Pictures()
        bool Drawn = false; // it has a size this frame
    };
    std::vector<TText> Texts;
    TInk Ink;
    std::vector<TVertex> Vertices;
    QImage Picture;
    TGlVertexArray VertexArray;
    TGlBuffer VertexBuffer;
    TGlTexture Texture;
    bool PictureDirty = true;
    bool VerticesDirty = true;
};
