// Text layouts and the signed-distance glyph atlas they draw from. No GL here: the atlas is a
// single-channel picture that the renderer uploads whenever its revision changes.
#pragma once

#include "Object3D.h"

#include <QImage>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// One glyph of a laid-out text.
struct TGlyphQuad {
    float X0, Y0, X1, Y1;         // layout units (pixels at EmSize), y down, the text centred on 0
    std::uint16_t U0, V0, U1, V1; // atlas pixels
};

struct TTextLayout {
    std::vector<TGlyphQuad> Glyphs;
    float Width = 0;  // layout units: the advance width of the text
    float Height = 0; // layout units: its line height (ascent + descent)
};

class TGlyphAtlas {
public:
    // Glyphs are kept as signed distances at this pixel size, so that they stay sharp from a few
    // pixels up to several times this size on screen.
    static constexpr int EmSize = 48;
    static constexpr int Spread = 6;    // atlas pixels of distance each side of an outline
    static constexpr int AtlasWidth = 1024;
    static constexpr int MaxAtlasHeight = 8192;

    TGlyphAtlas();
    ~TGlyphAtlas();
    TGlyphAtlas(const TGlyphAtlas&) = delete;
    TGlyphAtlas& operator=(const TGlyphAtlas&) = delete;

    // The layout of a text in a font, made once and kept. The reference stays valid until
    // EndUse() drops it. Glyphs the atlas lacks are added to it.
    const TTextLayout& Layout(const QString& text, const TFont3D& font);

    // A rebuild of every batch that draws text runs between BeginUse() and EndUse(); layouts not
    // asked for in between may then be dropped, so that texts of earlier sets do not pile up.
    void BeginUse();
    void EndUse();

    const QImage& Image() const { return Picture; } // Format_Grayscale8, 0.5 on the outline
    std::uint64_t Revision() const { return ImageRevision; }
    std::size_t LayoutCount() const { return Layouts.size(); }

private:
    struct TGlyphEntry {
        bool Empty = true;
        float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0; // relative to the pen on the baseline
        std::uint16_t U0 = 0, V0 = 0, U1 = 0, V1 = 0;
    };
    struct TFace {
        QRawFont Font;
        std::unordered_map<quint32, TGlyphEntry> Glyphs;
    };
    struct TCachedLayout {
        TTextLayout Layout;
        std::uint64_t LastUse = 0;
    };

    TFace& FaceFor(const TFont3D& font);
    TFace& FaceFor(const QRawFont& font);
    const TGlyphEntry& Glyph(TFace& face, quint32 glyphIndex);
    void AddGlyph(TFace& face, quint32 glyphIndex, TGlyphEntry& entry);
    void Allocate(int width, int height, int& x, int& y);
    TTextLayout BuildLayout(const QString& text, const TFont3D& font);

    std::unordered_map<QString, std::unique_ptr<TFace>> Faces;
    std::unordered_map<QString, TCachedLayout> Layouts;
    std::uint64_t UseCounter = 1;
    std::size_t UsedThisRound = 0;
    QImage Picture;
    std::uint64_t ImageRevision = 1;
    int ShelfX = 0;
    int ShelfY = 0;
    int ShelfHeight = 0;
};
