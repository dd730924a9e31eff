// Gathering a subset as a person does on a desktop whose window manager takes Alt+drag for moving
// windows (openbox here, on a screen of its own): the real pointer, moved and pressed through the X
// server by xdotool, on the shown window; the Select by Box and Lasso buttons, the plain drags they
// start, Shift and Ctrl drags, Escape, and the clicks that stay the selection's.
#include "tests/features/FeatureWindow.h"
#include "render/SceneView.h"
#include "viewer/features/subsets/GalaxySubsets.h"
#include "viewer/features/input/ViewInput.h"

#include <QLineF>
#include <QProcess>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SelectModesWmTest : public ::testing::Test {
protected:
    static std::unique_ptr<TFeatureWindow> ShownWindow(const FixtureDirectory& program)
    {
        FixtureSet set;
        set.Title = "Gathered";
        set.Galaxies = FixtureGalaxies(8);
        return std::make_unique<TFeatureWindow>(program, "Gathered", set, TWindowShown::Active);
    }
    TForm1& Form() const { return Window->Form(); }
    TViewer& Viewer() const { return *Window->Viewer; }
    TGalaxySubsets& Subsets() const { return *Window->Features.Subsets; }

    // Where a galaxy's sphere centre shows in the projected frame, and on the screen.
    QPointF ShownAt(int galaxy) const { return GalaxyShownAt(*Window, galaxy); }
    QPoint OnScreen(QPointF framePoint) const
    {
        const QPointF local = framePoint - ViewPointToFrame(Form(), QPointF(0, 0));
        return static_cast<QWindow*>(ViewInputTarget(Form()))->mapToGlobal(local).toPoint();
    }
    // Galaxies whose centres lie in the box between two frame points.
    std::vector<int> InsideBox(QPointF from, QPointF to) const
    {
        std::vector<int> inside;
        const QRectF box = QRectF(from, to).normalized();
        for (const int galaxy : Viewer().LiveGalaxyIndices())
            if (box.contains(ShownAt(galaxy)))
                inside.push_back(galaxy);
        return inside;
    }
    // The two corners of a box around the galaxies' centres, margin pixels wider.
    std::pair<QPointF, QPointF> BoxAround(std::initializer_list<int> galaxies, double margin = 4) const
    {
        const QRectF box = BoxAroundGalaxies(*Window, galaxies, margin);
        return {box.topLeft(), box.bottomRight()};
    }

    // Runs xdotool, the window taking the events meanwhile.
    void XdoTool(const QStringList& arguments) const
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(tool.waitForStarted()) << "xdotool: " << tool.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QTest::qWait(100); // the last events reach the window
    }
    // The real pointer pressed at from, moved through points to the last, and let go, with keys
    // ("shift", "ctrl", "alt") held.
    void Drag(const std::vector<QPointF>& framePoints, const QStringList& keys = {}) const
    {
        QStringList arguments;
        const QPoint start = OnScreen(framePoints.front());
        arguments << "mousemove" << "--sync" << QString::number(start.x()) << QString::number(start.y());
        for (const QString& key : keys)
            arguments << "keydown" << key;
        arguments << "mousedown" << "1";
        for (std::size_t i = 1; i < framePoints.size(); ++i) {
            const QPoint point = OnScreen(framePoints[i]);
            arguments << "sleep" << "0.02" << "mousemove" << QString::number(point.x()) << QString::number(point.y());
        }
        arguments << "sleep" << "0.05" << "mouseup" << "1";
        for (const QString& key : keys)
            arguments << "keyup" << key;
        XdoTool(arguments);
    }
    void DragBox(std::pair<QPointF, QPointF> corners, const QStringList& keys = {}) const
    {
        const QPointF middle = (corners.first + corners.second) / 2;
        Drag({corners.first, middle, corners.second}, keys);
    }
    void ClickAt(QPoint onScreen, const QStringList& keys = {}) const
    {
        QStringList arguments{"mousemove", "--sync", QString::number(onScreen.x()), QString::number(onScreen.y())};
        for (const QString& key : keys)
            arguments << "keydown" << key;
        arguments << "click" << "1";
        for (const QString& key : keys)
            arguments << "keyup" << key;
        XdoTool(arguments);
    }
    void ClickButton(const char* name) const
    {
        auto* button = Window->Shell->findChild<QToolButton*>(name);
        ASSERT_TRUE(button && button->isVisible()) << name;
        ClickAt(button->mapToGlobal(button->rect().center()));
    }

    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window = ShownWindow(Program);
};

TEST_F(SelectModesWmTest, TheBoxButtonMakesAPlainDragGatherShiftAddCtrlTakeOutAndEscapeEndIt)
{
    const TCameraPose pose = Viewer().Camera();
    ClickButton("SelectByBox");
    ASSERT_EQ(Subsets().SelectMode(), TGalaxySubsets::TShape::Box);
    EXPECT_TRUE(Subsets().SelectModeAction(TGalaxySubsets::TShape::Box)->isChecked());

    const auto pair = BoxAround({1, 2});
    const std::vector<int> inside = InsideBox(pair.first, pair.second);
    ASSERT_GE(inside.size(), 2u);
    DragBox(pair);
    EXPECT_EQ(Viewer().Subset(), inside);
    EXPECT_TRUE(Viewer().Camera() == pose);

    const auto far = BoxAround({7});
    std::vector<int> both = inside;
    for (const int galaxy : InsideBox(far.first, far.second))
        both.push_back(galaxy);
    std::sort(both.begin(), both.end());
    both.erase(std::unique(both.begin(), both.end()), both.end());
    DragBox(far, {"shift"});
    EXPECT_EQ(Viewer().Subset(), both);

    DragBox(pair, {"ctrl"});
    std::vector<int> left;
    for (const int galaxy : both)
        if (!std::binary_search(inside.begin(), inside.end(), galaxy))
            left.push_back(galaxy);
    EXPECT_EQ(Viewer().Subset(), left);

    // Escape ends the mode: a plain drag turns the scene again, the subset left as it was.
    XdoTool({"key", "Escape"});
    EXPECT_FALSE(Subsets().SelectMode());
    EXPECT_FALSE(Subsets().SelectModeAction(TGalaxySubsets::TShape::Box)->isChecked());
    DragBox(pair);
    EXPECT_EQ(Viewer().Subset(), left);
    EXPECT_FALSE(Viewer().Camera() == pose);
}

TEST_F(SelectModesWmTest, ShiftAndCtrlDragsGatherWithoutAModeAndTheirClicksStayTheSelectionsAndTheRulers)
{
    const TCameraPose pose = Viewer().Camera();
    const auto pair = BoxAround({1, 2});
    const std::vector<int> inside = InsideBox(pair.first, pair.second);
    DragBox(pair, {"shift"});
    EXPECT_EQ(Viewer().Subset(), inside);
    DragBox(pair, {"ctrl"});
    EXPECT_TRUE(Viewer().Subset().empty());
    EXPECT_TRUE(Viewer().Camera() == pose);

    // A click selects; Shift+click on another measures to it, as ever.
    ClickAt(OnScreen(ShownAt(4)));
    ASSERT_EQ(Viewer().Selected(), 4);
    ClickAt(OnScreen(ShownAt(6)), {"shift"});
    EXPECT_EQ(Viewer().RulerFrom(), 4);
    EXPECT_EQ(Viewer().RulerTo(), 6);
}

TEST_F(SelectModesWmTest, TheLassoButtonGathersWhatItsLoopEnclosesAndAPlainClickOnNothingEmptiesTheSubset)
{
    ClickButton("SelectByLasso");
    ASSERT_EQ(Subsets().SelectMode(), TGalaxySubsets::TShape::Lasso);
    const QPointF centre = ShownAt(2);
    constexpr double Radius = 12; // pixels
    std::vector<QPointF> loop;
    for (int step = 0; step <= 24; ++step) {
        const double angle = step * 2 * M_PI / 24;
        loop.push_back(centre + QPointF(Radius * std::cos(angle), Radius * std::sin(angle)));
    }
    Drag(loop);
    ASSERT_TRUE(std::binary_search(Viewer().Subset().begin(), Viewer().Subset().end(), 2));
    for (const int galaxy : Viewer().Subset())
        EXPECT_LT(QLineF(ShownAt(galaxy), centre).length(), Radius + 0.5) << galaxy;

    const QSize frame = ViewFrameSize(Form());
    ClickAt(OnScreen(QPointF(frame.width() - 20, frame.height() - 20)));
    EXPECT_TRUE(Viewer().Subset().empty());
    EXPECT_EQ(Subsets().SelectMode(), TGalaxySubsets::TShape::Lasso);
}

// What brought the modes about: openbox takes Alt+drag for moving the window, and the view never
// sees it.
TEST_F(SelectModesWmTest, AnAltDragIsTheWindowManagersAndGathersNothing)
{
    const QPoint before = Window->Shell->frameGeometry().topLeft();
    DragBox(BoxAround({1, 2}, 40), {"alt"});
    EXPECT_TRUE(Viewer().Subset().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window->Shell->frameGeometry().topLeft() != before; }, 2000));
}

} // namespace
