// Tidy labels: which labels of a frame are shown so that none covers another, where the ones that
// must show are moved to when their own place is taken, and how far each has faded in or out.
// Plain data in window pixels and milliseconds; no GL and no scene objects, so that it is tested and
// timed without a window.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TText3D;

// How a label takes part in the placement.
enum class TLabelRank : std::uint8_t {
    Untidied, // drawn as it is and left out of the placement (the direction and scale-bar labels)
    Tidied,   // shown where it finds room
    Favoured, // placed before the other tidied labels (a selected galaxy's); moved aside when its own
              // place is taken, shown only where it finds room
    Always,   // always shown, moved aside when its own place is taken; tidied labels keep clear of it
};

// One label as the placement sees it.
struct TLabelCandidate {
    const void* Key = nullptr; // the same label from one pass to the next
    QRectF Rect;               // window pixels, y down; empty when it is not in front of the eye
    float Distance = 0;        // from the eye, any unit: the nearer of two labels as tall goes first
    TLabelRank Rank = TLabelRank::Tidied;
};

class TLabelPlacement {
public:
    static constexpr float Margin = 3;            // window pixels kept clear around each shown label
    static constexpr float ReadableHeight = 7;    // window pixels: a smaller label is not shown
    static constexpr double FadeMs = 250;         // a label fades in or out over this long
    static constexpr double PassIntervalMs = 150; // the shortest time between passes while moving
    // How far a label that must show is moved from its own place at most: in rows of its height
    // up or down, and in halves of its width to either side.
    static constexpr int AsideRows = 8;
    static constexpr int AsideHalfWidths = 4;
    // Places aside clear of what to avoid are sought within this many rows' distance.
    static constexpr int AvoidRows = 3;

    // The band along the top of the window, in window pixels, that no tidied label may reach into
    // (where the toolbar strip lies over the view).
    void SetExcludedTop(float pixels) { ExcludedTop = pixels; }
    float ExcludedTopPixels() const { return ExcludedTop; }

    // Forgets the placements: the next pass starts as if every label had been shown, so that the
    // labels it leaves out fade away from the untidied look.
    void Reset();

    // One pass at nowMs over the labels of a frame in the window (window pixels). In order: Always
    // labels, Favoured ones, the labels kept from the previous pass that still fit, then the rest;
    // within each, by height on the screen (taller first) and distance (nearer first). A tidied
    // label is shown when its rectangle, grown by Margin, overlaps no label already placed, lies at
    // least partly in the window, clear of the excluded top, and is ReadableHeight tall.
    // An Always or Favoured label whose own place is taken (or under the excluded top) goes to the
    // nearest free place wholly in the window, within AsideRows and AsideHalfWidths: where it was
    // last time when that is still free, else the nearest place within AvoidRows rows' distance
    // clear of avoid too (the spheres on the screen), else the nearest free one. With none free, an Always label stays on its own
    // place, covering what it covers, and a Favoured one is not shown.
    // Fades run on from where they were: call Advance before drawing.
    void Place(const std::vector<TLabelCandidate>& candidates, QSizeF window, double nowMs,
               const std::vector<QRectF>& avoid = {});
    // Moves every fade on to nowMs.
    void Advance(double nowMs);
    // Ends every fade: each label fully shown or gone.
    void EndFades();

    // Whether a pass made now would be at least PassIntervalMs after the last one.
    bool PassDue(double nowMs) const { return !Placed || nowMs - LastPassMs >= PassIntervalMs; }
    // Whether some label is still fading in or out.
    bool Fading() const;
    bool HasPlaced() const { return Placed; }

    // Of the last pass, by the candidates' order.
    std::size_t Count() const { return Labels.size(); }
    bool Shown(std::size_t index) const { return Labels[index].Shown; }
    float Alpha(std::size_t index) const { return Labels[index].Alpha; } // 0..1
    // Where the label is drawn: its own place moved by Offset.
    const QRectF& Rect(std::size_t index) const { return Labels[index].Drawn; }
    const QRectF& OwnRect(std::size_t index) const { return Labels[index].Rect; }
    QPointF Offset(std::size_t index) const { return Labels[index].Offset; }
    const void* Key(std::size_t index) const { return Labels[index].Key; }
    TLabelRank Rank(std::size_t index) const { return Labels[index].Rank; }
    std::size_t ShownCount() const;

private:
    struct TLabelState {
        const void* Key = nullptr;
        QRectF Rect;  // its own place
        QRectF Drawn; // Rect moved by Offset
        QPointF Offset;
        QPointF LastOffset;
        float Distance = 0;
        float Alpha = 0;
        TLabelRank Rank = TLabelRank::Tidied;
        bool Shown = false;
        bool WasShown = false;
    };
    void TakeCandidates(const std::vector<TLabelCandidate>& candidates);
    bool Fits(const QRectF& rect, QSizeF window) const;
    bool Free(const QRectF& grown) const;
    bool ClearOfAvoided(const QRectF& rect) const;
    void Occupy(int index);
    // For an Always or Favoured label: the place it goes to, or false where none is free.
    bool FindRoom(TLabelState& label, QSizeF window);

    std::vector<TLabelState> Labels;
    struct TOrderKey {
        int Group; // always, favoured, shown last time, the others
        float NegativeHeight;
        float Distance;
        int Index;
    };
    std::vector<TOrderKey> Order; // scratch: the placing order
    // The screen grid index of placed labels: each cell lists the labels reaching into it.
    std::vector<std::vector<int>> Cells;
    std::vector<std::pair<float, QPointF>> AsideSteps; // scratch: places aside, by distance
    // The grid index of the rectangles to avoid, for the pass that runs.
    const std::vector<QRectF>* Avoid = nullptr;
    std::vector<std::vector<int>> AvoidCells;
    int Columns = 0;
    int Rows = 0;
    float ExcludedTop = 0;
    bool Placed = false;
    bool Fresh = true; // nothing placed since Reset: labels start fully shown
    double LastPassMs = 0;
    double LastAdvanceMs = 0;
};

// The ranks of texts, by the text.
using TLabelRanks = std::unordered_map<const TText3D*, TLabelRank>;

// How the renderer tidies the labels of its camera pass (the screen pass is never tidied). Handed to
// the renderer before the frames it applies to; the renderer asks nothing back.
struct TTidyLabelSettings {
    bool On = false;
    // The ranks of the camera pass's texts: a text listed here takes its rank, any other
    // UnlistedRank. Shared, as the list is long and outlives many frames; empty: every text is
    // UnlistedRank.
    std::shared_ptr<const TLabelRanks> Ranks;
    TLabelRank UnlistedRank = TLabelRank::Tidied;
    float ExcludedTop = 0; // window pixels, see TLabelPlacement::SetExcludedTop
    // Milliseconds from any start, for the passes and the fades; empty: the steady clock.
    std::function<double()> Clock;
    // No fades: each label is shown or left out at once (a picture drawn once).
    bool Settled = false;
};
