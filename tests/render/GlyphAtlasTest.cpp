// The glyph atlas: text layout (centred, natural size, cached) and the signed distances it keeps.
#include "GlyphAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int AtlasValue(const TGlyphAtlas& atlas, float u, float v)
{
    return atlas.Image().pixelColor(int(u), int(v)).red();
}

TEST(GlyphAtlasTest, LaysOutATextCentredAtItsNaturalSizeOnce)
{
    TGlyphAtlas atlas;
    const TFont3D font;
    const TTextLayout& layout = atlas.Layout(QStringLiteral("NGC 1234"), font);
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
        EXPECT_EQ(glyph.X1 - glyph.X0, float(glyph.U1 - glyph.U0)) << "one layout unit is one atlas pixel";
    }
    EXPECT_NEAR(left + right, 0, TGlyphAtlas::EmSize * 0.15) << "centred across";
    EXPECT_NEAR(top + bottom, 0, TGlyphAtlas::EmSize * 0.5) << "centred up and down";
    EXPECT_LE(right - left, layout.Width + 8);

    const std::uint64_t revision = atlas.Revision();
    EXPECT_EQ(&atlas.Layout(QStringLiteral("NGC 1234"), font), &layout) << "made once";
    atlas.Layout(QStringLiteral("NGC 4321"), font);
    EXPECT_EQ(atlas.Revision(), revision) << "the same glyphs are not drawn again";

    TFont3D bold;
    bold.Style = TFontStyle::Bold;
    EXPECT_GT(atlas.Layout(QStringLiteral("NGC 1234"), bold).Width, layout.Width);
    EXPECT_TRUE(atlas.Layout(QString(), font).Glyphs.empty());
}

TEST(GlyphAtlasTest, KeepsSignedDistancesHalfwayOnTheOutline)
{
    TGlyphAtlas atlas;
    const TTextLayout& layout = atlas.Layout(QStringLiteral("I"), TFont3D());
    ASSERT_EQ(layout.Glyphs.size(), 1u);
    const TGlyphQuad& glyph = layout.Glyphs[0];
    const float middleU = (glyph.U0 + glyph.U1) / 2.0f;
    const float middleV = (glyph.V0 + glyph.V1) / 2.0f;
    EXPECT_GT(AtlasValue(atlas, middleU, middleV), 160) << "inside the stem of the I";
    EXPECT_LT(AtlasValue(atlas, glyph.U0, glyph.V0), 100) << "outside, at the quad's corner";
    // Across the stem the value climbs through one half, then falls through it again.
    int crossings = 0;
    bool inside = false;
    for (float u = glyph.U0; u < glyph.U1; u += 1) {
        const bool now = AtlasValue(atlas, u, middleV) >= 128;
        crossings += now != inside ? 1 : 0;
        inside = now;
    }
    EXPECT_EQ(crossings, 2);
}

TEST(GlyphAtlasTest, DropsLayoutsOfTextsNoLongerShown)
{
    TGlyphAtlas atlas;
    atlas.BeginUse();
    for (int i = 0; i < 500; ++i)
        atlas.Layout(QStringLiteral("PGC %1").arg(i), TFont3D());
    atlas.EndUse();
    EXPECT_EQ(atlas.LayoutCount(), 500u);

    atlas.BeginUse();
    const TTextLayout& kept = atlas.Layout(QStringLiteral("PGC 7"), TFont3D());
    atlas.EndUse();
    EXPECT_EQ(atlas.LayoutCount(), 1u);
    EXPECT_EQ(kept.Glyphs.size(), 4u);
}

} // namespace
