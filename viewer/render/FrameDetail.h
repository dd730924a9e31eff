// The resolution of the frames the view draws while the scene moves. A software rasteriser's frame
// costs about as much as the pixels it fills, so while the camera or the grid moves, a frame that
// would miss the budget at full size is drawn at a smaller scale and stretched to the window; the
// first frame after the motion ends is drawn at full size again. Knows no OpenGL: the view asks it
// for the scale of each frame and tells it what each frame cost.
#pragma once

class TFrameDetail {
public:
    // What a frame in motion may cost, start to screen: a 60th of a second, less room for the
    // event loop and the animation step that come between two frames.
    static constexpr double DefaultBudgetMs = 1000.0 / 60 - 2.5;
    // A reduced frame is never smaller than half the view in each direction.
    static constexpr double MinimumScale = 0.5;

    // The scale (MinimumScale to 1, in steps of 1/32) of the next frame. At rest it is 1; in motion
    // it is 1 too until a full frame has been measured, and whenever full frames fit the budget.
    double NextScale(bool moving) const;
    // A frame drawn at that scale took ms from the start of its drawing to the screen.
    void Record(double scale, double ms);

    void SetBudget(double ms) { BudgetMs = ms; }
    double Budget() const { return BudgetMs; }
    // The last full frame's cost (0 before the first).
    double FullFrameMs() const { return FullMs; }

private:
    double BudgetMs = DefaultBudgetMs;
    double FullMs = 0;
    double Scale = 0; // the scale moving frames are drawn at; 0 until a reduced frame was measured
};
