// GL name owners and the shader loader of the renderer.
#include "render/GlResources.h"

#include "render/PassView.h"

#include <QFile>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <stdexcept>

// Leaves the buffer bound to target. For GL_ELEMENT_ARRAY_BUFFER that binding is stored in the
// vertex array bound at the time, so the right one must be bound first.
void UploadBuffer(GlFunctions& gl, GLenum target, const TGlBuffer& buffer, const void* data, std::size_t bytes)
{
    gl.glBindBuffer(target, buffer.Name());
    gl.glBufferData(target, GLsizeiptr(bytes), data, GL_DYNAMIC_DRAW);
}

namespace {

// While a buffer is bound to GL_ARRAY_BUFFER, the attribute calls read their pointer argument as a
// byte offset into it.
const void* ByteOffset(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}


QByteArray ShaderSource(const QString& name)
{
    QFile file(QStringLiteral(":/nebrivanta/render/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the shader \"" + name.toStdString() + "\": "
                                 + file.errorString().toStdString());
    return file.readAll();
}

} // namespace

void TRepeatedIndices::Bind(GlFunctions& gl, std::size_t count)
{
    // Bound even when the indices already suffice, because the vertex array bound now has to
    // record it.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffer.Name());
    if (count <= Capacity)
        return;
    // Half as much again as asked, so that a slowly growing batch seldom refills: 100 items make
    // room for 150, 10 items for 64.
    const std::size_t capacity = std::max<std::size_t>(count + count / 2, 64);
    std::vector<GLuint> indices;
    indices.reserve(capacity * Pattern.size());
    // With the pattern 0 1 2 2 1 3 and 4 vertices per item, item 2 gets 8 9 10 10 9 11.
    for (std::size_t item = 0; item < capacity; ++item)
        for (GLuint index : Pattern)
            indices.push_back(GLuint(item) * VerticesPerItem + index);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                    GL_STATIC_DRAW);
    Capacity = capacity;
}

// Needs Bind with at least this count first: the null pointer means the start of the bound element
// buffer.
void TRepeatedIndices::Draw(GlFunctions& gl, std::size_t count) const
{
    gl.glDrawElements(GL_TRIANGLES, GLsizei(count * Pattern.size()), GL_UNSIGNED_INT, nullptr);
}

// The attribute takes its data from the buffer bound to GL_ARRAY_BUFFER at this call, and the
// bound vertex array keeps it; bind both beforehand.
void FloatAttribute(GlFunctions& gl, GLuint location, int components, std::size_t stride, std::size_t offset,
                    GLuint divisor)
{
    gl.glEnableVertexAttribArray(location);
    gl.glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, GLsizei(stride), ByteOffset(offset));
    gl.glVertexAttribDivisor(location, divisor);
}

void ByteColorAttribute(GlFunctions& gl, GLuint location, std::size_t stride, std::size_t offset, GLuint divisor)
{
    gl.glEnableVertexAttribArray(location);
    // Normalised: bytes 0 to 255 reach the shader as 0 to 1, so 51 becomes 0.2.
    gl.glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), ByteOffset(offset));
    gl.glVertexAttribDivisor(location, divisor);
}

void PackedMaterialAttributes(GlFunctions& gl, GLuint firstLocation, std::size_t stride, std::size_t materialOffset,
                              GLuint divisor)
{
    ByteColorAttribute(gl, firstLocation, stride, materialOffset + offsetof(TPackedMaterial, Ambient), divisor);
    ByteColorAttribute(gl, firstLocation + 1, stride, materialOffset + offsetof(TPackedMaterial, Diffuse), divisor);
    ByteColorAttribute(gl, firstLocation + 2, stride, materialOffset + offsetof(TPackedMaterial, Specular), divisor);
}

void UnsignedShortAttribute(GlFunctions& gl, GLuint location, int components, std::size_t stride,
                            std::size_t offset, GLuint divisor)
{
    gl.glEnableVertexAttribArray(location);
    gl.glVertexAttribPointer(location, components, GL_UNSIGNED_SHORT, GL_FALSE, GLsizei(stride),
                             ByteOffset(offset));
    gl.glVertexAttribDivisor(location, divisor);
}

void IntAttribute(GlFunctions& gl, GLuint location, std::size_t stride, std::size_t offset, GLuint divisor)
{
    gl.glEnableVertexAttribArray(location);
    gl.glVertexAttribIPointer(location, 1, GL_UNSIGNED_INT, GLsizei(stride), ByteOffset(offset));
    gl.glVertexAttribDivisor(location, divisor);
}

std::unique_ptr<QOpenGLShaderProgram> LoadShaderProgram(const QString& vertexName, const QString& fragmentName,
                                                        const QByteArray& defines)
{
    // The version line must come first, and the defines precede the lighting code so that they act
    // on it too. The #line directive restarts the count as source string 1, so the driver's log
    // tells lines of the stage's own file from those of the shared code.
    const QByteArray common = "#version 330 core\n" + defines + ShaderSource(QStringLiteral("lighting.glsl")) + "#line 1 1\n";
    const QByteArray vertexSource = common + ShaderSource(vertexName);
    const QByteArray fragmentSource = common + ShaderSource(fragmentName);

    auto program = std::make_unique<QOpenGLShaderProgram>();
    // Reads the log when called, so it holds the step that just failed; the throw then frees the
    // program through its unique_ptr.
    const auto fail = [&](const char* stage) {
        throw std::runtime_error(std::string("The shader program ") + vertexName.toStdString() + " + "
                                 + fragmentName.toStdString() + " failed to " + stage + ":\n"
                                 + program->log().toStdString());
    };
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource))
        fail("compile its vertex stage");
    if (!program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentSource))
        fail("compile its fragment stage");
    if (!program->link())
        fail("link");
    return program;
}
