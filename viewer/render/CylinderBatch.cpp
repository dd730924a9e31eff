// Instanced cylinder impostors.
#include "CylinderBatch.h"

#include <QOpenGLShaderProgram>

QMatrix4x4 CylinderMatrix(const TObject3D& cylinder)
{
    const float width = cylinder.Width();
    const float height = cylinder.Height();
    const float depth = cylinder.Depth();
    if (!(width > 0 && height > 0 && depth > 0)) {
        QMatrix4x4 empty;
        empty.fill(0);
        return empty;
    }
    QMatrix4x4 matrix = BoxMatrix(cylinder);
    if (depth >= width && depth >= height)
        return matrix;
    // The values are given row by row; the columns say where the unit x, y and z go.
    const QMatrix4x4 alongX(0, 0, 1, 0,
                            1, 0, 0, 0,
                            0, 1, 0, 0,
                            0, 0, 0, 1);
    const QMatrix4x4 alongY(0, 1, 0, 0,
                            0, 0, 1, 0,
                            1, 0, 0, 0,
                            0, 0, 0, 1);
    return matrix * (width >= height ? alongX : alongY);
}

void TCylinderBatch::Create(GlFunctions& gl, const TGlBuffer& corners)
{
    VertexArray.Create(gl);
    PlacementBuffer.Create(gl);
    MaterialBuffer.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, corners.Name());
    FloatAttribute(gl, 0, 2, 2 * sizeof(float), 0, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, PlacementBuffer.Name());
    for (GLuint row = 0; row < 3; ++row)
        FloatAttribute(gl, 1 + row, 4, sizeof(TMatrixRows), row * 4 * sizeof(float), 1);
    gl.glBindBuffer(GL_ARRAY_BUFFER, MaterialBuffer.Name());
    ByteColorAttribute(gl, 4, sizeof(TPackedMaterial), offsetof(TPackedMaterial, Ambient), 1);
    ByteColorAttribute(gl, 5, sizeof(TPackedMaterial), offsetof(TPackedMaterial, Diffuse), 1);
    ByteColorAttribute(gl, 6, sizeof(TPackedMaterial), offsetof(TPackedMaterial, Specular), 1);
    gl.glBindVertexArray(0);
    PlacementsDirty = MaterialsDirty = true;
}

void TCylinderBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    PlacementBuffer.Release(gl);
    MaterialBuffer.Release(gl);
}

void TCylinderBatch::Collect(std::vector<const TObject3D*> cylinders)
{
    Objects = std::move(cylinders);
    Materials.clear();
    Materials.reserve(Objects.size());
    for (const TObject3D* cylinder : Objects)
        Materials.push_back(PackMaterial(cylinder->MaterialSource()));
    MaterialsDirty = true;
}

void TCylinderBatch::UpdateTransforms()
{
    Placements.resize(Objects.size());
    for (std::size_t i = 0; i < Objects.size(); ++i)
        Placements[i] = MatrixRows(CylinderMatrix(*Objects[i]));
    PlacementsDirty = true;
}

void TCylinderBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass)
{
    if (Objects.empty())
        return;
    if (PlacementsDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, PlacementBuffer, Placements.data(), Placements.size() * sizeof(TMatrixRows));
    if (MaterialsDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, MaterialBuffer, Materials.data(), Materials.size() * sizeof(TPackedMaterial));
    PlacementsDirty = MaterialsDirty = false;
    program.bind();
    pass.Apply(program);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(Objects.size()));
    gl.glBindVertexArray(0);
}
