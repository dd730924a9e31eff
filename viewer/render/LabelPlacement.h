// Tidy labels: which labels of a frame are shown so that none covers another, and how far each has
// faded in or out. Plain data in window pixels and milliseconds; no GL and no scene objects, so that
// it is tested and timed without a window.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class TText3D;

// How a label takes part in the placement.
enum class TLabelRank : std::uint8_t {
    Untidied, // drawn as it is and left out of the placement (the direction and scale-bar labels)
    Tidied,   // shown where it finds room
    Favoured, // shown where it finds room, placed before the other tidied labels (a selected galaxy's)
    Always,   // always shown; tidied labels keep clear of it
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

    // The band along the top of the window, in window pixels, that no tidied label may reach into
    // (where the toolbar strip lies over the view).
    void SetExcludedTop(float pixels) { ExcludedTop = pixels; }
    float ExcludedTopPixels() const { return ExcludedTop; }

    // Forgets the placements: the next pass starts as if every label had been shown, so that the
    // labels it leaves out fade away from the untidied look.
    void Reset();

    // One pass at nowMs over the labels of a frame in the window (window pixels). The labels kept
    // from the previous pass that still fit stay; the rest are placed, in order: Always labels,
    // Favoured ones, then by height on the screen (taller first) and distance (nearer first). A
    // tidied label is shown when its rectangle, grown by Margin, overlaps no label already placed,
    // lies at least partly in the window, clear of the excluded top, and is ReadableHeight tall.
    // Fades run on from where they were: call Advance before drawing.
    void Place(const std::vector<TLabelCandidate>& candidates, QSizeF window, double nowMs);
    // Moves every fade on to nowMs.
    void Advance(double nowMs);

    // Whether a pass made now would be at least PassIntervalMs after the last one.
    bool PassDue(double nowMs) const { return !Placed || nowMs - LastPassMs >= PassIntervalMs; }
    // Whether some label is still fading in or out.
    bool Fading() const;
    bool HasPlaced() const { return Placed; }

    // Of the last pass, by the candidates' order.
    std::size_t Count() const { return Labels.size(); }
    bool Shown(std::size_t index) const { return Labels[index].Shown; }
    float Alpha(std::size_t index) const { return Labels[index].Alpha; } // 0..1
    const QRectF& Rect(std::size_t index) const { return Labels[index].Rect; }
    const void* Key(std::size_t index) const { return Labels[index].Key; }
    TLabelRank Rank(std::size_t index) const { return Labels[index].Rank; }
    std::size_t ShownCount() const;

private:
    struct TLabelState {
        const void* Key = nullptr;
        QRectF Rect;
        float Distance = 0;
        float Alpha = 0;
        TLabelRank Rank = TLabelRank::Tidied;
        bool Shown = false;
        bool WasShown = false;
    };
    void TakeCandidates(const std::vector<TLabelCandidate>& candidates);
    bool Fits(const QRectF& rect, QSizeF window) const;
    bool Free(const QRectF& grown) const;
    void Occupy(int index);

    std::vector<TLabelState> Labels;
    struct TOrderKey {
        int Group; // favoured, shown last time, the others
        float NegativeHeight;
        float Distance;
        int Index;
    };
    std::vector<TOrderKey> Order; // scratch: the placing order
    // The screen grid index of placed labels: each cell lists the labels reaching into it.
    std::vector<std::vector<int>> Cells;
    int Columns = 0;
    int Rows = 0;
    float ExcludedTop = 0;
    bool Placed = false;
    bool Fresh = true; // nothing placed since Reset: labels start fully shown
    double LastPassMs = 0;
    double LastAdvanceMs = 0;
};

// How the renderer tidies the labels of its camera pass (the screen pass is never tidied).
struct TTidyLabelSettings {
    bool On = false;
    // Fills ranks (resized to texts' size, each Tidied) for the camera pass's visible texts; runs
    // at every pass. Empty: every one is tidied.
    std::function<void(const std::vector<const TText3D*>& texts, std::vector<TLabelRank>& ranks)> RankLabels;
    float ExcludedTop = 0; // window pixels, see TLabelPlacement::SetExcludedTop
    // Milliseconds from any start, for the passes and the fades; empty: the steady clock.
    std::function<double()> Clock;
};
