// All visible cylinders of one pass (stems, bars), drawn as instanced impostors in one call.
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
    void UpdateTransforms();
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass);
    std::size_t Count() const { return Objects.size(); }

private:
    std::vector<const TObject3D*> Objects;
    std::vector<TMatrixRows> Placements;
    std::vector<TPackedMaterial> Materials;
    TGlVertexArray VertexArray;
    TGlBuffer PlacementBuffer;
    TGlBuffer MaterialBuffer;
    bool PlacementsDirty = true;
    bool MaterialsDirty = true;
};

// The world matrix that lays the unit cylinder (radius 0.5, along its z from -0.5 to 0.5) into
// the object's box, its axis along the box's longest side; a zero matrix when a side is empty.
QMatrix4x4 CylinderMatrix(const TObject3D& cylinder);
