// Showing and hiding classes on the shown window: a click on a legend row in the view, and on a class
// in View > Classes, hides its galaxies with their stems and labels and dims its row, and shows them
// again.
#include "tests/features/FeatureWindow.h"
#include "render/SceneView.h"
#include "viewer/features/classes/GalaxyClasses.h"
#include "viewer/features/subsets/GalaxySubsets.h"
#include "viewer/features/input/ViewInput.h"

#include <QAction>
#include <QDockWidget>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

class GalaxyClassesTest : public ::testing::Test {
protected:
    // Six galaxies of three classes: spiral (0, 3), elliptical (1, 4, 5), irregular (2).
    static std::unique_ptr<TFeatureWindow> ShownWindow(const FixtureDirectory& program)
    {
        FixtureSet set;
        set.Galaxies = FixtureGalaxies(6);
        const char* colours[] = {"Blue", "Red", "Green", "Blue", "Red", "Red"};
        for (std::size_t i = 0; i < set.Galaxies.size(); ++i)
            set.Galaxies[i].Colour = colours[i];
        set.HasLegend = true;
        set.Legend = {{"Blue", "spiral"}, {"Red", "elliptical"}, {"Green", "irregular"}};
        return std::make_unique<TFeatureWindow>(program, "Classed", set, TWindowShown::Active);
    }
    TForm1& Form() const { return Window->Form(); }
    TViewer& Viewer() const { return *Window->Viewer; }
    TGalaxyClasses& Classes() const { return *Window->Features.Classes; }

    // A click of the left button at a point of the projected frame, on the view.
    void ClickView(QPointF framePoint) const
    {
        const QPointF local = framePoint - ViewPointToFrame(Form(), QPointF(0, 0));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, local, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(ViewInputTarget(Form()), &event);
        }
    }
    // Where the legend draws a row's text: in the middle of it.
    QPointF LegendText(int row) const
    {
        const TText3D& text = *Viewer().LegendLabels[row];
        return {text.Position.X(), text.Position.Y()};
    }
    // The galaxies drawn now, each with its stem and label where it has them.
    std::vector<int> Drawn() const
    {
        std::vector<int> drawn;
        for (const int galaxy : Viewer().LiveGalaxyIndices()) {
            const bool sphere = Viewer().GalaxySpheres[galaxy]->VisibleInScene();
            EXPECT_EQ(Viewer().GalaxyStems[galaxy]->VisibleInScene(), sphere) << galaxy;
            EXPECT_EQ(Viewer().GalaxyLabels[galaxy]->VisibleInScene(), sphere) << galaxy;
            if (sphere)
                drawn.push_back(galaxy);
        }
        return drawn;
    }
    QStringList ListedClasses() const
    {
        QStringList listed;
        for (int row = 0; row < Classes().List()->count(); ++row) {
            const QListWidgetItem* item = Classes().List()->item(row);
            listed.append((item->checkState() == Qt::Checked ? "[x] " : "[ ] ") + item->text());
        }
        return listed;
    }

    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window = ShownWindow(Program);
};

TEST_F(GalaxyClassesTest, ALegendRowClickedHidesItsClassAndDimsTheRowAndAgainShowsThem)
{
    const TCameraPose pose = Viewer().Camera();
    ClickView(LegendText(1));
    EXPECT_EQ(Drawn(), std::vector<int>({0, 2, 3}));
    EXPECT_EQ(Viewer().LegendLabels[1]->Emphasis(), TEmphasis::Dimmed);
    EXPECT_EQ(Viewer().LegendSpheres[1]->Emphasis(), TEmphasis::Dimmed);
    EXPECT_EQ(Viewer().LegendLabels[0]->Emphasis(), TEmphasis::Normal);
    EXPECT_EQ(Viewer().Selected(), -1);
    EXPECT_TRUE(Viewer().Camera() == pose);

    // The sphere's end of another row, with the first still hidden.
    const TSphere& sphere = *Viewer().LegendSpheres[2];
    ClickView(QPointF(sphere.Position.X() - 6, sphere.Position.Y() + 5));
    EXPECT_EQ(Drawn(), std::vector<int>({0, 3}));
    EXPECT_EQ(ListedClasses(), QStringList({"[x] spiral (2)", "[ ] elliptical (3)", "[ ] irregular (1)"}));

    ClickView(LegendText(1));
    ClickView(LegendText(2));
    EXPECT_EQ(Drawn(), std::vector<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Viewer().LegendLabels[1]->Emphasis(), TEmphasis::Normal);

    // Beside the legend's texts the click is the view's: it clears the selection as ever.
    Viewer().SetSelected(2);
    ClickView(QPointF(LegendText(0).x() + 200, LegendText(0).y()));
    EXPECT_EQ(Viewer().Selected(), -1);
    EXPECT_EQ(Drawn(), std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(GalaxyClassesTest, AClassClickedInTheListHidesItAndTheSubsetViewsKeepItHidden)
{
    Classes().ShowAction()->trigger();
    ASSERT_TRUE(Classes().Dock()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(ListedClasses(), QStringList({"[x] spiral (2)", "[x] elliptical (3)", "[x] irregular (1)"}));

    // A click on the class's name, then on its box.
    QListWidget& list = *Classes().List();
    const QRect spiral = list.visualItemRect(list.item(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(spiral.right() - 10, spiral.center().y()));
    EXPECT_EQ(Drawn(), std::vector<int>({1, 2, 4, 5}));
    EXPECT_EQ(ListedClasses(), QStringList({"[ ] spiral (2)", "[x] elliptical (3)", "[x] irregular (1)"}));

    Viewer().SetSubset({0, 1});
    Window->Features.Subsets->ShowOnlyAction()->trigger();
    EXPECT_EQ(Drawn(), std::vector<int>({1}));
    Window->Features.Subsets->ShowAllAction()->trigger();
    EXPECT_EQ(Drawn(), std::vector<int>({1, 2, 4, 5}));

    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = spiral;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_EQ(Drawn(), std::vector<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ListedClasses(), QStringList({"[x] spiral (2)", "[x] elliptical (3)", "[x] irregular (1)"}));
}

} // namespace
