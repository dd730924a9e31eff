// View > Tidy Labels on the real window: off at first, remembered between runs, and ranking the
// galaxies' labels by their modes while the direction and scale-bar labels stay untidied.
#include "app/headless/ExportSet.h"
#include "viewer/features/labels/TidyLabels.h"
#include "viewer/features/export/ExportPicture.h"
#include "viewer/features/selection/GalaxyPicking.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks label tidying on a set of thirty galaxies, three of them at one position so that their
// labels compete for the same room. Before a test runs, the fixture clears the stored settings and
// writes this set. Most tests then open a window, switch tidying on, let the labels settle and
// read the resulting placement, comparing it with what can be picked or what is drawn in a
// picture. Others look at the menu action, the ranking alone, or an export made without a window
// of the test's own.
class TidyLabelsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ShownErrorMessages().clear();
        // The tidy switch is remembered in between windows, and the tests toggle it rather than
        // set it. A value left over from an earlier test would make the first trigger switch
        // tidying off.
        QSettings().clear();
        FixtureSet set;
        set.Title = "Crowded";
        set.Galaxies = FixtureGalaxies(30);
        // Two galaxies nearly on one spot, so that their labels cover each other.
        set.Galaxies[0].LabelMode = "always";
        set.Galaxies[1].LabelMode = "never";
        // This galaxy keeps the fixture's own label mode, so it ranks as Tidied and may be left
        // out, while galaxy 0 on the same spot must show.
        set.Galaxies[2].RightAscension = set.Galaxies[0].RightAscension;
        set.Galaxies[2].Declination = set.Galaxies[0].Declination;
        set.Galaxies[2].Distance = set.Galaxies[0].Distance;
        // A third one there whose label must show: it is moved aside.
        set.Galaxies[4].LabelMode = "always";
        // Galaxies 0 and 4 both insist on their labels at one position, so neither can be dropped
        // and one has to be offset. The picking and picture tests need at least one such moved
        // label.
        set.Galaxies[4].RightAscension = set.Galaxies[0].RightAscension;
        set.Galaxies[4].Declination = set.Galaxies[0].Declination;
        set.Galaxies[4].Distance = set.Galaxies[0].Distance;
        Program.WriteSet("Crowded", set);
        Program.WriteList({"Crowded"});
    }

    // Switches tidy labels on in window and waits until the view has settled by itself: a pass,
    // then the fades.
    static const TLabelPlacement& TidyAndSettle(TFeatureWindow& window)
    {
        TForm1& form = window.Form();
        // A toggle: the window must come with tidying off.
        window.Features.Tidy->TidyAction()->trigger();
        // The fixed wait comes before the poll because a poll made at once could find nothing
        // settling before the first pass has begun.
        QTest::qWait(int(2 * TLabelPlacement::FadeMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Viewport->LabelsSettling(); }, 5000)) << "labels still settle";
        // The reference is to the renderer's own placement, so it holds only while the window
        // lives, and it shows later passes too, as after a hover.
        return form.Viewport->Renderer()->LabelPlacement();
    }

    FixtureDirectory Program;
};

// Three windows are opened one after another, each of the first two closed by its block before the
// next is built, so the state can only travel through what was stored.
TEST_F(TidyLabelsTest, OffAtFirstSwitchedFromTheViewMenuAndRememberedBetweenRuns)
{
    {
        TFeatureWindow window(Program);
        QAction* tidy = window.Features.Tidy->TidyAction();
        EXPECT_FALSE(tidy->isChecked());
        EXPECT_EQ(tidy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        EXPECT_TRUE(window.Shell->findChildren<QAction*>().contains(tidy));
        tidy->trigger();
        EXPECT_TRUE(tidy->isChecked());
    }
    {
        TFeatureWindow window(Program);
        EXPECT_TRUE(window.Features.Tidy->TidyAction()->isChecked()) << "remembered";
        // Switching off here makes the last window prove that off is stored as well as on; it
        // would otherwise still find the remembered on.
        window.Features.Tidy->TidyAction()->trigger();
    }
    TFeatureWindow window(Program);
    EXPECT_FALSE(window.Features.Tidy->TidyAction()->isChecked());
}

TEST_F(TidyLabelsTest, GalaxyLabelsAreRankedByTheirModesAndNoOtherTextIsTidied)
{
    TFeatureWindow window(Program);
    const TForm1& form = window.Form();
    std::vector<const TText3D*> texts = {ShownViewer().GalaxyLabels[0].get(), ShownViewer().GalaxyLabels[2].get(), ShownViewer().GalaxyLabels[3].get(),
                                         form.Text3D1.get(),    form.Text3D2.get(),    ShownViewer().TitleText.get()};
    std::vector<TLabelRank> ranks;
    // Each rank answers to the text at the same place in the list. Galaxy 0 is Always by its mode,
    // galaxy 2 has no claim and is Tidied, and galaxy 3 is Favoured because its label is passed as
    // the selected one. The last three are not galaxy labels.
    TTidyLabels::RankLabels(ShownViewer(), texts, ranks, ShownViewer().GalaxyLabels[3].get());
    EXPECT_EQ(ranks,
              (std::vector<TLabelRank>{TLabelRank::Always, TLabelRank::Tidied, TLabelRank::Favoured,
                                       TLabelRank::Untidied, TLabelRank::Untidied, TLabelRank::Untidied}));
    // A hovered galaxy's label as well as the selected one's.
    TTidyLabels::RankLabels(ShownViewer(), texts, ranks, ShownViewer().GalaxyLabels[3].get(), ShownViewer().GalaxyLabels[2].get());
    // These are places in the list, not galaxy numbers: 1 is galaxy 2's label, Tidied a moment
    // ago, and 2 is galaxy 3's. The second call must replace the earlier ranks, not add to them.
    EXPECT_EQ(ranks[1], TLabelRank::Favoured);
    EXPECT_EQ(ranks[2], TLabelRank::Favoured);
}

TEST_F(TidyLabelsTest, AHoveredGalaxysLabelLeftOutByTidyingComesForward)
{
    // Two galaxies side by side whose long names cover each other.
    FixtureSet set;
    set.Title = "Pair";
    set.Galaxies = FixtureGalaxies(3);
    set.Galaxies[0].Name = "The First Of Two Galaxies Side By Side";
    set.Galaxies[1].Name = "The Second Of Two Galaxies Side By Side";
    for (FixtureGalaxy& galaxy : set.Galaxies) {
        galaxy.RightAscension = 6;
        galaxy.Declination = 0;
    }
    set.Galaxies[2].RightAscension = 18; // across the scene, which is fitted to the set
    // Right ascension is in hours, so 0.02 h is 0.3 degrees: close enough for long names to
    // overlap, yet far enough apart to hover over one sphere.
    set.Galaxies[1].RightAscension = 6.02;
    set.Galaxies[1].Distance = 1;
    TFeatureWindow window(Program, "Pair", set, TWindowShown::Shown);
    TForm1& form = window.Form();
    const TLabelPlacement& placement = TidyAndSettle(window);
    // Finds a label by its pointer on every call, so no index is carried over from one pass to the
    // next. If the label is absent the test is marked failed and entry 0 stands in.
    const auto placed = [&](int galaxy) {
        for (std::size_t i = 0; i < placement.Count(); ++i)
            if (placement.Key(i) == ShownViewer().GalaxyLabels[std::size_t(galaxy)].get())
                return i;
        ADD_FAILURE() << "galaxy " << galaxy << "'s label is not placed";
        return std::size_t(0);
    };
    // Which of the two wins is not prescribed. If galaxy 0's label shows, the one left out is 1,
    // otherwise 0, and the two assertions confirm that exactly one shows.
    const int left = placement.Shown(placed(0)) ? 1 : 0; // the one left out
    ASSERT_FALSE(placement.Shown(placed(left)));
    ASSERT_TRUE(placement.Shown(placed(1 - left)));

    // The hidden label offers nothing to point at, so the pointer goes to the sphere: its origin
    // taken into the scene, then projected to a point in the view.
    const QVector3D centre = ShownViewer().GalaxySpheres[std::size_t(left)]->AbsoluteMatrix().map(QVector3D());
    const auto point = form.Camera1->ProjectToWindow(centre, form.Viewport->FrameSize());
    ASSERT_TRUE(point);
    window.Features.Selection->HoverAt(point->toPointF());
    ASSERT_EQ(window.Features.Selection->Hovered(), left);
    QTest::qWait(int(2 * TLabelPlacement::FadeMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Viewport->LabelsSettling(); }, 5000)) << "labels still settle";
    EXPECT_EQ(placement.Rank(placed(left)), TLabelRank::Favoured);
    EXPECT_TRUE(placement.Shown(placed(left)));
    EXPECT_EQ(placement.Alpha(placed(left)), 1.0f);
    EXPECT_FALSE(placement.Shown(placed(1 - left))) << "it gives way";
}

TEST_F(TidyLabelsTest, OnTheWindowNoTidiedLabelCoversAnotherNorTheToolbarStrip)
{
    TFeatureWindow window(Program, false, true);
    const TLabelPlacement& placement = TidyAndSettle(window);
    EXPECT_EQ(placement.ExcludedTopPixels(), 90.0f) << "the strip's height over the view";
    ASSERT_GT(placement.Count(), 0u);
    std::size_t always = 0;
    for (std::size_t i = 0; i < placement.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(placement.Key(i), ShownViewer().GalaxyLabels[1].get())
            << "a label hidden by its mode is not drawn at all";
        if (placement.Key(i) == ShownViewer().GalaxyLabels[0].get()) {
            ++always;
            EXPECT_TRUE(placement.Shown(i));
        }
        // Labels that must show may overlap, so only those ranked Tidied are held to the rule.
        // They must keep clear of Always and Favoured labels too, but not of Untidied text.
        if (!placement.Shown(i) || placement.Rank(i) != TLabelRank::Tidied)
            continue;
        EXPECT_GE(placement.Rect(i).top(), 90.0);
        for (std::size_t j = 0; j < placement.Count(); ++j) {
            if (j != i && placement.Shown(j) && placement.Rank(j) != TLabelRank::Untidied) {
                EXPECT_FALSE(placement.Rect(i).intersects(placement.Rect(j))) << "covers label " << j;
            }
        }
    }
    // Without this count the loop would pass even if galaxy 0's label had never been placed.
    EXPECT_EQ(always, 1u);
}

TEST_F(TidyLabelsTest, AGalaxyIsPickedByItsLabelWhereTidyingDrawsItAndNotWhereItHidesIt)
{
    TFeatureWindow window(Program, false, true);
    TForm1& form = window.Form();
    const TLabelPlacement& placement = TidyAndSettle(window);
    const TPickView view(*form.Camera1, form.Viewport->FrameSize());
    TPickTargets targets;
    const std::vector<TPickTarget>& seen = targets.Gather(ShownViewer(), &placement);
    int moved = 0, hidden = 0;
    for (std::size_t i = 0; i < placement.Count(); ++i) {
        const auto target = std::find_if(seen.begin(), seen.end(), [&](const TPickTarget& candidate) {
            return ShownViewer().GalaxyLabels[std::size_t(candidate.Index)].get() == placement.Key(i);
        });
        if (target == seen.end())
            continue; // not a galaxy's label
        SCOPED_TRACE(target->Index);
        TPickTarget labelOnly = *target;
        // With the sphere out of the copy, a hit can only come from the label.
        labelOnly.SphereShown = false;
        const QRectF drawn = placement.Rect(i);
        if (!placement.Shown(i)) {
            ++hidden;
            // An offset label counts only if it no longer covers the centre of its own place. A
            // label 100 wide shifted sideways by 30 spans 30 to 130 and still holds the old centre
            // at 50, so picking there would rightly find it; shifted by 60 it does not.
            EXPECT_FALSE(target->LabelShown);
        } else if (!placement.Offset(i).isNull() && !drawn.contains(placement.OwnRect(i).center())) {
            ++moved;
            EXPECT_EQ(PickGalaxy({labelOnly}, view, drawn.center()), target->Index);
            EXPECT_EQ(PickGalaxy({labelOnly}, view, placement.OwnRect(i).center()), std::nullopt);
        }
    }
    // Both counts must be reached, or the branches above might never have been tested.
    EXPECT_GE(moved, 1) << "the third galaxy's label on the first one's spot";
    EXPECT_GE(hidden, 1) << "the second galaxy's label there";
}

TEST_F(TidyLabelsTest, AnExportedPictureShowsTheLabelsAsTidyingPlacesThem)
{
    TFeatureWindow window(Program, false, true);
    TForm1& form = window.Form();
    const QSize frame = form.Viewport->FrameSize();
    // Taken before tidying is switched on, at the same size and scale as the later picture, so
    // that one rectangle covers the same pixels in both.
    const QImage untidy = RenderScenePicture(form, frame, 1);
    const TLabelPlacement& placement = TidyAndSettle(window);
    const QImage tidy = RenderScenePicture(form, frame, 1);

    // Counts pixels with a grey above 96 strictly inside the rectangle: for a top of 10 and a
    // bottom of 20, rows 11 to 19.
    const auto lit = [](const QImage& picture, const QRectF& rect) {
        int count = 0;
        for (int y = int(rect.top()) + 1; y < int(rect.bottom()); ++y)
            for (int x = int(rect.left()) + 1; x < int(rect.right()); ++x)
                count += qGray(picture.pixel(x, y)) > 96;
        return count;
    };
    // Where a label moved aside is drawn: its ink in the picture, more than untidied labels left.
    int moved = 0, inked = 0;
    for (std::size_t i = 0; i < placement.Count(); ++i)
        if (!placement.Offset(i).isNull()) {
            ++moved;
            // Taking the difference cancels whatever was already bright there, such as a sphere.
            // With 50 bright pixels tidied and 10 untidied, the gain of 40 passes 20 and adds one.
            inked += lit(tidy, placement.Rect(i)) - lit(untidy, placement.Rect(i)) > 20;
        }
    EXPECT_GE(moved, 1);
    EXPECT_EQ(inked, moved);
    // Where labels the tidying leaves out covered each other, less ink.
    int before = 0, after = 0;
    // Summed over all the labels left out, since a neighbour's ink may still cross a single one's
    // place.
    for (std::size_t i = 0; i < placement.Count(); ++i)
        if (!placement.Shown(i)) {
            before += lit(untidy, placement.OwnRect(i));
            after += lit(tidy, placement.OwnRect(i));
        }
    EXPECT_LT(after, before);
    EXPECT_EQ(form.Viewport->Renderer()->LabelPlacement().Count(), placement.Count()) << "the view untouched";
}

TEST_F(TidyLabelsTest, ExportWithTidyLabelsWritesTheSetsFirstFrameTidied)
{
    QTemporaryDir pictures;
    const QString set = Program.Path() + QStringLiteral("Crowded.txt");
    const QString untidyPath = pictures.filePath(QStringLiteral("untidy.png"));
    const QString tidyPath = pictures.filePath(QStringLiteral("tidy.png"));
    ExportSetPicture(set, untidyPath, 1, QSize(640, 400));
    // Only the last argument differs in effect from the export above, so any difference between
    // the pictures comes from tidying.
    ExportSetPicture(set, tidyPath, 1, QSize(640, 400), true);
    const QImage untidy(untidyPath);
    const QImage tidy(tidyPath);
    ASSERT_EQ(tidy.size(), QSize(640, 400));
    EXPECT_EQ(untidy.size(), tidy.size());
    EXPECT_NE(tidy, untidy);
    // The labels' half of the difference: the legend and caption are never tidied.
    EXPECT_EQ(tidy.copy(0, 0, 300, 40), untidy.copy(0, 0, 300, 40));
}

} // namespace
