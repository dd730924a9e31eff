// Labels as wide lines or quads, corners placed on the CPU.
#include "render/TextBatch.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

// Turns text labels into corners, colours and indices, and draws them as quads or, where they lie
// square to the screen, as wide lines. Collect picks the labels and UpdatePictures settles their
// final list, so both come before placing: all later arrays go by label index, four corners each.
// UpdateTransforms places corners on the CPU, while PlaceMoving leaves a turn common to all labels
// to the vertex shader. Shapes records the outcome: a line width, AsQuad or TurnedAway. ApplyFades
// then applies a label placement, and Draw and DrawLeaders upload what the dirty flags mark.
QMatrix4x4 TextMatrix(const TText3D& text, float naturalWidth, float naturalHeight)
{
    QMatrix4x4 matrix;
    const float width = text.Width();
    const float height = text.Height();
    // Written as a negated test so that a NaN size fails it too. The zero matrix collapses the
    // text to nothing instead of dividing by zero.
    if (!(naturalWidth > 0 && naturalHeight > 0 && width > 0 && height > 0)) {
        matrix.fill(0);
        return matrix;
    }
    matrix = text.AbsoluteMatrix();
    if (text.LineHeight() > 0) {
        // At its line height, from the box's left edge.
        const float scale = text.LineHeight() / naturalHeight;
        // The text is centred on the origin, so it is shifted by half the difference in width.
        // With a natural width of 200, scale 0.5 and a box of 300, the shift is -100: the text
        // spans -150 to -50 and starts at the box's left edge.
        matrix.translate((scale * naturalWidth - width) / 2, 0, 0);
        matrix.scale(scale, scale, 1);
        return matrix;
    }
    // The smaller ratio keeps the whole text inside the box without distortion: 200 by 20 in a box
    // of 100 by 30 gives min(0.5, 1.5) = 0.5.
    const float fit = std::min(width / naturalWidth, height / naturalHeight);
    matrix.scale(fit, fit, 1);
    return matrix;
}

// Projects three corners and tests whether the two edges from the top left run level and upright.
// heightPixels is left untouched when a corner fails the near plane test, and is otherwise set
// even if the answer is false, so it means something only with true.
bool LabelSquareToScreen(const TPassView& pass, const QVector3D& topLeft, const QVector3D& topRight,
                         const QVector3D& bottomLeft, float& heightPixels)
{
    const QMatrix4x4 viewProjection = pass.Projection * pass.View;
    QVector2D window[3];
    const QVector3D corners[3] = {topLeft, topRight, bottomLeft};
    for (int i = 0; i < 3; ++i) {
        const QVector4D clip = viewProjection * QVector4D(corners[i], 1);
        // Wholly in front of the near plane, or the GPU must clip it.
        if (!(clip.w() > 0) || !(clip.z() > -clip.w()))
            return false;
        window[i] = pass.WindowPixels(clip);
    }
    // Within a hundredth of a pixel: the top edge level and the left edge upright. A rectangle
    // whose two edges project so lies in a plane parallel to the screen.
    constexpr float Tolerance = 0.01f;
    // The width must reach a whole pixel below, and the finite checks keep overflowing projections
    // from becoming a line width.
    const float width = std::abs(window[1].x() - window[0].x());
    heightPixels = std::abs(window[2].y() - window[0].y());
    return std::abs(window[1].y() - window[0].y()) < Tolerance && std::abs(window[2].x() - window[0].x()) < Tolerance
        && width >= 1 && heightPixels > 0 && std::isfinite(width) && std::isfinite(heightPixels);
}

// Gives a world point in window pixels, y down, through pass.Window when there is one and through
// the matrices otherwise. inFront is only ever cleared here, so a caller sets it to true once,
// projects several points and tests it at the end.
QPointF TTextBatch::WindowPoint(const TPassView& pass, const QMatrix4x4& viewProjection, const QVector3D& world,
                                bool& inFront)
{
    if (pass.Window) {
        const std::optional<TWindowPoint> shown = pass.Window->Project(world);
        inFront = inFront && shown && shown->Depth > 0;
        return shown ? QPointF(shown->X, shown->Y) : QPointF();
    }
    const QVector4D clip = viewProjection * QVector4D(world, 1);
    inFront = inFront && clip.w() > 0 && clip.z() > -clip.w();
    const float ratio = pass.DevicePixelRatio > 0 ? pass.DevicePixelRatio : 1.0f;
    const QVector2D device = pass.WindowPixels(clip);
    // Device pixels count y upwards from the bottom, so y is flipped before the ratio is divided
    // out: in a framebuffer 1200 high at ratio 2, device y 1000 becomes 100.
    return {device.x() / ratio, (pass.FramebufferSize.y() - device.y()) / ratio};
}

// Makes the buffers and records three vertex layouts. Positions and pictures lie in separate
// buffers, so a fade resends colours without corners and a movement resends corners without
// colours. Every dirty flag ends up set because the new buffers hold nothing yet.
void TTextBatch::Create(GlFunctions& gl, float maxLineWidth)
{
    MaxLineWidth = maxLineWidth;
    VertexArray.Create(gl);
    CornerBuffer.Create(gl);
    PictureBuffer.Create(gl);
    QuadIndexBuffer.Create(gl);
    LineIndexBuffer.Create(gl);
    gl.glBindVertexArray(VertexArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, CornerBuffer.Name());
    FloatAttribute(gl, 0, 3, sizeof(TCornerVertex), offsetof(TCornerVertex, Corner), 0);
    FloatAttribute(gl, 3, 3, sizeof(TCornerVertex), offsetof(TCornerVertex, Down), 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, PictureBuffer.Name());
    UnsignedShortAttribute(gl, 1, 4, sizeof(TPictureVertex), offsetof(TPictureVertex, Atlas), 0);
    ByteColorAttribute(gl, 2, sizeof(TPictureVertex), offsetof(TPictureVertex, Color), 0);
    gl.glBindVertexArray(0);
    TurnedArray.Create(gl);
    TurnedBuffer.Create(gl);
    gl.glBindVertexArray(TurnedArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, TurnedBuffer.Name());
    FloatAttribute(gl, 0, 4, sizeof(TTurnedVertex), offsetof(TTurnedVertex, OriginSides), 0);
    FloatAttribute(gl, 3, 3, sizeof(TTurnedVertex), offsetof(TTurnedVertex, Local), 0);
    // The turned layout reads the same picture buffer as the CPU layout, so switching between the
    // two ways of placing needs no second copy of the colours.
    gl.glBindBuffer(GL_ARRAY_BUFFER, PictureBuffer.Name());
    UnsignedShortAttribute(gl, 1, 4, sizeof(TPictureVertex), offsetof(TPictureVertex, Atlas), 0);
    ByteColorAttribute(gl, 2, sizeof(TPictureVertex), offsetof(TPictureVertex, Color), 0);
    gl.glBindVertexArray(0);
    TurnedDirty = true;
    // With OnGpu false the next PlaceMoving rebuilds the indices and uploads the turned corners
    // whatever it finds unchanged.
    OnGpu = false;
    LeaderArray.Create(gl);
    LeaderBuffer.Create(gl);
    gl.glBindVertexArray(LeaderArray.Name());
    gl.glBindBuffer(GL_ARRAY_BUFFER, LeaderBuffer.Name());
    FloatAttribute(gl, 0, 3, sizeof(TGridBatch::TLineVertex), offsetof(TGridBatch::TLineVertex, Position), 0);
    ByteColorAttribute(gl, 1, sizeof(TGridBatch::TLineVertex), offsetof(TGridBatch::TLineVertex, Color), 0);
    gl.glBindVertexArray(0);
    CornersDirty = IndicesDirty = PicturesDirty = LeadersDirty = true;
}

void TTextBatch::Release(GlFunctions& gl)
{
    VertexArray.Release(gl);
    CornerBuffer.Release(gl);
    PictureBuffer.Release(gl);
    QuadIndexBuffer.Release(gl);
    LineIndexBuffer.Release(gl);
    LeaderArray.Release(gl);
    LeaderBuffer.Release(gl);
    TurnedArray.Release(gl);
    TurnedBuffer.Release(gl);
}

// Keeps pointers to the texts and to the atlas's layouts, so both must stay alive and in place
// until the next Collect. Texts without glyphs are left out here, which means a label's index need
// not be its index in texts.
void TTextBatch::Collect(const std::vector<const TText3D*>& texts, TGlyphAtlas& atlas)
{
    Labels.clear();
    for (const TText3D* text : texts) {
        const TTextLayout& layout = atlas.Layout(text->Text(), text->Font());
        if (!layout.Glyphs.empty())
            Labels.push_back({text, &layout});
    }
}

// Writes four picture vertices for each label. It may remove labels and so shift the indices,
// which is why it has to run after Collect and before the labels are placed; Shapes and the corner
// arrays would otherwise belong to other labels.
void TTextBatch::UpdatePictures()
{
    // A text the label picture found no room for is not drawn.
    std::erase_if(Labels, [](const TLabel& label) { return label.Layout->U1 == label.Layout->U0; });
    Pictures.clear();
    Pictures.reserve(4 * Labels.size());
    BaseAlpha.clear();
    BaseAlpha.reserve(Labels.size());
    for (const TLabel& label : Labels) {
        const TTextLayout& layout = *label.Layout;
        const TLightMaterialSource* material = label.Text->MaterialSource();
        // A text without a material starts from opaque white, and emphasis is applied before the
        // ink has its say.
        const TAlphaColor color =
            Ink.Text(EmphasisedColor(material ? material->Diffuse() : 0xFFFFFFFF, label.Text->Emphasis()));
        // The packed colour has alpha in its top byte, then red, green and blue: 0x80FF4000
        // becomes red 255, green 64, blue 0, alpha 128.
        const std::uint8_t rgba[4] = {std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color),
                                      std::uint8_t(color >> 24)};
        // The unfaded alpha is kept apart because ApplyFades overwrites the one in Pictures;
        // fading from that value would compound from frame to frame.
        BaseAlpha.push_back(rgba[3]);
        // Standing out wins over lying over solids: 3 or 2 for a label that stands out, by whether
        // the ink is dark, 1 for one over solids, 0 for the rest.
        const std::uint16_t standing = label.Text->StandsOut() ? (Ink.Dark ? 3 : 2) : label.Text->OverSolids() ? 1 : 0;
        // Top left, top right, bottom left, bottom right; each knows the row of the other in
        // its column.
        for (const auto& [u, v, otherV] : {std::tuple{layout.U0, layout.V0, layout.V1},
                                           std::tuple{layout.U1, layout.V0, layout.V1},
                                           std::tuple{layout.U0, layout.V1, layout.V0},
                                           std::tuple{layout.U1, layout.V1, layout.V0}})
            Pictures.push_back({{u, v}, otherV, standing, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    }
    PicturesDirty = true;
    TurnedDirty = true;
}

// Places the labels for a frame in motion with a single rotation handed to the shader. It returns
// false when there are no labels, when one has a parent or when their angles differ; nothing has
// been changed by then, so the caller can go on to UpdateTransforms.
bool TTextBatch::PlaceMoving(const TPassView& pass)
{
    const std::size_t count = Labels.size();
    if (count == 0)
        return false;
    const TText3D& first = *Labels[0].Text;
    const float angles[3] = {first.RotationAngle.X(), first.RotationAngle.Y(), first.RotationAngle.Z()};
    // The angles are compared exactly, since one matrix has to serve every label; a parent would
    // add a transform that this matrix does not hold.
    for (const TLabel& label : Labels) {
        const TText3D& text = *label.Text;
        if (text.Parent() || text.RotationAngle.X() != angles[0] || text.RotationAngle.Y() != angles[1]
            || text.RotationAngle.Z() != angles[2])
            return false;
    }
    // As TObject3D::LocalMatrix turns: about x, then y, then z.
    QMatrix4x4 turn;
    turn.rotate(angles[0], 1, 0, 0);
    turn.rotate(angles[1], 0, 1, 0);
    turn.rotate(angles[2], 0, 0, 1);
    // For a pure rotation the inverse transpose is the rotation itself, so normalMatrix serves
    // here to take out the 3 by 3 part.
    Turn = turn.normalMatrix();
    const QVector3D turnedX = turn.mapVector(QVector3D(1, 0, 0));
    const QVector3D turnedY = turn.mapVector(QVector3D(0, 1, 0));
    const QVector3D turnedZ = turn.mapVector(QVector3D(0, 0, 1));

    // Each label's corners before its turn, kept while its position, scale, box and text stay:
    // read again only where the scene marks a label moved since they were made.
    const TScene& scene = first.Scene();
    // A camera movement alone changes none of these conditions, so the corners are then neither
    // recomputed nor sent again.
    if (TurnedDirty || TurnedVertices.size() != 4 * count || MovingLabels.size() != count
        || scene.MovedRevision(TObjectKind::Text3D) > MovingReadAt) {
        TurnedVertices.resize(4 * count);
        MovingLabels.resize(count);
        MovingReadAt = scene.Revision();
        if (TurnedDirty)
            TurnedUpload = true;
        TurnedDirty = false;
        for (std::size_t i = 0; i < count; ++i) {
            const TText3D& text = *Labels[i].Text;
            const TTextLayout& layout = *Labels[i].Layout;
            // As TextMatrix fits the text into its box.
            const float width = text.Width();
            const float height = text.Height();
            // A label without a usable size gets a fit of zero, which puts its four corners on its
            // origin.
            const bool fits = layout.Width > 0 && layout.Height > 0 && width > 0 && height > 0;
            const float fit = fits ? std::min(width / layout.Width, height / layout.Height) : 0.0f;
            const float scaleX = text.Scale.X() * fit;
            const float scaleY = text.Scale.Y() * fit;
            TMovingLabel& label = MovingLabels[i];
            label.Origin = QVector3D(text.Position.X(), text.Position.Y(), text.Position.Z());
            label.Left = layout.X0 * scaleX;
            label.Right = layout.X1 * scaleX;
            label.Top = layout.Y0 * scaleY;
            label.Bottom = layout.Y1 * scaleY;
            // The sign tells whether the scale mirrors the label: with one negative axis the
            // product is negative and front and back change places, as the cross product does in
            // UpdateTransforms.
            label.Facing = scaleX * scaleY;
            label.Sides = text.Sides();
            const QVector3D& origin = label.Origin;
            const auto sides = float(text.Sides() & (SideFront | SideBack));
            const TTurnedVertex corners[4] = {
                {{origin.x(), origin.y(), origin.z(), sides}, {label.Left, label.Top, label.Bottom}},
                {{origin.x(), origin.y(), origin.z(), sides}, {label.Right, label.Top, label.Bottom}},
                {{origin.x(), origin.y(), origin.z(), sides}, {label.Left, label.Bottom, label.Top}},
                {{origin.x(), origin.y(), origin.z(), sides}, {label.Right, label.Bottom, label.Top}}};
            // The bytes are compared so that a scene change which leaves these corners as they
            // were causes no upload.
            if (std::memcmp(corners, &TurnedVertices[4 * i], sizeof(corners)) != 0) {
                std::memcpy(&TurnedVertices[4 * i], corners, sizeof(corners));
                TurnedUpload = true;
            }
        }
    }
    Shapes.resize(count);
    // The labels lie square to the screen when the turn lays their plane parallel to it, their
    // rows level: then each is as tall on the screen as its distance makes it.
    const QMatrix4x4& view = pass.View;
    // The labels' axes in view space: square means that x has no part in y or z, and y none in x
    // or z.
    const QVector3D viewX = view.mapVector(turnedX);
    const QVector3D viewY = view.mapVector(turnedY);
    constexpr float Level = 1e-5f;
    const bool square = std::abs(viewX.y()) < Level && std::abs(viewX.z()) < Level && std::abs(viewY.x()) < Level
                        && std::abs(viewY.z()) < Level;
    // Pixels that one world unit covers at distance 1. With Projection(1, 1) = 2 and a framebuffer
    // 1000 high, pixelsDown is 1000, so a label 0.2 tall at depth 10 stands 20 pixels tall.
    const float pixelsAcross = pass.Projection(0, 0) * pass.FramebufferSize.x() / 2;
    const float pixelsDown = pass.Projection(1, 1) * pass.FramebufferSize.y() / 2;
    // The distance in front of the eye: view space looks down -z.
    const QVector4D towardsDepth = -view.row(2);
    bool shapesChanged = false;
    for (std::size_t i = 0; i < count; ++i) {
        const TMovingLabel& label = MovingLabels[i];
        const QVector3D& origin = label.Origin;
        // The front faces the label's local -z; a side that is not drawn leaves the label out.
        const QVector3D front = -label.Facing * turnedZ;
        const bool seesFront = pass.SeesFront(origin, front);
        int shape = AsQuad;
        if ((label.Sides & (seesFront ? SideFront : SideBack)) == 0) {
            shape = TurnedAway;
        } else if (square && !pass.Orthographic) {
            const float depth = QVector3D::dotProduct(towardsDepth.toVector3D(), origin) + towardsDepth.w();
            const float tall = std::abs(label.Bottom - label.Top) * pixelsDown / depth;
            const float wide = std::abs(label.Right - label.Left) * pixelsAcross / depth;
            // The quarter pixel leaves room for the outermost rows before rounding up: 19.7 gives
            // a line of 20, while 19.8 and 20 give 21.
            const float line = std::ceil(tall + 0.25f);
            if (depth > pass.NearPlane && wide >= 1 && tall > 0 && std::isfinite(tall) && line <= MaxLineWidth)
                shape = int(line);
        }
        shapesChanged = shapesChanged || Shapes[i] != shape;
        Shapes[i] = shape;
    }
    // The index lists depend on the shapes and not on positions, so they stand while each label
    // keeps its shape. Coming from CPU placement they are rebuilt in any case.
    if (shapesChanged || !OnGpu) {
        BuildIndices(nullptr);
        IndicesDirty = true;
    }
    if (!OnGpu)
        TurnedUpload = true;
    OnGpu = true;
    return true;
}

// Computes every label's corners in world space on the CPU, for labels with any parents and
// angles, and chooses each one's shape from its projected corners. Clearing OnGpu makes CornerOf
// and Draw read these corners instead of the turned ones.
void TTextBatch::UpdateTransforms(const TPassView& pass)
{
    OnGpu = false;
    Corners.resize(4 * Labels.size());
    Shapes.resize(Labels.size());
    TCornerVertex* corner = Corners.data();
    for (std::size_t i = 0; i < Labels.size(); ++i, corner += 4) {
        const TLabel& label = Labels[i];
        const TTextLayout& layout = *label.Layout;
        const QMatrix4x4 matrix = TextMatrix(*label.Text, layout.Width, layout.Height);
        // The front faces local -z; a side that is not drawn leaves the label out.
        const QVector3D across = matrix.column(0).toVector3D();
        const QVector3D down = matrix.column(1).toVector3D();
        const QVector3D origin = matrix.column(3).toVector3D();
        // The front direction comes from the matrix's own axes, so a mirroring scale turns it
        // around without a special case.
        const bool seesFront = pass.SeesFront(origin, -QVector3D::crossProduct(across, down));
        if ((label.Text->Sides() & (seesFront ? SideFront : SideBack)) == 0) {
            // The label keeps its four slots so that later labels stay at 4 * i; BuildIndices
            // leaves these corners out.
            std::fill(corner, corner + 4, TCornerVertex{origin, {}});
            Shapes[i] = TurnedAway;
            continue;
        }
        const QVector3D left = origin + across * layout.X0;
        const QVector3D right = origin + across * layout.X1;
        // Each corner carries the vector to the other corner of its column: downwards for the top
        // two, upwards for the bottom two.
        const QVector3D height = down * (layout.Y1 - layout.Y0);
        corner[0] = {left + down * layout.Y0, height};
        corner[1] = {right + down * layout.Y0, height};
        corner[2] = {left + down * layout.Y1, -height};
        corner[3] = {right + down * layout.Y1, -height};
        Shapes[i] = AsQuad;
        float heightPixels = 0;
        if (LabelSquareToScreen(pass, corner[0].Corner, corner[1].Corner, corner[2].Corner, heightPixels)) {
            // The line holds the label's rows; its ends are its left and right edges.
            const float width = std::ceil(heightPixels + 0.25f);
            // A label taller than the widest line allowed stays a quad, the shape set above.
            if (width <= MaxLineWidth)
                Shapes[i] = int(width);
        }
    }
    BuildIndices(nullptr);
    CornersDirty = true;
}

// Sorts the drawn labels into three groups: plain quads, lines by width, and quads of labels that
// stand out. Labels turned away, or faded to nothing by placement, get no indices at all; a null
// placement hides none.
void TTextBatch::BuildIndices(const TLabelPlacement* placement)
{
    QuadIndices.clear();
    LineIndices.clear();
    LineRuns.Clear();
    // Line labels by width, for one draw per width; the order among labels of one width stays.
    std::vector<std::pair<int, GLuint>>& lines = LineOrder;
    lines.clear();
    std::vector<GLuint> standingOut; // drawn after every other text, as quads
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        if (Shapes[i] == TurnedAway || (placement && placement->Alpha(i) <= 0))
            continue;
        const GLuint first = GLuint(4 * i);
        // Tested before the shape, so a label that stands out becomes a quad even where a line
        // width was found for it.
        if (Labels[i].Text->StandsOut()) {
            standingOut.push_back(first);
            continue;
        }
        if (Shapes[i] != AsQuad) {
            lines.emplace_back(Shapes[i], first);
            continue;
        }
        for (GLuint index : {0u, 1u, 2u, 2u, 1u, 3u})
            QuadIndices.push_back(first + index);
    }
    // Marks where the plain quads end in the shared index list, so that Draw can put the lines
    // between the two parts.
    StandingOutStart = QuadIndices.size();
    for (const GLuint first : standingOut)
        for (GLuint index : {0u, 1u, 2u, 2u, 1u, 3u})
            QuadIndices.push_back(first + index);
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [width, first] : lines) {
        LineRuns.Add(width, LineIndices.size());
        // A line joins the top left and top right corners; the vertices' vectors to the opposite
        // row carry the label's height.
        LineIndices.push_back(first);
        LineIndices.push_back(first + 1);
    }
}

// The world corner of a label in its own place, whichever way it was placed last. MovedCorners is
// not consulted, so labels moved aside do not feed back into the next candidates.
QVector3D TTextBatch::CornerOf(std::size_t label, std::size_t corner) const
{
    if (!OnGpu)
        return Corners[4 * label + corner].Corner;
    // As the vertex shader makes it.
    const TTurnedVertex& vertex = TurnedVertices[4 * label + corner];
    const float x = vertex.Local[0];
    const float y = vertex.Local[1];
    return {vertex.OriginSides[0] + Turn(0, 0) * x + Turn(0, 1) * y,
            vertex.OriginSides[1] + Turn(1, 0) * x + Turn(1, 1) * y,
            vertex.OriginSides[2] + Turn(2, 0) * x + Turn(2, 1) * y};
}

// Applies a placement's alphas and offsets after the labels are placed; null brings back full
// alpha and the labels' own places. MoveAside comes last because it takes the leaders' colours
// from the faded pictures and needs corners from the CPU.
void TTextBatch::ApplyFades(const TLabelPlacement* placement, const TPassView& pass)
{
    Q_ASSERT_X(!placement || placement->Count() == Labels.size(), "TTextBatch::ApplyFades",
               "the placement is of other labels");
    // A label moved aside is drawn from corners made on the CPU, in the plane of its own place.
    if (OnGpu && placement) {
        // One visible label with an offset is enough to place them all on the CPU, since a frame
        // draws every label from the same vertex array. Without such a label the turned corners
        // stay in use.
        for (std::size_t i = 0; i < Labels.size(); ++i)
            if (!placement->Offset(i).isNull() && Shapes[i] != TurnedAway && placement->Alpha(i) > 0) {
                UpdateTransforms(pass);
                break;
            }
    }
    BuildIndices(placement);
    IndicesDirty = true;
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        const float fade = placement ? placement->Alpha(i) : 1.0f;
        const auto alpha = std::uint8_t(std::lround(float(BaseAlpha[i]) * fade));
        std::uint8_t& corner0 = Pictures[4 * i].Color[3];
        // The four corners of a label share one alpha, so the first speaks for all, and a label
        // whose fade has not changed causes no upload.
        if (corner0 == alpha)
            continue;
        for (std::size_t corner = 0; corner < 4; ++corner)
            Pictures[4 * i + corner].Color[3] = alpha;
        PicturesDirty = true;
    }
    MoveAside(placement, pass);
}

// Shifts labels by their window offsets within their own planes and makes a leader line for each.
// Corners stays as it was and the shifts go into a copy, so offsets do not add up over repeated
// calls.
void TTextBatch::MoveAside(const TLabelPlacement* placement, const TPassView& pass)
{
    // Remembered because the frame after the last shift must upload too, to bring the labels back
    // to their own corners.
    const bool wereMoved = LabelsMoved;
    LabelsMoved = false;
    LeadersDirty = LeadersDirty || !Leaders.empty();
    Leaders.clear();
    if (placement) {
        const QMatrix4x4 viewProjection = pass.Projection * pass.View;
        for (std::size_t i = 0; i < Labels.size(); ++i) {
            const QPointF offset = placement->Offset(i);
            if (offset.isNull() || Shapes[i] == TurnedAway || placement->Alpha(i) <= 0)
                continue;
            // The label's plane as the window shows it: its top left corner, and where its top and
            // left edges run. A point of the window is mapped back into that plane along them.
            const QVector3D topLeft = Corners[4 * i].Corner;
            const QVector3D across = Corners[4 * i + 1].Corner - topLeft;
            const QVector3D down = Corners[4 * i + 2].Corner - topLeft;
            bool inFront = true;
            const QPointF origin = WindowPoint(pass, viewProjection, topLeft, inFront);
            const QPointF acrossOnScreen = WindowPoint(pass, viewProjection, topLeft + across, inFront) - origin;
            const QPointF downOnScreen = WindowPoint(pass, viewProjection, topLeft + down, inFront) - origin;
            // The area the two edges span on the screen. Near zero the label is seen edge on, and
            // a window step has no definite counterpart in its plane, so the label stays where it
            // is.
            const double determinant =
                acrossOnScreen.x() * downOnScreen.y() - acrossOnScreen.y() * downOnScreen.x();
            if (!inFront || !(std::abs(determinant) > 1e-6))
                continue;
            const auto inPlane = [&](QPointF step) {
                // Solves step = s * across + t * down in window pixels. With edges (100, 0) and
                // (0, 20) the determinant is 2000, and a step of (50, 10) gives s = 0.5 and t =
                // 0.5.
                const double s = (step.x() * downOnScreen.y() - step.y() * downOnScreen.x()) / determinant;
                const double t = (acrossOnScreen.x() * step.y() - acrossOnScreen.y() * step.x()) / determinant;
                return across * float(s) + down * float(t);
            };
            if (!LabelsMoved) {
                MovedCorners = Corners;
                LabelsMoved = true;
            }
            const QVector3D shift = inPlane(offset);
            for (std::size_t corner = 0; corner < 4; ++corner)
                MovedCorners[4 * i + corner].Corner += shift;
            // From the foot of its own place to the nearest point of where it is drawn.
            const QRectF& own = placement->OwnRect(i);
            const QRectF& drawn = placement->Rect(i);
            const QPointF foot(own.center().x(), own.bottom());
            // Clamping gives the nearest point of the drawn rectangle: a foot at (50, 20) and a
            // rectangle from (80, 40) to (180, 60) end the leader at (80, 40). A foot inside the
            // rectangle gives a leader of no length.
            const QPointF end(std::clamp(foot.x(), drawn.left(), drawn.right()),
                              std::clamp(foot.y(), drawn.top(), drawn.bottom()));
            const QVector3D from = topLeft + inPlane(foot - origin);
            const QVector3D to = topLeft + inPlane(end - origin);
            const std::uint8_t* rgba = Pictures[4 * i].Color;
            // Three fifths of the label's faded alpha, so the leader is fainter and fades along
            // with it: 200 gives 120.
            const auto leaderAlpha = std::uint8_t(rgba[3] * 3 / 5);
            for (const QVector3D& point : {from, to})
                Leaders.push_back({{point.x(), point.y(), point.z()}, {rgba[0], rgba[1], rgba[2], leaderAlpha}});
        }
    }
    LeadersDirty = LeadersDirty || !Leaders.empty();
    if (LabelsMoved || wereMoved)
        CornersDirty = true;
}

// Fills one candidate per label, in label order, with its bounding rectangle in window pixels and
// its distance from the eye. A label that is turned away, not wholly in front or not finite keeps
// an empty rectangle, so that the indices still match in ApplyFades.
void TTextBatch::LabelCandidates(const TPassView& pass, std::vector<TLabelCandidate>& candidates) const
{
    candidates.resize(Labels.size());
    const QMatrix4x4 viewProjection = pass.Projection * pass.View;
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        TLabelCandidate& candidate = candidates[i];
        candidate.Key = Labels[i].Text;
        candidate.Rect = QRectF();
        candidate.Distance = 0;
        if (Shapes[i] == TurnedAway)
            continue;
        qreal left = 0, right = 0, top = 0, bottom = 0;
        bool inFront = true;
        for (std::size_t c = 0; c < 4 && inFront; ++c) {
            const QPointF point = WindowPoint(pass, viewProjection, CornerOf(i, c), inFront);
            const qreal x = point.x();
            const qreal y = point.y();
            left = c == 0 ? x : std::min(left, x);
            right = c == 0 ? x : std::max(right, x);
            top = c == 0 ? y : std::min(top, y);
            bottom = c == 0 ? y : std::max(bottom, y);
        }
        // One test covers all four sides, since an infinite or NaN term leaves the sum not finite.
        if (!inFront || !std::isfinite(left + right + top + bottom))
            continue;
        candidate.Rect = QRectF(QPointF(left, top), QPointF(right, bottom));
        // Corners 0 and 3 are opposite each other, so their mean is the label's middle.
        const QVector3D middle = (CornerOf(i, 0) + CornerOf(i, 3)) * 0.5f;
        candidate.Distance = pass.Orthographic ? 0 : (middle - pass.EyeWorld).length();
    }
}

// Uploads what changed and then draws plain quads, lines, and last the labels that stand out, so
// that these come over the other texts. The program pair and the vertex array both follow OnGpu
// and must agree, as the two layouts give attributes 0 and 3 different contents.
void TTextBatch::Draw(GlFunctions& gl, QOpenGLShaderProgram& lineProgram, QOpenGLShaderProgram& quadProgram,
                      QOpenGLShaderProgram& turnedLineProgram, QOpenGLShaderProgram& turnedQuadProgram,
                      const TPassView& pass, GLuint labelPicture, QSize pictureSize)
{
    if (Labels.empty())
        return;
    if (OnGpu && TurnedUpload)
        UploadBuffer(gl, GL_ARRAY_BUFFER, TurnedBuffer, TurnedVertices.data(), TurnedVertices.size() * sizeof(TTurnedVertex));
    // The flag stays set while the CPU corners are in use, so that a pending upload is not lost.
    if (OnGpu)
        TurnedUpload = false;
    if (CornersDirty) {
        const std::vector<TCornerVertex>& corners = LabelsMoved ? MovedCorners : Corners;
        UploadBuffer(gl, GL_ARRAY_BUFFER, CornerBuffer, corners.data(), corners.size() * sizeof(TCornerVertex));
    }
    if (CornersDirty || IndicesDirty) {
        // The element buffer binding is part of the vertex array's state, so an array of this
        // batch is bound before the index buffers are touched, and none of another batch is
        // altered.
        gl.glBindVertexArray(VertexArray.Name());
        UploadBuffer(gl, GL_ELEMENT_ARRAY_BUFFER, QuadIndexBuffer, QuadIndices.data(), QuadIndices.size() * sizeof(GLuint));
        UploadBuffer(gl, GL_ELEMENT_ARRAY_BUFFER, LineIndexBuffer, LineIndices.data(), LineIndices.size() * sizeof(GLuint));
        gl.glBindVertexArray(0);
    }
    if (PicturesDirty)
        UploadBuffer(gl, GL_ARRAY_BUFFER, PictureBuffer, Pictures.data(), Pictures.size() * sizeof(TPictureVertex));
    CornersDirty = IndicesDirty = PicturesDirty = false;

    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, labelPicture);
    gl.glBindVertexArray(OnGpu ? TurnedArray.Name() : VertexArray.Name());
    const auto use = [&](QOpenGLShaderProgram& program) {
        program.bind();
        pass.Apply(program);
        program.setUniformValue("LabelPicture", 0);
        program.setUniformValue("PictureSize", QVector2D(float(pictureSize.width()), float(pictureSize.height())));
        if (OnGpu)
            program.setUniformValue("Turned", Turn);
    };
    const auto drawQuads = [&](std::size_t from, std::size_t to) {
        if (from == to)
            return;
        use(OnGpu ? turnedQuadProgram : quadProgram);
        // Two index buffers take turns in one vertex array, so each draw binds its own first. The
        // offset below is in bytes: starting at index 12 means byte 48.
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, QuadIndexBuffer.Name());
        gl.glDrawElements(GL_TRIANGLES, GLsizei(to - from), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(from * sizeof(GLuint)));
    };
    drawQuads(0, StandingOutStart);
    if (!LineRuns.Empty()) {
        use(OnGpu ? turnedLineProgram : lineProgram);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, LineIndexBuffer.Name());
        LineRuns.Draw(gl, [&](std::size_t first, std::size_t count) {
            gl.glDrawElements(GL_LINES, GLsizei(count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(first * sizeof(GLuint)));
        });
    }
    drawQuads(StandingOutStart, QuadIndices.size());
    gl.glBindVertexArray(0);
}

// Draws the lines from the labels' own places to where they were moved, two vertices each. It
// relies on ApplyFades having filled Leaders for this frame; with none, the old buffer contents
// stay but are not drawn.
void TTextBatch::DrawLeaders(GlFunctions& gl, QOpenGLShaderProgram& lineProgram, const TPassView& pass)
{
    if (LeadersDirty && !Leaders.empty())
        UploadBuffer(gl, GL_ARRAY_BUFFER, LeaderBuffer, Leaders.data(), Leaders.size() * sizeof(TGridBatch::TLineVertex));
    LeadersDirty = false;
    if (Leaders.empty())
        return;
    lineProgram.bind();
    pass.Apply(lineProgram);
    gl.glBindVertexArray(LeaderArray.Name());
    gl.glDrawArrays(GL_LINES, 0, GLsizei(Leaders.size()));
    gl.glBindVertexArray(0);
}
