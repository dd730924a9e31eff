// Text layout with Qt's font engine and glyph rasterisation into signed distances.
#include "GlyphAtlas.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Glyph outlines are filled at this many times the atlas resolution, and the distances measured
// there, so that an outline is placed to a fraction of an atlas pixel.
constexpr int Supersampling = 4;
// A glyph's quad reaches this far (atlas pixels) beyond its outline: room for the smoothed edge
// without shading the whole distance range around every glyph.
constexpr int QuadMargin = 2;

QFont QtFontFor(const TFont3D& font)
{
    QFont qtFont;
    if (font.Family.isEmpty() || font.Family == QLatin1String("Default")) {
        qtFont.setFamily(QStringLiteral("Sans Serif"));
        qtFont.setStyleHint(QFont::SansSerif);
    } else {
        qtFont.setFamily(font.Family);
    }
    qtFont.setPixelSize(TGlyphAtlas::EmSize);
    qtFont.setWeight(font.Style == TFontStyle::Bold ? QFont::Bold : QFont::Normal);
    qtFont.setHintingPreference(QFont::PreferNoHinting);
    return qtFont;
}

QString FaceKey(const QRawFont& font)
{
    return font.familyName() + QLatin1Char('|') + font.styleName() + QLatin1Char('|')
        + QString::number(int(font.weight())) + QLatin1Char('|') + QString::number(font.pixelSize());
}

// Squared Euclidean distance transform of one line (Felzenszwalb and Huttenlocher): f holds 0
// at feature samples and a huge value elsewhere; d receives the squared distance to the nearest.
void DistanceTransform1D(const float* f, int n, float* d, int* vertex, double* boundary)
{
    const auto intersection = [f](int q, int p) {
        return ((double(f[q]) + double(q) * q) - (double(f[p]) + double(p) * p)) / (2.0 * (q - p));
    };
    int k = 0;
    vertex[0] = 0;
    boundary[0] = -std::numeric_limits<double>::infinity();
    boundary[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        double s = intersection(q, vertex[k]);
        while (s <= boundary[k]) {
            --k;
            s = intersection(q, vertex[k]);
        }
        ++k;
        vertex[k] = q;
        boundary[k] = s;
        boundary[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (boundary[k + 1] < double(q))
            ++k;
        const float offset = float(q - vertex[k]);
        d[q] = offset * offset + f[vertex[k]];
    }
}

// In place: grid holds 0 at feature pixels and a huge value elsewhere.
void DistanceTransform2D(std::vector<float>& grid, int width, int height)
{
    const auto longest = std::size_t(std::max(width, height));
    std::vector<float> line(longest);
    std::vector<float> result(longest);
    std::vector<double> boundary(longest + 1);
    std::vector<int> vertex(longest);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            line[std::size_t(y)] = grid[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        DistanceTransform1D(line.data(), height, result.data(), vertex.data(), boundary.data());
        for (int y = 0; y < height; ++y)
            grid[std::size_t(y) * std::size_t(width) + std::size_t(x)] = result[std::size_t(y)];
    }
    for (int y = 0; y < height; ++y) {
        float* row = grid.data() + std::size_t(y) * std::size_t(width);
        std::copy(row, row + width, line.begin());
        DistanceTransform1D(line.data(), width, row, vertex.data(), boundary.data());
    }
}

} // namespace

TGlyphAtlas::TGlyphAtlas() : Picture(AtlasWidth, 256, QImage::Format_Grayscale8)
{
    Picture.fill(0);
}

TGlyphAtlas::~TGlyphAtlas() = default;

TGlyphAtlas::TFace& TGlyphAtlas::FaceFor(const QRawFont& font)
{
    auto& face = Faces[FaceKey(font)];
    if (!face) {
        face = std::make_unique<TFace>();
        face->Font = font;
    }
    return *face;
}

TGlyphAtlas::TFace& TGlyphAtlas::FaceFor(const TFont3D& font)
{
    // The family as asked for and the weight are enough to tell faces apart here.
    const QString key = font.Family + (font.Style == TFontStyle::Bold ? QStringLiteral("|bold") : QString());
    auto& face = Faces[key];
    if (!face) {
        face = std::make_unique<TFace>();
        face->Font = QRawFont::fromFont(QtFontFor(font));
    }
    return *face;
}

void TGlyphAtlas::Allocate(int width, int height, int& x, int& y)
{
    if (ShelfX + width > AtlasWidth) {
        ShelfY += ShelfHeight + 1;
        ShelfX = 0;
        ShelfHeight = 0;
    }
    while (ShelfY + height > Picture.height()) {
        if (Picture.height() * 2 > MaxAtlasHeight)
            throw std::runtime_error("The glyph atlas is full: the texts use too many different glyphs.");
        // Growing keeps every glyph where it is, so layouts made earlier stay right.
        QImage larger(AtlasWidth, Picture.height() * 2, QImage::Format_Grayscale8);
        larger.fill(0);
        QPainter painter(&larger);
        painter.drawImage(0, 0, Picture);
        painter.end();
        Picture = std::move(larger);
    }
    x = ShelfX;
    y = ShelfY;
    ShelfX += width + 1;
    ShelfHeight = std::max(ShelfHeight, height);
}

void TGlyphAtlas::AddGlyph(TFace& face, quint32 glyphIndex, TGlyphEntry& entry)
{
    const QPainterPath path = face.Font.pathForGlyph(glyphIndex);
    const QRectF bounds = path.boundingRect();
    if (path.isEmpty() || bounds.width() <= 0 || bounds.height() <= 0)
        return;

    const int padding = Spread + 1;
    const int left = int(std::floor(bounds.left())) - padding;
    const int top = int(std::floor(bounds.top())) - padding;
    const int width = int(std::ceil(bounds.right())) + padding - left;
    const int height = int(std::ceil(bounds.bottom())) + padding - top;

    // The outline filled at a finer resolution: inside or outside per fine pixel.
    const int fineWidth = width * Supersampling;
    const int fineHeight = height * Supersampling;
    QImage mask(fineWidth, fineHeight, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.scale(Supersampling, Supersampling);
        painter.translate(-left, -top);
        painter.fillPath(path, Qt::white);
    }
    const float far = 1e20f;
    const std::size_t fineCount = std::size_t(fineWidth) * std::size_t(fineHeight);
    std::vector<float> toInside(fineCount), toOutside(fineCount);
    for (int y = 0; y < fineHeight; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < fineWidth; ++x) {
            const bool inside = row[x] >= 128;
            const std::size_t i = std::size_t(y) * std::size_t(fineWidth) + std::size_t(x);
            toInside[i] = inside ? 0 : far;
            toOutside[i] = inside ? far : 0;
        }
    }
    DistanceTransform2D(toInside, fineWidth, fineHeight);
    DistanceTransform2D(toOutside, fineWidth, fineHeight);

    int atlasX = 0;
    int atlasY = 0;
    Allocate(width, height, atlasX, atlasY);
    for (int y = 0; y < height; ++y) {
        uchar* row = Picture.scanLine(atlasY + y) + atlasX;
        const int fineY = y * Supersampling + Supersampling / 2;
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(fineY) * std::size_t(fineWidth)
                + std::size_t(x * Supersampling + Supersampling / 2);
            // Half a fine pixel: the outline runs between the last pixel in and the first out.
            const float fine = toOutside[i] > 0 ? std::sqrt(toOutside[i]) - 0.5f : -(std::sqrt(toInside[i]) - 0.5f);
            const float distance = fine / float(Supersampling);
            const float value = std::clamp(0.5f + distance / float(2 * Spread), 0.0f, 1.0f);
            row[x] = uchar(std::lround(value * 255.0f));
        }
    }
    ++ImageRevision;

    const int inset = padding - QuadMargin;
    entry.Empty = false;
    entry.X0 = float(left + inset);
    entry.Y0 = float(top + inset);
    entry.X1 = float(left + width - inset);
    entry.Y1 = float(top + height - inset);
    entry.U0 = std::uint16_t(atlasX + inset);
    entry.V0 = std::uint16_t(atlasY + inset);
    entry.U1 = std::uint16_t(atlasX + width - inset);
    entry.V1 = std::uint16_t(atlasY + height - inset);
}

const TGlyphAtlas::TGlyphEntry& TGlyphAtlas::Glyph(TFace& face, quint32 glyphIndex)
{
    auto [place, added] = face.Glyphs.try_emplace(glyphIndex);
    if (added)
        AddGlyph(face, glyphIndex, place->second);
    return place->second;
}

TTextLayout TGlyphAtlas::BuildLayout(const QString& text, const TFont3D& font)
{
    TTextLayout layout;
    if (text.isEmpty())
        return layout;
    TFace& face = FaceFor(font);

    struct Placed {
        TFace* Face;
        quint32 Glyph;
        QPointF Pen; // on the baseline, from the start of the line
    };
    std::vector<Placed> placed;
    float ascent = float(face.Font.ascent());
    float descent = float(face.Font.descent());

    const QList<quint32> glyphs = face.Font.glyphIndexesForString(text);
    const bool complete = !glyphs.isEmpty() && std::find(glyphs.begin(), glyphs.end(), 0u) == glyphs.end();
    if (complete) {
        // The common case, and fast: one face, kerned advances.
        const QList<QPointF> advances = face.Font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
        QPointF pen(0, 0);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            placed.push_back({&face, glyphs[i], pen});
            pen += advances[i];
        }
        layout.Width = float(pen.x());
    } else {
        // Characters the face lacks: Qt's text layout finds fallback faces.
        QTextLayout textLayout(text, QtFontFor(font));
        textLayout.beginLayout();
        QTextLine line = textLayout.createLine();
        textLayout.endLayout();
        if (!line.isValid())
            return layout;
        ascent = float(line.ascent());
        descent = float(line.descent());
        layout.Width = float(line.naturalTextWidth());
        for (const QGlyphRun& run : textLayout.glyphRuns()) {
            TFace& runFace = FaceFor(run.rawFont());
            const QList<quint32> runGlyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < runGlyphs.size(); ++i)
                placed.push_back({&runFace, runGlyphs[i], positions[i] - QPointF(0, line.ascent())});
        }
    }
    layout.Height = ascent + descent;

    const float startX = -layout.Width / 2;
    const float baseline = -layout.Height / 2 + ascent;
    layout.Glyphs.reserve(placed.size());
    for (const Placed& glyph : placed) {
        const TGlyphEntry& entry = Glyph(*glyph.Face, glyph.Glyph);
        if (entry.Empty)
            continue;
        const float x = startX + float(glyph.Pen.x());
        const float y = baseline + float(glyph.Pen.y());
        layout.Glyphs.push_back({x + entry.X0, y + entry.Y0, x + entry.X1, y + entry.Y1,
                                 entry.U0, entry.V0, entry.U1, entry.V1});
    }
    return layout;
}

const TTextLayout& TGlyphAtlas::Layout(const QString& text, const TFont3D& font)
{
    QString key;
    key.reserve(text.size() + font.Family.size() + 4);
    key += text;
    key += QChar(0x1F);
    key += font.Family;
    key += font.Style == TFontStyle::Bold ? QLatin1String("|b") : QLatin1String("|r");
    auto [place, added] = Layouts.try_emplace(std::move(key));
    if (added)
        place->second.Layout = BuildLayout(text, font);
    if (place->second.LastUse != UseCounter) {
        place->second.LastUse = UseCounter;
        ++UsedThisRound;
    }
    return place->second.Layout;
}

void TGlyphAtlas::BeginUse()
{
    ++UseCounter;
    UsedThisRound = 0;
}

void TGlyphAtlas::EndUse()
{
    // Dropping is worth it only when most of the kept layouts went out of use.
    if (Layouts.size() <= 2 * UsedThisRound + 64)
        return;
    std::erase_if(Layouts, [this](const auto& entry) { return entry.second.LastUse != UseCounter; });
}
