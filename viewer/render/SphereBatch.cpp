// Sphere impostors as one indexed draw.
#include "render/SphereBatch.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>

// Keeps a pass's spheres as camera-facing impostors in one vertex buffer, four vertices to a
// sphere, nearest sphere first. Collect takes the objects and their materials, UpdateTransforms
// places and sorts them, and Draw uploads when needed and draws them all at once. While the view
// moves, PlaceMoving leaves the old order alone unless a sphere has moved and switches a
// perspective pass to points, read from the same buffer through a second vertex array. When
// Collect returns false, the spheres must be placed before they are drawn.
void TSphereBatch::Create(GlFunctions& gl)
{
    VertexArray.Create(gl);
    VertexBuffer.Create(gl);
    Indices.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer.Name());
    FloatAttribute(gl, 0, 2, sizeof(TVertex), offsetof(TVertex, Corner), 0);
    FloatAttribute(gl, 1, 4, sizeof(TVertex), offsetof(TVertex, CenterRadius), 0);
    PackedMaterialAttributes(gl, 2, sizeof(TVertex), offsetof(TVertex, Material), 0);
    PointArray.Create(gl);
    gl.glBindVertexArray(PointArray.Name());
    // A stride of four vertices makes each point read the first corner of its sphere's quad, so
    // points need no buffer of their own. The vertex buffer is still bound here: that binding is
    // not part of a vertex array, but the attribute calls record it.
    FloatAttribute(gl, 1, 4, 4 * sizeof(TVertex), offsetof(TVertex, CenterRadius), 0);
    PackedMaterialAttributes(gl, 2, 4 * sizeof(TVertex), offsetof(TVertex, Material), 0);
    gl.glBindVertexArray(0);
    VerticesDirty = true;
    AsPoints = false;
}

void TSphereBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    PointArray.Release(gl);
    VertexBuffer.Release(gl);
    Indices.Release(gl);
}

bool TSphereBatch::Collect(std::vector<const TObject3D*> spheres)
{
    // Worked out before the list is moved away. The sizes are checked too, since an equal list may
    // have been collected but never placed.
    const bool same = spheres == Objects && Order.size() == Objects.size() && Vertices.size() == 4 * Objects.size();
    Objects = std::move(spheres);
    Materials.clear();
    Materials.reserve(Objects.size());
    for (const TObject3D* sphere : Objects)
        Materials.push_back(PackMaterial(*sphere));
    if (!same) {
        Keys.Forget();
        // The indices belong to the old list and may point past the end of the new one.
        Order.clear();
        return false;
    }
    // The vertices lie in drawing order and Materials in object order, so the colours go through
    // Order: with Order 2, 0, 1 the first four vertices take material 2.
    TVertex* vertex = Vertices.data();
    for (const std::uint32_t index : Order)
        for (int corner = 0; corner < 4; ++corner)
            (vertex++)->Material = Materials[index];
    VerticesDirty = true;
    return true;
}

void TSphereBatch::PlaceMoving(const TPassView& pass)
{
    if (Keys.Changed(Objects))
        UpdateTransforms(pass);
    // Comes after the placing, because UpdateTransforms sets AsPoints to false.
    AsPoints = !pass.Orthographic;
}

void TSphereBatch::UpdateTransforms(const TPassView& pass)
{
    // The answer is not needed, as everything is placed here anyway. PlaceMoving asks the same
    // keys later whether anything has changed.
    Keys.Changed(Objects);
    AsPoints = false;
    const std::size_t count = Objects.size();
    std::vector<QVector4D> placements(count);
    std::vector<float> nearness(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TObject3D& sphere = *Objects[i];
        const QMatrix4x4 absolute = sphere.AbsoluteMatrix();
        // A sphere of diameter Width, as wide as its matrix makes its local x.
        const float radius = 0.5f * sphere.Width() * absolute.mapVector(QVector3D(1, 0, 0)).length();
        const QVector3D centre = absolute.map(QVector3D(0, 0, 0));
        // The radius travels in w. A negative width is brought up to zero, which leaves the sphere
        // in the buffer, so the count of four vertices to an object holds.
        placements[i] = QVector4D(centre, std::max(radius, 0.0f));
        nearness[i] = pass.View.map(centre).z(); // view space looks down -z: larger is nearer
    }
    // Last frame's order is nearly right after a small turn, which the sort is quick on.
    if (Order.size() != count) {
        Order.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            Order[i] = std::uint32_t(i);
    }
    // Indices are sorted, not spheres, so Objects and Materials keep their order. A view depth of
    // -2 comes before -9.
    std::sort(Order.begin(), Order.end(), [&](std::uint32_t a, std::uint32_t b) { return nearness[a] > nearness[b]; });

    static constexpr float Corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    Vertices.resize(4 * count);
    TVertex* vertex = Vertices.data();
    for (std::uint32_t index : Order) {
        const QVector4D& placement = placements[index];
        // The corners run bottom left, bottom right, top left, top right, which the index pattern
        // 0 1 2, 2 1 3 turns into two triangles.
        for (const auto& corner : Corners)
            *vertex++ = {{corner[0], corner[1]}, {placement.x(), placement.y(), placement.z(), placement.w()},
                         Materials[index]};
    }
    VerticesDirty = true;
}

void TSphereBatch::ScreenSquares(const TPassView& pass, std::vector<QRectF>& squares) const
{
    squares.clear();
    squares.reserve(Vertices.size() / 4);
    const QMatrix4x4 viewProjection = pass.Projection * pass.View;
    const float ratio = pass.DevicePixelRatio > 0 ? pass.DevicePixelRatio : 1.0f;
    // A length of 1 at a distance of 1 in front of the eye, in window pixels (for a perspective
    // projection; an orthographic one keeps it whatever the distance, w being 1).
    const float pixelsPerUnit = pass.Projection(1, 1) * pass.FramebufferSize.y() / 2 / ratio;
    for (std::size_t i = 0; i < Vertices.size(); i += 4) {
        const float* placement = Vertices[i].CenterRadius;
        const QVector4D clip = viewProjection * QVector4D(placement[0], placement[1], placement[2], 1);
        // Spheres at or behind the eye plane are left out, so the result can be shorter than the
        // list of spheres and its positions do not match theirs.
        if (!(clip.w() > 0))
            continue;
        const QVector2D device = pass.WindowPixels(clip);
        // WindowPixels counts y upwards, the squares count it downwards, hence the flip before
        // dividing by the ratio.
        const QPointF centre(device.x() / ratio, (pass.FramebufferSize.y() - device.y()) / ratio);
        // With a projection factor of 2, a framebuffer 800 high and ratio 2, a unit is 400 pixels
        // at distance 1; a radius of 0.5 at w 10 then gives 20.
        const float radius = placement[3] * pixelsPerUnit / clip.w();
        if (std::isfinite(radius) && std::isfinite(centre.x()) && std::isfinite(centre.y()))
            squares.emplace_back(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    }
}

void TSphereBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, QOpenGLShaderProgram& pointProgram,
                        const TPassView& pass)
{
    if (Objects.empty())
        return;
    if (VerticesDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, VertexBuffer, Vertices.data(), Vertices.size() * sizeof(TVertex));
    VerticesDirty = false;
    // The pass is asked again, because AsPoints was set for the pass given to PlaceMoving and an
    // orthographic one must get the quads.
    if (AsPoints && !pass.Orthographic) {
        pointProgram.bind();
        pass.Apply(pointProgram);
        // Lets the vertex shader set each point's size. It is switched off again after the draw,
        // so that other point drawing is not affected.
        gl.glEnable(GL_PROGRAM_POINT_SIZE);
        gl.glBindVertexArray(PointArray.Name());
        gl.glDrawArrays(GL_POINTS, 0, GLsizei(Objects.size()));
        gl.glBindVertexArray(0);
        gl.glDisable(GL_PROGRAM_POINT_SIZE);
        return;
    }
    program.bind();
    pass.Apply(program);
    gl.glBindVertexArray(VertexArray.Name());
    Indices.Bind(gl, Objects.size());
    Indices.Draw(gl, Objects.size());
    gl.glBindVertexArray(0);
}
