// TLabelPlacement without a window: which labels a pass shows, in which order they win, where the
// ones that must show go when their place is taken, what is kept from one pass to the next, and how
// the fades run.
#include "render/LabelPlacement.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QSizeF Window(800, 600);
constexpr float FadeTolerance = 1e-4f;

// Keys that tell labels apart: the addresses of a table's entries.
const char LabelKeys[512] = {};

TLabelCandidate Label(int key, QRectF rect, TLabelRank rank = TLabelRank::Tidied, float distance = 10)
{
    return {&LabelKeys[key], rect, distance, rank};
}

std::vector<bool> ShownOf(const TLabelPlacement& placement)
{
    std::vector<bool> shown;
    for (std::size_t i = 0; i < placement.Count(); ++i)
        shown.push_back(placement.Shown(i));
    return shown;
}

TEST(LabelPlacementTest, ShownLabelsCoverNoOtherAndEveryLabelLeftOutHitsAShownOne)
{
    // A crowd of labels of mixed sizes over the window, some of them Always.
    QRandomGenerator random(11);
    std::vector<TLabelCandidate> labels;
    for (int i = 0; i < 400; ++i) {
        const double height = 7 + random.bounded(20);
        const QRectF rect(random.bounded(760.0), 100 + random.bounded(480.0), height * 3, height);
        labels.push_back(Label(i, rect, i % 40 == 0 ? TLabelRank::Always : TLabelRank::Tidied,
                               float(random.bounded(100.0))));
    }
    TLabelPlacement placement;
    placement.Place(labels, Window, 0);
    const QRectF windowRect(QPointF(0, 0), Window);
    int shown = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        const bool always = labels[i].Rank == TLabelRank::Always;
        if (always) {
            EXPECT_TRUE(placement.Shown(i)) << "an Always label shows whatever it covers";
        }
        shown += placement.Shown(i);
        bool hitsShown = false;
        for (std::size_t j = 0; j < labels.size(); ++j) {
            if (j == i || !placement.Shown(j))
                continue;
            const bool bothAlways = always && labels[j].Rank == TLabelRank::Always;
            const QRectF grown = placement.Rect(i).adjusted(-TLabelPlacement::Margin, -TLabelPlacement::Margin,
                                                            TLabelPlacement::Margin, TLabelPlacement::Margin);
            if (placement.Shown(i) && !bothAlways) {
                EXPECT_FALSE(grown.intersects(placement.Rect(j))) << "covers label " << j;
            }
            hitsShown = hitsShown || grown.intersects(placement.Rect(j));
        }
        if (!placement.Shown(i) && windowRect.contains(labels[i].Rect)) {
            EXPECT_TRUE(hitsShown) << "left out though it had room";
        }
    }
    EXPECT_GT(shown, 40);
    EXPECT_LT(shown, 300);
}

struct TPairCase {
    const char* Name;
    TLabelCandidate First; // placed over Second
    TLabelCandidate Second;
    bool FirstShown;
    bool SecondShown;
};

void PrintTo(const TPairCase& row, std::ostream* out)
{
    *out << row.Name;
}

class LabelPlacementPairTest : public ::testing::TestWithParam<TPairCase> {};

TEST_P(LabelPlacementPairTest, TheRightLabelWins)
{
    const TPairCase& row = GetParam();
    TLabelPlacement placement;
    placement.SetExcludedTop(90);
    placement.Place({row.First, row.Second}, Window, 0);
    EXPECT_EQ(placement.Shown(0), row.FirstShown);
    EXPECT_EQ(placement.Shown(1), row.SecondShown);
}

const QRectF Middle(300, 300, 60, 12);
const QRectF Taller(310, 296, 90, 18);
const QRectF NearbyApart(300, 300 + 12 + TLabelPlacement::Margin + 1, 60, 12);
const QRectF WithinMargin(300, 300 + 12 + TLabelPlacement::Margin - 1, 60, 12);

INSTANTIATE_TEST_SUITE_P(
    Priorities, LabelPlacementPairTest,
    ::testing::Values(TPairCase{"TallerWins", Label(0, Middle), Label(1, Taller), false, true},
                      TPairCase{"NearerWinsAmongEquals", Label(0, Middle, TLabelRank::Tidied, 20),
                                Label(1, Middle.translated(5, 2), TLabelRank::Tidied, 10), false, true},
                      TPairCase{"FavouredWinsOverTaller", Label(0, Middle, TLabelRank::Favoured),
                                Label(1, Taller), true, false},
                      TPairCase{"FavouredGoesAsideForAlways", Label(0, Middle, TLabelRank::Always),
                                Label(1, Taller, TLabelRank::Favoured), true, true},
                      TPairCase{"AlwaysCoversAlways", Label(0, Middle, TLabelRank::Always),
                                Label(1, Taller, TLabelRank::Always), true, true},
                      TPairCase{"UntidiedIsNeitherHiddenNorInTheWay", Label(0, Middle, TLabelRank::Untidied),
                                Label(1, Taller), true, true},
                      TPairCase{"ApartBeyondTheMargin", Label(0, Middle), Label(1, NearbyApart), true, true},
                      TPairCase{"WithinTheMargin", Label(0, Middle), Label(1, WithinMargin), true, false},
                      TPairCase{"TooSmallToRead",
                                Label(0, QRectF(20, 200, 30, TLabelPlacement::ReadableHeight - 0.5)),
                                Label(1, QRectF(20, 300, 30, TLabelPlacement::ReadableHeight)), false, true},
                      TPairCase{"UnderTheToolbarStrip", Label(0, QRectF(20, 85, 60, 12)),
                                Label(1, QRectF(20, 90, 60, 12)), false, true},
                      TPairCase{"OutsideTheWindowOrBehindTheEye", Label(0, QRectF(810, 200, 60, 12)),
                                Label(1, QRectF()), false, false}),
    [](const ::testing::TestParamInfo<TPairCase>& info) { return std::string(info.param.Name); });

TEST(LabelPlacementTest, ALabelShownStaysWhileItFitsAndNewOnesTakeTheirOrder)
{
    TLabelPlacement placement;
    placement.Place({Label(0, Middle)}, Window, 0);
    ASSERT_TRUE(placement.Shown(0));
    // A taller label turning up over it does not push it out; it moves a little with the view.
    placement.Place({Label(0, Middle.translated(2, 1)), Label(1, Taller)}, Window, 200);
    EXPECT_EQ(ShownOf(placement), (std::vector<bool>{true, false}));
    // Once the first has left the screen, the other takes its place; and the order of the labels
    // in the list may change without losing what each was.
    placement.Place({Label(1, Taller), Label(0, QRectF(-100, 300, 60, 12))}, Window, 400);
    EXPECT_EQ(ShownOf(placement), (std::vector<bool>{true, false}));
}

TEST(LabelPlacementTest, AHeapOfAlwaysLabelsIsSpreadAroundItsPlaceWithinReachAndTheWindow)
{
    // Ten Always labels on one spot (a group of galaxies seen from afar), and a tidied one there.
    const QRectF spot(360, 120, 80, 12);
    std::vector<TLabelCandidate> labels;
    for (int i = 0; i < 10; ++i)
        labels.push_back(Label(i, spot, TLabelRank::Always, float(i)));
    labels.push_back(Label(10, spot.translated(30, 0)));
    TLabelPlacement placement;
    placement.SetExcludedTop(90);
    placement.Place(labels, Window, 0);

    EXPECT_EQ(placement.Offset(0), QPointF()) << "the nearest keeps its place";
    EXPECT_EQ(placement.Offset(1), QPointF(0, -(spot.height() + TLabelPlacement::Margin)))
        << "the next goes a row up, the nearest free place";
    EXPECT_FALSE(placement.Shown(10));
    const QRectF window(QPointF(0, 90), QPointF(Window.width(), Window.height()));
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(placement.Shown(i));
        EXPECT_EQ(placement.Rect(i), placement.OwnRect(i).translated(placement.Offset(i)));
        EXPECT_TRUE(window.contains(placement.Rect(i))) << "in the window, clear of the strip";
        EXPECT_LE(std::abs(placement.Offset(i).y()),
                  TLabelPlacement::AsideRows * (spot.height() + TLabelPlacement::Margin) + 1e-3);
        EXPECT_LE(std::abs(placement.Offset(i).x()),
                  TLabelPlacement::AsideHalfWidths * (spot.width() + TLabelPlacement::Margin) / 2 + 1e-3);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(placement.Rect(i).intersects(placement.Rect(j))) << "covers label " << j;
    }
}

TEST(LabelPlacementTest, ALabelMovedAsideStaysThereWhileItFitsAndWithoutRoomAlwaysStaysAndFavouredGoes)
{
    const float row = float(Middle.height()) + TLabelPlacement::Margin;
    const auto atop = Label(1, Middle.translated(0, -row), TLabelRank::Always, 2);
    const auto moved = Label(2, Middle, TLabelRank::Always, 3);
    TLabelPlacement placement;
    // Its place and the row above are taken: it goes a row down.
    placement.Place({Label(0, Middle, TLabelRank::Always, 1), atop, moved}, Window, 0);
    ASSERT_EQ(placement.Offset(1), QPointF());
    ASSERT_EQ(placement.Offset(2), QPointF(0, row));
    // The row above is free again, but it stays below, carried along with the view.
    placement.Place({Label(0, Middle.translated(2, 0), TLabelRank::Always, 1), moved}, Window, 200);
    EXPECT_EQ(placement.Offset(1), QPointF(0, row));

    // A window with no place aside: the Always label covers the other, the Favoured one is left out.
    const QSizeF small(100, 40);
    const QRectF filling(10, 14, 80, 12);
    placement.Place({Label(0, filling, TLabelRank::Always, 1), Label(2, filling, TLabelRank::Always, 2),
                     Label(3, filling, TLabelRank::Favoured)},
                    small, 400);
    EXPECT_EQ(ShownOf(placement), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(placement.Offset(1), QPointF());
}

TEST(LabelPlacementTest, ALabelMovedAsideKeepsClearOfTheSpheresNearByElseTakesTheNearestFreePlace)
{
    const float row = float(Middle.height()) + TLabelPlacement::Margin;
    const std::vector<TLabelCandidate> heap = {Label(0, Middle, TLabelRank::Always, 1),
                                               Label(1, Middle, TLabelRank::Always, 2)};
    // A sphere over the row above: the row below is as near and clear.
    const QRectF aboveSphere(Middle.center().x() - 5, Middle.top() - row, 10, 10);
    TLabelPlacement placement;
    placement.Place(heap, Window, 0, {aboveSphere});
    EXPECT_EQ(placement.Offset(1), QPointF(0, row));
    // Spheres over every place within reach: the nearest place free of labels, sphere or not.
    TLabelPlacement crowded;
    crowded.Place(heap, Window, 0, {Middle.adjusted(-200, -100, 200, 100)});
    EXPECT_EQ(crowded.Offset(1), QPointF(0, -row));
    EXPECT_TRUE(crowded.Shown(1));
}

TEST(LabelPlacementTest, LabelsFadeInAndOutOverTheFadeTime)
{
    TLabelPlacement placement;
    // Switched on: every label was shown, so the one left out fades away from full.
    placement.Place(
        {Label(0, Taller), Label(1, Middle), Label(2, QRectF(20, 400, 60, 12), TLabelRank::Always)}, Window,
        1000);
    placement.Advance(1000);
    EXPECT_EQ(placement.Alpha(0), 1.0f);
    EXPECT_EQ(placement.Alpha(1), 1.0f);
    EXPECT_TRUE(placement.Fading());
    placement.Advance(1000 + TLabelPlacement::FadeMs / 2);
    EXPECT_NEAR(placement.Alpha(1), 0.5f, FadeTolerance);
    placement.Advance(1000 + TLabelPlacement::FadeMs);
    EXPECT_EQ(placement.Alpha(1), 0.0f);
    EXPECT_EQ(placement.Alpha(2), 1.0f);
    EXPECT_FALSE(placement.Fading());

    // A label new to the scene fades in; one that loses its room fades out, from where it was.
    EXPECT_FALSE(placement.PassDue(1000 + TLabelPlacement::PassIntervalMs - 1));
    EXPECT_TRUE(placement.PassDue(1000 + TLabelPlacement::PassIntervalMs));
    const double next = 1000 + TLabelPlacement::FadeMs;
    placement.Place({Label(0, Taller), Label(1, Middle), Label(3, QRectF(600, 400, 60, 12))}, Window, next);
    placement.Advance(next + TLabelPlacement::FadeMs / 4);
    EXPECT_NEAR(placement.Alpha(2), 0.25f, FadeTolerance);
    EXPECT_EQ(placement.Alpha(0), 1.0f);
    placement.Place(
        {Label(1, Middle, TLabelRank::Favoured), Label(0, Taller), Label(3, QRectF(600, 400, 60, 12))},
        Window, next + TLabelPlacement::FadeMs / 4);
    placement.Advance(next + TLabelPlacement::FadeMs / 2);
    EXPECT_NEAR(placement.Alpha(0), 0.25f, FadeTolerance) << "the favoured label came";
    EXPECT_NEAR(placement.Alpha(1), 0.75f, FadeTolerance);
    EXPECT_NEAR(placement.Alpha(2), 0.5f, FadeTolerance);
}

} // namespace
