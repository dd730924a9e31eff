// The scale of frames in motion: full size at rest and whenever a full frame fits the budget,
// never under half, and corrected by what the reduced frames cost.
#include "render/FrameDetail.h"

#include <gtest/gtest.h>

namespace {

constexpr double Budget = TFrameDetail::DefaultBudgetMs;

TEST(FrameDetailTest, ScaleOfTheFirstFrameInMotionFollowsTheFullFramesCost)
{
    struct TCase {
        double FullMs;
        bool Moving;
        double Scale;
    };
    const TCase cases[] = {
        {0, true, 1},                // no full frame measured yet
        {Budget, true, 1},           // a full frame that fits is never reduced
        {Budget * 4, false, 1},      // at rest, always full
        {Budget * 2, true, 22 / 32.0}, // half the pixels: 1/sqrt(2), in 32nds, rounded down
        {Budget * 4, true, 0.5},
        {Budget * 40, true, 0.5},    // never below half
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FullMs << " ms, moving " << c.Moving);
        TFrameDetail detail;
        detail.Record(1, c.FullMs);
        EXPECT_DOUBLE_EQ(detail.NextScale(c.Moving), c.Scale);
    }
}

TEST(FrameDetailTest, ReducedFramesOverOrWellUnderTheBudgetCorrectTheScaleGently)
{
    TFrameDetail detail;
    detail.Record(1, Budget * 2);
    const double first = detail.NextScale(true);

    detail.Record(first, Budget * 10); // one very slow frame shrinks by a fifth at most
    const double shrunk = detail.NextScale(true);
    EXPECT_LT(shrunk, first);
    EXPECT_GE(shrunk, first * 0.8 - 1 / 32.0);

    detail.Record(shrunk, Budget * 0.95); // just under the budget: kept
    EXPECT_DOUBLE_EQ(detail.NextScale(true), shrunk);

    for (int i = 0; i < 10; ++i) // fast frames grow it back, up to full size
        detail.Record(detail.NextScale(true), Budget * 0.1);
    EXPECT_DOUBLE_EQ(detail.NextScale(true), 1);

    for (int i = 0; i < 10; ++i) // slow ones never take it under half
        detail.Record(0.5, Budget * 10);
    detail.Record(1, Budget * 8);
    EXPECT_DOUBLE_EQ(detail.NextScale(true), 0.5);
    EXPECT_DOUBLE_EQ(detail.NextScale(false), 1);
}

} // namespace
