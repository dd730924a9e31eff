// Labels as wide lines or quads, corners placed on the CPU.
#include "render/TextBatch.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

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

bool LabelSquareToScreen(const TPassView& pass, const QVector3D& topLeft, const QVector3D& topRight,
                         const QVector3D& bottomLeft, float& heightPixels)
{
    const QMatrix4x4 viewProjection = pass.Projection * pass.View;
    QVector2D window[3];
    const QVector3D corners[3] = {topLeft, topRight, bottomLeft};
    for (int i = 0; i < 3; ++i) {
        const QVector4D clip = viewProjection * QVector4D(corners[i], 1);
        // Wholly in front of the near plane, or the GPU must clip it.
        if (!(clip.w() > 0) || !(clip.z() > -clip.w()))
            return false;
        window[i] = pass.WindowPixels(clip);
    }
    // Within a hundredth of a pixel: the top edge level and the left edge upright. A rectangle
    // whose two edges project so lies in a plane parallel to the screen.
    constexpr float Tolerance = 0.01f;
    const float width = std::abs(window[1].x() - window[0].x());
    heightPixels = std::abs(window[2].y() - window[0].y());
    return std::abs(window[1].y() - window[0].y()) < Tolerance && std::abs(window[2].x() - window[0].x()) < Tolerance
        && width >= 1 && heightPixels > 0 && std::isfinite(width) && std::isfinite(heightPixels);
}

void TTextBatch::Create(GlFunctions& gl, float maxLineWidth)
{
    MaxLineWidth = maxLineWidth;
    VertexArray.Create(gl);
    CornerBuffer.Create(gl);
    PictureBuffer.Create(gl);
    QuadIndexBuffer.Create(gl);
    LineIndexBuffer.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, CornerBuffer.Name());
    FloatAttribute(gl, 0, 3, sizeof(TCornerVertex), offsetof(TCornerVertex, Corner), 0);
    FloatAttribute(gl, 3, 3, sizeof(TCornerVertex), offsetof(TCornerVertex, Down), 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, PictureBuffer.Name());
    UnsignedShortAttribute(gl, 1, 3, sizeof(TPictureVertex), offsetof(TPictureVertex, Atlas), 0);
    ByteColorAttribute(gl, 2, sizeof(TPictureVertex), offsetof(TPictureVertex, Color), 0);
    gl.glBindVertexArray(0);
    CornersDirty = IndicesDirty = PicturesDirty = true;
}

void TTextBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    CornerBuffer.Release(gl);
    PictureBuffer.Release(gl);
    QuadIndexBuffer.Release(gl);
    LineIndexBuffer.Release(gl);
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
    BaseAlpha.clear();
    BaseAlpha.reserve(Labels.size());
    for (const TLabel& label : Labels) {
        const TTextLayout& layout = *label.Layout;
        const TLightMaterialSource* material = label.Text->MaterialSource();
        const TAlphaColor color = material ? material->Diffuse() : 0xFFFFFFFF;
        const std::uint8_t rgba[4] = {std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color),
                                      std::uint8_t(color >> 24)};
        BaseAlpha.push_back(rgba[3]);
        // Top left, top right, bottom left, bottom right; each knows the row of the other in
        // its column.
        for (const auto& [u, v, otherV] : {std::tuple{layout.U0, layout.V0, layout.V1},
                                           std::tuple{layout.U1, layout.V0, layout.V1},
                                           std::tuple{layout.U0, layout.V1, layout.V0},
                                           std::tuple{layout.U1, layout.V1, layout.V0}})
            Pictures.push_back({{u, v}, otherV, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    }
    PicturesDirty = true;
}

void TTextBatch::UpdateTransforms(const TPassView& pass)
{
    Corners.resize(4 * Labels.size());
    Shapes.resize(Labels.size());
    TCornerVertex* corner = Corners.data();
    for (std::size_t i = 0; i < Labels.size(); ++i, corner += 4) {
        const TLabel& label = Labels[i];
        const TTextLayout& layout = *label.Layout;
        const QMatrix4x4 matrix = TextMatrix(*label.Text, layout.Width, layout.Height);
        // The front faces local -z; a side that is not drawn leaves the label out.
        const QVector3D across = matrix.column(0).toVector3D();
        const QVector3D down = matrix.column(1).toVector3D();
        const QVector3D origin = matrix.column(3).toVector3D();
        const bool seesFront = pass.SeesFront(origin, -QVector3D::crossProduct(across, down));
        if ((label.Text->Sides() & (seesFront ? SideFront : SideBack)) == 0) {
            std::fill(corner, corner + 4, TCornerVertex{origin, {}});
            Shapes[i] = TurnedAway;
            continue;
        }
        const QVector3D left = origin + across * layout.X0;
        const QVector3D right = origin + across * layout.X1;
        const QVector3D height = down * (layout.Y1 - layout.Y0);
        corner[0] = {left + down * layout.Y0, height};
        corner[1] = {right + down * layout.Y0, height};
        corner[2] = {left + down * layout.Y1, -height};
        corner[3] = {right + down * layout.Y1, -height};
        Shapes[i] = AsQuad;
        float heightPixels = 0;
        if (LabelSquareToScreen(pass, corner[0].Corner, corner[1].Corner, corner[2].Corner, heightPixels)) {
            // The line holds the label's rows; its ends are its left and right edges.
            const float width = std::ceil(heightPixels + 0.25f);
            if (width <= MaxLineWidth)
                Shapes[i] = int(width);
        }
    }
    BuildIndices(nullptr);
    CornersDirty = true;
}

void TTextBatch::BuildIndices(const TLabelPlacement* placement)
{
    QuadIndices.clear();
    LineIndices.clear();
    LineRuns.Clear();
    // Line labels by width, for one draw per width; the order among labels of one width stays.
    std::vector<std::pair<int, GLuint>> lines;
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        if (Shapes[i] == TurnedAway || (placement && placement->Alpha(i) <= 0))
            continue;
        const GLuint first = GLuint(4 * i);
        if (Shapes[i] != AsQuad) {
            lines.emplace_back(Shapes[i], first);
            continue;
        }
        for (GLuint index : {0u, 1u, 2u, 2u, 1u, 3u})
            QuadIndices.push_back(first + index);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [width, first] : lines) {
        LineRuns.Add(width, LineIndices.size());
        LineIndices.push_back(first);
        LineIndices.push_back(first + 1);
    }
}

void TTextBatch::ApplyFades(const TLabelPlacement* placement)
{
    Q_ASSERT_X(!placement || placement->Count() == Labels.size(), "TTextBatch::ApplyFades",
               "the placement is of other labels");
    BuildIndices(placement);
    IndicesDirty = true;
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        const float fade = placement ? placement->Alpha(i) : 1.0f;
        const auto alpha = std::uint8_t(std::lround(float(BaseAlpha[i]) * fade));
        std::uint8_t& corner0 = Pictures[4 * i].Color[3];
        if (corner0 == alpha)
            continue;
        for (std::size_t corner = 0; corner < 4; ++corner)
            Pictures[4 * i + corner].Color[3] = alpha;
        PicturesDirty = true;
    }
}

void TTextBatch::LabelCandidates(const TPassView& pass, std::vector<TLabelCandidate>& candidates) const
{
    candidates.resize(Labels.size());
    const QMatrix4x4 viewProjection = pass.Projection * pass.View;
    const float ratio = pass.DevicePixelRatio > 0 ? pass.DevicePixelRatio : 1.0f;
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        TLabelCandidate& candidate = candidates[i];
        candidate.Key = Labels[i].Text;
        candidate.Rect = QRectF();
        candidate.Distance = 0;
        if (Shapes[i] == TurnedAway)
            continue;
        float left = 0, right = 0, top = 0, bottom = 0;
        bool inFront = true;
        for (std::size_t c = 0; c < 4 && inFront; ++c) {
            const QVector4D clip = viewProjection * QVector4D(Corners[4 * i + c].Corner, 1);
            inFront = clip.w() > 0 && clip.z() > -clip.w();
            const QVector2D device = pass.WindowPixels(clip);
            const float x = device.x() / ratio;
            const float y = (pass.FramebufferSize.y() - device.y()) / ratio;
            left = c == 0 ? x : std::min(left, x);
            right = c == 0 ? x : std::max(right, x);
            top = c == 0 ? y : std::min(top, y);
            bottom = c == 0 ? y : std::max(bottom, y);
        }
        if (!inFront || !std::isfinite(left + right + top + bottom))
            continue;
        candidate.Rect = QRectF(QPointF(left, top), QPointF(right, bottom));
        const QVector3D middle = (Corners[4 * i].Corner + Corners[4 * i + 3].Corner) * 0.5f;
        candidate.Distance = pass.Orthographic ? 0 : (middle - pass.EyeWorld).length();
    }
}

void TTextBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& lineProgram, QOpenGLShaderProgram& quadProgram,
                      const TPassView& pass, GLuint labelPicture, QSize pictureSize)
{
    if (Labels.empty())
        return;
    if (CornersDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, CornerBuffer, Corners.data(), Corners.size() * sizeof(TCornerVertex));
    if (CornersDirty || IndicesDirty) {
        gl.glBindVertexArray(VertexArray.Name());
        UploadBuffer(gl, GL_ELEMENT_ARRAY_BUFFER, QuadIndexBuffer, QuadIndices.data(), QuadIndices.size() * sizeof(GLuint));
        UploadBuffer(gl, GL_ELEMENT_ARRAY_BUFFER, LineIndexBuffer, LineIndices.data(), LineIndices.size() * sizeof(GLuint));
        gl.glBindVertexArray(0);
    }
    if (PicturesDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, PictureBuffer, Pictures.data(), Pictures.size() * sizeof(TPictureVertex));
    CornersDirty = IndicesDirty = PicturesDirty = false;

    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, labelPicture);
    gl.glBindVertexArray(VertexArray.Name());
    const auto use = [&](QOpenGLShaderProgram& program) {
        program.bind();
        pass.Apply(program);
        program.setUniformValue("LabelPicture", 0);
        program.setUniformValue("PictureSize", QVector2D(float(pictureSize.width()), float(pictureSize.height())));
    };
    if (!QuadIndices.empty()) {
        use(quadProgram);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, QuadIndexBuffer.Name());
        gl.glDrawElements(GL_TRIANGLES, GLsizei(QuadIndices.size()), GL_UNSIGNED_INT, nullptr);
    }
    if (!LineRuns.Empty()) {
        use(lineProgram);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, LineIndexBuffer.Name());
        LineRuns.Draw(gl, [&](std::size_t first, std::size_t count) {
            gl.glDrawElements(GL_LINES, GLsizei(count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(first * sizeof(GLuint)));
        });
    }
    gl.glBindVertexArray(0);
}
