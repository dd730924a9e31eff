// Asking the catalogue on the real main window in its shell: the galaxy table beside the view,
// sorted and linked with the view's selection both ways; gathering a subset with an Alt+drag
// box or lasso, shown, hidden and exported; the range filter dimming or hiding what lies outside,
// stems and labels with it; and the ruler between two galaxies.
#include "catalogue/GalaxyRuler.h"
#include "catalogue/GalaxySetReader.h"
#include "render/SceneView.h"
#include "tests/features/FeatureWindow.h"
#include "viewer/features/camera/CameraControl.h"
#include "viewer/features/find/FindByName.h"
#include "viewer/features/selection/GalaxyDetails.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/subsets/GalaxySubsets.h"
#include "viewer/features/galaxytable/GalaxyTable.h"
#include "viewer/features/galaxytable/GalaxyTableModel.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/ruler/RulerLine.h"
#include "viewer/features/input/ViewInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Mouse events on the view at points of the projected frame, with modifiers.
void SendMouse(TForm1& form, QEvent::Type type, QPointF framePoint, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Mapping the view's own origin gives where the view starts in the frame, so subtracting it
    // turns a frame point into a view point. If the origin maps to (0, 30), the frame point (100,
    // 130) is sent as (100, 100). This holds while the two differ by a shift alone.
    const QPointF local = framePoint - ViewPointToFrame(form, QPointF(0, 0));
    // The one point serves as both the local and the global position, so a handler reading the
    // global position gets view coordinates here, not screen ones.
    QMouseEvent event(type, local, local, button, buttons, modifiers);
    // sendEvent delivers at once and returns after the handlers have run. That lets a test check
    // the model on its next line, and lets the event live on the stack.
    QCoreApplication::sendEvent(ViewInputTarget(form), &event);
}

// Plays one drag with the left button: a press at the first point, moves through the later ones, a
// release at the last. points must hold at least one point, since front() and back() are undefined
// on an empty vector. With a single point there are no moves, which makes it a click.
void DragThrough(TForm1& form, const std::vector<QPointF>& points, Qt::KeyboardModifiers modifiers)
{
    SendMouse(form, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton, modifiers);
    // Starts at 1 because the press already stands at points[0]. A move names no button of its
    // own, but carries the left one as held, which is how Qt tells a drag from hovering.
    for (std::size_t i = 1; i < points.size(); ++i)
        SendMouse(form, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton, modifiers);
    // On a release the button is named as the one that changed, while the held buttons no longer
    // include it.
    SendMouse(form, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton, modifiers);
}

// A click is a drag through one point, so press and release fall on the same place with no move
// between them.
void ClickAt(TForm1& form, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    DragThrough(form, {at}, modifiers);
}

// Gives each test its own program directory and its own active window, so selection, subset, ruler
// and filter start afresh. Galaxies are named by index: 0 is "Near", 1 is "G2", 6 is "G7" and 7 is
// "Far". The helpers work out what a gesture should gather from projected positions, apart from
// the code that handles the gesture.
class GalaxySubsetsTest : public ::testing::Test {
protected:
    // Eight galaxies at known places, "Far" the farthest; one legend row.
    static std::unique_ptr<TFeatureWindow> ShownWindow(const FixtureDirectory& program)
    {
        FixtureSet set;
        set.Title = "Asked";
        set.Galaxies = FixtureGalaxies(8);
        set.Galaxies[0].Name = "Near";
        // The distances 0.5 and 40 are the ends of the set's range. The sorting test expects these
        // galaxies first and last, and the filter test expects exactly these two values offered as
        // its limits.
        set.Galaxies[0].Distance = 0.5;
        set.Galaxies[7].Name = "Far";
        set.Galaxies[7].Distance = 40;
        // Galaxy 3's label never shows, so tests of label visibility have to leave it out, and the
        // export test uses it to see that the mode is kept.
        set.Galaxies[3].LabelMode = "never";
        set.HasLegend = true;
        // The one legend text, "spiral", is what the CSV test later expects in the class field.
        set.Legend = {{"Blue", "spiral"}};
        // Active rather than just shown, because some tests send keys to the view and the find
        // field.
        return std::make_unique<TFeatureWindow>(program, "Asked", set, TWindowShown::Active);
    }
    TForm1& Form() const { return Window->Form(); }
    TViewer& Viewer() const { return *Window->Viewer; }
    TGalaxyTable& Table() const { return *Window->Features.Table; }
    TGalaxySubsets& Subsets() const { return *Window->Features.Subsets; }
    // Where a galaxy's sphere centre shows in the projected frame.
    QPointF ShownAt(int galaxy) const { return GalaxyShownAt(*Window, galaxy); }
    // A box around the given galaxies' shown centres, margin pixels wider, as its two corners.
    std::vector<QPointF> BoxAround(std::initializer_list<int> galaxies, double margin = 3) const
    {
        const QRectF box = BoxAroundGalaxies(*Window, galaxies, margin);
        return {box.topLeft(), box.center(), box.bottomRight()};
    }
    // Lists the live galaxies whose projected centres lie in the box, as the expected answer for a
    // box drag. The order is that of LiveGalaxyIndices(), and tests compare the list directly with
    // the model's subset and search it with binary_search, so it has to be ascending.
    std::vector<int> InsideBox(const std::vector<QPointF>& corners) const
    {
        std::vector<int> inside;
        // normalized() lets the corners come in either order; without it a box drawn up or to the
        // left would have a negative size.
        const QRectF box = QRectF(corners.front(), corners.back()).normalized();
        for (const int galaxy : Viewer().LiveGalaxyIndices())
            if (box.contains(ShownAt(galaxy)))
                inside.push_back(galaxy);
        return inside;
    }
    // Goes from the selected view rows back to galaxy indices, so the answer does not depend on
    // how the table is sorted or filtered.
    std::vector<int> TableSelectedGalaxies() const
    {
        std::vector<int> galaxies;
        for (const QModelIndex& row : Table().Table()->selectionModel()->selectedRows())
            galaxies.push_back(Table().Rows().GalaxyAt(row));
        // selectedRows() gives no useful order, so the indices are sorted to compare with lists
        // written in ascending order.
        std::sort(galaxies.begin(), galaxies.end());
        return galaxies;
    }
    // An ASSERT in a helper leaves the helper alone, not the test that called it, so a test goes
    // on after a failure here.
    void ShowTable() const
    {
        Table().ShowAction()->trigger();
        ASSERT_TRUE(Table().Dock()->isVisible());
        // Lets pending layout and paint events run, so that the widths and cell rectangles read
        // next are those of the table as laid out.
        QCoreApplication::processEvents();
    }
    // Clicks a row of the table as sorted now, with modifiers.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTableView& view = *Table().Table();
        // The row has to be scrolled into view before its rectangle is asked for, or the click
        // could land outside the visible viewport. visualRect() answers in viewport coordinates,
        // which is why the click goes to the viewport and not to the view.
        view.scrollTo(view.model()->index(row, 0));
        const QRect cell = view.visualRect(view.model()->index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // Must stand before Window: members are initialised in order of declaration and destroyed in
    // reverse, so the directory exists when the window is built from it and outlasts the window.
    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window = ShownWindow(Program);
};

TEST_F(GalaxySubsetsTest, TheTableStandsBesideTheViewAndSortsByAnyColumn)
{
    // The sizes are taken before the table is shown, as the test is about what showing it changes
    // and what it leaves alone.
    const QSize shell = Window->Shell->size();
    const QSize window = Form().size();
    const int viewWidth = Form().Viewport->width();
    const int stripHeight = Form().Layer3D1->height();
    EXPECT_EQ(Table().ShowAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    ShowTable();
    // The view gives the table its room; the window, and the strip across it, keep theirs.
    EXPECT_EQ(Window->Shell->size(), shell);
    EXPECT_EQ(Form().size(), window);
    EXPECT_EQ(Form().Layer3D1->width(), window.width());
    EXPECT_EQ(Form().Layer3D1->height(), stripHeight);
    EXPECT_LT(Form().Viewport->width(), viewWidth);
    // The view and the dock together fill the window's width exactly, so a gap, a margin or an
    // overlap between them would fail here.
    EXPECT_EQ(Form().Viewport->width() + Table().Dock()->width(), window.width());

    QTableView& view = *Table().Table();
    ASSERT_EQ(view.model()->rowCount(), 8);
    EXPECT_EQ(Table().Galaxies().headerData(TGalaxyTableModel::DistanceColumn, Qt::Horizontal).toString(),
              "Distance (Mpc)");
    view.sortByColumn(TGalaxyTableModel::DistanceColumn, Qt::DescendingOrder);
    // GalaxyInRow() turns a row as sorted now into a galaxy index, so the same row 0 answers 7 in
    // descending order and 0 in ascending order.
    EXPECT_EQ(Table().GalaxyInRow(0), 7); // "Far"
    view.sortByColumn(TGalaxyTableModel::DistanceColumn, Qt::AscendingOrder);
    EXPECT_EQ(Table().GalaxyInRow(0), 0); // "Near"
    // Below any distance in the set, so the first row passes and the later ones are compared with
    // their predecessor.
    double before = -1;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const double distance = Viewer().Galaxies.RecordsAsRead[Table().GalaxyInRow(row)].Distance;
        EXPECT_LE(before, distance) << "row " << row;
        before = distance;
    }

    // Lower case on purpose: "fa" has to find "Far", and no other row of the eight may match.
    Table().QuickFilter()->setText("fa");
    ASSERT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(Table().GalaxyInRow(0), 7);
}

// A set made from a catalogue table lists every column of the table after its own, numbers sorted
// as numbers; a set file shown next has none.
TEST(GalaxyTableColumnsTest, ATablesColumnsFollowTheSetsOwnAndGoWithIt)
{
    FixtureDirectory program;
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(3);
    TFeatureWindow window(program, "Listed", set);
    ASSERT_EQ(window.Features.Open->OpenFiles({QStringLiteral(TABLE_FIXTURES_DIRECTORY "/vizier-example.tsv")}), 1);
    TGalaxyTableModel& galaxies = window.Features.Table->Galaxies();
    // The table's six columns take the places from FixedColumnCount to FixedColumnCount + 5, in
    // the table's order. BT is the last of them, and the name is the third, at + 2.
    ASSERT_EQ(galaxies.columnCount(), TGalaxyTableModel::FixedColumnCount + 6);
    const int bt = TGalaxyTableModel::FixedColumnCount + 5;
    EXPECT_EQ(galaxies.headerData(bt, Qt::Horizontal).toString(), "BT (mag)");
    // Asked of the galaxy model itself, not of the view's sorted model, so row 0 is the first
    // galaxy as read, whatever the sorting.
    EXPECT_EQ(galaxies.data(galaxies.index(0, bt)).toString(), "4.36");
    EXPECT_EQ(galaxies.data(galaxies.index(0, TGalaxyTableModel::FixedColumnCount + 2)).toString(), "NGC 224");

    QTableView& view = *window.Features.Table->Table();
    view.sortByColumn(bt, Qt::AscendingOrder);
    // Magnitudes may be negative, so the start lies far below any of them; the -1 used for
    // distances would not do.
    double before = -1e300;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QModelIndex cell = view.model()->index(row, bt);
        if (cell.data().toString().isEmpty())
            continue;
        EXPECT_LE(before, cell.data().toString().toDouble()) << "row " << row;
        before = cell.data().toString().toDouble();
    }

    // Choosing the entry does not finish the job: the test presses the render button to show the
    // set, and then expects the extra columns to be gone.
    window.Form().CBxGalaxySet->setCurrentIndex(0);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    EXPECT_EQ(galaxies.columnCount(), TGalaxyTableModel::FixedColumnCount);
}

TEST_F(GalaxySubsetsTest, ARowClickedSelectsAndShowsItsGalaxyAndTheViewsSelectionFollowsBack)
{
    ShowTable();
    QTableView& view = *Table().Table();
    // Farthest first puts galaxy 7 in row 0, so a row number mistaken for a galaxy index would
    // select galaxy 0 and be noticed.
    view.sortByColumn(TGalaxyTableModel::DistanceColumn, Qt::DescendingOrder);
    ClickRow(0);
    EXPECT_EQ(Viewer().Selected(), 7);
    // One selected row is the selection and not a subset of one; a subset begins with the second
    // row.
    EXPECT_TRUE(Viewer().Subset().empty());

    // Selected in the view: the table's current and only selected row follows.
    Window->Features.Selection->Select(2);
    // The view's current index belongs to the sorted model, so it goes through Rows() to become a
    // galaxy index.
    EXPECT_EQ(Table().Rows().GalaxyAt(view.currentIndex()), 2);
    EXPECT_EQ(TableSelectedGalaxies(), std::vector<int>{2});
    Window->Features.Selection->ClearSelection();
    EXPECT_TRUE(TableSelectedGalaxies().empty());
}

TEST_F(GalaxySubsetsTest, SeveralRowsAreTheSubsetAndRowsHiddenByTheQuickFilterStayInIt)
{
    ShowTable();
    // The table is not sorted here, so rows and galaxy indices agree: rows 1 and 3 are galaxies 1
    // and 3. The plain click selects galaxy 1 and the Ctrl+click makes the two rows a subset.
    ClickRow(1);
    ClickRow(3, Qt::ControlModifier);
    EXPECT_EQ(Viewer().Subset(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Window->Features.Subsets->CountText(), "2 in subset");

    // "G2" and "G4" are rows 1 and 3; filtered to the G7/G8 names, a row added keeps them.
    Table().QuickFilter()->setText("G7");
    ASSERT_EQ(Table().Table()->model()->rowCount(), 1);
    ClickRow(0, Qt::ControlModifier);
    // The one row left by the filter is "G7", galaxy 6. Rows 1 and 3 are hidden and so cannot be
    // selected in the view, yet the subset must keep them: {1, 3} becomes {1, 3, 6}, not {6}.
    EXPECT_EQ(Viewer().Subset(), (std::vector<int>{1, 3, 6}));
    Table().QuickFilter()->clear();
    EXPECT_EQ(TableSelectedGalaxies(), (std::vector<int>{1, 3, 6}));

    // The subset set in the model shows as the selected rows; emptied, the selected galaxy's row.
    Viewer().SetSubset({0, 5});
    EXPECT_EQ(TableSelectedGalaxies(), (std::vector<int>{0, 5}));
    // Galaxy 1, from the first click, is still the selected one although the subset {0, 5} does
    // not hold it. The next step relies on this: with the subset emptied, the table falls back to
    // that galaxy's row.
    ASSERT_EQ(Viewer().Selected(), 1);
    Viewer().SetSubset({});
    EXPECT_EQ(TableSelectedGalaxies(), std::vector<int>{1});
}

TEST_F(GalaxySubsetsTest, AnAltDragBoxGathersEveryDepthShiftAddsCtrlRemovesAndTheCameraStaysStill)
{
    const TCameraPose pose = Viewer().Camera();
    const std::vector<QPointF> box = BoxAround({1, 2});
    // The expected list is worked out from the projection and not written as {1, 2}, because
    // galaxies at other depths may project into the same box and have to be gathered too.
    const std::vector<int> inside = InsideBox(box);
    ASSERT_GE(inside.size(), 2u);
    DragThrough(Form(), box, Qt::AltModifier);
    EXPECT_EQ(Viewer().Subset(), inside);
    // A left drag without Alt may belong to the camera, so the pose taken before the drag must be
    // unchanged after it.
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
    const auto count = Window->Shell->findChild<QLabel*>("SubsetCount");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QString("%1 in subset").arg(inside.size()));

    // The box around galaxy 7 may catch others as well, even some already in the subset, so the
    // full list is taken as the expected addition.
    const std::vector<int> far = InsideBox(BoxAround({7}));
    DragThrough(Form(), BoxAround({7}), Qt::AltModifier | Qt::ShiftModifier);
    std::vector<int> both = inside;
    both.insert(both.end(), far.begin(), far.end());
    std::sort(both.begin(), both.end());
    // unique() drops just neighbouring duplicates, so the list is sorted first. For example {1, 2,
    // 7} joined with {2, 7} sorts to {1, 2, 2, 7, 7} and ends as {1, 2, 7}.
    both.erase(std::unique(both.begin(), both.end()), both.end());
    EXPECT_EQ(Viewer().Subset(), both);

    DragThrough(Form(), box, Qt::AltModifier | Qt::ControlModifier);
    // What remains after Ctrl is the union less everything in the first box, including a galaxy
    // that both boxes held.
    std::vector<int> left;
    for (const int galaxy : both)
        if (!std::binary_search(inside.begin(), inside.end(), galaxy))
            left.push_back(galaxy);
    EXPECT_EQ(Viewer().Subset(), left);

    // An Alt+click on nothing empties it.
    ClickAt(Form(), QPointF(30, ViewFrameSize(Form()).height() - 30), Qt::AltModifier);
    EXPECT_TRUE(Viewer().Subset().empty());
    // isHidden() asks about the label's own state, whereas isVisible() would also be false when a
    // parent is not shown.
    EXPECT_TRUE(count->isHidden());
}

TEST_F(GalaxySubsetsTest, ALassoGathersWhatItsOutlineEncloses)
{
    Subsets().SetShape(TGalaxySubsets::TShape::Lasso);
    const QPointF centre = ShownAt(2);
    std::vector<QPointF> loop;
    // Steps 0 to 24 make 25 points, 15 degrees apart. The last falls on the first again, at a full
    // turn, so the outline is closed.
    for (int step = 0; step <= 24; ++step) {
        const double angle = step * 2 * M_PI / 24;
        // A circle six pixels in radius around galaxy 2's shown centre.
        loop.push_back(centre + QPointF(6 * std::cos(angle), 6 * std::sin(angle)));
    }
    // The events are sent one by one instead of through DragThrough(), because the outline has to
    // be counted while the button is still down.
    SendMouse(Form(), QEvent::MouseButtonPress, loop.front(), Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    for (const QPointF& point : loop)
        SendMouse(Form(), QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    EXPECT_GT(Subsets().ShapeSegmentsShown(), 8); // drawn while it is being drawn
    SendMouse(Form(), QEvent::MouseButtonRelease, loop.back(), Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    // Galaxy 2 is at the middle of the loop and has to be in it; others may be there too if they
    // project inside.
    EXPECT_TRUE(std::binary_search(Viewer().Subset().begin(), Viewer().Subset().end(), 2));
    // Half a pixel more than the radius of 6, to allow for rounding of the points on the way.
    for (const int galaxy : Viewer().Subset())
        EXPECT_LT(QLineF(ShownAt(galaxy), centre).length(), 6.5) << galaxy;
}

TEST_F(GalaxySubsetsTest, ShowOnlyHideAndShowAllHideTheirGalaxiesWithStemsAndLabels)
{
    Viewer().SetSubset({1, 2});
    Subsets().ShowOnlyAction()->trigger();
    EXPECT_EQ(Viewer().SubsetView(), TViewer::TSubsetView::OnlySubset);
    for (const int galaxy : Viewer().LiveGalaxyIndices()) {
        const bool member = galaxy == 1 || galaxy == 2;
        // Sphere and stem are asked whether they show in the scene, which has to be true for
        // galaxies 1 and 2 and false for the other six.
        EXPECT_EQ(Viewer().GalaxySpheres[galaxy]->VisibleInScene(), member) << galaxy;
        EXPECT_EQ(Viewer().GalaxyStems[galaxy]->VisibleInScene(), member) << galaxy;
        if (galaxy != 3) { // its label never shows
            EXPECT_EQ(Viewer().GalaxyLabels[galaxy]->VisibleInScene(), member) << galaxy;
        }
    }
    // A hidden galaxy is not picked.
    EXPECT_EQ(Window->Features.Selection->GalaxyAt(ShownAt(5)), std::nullopt);

    // The subset is still {1, 2}, so hiding it is the reverse of the view before: galaxy 1 goes
    // and galaxy 5 comes back.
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
    EXPECT_EQ(Viewer().GalaxySpheres[1]->Emphasis(), TEmphasis::Normal);
}

TEST_F(GalaxySubsetsTest, TheRangeFilterDimsOrHidesWhatLiesOutsideWithStemsAndLabels)
{
    // The call returns with the dialog open, so the test can fill in the fields and press OK
    // itself.
    Subsets().AskForFilter();
    QDialog* dialog = Subsets().FilterDialog();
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

    // Both limits count as inside: a galaxy at exactly 2 or 5 is in range.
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
    // The loop above proves both outcomes only if some galaxies are dimmed and some are not.
    // "Near" at 0.5 and "Far" at 40 fall outside 2 to 5, which secures the first half.
    ASSERT_GT(dimmed, 0);
    ASSERT_LT(dimmed, 8);

    // The fields found the first time are used again, which needs the dialog to be the same object
    // when it is asked for a second time. The limits are entered again, so the test does not
    // depend on what reopening leaves in them.
    Subsets().AskForFilter();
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

    Subsets().ClearFilterAction()->trigger();
    for (const int galaxy : Viewer().LiveGalaxyIndices())
        EXPECT_TRUE(Viewer().GalaxySpheres[galaxy]->VisibleInScene()) << galaxy;
}

TEST_F(GalaxySubsetsTest, TheSubsetExportsAsCsvAndAsASetFileThatReadsBackEqual)
{
    // Chosen to cover the edges: the nearest galaxy, the one whose label is set never to show, and
    // the farthest.
    Viewer().SetSubset({0, 3, 7});
    QTemporaryDir folder;
    const QString setPath = folder.filePath("subset.txt");
    Subsets().ExportSubset(setPath, TGalaxySubsets::TExportFormat::SetFile);
    auto read = std::make_unique<GalaxySet>();
    ReadGalaxySet(setPath.toStdString(), Program.Path().toStdString(), *read);
    const GalaxySet& shown = Viewer().Galaxies;
    ASSERT_EQ(read->GalaxyCount, 3);
    EXPECT_EQ(read->Title, "Subset of 3 galaxies from \u201C" + shown.Title + "\u201D");
    EXPECT_EQ(read->LegendCount, shown.LegendCount);
    EXPECT_EQ(read->LegendTexts[0], shown.LegendTexts[0]);
    EXPECT_EQ(read->DefaultColour, shown.DefaultColour);
    EXPECT_EQ(read->CameraZ, shown.CameraZ);
    // The file numbers its galaxies anew, so its galaxy i is compared with galaxy subset[i] of the
    // shown set: 0 with 0, 1 with 3 and 2 with 7.
    const int subset[] = {0, 3, 7};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int galaxy = subset[i];
        EXPECT_EQ(read->Names[i], shown.Names[galaxy]);
        // Angles and distances are compared exactly, so the export has to write enough digits for
        // the same double to be read back.
        EXPECT_EQ(read->RecordsAsRead[i].FirstAngle, shown.RecordsAsRead[galaxy].FirstAngle);
        EXPECT_EQ(read->RecordsAsRead[i].SecondAngle, shown.RecordsAsRead[galaxy].SecondAngle);
        EXPECT_EQ(read->RecordsAsRead[i].Distance, shown.RecordsAsRead[galaxy].Distance);
        EXPECT_EQ(read->Colours[i], shown.Colours[galaxy]);
        EXPECT_EQ(read->LabelModes[i], shown.LabelModes[galaxy]);
        EXPECT_EQ(read->LineModes[i], shown.LineModes[galaxy]);
    }

    const QString csvPath = folder.filePath("subset.csv");
    Subsets().ExportSubset(csvPath, TGalaxySubsets::TExportFormat::Csv);
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The line break that ends the last row would leave an empty piece after it; dropping empty
    // pieces leaves the header and three rows, four lines.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Name,Right ascension (h),Declination (deg),Distance (Mpc),Class");
    EXPECT_TRUE(lines[1].startsWith("Near,0,-80,0.5,spiral")) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].startsWith("Far,")) << lines[3].toStdString();
}

// A set shown with a map exports a set file that names the same map, and reads back with it from
// another folder (the map found in the program's) as from the program's own.
TEST(SubsetExportTest, TheSetFileNamesTheShownSetsMapAndReadsBackWithIt)
{
    FixtureDirectory program;
    program.WriteMap("Sky map", 64);
    FixtureSet set;
    set.Title = "Mapped";
    set.Map = "Sky map";
    set.SecondGridOn = "yes";
    set.Galaxies = FixtureGalaxies(5);
    TFeatureWindow window(program, "Mapped", set);
    const GalaxySet& shown = window.Viewer->Galaxies;
    ASSERT_TRUE(shown.HasBackgroundMap);
    window.Viewer->SetSubset({1, 4});

    QTemporaryDir elsewhere;
    // The same export is tried in a folder without the map and in the program's own. The path is
    // joined without a separator, so Path() has to end in one.
    for (const QString& path : {elsewhere.filePath("subset.txt"), program.Path() + "subset.txt"}) {
        SCOPED_TRACE(path.toStdString());
        window.Features.Subsets->ExportSubset(path, TGalaxySubsets::TExportFormat::SetFile);
        auto read = std::make_unique<GalaxySet>();
        ReadGalaxySetBesideOrInProgram(path.toStdString(), program.Path().toStdString(), *read);
        ASSERT_EQ(read->GalaxyCount, 2);
        EXPECT_TRUE(read->HasBackgroundMap);
        EXPECT_EQ(read->BackgroundMapFile, shown.BackgroundMapFile);
        EXPECT_FALSE(read->BackgroundMapPicture.isNull()); // cut to the subset's own grid
        EXPECT_EQ(read->SecondGridOn, shown.SecondGridOn);
        // The map can be found in both places, so the status must not ask for it to be copied.
        EXPECT_FALSE(window.Status().contains("copy its map")) << window.Status().toStdString();
    }

    // Where the map cannot be found from the file, the status says what it needs.
    QTemporaryDir otherProgram;
    // Parts the program's directory from the one holding the map. The map is then neither beside
    // the exported file nor in the program's directory, and the message has to name it.
    window.Viewer->ProgramDirectory = otherProgram.path() + "/";
    window.Viewer->MapDirectory = program.Path();
    window.Features.Subsets->ExportSubset(elsewhere.filePath("moved.txt"), TGalaxySubsets::TExportFormat::SetFile);
    EXPECT_TRUE(window.Status().endsWith("; copy its map Sky map.txt (and its picture) beside it to open it"))
        << window.Status().toStdString();
}

// A table's class written over two lines names one class, and a table's file name may hold a line
// break: the set file of a subset holds each on one line, with spaces, and reads back.
TEST(SubsetExportTest, TextsOverSeveralLinesAreWrittenOnOneAndReadBack)
{
    FixtureDirectory program;
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(2);
    TFeatureWindow window(program, "Listed", set);
    QTemporaryDir folder;
    const QString table = folder.filePath("Two\nlines.csv");
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Rows A and B write the same class with different line breaks, CR LF and LF, inside quotes.
    // Both become "Barred spiral", so with E0 the legend has two rows and not three.
    file.write("name,ra,dec,distance,class\nA,1,2,3,\"Barred\r\nspiral\"\nB,4,5,6,\"Barred\nspiral\"\nC,7,8,9,E0\n");
    // Closing writes out what is buffered, so the program reads the whole table when it opens the
    // file.
    file.close();
    ASSERT_EQ(window.Features.Open->OpenFiles({table}), 1) << ShownErrorMessages().join("\n").toStdString();
    const GalaxySet& shown = window.Viewer->Galaxies;
    ASSERT_EQ(shown.LegendCount, 2);
    EXPECT_EQ(shown.LegendTexts[0], "Barred spiral");

    window.Viewer->SetSubset({0, 1, 2});
    const QString exported = folder.filePath("subset.txt");
    window.Features.Subsets->ExportSubset(exported, TGalaxySubsets::TExportFormat::SetFile);
    auto read = std::make_unique<GalaxySet>();
    ReadGalaxySet(exported.toStdString(), program.Path().toStdString(), *read);
    EXPECT_EQ(read->Title, "Subset of 3 galaxies from \u201CTwo lines\u201D");
    ASSERT_EQ(read->GalaxyCount, 3);
    ASSERT_EQ(read->LegendCount, 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(read->LegendTexts[row], shown.LegendTexts[row]) << row;
    // Colour follows class: A and B share theirs after the round trip, while C, of class E0, has
    // another.
    EXPECT_EQ(read->Colours[0], read->Colours[1]);
    EXPECT_NE(read->Colours[0], read->Colours[2]);
}

TEST(SubsetCsvTextTest, FieldsWithCommasQuotesOrLineBreaksAreQuoted)
{
    auto set = std::make_unique<GalaxySet>();
    set->GalaxyCount = 2;
    set->Names[0] = "Plain";
    set->Names[1] = "Sculptor, \"the\" galaxy";
    // The order {1, 0} is the order of the rows written, so the name with the comma and quotes
    // comes right after the header.
    const std::string text = SubsetCsvText(*set, {1, 0});
    const std::string second = text.substr(text.find('\n') + 1);
    // rfind() with position 0 can match at the start alone, so this asks whether the row begins
    // with the field. The field is put in quotes, and each quote inside it is doubled.
    EXPECT_EQ(second.rfind("\"Sculptor, \"\"the\"\" galaxy\",", 0), 0u) << second;
    // The line break before the name and the comma after it show that a plain name is written
    // without quotes.
    EXPECT_NE(text.find("\nPlain,"), std::string::npos);
}

// A text a spreadsheet would take for a formula is written behind a "'", whatever white space
// comes before its sign and in full-width signs too; numbers and angles, signed ones included, stay
// as they are, in the set's columns and a table's alike.
TEST(SubsetCsvTextTest, TextsThatWouldStartAFormulaAreEscapedAndNumbersAndAnglesAreNot)
{
    struct TCase {
        const char* Name;
        const char* Written; // the name's field as the CSV has it
    };
    // A sign at the start is not enough to decide: "-12.5" is a number and stays, while "-2+3" is
    // not one and is escaped. "+10 50 50.2" reads as an angle and stays, but "-10 50 61" has 61
    // seconds, is no angle, and is escaped. Where quotes are needed as well, the "'" goes inside
    // them.
    const TCase cases[] = {{"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
                           {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
                           {"-2+3", "'-2+3"},
                           {"@SUM(1)", "'@SUM(1)"},
                           {"\t=1", "'\t=1"},
                           {"\r=1", "\"'\r=1\""},
                           {"-12.5", "-12.5"},
                           {"+7e-3", "+7e-3"},
                           {"NGC 253", "NGC 253"},
                           {"a=b", "a=b"},
                           {"   =1+1", "'   =1+1"},
                           {"  +cmd", "'  +cmd"},
                           {"\u00A0=1", "'\u00A0=1"},
                           {"\u200B=1", "'\u200B=1"},
                           {"\u3000\uFEFF@SUM(1)", "'\u3000\uFEFF@SUM(1)"},
                           {"\uFF1D1+1", "'\uFF1D1+1"},
                           {"\uFF0Bcmd", "'\uFF0Bcmd"},
                           {"+10 50 50.2", "+10 50 50.2"},
                           {"-05:23:12", "-05:23:12"},
                           {"+41d16m09s", "+41d16m09s"},
                           {" -12.5", " -12.5"},
                           {"-10 50 61", "'-10 50 61"}};
    auto set = std::make_unique<GalaxySet>();
    set->GalaxyCount = int(std::size(cases));
    std::vector<int> all;
    // The column's title starts with "=" too, as headers are escaped by the same rule. This column
    // fills Texts and the next fills Numbers, to try both kinds.
    TExtraColumn notes{"=note", "", {}, {}};
    TExtraColumn velocity{"v", "km/s", {}, {}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        set->Names[i] = cases[i].Name;
        // Negative numbers in the set's own columns, to show that their minus sign is not taken
        // for a formula's.
        set->RecordsAsRead[i] = {1.5, -45.25, -12.5};
        notes.Texts.append(QString::fromUtf8(cases[i].Name));
        velocity.Numbers.push_back(-300.5);
        all.push_back(int(i));
    }
    const QString text = QString::fromStdString(SubsetCsvText(*set, all, {notes, velocity}));
    // Splitting at "\n" alone keeps the case with a carriage return on one line, so line numbers
    // still match the cases.
    const QStringList lines = text.split('\n');
    ASSERT_GE(lines.size(), qsizetype(std::size(cases)) + 1);
    EXPECT_TRUE(lines[0].endsWith(",'=note,v (km/s)")) << lines[0].toStdString();
    int line = 1;
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        // A field with a carriage return takes its quotes, and the line break stays in them.
        const QString written = QString::fromUtf8(row.Written);
        // The two commas in a row enclose the class, empty here. The same text stands in the name
        // column and in the notes column, and has to be written alike in both.
        const QString expected = written + ",1.5,-45.25,-12.5,," + written + ",-300.5";
        EXPECT_EQ(lines[line], expected);
        ++line;
    }
}

// A set file of the subset reads back as the same galaxies, those shown without a label among them,
// in any data system and unit.
TEST(SubsetSetFileTextTest, ReadsBackAsTheSameGalaxiesWhateverTheSetsSystemAndUnit)
{
    FixtureSet fixture;
    fixture.Galaxies = FixtureGalaxies(4);
    // The star at the start makes the reader give the galaxy the name " ", as checked below. The
    // export has to write something that reads back as that same blank name.
    fixture.Galaxies[1].Name = "*hidden label";
    // Fifteen digits, so a distance written with a shorter default precision would not read back
    // equal.
    fixture.Galaxies[2].Distance = 0.123456789012345;
    testfiles::SetFile file = SetFileOf(fixture);
    file.Header[6] = "kpc";
    file.Header[7] = "Galactic";
    auto shown = std::make_unique<GalaxySet>();
    ReadGalaxySetFromText(file.Text(), "shown.txt", "/nowhere/", *shown);
    ASSERT_EQ(shown->Names[1], " ");

    auto read = std::make_unique<GalaxySet>();
    // Galaxy 0 is left out, so the galaxies move down by one: the one read as 0 is galaxy 1 of the
    // shown set, hence i + 1 below.
    ReadGalaxySetFromText(SubsetSetFileText(*shown, {1, 2, 3}), "subset.txt", "/nowhere/", *read);
    ASSERT_EQ(read->GalaxyCount, 3);
    EXPECT_EQ(read->DataUnit, shown->DataUnit);
    EXPECT_EQ(read->DataSystem, shown->DataSystem);
    EXPECT_EQ(read->DisplayUnit, shown->DisplayUnit);
    EXPECT_EQ(read->DisplaySystem, shown->DisplaySystem);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->Names[i], shown->Names[i + 1]);
        EXPECT_EQ(read->RecordsAsRead[i].FirstAngle, shown->RecordsAsRead[i + 1].FirstAngle);
        EXPECT_EQ(read->RecordsAsRead[i].Distance, shown->RecordsAsRead[i + 1].Distance);
    }
}

TEST_F(GalaxySubsetsTest, ShiftClickMeasuresFromTheSelectedGalaxyAndEscapeClearsTheRuler)
{
    TGalaxySelection& selection = *Window->Features.Selection;
    ClickAt(Form(), ShownAt(1));
    ASSERT_EQ(Viewer().Selected(), 1);
    // With Shift the click ends the ruler at galaxy 7 and leaves the selection at galaxy 1, where
    // the ruler starts.
    ClickAt(Form(), ShownAt(7), Qt::ShiftModifier);
    EXPECT_EQ(Viewer().Selected(), 1);
    EXPECT_EQ(Viewer().RulerFrom(), 1);
    EXPECT_EQ(Viewer().RulerTo(), 7);

    const TRulerLine& ruler = *Window->Features.Ruler;
    ASSERT_TRUE(ruler.Line());
    EXPECT_TRUE(ruler.Line()->Visible());
    const TPoint3D from = Viewer().GalaxySpheres[1]->Position.Point();
    const TPoint3D to = Viewer().GalaxySpheres[7]->Position.Point();
    const QVector3D ends[] = {{from.X, from.Y, from.Z}, {to.X, to.Y, to.Z}};
    // The line's depth is its length, so it must equal the distance between the two sphere
    // centres, within the rounding of floats.
    EXPECT_NEAR(ruler.Line()->Depth(), (ends[1] - ends[0]).length(), 1e-4);
    // The line's axis (its local z) runs from one sphere to the other.
    const QVector3D axis = ruler.Line()->AbsoluteMatrix().mapVector(QVector3D(0, 0, 1)).normalized();
    // The dot product of two unit vectors is 1 or -1 when they are parallel. Its absolute value is
    // taken because the line may run from either end.
    EXPECT_NEAR(std::abs(QVector3D::dotProduct(axis, (ends[1] - ends[0]).normalized())), 1, 1e-4);
    EXPECT_TRUE(ruler.Label()->Text().contains("Mpc"));

    // The expected text comes from the same measure and wording functions, so the check is that
    // panel and clipboard show this measure, not that its numbers are right.
    const QString expected = QString::fromStdString(RulerText(MeasureBetween(Viewer().Galaxies, 1, 7)));
    EXPECT_EQ(selection.DetailsText(), expected);
    EXPECT_TRUE(selection.PanelFields().startsWith("From\nG2\nTo\nFar\nAngular separation (deg)\n"));
    selection.CopyAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    // The key goes to the view's own window, as the view's input target is a QWindow and not a
    // widget.
    QTest::keyClick(qobject_cast<QWindow*>(ViewInputTarget(Form())), Qt::Key_Escape);
    // -1 stands for no galaxy: the ruler is gone.
    EXPECT_EQ(Viewer().RulerTo(), -1);
    EXPECT_FALSE(ruler.Line()->Visible());
    EXPECT_EQ(Viewer().Selected(), 1); // the ruler went first
    EXPECT_EQ(selection.DetailsText().toStdString(), GalaxyDetailsText(Viewer().Galaxies, 1));
}

// The ruler's measure is read wherever it falls: a galaxy's sphere standing in front of it (here one
// put right where the measure is, larger than it) does not hide it; nor does one hide the title and
// the caption.
TEST_F(GalaxySubsetsTest, TheRulersMeasureShowsOverASphereInFrontOfIt)
{
    Viewer().SetSelected(1);
    Viewer().SetRuler(1, 7);
    const TText3D& label = *Window->Features.Ruler->Label();
    ASSERT_TRUE(label.Visible());
    // The label's own origin mapped through its matrix gives its place in the scene, where the
    // sphere is put next.
    const QVector3D centre = label.AbsoluteMatrix().map(QVector3D());
    TSphere& sphere = *Viewer().GalaxySpheres[4];
    // Half as wide again as the label at its drawn scale, so the sphere covers the text to both
    // sides.
    const float side = 1.5f * label.Width() * label.Scale.X();
    sphere.Position.SetPoint(centre.x(), centre.y(), centre.z());
    sphere.SetWidth(side);
    sphere.SetHeight(side);
    sphere.SetDepth(side);
    sphere.SetOwnColor(0xFFFF0000);

    const QSize size(900, 600);
    const QImage picture = RenderScenePicture(Form(), size, 1);
    // Projected with the same size as the picture was drawn in, so the result can be used as a
    // pixel position in it.
    const std::optional<QVector3D> place = Form().Camera1->ProjectToWindow(centre, size);
    ASSERT_TRUE(place);
    // The measure's light cyan within the red disc, around where the measure stands.
    int measure = 0;
    // Searches 61 by 13 pixels around the projected centre, enough to meet the letters without
    // knowing exactly where they fall.
    for (int y = int(place->y()) - 6; y <= int(place->y()) + 6; ++y)
        for (int x = int(place->x()) - 30; x <= int(place->x()) + 30; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // Light cyan is strong in green and blue and weaker in red. The red sphere fails on
            // green and blue, and white fails on red, so neither is counted.
            measure += colour.green() > 150 && colour.blue() > 150 && colour.red() < 160;
        }
    EXPECT_GT(measure, 20) << "the measure's text over the sphere";

    // The title and the caption stand over the scene as the legend does, a sphere filling the
    // whole view behind them.
    sphere.Position.SetPoint(Form().Dummy1->Position.X(), Form().Dummy1->Position.Y(), Form().Dummy1->Position.Z());
    sphere.SetWidth(80);
    sphere.SetHeight(80);
    sphere.SetDepth(80);
    const QImage covered = RenderScenePicture(Form(), size, 1);
    // Makes sure the sphere does cover the middle of the picture; otherwise the texts would be
    // checked against a background they do not have to beat.
    ASSERT_GT(covered.pixelColor(size.width() / 2, size.height() / 2).red(), 100) << "the sphere fills the view";
    for (const TText3D* text : {Viewer().TitleText.get(), Viewer().GridCaptionText.get()}) {
        SCOPED_TRACE(text->Text().toStdString());
        int white = 0;
        // The text's position is taken as its centre in the picture's pixels, so the search goes
        // half its width to both sides and 8 rows up and down. qGray() of pure red is 255 * 11 /
        // 32, or 87, far below 200, so the sphere itself is not counted.
        for (int y = int(text->Position.Y()) - 8; y <= int(text->Position.Y()) + 8; ++y)
            for (int x = int(text->Position.X() - text->Width() / 2); x < int(text->Position.X() + text->Width() / 2); ++x)
                white += qGray(covered.pixel(x, y)) > 200;
        EXPECT_GT(white, 20);
    }
}

TEST_F(GalaxySubsetsTest, ShiftEnterInFindMeasuresToTheNamedGalaxy)
{
    TFindByName& find = *Window->Features.Find;
    find.FindAndShow("Near");
    ASSERT_EQ(Viewer().Selected(), 0);
    // Lower case again, as the search has to find "Far" whatever the case typed.
    find.Field()->setText("far");
    QTest::keyClick(find.Field(), Qt::Key_Return, Qt::ShiftModifier);
    // Shift+Enter leaves "Near" selected and makes it the ruler's start, just as a Shift+click in
    // the view does.
    EXPECT_EQ(Viewer().Selected(), 0);
    EXPECT_EQ(Viewer().RulerFrom(), 0);
    EXPECT_EQ(Viewer().RulerTo(), 7);
    // A new selection ends it.
    Window->Features.Selection->Select(4);
    EXPECT_EQ(Viewer().RulerTo(), -1);
}

} // namespace
