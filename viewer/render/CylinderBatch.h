// All visible cylinders of one pass: slim ones (stems, bars: the usual case) as wide lines, one
// draw per line width, or as lit bands in one indexed draw where a line cannot be that wide; the
// others as ray-traced impostors with end caps, instanced.
#pragma once

#include "render/GlResources.h"
#include "render/PassView.h"
#include "render/TransformKeys.h"

#include <vector>

class TCylinderBatch {
public:
    // Context current. corners: the shared quad (four -1..1 corners, a triangle strip).
    // maxLineWidth: the widest line the context draws, in device pixels (1 where wide lines are
    // not to be had: every slim cylinder is then a band).
    void Create(GlFunctions& gl, const TGlBuffer& corners, float maxLineWidth);
    void Release(GlFunctions& gl);

    // Keeps the pointers until the next Collect: run it again on every content change. True when
    // they are the cylinders it last placed, in the same order: their placements then stand
    // (unless something moved) and carry the new colours already.
    bool Collect(std::vector<const TObject3D*> cylinders);
    // Places the cylinders, the slim ones nearest first: they write depth, so a stem hidden
    // behind a nearer one costs the rasteriser little. moving: for frames in motion, slim
    // cylinders thinner than ThinLinePixels are drawn as thin lines.
    void UpdateTransforms(const TPassView& pass, bool moving = false);
    // For a frame in motion: places the cylinders as UpdateTransforms(pass, true) does, unless the
    // last placement was such a one, for a framebuffer of the same size, and no cylinder has moved
    // since; the GPU then keeps what it holds (the widths and the order of the lines stay as they
    // were placed).
    void PlaceMoving(const TPassView& pass);
    // lineProgram: the slim cylinder shaders built as lines; bandProgram: the same as bands;
    // thinProgram: as thin lines.
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& lineProgram, QOpenGLShaderProgram& bandProgram,
              QOpenGLShaderProgram& thinProgram, QOpenGLShaderProgram& thickProgram, const TPassView& pass);
    std::size_t Count() const { return Objects.size(); }
    // Of the last placement: how many slim cylinders are lines (thin ones too), and how many bands.
    std::size_t LineCount() const { return (LineVertices.size() + ThinVertices.size()) / 2; }
    std::size_t ThinLineCount() const { return ThinVertices.size() / 2; }
    std::size_t BandCount() const { return SlimBands; }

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
        int LineWidth; // device pixels; 0: drawn as a band; ThinLine: a thin line
    };
    static constexpr int ThinLine = -1;
    float MaxLineWidth = 1;
    std::vector<TSlim> SlimOnes;
    std::vector<TSlimVertex> LineVertices;
    TLineRuns LineRuns; // over LineVertices
    std::vector<TSlimVertex> BandVertices;
    std::size_t SlimBands = 0;
    TGlVertexArray LineVertexArray;
    TGlBuffer LineBuffer;
    TGlVertexArray BandVertexArray;
    TGlBuffer BandBuffer;
    TRepeatedIndices BandIndices{{0, 1, 2, 2, 1, 3}, 4};
    std::vector<TSlimVertex> ThinVertices; // frames in motion: two per thin line
    TGlVertexArray ThinVertexArray;
    TGlBuffer ThinBuffer;
    TTransformKeys Keys;
    bool PlacedMoving = false;
    QVector2D PlacedFramebuffer;
    float PlacedRatio = 0;

    // The slim ones' vertices, from SlimOnes and Materials.
    void MakeSlimVertices();
    bool Placed = false; // placed since the last Collect that changed the list

    std::vector<TMatrixRows> ThickPlacements;
    std::vector<TPackedMaterial> ThickMaterials;
    std::vector<std::uint32_t> ThickObjects; // the object of each thick placement
    TGlVertexArray ThickVertexArray;
    TGlBuffer ThickPlacementBuffer;
    TGlBuffer ThickMaterialBuffer;
    bool Dirty = true;
};

// The world matrix that lays the unit cylinder (radius 0.5, along its z from -0.5 to 0.5) into
// the object's box, its axis along the box's longest side; a zero matrix when a side is empty.
QMatrix4x4 CylinderMatrix(const TObject3D& cylinder);

// Slim enough to draw as a band or a line: at least this many diameters long.
inline constexpr float SlimCylinderRatio = 4;

// The width, in device pixels, of the wide line that holds a slim cylinder from end to otherEnd
// (world) with its soft edge, as the pass projects it. A wide line is as wide as this across its
// major screen axis (x or y), so a slanted cylinder needs a wider one.
// radiusPixels, when given, receives the radius in device pixels where the cylinder is nearest.
float SlimLineWidth(const TPassView& pass, const QVector3D& end, const QVector3D& otherEnd, float radius,
                    float* radiusPixels = nullptr);

// In frames in motion, a slim cylinder less wide than this many device pixels is a thin line.
inline constexpr float ThinLinePixels = 1.5f;
