// Instanced glyph quads with per-label records in a buffer texture.
#include "TextBatch.h"

#include <QOpenGLShaderProgram>

#include <algorithm>

QMatrix4x4 TextMatrix(const TText3D& text, float naturalWidth, float naturalHeight)
{
    QMatrix4x4 matrix;
    const float width = text.Width();
    const float height = text.Height();
    if (!(naturalWidth > 0 && naturalHeight > 0 && width > 0 && height > 0)) {
        matrix.fill(0);
        return matrix;
    }
    const float fit = std::min(width / naturalWidth, height / naturalHeight);
    matrix = text.AbsoluteMatrix();
    matrix.scale(fit, fit, 1);
    return matrix;
}

void TTextBatch::Create(GlFunctions& gl, const TGlBuffer& corners)
{
    VertexArray.Create(gl);
    GlyphBuffer.Create(gl);
    LabelBuffer.Create(gl);
    LabelTexture.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, corners.Name());
    FloatAttribute(gl, 0, 2, 2 * sizeof(float), 0, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, GlyphBuffer.Name());
    FloatAttribute(gl, 1, 4, sizeof(TGlyphInstance), offsetof(TGlyphInstance, Rect), 1);
    UnsignedShortAttribute(gl, 2, 4, sizeof(TGlyphInstance), offsetof(TGlyphInstance, Atlas), 1);
    IntAttribute(gl, 3, sizeof(TGlyphInstance), offsetof(TGlyphInstance, Label), 1);
    gl.glBindVertexArray(0);
    GlyphsDirty = RecordsDirty = true;
}

void TTextBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    GlyphBuffer.Release(gl);
    LabelBuffer.Release(gl);
    LabelTexture.Release(gl);
}

void TTextBatch::Collect(const std::vector<const TText3D*>& texts, TGlyphAtlas& atlas)
{
    Texts.clear();
    Glyphs.clear();
    for (const TText3D* text : texts) {
        const TTextLayout& layout = atlas.Layout(text->Text(), text->Font());
        if (layout.Glyphs.empty())
            continue;
        const auto label = std::uint32_t(Texts.size());
        Texts.push_back({text, layout.Width, layout.Height});
        for (const TGlyphQuad& glyph : layout.Glyphs)
            Glyphs.push_back({{glyph.X0, glyph.Y0, glyph.X1, glyph.Y1}, {glyph.U0, glyph.V0, glyph.U1, glyph.V1}, label});
    }
    GlyphsDirty = true;
}

void TTextBatch::UpdateTransforms(const TPassView& pass)
{
    Records.resize(Texts.size());
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        const TText3D& text = *Texts[i].Text;
        const QMatrix4x4 matrix = TextMatrix(text, Texts[i].NaturalWidth, Texts[i].NaturalHeight);
        // The front faces local -z; a side that is not drawn collapses the label to a point.
        const QVector3D front = -QVector3D::crossProduct(matrix.column(0).toVector3D(), matrix.column(1).toVector3D());
        const bool seesFront = pass.SeesFront(matrix.column(3).toVector3D(), front);
        const bool shown = (text.Sides() & (seesFront ? SideFront : SideBack)) != 0;
        TLabelRecord& record = Records[i];
        const TMatrixRows rows = MatrixRows(shown ? matrix : QMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        std::copy(std::begin(rows.Rows), std::end(rows.Rows), record.Rows);
        const TLightMaterialSource* material = text.MaterialSource();
        const QVector4D color = ColorVector(material ? material->Diffuse() : 0xFFFFFFFF);
        record.Color[0] = color.x();
        record.Color[1] = color.y();
        record.Color[2] = color.z();
        record.Color[3] = color.w();
    }
    RecordsDirty = true;
}

void TTextBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass, GLuint atlas,
                      QSize atlasSize)
{
    if (Glyphs.empty())
        return;
    if (GlyphsDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, GlyphBuffer, Glyphs.data(), Glyphs.size() * sizeof(TGlyphInstance));
    if (RecordsDirty) {
        UploadBuffer(gl, GL_TEXTURE_BUFFER, LabelBuffer, Records.data(), Records.size() * sizeof(TLabelRecord));
        gl.glBindTexture(GL_TEXTURE_BUFFER, LabelTexture.Name());
        gl.glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, LabelBuffer.Name());
    }
    GlyphsDirty = RecordsDirty = false;

    program.bind();
    pass.Apply(program);
    program.setUniformValue("Atlas", 0);
    program.setUniformValue("Labels", 1);
    program.setUniformValue("AtlasSize", QVector2D(float(atlasSize.width()), float(atlasSize.height())));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, atlas);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_BUFFER, LabelTexture.Name());
    gl.glBindVertexArray(VertexArray.Name());
    gl.glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(Glyphs.size()));
    gl.glBindVertexArray(0);
    gl.glBindTexture(GL_TEXTURE_BUFFER, 0);
    gl.glActiveTexture(GL_TEXTURE0);
}
