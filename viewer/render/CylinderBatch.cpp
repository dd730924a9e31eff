// Cylinders: slim ones as lit bands, the others as instanced ray-traced impostors.
#include "CylinderBatch.h"

#include <QOpenGLShaderProgram>

#include <algorithm>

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
    SlimVertexArray.Create(gl);
    SlimBuffer.Create(gl);
    SlimIndices.Create(gl);
    gl.glBindVertexArray(SlimVertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, SlimBuffer.Name());
    FloatAttribute(gl, 0, 2, sizeof(TSlimVertex), offsetof(TSlimVertex, Corner), 0);
    FloatAttribute(gl, 1, 4, sizeof(TSlimVertex), offsetof(TSlimVertex, EndRadius), 0);
    FloatAttribute(gl, 2, 3, sizeof(TSlimVertex), offsetof(TSlimVertex, OtherEnd), 0);
    PackedMaterialAttributes(gl, 3, sizeof(TSlimVertex), offsetof(TSlimVertex, Material), 0);

    ThickVertexArray.Create(gl);
    ThickPlacementBuffer.Create(gl);
    ThickMaterialBuffer.Create(gl);
    gl.glBindVertexArray(ThickVertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, corners.Name());
    FloatAttribute(gl, 0, 2, 2 * sizeof(float), 0, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, ThickPlacementBuffer.Name());
    for (GLuint row = 0; row < 3; ++row)
        FloatAttribute(gl, 1 + row, 4, sizeof(TMatrixRows), row * 4 * sizeof(float), 1);
    gl.glBindBuffer(GL_ARRAY_BUFFER, ThickMaterialBuffer.Name());
    PackedMaterialAttributes(gl, 4, sizeof(TPackedMaterial), 0, 1);
    gl.glBindVertexArray(0);
    Dirty = true;
}

void TCylinderBatch::Release(GlFunctions& gl)
{
    SlimVertexArray.Release(gl);
    SlimBuffer.Release(gl);
    SlimIndices.Release(gl);
    ThickVertexArray.Release(gl);
    ThickPlacementBuffer.Release(gl);
    ThickMaterialBuffer.Release(gl);
}

void TCylinderBatch::Collect(std::vector<const TObject3D*> cylinders)
{
    Objects = std::move(cylinders);
    Materials.clear();
    Materials.reserve(Objects.size());
    for (const TObject3D* cylinder : Objects)
        Materials.push_back(PackMaterial(cylinder->MaterialSource()));
}

void TCylinderBatch::UpdateTransforms(const TPassView& pass)
{
    SlimOnes.clear();
    ThickPlacements.clear();
    ThickMaterials.clear();
    for (std::size_t i = 0; i < Objects.size(); ++i) {
        const QMatrix4x4 matrix = CylinderMatrix(*Objects[i]);
        const float length = matrix.column(2).toVector3D().length();
        const float diameter = std::max(matrix.column(0).toVector3D().length(), matrix.column(1).toVector3D().length());
        if (!(length > 0 && diameter > 0))
            continue; // an empty box: nothing to draw
        if (length >= SlimCylinderRatio * diameter) {
            const QVector3D end = matrix.map(QVector3D(0, 0, -0.5f));
            const QVector3D otherEnd = matrix.map(QVector3D(0, 0, 0.5f));
            // View space looks down -z: larger is nearer.
            const float nearness = pass.View.map((end + otherEnd) / 2).z();
            SlimOnes.push_back({end, otherEnd, diameter / 2, nearness, std::uint32_t(i)});
        } else {
            ThickPlacements.push_back(MatrixRows(matrix));
            ThickMaterials.push_back(Materials[i]);
        }
    }
    std::sort(SlimOnes.begin(), SlimOnes.end(), [](const TSlim& a, const TSlim& b) { return a.Nearness > b.Nearness; });

    static constexpr float BandCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    SlimVertices.resize(4 * SlimOnes.size());
    TSlimVertex* vertex = SlimVertices.data();
    for (const TSlim& slim : SlimOnes) {
        for (const auto& corner : BandCorners)
            *vertex++ = {{corner[0], corner[1]},
                         {slim.End.x(), slim.End.y(), slim.End.z(), slim.Radius},
                         {slim.OtherEnd.x(), slim.OtherEnd.y(), slim.OtherEnd.z()},
                         Materials[slim.Object]};
    }
    SlimCylinders = SlimOnes.size();
    Dirty = true;
}

void TCylinderBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& slimProgram, QOpenGLShaderProgram& thickProgram,
                          const TPassView& pass)
{
    if (Dirty) {
        UploadBuffer(gl, GL_ARRAY_BUFFER, SlimBuffer, SlimVertices.data(), SlimVertices.size() * sizeof(TSlimVertex));
        UploadBuffer(gl, GL_ARRAY_BUFFER, ThickPlacementBuffer, ThickPlacements.data(),
                     ThickPlacements.size() * sizeof(TMatrixRows));
        UploadBuffer(gl, GL_ARRAY_BUFFER, ThickMaterialBuffer, ThickMaterials.data(),
                     ThickMaterials.size() * sizeof(TPackedMaterial));
        Dirty = false;
    }
    if (SlimCylinders > 0) {
        slimProgram.bind();
        pass.Apply(slimProgram);
        gl.glBindVertexArray(SlimVertexArray.Name());
        SlimIndices.Bind(gl, SlimCylinders);
        SlimIndices.Draw(gl, SlimCylinders);
    }
    if (!ThickPlacements.empty()) {
        thickProgram.bind();
        pass.Apply(thickProgram);
        gl.glBindVertexArray(ThickVertexArray.Name());
        gl.glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(ThickPlacements.size()));
    }
    gl.glBindVertexArray(0);
}
