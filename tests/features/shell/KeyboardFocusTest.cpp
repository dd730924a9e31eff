// Where the keys go: the view has them from the start and after Render, the drop-down only when the
// person gave it the focus.
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "render/SceneView.h"
#include "viewer/features/input/ViewInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixtureSet set;
        set.Galaxies = FixtureGalaxies(3);
        for (const char* name : {"First", "Second", "Third"})
            Program.WriteSet(name, set);
        Program.WriteList({"First", "Second", "Third"});
        Window = std::make_unique<TFeatureWindow>(Program, false, true);
        Window->Shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window->Shell.get()));
    }
    TForm1& Form() const { return Window->Form(); }
    // A key as typed: to whatever window has the focus, and in it to whatever has the focus.
    static void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }
    bool ViewHasFocus() const { return Form().Viewport->hasFocus(); }
    // The view has the focus, or the window it draws in has (where Tab into the view leaves it).
    bool KeysGoToTheView() const
    {
        return ViewHasFocus() || QGuiApplication::focusWindow() == Form().Viewport->InputWindow();
    }

    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window;
};

TEST_F(KeyboardFocusTest, AfterRenderHomeAndTheArrowsActOnTheViewNotOnTheDropDown)
{
    EXPECT_TRUE(ViewHasFocus()) << "the view has the keys from the start";
    // A set chosen with the mouse (a click on the drop-down leaves the focus where it is), then
    // Render clicked.
    QTest::mouseClick(Form().CBxGalaxySet, Qt::LeftButton);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_TRUE(ViewHasFocus());
    Form().CBxGalaxySet->setCurrentIndex(1);
    ASSERT_EQ(Form().CBxGalaxySet->currentIndex(), 1);
    QTest::mouseClick(Form().BtnRender, Qt::LeftButton);
    ASSERT_EQ(ShownViewer().SetFilePath, Program.Path() + "Second.txt");

    EXPECT_TRUE(ViewHasFocus());
    const double turned = Form().TBRotY->Value();
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_End}) {
        SCOPED_TRACE(key);
        Type(key);
        EXPECT_EQ(Form().CBxGalaxySet->currentIndex(), 1);
    }
    EXPECT_NE(Form().TBRotY->Value(), turned) << "Right turned the view";

    // Given the focus on purpose, the drop-down takes the arrows, and keeps the focus over Render.
    Form().CBxGalaxySet->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form().CBxGalaxySet, Qt::Key_Down);
    EXPECT_EQ(Form().CBxGalaxySet->currentIndex(), 2);
    QTest::mouseClick(Form().BtnRender, Qt::LeftButton);
    EXPECT_TRUE(Form().CBxGalaxySet->hasFocus());
}

// Tab from the strip's last control reaches the view; there Tab and Shift+Tab step through the
// galaxies nearest the view's middle (named as under the pointer), and Enter selects the one
// stepped to.
TEST_F(KeyboardFocusTest, TabReachesTheViewWhereItStepsThroughTheGalaxiesNearestItsMiddle)
{
    Form().BnAbout->setFocus(Qt::TabFocusReason);
    Type(Qt::Key_Tab);
    ASSERT_TRUE(KeysGoToTheView()) << "Tab from the About button comes to the view";
    QTest::qWait(100); // the pointer's leaving and entering windows as the focus moved

    // The order the camera shows them in, worked out here from the projection itself.
    const QSize frame = ViewFrameSize(Form());
    const QRectF seen(VisibleFrameArea(Form()));
    std::vector<std::pair<double, int>> byDistance;
    for (int index = 0; index < ShownViewer().LiveGalaxyCount(); ++index) {
        const TPoint3D at = ShownViewer().GalaxySpheres[index]->Position.Point();
        const auto shown = Form().Camera1->ProjectToWindow(QVector3D(at.X, at.Y, at.Z), frame);
        ASSERT_TRUE(shown && seen.contains(QPointF(shown->x(), shown->y())));
        const QPointF away = QPointF(shown->x(), shown->y()) - seen.center();
        byDistance.emplace_back(std::hypot(away.x(), away.y()), index);
    }
    std::sort(byDistance.begin(), byDistance.end());
    const int nearest = byDistance[0].second, second = byDistance[1].second, farthest = byDistance[2].second;

    struct Step {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Hovered;
    };
    const Step steps[] = {{Qt::Key_Tab, Qt::NoModifier, nearest},   {Qt::Key_Tab, Qt::NoModifier, second},
                          {Qt::Key_Tab, Qt::ShiftModifier, nearest}, {Qt::Key_Tab, Qt::ShiftModifier, farthest},
                          {Qt::Key_Tab, Qt::NoModifier, nearest},   {Qt::Key_Tab, Qt::NoModifier, second}};
    for (const Step& step : steps) {
        Type(step.Key, step.Modifiers);
        EXPECT_EQ(ShownViewer().Hovered(), step.Hovered);
        EXPECT_EQ(Window->Status(), QString::fromStdString(ShownViewer().Galaxies.Names[step.Hovered]));
        EXPECT_TRUE(KeysGoToTheView()) << "Tab stays in the view";
    }
    EXPECT_EQ(ShownViewer().Selected(), -1);
    Type(Qt::Key_Return);
    EXPECT_EQ(ShownViewer().Selected(), second);

    EXPECT_TRUE(KeysGoToTheView());
}

// Tab steps through galaxies in the view, so Ctrl+Tab and Ctrl+Shift+Tab (Backtab as X sends it)
// leave it for the controls either side of it in the window's Tab order (the find field in the menu
// bar after it, the About button before it); Tab and Shift+Tab from those come back, and Tab steps
// again.
TEST_F(KeyboardFocusTest, CtrlTabLeavesTheViewForTheControlsEitherSideOfIt)
{
    Form().BnAbout->setFocus(Qt::TabFocusReason);
    Type(Qt::Key_Tab);
    ASSERT_TRUE(KeysGoToTheView());
    QTest::qWait(100); // the pointer's leaving and entering windows as the focus moved
    QWindow* const window = Window->Shell->windowHandle();
    auto* const find = Window->Shell->findChild<QLineEdit*>(QStringLiteral("FindGalaxy"));
    ASSERT_NE(find, nullptr);

    struct Leave {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QWidget* Lands;
        Qt::KeyboardModifiers Back; // with Tab, from there into the view again
    };
    const Leave leaves[] = {
        {Qt::Key_Tab, Qt::ControlModifier, find, Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, Form().BnAbout, Qt::NoModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, Form().BnAbout, Qt::NoModifier},
    };
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(QKeySequence(int(leave.Modifiers) | leave.Key).toString().toStdString());
        const int hovered = ShownViewer().Hovered();
        Type(leave.Key, leave.Modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return leave.Lands->hasFocus() && QGuiApplication::focusWindow() == window;
        })) << "the keys go to the control beside the view";
        EXPECT_EQ(ShownViewer().Hovered(), hovered) << "leaving stepped to no galaxy";

        Type(Qt::Key_Tab, leave.Back);
        EXPECT_TRUE(QTest::qWaitFor([&] { return KeysGoToTheView(); }));
        QTest::qWait(100);
        const int before = ShownViewer().Hovered();
        Type(Qt::Key_Tab);
        EXPECT_NE(ShownViewer().Hovered(), before) << "Tab steps through the galaxies again";
        EXPECT_TRUE(ShownViewer().GalaxyExists(ShownViewer().Hovered()));
        EXPECT_TRUE(KeysGoToTheView());
    }
}

} // namespace
