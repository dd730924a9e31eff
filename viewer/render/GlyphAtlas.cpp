// Text layout with Qt's font engine and glyph rasterisation into signed distances.
#include "render/GlyphAtlas.h"

#include <QFont>
#include <QGlyphRun>
#include <QtEndian>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Glyph outlines are filled at this many times the atlas resolution, and the distances measured
// there, so that an outline is placed to a fraction of an atlas pixel.
constexpr int Supersampling = 4;

} // namespace

namespace {

QString FaceKey(const QRawFont& font)
{
    return font.familyName() + QLatin1Char('|') + font.styleName() + QLatin1Char('|')
        + QString::number(int(font.weight())) + QLatin1Char('|') + QString::number(font.pixelSize());
}

// A copy of a face that only the atlas uses. Qt's engines of one font file share one FreeType face,
// and drawing text at a fraction of a pixel anywhere in the program (a widget, a screen text) leaves
// that fraction in the face's transform, where the outlines of QRawFont::pathForGlyph pick it up: the
// same label would come out a little different after other text had been drawn. A face loaded from
// the font's own tables is not shared. Where the tables cannot be had or read, the shared face serves.
QRawFont PrivateCopyOf(const QRawFont& shared)
{
    // What outlines, character maps, advances and kerning are read from; TrueType or CFF outlines.
    static constexpr const char* Tags[] = {"CFF ", "CFF2", "OS/2", "cmap", "cvt ", "fpgm", "glyf", "head",
                                           "hhea", "hmtx", "kern", "loca", "maxp", "name", "post", "prep"};
    struct TTable {
        quint32 Tag;
        QByteArray Bytes;
    };
    std::vector<TTable> tables;
    for (const char* tag : Tags) {
        QByteArray bytes = shared.fontTable(tag);
        if (!bytes.isEmpty())
            tables.push_back({qFromBigEndian<quint32>(tag), std::move(bytes)});
    }
    const auto has = [&tables](const char* tag) {
        return std::any_of(tables.begin(), tables.end(),
                           [tag](const TTable& table) { return table.Tag == qFromBigEndian<quint32>(tag); });
    };
    if (!has("head") || !has("maxp") || !has("cmap") || !(has("glyf") || has("CFF ") || has("CFF2")))
        return shared;

    // The sfnt layout: a header, one record per table (sorted by tag), the tables on 4-byte bounds.
    QByteArray data;
    const auto put16 = [&data](quint16 value) {
        value = qToBigEndian(value);
        data.append(reinterpret_cast<const char*>(&value), 2);
    };
    const auto put32 = [&data](quint32 value) {
        value = qToBigEndian(value);
        data.append(reinterpret_cast<const char*>(&value), 4);
    };
    const auto count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    put32(has("glyf") ? 0x00010000u : qFromBigEndian<quint32>("OTTO"));
    put16(count);
    put16(quint16(power * 16));
    put16(log2);
    put16(quint16(count * 16 - power * 16));
    quint32 offset = quint32(12 + 16 * tables.size());
    for (const TTable& table : tables) {
        quint32 checksum = 0;
        QByteArray padded = table.Bytes;
        padded.append((4 - padded.size() % 4) % 4, '\0');
        for (qsizetype i = 0; i < padded.size(); i += 4)
            checksum += qFromBigEndian<quint32>(padded.constData() + i);
        put32(table.Tag);
        put32(checksum);
        put32(offset);
        put32(quint32(table.Bytes.size()));
        offset += quint32(padded.size());
    }
    for (const TTable& table : tables) {
        data.append(table.Bytes);
        data.append((4 - table.Bytes.size() % 4) % 4, '\0');
    }
    QRawFont copy(data, shared.pixelSize(), QFont::PreferNoHinting);
    return copy.isValid() ? copy : shared;
}

// Squared Euclidean distance transform of one line (Felzenszwalb and Huttenlocher): f holds 0
// at feature samples and a huge value elsewhere; d receives the squared distance to the nearest
// at first, first + step, ... (the other samples of d are left as they are).
void DistanceTransform1D(const float* f, int n, float* d, int* vertex, double* boundary, int first = 0,
                         int step = 1)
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
    for (int q = first; q < n; q += step) {
        while (boundary[k + 1] < double(q))
            ++k;
        const float offset = float(q - vertex[k]);
        d[q] = offset * offset + f[vertex[k]];
    }
}

// In place: grid holds 0 at feature pixels and a huge value elsewhere. The distances come out in
// the rows firstRow, firstRow + rowStep, ... only, the rows that are read: a row's distances need
// the columns' distances in that row alone. The other rows are left as they were.
void DistanceTransform2D(std::vector<float>& grid, int width, int height, int firstRow, int rowStep)
{
    const auto longest = std::size_t(std::max(width, height));
    std::vector<float> line(longest);
    std::vector<float> result(longest);
    std::vector<double> boundary(longest + 1);
    std::vector<int> vertex(longest);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            line[std::size_t(y)] = grid[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        DistanceTransform1D(line.data(), height, result.data(), vertex.data(), boundary.data(), firstRow, rowStep);
        for (int y = firstRow; y < height; y += rowStep)
            grid[std::size_t(y) * std::size_t(width) + std::size_t(x)] = result[std::size_t(y)];
    }
    for (int y = firstRow; y < height; y += rowStep) {
        float* row = grid.data() + std::size_t(y) * std::size_t(width);
        std::copy(row, row + width, line.begin());
        DistanceTransform1D(line.data(), width, row, vertex.data(), boundary.data());
    }
}

} // namespace

TGlyphAtlas::TGlyphAtlas() : GlyphPicture(AtlasWidth, 256, QImage::Format_Grayscale8)
{
    GlyphPicture.fill(0);
}

TGlyphAtlas::~TGlyphAtlas() = default;

TGlyphAtlas::TFace& TGlyphAtlas::FaceFor(const QRawFont& font)
{
    auto& face = Faces[FaceKey(font)];
    if (!face) {
        face = std::make_unique<TFace>();
        face->Font = PrivateCopyOf(font);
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
        face->Font = PrivateCopyOf(QRawFont::fromFont(QtFontFor(font)));
    }
    return *face;
}

bool TGlyphAtlas::Allocate(int width, int height, int& x, int& y)
{
    if (width > AtlasWidth)
        return false;
    int shelfX = ShelfX;
    int shelfY = ShelfY;
    int shelfHeight = ShelfHeight;
    if (shelfX + width > AtlasWidth) {
        shelfY += shelfHeight + 1;
        shelfX = 0;
        shelfHeight = 0;
    }
    while (shelfY + height > GlyphPicture.height()) {
        if (GlyphPicture.height() * 2 > MaxAtlasHeight)
            return false;
        // Growing keeps every glyph where it is, so layouts made earlier stay right.
        QImage larger(AtlasWidth, GlyphPicture.height() * 2, QImage::Format_Grayscale8);
        larger.fill(0);
        std::copy(GlyphPicture.constBits(), GlyphPicture.constBits() + GlyphPicture.sizeInBytes(), larger.bits());
        GlyphPicture = std::move(larger);
    }
    x = shelfX;
    y = shelfY;
    ShelfX = shelfX + width + 1;
    ShelfY = shelfY;
    ShelfHeight = std::max(shelfHeight, height);
    return true;
}

void TGlyphAtlas::ReportFull(const char* message)
{
    if (!FullReported) {
        qWarning("%s", message);
        FullReported = true;
    }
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
    // Read below in the middle row of each atlas pixel's fine ones only.
    DistanceTransform2D(toInside, fineWidth, fineHeight, Supersampling / 2, Supersampling);
    DistanceTransform2D(toOutside, fineWidth, fineHeight, Supersampling / 2, Supersampling);

    int atlasX = 0;
    int atlasY = 0;
    if (!Allocate(width, height, atlasX, atlasY)) {
        ReportFull("The glyph atlas is full: glyphs beyond the first few thousand different ones are not drawn.");
        return;
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = GlyphPicture.scanLine(atlasY + y) + atlasX;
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
    ++GlyphsDrawn;

    entry.Empty = false;
    entry.X0 = float(left);
    entry.Y0 = float(top);
    entry.X1 = float(left + width);
    entry.Y1 = float(top + height);
    entry.U0 = std::uint16_t(atlasX);
    entry.V0 = std::uint16_t(atlasY);
    entry.U1 = std::uint16_t(atlasX + width);
    entry.V1 = std::uint16_t(atlasY + height);
}

const TGlyphAtlas::TGlyphEntry& TGlyphAtlas::Glyph(TFace& face, quint32 glyphIndex)
{
    auto [place, added] = face.Glyphs.try_emplace(glyphIndex);
    if (added)
        AddGlyph(face, glyphIndex, place->second);
    return place->second;
}

bool NeedsBidiLayout(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        if (character < 0x0590)
            continue; // Latin, Greek, Cyrillic...: left to right, no control among them
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(text[i], text[++i]);
        switch (QChar::direction(character)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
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

    // The fast path places glyphs in the order the characters are written: only for a text that
    // the bidirectional algorithm leaves as it is (an override shows reversed here as in a table).
    const QList<quint32> glyphs = NeedsBidiLayout(text) ? QList<quint32>() : face.Font.glyphIndexesForString(text);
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
    layout.Ascent = ascent;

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
    if (added) {
        place->second.Layout = BuildLayout(text, font);
        MeasurePicture(place->second);
    }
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

void TGlyphAtlas::MeasurePicture(TCachedLayout& cached) const
{
    TTextLayout& layout = cached.Layout;
    if (layout.Glyphs.empty())
        return;
    // The glyph cells hold the whole distance range around each outline; a label needs only
    // enough of it beyond the ink to smooth its edges.
    const float trim = float(Spread + 1 - LabelRamp);
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (const TGlyphQuad& glyph : layout.Glyphs) {
        left = std::min(left, glyph.X0 + trim);
        top = std::min(top, glyph.Y0 + trim);
        right = std::max(right, glyph.X1 - trim);
        bottom = std::max(bottom, glyph.Y1 - trim);
    }
    cached.Width = std::min(int(std::ceil((right - left) * LabelScale)), LabelPictureWidth);
    cached.Height = int(std::ceil((bottom - top) * LabelScale));
    layout.X0 = left;
    layout.Y0 = top;
    layout.X1 = left + float(cached.Width) / LabelScale;
    layout.Y1 = top + float(cached.Height) / LabelScale;
}

bool TGlyphAtlas::Place(TCachedLayout& cached, int pictureHeight)
{
    if (Shelves.empty() || Shelves.back().FilledWidth + cached.Width > LabelPictureWidth
        || (cached.Height > Shelves.back().Height && !Shelves.back().Labels.empty())) {
        const int y = Shelves.empty() ? 0 : Shelves.back().Y + Shelves.back().Height + 1;
        if (y + cached.Height + 1 > pictureHeight)
            return false;
        Shelves.push_back({y, cached.Height, 0, {}, false});
    }
    TShelf& shelf = Shelves.back();
    if (shelf.Labels.empty() && cached.Height > shelf.Height) {
        if (shelf.Y + cached.Height + 1 > pictureHeight)
            return false;
        shelf.Height = cached.Height;
    }
    TTextLayout& layout = cached.Layout;
    layout.U0 = std::uint16_t(shelf.FilledWidth);
    layout.V0 = std::uint16_t(shelf.Y);
    layout.U1 = std::uint16_t(shelf.FilledWidth + cached.Width);
    layout.V1 = std::uint16_t(shelf.Y + cached.Height);
    shelf.FilledWidth += cached.Width + 1;
    shelf.Labels.push_back(&cached);
    shelf.Dirty = true;
    cached.Shelf = int(Shelves.size()) - 1;
    LabelPixelsInUse += std::size_t(cached.Width) * std::size_t(cached.Height);
    return true;
}

void TGlyphAtlas::Repack()
{
    // Tallest first packs shelves tightly; the picture is sized to what the labels fill, with a
    // little room for texts to come.
    std::vector<TCachedLayout*> labels;
    for (auto& [key, cached] : Layouts) {
        cached.Shelf = -1;
        if (cached.Width > 0)
            labels.push_back(&cached);
    }
    std::sort(labels.begin(), labels.end(), [](const TCachedLayout* a, const TCachedLayout* b) {
        return a->Height != b->Height ? a->Height > b->Height : a->Width > b->Width;
    });
    Shelves.clear();
    LabelPixelsInUse = 0;
    for (TCachedLayout* cached : labels) {
        if (!Place(*cached, MaxLabelPictureHeight)) {
            ReportFull("The label picture is full: texts beyond the first tens of thousands are not drawn.");
            break;
        }
    }
    const int used = Shelves.empty() ? 0 : Shelves.back().Y + Shelves.back().Height + 1;
    LabelPictureHeight = std::min(MaxLabelPictureHeight, std::max(64, used + used / 8 + 32));
    PictureResized = true;
}

void TGlyphAtlas::EndUse()
{
    // Dropping is worth it only when most of the kept layouts went out of use.
    if (Layouts.size() > 2 * UsedThisRound + 64) {
        for (auto place = Layouts.begin(); place != Layouts.end();) {
            TCachedLayout& cached = place->second;
            if (cached.LastUse == UseCounter) {
                ++place;
                continue;
            }
            if (cached.Shelf >= 0) {
                std::erase(Shelves[std::size_t(cached.Shelf)].Labels, &cached);
                LabelPixelsInUse -= std::size_t(cached.Width) * std::size_t(cached.Height);
            }
            place = Layouts.erase(place);
        }
    }
    // New texts go after the last shelf; when they do not fit, or holes left by dropped texts
    // are most of the picture, everything is placed again.
    const std::size_t filled = std::size_t(LabelPictureWidth)
        * std::size_t(Shelves.empty() ? 0 : Shelves.back().Y + Shelves.back().Height);
    bool repack = filled > std::size_t(LabelPictureWidth) * 256 && LabelPixelsInUse < filled / 2;
    if (!repack) {
        for (auto& [key, cached] : Layouts) {
            if (cached.Width > 0 && cached.Shelf < 0 && !Place(cached, LabelPictureHeight)) {
                repack = true;
                break;
            }
        }
    }
    if (repack)
        Repack();
}

void TGlyphAtlas::ResendPictures()
{
    PictureResized = LabelPictureHeight > 0;
    for (TShelf& shelf : Shelves)
        shelf.Dirty = true;
}

void TGlyphAtlas::WritePictures(const std::function<void(QSize size)>& resize,
                                const std::function<void(int firstRow, const QImage& band)>& write)
{
    if (PictureResized) {
        resize(LabelPictureSize());
        PictureResized = false;
    }
    for (TShelf& shelf : Shelves) {
        if (!shelf.Dirty)
            continue;
        // The whole band, the free row below included, so that no row ever drawn from is left
        // as whatever the GPU had there.
        QImage band(LabelPictureWidth, shelf.Height + 1, QImage::Format_Grayscale8);
        band.fill(0);
        for (const TCachedLayout* cached : shelf.Labels)
            ComposeLabel(cached->Layout, band, cached->Layout.U0, cached->Layout.V0 - shelf.Y);
        write(shelf.Y, band);
        shelf.Dirty = false;
    }
}

void TGlyphAtlas::ComposeLabel(const TTextLayout& layout, QImage& band, int x, int y) const
{
    // Each label pixel takes, glyph by glyph, the largest distance found at its centre: the
    // distance to the union of the glyphs. Sampling the glyphs' finer distances in between their
    // pixels averages them down to the label's resolution. A label pixel is a whole number of
    // glyph pixels wide, so within one glyph every sample falls at the same place between four
    // glyph pixels: the blend weights are worked out once per glyph.
    static_assert(1.0f / LabelScale == float(int(1.0f / LabelScale)), "a label pixel spans whole glyph pixels");
    constexpr int Step = int(1.0f / LabelScale);
    const int width = layout.U1 - layout.U0;
    const int height = layout.V1 - layout.V0;
    const qsizetype glyphStride = GlyphPicture.bytesPerLine();
    for (const TGlyphQuad& glyph : layout.Glyphs) {
        // Glyph-picture coordinates (pixel centres at whole numbers) of label pixel 0's centre.
        const float startU = float(glyph.U0) - 0.5f + (layout.X0 - glyph.X0) + 0.5f / LabelScale;
        const float startV = float(glyph.V0) - 0.5f + (layout.Y0 - glyph.Y0) + 0.5f / LabelScale;
        // The label pixels whose four glyph pixels all lie in the glyph's cell.
        const int firstX = std::max(0, int(std::ceil((float(glyph.U0) - startU) / Step)));
        const int lastX = std::min(width - 1, int(std::floor((float(glyph.U1) - 2 - startU) / Step)));
        const int firstY = std::max(0, int(std::ceil((float(glyph.V0) - startV) / Step)));
        const int lastY = std::min(height - 1, int(std::floor((float(glyph.V1) - 2 - startV) / Step)));
        if (firstX > lastX || firstY > lastY)
            continue;
        const float u = startU + float(firstX * Step);
        const float v = startV + float(firstY * Step);
        const int u0 = int(std::floor(u));
        const int v0 = int(std::floor(v));
        const float au = u - float(u0);
        const float av = v - float(v0);
        const float w00 = (1 - au) * (1 - av), w01 = au * (1 - av), w10 = (1 - au) * av, w11 = au * av;
        for (int ly = firstY; ly <= lastY; ++ly) {
            const uchar* upper = GlyphPicture.constBits() + qsizetype(v0 + (ly - firstY) * Step) * glyphStride + u0;
            const uchar* lower = upper + glyphStride;
            uchar* row = band.scanLine(y + ly) + x;
            for (int lx = firstX, i = 0; lx <= lastX; ++lx, i += Step) {
                const float value = w00 * float(upper[i]) + w01 * float(upper[i + 1]) + w10 * float(lower[i])
                    + w11 * float(lower[i + 1]);
                row[lx] = std::max(row[lx], uchar(value + 0.5f));
            }
        }
    }
}
