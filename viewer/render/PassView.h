// What one drawing pass looks through: the camera pass (perspective, scene units) and the screen
// pass (orthographic, window pixels, y down), with the lights of that pass in view space.
#pragma once

#include "scene/Object3D.h"

#include <QMatrix4x4>
#include <QSize>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <cstdint>
#include <optional>
#include <vector>

class QOpenGLShaderProgram;

struct TPassLight {
    QVector4D Position;  // view space; w = 0 for a directional light
    QVector3D Direction; // view space, unit, the way the light shines
    QVector3D Color;     // 0..1
    QVector2D Spot;      // cosine of the cut-off angle (-2: no cone) and the spot exponent
};

struct TPassView {
    QMatrix4x4 View;
    QMatrix4x4 Projection;
    bool Orthographic = false;
    // Perspective: the size of one pixel in view units at distance 1. Orthographic: the size of
    // one pixel in view units. The impostor shaders smooth their edges over about one pixel.
    float PixelScale = 1;
    float NearPlane = 0; // view units, the distance of the near clipping plane
    QVector3D EyeWorld;  // perspective: where the eye is, in the pass's world units
    QVector2D FramebufferSize{1, 1}; // device pixels
    float DevicePixelRatio = 1;      // device pixels per window pixel
    std::vector<TPassLight> Lights;
    // The camera pass: the camera's own projection into the window (logical pixels), by which labels
    // are placed where the camera shows them, as picking finds them. Empty for the screen pass.
    std::optional<TWindowProjection> Window;

    // Sets View, Projection, ViewProjection, Orthographic, PixelScale, NearPlane, FramebufferSize,
    // DevicePixelRatio and the lighting uniforms.
    void Apply(QOpenGLShaderProgram& program) const;
    // Where a clip-space point lands in the framebuffer, in device pixels from the bottom left.
    QVector2D WindowPixels(const QVector4D& clip) const
    {
        return QVector2D(clip.x() / clip.w() * 0.5f + 0.5f, clip.y() / clip.w() * 0.5f + 0.5f) * FramebufferSize;
    }
    // True when a flat object at point with this front normal (both world) shows its front.
    bool SeesFront(const QVector3D& point, const QVector3D& frontNormal) const;
};

// Lighting levels shared by both passes: a little ambient light and a weak headlight keep the
// sides turned away from the scene's lights in their colour.
inline constexpr float AmbientLevel = 0.25f;
inline constexpr float HeadlightLevel = 0.55f;
inline constexpr int MaxPassLights = 4; // as in lighting.glsl

// A material's colours as the vertex buffers carry them: RGBA bytes in memory order, the
// specular alpha holding shininess / 128.
struct TPackedMaterial {
    std::uint8_t Ambient[4];
    std::uint8_t Diffuse[4];
    std::uint8_t Specular[4];
};
TPackedMaterial PackMaterial(const TLightMaterialSource* material); // nullptr: a plain white material
// The object's material with its own colour, where it has one, in place of the three colours, and
// either shown as its emphasis asks.
TPackedMaterial PackMaterial(const TObject3D& object);
QVector4D ColorVector(TAlphaColor argb); // r, g, b, a in 0..1

// The rows of the affine part of a matrix, as the vertex buffers carry them.
struct TMatrixRows {
    float Rows[12];
};
TMatrixRows MatrixRows(const QMatrix4x4& matrix);

// World matrix of an object's unit geometry: its absolute matrix, then its box Width x Height x Depth.
QMatrix4x4 BoxMatrix(const TObject3D& object);

// size: the viewport in logical pixels; pixelRatio: device pixels per logical pixel; framebuffer:
// the device pixels the viewport covers, where they are not size times pixelRatio rounded (a
// picture of an exact size, the window pixels stretched over it). lights: the scene's lights with
// the pass's projection. The camera pass looks through the camera's own ViewMatrix and
// ProjectionMatrix, so that it draws a point where TCamera::ProjectToWindow says.
TPassView CameraPassView(const TCamera& camera, QSize size, float pixelRatio, const std::vector<const TLight*>& lights,
                         QSize framebuffer = {});
TPassView ScreenPassView(QSize size, float pixelRatio, const std::vector<const TLight*>& lights,
                         QSize framebuffer = {});
// The device pixels a viewport of size logical pixels covers at pixelRatio: framebuffer where
// given, else size times pixelRatio rounded.
QSize FramebufferPixels(QSize size, double pixelRatio, QSize framebuffer = {});
