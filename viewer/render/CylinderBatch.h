// All visible cylinders of one pass: slim ones (stems, bars: the usual case) as lit bands in one
// indexed draw, cheap to fill; the others as ray-traced impostors with end caps, instanced.
#pragma once

#include "GlResources.h"
#include "PassView.h"

#include <vector>

class TCylinderBatch {
public:
    // Context current. corners: the shared quad (four -1..1 corners, a triangle strip).
    void Create(GlFunctions& gl, const TGlBuffer& corners);
    void Release(GlFunctions& gl);

    // Keeps the pointers until the next Collect: run it again on every content change.
    void Collect(std::vector<const TObject3D*> cylinders);
    // Places the cylinders, the slim ones nearest first: they write depth, so a stem hidden
    // behind a nearer one costs the rasteriser little.
    void UpdateTransforms(const TPassView& pass);
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& slimProgram, QOpenGLShaderProgram& thickProgram,
              const TPassView& pass);
    std::size_t Count() const { return Objects.size(); }

    struct TSlimVertex {
        float Corner[2];    // x: which end; y: which edge of the band
        float EndRadius[4]; // world: one end of the axis, and the radius
        float OtherEnd[3];  // world
        TPackedMaterial Material;
    };

private:
    std::vector<const TObject3D*> Objects;
    std::vector<TPackedMaterial> Materials;

    struct TSlim {
        QVector3D End;
        QVector3D OtherEnd;
        float Radius;
        float Nearness;
        std::uint32_t Object;
    };
    std::vector<TSlim> SlimOnes;
    std::vector<TSlimVertex> SlimVertices;
    std::size_t SlimCylinders = 0;
    TGlVertexArray SlimVertexArray;
    TGlBuffer SlimBuffer;
    TRepeatedIndices SlimIndices{{0, 1, 2, 2, 1, 3}, 4};

    std::vector<TMatrixRows> ThickPlacements;
    std::vector<TPackedMaterial> ThickMaterials;
    TGlVertexArray ThickVertexArray;
    TGlBuffer ThickPlacementBuffer;
    TGlBuffer ThickMaterialBuffer;
    bool Dirty = true;
};

// The world matrix that lays the unit cylinder (radius 0.5, along its z from -0.5 to 0.5) into
// the object's box, its axis along the box's longest side; a zero matrix when a side is empty.
QMatrix4x4 CylinderMatrix(const TObject3D& cylinder);

// Slim enough to draw as a band: at least this many diameters long.
inline constexpr float SlimCylinderRatio = 4;
