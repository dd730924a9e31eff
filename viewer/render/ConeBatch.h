// All visible cones of one pass (the arrow head), drawn as one instanced mesh.
#pragma once

#include "render/GlResources.h"
#include "render/PassView.h"

#include <vector>

class TConeBatch {
public:
    void Create(GlFunctions& gl); // context current
    void Release(GlFunctions& gl);

    // Keeps the pointers until the next Collect: run it again on every content change.
    void Collect(std::vector<const TObject3D*> cones);
    void UpdateTransforms();
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass);
    std::size_t Count() const { return Objects.size(); }

private:
    std::vector<const TObject3D*> Objects;
    std::vector<TMatrixRows> Placements;
    std::vector<TPackedMaterial> Materials;
    TGlVertexArray VertexArray;
    TGlBuffer MeshBuffer;
    TGlBuffer PlacementBuffer;
    TGlBuffer MaterialBuffer;
    GLsizei MeshVertexCount = 0;
    bool PlacementsDirty = true;
    bool MaterialsDirty = true;
};
