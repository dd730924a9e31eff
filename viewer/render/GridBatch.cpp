// Grid lines as one GL_LINES batch.
#include "render/GridBatch.h"

#include <QOpenGLShaderProgram>

#include <cmath>

// Turns grids into world-space line vertices on the CPU and draws them all with one call. Collect
// sets the grids, UpdateTransforms rebuilds the vertices from them, and Draw uploads those only
// after a rebuild or a new Create. Collect alone changes nothing on screen until UpdateTransforms
// runs.
void TGridBatch::Create(GlFunctions& gl)
{
    VertexArray.Create(gl);
    LineBuffer.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, LineBuffer.Name());
    FloatAttribute(gl, 0, 3, sizeof(TLineVertex), offsetof(TLineVertex, Position), 0);
    ByteColorAttribute(gl, 1, sizeof(TLineVertex), offsetof(TLineVertex, Color), 0);
    gl.glBindVertexArray(0);
    // The vertices outlive the GL objects, so after Release and another Create the next Draw fills
    // the new buffer from them.
    LinesDirty = true;
}

void TGridBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    LineBuffer.Release(gl);
}

void TGridBatch::Collect(std::vector<const TGrid3D*> grids)
{
    Grids = std::move(grids);
}

// Bakes each grid's matrix and ink into its vertices, so a moved grid is drawn in its old place
// until this runs again.
void TGridBatch::UpdateTransforms()
{
    LineVertices.clear();
    for (const TGrid3D* grid : Grids) {
        const QMatrix4x4 absolute = grid->AbsoluteMatrix();
        const float halfWidth = grid->Width() / 2;
        const float halfHeight = grid->Height() / 2;
        const TAlphaColor color = Ink.GridLine(grid->LineColor());
        const auto add = [&](float x, float y, bool marked) {
            const QVector3D point = absolute.map(QVector3D(x, y, 0));
            // Marked lines keep the colour and take a fixed, stronger alpha.
            LineVertices.push_back({{point.x(), point.y(), point.z()},
                                    {std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color),
                                     marked ? std::uint8_t(0xA0) : std::uint8_t(color >> 24)}});
        };
        for (const TGrid3D::Line& line : grid->Lines()) {
            // Lines along y at x = offset, across the grid's height.
            add(line.Offset, -halfHeight, line.Marked);
            add(line.Offset, halfHeight, line.Marked);
            // One offset serves both directions, so the line along x is left out where it would
            // leave the height: on a 20 by 10 grid, offset 3 gives two lines, offset 7 only the
            // one along y.
            if (std::fabs(line.Offset) < halfHeight) {
                add(-halfWidth, line.Offset, line.Marked);
                add(halfWidth, line.Offset, line.Marked);
            }
        }
    }
    LinesDirty = true;
}

void TGridBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass)
{
    if (LineVertices.empty())
        return;
    if (LinesDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, LineBuffer, LineVertices.data(), LineVertices.size() * sizeof(TLineVertex));
    LinesDirty = false;
    program.bind();
    pass.Apply(program);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glDrawArrays(GL_LINES, 0, GLsizei(LineVertices.size()));
    gl.glBindVertexArray(0);
}
