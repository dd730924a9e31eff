// Textured planes: one draw each, pictures cached per material.
#include "render/PlaneBatch.h"

#include <QOpenGLShaderProgram>
#include <QSysInfo>

// The corners buffer is only borrowed: Release deletes the vertex array and the textures and
// leaves the buffer to its owner.
void TPlaneBatch::Create(GlFunctions& gl, const TGlBuffer& corners)
{
    VertexArray.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, corners.Name());
    FloatAttribute(gl, 0, 2, 2 * sizeof(float), 0, 0);
    gl.glBindVertexArray(0);
}

void TPlaneBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    for (auto& [material, texture] : Textures)
        texture.Texture.Release(gl);
    Textures.clear();
}

// The objects are held as plain pointers and must live as long as the batch uses them.
// UpdateTransforms has to run after this and before Draw, which reads Models by the index of
// Objects.
void TPlaneBatch::Collect(std::vector<const TObject3D*> planes)
{
    Objects = std::move(planes);
    TexturesToSweep = true;
}

void TPlaneBatch::UpdateTransforms()
{
    Models.clear();
    for (const TObject3D* plane : Objects) {
        QMatrix4x4 model = plane->AbsoluteMatrix();
        model.scale(plane->Width(), plane->Height(), 1);
        Models.push_back(model);
    }
}

// Marks the material's entry as in use even when the picture is already uploaded, as Draw's sweep
// relies on that mark. An upload happens only when the entry is new or the revision or cache key
// has changed.
GLuint TPlaneBatch::TextureFor(GlFunctions& gl, const TLightMaterialSource& material)
{
    TPlaneTexture& entry = Textures[&material];
    entry.InUse = true;
    const QImage& picture = material.Texture();
    // The cache key tells a new picture from an old one even when a material is made again at
    // the same address.
    if (entry.Texture && entry.Revision == material.TextureRevision() && entry.CacheKey == picture.cacheKey())
        return entry.Texture.Name();
    entry.Texture.Create(gl);
    entry.Revision = material.TextureRevision();
    entry.CacheKey = picture.cacheKey();
    // A map picture (ARGB32, stored as B, G, R, A bytes on this byte order) goes up as it is, so a
    // large map is not held twice while it is uploaded; any other picture is converted first.
    const bool bgra = picture.format() == QImage::Format_ARGB32 && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const QImage pixels = bgra ? picture : picture.convertToFormat(QImage::Format_RGBA8888);
    gl.glBindTexture(GL_TEXTURE_2D, entry.Texture.Name());
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length is counted in pixels of 4 bytes, so that any padding at the end of QImage's
    // rows is skipped.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pixels.bytesPerLine() / 4));
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width(), pixels.height(), 0, bgra ? GL_BGRA : GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.constBits());
    // Pixel store settings belong to the context, so a row length left here would skew later
    // uploads elsewhere.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The minifying filter below reads the smaller levels, so they have to be rebuilt after each
    // upload.
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++UploadCount;
    return entry.Texture.Name();
}

void TPlaneBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TPassView& pass)
{
    // The first draw after Collect clears all marks, lets TextureFor set them again for the
    // materials drawn, and then frees the unmarked textures. Later draws skip both steps.
    if (TexturesToSweep) {
        for (auto& [material, texture] : Textures)
            texture.InUse = false;
    }
    if (!Objects.empty()) {
        program.bind();
        pass.Apply(program);
        program.setUniformValue("Picture", 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindVertexArray(VertexArray.Name());
        for (std::size_t i = 0; i < Objects.size(); ++i) {
            const TLightMaterialSource* material = Objects[i]->MaterialSource();
            const bool hasPicture = material && !material->Texture().isNull();
            // Without a picture the previous plane's texture stays bound, so HasPicture has to be
            // set for each plane.
            if (hasPicture)
                gl.glBindTexture(GL_TEXTURE_2D, TextureFor(gl, *material));
            program.setUniformValue("HasPicture", hasPicture);
            program.setUniformValue("Diffuse", ColorVector(material ? material->Diffuse() : 0xFFFFFFFF));
            program.setUniformValue("Model", Models[i]);
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        gl.glBindVertexArray(0);
    }
    // Stands outside the test for an empty list, so that collecting no planes still frees every
    // cached texture.
    if (TexturesToSweep) {
        for (auto place = Textures.begin(); place != Textures.end();) {
            if (place->second.InUse) {
                ++place;
            } else {
                place->second.Texture.Release(gl);
                // erase returns the next entry, as the erased iterator can no longer be advanced;
                // the texture is released first, while its entry still exists.
                place = Textures.erase(place);
            }
        }
        TexturesToSweep = false;
    }
}
