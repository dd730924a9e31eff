// The visible planes of one pass (the map plane), each textured with its material's picture.
#pragma once

#include "render/GlResources.h"
#include "render/PassView.h"

#include <unordered_map>
#include <vector>

class TPlaneBatch {
public:
    // Context current. corners: the shared quad (four -1..1 corners, a triangle strip).
    void Create(GlFunctions& gl, const TGlBuffer& corners);
    void Release(GlFunctions& gl);

    // Keeps the pointers until the next Collect: run it again on every content change. Textures
    // of materials no plane uses any more are released at the next draw.
    void Collect(std::vector<const TObject3D*> planes);
    void UpdateTransforms();
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass);

    // How many times a picture went to the GPU; a picture goes again only when it changes.
    int TextureUploads() const { return UploadCount; }

private:
    struct TPlaneTexture {
        TGlTexture Texture;
        std::uint64_t Revision = 0;
        qint64 CacheKey = 0;
        bool InUse = false;
    };
    GLuint TextureFor(GlFunctions& gl, const TLightMaterialSource& material);

    std::vector<const TObject3D*> Objects;
    std::vector<QMatrix4x4> Models;
    std::unordered_map<const TLightMaterialSource*, TPlaneTexture> Textures;
    TGlVertexArray VertexArray;
    bool TexturesToSweep = false;
    int UploadCount = 0;
};
