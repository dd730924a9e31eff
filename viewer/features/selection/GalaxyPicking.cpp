// Picking a galaxy from the camera's projection.
#include "viewer/features/selection/GalaxyPicking.h"

#include "render/GlyphAtlas.h"
#include "render/LabelPlacement.h"
#include "scene/Object3D.h"
#include "viewer/model/Viewer.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Finds the galaxy under a window point from the camera's projection alone, without reading the
// drawn picture. Gather lists the live galaxies with their spheres and labels in scene units,
// fitting and moving the labels as they are drawn. PickGalaxy then projects those targets and
// keeps the hit nearest the eye. The list is a snapshot that the next Gather overwrites, so it has
// to be gathered again once spheres, labels or their placement change.
std::optional<TWindowPoint> Project(const TPickView& view, const QVector3D& point)
{
    return view.Project(point);
}

float Squared(float value)
{
    return value * value;
}

// Whether point lies in the parallelogram of the label's three projected corners.
bool InsideLabel(const TPickView& view, const TPickTarget& target, QPointF point)
{
    // Three corners fix the parallelogram. If one of them has no place in the window, the label
    // counts as not hit.
    const auto topLeft = Project(view, target.LabelCentre - target.LabelHalfRight - target.LabelHalfDown);
    const auto topRight = Project(view, target.LabelCentre + target.LabelHalfRight - target.LabelHalfDown);
    const auto bottomLeft = Project(view, target.LabelCentre - target.LabelHalfRight + target.LabelHalfDown);
    if (!topLeft || !topRight || !bottomLeft)
        return false;
    const float ax = topRight->X - topLeft->X, ay = topRight->Y - topLeft->Y;
    const float bx = bottomLeft->X - topLeft->X, by = bottomLeft->Y - topLeft->Y;
    const float px = float(point.x()) - topLeft->X, py = float(point.y()) - topLeft->Y;
    // The parallelogram's signed area in square pixels. It nears zero when the label is seen edge
    // on, and dividing by it would then mean nothing.
    const float determinant = ax * by - ay * bx;
    if (std::fabs(determinant) < 1e-6f)
        return false;
    // Solves point = topLeft + s * a + t * b. With a = (40, 0), b = (0, 10) and p = (10, 5) the
    // determinant is 400, s is 0.25 and t is 0.5, so the point is inside.
    const float s = (px * by - py * bx) / determinant;
    const float t = (ax * py - ay * px) / determinant;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

} // namespace

TPickView::TPickView(const TCamera& camera, QSize frameSize) : TWindowProjection(camera.WindowProjection(frameSize))
{
}

std::optional<int> PickGalaxy(const std::vector<TPickTarget>& targets, const TPickView& view, QPointF point)
{
    std::optional<int> picked;
    // Means something only once picked is set, so each comparison tests picked first.
    float nearest = 0;
    const float pointX = float(point.x());
    const float pointY = float(point.y());
    for (const TPickTarget& target : targets) {
        if (target.SphereShown) {
            if (const auto centre = Project(view, target.Centre)) {
                // Size in the window falls with distance: radius 2 at 1000 pixels per unit and
                // distance 100 covers 20 pixels. The minimum keeps a far, tiny sphere within reach
                // of a click.
                const float radius = std::max(target.Radius * view.PixelsPerUnitAtUnitDistance() / centre->EyeDistance,
                                              MinimumPickRadius);
                // The strict comparison leaves the earlier target picked when two lie equally far.
                if (Squared(centre->X - pointX) + Squared(centre->Y - pointY) <= radius * radius &&
                    (!picked || centre->EyeDistance < nearest)) {
                    picked = target.Index;
                    nearest = centre->EyeDistance;
                }
            }
        }
        if (target.LabelShown) {
            // Only labels whose bounding circle holds the point are tested corner by corner.
            if (const auto centre = Project(view, target.LabelCentre)) {
                // A label no nearer than the present hit cannot win, so its corners are not
                // projected. That includes the label of a sphere just hit at the same distance.
                if (picked && centre->EyeDistance >= nearest)
                    continue;
                // The two half sides added are never shorter than the half diagonal: 3 and 1 give
                // 4 against about 3.16. The factor 1.5 leaves room for corners nearer the eye than
                // the centre, which project larger; too small a circle would lose hits near the
                // corners.
                const float reach = (target.LabelHalfRight.length() + target.LabelHalfDown.length()) *
                                    view.PixelsPerUnitAtUnitDistance() / centre->EyeDistance * 1.5f;
                if (Squared(centre->X - pointX) + Squared(centre->Y - pointY) <= reach * reach &&
                    InsideLabel(view, target, point)) {
                    picked = target.Index;
                    nearest = centre->EyeDistance;
                }
            }
        }
    }
    return picked;
}

float TPickTargets::TextProportion(int index, const TText3D& label)
{
    // Both vectors grow together and share the galaxy's index. The -1 marks a text not yet
    // measured, as a measured proportion is 0 or more.
    if (MeasuredTexts.size() <= std::size_t(index)) {
        MeasuredTexts.resize(std::size_t(index) + 1);
        MeasuredProportions.resize(std::size_t(index) + 1, -1.0f);
    }
    // The text is compared as well, because the same index can carry another name later.
    if (MeasuredProportions[index] < 0 || MeasuredTexts[index] != label.Text()) {
        // Measured in the face and at the size the renderer lays the label out in.
        static const QFontMetricsF metrics(QtFontFor(label.Font()));
        const float height = float(metrics.ascent() + metrics.descent());
        MeasuredTexts[index] = label.Text();
        // An empty text or a face without height gives 0, which Gather takes as no label to hit.
        MeasuredProportions[index] = label.Text().isEmpty() || height <= 0
                                         ? 0.0f
                                         : float(metrics.horizontalAdvance(label.Text())) / height;
    }
    return MeasuredProportions[index];
}

const std::vector<TPickTarget>& TPickTargets::Gather(const TViewer& viewer, const TLabelPlacement* tidied)
{
    // A label the tidy placement leaves out (or has faded more than half away) is not seen; one it
    // moves aside is seen where it is drawn.
    ShownLabels.clear();
    if (tidied) {
        for (std::size_t i = 0; i < tidied->Count(); ++i) {
            if (!tidied->Shown(i) || tidied->Alpha(i) < 0.5f)
                continue;
            const QRectF& own = tidied->OwnRect(i);
            const QPointF offset = tidied->Offset(i);
            // The offset is kept as a share of the label's own size, which carries over to scene
            // units: 30 pixels on a label 60 wide is 0.5. An empty rectangle would divide by zero,
            // so it counts as not moved.
            ShownLabels.emplace(tidied->Key(i), own.isEmpty() ? QPointF()
                                                              : QPointF(offset.x() / own.width(), offset.y() / own.height()));
        }
    }
    List.clear();
    List.reserve(std::size_t(viewer.LiveGalaxyCount()));
    // Labels all turn with the camera's pivot: the rotation is made once for each set of angles.
    TPoint3D lastAngles{NAN, NAN, NAN};
    QMatrix4x4 rotation;
    for (const int index : viewer.LiveGalaxyIndices()) {
        const TSphere* sphere = viewer.GalaxySpheres[index].get();
        if (!sphere)
            continue;
        TPickTarget target;
        target.Index = index;
        target.SphereShown = sphere->VisibleInScene() && sphere->Projection() == TProjection::Camera;
        const QMatrix4x4 sphereMatrix = sphere->Parent() ? sphere->AbsoluteMatrix() : QMatrix4x4();
        const TPoint3D position = sphere->Position.Point();
        // Without a parent the position is already in scene coordinates, so no matrix is needed.
        target.Centre = sphere->Parent() ? sphereMatrix.map(QVector3D(0, 0, 0))
                                         : QVector3D(position.X, position.Y, position.Z);
        const TPoint3D scale = sphere->Scale.Point();
        // The longest scaled side is taken as the diameter, so a stretched sphere is picked by a
        // circle round its longest axis: sides 2, 2 and 4 give radius 2. The absolute value keeps
        // a negative scale from shrinking it.
        target.Radius = std::max({sphere->Width() * std::fabs(scale.X), sphere->Height() * std::fabs(scale.Y),
                                  sphere->Depth() * std::fabs(scale.Z)}) /
                        2;

        const TText3D* label = viewer.GalaxyLabels[index].get();
        // With no tidy placement this is the end iterator, which is read further down only when
        // tidied is set.
        const auto tidyPlace = tidied && label ? ShownLabels.find(label) : ShownLabels.end();
        if (label && label->VisibleInScene() && label->Projection() == TProjection::Camera &&
            !label->Text().trimmed().isEmpty() && (!tidied || tidyPlace != ShownLabels.end())) {
            const float proportion = TextProportion(index, *label);
            const float width = label->Width();
            const float height = label->Height();
            if (proportion > 0 && width > 0 && height > 0) {
                // Fitted into its box by one factor, as the renderer fits it.
                const float drawnHeight = std::min(width / proportion, height);
                // In a box 10 by 1, a text of proportion 5 is drawn 5 by 1, while one of
                // proportion 12 is held by the width and drawn 10 by about 0.83.
                const float drawnWidth = drawnHeight * proportion;
                const TPoint3D labelScale = label->Scale.Point();
                QVector3D halfRight(drawnWidth / 2 * labelScale.X, 0, 0);
                QVector3D halfDown(0, drawnHeight / 2 * labelScale.Y, 0);
                if (label->Parent()) {
                    const QMatrix4x4 matrix = label->Parent()->AbsoluteMatrix() * label->LocalMatrix();
                    target.LabelCentre = matrix.map(QVector3D(0, 0, 0));
                    // The matrix brings the label's own scale with it, so the half sides go in
                    // unscaled; the ones made above would be scaled twice. mapVector leaves out
                    // the translation, as a side has a direction but no place.
                    halfRight = matrix.mapVector(QVector3D(drawnWidth / 2, 0, 0));
                    halfDown = matrix.mapVector(QVector3D(0, drawnHeight / 2, 0));
                } else {
                    const TPoint3D angles = label->RotationAngle.Point();
                    // NaN differs from every number, itself included, so the first label here
                    // always builds the rotation.
                    if (angles.X != lastAngles.X || angles.Y != lastAngles.Y || angles.Z != lastAngles.Z) {
                        rotation.setToIdentity();
                        // Each call multiplies on the right, so a vector is turned about z first,
                        // then y, then x. Another order would tilt the hit area away from the
                        // drawn text.
                        rotation.rotate(angles.X, 1, 0, 0);
                        rotation.rotate(angles.Y, 0, 1, 0);
                        rotation.rotate(angles.Z, 0, 0, 1);
                        lastAngles = angles;
                    }
                    const TPoint3D at = label->Position.Point();
                    target.LabelCentre = QVector3D(at.X, at.Y, at.Z);
                    halfRight = rotation.mapVector(halfRight);
                    halfDown = rotation.mapVector(halfDown);
                }
                if (tidied) {
                    const QPointF across = tidyPlace->second; // in widths and heights of the label
                    // The shares are of whole widths and heights while the vectors are halves,
                    // hence the 2: a share of 0.5 moves the centre by one halfRight, half the
                    // label's width.
                    target.LabelCentre += halfRight * float(2 * across.x()) + halfDown * float(2 * across.y());
                }
                target.LabelHalfRight = halfRight;
                target.LabelHalfDown = halfDown;
                target.LabelShown = true;
            }
        }
        // A galaxy with neither sphere nor label shown is listed too; PickGalaxy passes over it by
        // the two flags.
        List.push_back(target);
    }
    return List;
}
