// The glyph atlas: text layout (centred, natural size, cached) and the signed distances it keeps.
#include "render/GlyphAtlas.h"

#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int GlyphValue(const TGlyphAtlas& atlas, float u, float v)
{
    return atlas.GlyphImage().pixelColor(int(u), int(v)).red();
}

// The label picture as the renderer would receive it.
QImage LabelPicture(TGlyphAtlas& atlas)
{
    QImage picture;
    atlas.WritePictures(
        [&](QSize size) {
            picture = QImage(size, QImage::Format_Grayscale8);
            picture.fill(0x55); // whatever was there before: every band must overwrite it
        },
        [&](int firstRow, const QImage& band) {
            for (int y = 0; y < band.height(); ++y)
                std::copy_n(band.constScanLine(y), band.width(), picture.scanLine(firstRow + y));
        });
    return picture;
}

TEST(GlyphAtlasTest, LaysOutATextCentredAtItsNaturalSizeOnce)
{
    TGlyphAtlas atlas;
    const TFont3D font;
    atlas.BeginUse();
    const TTextLayout& layout = atlas.Layout(QStringLiteral("NGC 1234"), font);
    atlas.EndUse();
    ASSERT_EQ(layout.Glyphs.size(), 7u) << "a space has no glyph";
    EXPECT_GT(layout.Width, 4 * TGlyphAtlas::EmSize / 2);
    EXPECT_GT(layout.Height, TGlyphAtlas::EmSize);

    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (std::size_t i = 0; i < layout.Glyphs.size(); ++i) {
        const TGlyphQuad& glyph = layout.Glyphs[i];
        left = std::min(left, glyph.X0);
        right = std::max(right, glyph.X1);
        top = std::min(top, glyph.Y0);
        bottom = std::max(bottom, glyph.Y1);
        if (i > 0) {
            EXPECT_GT(glyph.X0, layout.Glyphs[i - 1].X0) << "glyphs run left to right";
        }
        EXPECT_EQ(glyph.X1 - glyph.X0, float(glyph.U1 - glyph.U0)) << "one layout unit is one glyph pixel";
    }
    EXPECT_NEAR(left + right, 0, TGlyphAtlas::EmSize * 0.15) << "centred across";
    EXPECT_NEAR(top + bottom, 0, TGlyphAtlas::EmSize * 0.5) << "centred up and down";
    EXPECT_LE(right - left, layout.Width + 2 * (TGlyphAtlas::Spread + 2));
    // The label's picture covers every glyph's ink and some distance around it, at the label
    // picture's scale.
    const float ink = TGlyphAtlas::Spread + 1;
    EXPECT_LE(layout.X0, left + ink - TGlyphAtlas::LabelRamp);
    EXPECT_GE(layout.X1, right - ink + TGlyphAtlas::LabelRamp);
    EXPECT_LE(layout.Y0, top + ink - TGlyphAtlas::LabelRamp);
    EXPECT_GE(layout.Y1, bottom - ink + TGlyphAtlas::LabelRamp);
    EXPECT_NEAR((layout.X1 - layout.X0) * TGlyphAtlas::LabelScale, float(layout.U1 - layout.U0), 1e-3);
    EXPECT_NEAR((layout.Y1 - layout.Y0) * TGlyphAtlas::LabelScale, float(layout.V1 - layout.V0), 1e-3);

    const std::size_t glyphs = atlas.GlyphCount();
    EXPECT_EQ(&atlas.Layout(QStringLiteral("NGC 1234"), font), &layout) << "made once";
    atlas.Layout(QStringLiteral("NGC 4321"), font);
    EXPECT_EQ(atlas.GlyphCount(), glyphs) << "the same glyphs are not drawn again";

    TFont3D bold;
    bold.Style = TFontStyle::Bold;
    EXPECT_GT(atlas.Layout(QStringLiteral("NGC 1234"), bold).Width, layout.Width);
    EXPECT_TRUE(atlas.Layout(QString(), font).Glyphs.empty());
}

// The glyphs of a layout from left to right, each as the atlas holds it.
std::vector<QImage> GlyphsLeftToRight(const TGlyphAtlas& atlas, const TTextLayout& layout)
{
    std::vector<TGlyphQuad> glyphs = layout.Glyphs;
    std::sort(glyphs.begin(), glyphs.end(), [](const TGlyphQuad& a, const TGlyphQuad& b) { return a.X0 < b.X0; });
    std::vector<QImage> pictures;
    for (const TGlyphQuad& glyph : glyphs)
        pictures.push_back(atlas.GlyphImage().copy(glyph.U0, glyph.V0, glyph.U1 - glyph.U0, glyph.V1 - glyph.V0));
    return pictures;
}

// A name is laid out in the order the bidirectional algorithm gives, as a table shows it: an
// override reverses it, a right-to-left name reads from the right; left-to-right text is untouched.
TEST(GlyphAtlasTest, LaysOutTextInTheOrderTheBidirectionalAlgorithmGives)
{
    TGlyphAtlas atlas;
    const TFont3D font;
    atlas.BeginUse();
    struct Row {
        const char* Name;
        QString Text, Seen; // Seen: left to right as it shows
    };
    const Row rows[] = {
        {"a right-to-left override", QStringLiteral("\u202ENGC 1234"), QStringLiteral("4321 CGN")},
        {"an override ended", QStringLiteral("\u202Eab\u202Ccd"), QStringLiteral("bacd")},
        {"an override after a letter", QStringLiteral("x\u202Eab"), QStringLiteral("xba")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(NeedsBidiLayout(row.Text));
        EXPECT_EQ(GlyphsLeftToRight(atlas, atlas.Layout(row.Text, font)),
                  GlyphsLeftToRight(atlas, atlas.Layout(row.Seen, font)));
    }
    EXPECT_TRUE(NeedsBidiLayout(QStringLiteral("\u05D0\u05D1")));
    EXPECT_FALSE(NeedsBidiLayout(QStringLiteral("NGC 1234 \u00C5ngstr\u00F6m \u0416")));
    atlas.EndUse();
}

TEST(GlyphAtlasTest, KeepsSignedDistancesHalfwayOnTheOutline)
{
    TGlyphAtlas atlas;
    atlas.BeginUse();
    const TTextLayout& layout = atlas.Layout(QStringLiteral("I"), TFont3D());
    atlas.EndUse();
    const QImage picture = LabelPicture(atlas);
    const auto labelValue = [&picture](const TGlyphAtlas&, float u, float v) { return picture.pixelColor(int(u), int(v)).red(); };
    ASSERT_EQ(layout.Glyphs.size(), 1u);
    const TGlyphQuad& glyph = layout.Glyphs[0];
    const float middleU = (glyph.U0 + glyph.U1) / 2.0f;
    const float middleV = (glyph.V0 + glyph.V1) / 2.0f;
    EXPECT_GT(GlyphValue(atlas, middleU, middleV), 160) << "inside the stem of the I";
    EXPECT_LT(GlyphValue(atlas, glyph.U0, glyph.V0), 20) << "outside, at the cell's corner";
    // Across the stem the value climbs through one half, then falls through it again, in the
    // glyph's own picture and in the label's.
    const auto crossings = [&](auto value, float first, float last, float v) {
        int count = 0;
        bool inside = false;
        for (float u = first; u < last; u += 1) {
            const bool now = value(atlas, u, v) >= 128;
            count += now != inside ? 1 : 0;
            inside = now;
        }
        return count;
    };
    EXPECT_EQ(crossings(GlyphValue, glyph.U0, glyph.U1, middleV), 2);
    EXPECT_EQ(crossings(labelValue, layout.U0, layout.U1, (layout.V0 + layout.V1) / 2.0f), 2);
    EXPECT_GT(labelValue(atlas, (layout.U0 + layout.U1) / 2.0f, (layout.V0 + layout.V1) / 2.0f), 140);
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, layout.V1).red(), 0) << "the band was written whole";
}

TEST(GlyphAtlasTest, DropsTextsNoLongerShownAndPacksTheRestAgain)
{
    TGlyphAtlas atlas;
    atlas.BeginUse();
    for (int i = 0; i < 3000; ++i)
        atlas.Layout(QStringLiteral("PGC %1").arg(i), TFont3D());
    atlas.EndUse();
    EXPECT_EQ(atlas.LayoutCount(), 3000u);
    const int fullHeight = atlas.LabelPictureSize().height();
    LabelPicture(atlas);

    atlas.BeginUse();
    const TTextLayout& kept = atlas.Layout(QStringLiteral("PGC 7"), TFont3D());
    const TTextLayout& added = atlas.Layout(QStringLiteral("UGC 12"), TFont3D());
    atlas.EndUse();
    EXPECT_EQ(atlas.LayoutCount(), 2u);
    EXPECT_EQ(kept.Glyphs.size(), 4u);
    EXPECT_LT(atlas.LabelPictureSize().height(), fullHeight / 4) << "the holes were packed away";

    // Both texts are whole in the picture the renderer gets after the repacking.
    const QImage picture = LabelPicture(atlas);
    ASSERT_EQ(picture.size(), atlas.LabelPictureSize());
    for (const TTextLayout* layout : {&kept, &added}) {
        int inside = 0;
        for (int v = layout->V0; v < layout->V1; ++v)
            for (int u = layout->U0; u < layout->U1; ++u)
                inside += picture.pixelColor(u, v).red() >= 128 ? 1 : 0;
        EXPECT_GT(inside, (layout->U1 - layout->U0) * (layout->V1 - layout->V0) / 8);
        EXPECT_LE(layout->V1, picture.height());
    }
}

// Qt's text engines share one face per font file, and text drawn at a fraction of a pixel anywhere
// (a widget, a screen text) leaves that fraction behind in it: the atlas's glyphs come out the same
// whatever was drawn in between.
TEST(GlyphAtlasTest, GlyphsDoNotDependOnTextDrawnElsewhere)
{
    const auto glyphs = [] {
        TGlyphAtlas atlas;
        atlas.BeginUse();
        atlas.Layout(QStringLiteral("to Vernal Equinox"), TFont3D());
        atlas.EndUse();
        return atlas.GlyphImage();
    };
    // Held, as a program that shows labels holds it.
    const QRawFont held = QRawFont::fromFont(QtFontFor(TFont3D()));
    const QImage before = glyphs();
    QImage elsewhere(200, 40, QImage::Format_ARGB32_Premultiplied);
    elsewhere.fill(0);
    {
        QPainter painter(&elsewhere);
        // As a widget draws: the application's font, hinted for the screen, at a size of its own,
        // at a fraction of a pixel each way.
        QFont font;
        font.setPixelSize(13);
        painter.setFont(font);
        painter.drawText(QPointF(10.3, 20.7), QStringLiteral("Hello Vernal"));
    }
    EXPECT_EQ(glyphs(), before);
}

} // namespace
