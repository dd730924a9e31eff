// The cone mesh and its instanced draw.
#include "render/ConeBatch.h"

#include <QOpenGLShaderProgram>
#include <QVector3D>

#include <cmath>
#include <numbers>

namespace {

// Builds one cone mesh and draws it once per collected object. Create uploads the mesh and lays
// out the per-instance attributes. Collect packs materials and UpdateTransforms packs matrices,
// both in memory only, each raising its dirty flag; Draw uploads what is flagged and issues one
// instanced call. Draw counts instances by Objects, so UpdateTransforms has to follow a Collect
// before the next Draw.
struct TMeshVertex {
    QVector3D Position;
    QVector3D Normal;
};

// The unit cone: its axis along y, the apex at y = -0.5, a base of radius 0.5 at y = +0.5 closed
// by a disc. Triangles, smooth along the side.
std::vector<TMeshVertex> UnitCone()
{
    constexpr int Segments = 40;
    // The side climbs from the apex by (0.5 cos, 1, 0.5 sin); its dot product with (cos, -0.5,
    // sin) is 0.5 - 0.5 = 0, so this is perpendicular to it.
    const auto sideNormal = [](double angle) {
        return QVector3D(float(std::cos(angle)), -0.5f, float(std::sin(angle))).normalized();
    };
    const auto rim = [](double angle) {
        return QVector3D(float(0.5 * std::cos(angle)), 0.5f, float(0.5 * std::sin(angle)));
    };
    std::vector<TMeshVertex> vertices;
    for (int i = 0; i < Segments; ++i) {
        const double a0 = 2 * std::numbers::pi * i / Segments;
        const double a1 = 2 * std::numbers::pi * (i + 1) / Segments;
        const double middle = (a0 + a1) / 2;
        // The apex has no normal of its own, so each segment takes the one halfway between its two
        // rim normals.
        vertices.push_back({QVector3D(0, -0.5f, 0), sideNormal(middle)});
        vertices.push_back({rim(a0), sideNormal(a0)});
        vertices.push_back({rim(a1), sideNormal(a1)});
        // The rim points come in the opposite order to the side's, which keeps both triangles
        // counter-clockwise seen from outside.
        vertices.push_back({QVector3D(0, 0.5f, 0), QVector3D(0, 1, 0)});
        vertices.push_back({rim(a1), QVector3D(0, 1, 0)});
        vertices.push_back({rim(a0), QVector3D(0, 1, 0)});
    }
    return vertices;
}

} // namespace

void TConeBatch::Create(GlFunctions& gl)
{
    VertexArray.Create(gl);
    MeshBuffer.Create(gl);
    PlacementBuffer.Create(gl);
    MaterialBuffer.Create(gl);
    const std::vector<TMeshVertex> mesh = UnitCone();
    MeshVertexCount = GLsizei(mesh.size());
    gl.glBindVertexArray(VertexArray.Name());
    // The two mesh attributes below read from the buffer this upload leaves bound.
    UploadBuffer(gl, GL_ARRAY_BUFFER, MeshBuffer, mesh.data(), mesh.size() * sizeof(TMeshVertex));
    FloatAttribute(gl, 0, 3, sizeof(TMeshVertex), offsetof(TMeshVertex, Position), 0);
    FloatAttribute(gl, 1, 3, sizeof(TMeshVertex), offsetof(TMeshVertex, Normal), 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, PlacementBuffer.Name());
    // An attribute holds at most four floats, so the matrix takes locations 2, 3 and 4, at byte
    // offsets 0, 16 and 32.
    for (GLuint row = 0; row < 3; ++row)
        FloatAttribute(gl, 2 + row, 4, sizeof(TMatrixRows), row * 4 * sizeof(float), 1);
    gl.glBindBuffer(GL_ARRAY_BUFFER, MaterialBuffer.Name());
    PackedMaterialAttributes(gl, 5, sizeof(TPackedMaterial), 0, 1);
    gl.glBindVertexArray(0);
    // The new buffers hold no instances yet, so both must be filled even if the lists have not
    // changed.
    PlacementsDirty = MaterialsDirty = true;
}

void TConeBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    MeshBuffer.Release(gl);
    PlacementBuffer.Release(gl);
    MaterialBuffer.Release(gl);
}

void TConeBatch::Collect(std::vector<const TObject3D*> cones)
{
    Objects = std::move(cones);
    Materials.clear();
    for (const TObject3D* cone : Objects)
        Materials.push_back(PackMaterial(*cone));
    MaterialsDirty = true;
}

void TConeBatch::UpdateTransforms()
{
    Placements.clear();
    for (const TObject3D* cone : Objects)
        Placements.push_back(MatrixRows(BoxMatrix(*cone)));
    PlacementsDirty = true;
}

void TConeBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass)
{
    if (Objects.empty())
        return;
    if (PlacementsDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, PlacementBuffer, Placements.data(), Placements.size() * sizeof(TMatrixRows));
    if (MaterialsDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, MaterialBuffer, Materials.data(), Materials.size() * sizeof(TPackedMaterial));
    // Reached only with cones to draw: an empty batch returns earlier and keeps its flags raised.
    PlacementsDirty = MaterialsDirty = false;
    program.bind();
    pass.Apply(program);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glDrawArraysInstanced(GL_TRIANGLES, 0, MeshVertexCount, GLsizei(Objects.size()));
    gl.glBindVertexArray(0);
}
