// Pictures over the frame: painted on the CPU, drawn texel for pixel.
#include "render/ScreenPictureBatch.h"

#include <QOpenGLShaderProgram>
#include <QVector2D>
#include <QVector4D>

#include <algorithm>
#include <cmath>

// Draws the scene's overlay pictures over a finished frame. Draw first calls Refresh, which
// replaces the textures when the pictures' revision or the pixel ratio has changed; Refresh takes
// its images from PaintedFor, which keeps painted images for two ratios, so a change between those
// costs an upload but no painting. Pictures, the painted images and the scene's list share one
// index, with empty entries standing for pictures that paint nothing. Create must come before Draw
// with the context current, and both Create and Release clear Filled so that the next Draw uploads
// afresh.
void TScreenPictureBatch::Create(GlFunctions& gl, const TGlBuffer& corners)
{
    VertexArray.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, corners.Name());
    FloatAttribute(gl, 0, 2, 2 * sizeof(float), 0, 0);
    gl.glBindVertexArray(0);
    Filled = false;
}

void TScreenPictureBatch::Release(GlFunctions& gl)
{
    for (TPicture& picture : Pictures)
        picture.Texture.Release(gl);
    Pictures.clear();
    VertexArray.Release(gl);
    Filled = false;
}

// The returned reference points into Painted, so it holds until the next call, which may clear,
// erase or grow that list.
const std::vector<QImage>& TScreenPictureBatch::PaintedFor(const TScene& scene, double pixelRatio)
{
    // A new revision makes the images of both ratios stale, so all are dropped together.
    if (PaintedRevision != scene.ScreenPicturesRevision()) {
        Painted.clear();
        PaintedRevision = scene.ScreenPicturesRevision();
    }
    for (const auto& [ratio, images] : Painted)
        if (ratio == pixelRatio)
            return images;
    // Frames at rest and frames in motion (drawn smaller) take turns: both stay painted.
    if (Painted.size() >= 2)
        Painted.erase(Painted.begin());
    std::vector<QImage> images;
    for (const TScreenPicture& source : scene.ScreenPictures()) {
        // A source without a painter, or one that returns a null image, still adds an entry;
        // leaving it out would shift the later pictures onto the wrong corners and margins.
        const QImage painted = source.Paint ? source.Paint(pixelRatio) : QImage();
        images.push_back(painted.isNull() ? QImage()
                                          : painted.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    }
    return Painted.emplace_back(pixelRatio, std::move(images)).second;
}

void TScreenPictureBatch::Refresh(GlFunctions& gl, const TScene& scene, double pixelRatio)
{
    // Filled is tested as well because the revision and ratio may match while the textures are
    // gone, as after Release.
    if (Filled && Revision == scene.ScreenPicturesRevision() && PaintedRatio == pixelRatio)
        return;
    for (TPicture& picture : Pictures)
        picture.Texture.Release(gl);
    Pictures.clear();
    Revision = scene.ScreenPicturesRevision();
    PaintedRatio = pixelRatio;
    Filled = true;
    const std::vector<QImage>& images = PaintedFor(scene, pixelRatio);
    for (const QImage& image : images) {
        TPicture& picture = Pictures.emplace_back();
        if (image.isNull())
            continue;
        picture.Pixels = image.size();
        picture.Texture.Create(gl);
        gl.glBindTexture(GL_TEXTURE_2D, picture.Texture.Name());
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // GL counts the row length in pixels, and this format has four bytes to a pixel: a stride
        // of 400 bytes gives 100.
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
        // Row 0 of the texture is the picture's top row; the shader reads it y down.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, image.constBits());
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
}

void TScreenPictureBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& program, const TScene& scene,
                               QSize frame, double pixelRatio, int hiddenRight)
{
    Refresh(gl, scene, pixelRatio);
    if (Pictures.empty())
        return;
    const std::vector<TScreenPicture>& sources = scene.ScreenPictures();
    gl.glDisable(GL_DEPTH_TEST);
    gl.glEnable(GL_BLEND);
    // The colours are premultiplied, so the source factor is one; multiplying by alpha again would
    // darken soft edges.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.bind();
    program.setUniformValue("Picture", 0);
    program.setUniformValue("FramebufferSize", QVector2D(float(frame.width()), float(frame.height())));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindVertexArray(VertexArray.Name());
    for (std::size_t i = 0; i < Pictures.size() && i < sources.size(); ++i) {
        TPicture& picture = Pictures[i];
        // Cleared before the skip below, so that Places reports an empty rectangle for a picture
        // without a texture.
        picture.Place = {};
        if (!picture.Texture)
            continue;
        const int margin = int(std::lround(sources[i].Margin * pixelRatio));
        const Qt::Corner corner = sources[i].Corner;
        const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
        const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
        // Clamped so that the seen width stays within 0 and the frame. With a frame of 1600,
        // hiddenRight 200 and ratio 2, 1200 pixels are seen; a picture 100 wide with a margin of
        // 16 device pixels then starts at 1084.
        const int seenWidth =
            frame.width() - std::clamp(int(std::lround(std::max(hiddenRight, 0) * pixelRatio)), 0, frame.width());
        const int left = right ? seenWidth - margin - picture.Pixels.width() : margin;
        const int top = bottom ? frame.height() - margin - picture.Pixels.height() : margin;
        picture.Place = QRect(QPoint(left, top), picture.Pixels);
        program.setUniformValue("Place", QVector4D(float(left), float(top), float(picture.Pixels.width()),
                                                   float(picture.Pixels.height())));
        gl.glBindTexture(GL_TEXTURE_2D, picture.Texture.Name());
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    gl.glBindVertexArray(0);
    // Depth testing and blending for colours that are not premultiplied are set again for whatever
    // is drawn next; blending itself stays enabled.
    gl.glEnable(GL_DEPTH_TEST);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

std::vector<QRect> TScreenPictureBatch::Places() const
{
    std::vector<QRect> places;
    for (const TPicture& picture : Pictures)
        places.push_back(picture.Place);
    return places;
}
