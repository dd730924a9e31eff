// Eight galaxies at known places on the real main window in its shell, shown and active, with the
// mouse events a person's pointer makes on the view: the fixture of the galaxy table's, the
// subsets' and the ruler's tests.
#pragma once

#include "tests/features/FeatureWindow.h"
#include "viewer/features/galaxytable/GalaxyTable.h"
#include "viewer/features/galaxytable/GalaxyTableModel.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/features/subsets/GalaxySubsets.h"
#include "viewer/features/subsets/RangeFilter.h"
#include "viewer/features/subsets/SubsetExport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

// Mouse events on the view at points of the projected frame, with modifiers.
inline void SendMouse(TForm1& form, QEvent::Type type, QPointF framePoint, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const QPointF local = framePoint - ViewPointToFrame(form, QPointF(0, 0));
    QMouseEvent event(type, local, local, button, buttons, modifiers);
    QCoreApplication::sendEvent(ViewInputTarget(form), &event);
}

inline void DragThrough(TForm1& form, const std::vector<QPointF>& points, Qt::KeyboardModifiers modifiers)
{
    SendMouse(form, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton, modifiers);
    for (std::size_t i = 1; i < points.size(); ++i)
        SendMouse(form, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton, modifiers);
    SendMouse(form, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton, modifiers);
}

inline void ClickAt(TForm1& form, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    DragThrough(form, {at}, modifiers);
}

class GalaxiesInViewTest : public ::testing::Test {
protected:
    // Eight galaxies at known places, "Far" the farthest; one legend row.
    static std::unique_ptr<TFeatureWindow> ShownWindow(const FixtureDirectory& program)
    {
        FixtureSet set;
        set.Title = "Asked";
        set.Galaxies = FixtureGalaxies(8);
        set.Galaxies[0].Name = "Near";
        set.Galaxies[0].Distance = 0.5;
        set.Galaxies[7].Name = "Far";
        set.Galaxies[7].Distance = 40;
        set.Galaxies[3].LabelMode = "never";
        set.HasLegend = true;
        set.Legend = {{"Blue", "spiral"}};
        return std::make_unique<TFeatureWindow>(program, "Asked", set, TWindowShown::Active);
    }
    TForm1& Form() const { return Window->Form(); }
    TViewer& Viewer() const { return *Window->Viewer; }
    TGalaxyTable& Table() const { return *Window->Features.Table; }
    TGalaxySubsets& Subsets() const { return *Window->Features.Subsets; }
    TFilterByRange& RangeFilter() const { return *Window->Features.RangeFilter; }
    TSubsetExport& SubsetExport() const { return *Window->Features.SubsetExport; }
    // Where a galaxy's sphere centre shows in the projected frame.
    QPointF ShownAt(int galaxy) const { return GalaxyShownAt(*Window, galaxy); }
    // A box around the given galaxies' shown centres, margin pixels wider, as its two corners.
    std::vector<QPointF> BoxAround(std::initializer_list<int> galaxies, double margin = 3) const
    {
        const QRectF box = BoxAroundGalaxies(*Window, galaxies, margin);
        return {box.topLeft(), box.center(), box.bottomRight()};
    }
    std::vector<int> InsideBox(const std::vector<QPointF>& corners) const
    {
        std::vector<int> inside;
        const QRectF box = QRectF(corners.front(), corners.back()).normalized();
        for (const int galaxy : Viewer().LiveGalaxyIndices())
            if (box.contains(ShownAt(galaxy)))
                inside.push_back(galaxy);
        return inside;
    }
    std::vector<int> TableSelectedGalaxies() const
    {
        std::vector<int> galaxies;
        for (const QModelIndex& row : Table().Table()->selectionModel()->selectedRows())
            galaxies.push_back(Table().Rows().GalaxyAt(row));
        std::sort(galaxies.begin(), galaxies.end());
        return galaxies;
    }
    void ShowTable() const
    {
        Table().ShowAction()->trigger();
        ASSERT_TRUE(Table().Dock()->isVisible());
        QCoreApplication::processEvents();
    }
    // Clicks a row of the table as sorted now, with modifiers.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTableView& view = *Table().Table();
        view.scrollTo(view.model()->index(row, 0));
        const QRect cell = view.visualRect(view.model()->index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window = ShownWindow(Program);
};
