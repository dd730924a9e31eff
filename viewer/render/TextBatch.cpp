// A quad per label, corners placed on the CPU.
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

void TTextBatch::Create(GlFunctions& gl)
{
    VertexArray.Create(gl);
    CornerBuffer.Create(gl);
    PictureBuffer.Create(gl);
    Indices.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, CornerBuffer.Name());
    FloatAttribute(gl, 0, 3, sizeof(QVector3D), 0, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, PictureBuffer.Name());
    UnsignedShortAttribute(gl, 1, 2, sizeof(TPictureVertex), offsetof(TPictureVertex, Atlas), 0);
    ByteColorAttribute(gl, 2, sizeof(TPictureVertex), offsetof(TPictureVertex, Color), 0);
    gl.glBindVertexArray(0);
    CornersDirty = PicturesDirty = true;
}

void TTextBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    CornerBuffer.Release(gl);
    PictureBuffer.Release(gl);
    Indices.Release(gl);
}

void TTextBatch::Collect(const std::vector<const TText3D*>& texts, TGlyphAtlas& atlas)
{
    Labels.clear();
    for (const TText3D* text : texts) {
        const TTextLayout& layout = atlas.Layout(text->Text(), text->Font());
        if (!layout.Glyphs.empty())
            Labels.push_back({text, &layout});
    }
}

void TTextBatch::UpdatePictures()
{
    // A text the label picture found no room for is not drawn.
    std::erase_if(Labels, [](const TLabel& label) { return label.Layout->U1 == label.Layout->U0; });
    Pictures.clear();
    Pictures.reserve(4 * Labels.size());
    for (const TLabel& label : Labels) {
        const TTextLayout& layout = *label.Layout;
        const TLightMaterialSource* material = label.Text->MaterialSource();
        const TAlphaColor color = material ? material->Diffuse() : 0xFFFFFFFF;
        const std::uint8_t rgba[4] = {std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color),
                                      std::uint8_t(color >> 24)};
        for (const auto& [u, v] : {std::pair{layout.U0, layout.V0}, std::pair{layout.U1, layout.V0},
                                   std::pair{layout.U0, layout.V1}, std::pair{layout.U1, layout.V1}})
            Pictures.push_back({{u, v}, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    }
    PicturesDirty = true;
}

void TTextBatch::UpdateTransforms(const TPassView& pass)
{
    Corners.resize(4 * Labels.size());
    QVector3D* corner = Corners.data();
    for (const TLabel& label : Labels) {
        const TTextLayout& layout = *label.Layout;
        const QMatrix4x4 matrix = TextMatrix(*label.Text, layout.Width, layout.Height);
        // The front faces local -z; a side that is not drawn collapses the label to a point.
        const QVector3D across = matrix.column(0).toVector3D();
        const QVector3D down = matrix.column(1).toVector3D();
        const QVector3D origin = matrix.column(3).toVector3D();
        const bool seesFront = pass.SeesFront(origin, -QVector3D::crossProduct(across, down));
        if ((label.Text->Sides() & (seesFront ? SideFront : SideBack)) == 0) {
            std::fill(corner, corner + 4, origin);
            corner += 4;
            continue;
        }
        const QVector3D left = origin + across * layout.X0;
        const QVector3D right = origin + across * layout.X1;
        *corner++ = left + down * layout.Y0;
        *corner++ = right + down * layout.Y0;
        *corner++ = left + down * layout.Y1;
        *corner++ = right + down * layout.Y1;
    }
    CornersDirty = true;
}

void TTextBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass, GLuint labelPicture,
                      QSize pictureSize)
{
    if (Labels.empty())
        return;
    if (CornersDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, CornerBuffer, Corners.data(), Corners.size() * sizeof(QVector3D));
    if (PicturesDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, PictureBuffer, Pictures.data(), Pictures.size() * sizeof(TPictureVertex));
    CornersDirty = PicturesDirty = false;

    program.bind();
    pass.Apply(program);
    program.setUniformValue("LabelPicture", 0);
    program.setUniformValue("PictureSize", QVector2D(float(pictureSize.width()), float(pictureSize.height())));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, labelPicture);
    gl.glBindVertexArray(VertexArray.Name());
    Indices.Bind(gl, Labels.size());
    Indices.Draw(gl, Labels.size());
    gl.glBindVertexArray(0);
}
