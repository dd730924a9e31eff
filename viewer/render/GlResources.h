// Small owners of OpenGL names and the shader loader shared by the renderer's batches. Every
// call here needs the view's context to be current.
#pragma once

#include <QOpenGLFunctions_3_3_Core>
#include <QString>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class QOpenGLShaderProgram;

using GlFunctions = QOpenGLFunctions_3_3_Core;

// One GL name of a kind (buffer, vertex array or texture). Move-only; empty (0) until Create().
// Release() deletes a non-zero name and leaves the handle empty, so it is safe to run twice; the
// destructor makes no GL call, so a handle must be released while its context is current.
template <typename Kind>
class TGlHandle {
public:
    TGlHandle() = default;
    TGlHandle(const TGlHandle&) = delete;
    TGlHandle& operator=(const TGlHandle&) = delete;
    TGlHandle(TGlHandle&& other) noexcept : Id(other.Id) { other.Id = 0; }
    TGlHandle& operator=(TGlHandle&& other) noexcept
    {
        std::swap(Id, other.Id);
        return *this;
    }
    ~TGlHandle() { Q_ASSERT_X(Id == 0, "TGlHandle", "a GL name must be released while its context is current"); }

    GLuint Name() const { return Id; }
    explicit operator bool() const { return Id != 0; }
    void Create(GlFunctions& gl)
    {
        if (!Id)
            Kind::Generate(gl, Id);
    }
    void Release(GlFunctions& gl)
    {
        if (Id)
            Kind::Delete(gl, Id);
        Id = 0;
    }

private:
    GLuint Id = 0;
};

struct TBufferKind {
    static void Generate(GlFunctions& gl, GLuint& id) { gl.glGenBuffers(1, &id); }
    static void Delete(GlFunctions& gl, GLuint& id) { gl.glDeleteBuffers(1, &id); }
};
struct TVertexArrayKind {
    static void Generate(GlFunctions& gl, GLuint& id) { gl.glGenVertexArrays(1, &id); }
    static void Delete(GlFunctions& gl, GLuint& id) { gl.glDeleteVertexArrays(1, &id); }
};
struct TTextureKind {
    static void Generate(GlFunctions& gl, GLuint& id) { gl.glGenTextures(1, &id); }
    static void Delete(GlFunctions& gl, GLuint& id) { gl.glDeleteTextures(1, &id); }
};

using TGlBuffer = TGlHandle<TBufferKind>;
using TGlVertexArray = TGlHandle<TVertexArrayKind>;
using TGlTexture = TGlHandle<TTextureKind>;

// Replaces the whole store of a buffer (a fresh store each time, so the driver need not wait for
// draws still reading the old one).
void UploadBuffer(GlFunctions& gl, GLenum target, const TGlBuffer& buffer, const void* data, std::size_t bytes);

// Vertex attribute layouts. divisor 0: per vertex; 1: per instance. offset and stride in bytes.
void FloatAttribute(GlFunctions& gl, GLuint location, int components, std::size_t stride, std::size_t offset,
                    GLuint divisor);
void ByteColorAttribute(GlFunctions& gl, GLuint location, std::size_t stride, std::size_t offset, GLuint divisor);
// The ambient, diffuse and specular colours of a TPackedMaterial at materialOffset, as three byte
// colour attributes at firstLocation and the two locations after it.
void PackedMaterialAttributes(GlFunctions& gl, GLuint firstLocation, std::size_t stride, std::size_t materialOffset,
                              GLuint divisor);
void UnsignedShortAttribute(GlFunctions& gl, GLuint location, int components, std::size_t stride,
                            std::size_t offset, GLuint divisor); // as floats, not normalised
void IntAttribute(GlFunctions& gl, GLuint location, std::size_t stride, std::size_t offset, GLuint divisor);

// An element buffer repeating one small pattern of indices item after item: item i uses the
// vertices from i * VerticesPerItem on. llvmpipe runs a vertex shader far faster over one long
// indexed draw than over thousands of tiny instances, so the big batches copy each item's data
// onto its corners and draw through this.
class TRepeatedIndices {
public:
    TRepeatedIndices(std::vector<GLuint> pattern, GLuint verticesPerItem)
        : Pattern(std::move(pattern)), VerticesPerItem(verticesPerItem) {}
    void Create(GlFunctions& gl) { Buffer.Create(gl); }
    void Release(GlFunctions& gl)
    {
        Buffer.Release(gl);
        Capacity = 0;
    }
    // Binds the buffer (to the bound vertex array) with room for at least count items.
    void Bind(GlFunctions& gl, std::size_t count);
    // Draws count items from the bound vertex array as triangles.
    void Draw(GlFunctions& gl, std::size_t count) const;

private:
    std::vector<GLuint> Pattern;
    GLuint VerticesPerItem;
    TGlBuffer Buffer;
    std::size_t Capacity = 0;
};

// Wide lines grouped by width, in the order they are added: a line's width is GL state, so each
// width takes a draw of its own. A line is two elements (vertices or indices) of the batch's list.
class TLineRuns {
public:
    void Clear() { Runs.clear(); }
    bool Empty() const { return Runs.empty(); }
    // The line whose two elements start at first, right after those of the line added before.
    void Add(int width, std::size_t first)
    {
        if (Runs.empty() || Runs.back().Width != width)
            Runs.push_back({width, first, 0});
        Runs.back().Count += 2;
    }
    // Calls drawRun(first, count) for each width with the line width set, then sets it back to 1.
    template <typename DrawRun>
    void Draw(GlFunctions& gl, DrawRun drawRun) const
    {
        for (const TRun& run : Runs) {
            gl.glLineWidth(float(run.Width));
            drawRun(run.First, run.Count);
        }
        gl.glLineWidth(1);
    }

private:
    struct TRun {
        int Width;
        std::size_t First;
        std::size_t Count;
    };
    std::vector<TRun> Runs;
};

// Compiles and links a program from the renderer's resources (":/nebrivanta/render/<name>"). The
// version line is added here, then the defines (whole "#define" lines, for a variant of a pair of
// shaders), and every stage gets the shared lighting code first.
// Throws std::runtime_error naming the files and carrying the driver's log when anything fails.
std::unique_ptr<QOpenGLShaderProgram> LoadShaderProgram(const QString& vertexName, const QString& fragmentName,
                                                        const QByteArray& defines = {});
