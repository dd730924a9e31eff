// Gathering a subset on the real main window in its shell with an Alt+drag box or lasso, shown
// alone or hidden; and the range filter dimming or hiding what lies outside, stems and labels with it.
#include "tests/features/GalaxiesInView.h"
#include "render/SceneView.h"
#include "viewer/features/selection/GalaxySelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using GalaxySubsetsTest = GalaxiesInViewTest;

// Each step starts from the subset the step before left, so their order matters: the plain box
// sets it, Shift joins the far box to it, Ctrl takes the first box out again, and the last click
// empties it.
TEST_F(GalaxySubsetsTest, AnAltDragBoxGathersEveryDepthShiftAddsCtrlRemovesAndTheCameraStaysStill)
{
    // Taken before any drag, since an Alt+drag must gather without turning the scene. The still
    // camera also keeps the box, worked out once from projected positions, good for the Ctrl drag
    // further down.
    const TCameraPose pose = Viewer().Camera();
    const std::vector<QPointF> box = BoxAround({1, 2});
    const std::vector<int> inside = InsideBox(box);
    ASSERT_GE(inside.size(), 2u);
    DragThrough(Form(), box, Qt::AltModifier);
    // Vectors compare element by element, so the subset has to hold the same galaxies in the same
    // order, not merely as many.
    EXPECT_EQ(Viewer().Subset(), inside);
    EXPECT_TRUE(Viewer().Camera() == pose);
    EXPECT_EQ(Subsets().ShapeSegmentsShown(), 0); // the outline goes with the drag
    for (const int galaxy : inside) {
        EXPECT_EQ(Viewer().GalaxySpheres[galaxy]->Emphasis(), TEmphasis::Highlighted);
        EXPECT_EQ(Viewer().GalaxyLabels[galaxy]->Emphasis(), TEmphasis::Highlighted);
    }
    // The others step back beside them, so that a subset of pale galaxies shows too.
    for (const int galaxy : Viewer().LiveGalaxyIndices())
        if (!Viewer().InSubset(galaxy)) {
            EXPECT_EQ(Viewer().GalaxySpheres[galaxy]->Emphasis(), TEmphasis::Muted) << galaxy;
            EXPECT_EQ(Viewer().GalaxyStems[galaxy]->Emphasis(), TEmphasis::Muted) << galaxy;
        }
    // The pointer is kept to the end of the test, where the same label must have been hidden once
    // the subset is empty.
    const auto count = Window->Shell->findChild<QLabel*>("SubsetCount");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QString("%1 in subset").arg(inside.size()));

    const std::vector<int> far = InsideBox(BoxAround({7}));
    DragThrough(Form(), BoxAround({7}), Qt::AltModifier | Qt::ShiftModifier);
    std::vector<int> both = inside;
    // The far box may also cover galaxies of the first one. Sorting brings such doubles side by
    // side, which std::unique needs: {1, 2} with {2, 7} becomes {1, 2, 2, 7} and then {1, 2, 7}.
    both.insert(both.end(), far.begin(), far.end());
    std::sort(both.begin(), both.end());
    both.erase(std::unique(both.begin(), both.end()), both.end());
    EXPECT_EQ(Viewer().Subset(), both);

    DragThrough(Form(), box, Qt::AltModifier | Qt::ControlModifier);
    std::vector<int> left;
    // What Ctrl should leave is the union without the first box: from {1, 2, 7} without {1, 2}
    // only 7 stays. The binary search needs the first box's galaxies in ascending order.
    for (const int galaxy : both)
        if (!std::binary_search(inside.begin(), inside.end(), galaxy))
            left.push_back(galaxy);
    EXPECT_EQ(Viewer().Subset(), left);

    // An Alt+click on nothing empties it.
    ClickAt(Form(), QPointF(30, ViewFrameSize(Form()).height() - 30), Qt::AltModifier);
    EXPECT_TRUE(Viewer().Subset().empty());
    EXPECT_TRUE(count->isHidden());
}

TEST_F(GalaxySubsetsTest, ALassoGathersWhatItsOutlineEncloses)
{
    // The shape has to be chosen before the press, as the drag that follows is meant to draw a
    // lasso and not a box.
    Subsets().SetShape(TGalaxySubsets::TShape::Lasso);
    const QPointF centre = ShownAt(2);
    std::vector<QPointF> loop;
    // Steps 0 and 24 fall on the same point, so the 25 points, 15 degrees apart, close a circle of
    // 6 pixels round galaxy 2. Step 6, for example, lies at offset (0, 6).
    for (int step = 0; step <= 24; ++step) {
        const double angle = step * 2 * M_PI / 24;
        loop.push_back(centre + QPointF(6 * std::cos(angle), 6 * std::sin(angle)));
    }
    // The events are sent one by one so that the outline can be looked at between the last move
    // and the release. A move names no button of its own but reports the left one as held; the
    // release names the left one and reports none held.
    SendMouse(Form(), QEvent::MouseButtonPress, loop.front(), Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    for (const QPointF& point : loop)
        SendMouse(Form(), QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    EXPECT_GT(Subsets().ShapeSegmentsShown(), 8); // drawn while it is being drawn
    SendMouse(Form(), QEvent::MouseButtonRelease, loop.back(), Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    // Only galaxy 2 is sure to be enclosed; others may project into the same circle, so membership
    // is checked and not the whole subset.
    EXPECT_TRUE(std::binary_search(Viewer().Subset().begin(), Viewer().Subset().end(), 2));
    // No point of the loop is further than 6 pixels from the centre, so nothing enclosed can be
    // either; the extra half pixel is slack.
    for (const int galaxy : Viewer().Subset())
        EXPECT_LT(QLineF(ShownAt(galaxy), centre).length(), 6.5) << galaxy;
}

TEST_F(GalaxySubsetsTest, ShowOnlyHideAndShowAllHideTheirGalaxiesWithStemsAndLabels)
{
    // The subset is set directly, so this test depends on no drag and knows its members exactly.
    Viewer().SetSubset({1, 2});
    Subsets().ShowOnlyAction()->trigger();
    EXPECT_EQ(Viewer().SubsetView(), TViewer::TSubsetView::OnlySubset);
    for (const int galaxy : Viewer().LiveGalaxyIndices()) {
        const bool member = galaxy == 1 || galaxy == 2;
        EXPECT_EQ(Viewer().GalaxySpheres[galaxy]->VisibleInScene(), member) << galaxy;
        EXPECT_EQ(Viewer().GalaxyStems[galaxy]->VisibleInScene(), member) << galaxy;
        if (galaxy != 3) { // its label never shows
            EXPECT_EQ(Viewer().GalaxyLabels[galaxy]->VisibleInScene(), member) << galaxy;
        }
    }
    // A hidden galaxy is not picked.
    EXPECT_EQ(Window->Features.Selection->GalaxyAt(ShownAt(5)), std::nullopt);

    // Hide follows Show only with no Show all between them, so it must replace that view: galaxy
    // 5, hidden until now, comes back while galaxy 1 goes.
    Subsets().HideAction()->trigger();
    EXPECT_FALSE(Viewer().GalaxySpheres[1]->VisibleInScene());
    EXPECT_TRUE(Viewer().GalaxySpheres[5]->VisibleInScene());
    Subsets().ShowAllAction()->trigger();
    for (const int galaxy : Viewer().LiveGalaxyIndices())
        EXPECT_TRUE(Viewer().GalaxySpheres[galaxy]->VisibleInScene()) << galaxy;

    // A new set shows whole, with no subset.
    Form().BtnRender->click();
    EXPECT_TRUE(Viewer().Subset().empty());
    EXPECT_EQ(Viewer().SubsetView(), TViewer::TSubsetView::All);
    // Galaxy 1 was a member until the render, so a highlight left over from the old subset would
    // show here.
    EXPECT_EQ(Viewer().GalaxySpheres[1]->Emphasis(), TEmphasis::Normal);
}

TEST_F(GalaxySubsetsTest, TheRangeFilterDimsOrHidesWhatLiesOutsideWithStemsAndLabels)
{
    RangeFilter().AskForFilter();
    // The dialog and the fields found in it are used again for the second filter below, so the
    // same dialog has to outlive its OK button. The call that opens it must also return while it
    // is open, or the test could not fill it in.
    QDialog* dialog = RangeFilter().FilterDialog();
    ASSERT_TRUE(dialog);
    auto* quantity = dialog->findChild<QComboBox*>("Quantity");
    auto* minimum = dialog->findChild<QDoubleSpinBox*>("Minimum");
    auto* maximum = dialog->findChild<QDoubleSpinBox*>("Maximum");
    auto* hide = dialog->findChild<QCheckBox*>("HideOutside");
    ASSERT_TRUE(quantity && minimum && maximum && hide);
    EXPECT_EQ(quantity->currentText(), "Distance");
    EXPECT_DOUBLE_EQ(minimum->value(), 0.5); // the whole range offered
    EXPECT_DOUBLE_EQ(maximum->value(), 40);
    minimum->setValue(2);
    maximum->setValue(5);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    // The expectation comes straight from the distances as read, with both ends included: a galaxy
    // at exactly 2 or 5 is in range, one at 5.1 is not.
    const auto inRange = [this](int galaxy) {
        const double distance = Viewer().Galaxies.RecordsAsRead[galaxy].Distance;
        return distance >= 2 && distance <= 5;
    };
    int dimmed = 0;
    for (const int galaxy : Viewer().LiveGalaxyIndices()) {
        const TEmphasis expected = inRange(galaxy) ? TEmphasis::Normal : TEmphasis::Dimmed;
        EXPECT_EQ(Viewer().GalaxySpheres[galaxy]->Emphasis(), expected) << galaxy;
        EXPECT_EQ(Viewer().GalaxyStems[galaxy]->Emphasis(), expected) << galaxy;
        EXPECT_EQ(Viewer().GalaxyLabels[galaxy]->Emphasis(), expected) << galaxy;
        dimmed += inRange(galaxy) ? 0 : 1;
    }
    // Some galaxies must lie outside the range, and fewer than eight, so that the checks do not
    // pass on a filter that dims nothing or everything.
    ASSERT_GT(dimmed, 0);
    ASSERT_LT(dimmed, 8);

    RangeFilter().AskForFilter();
    // Only the switch differs from the first filter. The limits are entered again so that the
    // result does not hang on what the dialog shows when it is reopened.
    hide->setChecked(true);
    minimum->setValue(2);
    maximum->setValue(5);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    for (const int galaxy : Viewer().LiveGalaxyIndices()) {
        EXPECT_EQ(Viewer().GalaxySpheres[galaxy]->VisibleInScene(), inRange(galaxy)) << galaxy;
        EXPECT_EQ(Viewer().GalaxyStems[galaxy]->VisibleInScene(), inRange(galaxy)) << galaxy;
    }
    // A box drawn over hidden galaxies gathers none of them.
    DragThrough(Form(), {QPointF(0, 0), QPointF(ViewFrameSize(Form()).width(), ViewFrameSize(Form()).height())},
                Qt::AltModifier);
    for (const int galaxy : Viewer().Subset())
        EXPECT_TRUE(inRange(galaxy)) << galaxy;

    // Clearing follows the hiding filter, so it has to bring hidden galaxies back and not just
    // undo the dimming.
    RangeFilter().ClearFilterAction()->trigger();
    for (const int galaxy : Viewer().LiveGalaxyIndices())
        EXPECT_TRUE(Viewer().GalaxySpheres[galaxy]->VisibleInScene()) << galaxy;
}

} // namespace
