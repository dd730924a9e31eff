// All visible texts of one pass, every glyph of every label in one instanced draw. Glyph quads are
// laid out once per text; each label's matrix and colour live in a buffer texture, so turning the
// labels re-sends one small record per label and leaves the glyphs alone.
#pragma once

#include "GlResources.h"
#include "GlyphAtlas.h"
#include "PassView.h"

#include <vector>

class TTextBatch {
public:
    // Context current. corners: the shared quad (four -1..1 corners, a triangle strip).
    void Create(GlFunctions& gl, const TGlBuffer& corners);
    void Release(GlFunctions& gl);

    // Lays out (through the atlas's cache) and keeps the texts until the next Collect: run it
    // again on every content change. Must run between the atlas's BeginUse and EndUse.
    void Collect(const std::vector<const TText3D*>& texts, TGlyphAtlas& atlas);
    // Each label's matrix, and which labels show the side they are seen from.
    void UpdateTransforms(const TPassView& pass);
    // atlas: the texture holding the atlas picture, of atlasSize pixels.
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass, GLuint atlas, QSize atlasSize);

    std::size_t LabelCount() const { return Texts.size(); }
    std::size_t GlyphCount() const { return Glyphs.size(); }

    struct TGlyphInstance {
        float Rect[4];          // layout units
        std::uint16_t Atlas[4]; // atlas pixels
        std::uint32_t Label;
    };
    struct TLabelRecord {
        float Rows[12]; // layout units to world, rows of the affine matrix
        float Color[4];
    };

private:
    struct TLabel {
        const TText3D* Text;
        float NaturalWidth;  // layout units
        float NaturalHeight; // layout units
    };
    std::vector<TLabel> Texts;
    std::vector<TGlyphInstance> Glyphs;
    std::vector<TLabelRecord> Records;
    TGlVertexArray VertexArray;
    TGlBuffer GlyphBuffer;
    TGlBuffer LabelBuffer;
    TGlTexture LabelTexture;
    bool GlyphsDirty = true;
    bool RecordsDirty = true;
};

// The matrix from a text's layout units to world: fitted into its Width x Height box by one
// factor and centred; zero when the box or the text is empty.
QMatrix4x4 TextMatrix(const TText3D& text, float naturalWidth, float naturalHeight);
