// Cylinders: slim ones as lit bands, the others as instanced ray-traced impostors.
#include "render/CylinderBatch.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

// Sorts cylinders by their shape on screen and draws each group its own way. CylinderMatrix turns
// the longest side of a box into the axis, unit z; UpdateTransforms measures the result and files
// it as a slim entry or a thick instance. SlimLineWidth decides whether a slim one fits a GL line
// or needs a band, and MakeSlimVertices writes the vertices that Draw uploads when Dirty is set.
// Collect comes first, since placing reads Materials; when it returns false, PlaceMoving or
// UpdateTransforms must run before Draw.
QMatrix4x4 CylinderMatrix(const TObject3D& cylinder)
{
    const float width = cylinder.Width();
    const float height = cylinder.Height();
    const float depth = cylinder.Depth();
    // Written as a negated test so that a NaN side lands here too. The zero matrix has columns of
    // length 0, by which UpdateTransforms knows to skip the object.
    if (!(width > 0 && height > 0 && depth > 0)) {
        QMatrix4x4 empty;
        empty.fill(0);
        return empty;
    }
    QMatrix4x4 matrix = BoxMatrix(cylinder);
    // On a tie depth wins, then width. A 10 x 2 x 2 box takes alongX, so unit z runs along its
    // width; both turns are cyclic swaps of the axes and mirror nothing.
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

void TCylinderBatch::Create(GlFunctions& gl, const TGlBuffer& corners, float maxLineWidth)
{
    // The widest GL line UpdateTransforms may choose; anything wider becomes a band.
    MaxLineWidth = maxLineWidth;
    // Lines, bands and thin lines share one vertex layout and differ only in how many vertices a
    // cylinder gets and which program draws them.
    for (auto [vertexArray, buffer] : {std::pair{&LineVertexArray, &LineBuffer}, std::pair{&BandVertexArray, &BandBuffer},
                                       std::pair{&ThinVertexArray, &ThinBuffer}}) {
        vertexArray->Create(gl);
        buffer->Create(gl);
        gl.glBindVertexArray(vertexArray->Name());
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer->Name());
        FloatAttribute(gl, 0, 2, sizeof(TSlimVertex), offsetof(TSlimVertex, Corner), 0);
        FloatAttribute(gl, 1, 4, sizeof(TSlimVertex), offsetof(TSlimVertex, EndRadius), 0);
        FloatAttribute(gl, 2, 3, sizeof(TSlimVertex), offsetof(TSlimVertex, OtherEnd), 0);
        PackedMaterialAttributes(gl, 3, sizeof(TSlimVertex), offsetof(TSlimVertex, Material), 0);
    }
    BandIndices.Create(gl);

    ThickVertexArray.Create(gl);
    ThickPlacementBuffer.Create(gl);
    ThickMaterialBuffer.Create(gl);
    gl.glBindVertexArray(ThickVertexArray.Name());
    // The corner buffer belongs to the caller; Release leaves it alone. Its corners advance per
    // vertex, the placements and materials below per instance.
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
    LineVertexArray.Release(gl);
    LineBuffer.Release(gl);
    BandVertexArray.Release(gl);
    BandBuffer.Release(gl);
    BandIndices.Release(gl);
    ThinVertexArray.Release(gl);
    ThinBuffer.Release(gl);
    ThickVertexArray.Release(gl);
    ThickPlacementBuffer.Release(gl);
    ThickMaterialBuffer.Release(gl);
}

// Returns true when the same objects in the same order are already placed: then only the materials
// are renewed. False means the placement is out of date.
bool TCylinderBatch::Collect(std::vector<const TObject3D*> cylinders)
{
    // Compared before the move below replaces the old list.
    const bool same = Placed && cylinders == Objects;
    Objects = std::move(cylinders);
    Materials.clear();
    Materials.reserve(Objects.size());
    for (const TObject3D* cylinder : Objects)
        Materials.push_back(PackMaterial(*cylinder));
    // SlimOnes and ThickObjects still hold indices into the old list, so they must not be used to
    // look up materials until UpdateTransforms has rebuilt them. Keys has to forget as well,
    // because PlaceMoving asks it, not Placed, whether to place again.
    if (!same) {
        Keys.Forget();
        Placed = false;
        return false;
    }
    for (std::size_t i = 0; i < ThickObjects.size(); ++i)
        ThickMaterials[i] = Materials[ThickObjects[i]];
    MakeSlimVertices();
    Dirty = true;
    return true;
}

// The GL line width, in framebuffer pixels, that covers a slim cylinder and its soft edge. The
// radius in pixels goes out through radiusPixelsOut, which may be null and stays 0 when the whole
// cylinder is cut away.
float SlimLineWidth(const TPassView& pass, const QVector3D& end, const QVector3D& otherEnd, float radius,
                    float* radiusPixelsOut)
{
    if (radiusPixelsOut)
        *radiusPixelsOut = 0;
    // As the slim cylinder shader places it: in view space, cut at the near plane.
    QVector3D a = pass.View.map(end);
    QVector3D b = pass.View.map(otherEnd);
    if (!pass.Orthographic) {
        // Both ends are brought to at least this depth, which also keeps the projection and the
        // division by depth below away from points at or behind the eye.
        const float nearest = pass.NearPlane + radius;
        const float depthA = -a.z();
        const float depthB = -b.z();
        if (depthA < nearest && depthB < nearest)
            return 1; // nothing of it is drawn
        // With nearest 1 and depths 0.5 and 3, a moves (1 - 0.5) / (3 - 0.5) = 0.2 of the way to b
        // and lands at depth 1. The divisor cannot be 0, since one end is nearer than the limit
        // and the other is not.
        if (depthA < nearest)
            a += (b - a) * ((nearest - depthA) / (depthB - depthA));
        if (depthB < nearest)
            b += (a - b) * ((nearest - depthB) / (depthA - depthB));
    }
    const auto window = [&](const QVector3D& point) { return pass.WindowPixels(pass.Projection * QVector4D(point, 1)); };
    // The nearer end looks thickest and sets the width for the whole line. An orthographic view
    // does not shrink with depth, hence 1.
    const float nearestDepth = pass.Orthographic ? 1 : std::min(-a.z(), -b.z());
    // For example radius 0.1, PixelScale 0.001, depth 10 and ratio 2 give 0.1 / 0.01 * 2 = 20
    // pixels.
    const float radiusPixels = radius / (pass.PixelScale * nearestDepth) * pass.DevicePixelRatio;
    if (radiusPixelsOut)
        *radiusPixelsOut = radiusPixels;
    const QVector2D along = window(b) - window(a);
    const float length = along.length();
    // GL widens a plain line along x or y, across its major direction, not at right angles to it,
    // so a slanted line comes out thinner than its set width. A line of (30, 40) pixels needs 50 /
    // 40 = 1.25 times more; with a radius of 2 pixels the result is 2 * 2.5 * 1.25 + 0.25 = 6.5.
    const float major = std::max(std::abs(along.x()), std::abs(along.y()));
    // Seen nearly end on, the line is a dot: any direction may be its major one.
    const float slant = length > 1e-3f ? length / major : std::numbers::sqrt2_v<float>;
    // The soft edge reaches half a pixel beyond the radius, where its coverage has fallen to
    // nothing; a quarter pixel more keeps rounding from cutting into it.
    return 2 * (radiusPixels + 0.5f) * slant + 0.25f;
}

// Places again only if the objects, the framebuffer size or the pixel ratio changed, or if the
// last placement was not made for moving. The view is not compared.
void TCylinderBatch::PlaceMoving(const TPassView& pass)
{
    const bool moved = Keys.Changed(Objects);
    if (!moved && PlacedMoving && PlacedFramebuffer == pass.FramebufferSize && PlacedRatio == pass.DevicePixelRatio)
        return;
    UpdateTransforms(pass, true);
}

void TCylinderBatch::UpdateTransforms(const TPassView& pass, bool moving)
{
    // The answer is not needed here; the call lets the next PlaceMoving compare against this
    // placement.
    Keys.Changed(Objects);
    PlacedMoving = moving;
    PlacedFramebuffer = pass.FramebufferSize;
    PlacedRatio = pass.DevicePixelRatio;
    SlimOnes.clear();
    ThickPlacements.clear();
    ThickMaterials.clear();
    ThickObjects.clear();
    for (std::size_t i = 0; i < Objects.size(); ++i) {
        const QMatrix4x4 matrix = CylinderMatrix(*Objects[i]);
        const float length = matrix.column(2).toVector3D().length();
        // A slim cylinder is drawn round, with the larger of its two cross sizes; a thick one
        // keeps its full matrix and so may be oval.
        const float diameter = std::max(matrix.column(0).toVector3D().length(), matrix.column(1).toVector3D().length());
        if (!(length > 0 && diameter > 0))
            continue; // an empty box: nothing to draw
        if (length >= SlimCylinderRatio * diameter) {
            const QVector3D end = matrix.map(QVector3D(0, 0, -0.5f));
            const QVector3D otherEnd = matrix.map(QVector3D(0, 0, 0.5f));
            const float radius = diameter / 2;
            // View space looks down -z: larger is nearer.
            const float nearness = pass.View.map((end + otherEnd) / 2).z();
            float radiusPixels = 0;
            // Whole widths let many cylinders share one draw; rounding up, 6.5 to 7, keeps the
            // soft edge covered.
            const float lineWidth = std::ceil(SlimLineWidth(pass, end, otherEnd, radius, &radiusPixels));
            // One number carries the choice: ThinLine, a line width, or 0 for a band. 0 is free
            // for that because a width is never below 1. With a limit of 8, width 7 stays a line
            // and 9 becomes a band.
            const int shape = moving && 2 * radiusPixels < ThinLinePixels ? ThinLine
                : lineWidth <= MaxLineWidth                               ? int(lineWidth)
                                                                          : 0;
            SlimOnes.push_back({end, otherEnd, radius, nearness, std::uint32_t(i), shape});
        } else {
            ThickPlacements.push_back(MatrixRows(matrix));
            ThickMaterials.push_back(Materials[i]);
            ThickObjects.push_back(std::uint32_t(i));
        }
    }
    // By width, for one draw per width, widest first: a wider one is mostly a nearer one, and
    // within each width the nearest come first, so that what they hide costs the rasteriser
    // little. Bands are wider than any line.
    const auto widthRank = [](const TSlim& slim) { return slim.LineWidth == 0 ? INT_MAX : slim.LineWidth; };
    // Widths 3, 0, 7, 3 end up as 0, 7, 3, 3: equal widths must be neighbours for LineRuns to draw
    // them together.
    std::sort(SlimOnes.begin(), SlimOnes.end(), [&](const TSlim& a, const TSlim& b) {
        return widthRank(a) != widthRank(b) ? widthRank(a) > widthRank(b) : a.Nearness > b.Nearness;
    });
    MakeSlimVertices();
    Placed = true;
    Dirty = true;
}

// Rebuilds the slim vertices from SlimOnes, in its order, reading Materials afresh; this is how
// Collect changes colours without placing again.
void TCylinderBatch::MakeSlimVertices()
{
    LineVertices.clear();
    LineRuns.Clear();
    BandVertices.clear();
    ThinVertices.clear();
    for (const TSlim& slim : SlimOnes) {
        // Each vertex carries both ends of the cylinder; those of one cylinder differ only in
        // Corner.
        const TSlimVertex vertex{{-1, -1},
                                 {slim.End.x(), slim.End.y(), slim.End.z(), slim.Radius},
                                 {slim.OtherEnd.x(), slim.OtherEnd.y(), slim.OtherEnd.z()},
                                 Materials[slim.Object]};
        if (slim.LineWidth == 0) {
            static constexpr float BandCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            for (const auto& corner : BandCorners) {
                BandVertices.push_back(vertex);
                BandVertices.back().Corner[0] = corner[0];
                BandVertices.back().Corner[1] = corner[1];
            }
            continue;
        }
        if (slim.LineWidth == ThinLine) {
            ThinVertices.push_back(vertex);
            ThinVertices.push_back(vertex);
            ThinVertices.back().Corner[0] = 1;
            continue;
        }
        // Added before the vertices are pushed, so the size is the index of this line's first
        // vertex: 0, 2, 4 and so on.
        LineRuns.Add(slim.LineWidth, LineVertices.size());
        LineVertices.push_back(vertex);
        LineVertices.push_back(vertex);
        LineVertices.back().Corner[0] = 1;
    }
    // Four vertices make a band, so 12 vertices are 3 bands, the count the index buffer works
    // with.
    SlimBands = BandVertices.size() / 4;
}

void TCylinderBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& lineProgram, QOpenGLShaderProgram& bandProgram,
                          QOpenGLShaderProgram& thinProgram, QOpenGLShaderProgram& thickProgram, const TPassView& pass)
{
    if (Dirty) {
        // Skipping the upload may leave old thin lines in the buffer, but they are not drawn while
        // ThinVertices is empty.
        if (!ThinVertices.empty())
            UploadBuffer(gl, GL_ARRAY_BUFFER, ThinBuffer, ThinVertices.data(), ThinVertices.size() * sizeof(TSlimVertex));
        UploadBuffer(gl, GL_ARRAY_BUFFER, LineBuffer, LineVertices.data(), LineVertices.size() * sizeof(TSlimVertex));
        UploadBuffer(gl, GL_ARRAY_BUFFER, BandBuffer, BandVertices.data(), BandVertices.size() * sizeof(TSlimVertex));
        UploadBuffer(gl, GL_ARRAY_BUFFER, ThickPlacementBuffer, ThickPlacements.data(),
                     ThickPlacements.size() * sizeof(TMatrixRows));
        UploadBuffer(gl, GL_ARRAY_BUFFER, ThickMaterialBuffer, ThickMaterials.data(),
                     ThickMaterials.size() * sizeof(TPackedMaterial));
        Dirty = false;
    }
    if (SlimBands > 0) {
        bandProgram.bind();
        pass.Apply(bandProgram);
        gl.glBindVertexArray(BandVertexArray.Name());
        // An index buffer binding is kept in the bound vertex array, so the band one has to be
        // bound first.
        BandIndices.Bind(gl, SlimBands);
        BandIndices.Draw(gl, SlimBands);
    }
    if (!LineRuns.Empty()) {
        lineProgram.bind();
        pass.Apply(lineProgram);
        gl.glBindVertexArray(LineVertexArray.Name());
        LineRuns.Draw(gl, [&](std::size_t first, std::size_t count) {
            gl.glDrawArrays(GL_LINES, GLint(first), GLsizei(count));
        });
    }
    if (!ThinVertices.empty()) {
        thinProgram.bind();
        pass.Apply(thinProgram);
        gl.glBindVertexArray(ThinVertexArray.Name());
        // The line width is context state and outlasts a change of program or vertex array, so it
        // is set again after the wider runs.
        gl.glLineWidth(1);
        gl.glDrawArrays(GL_LINES, 0, GLsizei(ThinVertices.size()));
    }
    if (!ThickPlacements.empty()) {
        thickProgram.bind();
        pass.Apply(thickProgram);
        gl.glBindVertexArray(ThickVertexArray.Name());
        // Counts the thick instances, not Objects, which also holds slim and empty cylinders.
        gl.glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(ThickPlacements.size()));
    }
    gl.glBindVertexArray(0);
}
