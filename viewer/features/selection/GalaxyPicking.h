// Which galaxy lies under a point of the view: its sphere or its drawn label, the nearest to the
// camera where several overlap. Works on the CPU from the camera's own projection (the one the
// renderer draws with), so what is picked is what is seen. The picking itself is pure; gathering the
// targets reads the window's galaxy spheres and labels.
#pragma once

#include "scene/Object3D.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVector3D>

#include <optional>
#include <unordered_map>
#include <vector>

class TCamera;
class TLabelPlacement;
class TText3D;
class TViewer;

// One galaxy as the picker sees it, in scene coordinates.
struct TPickTarget {
    int Index = -1;
    QVector3D Centre; // the sphere's centre
    float Radius = 0; // the sphere's radius
    bool SphereShown = false;
    bool LabelShown = false;
    QVector3D LabelCentre;
    QVector3D LabelHalfRight; // from the label's centre to the middle of its right edge, as drawn
    QVector3D LabelHalfDown;  // from the label's centre to the middle of its bottom edge, as drawn
};

// The camera's view of a frame: its own projection (TCamera::WindowProjection), the one the renderer
// draws with and the label placement places with.
struct TPickView : TWindowProjection {
    TPickView(const TCamera& camera, QSize frameSize);
};

// A sphere seen smaller than this radius, in pixels, is picked within this radius all the same.
inline constexpr float MinimumPickRadius = 3.0f;

// The index of the target under point (in the frame's pixels), the nearest to the eye where several
// are; nothing when none is.
std::optional<int> PickGalaxy(const std::vector<TPickTarget>& targets, const TPickView& view, QPointF point);

// The targets of the galaxies shown now, from the model's galaxy spheres and labels. A label's drawn extent
// is its text fitted into its box as the renderer fits it; the text's proportions are measured once per text
// and kept. While the renderer tidies the labels, only those its last placement shows count (tidied: that
// placement; nullptr when labels are not tidied).
class TPickTargets {
public:
    const std::vector<TPickTarget>& Gather(const TViewer& viewer, const TLabelPlacement* tidied = nullptr);
    const std::vector<TPickTarget>& Targets() const { return List; }

private:
    // The width of a text over its height as laid out for drawing (0 for a text of spaces only).
    float TextProportion(int index, const TText3D& label);
    std::vector<TPickTarget> List;
    std::vector<QString> MeasuredTexts;
    std::vector<float> MeasuredProportions;
    // Of the tidy placement, rebuilt at each gather: the labels it shows, each with how far it is
    // moved aside, in widths and heights of its own place.
    std::unordered_map<const void*, QPointF> ShownLabels;
};
