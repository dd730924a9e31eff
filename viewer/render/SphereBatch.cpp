// Instanced sphere impostors.
#include "SphereBatch.h"

#include <QOpenGLShaderProgram>

void TSphereBatch::Create(GlFunctions& gl, const TGlBuffer& corners)
{
    VertexArray.Create(gl);
    PlacementBuffer.Create(gl);
    MaterialBuffer.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, corners.Name());
    FloatAttribute(gl, 0, 2, 2 * sizeof(float), 0, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, PlacementBuffer.Name());
    FloatAttribute(gl, 1, 4, sizeof(QVector4D), 0, 1);
    gl.glBindBuffer(GL_ARRAY_BUFFER, MaterialBuffer.Name());
    ByteColorAttribute(gl, 2, sizeof(TPackedMaterial), offsetof(TPackedMaterial, Ambient), 1);
    ByteColorAttribute(gl, 3, sizeof(TPackedMaterial), offsetof(TPackedMaterial, Diffuse), 1);
    ByteColorAttribute(gl, 4, sizeof(TPackedMaterial), offsetof(TPackedMaterial, Specular), 1);
    gl.glBindVertexArray(0);
    PlacementsDirty = MaterialsDirty = true;
}

void TSphereBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    PlacementBuffer.Release(gl);
    MaterialBuffer.Release(gl);
}

void TSphereBatch::Collect(std::vector<const TObject3D*> spheres)
{
    Objects = std::move(spheres);
    Materials.clear();
    Materials.reserve(Objects.size());
    for (const TObject3D* sphere : Objects)
        Materials.push_back(PackMaterial(sphere->MaterialSource()));
    MaterialsDirty = true;
}

void TSphereBatch::UpdateTransforms()
{
    Placements.resize(Objects.size());
    for (std::size_t i = 0; i < Objects.size(); ++i) {
        const TObject3D& sphere = *Objects[i];
        const QMatrix4x4 absolute = sphere.AbsoluteMatrix();
        // A sphere of diameter Width, as wide as its matrix makes its local x.
        const float radius = 0.5f * sphere.Width() * absolute.mapVector(QVector3D(1, 0, 0)).length();
        Placements[i] = QVector4D(absolute.map(QVector3D(0, 0, 0)), std::max(radius, 0.0f));
    }
    PlacementsDirty = true;
}

void TSphereBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass)
{
    if (Objects.empty())
        return;
    if (PlacementsDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, PlacementBuffer, Placements.data(), Placements.size() * sizeof(QVector4D));
    if (MaterialsDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, MaterialBuffer, Materials.data(), Materials.size() * sizeof(TPackedMaterial));
    PlacementsDirty = MaterialsDirty = false;
    program.bind();
    pass.Apply(program);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(Objects.size()));
    gl.glBindVertexArray(0);
}
