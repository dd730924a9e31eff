// Screen texts painted by Qt at their pixel size and drawn a texel to a pixel.
#include "render/ScreenTextBatch.h"

#include "render/TextBatch.h"

#include <QOpenGLShaderProgram>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Paints each screen text with QPainter at its final device pixel size, packs the images into one
// grey picture and draws them as textured quads. Collect chooses the texts and carries over the
// images of those that stay, Update places them, repaints what changed and rebuilds the vertices,
// and Draw uploads what is marked dirty and issues one draw call. They must run in that order,
// since Update reads the layouts Collect stored and Draw reads only what Update left. The dirty
// flags let Update work without a GL context.
void TScreenTextBatch::Create(GlFunctions& gl)
{
    VertexArray.Create(gl);
    VertexBuffer.Create(gl);
    Texture.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer.Name());
    FloatAttribute(gl, 0, 3, sizeof(TVertex), offsetof(TVertex, Corner), 0);
    FloatAttribute(gl, 1, 2, sizeof(TVertex), offsetof(TVertex, PicturePixel), 0);
    ByteColorAttribute(gl, 2, sizeof(TVertex), offsetof(TVertex, Color), 0);
    gl.glBindVertexArray(0);
    // A new context has none of the pictures: they go up again with the next Draw.
    PictureDirty = VerticesDirty = true;
}

void TScreenTextBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    VertexBuffer.Release(gl);
    Texture.Release(gl);
}

// Rebuilds the list in the order given, moving over the old entry of a text object found by its
// address, image and painted state included. Texts without glyphs are left out. The layout is kept
// as a pointer into the atlas and is taken anew each time.
void TScreenTextBatch::Collect(const std::vector<const TText3D*>& texts, TGlyphAtlas& atlas)
{
    std::vector<TText> kept;
    kept.reserve(texts.size());
    for (const TText3D* text : texts) {
        const TTextLayout& layout = atlas.Layout(text->Text(), text->Font());
        if (layout.Glyphs.empty())
            continue;
        // A text object that stays keeps its picture; Update paints it again if it must.
        const auto old = std::find_if(Texts.begin(), Texts.end(), [&](const TText& entry) { return entry.Text == text; });
        TText entry;
        if (old != Texts.end())
            entry = std::move(*old);
        entry.Text = text;
        entry.Layout = &layout;
        kept.push_back(std::move(entry));
    }
    Texts = std::move(kept);
    // The rows of the packed picture follow the order of the list, so a new list needs packing
    // again even when no text is repainted.
    PictureDirty = VerticesDirty = true;
}

void TScreenTextBatch::Update(const TPassView& pass)
{
    const float ratio = pass.DevicePixelRatio > 0 ? pass.DevicePixelRatio : 1.0f;
    Vertices.clear();
    Vertices.reserve(6 * Texts.size());
    bool painted = false;
    for (TText& text : Texts) {
        text.Drawn = false;
        const TTextLayout& layout = *text.Layout;
        // The length of its first column is the number of window pixels to one layout unit, and
        // its last column is the text's centre. TextMatrix returns zeros for a text without a
        // size.
        const QMatrix4x4 matrix = TextMatrix(*text.Text, layout.Width, layout.Height);
        // Device pixels of the framebuffer, y down, as the screen pass's window pixels are.
        const float scale = matrix.column(0).toVector3D().length() * ratio;
        const QVector3D origin = matrix.column(3).toVector3D();
        // Written as a negation so that NaN is refused along with zero. Such a text keeps Drawn
        // false and gets no vertices this frame.
        if (!(scale > 0) || !std::isfinite(scale))
            continue;
        const QPointF centre(origin.x() * ratio, origin.y() * ratio);
        // Taken from the floor, so the fraction lies in 0 to 1 for negative places too: -0.25
        // gives 0.75. Glyph edges depend on it, while the whole part only moves the finished
        // image.
        const float fractionX = float(centre.x() - std::floor(centre.x()));
        const float fractionY = float(centre.y() - std::floor(centre.y()));
        // Room for ink beyond the advance box (side bearings, slanted strokes).
        const int pad = int(std::ceil(0.25f * float(TGlyphAtlas::EmSize) * scale)) + 1;
        const QPointF topLeft = centre - QPointF(layout.Width * scale / 2, layout.Height * scale / 2);
        // Whole pixels, so that texels meet pixels squarely; the fraction left over goes into the
        // painting instead.
        text.TopLeft = QPoint(int(std::floor(topLeft.x())) - pad, int(std::floor(topLeft.y())) - pad);
        text.Drawn = true;
        const TFont3D& font = text.Text->Font();
        if (text.PaintedScale == scale && text.PaintedFractionX == fractionX && text.PaintedFractionY == fractionY
            && text.PaintedText == text.Text->Text() && text.PaintedFamily == font.Family
            && text.PaintedStyle == font.Style)
            continue; // the same picture, at most moved by whole pixels
        // Padding on both sides, and one pixel more because flooring the corner can push the box
        // across another pixel. A box 40.3 wide with a pad of 5 gives 41 + 10 + 1 = 52.
        const QSize size(int(std::ceil(layout.Width * scale)) + 2 * pad + 1,
                         int(std::ceil(layout.Height * scale)) + 2 * pad + 1);
        text.Image = QImage(size, QImage::Format_Grayscale8);
        text.Image.fill(0);
        // As Qt would paint the text into the window at this place: the layout's font, scaled.
        QPainter painter(&text.Image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setPen(Qt::white);
        painter.setFont(QtFontFor(font));
        // Puts the painter's origin at the text's centre within the image, fraction included. The
        // scale comes after it, so the shift stays in device pixels.
        painter.translate(centre - QPointF(text.TopLeft));
        painter.scale(scale, scale);
        // drawText takes the baseline's left end: half the width to the left of the centre, and
        // the ascent below the top of the box.
        painter.drawText(QPointF(-layout.Width / 2, -layout.Height / 2 + layout.Ascent), text.Text->Text());
        painter.end();
        text.PaintedText = text.Text->Text();
        text.PaintedFamily = font.Family;
        text.PaintedStyle = font.Style;
        text.PaintedScale = scale;
        text.PaintedFractionX = fractionX;
        text.PaintedFractionY = fractionY;
        painted = true;
    }
    // One repainted text packs all of them again, because a change in one image's height moves
    // every row below it.
    if (painted || PictureDirty) {
        // The pictures one above the other, a row of nothing between them.
        int width = 1, height = 0;
        // Starting at width 1 and taking a height of at least 1 keeps the picture valid when there
        // are no texts. Images 10 and 12 high start at rows 0 and 11 and make a height of 24.
        for (const TText& text : Texts) {
            width = std::max(width, text.Image.width());
            height += text.Image.height() + 1;
        }
        Picture = QImage(width, std::max(height, 1), QImage::Format_Grayscale8);
        Picture.fill(0);
        QPainter painter(&Picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        int row = 0;
        for (TText& text : Texts) {
            painter.drawImage(0, row, text.Image);
            text.Row = row;
            row += text.Image.height() + 1;
        }
        painter.end();
        PictureDirty = true;
    }
    for (const TText& text : Texts) {
        if (!text.Drawn)
            continue;
        const TLightMaterialSource* material = text.Text->MaterialSource();
        // A text without a material is taken as opaque white before the ink has its say.
        const TAlphaColor color = Ink.Text(material ? material->Diffuse() : 0xFFFFFFFF);
        const float z = text.Text->AbsoluteMatrix().column(3).z();
        // Back to window pixels, the units of the pass's world. A left edge at device pixel 31
        // with ratio 2 becomes 15.5, which lands on pixel 31 again.
        const float left = float(text.TopLeft.x()) / ratio;
        const float top = float(text.TopLeft.y()) / ratio;
        const float right = float(text.TopLeft.x() + text.Image.width()) / ratio;
        const float bottom = float(text.TopLeft.y() + text.Image.height()) / ratio;
        const float u0 = 0, u1 = float(text.Image.width());
        const float v0 = float(text.Row), v1 = float(text.Row + text.Image.height());
        const auto vertex = [&](float x, float y, float u, float v) {
            Vertices.push_back({{x, y, z},
                                {u, v},
                                {std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color),
                                 std::uint8_t(color >> 24)}});
        };
        vertex(left, top, u0, v0);
        vertex(right, top, u1, v0);
        vertex(left, bottom, u0, v1);
        vertex(left, bottom, u0, v1);
        vertex(right, top, u1, v0);
        vertex(right, bottom, u1, v1);
    }
    VerticesDirty = true;
}

void TScreenTextBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass)
{
    // The dirty flags stay set on this way out, so the upload waits for the first frame that has
    // something to draw.
    if (Vertices.empty())
        return;
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, Texture.Name());
    if (PictureDirty) {
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Grayscale8 has one byte a pixel, so the bytes in a line serve as the row length in
        // pixels. QImage pads its lines to four bytes: a picture 5 wide has lines of 8.
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(Picture.bytesPerLine()));
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Picture.width(), Picture.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                        Picture.constBits());
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        PictureDirty = false;
    }
    if (VerticesDirty) {
        UploadBuffer(gl, GL_ARRAY_BUFFER, VertexBuffer, Vertices.data(), Vertices.size() * sizeof(TVertex));
        VerticesDirty = false;
    }
    program.bind();
    pass.Apply(program);
    program.setUniformValue("Picture", 0);
    // Texture coordinates are in texels, so the shader needs the size to go with them.
    program.setUniformValue("PictureSize", QVector2D(float(Picture.width()), float(Picture.height())));
    gl.glBindVertexArray(VertexArray.Name());
    gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(Vertices.size()));
    gl.glBindVertexArray(0);
}
