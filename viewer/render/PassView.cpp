// The camera and screen passes' matrices and lights.
#include "render/PassView.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Builds what a drawing pass looks through, and packs colours and matrices for the GPU.
// CameraPassView and ScreenPassView each fill a fresh TPassView: pixel sizes first, then the
// matrices, then the lights, which LightsInView can only convert once View is complete.
// TPassView::Apply later copies the result into a shader program's uniforms. The material
// functions end in one packing step, so that every vertex buffer gets the same byte layout.
// Nothing is kept between calls.
QVector3D ColorOf(TAlphaColor argb)
{
    return QVector3D(float((argb >> 16) & 0xFF), float((argb >> 8) & 0xFF), float(argb & 0xFF)) / 255.0f;
}

// Takes the lights in list order and drops those after the first MaxPassLights, the number the
// shader has room for. The pointers must not be null.
std::vector<TPassLight> LightsInView(const QMatrix4x4& view, const std::vector<const TLight*>& lights)
{
    std::vector<TPassLight> result;
    for (const TLight* light : lights) {
        if (int(result.size()) == MaxPassLights)
            break;
        const QMatrix4x4 absolute = light->AbsoluteMatrix();
        TPassLight passLight;
        // A light shines along its own +z. mapVector leaves translation out, and normalizing last
        // takes away any scale in the two matrices.
        const QVector3D direction = view.mapVector(absolute.mapVector(QVector3D(0, 0, 1))).normalized();
        passLight.Direction = direction;
        passLight.Color = ColorOf(light->Color());
        // No cosine goes below -1, so -2 can stand for "no cone" without clashing with a real
        // cut-off.
        passLight.Spot = QVector2D(-2, 0);
        if (light->LightType() == TLightType::Directional) {
            passLight.Position = QVector4D(0, 0, 0, 0);
        } else {
            passLight.Position = QVector4D(view.map(absolute.map(QVector3D(0, 0, 0))), 1);
            if (light->LightType() == TLightType::Spot) {
                // The cut-off is in degrees: 60 becomes a cosine of 0.5.
                const double cutOff = light->SpotCutOff() * std::numbers::pi / 180.0;
                passLight.Spot = QVector2D(float(std::cos(cutOff)), light->SpotExponent());
            }
        }
        result.push_back(passLight);
    }
    return result;
}

} // namespace

// Alpha is the top byte: 0x80FF0000 gives (1, 0, 0, 0.502).
QVector4D ColorVector(TAlphaColor argb)
{
    return QVector4D(ColorOf(argb), float((argb >> 24) & 0xFF) / 255.0f);
}

namespace {

TPackedMaterial Packed(TAlphaColor ambient, TAlphaColor diffuse, TAlphaColor specular, int shininess)
{
    // The casts keep the low eight bits, so the shifts need no mask: 0xFF204060 is stored as 20,
    // 40, 60 (hex). The colour's own alpha is dropped for the one passed in.
    const auto put = [](std::uint8_t* bytes, TAlphaColor argb, std::uint8_t alpha) {
        bytes[0] = std::uint8_t(argb >> 16);
        bytes[1] = std::uint8_t(argb >> 8);
        bytes[2] = std::uint8_t(argb);
        bytes[3] = alpha;
    };
    TPackedMaterial packed;
    put(packed.Ambient, ambient, 0xFF);
    put(packed.Diffuse, diffuse, 0xFF);
    // Scales 0..128 to a byte in integer arithmetic: 30 gives 7650 / 128 = 59, and 128 gives 255.
    // The clamp turns 0 into 1 and holds larger values at 255.
    put(packed.Specular, specular, std::uint8_t(std::clamp(shininess * 255 / 128, 1, 255)));
    return packed;
}

} // namespace

TPackedMaterial PackMaterial(const TLightMaterialSource* material)
{
    if (!material)
        return Packed(0xFF202020, 0xFFFFFFFF, 0xFF606060, 30);
    return Packed(material->Ambient(), material->Diffuse(), material->Specular(), material->Shininess());
}

TPackedMaterial PackMaterial(const TObject3D& object)
{
    const TEmphasis emphasis = object.Emphasis();
    const auto shown = [emphasis](TAlphaColor color) { return EmphasisedColor(color, emphasis); };
    const TLightMaterialSource* material = object.MaterialSource();
    // An own colour wins over all three material colours; the material then gives only its
    // shininess, or 30 without one.
    if (const std::optional<TAlphaColor> own = object.OwnColor())
        return Packed(shown(*own), shown(*own), shown(*own), material ? material->Shininess() : 30);
    // Below this line the material is known to exist, which the calls there rely on.
    if (emphasis == TEmphasis::Normal || !material)
        return PackMaterial(material);
    return Packed(shown(material->Ambient()), shown(material->Diffuse()), shown(material->Specular()),
                  material->Shininess());
}

TMatrixRows MatrixRows(const QMatrix4x4& matrix)
{
    TMatrixRows rows;
    // Stored row after row without the fourth row, which is 0, 0, 0, 1 for an affine matrix. The y
    // translation (row 1, column 3) lands at index 7.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            rows.Rows[row * 4 + column] = matrix(row, column);
    return rows;
}

QMatrix4x4 BoxMatrix(const TObject3D& object)
{
    QMatrix4x4 matrix = object.AbsoluteMatrix();
    // scale multiplies from the right, so the box is stretched along the object's own axes before
    // it is turned and moved.
    matrix.scale(object.Width(), object.Height(), object.Depth());
    return matrix;
}

// The program must be bound, as setUniformValue writes to the current one.
void TPassView::Apply(QOpenGLShaderProgram& program) const
{
    program.setUniformValue("View", View);
    program.setUniformValue("Projection", Projection);
    program.setUniformValue("ViewProjection", Projection * View);
    program.setUniformValue("Orthographic", Orthographic);
    program.setUniformValue("PixelScale", PixelScale);
    program.setUniformValue("NearPlane", NearPlane);
    program.setUniformValue("FramebufferSize", FramebufferSize);
    program.setUniformValue("DevicePixelRatio", DevicePixelRatio);
    program.setUniformValue("AmbientLevel", AmbientLevel);
    program.setUniformValue("HeadlightLevel", HeadlightLevel);
    program.setUniformValue("LightCount", int(Lights.size()));
    // Array elements from LightCount on keep what an earlier pass set, so a shader may read only
    // those below it.
    for (std::size_t i = 0; i < Lights.size(); ++i) {
        const QByteArray index = "[" + QByteArray::number(qsizetype(i)) + "]";
        program.setUniformValue(("LightPosition" + index).constData(), Lights[i].Position);
        program.setUniformValue(("LightDirection" + index).constData(), Lights[i].Direction);
        program.setUniformValue(("LightColor" + index).constData(), Lights[i].Color);
        program.setUniformValue(("LightSpot" + index).constData(), Lights[i].Spot);
    }
}

bool TPassView::SeesFront(const QVector3D& point, const QVector3D& frontNormal) const
{
    if (Orthographic) {
        // The screen pass looks along its world +z.
        return QVector3D::dotProduct(frontNormal, QVector3D(0, 0, -1)) > 0;
    }
    // Positive when the normal is less than 90 degrees from the direction to the eye; seen exactly
    // edge-on, the front does not show.
    return QVector3D::dotProduct(frontNormal, EyeWorld - point) > 0;
}

namespace {

void SetPixels(TPassView& pass, QSize size, float pixelRatio, QSize framebuffer)
{
    pass.DevicePixelRatio = pixelRatio > 0 ? pixelRatio : 1;
    // Halves round away from zero: 101 window pixels at 1.5 give 151.5, so 152 device pixels.
    pass.FramebufferSize = framebuffer.isEmpty()
                               ? QVector2D(std::round(float(size.width()) * pass.DevicePixelRatio),
                                           std::round(float(size.height()) * pass.DevicePixelRatio))
                               : QVector2D(float(framebuffer.width()), float(framebuffer.height()));
}

} // namespace

QSize FramebufferPixels(QSize size, double pixelRatio, QSize framebuffer)
{
    if (!framebuffer.isEmpty())
        return framebuffer;
    return QSize(int(std::lround(size.width() * pixelRatio)), int(std::lround(size.height() * pixelRatio)));
}

TPassView CameraPassView(const TCamera& camera, QSize size, float pixelRatio, const std::vector<const TLight*>& lights,
                         QSize framebuffer)
{
    TPassView pass;
    SetPixels(pass, size, pixelRatio, framebuffer);
    pass.View = camera.ViewMatrix();
    pass.Projection = camera.ProjectionMatrix(size);
    // Takes the logical size, not the framebuffer's, because labels are placed in window pixels.
    pass.Window = TWindowProjection(pass.Projection, pass.View, size);
    pass.Orthographic = false;
    // Dividing by 360 rather than 180 gives half the angle in radians: 90 degrees become pi / 4.
    const double halfAngle = camera.AngleOfView() * std::numbers::pi / 360.0;
    // The view is 2 tan(halfAngle) high at distance 1: at 90 degrees and 600 pixels, one pixel is
    // 2 / 600 = 0.0033. max keeps a height of 0 from dividing by zero.
    pass.PixelScale = float(2.0 * std::tan(halfAngle) / std::max(size.height(), 1));
    pass.NearPlane = camera.NearPlane();
    pass.EyeWorld = camera.AbsoluteMatrix().map(QVector3D(0, 0, 0));
    pass.Lights = LightsInView(pass.View, lights);
    return pass;
}

TPassView ScreenPassView(QSize size, float pixelRatio, const std::vector<const TLight*>& lights, QSize framebuffer)
{
    // Window pixels (x right, y down, the front of flat objects towards -z) seen from -z: turning
    // half a turn about x gives a right-handed view space that looks down its -z.
    TPassView pass;
    SetPixels(pass, size, pixelRatio, framebuffer);
    pass.View.rotate(180, 1, 0, 0);
    // After the half turn, window y = 20 is view y = -20, so the visible range runs from -height
    // at the bottom to 0 at the top.
    pass.Projection.ortho(0, float(size.width()), -float(size.height()), 0, -10000, 10000);
    pass.Orthographic = true;
    pass.PixelScale = 1;
    // Must match the near distance given to ortho above.
    pass.NearPlane = -10000;
    pass.Lights = LightsInView(pass.View, lights);
    return pass;
}
