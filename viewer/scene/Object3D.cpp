// The scene, its objects and materials: registration, change marks, parents and transforms.
// Setters stay cheap (compare, store, one mark) because a spin step sets thousands of them.
#include "scene/Object3D.h"

#include "scene/FloatAnimation.h"

#include <QFontMetricsF>
#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

// ---- TScene ----

TScene::~TScene()
{
    // An object's destructor takes itself off these lists and marks the scene, so a scene that
    // went first would leave it writing to freed memory. The check runs only in builds where
    // Q_ASSERT is active.
    for (const auto& list : Objects)
        Q_ASSERT_X(list.empty(), "TScene::~TScene", "every object must be destroyed before its scene");
    Q_ASSERT_X(MaterialList.empty(), "TScene::~TScene", "every material must be destroyed before its scene");
}

void TScene::MarkChanged(unsigned change)
{
    // A change of placement not told by its object may be any object's. The revision is the one
    // Mark counts, set before OnChanged runs there, so that whatever it starts sees this mark.
    if (change & ChangeTransform)
        std::fill(std::begin(KindMoved), std::end(KindMoved), RevisionCounter + 1);
    Mark(change);
}

// Moves and turns are kept apart for each kind, so a reader that remembers a revision can skip the
// kinds that did not change. With the counter at 41, a turned sphere stores 42 in its KindTurned
// slot, and Mark then raises the counter to 42.
void TScene::MarkPlaced(TObjectKind kind, bool turned)
{
    (turned ? KindTurned : KindMoved)[int(kind)] = RevisionCounter + 1;
    Mark(ChangeTransform);
}

void TScene::Mark(unsigned change)
{
    // OnChanged runs only when the first change comes in on a scene with nothing pending. Later
    // marks just add their bits, so thousands of setters in one step cause a single call for as
    // long as PendingChanges stays set.
    const bool wasClean = PendingChanges == 0;
    PendingChanges |= change;
    ++RevisionCounter;
    // Each sort of change remembers the revision of its latest mark. This is what ChangesSince
    // compares, and it does not depend on PendingChanges being cleared.
    if (change & ChangeTransform)
        TransformRevision = RevisionCounter;
    if (change & ChangeContent)
        ContentRevision = RevisionCounter;
    if (change & ChangeScreenPictures)
        PicturesMarkRevision = RevisionCounter;
    if (wasClean && OnChanged)
        OnChanged();
}

void TScene::SetScreenPictures(std::vector<TScreenPicture> pictures)
{
    // Only going from no pictures to no pictures is skipped. The pictures themselves are not
    // compared, so setting an equal list again still counts as a change.
    if (pictures.empty() && Pictures.empty())
        return;
    Pictures = std::move(pictures);
    ++PicturesRevision;
    MarkChanged(ChangeScreenPictures);
}

unsigned TScene::ChangesSince(std::uint64_t revision) const
{
    // The comparison is strict: a reader that has seen revision 42 passes 42 and hears only of
    // marks from 43 on. Nothing is cleared here, so several readers can each follow the scene at
    // their own pace.
    return (TransformRevision > revision ? unsigned(ChangeTransform) : 0u) |
           (ContentRevision > revision ? unsigned(ChangeContent) : 0u) |
           (PicturesMarkRevision > revision ? unsigned(ChangeScreenPictures) : 0u);
}

void TScene::Register(TObject3D& object)
{
    auto& list = Objects[int(object.ObjectKind)];
    // The object remembers its own slot, so that Unregister finds it without a search among
    // thousands. The index must be taken before the push.
    object.SceneIndex = list.size();
    list.push_back(&object);
}

void TScene::Unregister(TObject3D& object)
{
    auto& list = Objects[int(object.ObjectKind)];
    Q_ASSERT(object.SceneIndex < list.size() && list[object.SceneIndex] == &object);
    // The last object fills the gap, so leaving costs the same however long the list is, but the
    // order is not kept: A, B, C, D without B becomes A, D, C. The moved object's SceneIndex must
    // follow it. When the leaving object is itself the last, these lines write its own values back
    // and the pop removes it.
    TObject3D* last = list.back();
    list[object.SceneIndex] = last;
    last->SceneIndex = object.SceneIndex;
    list.pop_back();
}

void TScene::Register(TLightMaterialSource& material)
{
    MaterialList.push_back(&material);
}

void TScene::Unregister(TLightMaterialSource& material)
{
    // A window has a few dozen materials; keeping their order is worth a linear search.
    auto place = std::find(MaterialList.begin(), MaterialList.end(), &material);
    Q_ASSERT(place != MaterialList.end());
    if (place != MaterialList.end())
        MaterialList.erase(place);
}

// ---- TLightMaterialSource ----

TLightMaterialSource::TLightMaterialSource(TScene& scene, QString name)
    : Scene(scene), ObjectName(std::move(name))
{
    Scene.Register(*this);
    Scene.MarkChanged(ChangeContent);
}

TLightMaterialSource::~TLightMaterialSource()
{
    Scene.Unregister(*this);
    Scene.MarkChanged(ChangeContent);
}

namespace {

// Stores the value and tells whether it differed, which lets the setters mark the scene only for
// real changes. A NaN never equals itself, so setting one counts as a change each time.
template <typename T>
bool Assign(T& target, const T& value)
{
    if (target == value)
        return false;
    target = value;
    return true;
}

} // namespace

void TLightMaterialSource::SetAmbient(TAlphaColor color)
{
    if (Assign(AmbientColor, color))
        Scene.MarkChanged(ChangeContent);
}

void TLightMaterialSource::SetDiffuse(TAlphaColor color)
{
    if (Assign(DiffuseColor, color))
        Scene.MarkChanged(ChangeContent);
}

void TLightMaterialSource::SetSpecular(TAlphaColor color)
{
    if (Assign(SpecularColor, color))
        Scene.MarkChanged(ChangeContent);
}

void TLightMaterialSource::SetEmissive(TAlphaColor color)
{
    if (Assign(EmissiveColor, color))
        Scene.MarkChanged(ChangeContent);
}

void TLightMaterialSource::SetShininess(int shininess)
{
    if (Assign(ShininessValue, shininess))
        Scene.MarkChanged(ChangeContent);
}

void TLightMaterialSource::SetTexture(const QImage& picture)
{
    // QImage shares its data on assignment, and a picture made over the caller's own buffer would
    // keep pointing into it: copy() gives the material pixels of its own.
    TextureImage = picture.copy();
    // Pictures are not compared, so every call counts as a new texture, even with the same
    // picture.
    ++TextureRevisionCounter;
    Scene.MarkChanged(ChangeContent);
}

// ---- TPoint3DProperty ----

void TPoint3DProperty::SetX(float x)
{
    // The address tells which of the owner's three properties this is: the flag is true for the
    // angles and false for position and scale, which both count as moves.
    if (Assign(Value.X, x))
        Owner.Placed(this == &Owner.RotationAngle);
}

void TPoint3DProperty::SetY(float y)
{
    if (Assign(Value.Y, y))
        Owner.Placed(this == &Owner.RotationAngle);
}

void TPoint3DProperty::SetZ(float z)
{
    if (Assign(Value.Z, z))
        Owner.Placed(this == &Owner.RotationAngle);
}

void TPoint3DProperty::SetPoint(float x, float y, float z)
{
    // The single | is deliberate: || would stop at the first coordinate that changed and leave the
    // others unset. All three are stored before the one mark is made.
    const bool changed = Assign(Value.X, x) | Assign(Value.Y, y) | Assign(Value.Z, z);
    if (changed)
        Owner.Placed(this == &Owner.RotationAngle);
}

// ---- TObject3D ----

TObject3D::TObject3D(TScene& scene, TObjectKind kind, TObject3D* parent)
    : Position(*this, {0, 0, 0}),
      RotationAngle(*this, {0, 0, 0}),
      Scale(*this, {1, 1, 1}),
      OwnerScene(scene),
      ObjectKind(kind)
{
    // Registration comes first, so the object is already in its kind's list when SetParent and the
    // final mark can set off the scene's OnChanged.
    OwnerScene.Register(*this);
    if (parent)
        SetParent(parent);
    Changed(ChangeContent);
}

TObject3D::~TObject3D()
{
    // Children go to the scene root rather than keep a pointer to freed memory.
    while (!ChildObjects.empty()) {
        TObject3D* child = ChildObjects.back();
        ChildObjects.pop_back();
        // The child's position, angles and scale stay as they were, so from here on they are read
        // relative to the scene instead of this object.
        child->ParentObject = nullptr;
        child->ParentIndex = 0;
    }
    if (ParentObject)
        SetParent(nullptr);
    // This object, if a camera, is no longer one here: its TCamera part is already gone.
    for (TObject3D* camera : OwnerScene.ObjectsOfKind(TObjectKind::Camera)) {
        if (camera == this)
            continue;
        // The cast relies on the Camera list holding nothing but TCamera objects, so no other
        // class may pass that kind to the constructor.
        auto* asCamera = static_cast<TCamera*>(camera);
        if (asCamera->Target() == this)
            asCamera->SetTarget(nullptr);
    }
    // The animations of this object stop without OnProcess or OnFinish, and they lose their
    // accessor, so even one that is started later leaves the freed object alone.
    TAnimationClock::Instance().ForgetObject(*this);
    OwnerScene.Unregister(*this);
    // Marked after the object has left the scene's lists, so that whatever the mark starts no
    // longer finds it there.
    Changed(ChangeContent);
}

void TObject3D::SetParent(TObject3D* parent)
{
    if (parent == ParentObject)
        return;
    if (parent) {
        Q_ASSERT_X(&parent->OwnerScene == &OwnerScene, "TObject3D::SetParent",
                   "the parent belongs to another scene");
        bool cycle = false;
        // Walks from the new parent up to the root. With A above B above C, giving A the parent C
        // meets C, B and then A itself, which would close a ring and make every walk up the
        // parents endless. The walk starts at the parent, so an object is also refused as its own
        // parent.
        for (const TObject3D* ancestor = parent; ancestor; ancestor = ancestor->ParentObject)
            cycle = cycle || ancestor == this;
        Q_ASSERT_X(!cycle, "TObject3D::SetParent", "an object cannot become its own descendant");
        // Where the asserts are compiled out, a bad parent is refused quietly. This comes before
        // any list is touched, so the object keeps its old parent and index.
        if (&parent->OwnerScene != &OwnerScene || cycle)
            return;
    }
    if (ParentObject) {
        auto& siblings = ParentObject->ChildObjects;
        // As in the scene's lists, the last sibling fills the gap, so the order of children is not
        // kept. For an only child, last is this object, and its index is set anew below.
        TObject3D* last = siblings.back();
        siblings[ParentIndex] = last;
        last->ParentIndex = ParentIndex;
        siblings.pop_back();
    }
    ParentObject = parent;
    ParentIndex = 0;
    if (parent) {
        ParentIndex = parent->ChildObjects.size();
        parent->ChildObjects.push_back(this);
    }
    // The absolute place and the inherited visibility both change.
    Changed(ChangeTransform | ChangeContent);
}

void TObject3D::SetWidth(float width)
{
    // A change of the box is passed on as a move, not a turn, because the box is among the values
    // an object is placed by.
    if (Assign(BoxWidth, width))
        Placed(false);
}

void TObject3D::SetHeight(float height)
{
    if (Assign(BoxHeight, height))
        Placed(false);
}

void TObject3D::SetDepth(float depth)
{
    if (Assign(BoxDepth, depth))
        Placed(false);
}

void TObject3D::SetVisible(bool visible)
{
    if (Assign(IsVisible, visible))
        Changed(ChangeContent);
}

bool TObject3D::VisibleInScene() const
{
    // One invisible or Hidden object on the way to the root hides everything below it. The other
    // emphases do not affect visibility.
    for (const TObject3D* object = this; object; object = object->ParentObject)
        if (!object->IsVisible || object->EmphasisValue == TEmphasis::Hidden)
            return false;
    return true;
}

void TObject3D::SetProjection(TProjection projection)
{
    if (Assign(ProjectionMode, projection))
        Changed(ChangeContent);
}

void TObject3D::SetMaterialSource(TLightMaterialSource* material)
{
    // Only the pointer is compared. A change inside the material is marked by the material's own
    // setters.
    if (Assign(Material, material))
        Changed(ChangeContent);
}

void TObject3D::SetOwnColor(std::optional<TAlphaColor> color)
{
    // No colour and colour 0 are different values here, so going from one to the other is marked.
    if (Assign(OwnColorValue, color))
        Changed(ChangeContent);
}

void TObject3D::SetEmphasis(TEmphasis emphasis)
{
    if (Assign(EmphasisValue, emphasis))
        Changed(ChangeContent);
}

TAlphaColor EmphasisedColor(TAlphaColor color, TEmphasis emphasis)
{
    // Lifted: 55 % of the way to white keeps the hue readable; darkened: a quarter of the colour is
    // still told apart from the background without drawing the eye.
    const auto mix = [color](float toWhite, float keep) {
        TAlphaColor mixed = color & 0xFF000000u;
        for (const int shift : {16, 8, 0}) {
            const float channel = float((color >> shift) & 0xFF);
            // For 0xFF804000, Highlighted takes 128 to 128 + 127 * 0.55, rounded to 198, then 64
            // to 169 and 0 to 140, giving 0xFFC6A98C. Dimmed gives 0xFF201000 and Muted
            // 0xFF402000. The alpha byte is never mixed.
            const float value = channel * keep + (255.0f - channel) * toWhite;
            // Clamping keeps each channel within its own eight bits, so that no factor can spill
            // into the neighbouring channel.
            mixed |= TAlphaColor(std::clamp(int(std::lround(value)), 0, 255)) << shift;
        }
        return mixed;
    };
    switch (emphasis) {
    case TEmphasis::Highlighted:
        return mix(0.55f, 1.0f);
    case TEmphasis::Dimmed:
        return mix(0.0f, 0.25f);
    case TEmphasis::Muted:
        return mix(0.0f, 0.5f);
    // Hidden also ends up here with its colour unchanged: VisibleInScene deals with hiding, not
    // the colour.
    default:
        return color;
    }
}

QMatrix4x4 TObject3D::LocalMatrix() const
{
    // QMatrix4x4 post-multiplies, so the point is scaled first, then turned about z, y and x,
    // then moved. rotate() uses exact sines and cosines for multiples of 90 degrees.
    QMatrix4x4 matrix;
    // With Position (10, 0, 0), a Z angle of 90 and Scale (2, 1, 1), the point (1, 0, 0) is scaled
    // to (2, 0, 0), turned to (0, 2, 0) and moved to (10, 2, 0). Width, Height and Depth play no
    // part in this matrix.
    matrix.translate(Position.X(), Position.Y(), Position.Z());
    matrix.rotate(RotationAngle.X(), 1, 0, 0);
    matrix.rotate(RotationAngle.Y(), 0, 1, 0);
    matrix.rotate(RotationAngle.Z(), 0, 0, 1);
    matrix.scale(Scale.X(), Scale.Y(), Scale.Z());
    return matrix;
}

QMatrix4x4 TObject3D::AbsoluteMatrix() const
{
    QMatrix4x4 matrix = LocalMatrix();
    // Each ancestor multiplies from the left, so a point passes through the object's own matrix
    // first and the root's last. Nothing is cached: each call costs one product per ancestor.
    for (const TObject3D* ancestor = ParentObject; ancestor; ancestor = ancestor->ParentObject)
        matrix = ancestor->LocalMatrix() * matrix;
    return matrix;
}

namespace {

using Property = TObject3D::FloatProperty;

struct NamedProperty {
    std::string_view Name;
    Property Accessor;
};

// Captureless lambdas: the table is a constant, and every setter goes through the change marks.
const NamedProperty FloatProperties[] = {
    {"Position.X", {[](const TObject3D& o) { return o.Position.X(); },
                    [](TObject3D& o, float v) { o.Position.SetX(v); }}},
    {"Position.Y", {[](const TObject3D& o) { return o.Position.Y(); },
                    [](TObject3D& o, float v) { o.Position.SetY(v); }}},
    {"Position.Z", {[](const TObject3D& o) { return o.Position.Z(); },
                    [](TObject3D& o, float v) { o.Position.SetZ(v); }}},
    {"RotationAngle.X", {[](const TObject3D& o) { return o.RotationAngle.X(); },
                         [](TObject3D& o, float v) { o.RotationAngle.SetX(v); }}},
    {"RotationAngle.Y", {[](const TObject3D& o) { return o.RotationAngle.Y(); },
                         [](TObject3D& o, float v) { o.RotationAngle.SetY(v); }}},
    {"RotationAngle.Z", {[](const TObject3D& o) { return o.RotationAngle.Z(); },
                         [](TObject3D& o, float v) { o.RotationAngle.SetZ(v); }}},
    {"Scale.X", {[](const TObject3D& o) { return o.Scale.X(); },
                 [](TObject3D& o, float v) { o.Scale.SetX(v); }}},
    {"Scale.Y", {[](const TObject3D& o) { return o.Scale.Y(); },
                 [](TObject3D& o, float v) { o.Scale.SetY(v); }}},
    {"Scale.Z", {[](const TObject3D& o) { return o.Scale.Z(); },
                 [](TObject3D& o, float v) { o.Scale.SetZ(v); }}},
    {"Width", {[](const TObject3D& o) { return o.Width(); },
               [](TObject3D& o, float v) { o.SetWidth(v); }}},
    {"Height", {[](const TObject3D& o) { return o.Height(); },
                [](TObject3D& o, float v) { o.SetHeight(v); }}},
    {"Depth", {[](const TObject3D& o) { return o.Depth(); },
               [](TObject3D& o, float v) { o.SetDepth(v); }}},
};

} // namespace

// Names must match exactly, case included. The result points into a constant table that lasts as
// long as the program, so an animation can keep it. A null result makes the TFloatAnimation
// constructor throw.
const TObject3D::FloatProperty* TObject3D::FindFloatProperty(std::string_view name)
{
    for (const auto& entry : FloatProperties)
        if (entry.Name == name)
            return &entry.Accessor;
    return nullptr;
}

// ---- The kinds ----

TDummy::TDummy(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Dummy, parent) {}

TCamera::TCamera(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Camera, parent) {}

void TCamera::SetAngleOfView(float degrees)
{
    if (Assign(ViewAngle, degrees))
        Changed(ChangeContent);
}

void TCamera::SetTarget(TObject3D* target)
{
    // The camera does not own its target. The target's destructor resets this pointer, so it does
    // not outlive the object.
    if (Assign(TargetObject, target))
        Changed(ChangeContent);
}

QMatrix4x4 TCamera::ProjectionMatrix(QSize viewportSize) const
{
    // The height is raised to at least 1 so that an empty viewport does not divide by zero.
    // perspective() takes ViewAngle as the vertical angle, so a wider window shows more at the
    // sides.
    const float aspect = float(viewportSize.width()) / float(std::max(viewportSize.height(), 1));
    QMatrix4x4 projection;
    projection.perspective(ViewAngle, aspect, NearDistance, FarDistance);
    return projection;
}

// Element (1, 1) of a perspective matrix is the cotangent of half the vertical angle. At 90
// degrees it is 1, so a window 600 pixels high gives 300 pixels for one unit at distance 1, and
// dividing by a point's W gives 30 at distance 10.
TWindowProjection::TWindowProjection(const QMatrix4x4& projection, const QMatrix4x4& view, QSize viewportSize)
    : ViewProjection(projection * view), ViewportSize(viewportSize),
      PixelsPerUnit(projection(1, 1) * float(viewportSize.height()) / 2)
{
}

std::optional<TWindowPoint> TWindowProjection::Project(const QVector3D& scenePoint) const
{
    const QVector4D clip = ViewProjection * QVector4D(scenePoint, 1);
    // Points level with the eye or behind it have no place in the window, and dividing by their w
    // would mirror them into view. The negated test also turns away NaN. Points outside the
    // window's edges are still returned.
    if (!(clip.w() > 0))
        return std::nullopt;
    const QVector3D normalised = clip.toVector3DAffine(); // -1 to 1 on each axis, y up
    // The centre of the view, (0, 0, 0), lands at (400, 300) with depth 0.5 in a window of 800 by
    // 600. Window y grows downwards, hence the flipped sign.
    return TWindowPoint{(normalised.x() + 1) / 2 * float(ViewportSize.width()),
                        (1 - normalised.y()) / 2 * float(ViewportSize.height()), (normalised.z() + 1) / 2,
                        clip.w()};
}

TWindowProjection TCamera::WindowProjection(QSize viewportSize) const
{
    return TWindowProjection(ProjectionMatrix(viewportSize), ViewMatrix(), viewportSize);
}

std::optional<QVector3D> TCamera::ProjectToWindow(const QVector3D& scenePoint, QSize viewportSize) const
{
    // Both matrices are built for this one point. For many points, keep one TWindowProjection for
    // as long as the camera, its target and the viewport stay the same.
    const std::optional<TWindowPoint> shown = WindowProjection(viewportSize).Project(scenePoint);
    if (!shown)
        return std::nullopt;
    return QVector3D(shown->X, shown->Y, shown->Depth);
}

TCamera::TRay TCamera::WindowRay(QPointF windowPoint, QSize viewportSize) const
{
    const float width = float(std::max(viewportSize.width(), 1));
    const float height = float(std::max(viewportSize.height(), 1));
    // Undoes Project: the window point goes back to the range -1 to 1, and the inverse matrix
    // takes it to the scene. In a window of 800 by 600, the point (400, 300) becomes (0, 0), which
    // is the line of sight.
    const QMatrix4x4 toScene = (ProjectionMatrix(viewportSize) * ViewMatrix()).inverted();
    const float x = float(windowPoint.x()) / width * 2 - 1;
    const float y = 1 - float(windowPoint.y()) / height * 2;
    const QVector3D eye = AbsoluteMatrix().map(QVector3D(0, 0, 0));
    // Depth 1 is the far plane. The ray starts at the eye itself, not at the near plane, and its
    // direction has length 1.
    const QVector3D far = toScene.map(QVector3D(x, y, 1));
    return {eye, (far - eye).normalized()};
}

QMatrix4x4 TCamera::ViewMatrix() const
{
    const QMatrix4x4 absolute = AbsoluteMatrix();
    const QVector3D eye = absolute.map(QVector3D(0, 0, 0));
    // The camera looks along its own +Z axis, and its own -Y axis is up. mapVector leaves out the
    // translation, as a direction needs.
    QVector3D forward = absolute.mapVector(QVector3D(0, 0, 1));
    if (TargetObject) {
        // A target overrides the direction of sight, but the camera's angles still decide which
        // way is up. The limit below is on the squared length, so it stands for a distance of one
        // millionth of a unit.
        const QVector3D towardsTarget = TargetObject->AbsoluteMatrix().map(QVector3D(0, 0, 0)) - eye;
        // A camera sitting on its target keeps its own line of sight instead of a degenerate one.
        if (towardsTarget.lengthSquared() > 1e-12f)
            forward = towardsTarget;
    }
    const QVector3D up = absolute.mapVector(QVector3D(0, -1, 0));
    QMatrix4x4 view;
    view.lookAt(eye, eye + forward, up);
    return view;
}

TLight::TLight(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Light, parent) {}

void TLight::SetLightType(TLightType type)
{
    if (Assign(Type, type))
        Changed(ChangeContent);
}

void TLight::SetColor(TAlphaColor color)
{
    if (Assign(LightColor, color))
        Changed(ChangeContent);
}

void TLight::SetSpotCutOff(float degrees)
{
    if (Assign(CutOff, degrees))
        Changed(ChangeContent);
}

void TLight::SetSpotExponent(float exponent)
{
    if (Assign(Exponent, exponent))
        Changed(ChangeContent);
}

TGrid3D::TGrid3D(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Grid3D, parent) {}

void TGrid3D::SetMarks(float marks)
{
    if (Assign(MarksValue, marks))
        Changed(ChangeContent);
}

void TGrid3D::SetFrequency(float frequency)
{
    if (Assign(FrequencyValue, frequency))
        Changed(ChangeContent);
}

void TGrid3D::SetLineColor(TAlphaColor color)
{
    if (Assign(Color, color))
        Changed(ChangeContent);
}

std::vector<TGrid3D::Line> TGrid3D::Lines() const
{
    // Offsets are k * Frequency, so "less than half the side" and "a whole multiple of Marks" are
    // judged with a tolerance relative to the step: 20.000002 is still a multiple of 4, and a line
    // at 24.999998 on a side of 50 is still the edge.
    constexpr double RelativeTolerance = 1e-4;
    std::vector<Line> lines;
    const double frequency = FrequencyValue;
    const double halfSide = std::fabs(double(Width())) / 2;
    // Written as a negation so that a NaN frequency gives no lines, just as zero and negative ones
    // do.
    if (!(frequency > 0) || !std::isfinite(halfSide))
        return lines;
    const double limit = halfSide - RelativeTolerance * frequency;
    const double marks = MarksValue;
    // Without a positive Marks, only the centre line is marked. Otherwise the distance to the
    // nearest multiple is turned back into scene units before it is compared: 20.000002 with Marks
    // 4 is 0.000002 away from the fifth multiple.
    const auto isMarked = [&](double offset) {
        if (!(marks > 0))
            return offset == 0;
        const double multiple = std::fabs(offset) / marks;
        const double distanceFromMultiple = std::fabs(multiple - std::round(multiple)) * marks;
        return distanceFromMultiple < RelativeTolerance * std::min(marks, frequency);
    };
    // Finds the largest k whose line lies strictly inside the edge. Width 50 and Frequency 5 give
    // a limit of 24.9995, so ceil(4.9999) - 1 = 4, and nine lines run from -20 to 20. With Marks
    // 10, those at -20, -10, 0, 10 and 20 are marked. A count of 0 leaves just the centre line.
    const long count = limit > 0 ? long(std::ceil(limit / frequency)) - 1 : -1;
    if (count < 0)
        return lines;
    lines.reserve(std::size_t(2 * count + 1));
    for (long k = -count; k <= count; ++k) {
        // Multiplying afresh for each line keeps rounding errors from adding up across the grid.
        const double offset = double(k) * frequency;
        lines.push_back({float(offset), isMarked(offset)});
    }
    return lines;
}

TPlane::TPlane(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Plane, parent) {}

TCylinder::TCylinder(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Cylinder, parent) {}

TCone::TCone(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Cone, parent) {}

TSphere::TSphere(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Sphere, parent) {}

TText3D::TText3D(TScene& scene, TObject3D* parent) : TObject3D(scene, TObjectKind::Text3D, parent) {}

void TText3D::SetText(const QString& text)
{
    // A text's glyphs cost memory and time for every character drawn: a longer text is cut.
    QString kept = text;
    if (kept.size() > MaxTextLength) {
        // Length is counted in UTF-16 units. If the limit falls between the two halves of a
        // surrogate pair, the whole character is dropped before the ellipsis is added.
        qsizetype end = MaxTextLength;
        if (kept[end - 1].isHighSurrogate())
            --end; // never half a character
        kept = kept.left(end) + QChar(0x2026);
    }
    // The comparison comes after the cut, so two long texts that differ only beyond it count as
    // the same and mark nothing. Setting a text that was already cut leaves it unchanged.
    if (Assign(TextValue, kept))
        Changed(ChangeContent);
}

void TText3D::SetWordWrap(bool wordWrap)
{
    if (Assign(WordWrapValue, wordWrap))
        Changed(ChangeContent);
}

void TText3D::SetWrapMode(TTextWrapMode mode)
{
    if (Assign(WrapModeValue, mode))
        Changed(ChangeContent);
}

void TText3D::SetSides(unsigned sides)
{
    if (Assign(SidesValue, sides))
        Changed(ChangeContent);
}

void TText3D::SetFlatness(float flatness)
{
    if (Assign(FlatnessValue, flatness))
        Changed(ChangeContent);
}

void TText3D::SetFontFamily(const QString& family)
{
    if (Assign(FontValue.Family, family))
        Changed(ChangeContent);
}

void TText3D::SetFontSize(float size)
{
    // QtFontFor does not read this size, so it has no effect on DrawnWidth.
    if (Assign(FontValue.Size, size))
        Changed(ChangeContent);
}

void TText3D::SetFontStyle(TFontStyle style)
{
    if (Assign(FontValue.Style, style))
        Changed(ChangeContent);
}

void TText3D::SetLineHeight(float height)
{
    // Anything but a finite, positive height becomes 0, which DrawnWidth takes to mean that the
    // box width applies. Setting -1 when it is already 0 therefore marks nothing.
    if (Assign(LineHeightValue, std::isfinite(height) && height > 0 ? height : 0.0f))
        Changed(ChangeContent | ChangeTransform);
}

void TText3D::SetOverSolids(bool over)
{
    if (Assign(OverSolidsValue, over))
        Changed(ChangeContent);
}

void TText3D::SetStandsOut(bool out)
{
    if (Assign(StandsOutValue, out))
        Changed(ChangeContent);
}

float TText3D::DrawnWidth() const
{
    if (!(LineHeightValue > 0))
        return Width();
    // Measures the text as a single line at the layout size, then scales it so that ascent plus
    // descent equals the line height. With an ascent of 75, a descent of 25 and an advance of 240,
    // a line height of 2 gives 240 * 2 / 100 = 4.8.
    const QFontMetricsF metrics(QtFontFor(FontValue));
    const qreal line = metrics.ascent() + metrics.descent();
    return line > 0 ? float(metrics.horizontalAdvance(TextValue) * LineHeightValue / line) : 0.0f;
}

QFont QtFontFor(const TFont3D& font)
{
    QFont qtFont;
    if (font.Family.isEmpty() || font.Family == QLatin1String("Default")) {
        qtFont.setFamily(QStringLiteral("Sans Serif"));
        qtFont.setStyleHint(QFont::SansSerif);
    } else {
        qtFont.setFamily(font.Family);
    }
    // The pixel size is the same for every font, so callers must scale what they measure, as
    // DrawnWidth does.
    qtFont.setPixelSize(TextLayoutPixels);
    qtFont.setWeight(font.Style == TFontStyle::Bold ? QFont::Bold : QFont::Normal);
    // Hinting would fit glyphs to the pixel grid of this one size, and the widths would then not
    // scale evenly to others.
    qtFont.setHintingPreference(QFont::PreferNoHinting);
    return qtFont;
}

// The back and the shaft have pointers of their own, so changing either leaves the object's main
// material as it is.
void TText3D::SetMaterialBackSource(TLightMaterialSource* material)
{
    if (Assign(BackMaterial, material))
        Changed(ChangeContent);
}

void TText3D::SetMaterialShaftSource(TLightMaterialSource* material)
{
    if (Assign(ShaftMaterial, material))
        Changed(ChangeContent);
}
