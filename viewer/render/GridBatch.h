// The lines of all visible grids of one pass, one line batch.
#pragma once

#include "render/GlResources.h"
#include "render/Ink.h"
#include "render/PassView.h"

#include <vector>

class TGridBatch {
public:
    void Create(GlFunctions& gl); // context current
    void Release(GlFunctions& gl);

    // Keeps the pointers until the next Collect: run it again on every content change.
    void Collect(std::vector<const TGrid3D*> grids);
    void UpdateTransforms();
    // The ink the lines take from the next UpdateTransforms on.
    void SetInk(TInk ink) { Ink = ink; }
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass);

    struct TLineVertex {
        float Position[3]; // world
        std::uint8_t Color[4];
    };

private:
    std::vector<const TGrid3D*> Grids;
    TInk Ink;
    std::vector<TLineVertex> LineVertices;
    TGlVertexArray VertexArray;
    TGlBuffer LineBuffer;
    bool LinesDirty = true;
};
