// All visible spheres of one pass, drawn as instanced impostors in one call.
#pragma once

#include "GlResources.h"
#include "PassView.h"

#include <QVector4D>

#include <vector>

class TSphereBatch {
public:
    // Context current. corners: the shared quad (four -1..1 corners, a triangle strip).
    void Create(GlFunctions& gl, const TGlBuffer& corners);
    void Release(GlFunctions& gl);

    // Which spheres and in which colours; keeps the pointers until the next Collect, so it must
    // run again whenever an object may have gone (any content change).
    void Collect(std::vector<const TObject3D*> spheres);
    void UpdateTransforms();
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass);
    std::size_t Count() const { return Objects.size(); }

private:
    std::vector<const TObject3D*> Objects;
    std::vector<QVector4D> Placements; // world centre and radius
    std::vector<TPackedMaterial> Materials;
    TGlVertexArray VertexArray;
    TGlBuffer PlacementBuffer;
    TGlBuffer MaterialBuffer;
    bool PlacementsDirty = true;
    bool MaterialsDirty = true;
};
