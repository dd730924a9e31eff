// All visible texts of one pass in one indexed draw: a quad per text, showing its picture from the
// label picture. The quads' corners are placed on the CPU whenever a transform changes (four
// points per label, so turning 5,800 labels sends a few hundred kilobytes); pictures and colours
// go to the GPU only when the texts change.
#pragma once

#include "GlResources.h"
#include "GlyphAtlas.h"
#include "PassView.h"

#include <vector>

class TTextBatch {
public:
    void Create(GlFunctions& gl); // context current
    void Release(GlFunctions& gl);

    // Lays out (through the atlas's cache) and keeps the texts until the next Collect: run it
    // again on every content change, between the atlas's BeginUse and EndUse, and UpdatePictures
    // after EndUse (the atlas may have moved the pictures).
    void Collect(const std::vector<const TText3D*>& texts, TGlyphAtlas& atlas);
    void UpdatePictures();
    // Each label's corners, and which labels show the side they are seen from.
    void UpdateTransforms(const TPassView& pass);
    // labelPicture: the texture holding the atlas's label picture, of pictureSize pixels.
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass, GLuint labelPicture,
              QSize pictureSize);

    std::size_t LabelCount() const { return Labels.size(); }

    struct TPictureVertex {
        std::uint16_t Atlas[2]; // label-picture pixels
        std::uint8_t Color[4];
    };

private:
    struct TLabel {
        const TText3D* Text;
        const TTextLayout* Layout;
    };
    std::vector<TLabel> Labels;
    std::vector<QVector3D> Corners; // world, four per label
    std::vector<TPictureVertex> Pictures;
    TGlVertexArray VertexArray;
    TGlBuffer CornerBuffer;
    TGlBuffer PictureBuffer;
    TRepeatedIndices Indices{{0, 1, 2, 2, 1, 3}, 4};
    bool CornersDirty = true;
    bool PicturesDirty = true;
};

// The matrix from a text's layout units to world: fitted into its Width x Height box by one
// factor and centred; zero when the box or the text is empty.
QMatrix4x4 TextMatrix(const TText3D& text, float naturalWidth, float naturalHeight);
