// The tidy-label placement: a greedy pass in priority order against a grid of placed rectangles.
// Labels that must show try the places around their own, nearest first.
#include "render/LabelPlacement.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

constexpr float CellSize = 64; // window pixels

} // namespace

void TLabelPlacement::Reset()
{
    Labels.clear();
    Placed = false;
    Fresh = true;
}

void TLabelPlacement::TakeCandidates(const std::vector<TLabelCandidate>& candidates)
{
    // The same labels as last time (the usual case while the view moves) keep their states by
    // index; after a change of the scene's texts each finds its own again by key.
    bool same = candidates.size() == Labels.size();
    for (std::size_t i = 0; same && i < candidates.size(); ++i)
        same = candidates[i].Key == Labels[i].Key;
    if (!same) {
        std::unordered_map<const void*, TLabelState> previous;
        previous.reserve(Labels.size());
        for (const TLabelState& label : Labels)
            previous.emplace(label.Key, label);
        Labels.assign(candidates.size(), TLabelState{});
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            TLabelState& label = Labels[i];
            label.Key = candidates[i].Key;
            if (const auto found = previous.find(label.Key); found != previous.end()) {
                label.Alpha = found->second.Alpha;
                label.Shown = found->second.Shown;
                label.Offset = found->second.Offset;
            } else {
                // New labels fade in, unless tidying has just begun and they are all on screen.
                label.Alpha = Fresh ? 1 : 0;
                label.Shown = Fresh;
            }
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        TLabelState& label = Labels[i];
        label.Rect = candidates[i].Rect;
        label.Distance = candidates[i].Distance;
        label.Rank = candidates[i].Rank;
        label.WasShown = label.Shown;
        label.Shown = false;
        label.LastOffset = label.Offset;
        label.Offset = QPointF();
        label.Drawn = label.Rect;
    }
}

bool TLabelPlacement::Fits(const QRectF& rect, QSizeF window) const
{
    return !rect.isEmpty() && rect.height() >= ReadableHeight && rect.top() >= ExcludedTop &&
           rect.right() > 0 && rect.left() < window.width() && rect.top() < window.height() &&
           rect.bottom() > 0;
}

namespace {

// The cells of a grid of columns x rows cells of CellSize that rect reaches into, clamped to it.
struct TCellSpan {
    int Left, Right, Top, Bottom;
};

TCellSpan CellsOf(const QRectF& rect, int columns, int rows)
{
    return {std::clamp(int(std::floor(rect.left() / CellSize)), 0, columns - 1),
            std::clamp(int(std::floor(rect.right() / CellSize)), 0, columns - 1),
            std::clamp(int(std::floor(rect.top() / CellSize)), 0, rows - 1),
            std::clamp(int(std::floor(rect.bottom() / CellSize)), 0, rows - 1)};
}

// Lists index in every cell of cells (a grid of columns x rows) that rect reaches into.
void AddToCells(std::vector<std::vector<int>>& cells, const QRectF& rect, int index, int columns, int rows)
{
    const TCellSpan span = CellsOf(rect, columns, rows);
    for (int row = span.Top; row <= span.Bottom; ++row)
        for (int column = span.Left; column <= span.Right; ++column)
            cells[std::size_t(row * columns + column)].push_back(index);
}

} // namespace

bool TLabelPlacement::ClearOfAvoided(const QRectF& rect) const
{
    if (!Avoid || Avoid->empty())
        return true;
    const TCellSpan span = CellsOf(rect, Columns, Rows);
    for (int row = span.Top; row <= span.Bottom; ++row)
        for (int column = span.Left; column <= span.Right; ++column)
            for (const int other : AvoidCells[std::size_t(row * Columns + column)])
                if ((*Avoid)[std::size_t(other)].intersects(rect))
                    return false;
    return true;
}

bool TLabelPlacement::Free(const QRectF& grown) const
{
    const TCellSpan span = CellsOf(grown, Columns, Rows);
    for (int row = span.Top; row <= span.Bottom; ++row)
        for (int column = span.Left; column <= span.Right; ++column)
            for (const int other : Cells[std::size_t(row * Columns + column)])
                if (Labels[std::size_t(other)].Drawn.intersects(grown))
                    return false;
    return true;
}

void TLabelPlacement::Occupy(int index)
{
    const QRectF& rect = Labels[std::size_t(index)].Drawn;
    if (!rect.isEmpty())
        AddToCells(Cells, rect, index, Columns, Rows);
}

void TLabelPlacement::Place(const std::vector<TLabelCandidate>& candidates, QSizeF window, double nowMs,
                            const std::vector<QRectF>& avoid)
{
    if (!Placed)
        LastAdvanceMs = nowMs;
    TakeCandidates(candidates);
    Placed = true;
    Fresh = false;
    LastPassMs = nowMs;

    Columns = std::max(1, int(std::ceil(window.width() / CellSize)));
    Rows = std::max(1, int(std::ceil(window.height() / CellSize)));
    if (Cells.size() != std::size_t(Columns * Rows))
        Cells.assign(std::size_t(Columns * Rows), {});
    for (std::vector<int>& cell : Cells)
        cell.clear();
    AvoidCells.resize(Cells.size());
    for (std::vector<int>& cell : AvoidCells)
        cell.clear();
    // Only the labels moved aside look at what to avoid (the renderer gives it only to a pass
    // that has such labels).
    Avoid = avoid.empty() ? nullptr : &avoid;
    const QRectF windowRect(QPointF(0, 0), window);
    for (std::size_t i = 0; i < avoid.size(); ++i)
        if (!avoid[i].isEmpty() && avoid[i].intersects(windowRect))
            AddToCells(AvoidCells, avoid[i], int(i), Columns, Rows);

    // Always labels first, then the favoured, then the ones shown last time (so that a label stays
    // where it still fits), then the others; within each, taller on the screen first, then nearer.
    Order.clear();
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        TLabelState& label = Labels[i];
        if (label.Rank == TLabelRank::Untidied) {
            label.Shown = true;
            continue;
        }
        const bool always = label.Rank == TLabelRank::Always;
        if (always || Fits(label.Rect, window)) {
            const int group = always ? 0 : label.Rank == TLabelRank::Favoured ? 1 : label.WasShown ? 2 : 3;
            Order.push_back({group, float(-label.Rect.height()), label.Distance, int(i)});
        }
    }
    std::sort(Order.begin(), Order.end(), [](const TOrderKey& a, const TOrderKey& b) {
        return std::tie(a.Group, a.NegativeHeight, a.Distance, a.Index)
            < std::tie(b.Group, b.NegativeHeight, b.Distance, b.Index);
    });
    for (const TOrderKey& key : Order) {
        const int index = key.Index;
        TLabelState& label = Labels[std::size_t(index)];
        switch (label.Rank) {
        case TLabelRank::Always:
            // Shown whatever it covers when no place is free.
            FindRoom(label, window);
            label.Shown = true;
            break;
        case TLabelRank::Favoured:
            label.Shown = FindRoom(label, window);
            break;
        default:
            label.Shown = Free(label.Rect.adjusted(-Margin, -Margin, Margin, Margin));
            break;
        }
        if (label.Shown)
            Occupy(index);
    }
    Avoid = nullptr;
}

bool TLabelPlacement::FindRoom(TLabelState& label, QSizeF window)
{
    const QRectF& own = label.Rect;
    const auto freeAt = [&](QPointF offset) {
        const QRectF rect = own.translated(offset);
        if (!Free(rect.adjusted(-Margin, -Margin, Margin, Margin)))
            return false;
        label.Offset = offset;
        label.Drawn = rect;
        return true;
    };
    // Nowhere to go for a label behind the eye or off the screen.
    if (own.isEmpty() || !QRectF(QPointF(0, 0), window).intersects(own))
        return false;
    // Its own place, when it is free and clear of the excluded top.
    if (own.top() >= ExcludedTop && freeAt(QPointF()))
        return true;
    // A place aside lies wholly in the window, below the excluded top.
    const auto inWindow = [&](QPointF offset) {
        const QRectF rect = own.translated(offset);
        return rect.left() >= 0 && rect.right() <= window.width() && rect.top() >= ExcludedTop &&
               rect.bottom() <= window.height();
    };
    // Where it was, so that it does not hop while the view turns.
    if (!label.LastOffset.isNull() && inWindow(label.LastOffset) && freeAt(label.LastOffset))
        return true;
    const float rowStep = float(own.height()) + Margin;
    const float sideStep = (float(own.width()) + Margin) / 2;
    AsideSteps.clear();
    for (int row = -AsideRows; row <= AsideRows; ++row)
        for (int side = -AsideHalfWidths; side <= AsideHalfWidths; ++side)
            if (row != 0 || side != 0) {
                const QPointF offset(side * sideStep, row * rowStep);
                AsideSteps.emplace_back(float(offset.x() * offset.x() + offset.y() * offset.y()), offset);
            }
    // Nearest first; among equals, above before below and left before right, so that the choice
    // does not depend on the sort.
    std::sort(AsideSteps.begin(), AsideSteps.end(), [](const auto& a, const auto& b) {
        return std::tuple(a.first, a.second.y(), a.second.x()) < std::tuple(b.first, b.second.y(), b.second.x());
    });
    // Clear of the spheres too where that is near (so that it hides no galaxy, yet stays by its
    // own), else the nearest place free of labels.
    const float nearBy = float(AvoidRows) * rowStep;
    for (const bool clearOfAvoided : {true, false}) {
        if (clearOfAvoided && !Avoid)
            continue;
        for (const auto& [distance, offset] : AsideSteps) {
            if (clearOfAvoided && distance > nearBy * nearBy)
                break;
            if (inWindow(offset) && (!clearOfAvoided || ClearOfAvoided(own.translated(offset))) && freeAt(offset))
                return true;
        }
    }
    label.Offset = QPointF();
    label.Drawn = own;
    return false;
}

void TLabelPlacement::Advance(double nowMs)
{
    const float step = float(std::max(0.0, nowMs - LastAdvanceMs) / FadeMs);
    LastAdvanceMs = std::max(LastAdvanceMs, nowMs);
    for (TLabelState& label : Labels) {
        if (label.Rank == TLabelRank::Always || label.Rank == TLabelRank::Untidied)
            label.Alpha = 1;
        else if (label.Shown)
            label.Alpha = std::min(1.0f, label.Alpha + step);
        else
            label.Alpha = std::max(0.0f, label.Alpha - step);
    }
}

void TLabelPlacement::EndFades()
{
    for (TLabelState& label : Labels)
        label.Alpha = label.Shown ? 1.0f : 0.0f;
}

bool TLabelPlacement::Fading() const
{
    return std::any_of(Labels.begin(), Labels.end(),
                       [](const TLabelState& label) { return label.Alpha != (label.Shown ? 1.0f : 0.0f); });
}

std::size_t TLabelPlacement::ShownCount() const
{
    return std::size_t(
        std::count_if(Labels.begin(), Labels.end(), [](const TLabelState& label) { return label.Shown; }));
}
