// The scale of frames in motion: the first one from the last full frame's cost (cost taken as
// proportional to the pixels filled), the next ones corrected by what each reduced frame cost.
#include "render/FrameDetail.h"

#include <algorithm>
#include <cmath>

namespace {

// Scales come in steps of 1/32, so that the off-screen picture is not remade at every frame.
double Quantized(double scale)
{
    return std::clamp(std::floor(scale * 32) / 32, TFrameDetail::MinimumScale, 1.0);
}

} // namespace

double TFrameDetail::NextScale(bool moving) const
{
    if (!moving || FullMs <= BudgetMs)
        return 1;
    if (Scale > 0)
        return Scale;
    return Quantized(std::sqrt(BudgetMs / FullMs));
}

void TFrameDetail::Record(double scale, double ms)
{
    if (!(ms > 0))
        return;
    if (scale >= 1) {
        FullMs = ms;
        Scale = 0; // the next motion starts again from the full frame's cost
        return;
    }
    // A frame over the budget shrinks the next one, a frame well under it grows it, by at most
    // a quarter at a time: one slow frame (the machine busy elsewhere) must not halve the picture.
    const double correction = std::clamp(std::sqrt(BudgetMs / ms), 0.8, 1.25);
    if (correction < 1 || ms < 0.8 * BudgetMs)
        Scale = Quantized(scale * correction);
    else
        Scale = scale;
}
