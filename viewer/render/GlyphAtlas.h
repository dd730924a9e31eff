// Text layouts, the signed-distance glyphs they are made of, and one picture per distinct text
// composed from those glyphs, so that a whole label is drawn as one quad (llvmpipe sets up each
// triangle on one thread: a quad per glyph of 5,800 labels costs more than all their pixels). No
// GL here: the label picture is uploaded by the renderer whenever it changes.
#pragma once

#include "scene/Object3D.h"

#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// One glyph of a laid-out text: its whole distance cell.
struct TGlyphQuad {
    float X0, Y0, X1, Y1;         // layout units (pixels at EmSize), y down, the text centred on 0
    std::uint16_t U0, V0, U1, V1; // pixels of the glyph picture
};

struct TTextLayout {
    std::vector<TGlyphQuad> Glyphs;
    float Width = 0;  // layout units: the advance width of the text
    float Height = 0; // layout units: its line height (ascent + descent)
    float Ascent = 0; // layout units: from the top of the line to the baseline
    // The text's own picture: where it lies in layout units, and in label-picture pixels.
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    std::uint16_t U0 = 0, V0 = 0, U1 = 0, V1 = 0;
};

// Whether text needs the bidirectional algorithm to be laid out: it holds a right-to-left letter or
// number, or a directional control (an embedding, override or isolate, or their end). A text without
// any is laid out left to right as it is written.
bool NeedsBidiLayout(QStringView text);

class TGlyphAtlas {
public:
    // Glyphs are kept as signed distances at this pixel size, so that they stay sharp from a few
    // pixels up to several times this size on screen.
    static constexpr int EmSize = TextLayoutPixels;
    static constexpr int Spread = 6;    // atlas pixels of distance each side of an outline
    static constexpr int AtlasWidth = 1024;
    static constexpr int MaxAtlasHeight = 8192;
    // Label pictures keep half the glyphs' resolution (an em of 24 pixels): sharp at the sizes
    // labels are read at, and 5,800 of them fit in a few megabytes.
    static constexpr float LabelScale = 0.5f; // label pixels per layout unit
    static constexpr int LabelRamp = 3;        // layout units of distance kept beyond a label's ink
    static constexpr int LabelPictureWidth = 4096;
    static constexpr int MaxLabelPictureHeight = 16384;

    TGlyphAtlas();
    ~TGlyphAtlas();
    TGlyphAtlas(const TGlyphAtlas&) = delete;
    TGlyphAtlas& operator=(const TGlyphAtlas&) = delete;

    // The layout of a text in a font, made once and kept. The font's Size does not matter here:
    // texts are fitted into their boxes and drawn from distances, sharp at any size. The reference stays valid until
    // EndUse() drops it. Glyphs the atlas lacks are added to it. Its place in the label picture
    // (U0..V1) is given at the next EndUse(); a text that finds no room keeps an empty one
    // (U0 == U1) and is not drawn.
    const TTextLayout& Layout(const QString& text, const TFont3D& font);

    // A rebuild of every batch that draws text runs between BeginUse() and EndUse(). EndUse()
    // drops layouts not asked for in between (so that texts of earlier sets do not pile up) and
    // places the pictures of new texts, or of all texts again when the picture must grow or is
    // mostly holes: read U0..V1 only after it.
    void BeginUse();
    void EndUse();

    // The label picture is kept only where it is drawn from (the GPU): this composes the pictures
    // placed since the last call, a band of whole rows at a time, and hands them over. resize
    // comes first when the picture was laid out again: its old content is then gone.
    void WritePictures(const std::function<void(QSize size)>& resize,
                       const std::function<void(int firstRow, const QImage& band)>& write);
    QSize LabelPictureSize() const { return {LabelPictureWidth, LabelPictureHeight}; }
    // The next WritePictures hands over the whole picture again (a new context has none of it).
    void ResendPictures();

    // Distances are stored as 0.5 on the outline, more inside (Format_Grayscale8).
    const QImage& GlyphImage() const { return GlyphPicture; }
    std::size_t LayoutCount() const { return Layouts.size(); }
    std::size_t GlyphCount() const { return GlyphsDrawn; } // glyphs rasterised so far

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
        int Width = 0;  // label pixels; 0: nothing to draw
        int Height = 0;
        int Shelf = -1; // the shelf of the label picture holding it; -1: not placed
    };
    // A row of label pictures side by side, with a free row below it.
    struct TShelf {
        int Y = 0;
        int Height = 0;
        int FilledWidth = 0;
        std::vector<TCachedLayout*> Labels;
        bool Dirty = false;
    };

    TFace& FaceFor(const TFont3D& font);
    TFace& FaceFor(const QRawFont& font);
    const TGlyphEntry& Glyph(TFace& face, quint32 glyphIndex);
    void AddGlyph(TFace& face, quint32 glyphIndex, TGlyphEntry& entry);
    bool Allocate(int width, int height, int& x, int& y);
    void ReportFull(const char* message);
    TTextLayout BuildLayout(const QString& text, const TFont3D& font);
    void MeasurePicture(TCachedLayout& cached) const;
    bool Place(TCachedLayout& cached, int pictureHeight);
    void Repack();
    void ComposeLabel(const TTextLayout& layout, QImage& band, int x, int y) const;

    std::unordered_map<QString, std::unique_ptr<TFace>> Faces;
    std::unordered_map<QString, TCachedLayout> Layouts;
    std::uint64_t UseCounter = 1;
    std::size_t UsedThisRound = 0;
    std::size_t GlyphsDrawn = 0;
    QImage GlyphPicture;
    int ShelfX = 0;
    int ShelfY = 0;
    int ShelfHeight = 0;

    std::vector<TShelf> Shelves;
    int LabelPictureHeight = 0;
    std::size_t LabelPixelsInUse = 0;
    bool PictureResized = false;
    bool FullReported = false;
};
