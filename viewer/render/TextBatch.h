// All visible texts of one pass: a quad per text, showing its picture from the label picture.
// A label that lies square to the screen (as every label turned with the camera's pivot does) is
// drawn as a wide line along its middle, as tall as the label, one draw per height: llvmpipe fills
// a wide line as one primitive, where a quad takes two triangles that both shade the blocks along
// their shared diagonal. Labels seen at a slant, or too tall for a line, are drawn as quads.
// At rest the corners are placed on the CPU whenever a transform changes (four points per label);
// in frames in motion, while the labels turn alike, the GPU makes them from what it keeps and the
// turn, and only the choice of lines and quads is sent when it changes. Pictures and colours go to
// the GPU only when the texts change.
#pragma once

#include "render/GlResources.h"
#include "render/GlyphAtlas.h"
#include "render/GridBatch.h"
#include "render/Ink.h"
#include "render/LabelPlacement.h"
#include "render/PassView.h"

#include <vector>

class TTextBatch {
public:
    // Context current. maxLineWidth: the widest line the context draws, in device pixels (1
    // where wide lines are not to be had: every label is then a quad).
    void Create(GlFunctions& gl, float maxLineWidth);
    void Release(GlFunctions& gl);

    // Lays out (through the atlas's cache) and keeps the texts until the next Collect: run it
    // again on every content change, between the atlas's BeginUse and EndUse, and UpdatePictures
    // after EndUse (the atlas may have moved the pictures).
    void Collect(const std::vector<const TText3D*>& texts, TGlyphAtlas& atlas);
    void UpdatePictures();
    // The ink the texts take from the next UpdatePictures on.
    void SetInk(TInk ink) { Ink = ink; }
    // Each label's corners, which labels show the side they are seen from, and which are lines.
    // Every label is drawn as its text's colour says until ApplyFades is given a placement.
    void UpdateTransforms(const TPassView& pass);
    // For a frame in motion, while every label has the same angles (as the rotation handler turns
    // them): the labels' corners are made on the GPU from each label's position, scale and box,
    // kept there, and that one turn, a uniform; the CPU only sorts them into lines and quads as
    // UpdateTransforms does, and sends the indices when that changes. False, changing nothing,
    // where the labels' angles differ or a label hangs under a parent: UpdateTransforms is then
    // due. The fades of ApplyFades hold for these labels too (a label moved aside brings the
    // corners back to the CPU). UpdateTransforms goes back to the corners made on the CPU.
    bool PlaceMoving(const TPassView& pass);
    bool PlacedOnGpu() const { return OnGpu; }
    // Tidy labels: draws each label with its fade from placement, whose labels must be this
    // batch's in its order (LabelCandidates made after the last Collect), and leaves out those
    // faded away; a label the placement moved aside is drawn there, in the plane of its own
    // place, with a leader line from the foot of its own place (pass: the view it was placed in).
    // nullptr draws them all as UpdateTransforms does. Run after UpdateTransforms.
    void ApplyFades(const TLabelPlacement* placement, const TPassView& pass);
    // Each label's rectangle on the screen of pass (window pixels, y down; empty where it is not
    // drawn or not wholly in front of the eye), its distance from the eye and its text as key.
    void LabelCandidates(const TPassView& pass, std::vector<TLabelCandidate>& candidates) const;
    const TText3D* Text(std::size_t index) const { return Labels[index].Text; }
    // lineProgram and quadProgram: the text shaders built as lines and as quads. labelPicture: the texture holding the atlas's label picture,
    // of pictureSize pixels.
    // turnedLineProgram and turnedQuadProgram: the same, their corners made on the GPU.
    void Draw(GlFunctions& gl, QOpenGLShaderProgram& lineProgram, QOpenGLShaderProgram& quadProgram,
              QOpenGLShaderProgram& turnedLineProgram, QOpenGLShaderProgram& turnedQuadProgram,
              const TPassView& pass, GLuint labelPicture, QSize pictureSize);
    // The leader lines of the labels moved aside, with the grid lines' program.
    void DrawLeaders(GlFunctions& gl, QOpenGLShaderProgram& lineProgram, const TPassView& pass);
    std::size_t LeaderCount() const { return Leaders.size() / 2; }

    std::size_t LabelCount() const { return Labels.size(); }
    // Of the last placement: how many labels are drawn as lines, and how many as quads.
    std::size_t LineCount() const { return LineIndices.size() / 2; }
    std::size_t QuadCount() const { return QuadIndices.size() / 6; }

    struct TCornerVertex {
        QVector3D Corner; // world
        QVector3D Down;   // world: from this corner to the one below it
    };
    struct TPictureVertex {
        std::uint16_t Atlas[2]; // label-picture pixels
        std::uint16_t OtherV;   // label-picture row of the corner below or above
        // 0: in the scene; 1: in front of whatever solid stands before it; 2 and 3: standing out
        // (over solids, on a dark plate, or a light one for dark ink)
        std::uint16_t Standing;
        std::uint8_t Color[4];
    };

    struct TTurnedVertex {
        float OriginSides[4]; // world: the label's origin; the sides drawn
        float Local[3];       // world units in the label's plane before its turn: this corner's x
                              // and y, and the y of the corner below or above
    };

private:
    TInk Ink;
    struct TLabel {
        const TText3D* Text;
        const TTextLayout* Layout;
    };
    void BuildIndices(const TLabelPlacement* placement);
    // A label's corner (0 top left, 1 top right, 2 bottom left, 3 bottom right) in world, wherever
    // the corners are made.
    QVector3D CornerOf(std::size_t label, std::size_t corner) const;
    // Of ApplyFades: the corners and leader lines of the labels placement moves aside.
    void MoveAside(const TLabelPlacement* placement, const TPassView& pass);
    // Where pass shows a world point, window pixels, y down (on the camera pass, by the camera's own
    // projection, as picking sees it); inFront turns false (and stays so)
    // where the point is not in front of the eye.
    static QPointF WindowPoint(const TPassView& pass, const QMatrix4x4& viewProjection, const QVector3D& world,
                               bool& inFront);

    // How a label is drawn: its side turned away, as a quad, or as a line of that width.
    static constexpr int TurnedAway = 0;
    static constexpr int AsQuad = -1;

    float MaxLineWidth = 1;
    std::vector<TLabel> Labels;
    std::vector<int> Shapes;            // per label: TurnedAway, AsQuad or a line width
    std::vector<std::uint8_t> BaseAlpha; // per label: its colour's alpha
    std::vector<TCornerVertex> Corners; // four per label, each label on its own place
    std::vector<TCornerVertex> MovedCorners; // Corners with the labels moved aside, when there are
    bool LabelsMoved = false;                // and whether there are
    std::vector<TGridBatch::TLineVertex> Leaders; // two per label moved aside
    std::vector<TPictureVertex> Pictures;
    std::vector<GLuint> QuadIndices;   // the labels standing out last, from StandingOutStart
    std::size_t StandingOutStart = 0;
    std::vector<GLuint> LineIndices;
    TLineRuns LineRuns; // over LineIndices
    std::vector<std::pair<int, GLuint>> LineOrder; // of BuildIndices, kept for its room
    TGlVertexArray VertexArray;
    TGlBuffer CornerBuffer;
    TGlBuffer PictureBuffer;
    TGlBuffer QuadIndexBuffer;
    TGlBuffer LineIndexBuffer;
    TGlVertexArray LeaderArray;
    TGlBuffer LeaderBuffer;
    bool LeadersDirty = true;
    bool CornersDirty = true; // the indices go with the corners
    bool IndicesDirty = true;
    bool PicturesDirty = true;

    // Labels placed on the GPU (frames in motion).
    std::vector<TTurnedVertex> TurnedVertices; // four per label
    QMatrix3x3 Turn;                           // the labels' common turn
    TGlVertexArray TurnedArray;
    TGlBuffer TurnedBuffer;
    struct TMovingLabel { // what the placement in motion needs of a label, from its values
        QVector3D Origin;                // world
        float Left, Right, Top, Bottom;  // world units in the label's plane, before its turn
        float Facing;                    // the sign of its front: the product of its x and y scales
        unsigned Sides;
    };
    std::vector<TMovingLabel> MovingLabels; // of the last reading of the labels' values
    std::uint64_t MovingReadAt = 0;         // the scene's revision at that reading
    bool TurnedDirty = true;  // TurnedVertices must be made again (new labels)
    bool TurnedUpload = false;
    bool OnGpu = false;
};

// The matrix from a text's layout units to world: fitted into its Width x Height box by one
// factor and centred, or at its LineHeight from the box's left edge; zero when the box or the text
// is empty.
QMatrix4x4 TextMatrix(const TText3D& text, float naturalWidth, float naturalHeight);

// Whether a label with these world corners (top left, top right, bottom left) lies square to the
// pass's screen, in front of the eye; if so, how tall it is there in device pixels.
bool LabelSquareToScreen(const TPassView& pass, const QVector3D& topLeft, const QVector3D& topRight,
                         const QVector3D& bottomLeft, float& heightPixels);
