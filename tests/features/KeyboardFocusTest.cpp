// Where the keys go: the view has them from the start and after Render, the drop-down only when the
// person gave it the focus.
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "render/SceneView.h"
#include "viewer/features/ViewInput.h"

#include <QApplication>
#include <QWindow>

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

} // namespace
