// Our small 3D object layer: the scene, its objects and their properties. Plain data the
// renderer reads when it draws a frame; no OpenGL here, and nothing of galaxies.
//
// Axes: right-handed, z up. An object's local frame: x right, y DOWN on screen (so a picture's or
// a text's top edge lies towards local -y), and the front of flat objects faces local -z.
// An object's matrix relative to its parent is T(Position) * Rx * Ry * Rz * S(Scale), angles in
// degrees with the usual right-handed sense (so Z turns first, then Y, then X). Width, Height and
// Depth size the object's own geometry along its local x, y and z; they are not inherited.
#pragma once

#include "scene/AlphaColor.h"

#include <QImage>
#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QFont>
#include <QString>
#include <QVector3D>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

enum class TProjection : std::uint8_t {
    Camera, // placed in the scene and seen through the camera
    Screen  // placed in window pixels: x right, y down, origin at the client area's top-left
};

enum class TObjectKind : std::uint8_t { Dummy, Camera, Light, Grid3D, Plane, Cylinder, Cone, Sphere, Text3D };
inline constexpr int ObjectKindCount = 9;

// How a gathered group or a filter marks an object, on top of its own colours and Visible:
// Highlighted lifts its colours towards white, Dimmed darkens them towards the black background,
// Hidden leaves it and its children out of the frame (VisibleInScene is false), and Muted darkens
// them by half, so that what stands beside a highlighted group steps back without fading away (a
// pale colour cannot be lifted much: the group stands out by its neighbours stepping back).
enum class TEmphasis : std::uint8_t { Normal, Highlighted, Dimmed, Hidden, Muted };

// A colour as an emphasis draws it (alpha kept; Hidden and Normal leave it as it is).
TAlphaColor EmphasisedColor(TAlphaColor color, TEmphasis emphasis);

class TScene;
class TObject3D;
class TLightMaterialSource;

struct TPoint3D {
    float X = 0;
    float Y = 0;
    float Z = 0;
};

// Position, RotationAngle and Scale of an object: three floats that tell the scene when they
// change. Setting a component to the value it has changes nothing.
class TPoint3DProperty {
public:
    float X() const { return Value.X; }
    float Y() const { return Value.Y; }
    float Z() const { return Value.Z; }
    TPoint3D Point() const { return Value; }
    void SetX(float x);
    void SetY(float y);
    void SetZ(float z);
    void SetPoint(float x, float y, float z);

private:
    friend class TObject3D;
    TPoint3DProperty(TObject3D& owner, TPoint3D initial) : Value(initial), Owner(owner) {}
    TPoint3D Value;
    TObject3D& Owner;
};

// What changed since the renderer last drew. Transform: positions, angles, scales, sizes.
// Content: anything else that is drawn (visibility, materials, texts, fonts, colours, textures,
// objects made or destroyed). A new object or a new parent marks Content, so whatever the
// renderer caches per object must be rebuilt on Content as well as on Transform.
// ScreenPictures: the pictures laid over the frame (nothing else needs building again).
enum TSceneChange : unsigned { ChangeTransform = 1u, ChangeContent = 2u, ChangeScreenPictures = 4u };

// A picture laid over the finished frame in a corner of the window: unlit, in front of everything,
// one picture pixel to one device pixel (a colour bar, a key of classes). Paint makes it for a
// frame's device pixel ratio (the picture's own DevicePixelRatio set to it, its size in window
// pixels its size / that ratio); a renderer asks again only when the ratio or the picture changes.
struct TScreenPicture {
    std::function<QImage(double devicePixelRatio)> Paint;
    Qt::Corner Corner = Qt::BottomRightCorner;
    int Margin = 12; // window pixels from the corner's two edges
};

// The root of one window's scene: every object registers here while it lives. Owns no object;
// whoever creates an object destroys it (a std::unique_ptr, or a member of the window).
class TScene {
public:
    TScene() = default;
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;
    ~TScene(); // every object and material of the scene must be gone by then

    // The live objects of one kind, in no particular order.
    const std::vector<TObject3D*>& ObjectsOfKind(TObjectKind kind) const { return Objects[int(kind)]; }
    const std::vector<TLightMaterialSource*>& Materials() const { return MaterialList; }

    unsigned Changes() const { return PendingChanges; }
    std::uint64_t Revision() const { return RevisionCounter; } // grows on every change
    // Adds the bits to Changes() and counts a revision. OnChanged runs only when no change was
    // pending before, so any number of changes between two frames ask for one repaint.
    void MarkChanged(unsigned change);
    void ClearChanges() { PendingChanges = 0; }
    // The change bits marked after revision, whoever has cleared the marks since: for a second
    // drawer of the scene (an off-screen picture), which must leave the marks to the view.
    unsigned ChangesSince(std::uint64_t revision) const;
    // The last revision at which an object of kind changed its own place other than by turning
    // (position, scale, box, parent), and the last at which one turned (its angles). A drawer
    // that placed its objects at a later revision knows, without reading a single object, that
    // those without a parent are where it placed them.
    std::uint64_t MovedRevision(TObjectKind kind) const { return KindMoved[int(kind)]; }
    std::uint64_t TurnedRevision(TObjectKind kind) const { return KindTurned[int(kind)]; }

    // The pictures over the frame, drawn in this order. Setting them marks ChangeScreenPictures and
    // counts ScreenPicturesRevision, by which renderers tell the pictures they hold are old.
    const std::vector<TScreenPicture>& ScreenPictures() const { return Pictures; }
    std::uint64_t ScreenPicturesRevision() const { return PicturesRevision; }
    void SetScreenPictures(std::vector<TScreenPicture> pictures);

    // Runs when the scene goes from unchanged to changed: the view schedules a repaint here. It
    // must not destroy objects of the scene (it runs inside their setters).
    std::function<void()> OnChanged;

private:
    friend class TObject3D;
    friend class TLightMaterialSource;
    void Register(TObject3D& object);
    void Unregister(TObject3D& object);
    void Register(TLightMaterialSource& material);
    void Unregister(TLightMaterialSource& material);
    // A change of one object's transform: turned, its angles; else its position, scale or box.
    void MarkPlaced(TObjectKind kind, bool turned);
    void Mark(unsigned change);

    std::vector<TObject3D*> Objects[ObjectKindCount];
    std::vector<TLightMaterialSource*> MaterialList;
    unsigned PendingChanges = 0;
    std::uint64_t RevisionCounter = 0;
    std::vector<TScreenPicture> Pictures;
    std::uint64_t PicturesRevision = 0;
    std::uint64_t TransformRevision = 0, ContentRevision = 0, PicturesMarkRevision = 0; // the last revision marking each
    std::uint64_t KindMoved[ObjectKindCount]{};
    std::uint64_t KindTurned[ObjectKindCount]{};
};

// A lit material: colours for the ambient, diffuse, specular and emissive terms, a shininess and
// an optional texture, of which it keeps its own copy.
class TLightMaterialSource {
public:
    explicit TLightMaterialSource(TScene& scene, QString name = {});
    TLightMaterialSource(const TLightMaterialSource&) = delete;
    TLightMaterialSource& operator=(const TLightMaterialSource&) = delete;
    ~TLightMaterialSource();

    const QString& Name() const { return ObjectName; }
    TAlphaColor Ambient() const { return AmbientColor; }
    TAlphaColor Diffuse() const { return DiffuseColor; }
    TAlphaColor Specular() const { return SpecularColor; }
    TAlphaColor Emissive() const { return EmissiveColor; }
    int Shininess() const { return ShininessValue; }
    const QImage& Texture() const { return TextureImage; }
    std::uint64_t TextureRevision() const { return TextureRevisionCounter; } // grows on SetTexture

    void SetAmbient(TAlphaColor color);
    void SetDiffuse(TAlphaColor color);
    void SetSpecular(TAlphaColor color);
    void SetEmissive(TAlphaColor color);
    void SetShininess(int shininess);
    void SetTexture(const QImage& picture); // deep copy: the caller may free its picture at once

private:
    TScene& Scene;
    QString ObjectName;
    TAlphaColor AmbientColor = 0xFF202020;
    TAlphaColor DiffuseColor = 0xFFFFFFFF;
    TAlphaColor SpecularColor = 0xFF606060;
    TAlphaColor EmissiveColor = 0x00000000;
    int ShininessValue = 30;
    QImage TextureImage;
    std::uint64_t TextureRevisionCounter = 0;
};

// Base of every 3D object. Children move and turn with their parent and are hidden with it.
// Objects are plain data: setters compare, store and mark the scene changed, and emit nothing.
// An object destroyed before its children leaves them at the scene root with their own values;
// a camera aiming at it loses its Target, and animations of its properties stop (no handler
// runs). Materials are not owned and must outlive the objects that use them.
class TObject3D {
public:
    TObject3D(const TObject3D&) = delete;
    TObject3D& operator=(const TObject3D&) = delete;
    virtual ~TObject3D();

    TObjectKind Kind() const { return ObjectKind; }
    TScene& Scene() const { return OwnerScene; }
    const QString& Name() const { return ObjectName; }
    void SetName(QString name) { ObjectName = std::move(name); }

    TObject3D* Parent() const { return ParentObject; }
    // nullptr: the scene root. The parent must belong to the same scene and must not be the
    // object itself or one of its descendants (asserted; such a call changes nothing).
    void SetParent(TObject3D* parent);
    // In no particular order: a child that leaves makes room by moving the last one into its place.
    const std::vector<TObject3D*>& Children() const { return ChildObjects; }

    TPoint3DProperty Position;
    TPoint3DProperty RotationAngle; // degrees
    TPoint3DProperty Scale;

    float Width() const { return BoxWidth; }
    float Height() const { return BoxHeight; }
    float Depth() const { return BoxDepth; }
    void SetWidth(float width);
    void SetHeight(float height);
    void SetDepth(float depth);

    bool Visible() const { return IsVisible; }
    void SetVisible(bool visible);
    // Visible and every parent visible.
    bool VisibleInScene() const;

    TProjection Projection() const { return ProjectionMode; }
    void SetProjection(TProjection projection);

    TLightMaterialSource* MaterialSource() const { return Material; }
    void SetMaterialSource(TLightMaterialSource* material); // not owned

    // A colour of the object's own: spheres, cylinders and cones are drawn as if their material's
    // ambient, diffuse and specular colours were this one, with the material's shininess and the
    // same lighting. Nothing (the default): the material's own colours. Gives thousands of objects
    // colours of their own without a material each; materials stay few and shared.
    std::optional<TAlphaColor> OwnColor() const { return OwnColorValue; }
    void SetOwnColor(std::optional<TAlphaColor> color);

    // Applies to whatever colours the object is drawn in, its own or its material's.
    TEmphasis Emphasis() const { return EmphasisValue; }
    void SetEmphasis(TEmphasis emphasis);

    // Relative to the parent: T * Rx * Ry * Rz * S. Absolute: the parents' matrices first.
    QMatrix4x4 LocalMatrix() const;
    QMatrix4x4 AbsoluteMatrix() const;

    // Float properties by the names an animation uses: "Position.X" .. "Position.Z",
    // "RotationAngle.X" .. "RotationAngle.Z", "Scale.X" .. "Scale.Z", "Width", "Height",
    // "Depth". Returns nullptr for any other name.
    using FloatGetter = float (*)(const TObject3D&);
    using FloatSetter = void (*)(TObject3D&, float);
    struct FloatProperty {
        FloatGetter Get;
        FloatSetter Set;
    };
    static const FloatProperty* FindFloatProperty(std::string_view name);

protected:
    TObject3D(TScene& scene, TObjectKind kind, TObject3D* parent);
    void Changed(unsigned change) { OwnerScene.MarkChanged(change); }
    void Placed(bool turned) { OwnerScene.MarkPlaced(ObjectKind, turned); }

private:
    friend class TScene;
    friend class TPoint3DProperty;
    TScene& OwnerScene;
    TObjectKind ObjectKind;
    QString ObjectName;
    TObject3D* ParentObject = nullptr;
    std::vector<TObject3D*> ChildObjects;
    std::size_t SceneIndex = 0; // place in the scene's list of its kind, for removal in O(1)
    std::size_t ParentIndex = 0; // place in the parent's list of children, for removal in O(1)
    float BoxWidth = 1;
    float BoxHeight = 1;
    float BoxDepth = 1;
    bool IsVisible = true;
    TProjection ProjectionMode = TProjection::Camera;
    TLightMaterialSource* Material = nullptr;
    std::optional<TAlphaColor> OwnColorValue;
    TEmphasis EmphasisValue = TEmphasis::Normal;
};

// An invisible pivot: draws nothing, carries children.
class TDummy : public TObject3D {
public:
    explicit TDummy(TScene& scene, TObject3D* parent = nullptr);
};

// A camera's projection into a viewport, made once and applied to many points (picking, label
// placement and the camera's own ProjectToWindow all go through it, so all agree to the pixel).
struct TWindowPoint {
    float X = 0, Y = 0;  // viewport pixels: x right, y down from the top-left corner
    float Depth = 0;     // 0 on the near plane, 1 on the far plane
    float EyeDistance = 0; // how far in front of the eye, along the line of sight (scene units)
};
class TWindowProjection {
public:
    TWindowProjection(const QMatrix4x4& projection, const QMatrix4x4& view, QSize viewportSize);
    // Nothing for a point level with or behind the eye.
    std::optional<TWindowPoint> Project(const QVector3D& scenePoint) const;
    QSize Viewport() const { return ViewportSize; }
    // A length of 1 seen at distance 1 in front of the eye, in viewport pixels.
    float PixelsPerUnitAtUnitDistance() const { return PixelsPerUnit; }

private:
    QMatrix4x4 ViewProjection;
    QSize ViewportSize;
    float PixelsPerUnit = 0;
};

// Looks from its place towards its Target (or along its local +z when there is none), with its
// local -y as the screen's up. AngleOfView is the vertical field of view in degrees; NearPlane and
// FarPlane bound what it sees, in scene units along its line of sight.
//
// The camera owns its projection: the renderer draws with ProjectionMatrix and ViewMatrix, and
// whatever needs the screen place of a scene point (picking, placing labels) asks ProjectToWindow,
// so both agree to the pixel.
class TCamera : public TObject3D {
public:
    explicit TCamera(TScene& scene, TObject3D* parent = nullptr);
    float AngleOfView() const { return ViewAngle; }
    void SetAngleOfView(float degrees);
    float NearPlane() const { return NearDistance; }
    float FarPlane() const { return FarDistance; }
    TObject3D* Target() const { return TargetObject; }
    void SetTarget(TObject3D* target);
    // World to camera (a right-handed view matrix, looking down its -z).
    QMatrix4x4 ViewMatrix() const;
    // Camera to clip space for a viewport of viewportSize pixels: a perspective with AngleOfView
    // vertically, the viewport's aspect, NearPlane and FarPlane. An empty height counts as 1.
    QMatrix4x4 ProjectionMatrix(QSize viewportSize) const;
    // Where the camera shows a scene point in a viewport of viewportSize pixels: x right and y down
    // from the viewport's top-left corner, in the pixels of viewportSize (pixel (i, j) covers
    // [i, i + 1) x [j, j + 1)); z the depth, 0 on the near plane and 1 on the far plane. Nothing
    // for a point level with or behind the eye.
    std::optional<QVector3D> ProjectToWindow(const QVector3D& scenePoint, QSize viewportSize) const;
    TWindowProjection WindowProjection(QSize viewportSize) const;
    // The line of sight through a point of the viewport (pixels as ProjectToWindow gives them): from
    // the eye, a unit direction. Whatever ProjectToWindow shows at that point lies on it.
    struct TRay {
        QVector3D Origin;
        QVector3D Direction;
    };
    TRay WindowRay(QPointF windowPoint, QSize viewportSize) const;

private:
    float ViewAngle = 45;
    // The scene is about 50 units wide, seen from up to 120 away, and the grids move up to 50 up or
    // down: these planes hold all of it with depth precision to spare.
    float NearDistance = 0.5f;
    float FarDistance = 1000.0f;
    TObject3D* TargetObject = nullptr;
};

enum class TLightType : std::uint8_t { Directional, Point, Spot };

// A light shining along its local +z.
class TLight : public TObject3D {
public:
    explicit TLight(TScene& scene, TObject3D* parent = nullptr);
    TLightType LightType() const { return Type; }
    void SetLightType(TLightType type);
    TAlphaColor Color() const { return LightColor; }
    void SetColor(TAlphaColor color);
    float SpotCutOff() const { return CutOff; }
    void SetSpotCutOff(float degrees);
    float SpotExponent() const { return Exponent; }
    void SetSpotExponent(float exponent);

private:
    TLightType Type = TLightType::Point;
    TAlphaColor LightColor = 0xFFFFFFFF;
    float CutOff = 180;
    float Exponent = 0;
};

// Lines in its local xy plane, parallel to both axes, at 0, +-Frequency, +-2 Frequency, ... from
// its centre while the distance is less than half its side. A line whose distance is a whole
// multiple of Marks is drawn in LineColor's red, green and blue with alpha 0xA0; the others in
// LineColor itself.
class TGrid3D : public TObject3D {
public:
    explicit TGrid3D(TScene& scene, TObject3D* parent = nullptr);
    float Marks() const { return MarksValue; }
    void SetMarks(float marks);
    float Frequency() const { return FrequencyValue; }
    void SetFrequency(float frequency);
    TAlphaColor LineColor() const { return Color; }
    void SetLineColor(TAlphaColor color);
    bool HitTest() const { return HitTestValue; }
    void SetHitTest(bool hitTest) { HitTestValue = hitTest; }
    // Distances of the lines from the centre along one axis, ascending, with whether each is a
    // marked line; what the renderer draws. The side is Width (the grids are square). A
    // Frequency that is not positive gives no line; a Marks that is not positive marks only 0.
    struct Line {
        float Offset;
        bool Marked;
    };
    std::vector<Line> Lines() const;

private:
    float MarksValue = 4;
    float FrequencyValue = 1;
    TAlphaColor Color = 0x50505050;
    bool HitTestValue = true;
};

// A flat rectangle Width x Height in its local xy plane. Its material's texture is laid with
// the picture's top-left corner at local (-Width/2, -Height/2), columns along +x, rows along +y.
class TPlane : public TObject3D {
public:
    explicit TPlane(TScene& scene, TObject3D* parent = nullptr);
};

// A cylinder filling its Width x Height x Depth box, its axis along the box's longest side.
class TCylinder : public TObject3D {
public:
    explicit TCylinder(TScene& scene, TObject3D* parent = nullptr);
};

// A cone filling its box, its axis along local y, the apex at local -y.
class TCone : public TObject3D {
public:
    explicit TCone(TScene& scene, TObject3D* parent = nullptr);
};

// An ellipsoid filling its box; with equal sides, a sphere of that diameter. With Projection
// Screen, Position is its centre in window pixels and Width its diameter in pixels.
class TSphere : public TObject3D {
public:
    explicit TSphere(TScene& scene, TObject3D* parent = nullptr);
};

enum class TFontStyle : std::uint8_t { Regular, Bold };

struct TFont3D {
    QString Family = QStringLiteral("Default"); // the system's sans-serif face
    float Size = 12;
    TFontStyle Style = TFontStyle::Regular;
};

// Texts are laid out in their Qt font at this many pixels, unhinted, and scaled from there.
inline constexpr int TextLayoutPixels = 48;
// The Qt font a text of font is laid out and drawn in, at TextLayoutPixels (needs a QGuiApplication).
QFont QtFontFor(const TFont3D& font);

enum TextSide : unsigned { SideFront = 1u, SideBack = 2u, SideShaft = 4u };

enum class TTextWrapMode : std::uint8_t {
    Fit // the text is scaled by one factor so that it fits the box's width and height, centred
};

// Flat text in its local xy plane, fitted into its Width x Height box, facing local -z. Drawn
// with MaterialSource on the front; the back and shaft materials serve the other sides.
class TText3D : public TObject3D {
public:
    explicit TText3D(TScene& scene, TObject3D* parent = nullptr);

    // At most this many UTF-16 units of a text are kept (a galaxy's name may be megabytes long);
    // a longer text is cut there and ends in "…".
    static constexpr qsizetype MaxTextLength = 300;

    const QString& Text() const { return TextValue; }
    void SetText(const QString& text);
    bool WordWrap() const { return WordWrapValue; }
    void SetWordWrap(bool wordWrap);
    TTextWrapMode WrapMode() const { return WrapModeValue; }
    void SetWrapMode(TTextWrapMode mode);
    unsigned Sides() const { return SidesValue; }
    void SetSides(unsigned sides);
    float Flatness() const { return FlatnessValue; }
    void SetFlatness(float flatness);
    const TFont3D& Font() const { return FontValue; }
    void SetFontFamily(const QString& family);
    void SetFontSize(float size);
    void SetFontStyle(TFontStyle style);
    // 0 (the default): the text is fitted into its box, as WrapMode says. Over 0: it is drawn with
    // its line (ascent and descent) this high, in the box's units, starting at the box's left edge
    // and centred on its height, however long the text is: texts of one line height read as one
    // size whatever their boxes.
    float LineHeight() const { return LineHeightValue; }
    void SetLineHeight(float height);
    // How wide the text is drawn, in the box's units: its box's Width when it is fitted into it,
    // else its advance at its line height (needs a QGuiApplication).
    float DrawnWidth() const;
    // Drawn over the solid objects of its pass (spheres, stems) where they stand in front of it: a
    // readout that must be read wherever it falls, as a ruler's measure. Off by default.
    bool OverSolids() const { return OverSolidsValue || StandsOutValue; }
    void SetOverSolids(bool over);
    // Drawn over everything of its pass, solids and every other text, on a plate of the background's
    // colour: a text that must be read in a crowd of others, as the selected galaxy's label. Off by
    // default.
    bool StandsOut() const { return StandsOutValue; }
    void SetStandsOut(bool out);

    TLightMaterialSource* MaterialBackSource() const { return BackMaterial; }
    void SetMaterialBackSource(TLightMaterialSource* material);
    TLightMaterialSource* MaterialShaftSource() const { return ShaftMaterial; }
    void SetMaterialShaftSource(TLightMaterialSource* material);

private:
    QString TextValue;
    bool WordWrapValue = true;
    TTextWrapMode WrapModeValue = TTextWrapMode::Fit;
    unsigned SidesValue = SideFront | SideBack | SideShaft;
    float FlatnessValue = 1;
    float LineHeightValue = 0;
    bool OverSolidsValue = false;
    bool StandsOutValue = false;
    TFont3D FontValue;
    TLightMaterialSource* BackMaterial = nullptr;
    TLightMaterialSource* ShaftMaterial = nullptr;
};
