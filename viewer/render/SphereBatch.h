// All visible spheres of one pass, drawn as impostors (a quad each) in one indexed draw.
#pragma once

#include "render/GlResources.h"
#include "render/PassView.h"
#include "render/TransformKeys.h"

#include <QVector4D>

#include <vector>

class TSphereBatch {
public:
    void Create(GlFunctions& gl); // context current
    void Release(GlFunctions& gl);

    // Which spheres and in which colours; keeps the pointers until the next Collect, so it must
    // run again whenever an object may have gone (any content change). True when they are the
    // spheres it last placed, in the same order: their placements then stand (unless something
    // moved) and carry the new colours already.
    bool Collect(std::vector<const TObject3D*> spheres);
    // Places the spheres and orders them nearest first, so that the depth test spares the
    // fragments of spheres hidden behind others.
    void UpdateTransforms(const TPassView& pass);
    // For a frame in motion: places the spheres as UpdateTransforms does only where one has moved
    // since; otherwise the GPU keeps what it holds, in the order of the last placement.
    // In perspective, until the next UpdateTransforms, the spheres are drawn as points (one vertex
    // each instead of a quad's four).
    void PlaceMoving(const TPassView& pass);
    // pointProgram: the sphere shaders built as points.
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, QOpenGLShaderProgram& pointProgram,
              const TPassView& pass);
    bool DrawnAsPoints() const { return AsPoints; }
    std::size_t Count() const { return Objects.size(); }
    // The square each sphere in front of the eye covers on pass's screen (window pixels, y down),
    // as placed by the last UpdateTransforms.
    void ScreenSquares(const TPassView& pass, std::vector<QRectF>& squares) const;

    struct TVertex {
        float Corner[2];       // -1..1 across the quad
        float CenterRadius[4]; // world
        TPackedMaterial Material;
    };

private:
    std::vector<const TObject3D*> Objects;
    std::vector<TPackedMaterial> Materials; // in the order of Objects
    std::vector<std::uint32_t> Order;       // nearest first, kept from frame to frame
    std::vector<TVertex> Vertices;
    TGlVertexArray VertexArray;
    TGlVertexArray PointArray; // the first corner of each sphere's quad
    bool AsPoints = false;
    TGlBuffer VertexBuffer;
    TRepeatedIndices Indices{{0, 1, 2, 2, 1, 3}, 4};
    bool VerticesDirty = true;
    TTransformKeys Keys;
};
