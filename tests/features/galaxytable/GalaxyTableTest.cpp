// The galaxy table beside the view on the real main window in its shell: sorted by any column,
// filtered by name, a catalogue table's columns after the set's own, and linked with the view's
// selection and the subset both ways.
#include "tests/features/GalaxiesInView.h"
#include "render/SceneView.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/selection/GalaxySelection.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <vector>

namespace {

using GalaxyTableTest = GalaxiesInViewTest;

TEST_F(GalaxyTableTest, TheTableStandsBesideTheViewAndSortsByAnyColumn)
{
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
    EXPECT_EQ(Form().Viewport->width() + Table().Dock()->width(), window.width());

    QTableView& view = *Table().Table();
    ASSERT_EQ(view.model()->rowCount(), 8);
    EXPECT_EQ(Table().Galaxies().headerData(TGalaxyTableModel::DistanceColumn, Qt::Horizontal).toString(),
              "Distance (Mpc)");
    view.sortByColumn(TGalaxyTableModel::DistanceColumn, Qt::DescendingOrder);
    EXPECT_EQ(Table().GalaxyInRow(0), 7); // "Far"
    view.sortByColumn(TGalaxyTableModel::DistanceColumn, Qt::AscendingOrder);
    EXPECT_EQ(Table().GalaxyInRow(0), 0); // "Near"
    double before = -1;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const double distance = Viewer().Galaxies.RecordsAsRead[Table().GalaxyInRow(row)].Distance;
        EXPECT_LE(before, distance) << "row " << row;
        before = distance;
    }

    Table().QuickFilter()->setText("fa");
    ASSERT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(Table().GalaxyInRow(0), 7);
}

// A heading wider than its column shows how it starts: the narrow heading's left part is the wide
// heading's left part, not the middle of the name.
TEST_F(GalaxyTableTest, AHeadingWiderThanItsColumnShowsItsStart)
{
    ShowTable();
    QTableView& view = *Table().Table();
    QHeaderView& header = *view.horizontalHeader();
    const int column = TGalaxyTableModel::DistanceColumn; // "Distance (Mpc)"
    header.moveSection(header.visualIndex(column), 0);    // dragged first, as a person may
    const auto leftOfHeading = [&](int width) {
        header.resizeSection(column, width);
        view.horizontalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const QImage picture = header.grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        const int left = header.sectionViewportPosition(column);
        EXPECT_GE(left, 0) << "the heading is in sight";
        return picture.copy(QRect(QPoint(int((left + 2) * ratio), 0), QSize(int(40 * ratio), picture.height())));
    };
    const QImage wide = leftOfHeading(400);
    const QImage narrow = leftOfHeading(70);
    int ink = 0;
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); ++x)
            ink += qGray(wide.pixel(x, y)) < 128;
    ASSERT_GT(ink, 10) << "letters are there to compare";
    EXPECT_EQ(narrow, wide) << "the heading's first letters stand at its left in both";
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
    ASSERT_EQ(galaxies.columnCount(), TGalaxyTableModel::FixedColumnCount + 6);
    const int bt = TGalaxyTableModel::FixedColumnCount + 5;
    EXPECT_EQ(galaxies.headerData(bt, Qt::Horizontal).toString(), "BT (mag)");
    EXPECT_EQ(galaxies.data(galaxies.index(0, bt)).toString(), "4.36");
    EXPECT_EQ(galaxies.data(galaxies.index(0, TGalaxyTableModel::FixedColumnCount + 2)).toString(), "NGC 224");

    QTableView& view = *window.Features.Table->Table();
    view.sortByColumn(bt, Qt::AscendingOrder);
    double before = -1e300;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QModelIndex cell = view.model()->index(row, bt);
        if (cell.data().toString().isEmpty())
            continue;
        EXPECT_LE(before, cell.data().toString().toDouble()) << "row " << row;
        before = cell.data().toString().toDouble();
    }

    window.Form().CBxGalaxySet->setCurrentIndex(0);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    EXPECT_EQ(galaxies.columnCount(), TGalaxyTableModel::FixedColumnCount);
}

TEST_F(GalaxyTableTest, ARowClickedSelectsAndShowsItsGalaxyAndTheViewsSelectionFollowsBack)
{
    ShowTable();
    QTableView& view = *Table().Table();
    view.sortByColumn(TGalaxyTableModel::DistanceColumn, Qt::DescendingOrder);
    ClickRow(0);
    EXPECT_EQ(Viewer().Selected(), 7);
    EXPECT_TRUE(Viewer().Subset().empty());

    // Selected in the view: the table's current and only selected row follows.
    Window->Features.Selection->Select(2);
    EXPECT_EQ(Table().Rows().GalaxyAt(view.currentIndex()), 2);
    EXPECT_EQ(TableSelectedGalaxies(), std::vector<int>{2});
    Window->Features.Selection->ClearSelection();
    EXPECT_TRUE(TableSelectedGalaxies().empty());
}

TEST_F(GalaxyTableTest, SeveralRowsAreTheSubsetAndRowsHiddenByTheQuickFilterStayInIt)
{
    ShowTable();
    ClickRow(1);
    ClickRow(3, Qt::ControlModifier);
    EXPECT_EQ(Viewer().Subset(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Window->Features.Subsets->CountText(), "2 in subset");

    // "G2" and "G4" are rows 1 and 3; filtered to the G7/G8 names, a row added keeps them.
    Table().QuickFilter()->setText("G7");
    ASSERT_EQ(Table().Table()->model()->rowCount(), 1);
    ClickRow(0, Qt::ControlModifier);
    EXPECT_EQ(Viewer().Subset(), (std::vector<int>{1, 3, 6}));
    Table().QuickFilter()->clear();
    EXPECT_EQ(TableSelectedGalaxies(), (std::vector<int>{1, 3, 6}));

    // The subset set in the model shows as the selected rows; emptied, the selected galaxy's row.
    Viewer().SetSubset({0, 5});
    EXPECT_EQ(TableSelectedGalaxies(), (std::vector<int>{0, 5}));
    ASSERT_EQ(Viewer().Selected(), 1);
    Viewer().SetSubset({});
    EXPECT_EQ(TableSelectedGalaxies(), std::vector<int>{1});
}

} // namespace
