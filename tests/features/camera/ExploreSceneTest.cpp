// Exploring the scene on the real main window in its shell: the mouse and the keys move the model's
// camera, which the track bars show (their handlers then turn the pivot, the labels and the value
// labels); the wheel zooms towards the pointer, Orbit Selected and a double-click turn about a galaxy,
// Show All frames the set, Back and Forward step through the camera's positions; a click
// on a galaxy's pixel selects it, Ctrl+C copies its details, Render clears the selection, and Ctrl+F
// finds a galaxy by name and brings it into view.
#include "render/SceneView.h"
#include "scene/FloatAnimation.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "viewer/features/camera/CameraControl.h"
#include "viewer/features/opening/FollowSet.h"
#include "viewer/features/find/FindByName.h"
#include "viewer/features/selection/GalaxyDetails.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/input/ViewInput.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWheelEvent>
#include <QWindow>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The view's events as a person's mouse and keyboard make them, at points of the projected frame.
class TViewInput {
public:
    explicit TViewInput(TForm1& form) : Form(form) {}

    QPointF ViewPoint(QPointF framePoint) const { return framePoint - ViewPointToFrame(Form, QPointF(0, 0)); }
    void Mouse(QEvent::Type type, QPointF framePoint, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local = ViewPoint(framePoint);
        QMouseEvent event(type, local, local, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(ViewInputTarget(Form), &event);
    }
    void Click(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, at, button, button);
        Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void Drag(QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, from, button, button);
        Mouse(QEvent::MouseMove, from + (to - from) / 2, Qt::NoButton, button);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, button);
        Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    void Wheel(QPointF at, int angle)
    {
        const QPointF local = ViewPoint(at);
        QWheelEvent event(local, local, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ViewInputTarget(Form), &event);
    }
    // Through the shortcut map, as typed.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QObject* target = ViewInputTarget(Form);
        if (auto* window = qobject_cast<QWindow*>(target))
            QTest::keyClick(window, Qt::Key(key), modifiers);
        else
            QTest::keyClick(qobject_cast<QWidget*>(target), Qt::Key(key), modifiers);
    }

private:
    TForm1& Form;
};

// Where a galaxy's sphere centre shows in the projected frame.
QPointF ShownAt(TForm1& form, int index)
{
    const TPoint3D at = ShownViewer().GalaxySpheres[index]->Position.Point();
    const auto shown = form.Camera1->ProjectToWindow(QVector3D(at.X, at.Y, at.Z), ViewFrameSize(form));
    EXPECT_TRUE(shown);
    return shown ? QPointF(shown->x(), shown->y()) : QPointF();
}

// Keys typed now go to the view (through the window it draws in). Focus is Qt's answer to the
// display's focus events, which come from the X server in their own time (late on a loaded
// machine), and while one is on its way the shell can stand inactive with nothing focused: a test
// waits for the focus rather than looks once.
bool ViewHasFocus(TForm1& form)
{
    return form.Viewport->hasFocus();
}

class ExploreSceneTest : public ::testing::Test {
protected:
    // Six galaxies, "NGC 224" among them with its label never shown, and a legend row of their colour.
    static std::unique_ptr<TFeatureWindow> ShownWindow(const FixtureDirectory& program)
    {
        FixtureSet set;
        set.Title = "Explored";
        set.Galaxies = FixtureGalaxies(6);
        set.Galaxies[1].Name = "NGC 2240";
        set.Galaxies[2].Name = "NGC 224";
        set.Galaxies[2].LabelMode = "never";
        set.HasLegend = true;
        set.Legend = {{"Blue", "spiral"}};
        return std::make_unique<TFeatureWindow>(program, "Explored", set, TWindowShown::Active);
    }
    TForm1& Form() const { return Window->Form(); }
    TGalaxySelection& Selection() const { return *Window->Features.Selection; }
    // A point of the seen view where no galaxy and no label is.
    QPointF Empty() const { return QPointF(40, ViewFrameSize(Form()).height() - 40); }
    // Waits out a fly-to. Its end comes with a tick of Qt's animation timer after the move's
    // duration, and on a loaded machine that tick waits behind the frames the move's steps ask
    // of the software rasteriser: the limit only keeps a move that never ends from hanging the test.
    bool CameraComesToRest() const
    {
        return QTest::qWaitFor([this] { return !Window->Features.Camera->Moving(); },
                               TCameraControl::MoveDuration + 10000);
    }

    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window = ShownWindow(Program);
    TViewInput Input{Window->Form()};
};

TEST_F(ExploreSceneTest, AClickOnAGalaxysPixelSelectsItAndOneBesideItSelectsNothing)
{
    ASSERT_FALSE(ShownViewer().GalaxyLabels[2]->Visible());
    QPointF galaxy = ShownAt(Form(), 2);
    ASSERT_EQ(Selection().GalaxyAt(galaxy), 2);
    const QSize shellSize = Window->Shell->size();

    Input.Click(galaxy);
    EXPECT_EQ(Selection().Selected(), 2);
    EXPECT_TRUE(ShownViewer().GalaxyLabels[2]->Visible())
        << "the selected galaxy's label shows whatever its mode";
    EXPECT_TRUE(ShownViewer().GalaxyLabels[2]->StandsOut()) << "and stands out of any crowd";
    EXPECT_GT(ShownViewer().GalaxySpheres[2]->Scale.X(), 1.0f);
    EXPECT_TRUE(Selection().DetailsPanel()->isVisible());
    const QString panel = Selection().PanelFields();
    EXPECT_TRUE(panel.startsWith("Name\nNGC 224\nRight ascension (h)\n")) << panel.toStdString();
    EXPECT_TRUE(panel.contains("Legend\nspiral")) << panel.toStdString();
    // The panel takes its room from the view: the shell and the strip keep their sizes.
    EXPECT_EQ(Window->Shell->size(), shellSize) << "the shell does not grow";
    EXPECT_EQ(Form().Layer3D1->width(), 1306);
    const QRect panelInShell(Selection().DetailsPanel()->mapTo(Window->Shell.get(), QPoint(0, 0)),
                             Selection().DetailsPanel()->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), shellSize).contains(panelInShell)) << "the panel lies inside the shell";
    EXPECT_EQ(Form().Viewport->width(), 1306 - Selection().DetailsPanel()->width()) << "the view narrows";
    EXPECT_TRUE(Window->Status().contains("NGC 224"));
    galaxy = ShownAt(Form(), 2); // the narrower view shows the scene anew

    Input.Click(galaxy + QPointF(0, 25));
    EXPECT_EQ(Selection().Selected(), std::nullopt);
    EXPECT_FALSE(ShownViewer().GalaxyLabels[2]->Visible()) << "its label follows its mode again";
    EXPECT_FALSE(ShownViewer().GalaxyLabels[2]->StandsOut());
    EXPECT_FLOAT_EQ(ShownViewer().GalaxySpheres[2]->Scale.X(), 1.0f);

    // A press that moves under three pixels is still a click; Escape clears.
    Input.Mouse(QEvent::MouseButtonPress, galaxy, Qt::LeftButton, Qt::LeftButton);
    Input.Mouse(QEvent::MouseMove, galaxy + QPointF(2, 0), Qt::NoButton, Qt::LeftButton);
    Input.Mouse(QEvent::MouseButtonRelease, galaxy + QPointF(2, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Selection().Selected(), 2);
    EXPECT_EQ(Form().TBRotY->Value(), 0.0) << "a click turns nothing";
    Input.Key(Qt::Key_Escape);
    EXPECT_EQ(Selection().Selected(), std::nullopt);
}

TEST_F(ExploreSceneTest, AClickOnAGalaxysDrawnLabelSelectsItButNotBeyondItsText)
{
    const TText3D& label = *ShownViewer().GalaxyLabels[4];
    ASSERT_TRUE(label.Visible());
    const auto shownAt = [this](float x, float y, float z) {
        const auto shown = Form().Camera1->ProjectToWindow(QVector3D(x, y, z), ViewFrameSize(Form()));
        EXPECT_TRUE(shown);
        return shown ? QPointF(shown->x(), shown->y()) : QPointF();
    };
    const TPoint3D at = label.Position.Point();
    // Turned with the pivot (270 degrees about X), a label's width lies along the scene's x.
    const float halfWidth = label.Width() * label.Scale.X() / 2;
    Input.Click(shownAt(at.X + halfWidth * 0.8f, at.Y, at.Z));
    EXPECT_EQ(Selection().Selected(), 4);
    Input.Click(shownAt(at.X + halfWidth + 1.0f, at.Y, at.Z));
    EXPECT_EQ(Selection().Selected(), std::nullopt);
}

TEST_F(ExploreSceneTest, HoverEnlargesTheGalaxyAndNamesItInTheStatusBar)
{
    const QPointF galaxy = ShownAt(Form(), 4);
    Input.Mouse(QEvent::MouseMove, galaxy, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Selection().Hovered(), 4);
    EXPECT_EQ(Window->Status(), "G5");
    EXPECT_GT(ShownViewer().GalaxySpheres[4]->Scale.X(), 1.0f);
    Input.Mouse(QEvent::MouseMove, Empty(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Selection().Hovered(), std::nullopt);
    EXPECT_FLOAT_EQ(ShownViewer().GalaxySpheres[4]->Scale.X(), 1.0f);
}

TEST_F(ExploreSceneTest, DragWheelAndKeysMoveTheirBarsAndTheBarsHandlersRun)
{
    Input.Drag(Empty(), Empty() + QPointF(50, 20));
    EXPECT_DOUBLE_EQ(Form().TBRotY->Value(), 50 * TCameraControl::DegreesPerPixel);
    EXPECT_DOUBLE_EQ(Form().TBRotX->Value(), 270 + 20 * TCameraControl::DegreesPerPixel);
    EXPECT_EQ(Form().LbYRotValue->text(), "20.00");
    EXPECT_EQ(Form().LbXRotValue->text(), "278.00");
    EXPECT_FLOAT_EQ(ShownViewer().GalaxyLabels[0]->RotationAngle.Y(), 20.0f)
        << "the labels turn with the pivot";
    EXPECT_EQ(Selection().Selected(), std::nullopt) << "a drag is not a click";

    Input.Drag(Empty(), Empty() + QPointF(0, -30), Qt::RightButton);
    EXPECT_EQ(Form().LbRaiseLowerGridAlongZ->text(), "18.00");
    EXPECT_FLOAT_EQ(Form().Dummy1->Position.Z(), 18.0f);

    Input.Wheel(Empty(), 120);
    EXPECT_EQ(Form().LbCameraZValue->text(), "-68.00");
    EXPECT_FLOAT_EQ(Form().Camera1->Position.Z(), -68.0f);

    Input.Key(Qt::Key_Left);
    EXPECT_EQ(Form().LbYRotValue->text(), "15.00");
    Input.Key(Qt::Key_Up);
    EXPECT_EQ(Form().LbXRotValue->text(), "273.00");
    Input.Key(Qt::Key_PageDown);
    EXPECT_EQ(Form().LbRaiseLowerGridAlongZ->text(), "17.00");
    Input.Key(Qt::Key_Minus);
    EXPECT_EQ(Form().LbCameraZValue->text(), "-70.00");
    Input.Key(Qt::Key_Plus);
    EXPECT_EQ(Form().LbCameraZValue->text(), "-68.00");

    // A turn past the bars' end comes round at the other.
    Form().TBRotY->SetValue(358);
    Input.Key(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(Form().TBRotY->Value(), 3);

    Input.Key(Qt::Key_Home);
    EXPECT_EQ(Form().LbXRotValue->text(), "270.00");
    EXPECT_EQ(Form().LbYRotValue->text(), "0.00");
    EXPECT_EQ(Form().LbCameraZValue->text(), "-70.00");
    EXPECT_EQ(Form().LbRaiseLowerGridAlongZ->text(), "15.00");
}

TEST_F(ExploreSceneTest, ADragDuringTheSpinPausesItAsItsButtonWould)
{
    Form().BnStartAnimation->click();
    TAnimationClock::Instance().Advance(5);
    const float spun = Form().Dummy1->RotationAngle.Y();
    ASSERT_GT(spun, 0.0f);
    Input.Drag(Empty(), Empty() + QPointF(10, 0));
    EXPECT_TRUE(ShownViewer().SpinYPaused);
    EXPECT_EQ(Form().BnStartAnimation->text(), "Resume Y");
    // The drag went on from the angle the spin had reached.
    EXPECT_NEAR(Form().TBRotY->Value(), spun + 10 * TCameraControl::DegreesPerPixel, 0.5);
    EXPECT_FLOAT_EQ(Form().Dummy1->RotationAngle.Y(), float(Form().TBRotY->Value()));
}

TEST_F(ExploreSceneTest, CtrlCCopiesTheSelectedGalaxysDetailsAndRenderClearsTheSelection)
{
    Input.Click(ShownAt(Form(), 3));
    ASSERT_EQ(Selection().Selected(), 3);
    QGuiApplication::clipboard()->clear();
    Input.Key(Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied.toStdString(), GalaxyDetailsText(ShownViewer().Galaxies, 3));
    EXPECT_TRUE(copied.startsWith("Name\tG4\nRight ascension (h)\t21.000000\n")) << copied.toStdString();
    EXPECT_TRUE(copied.endsWith("\nLegend\tspiral\n")) << copied.toStdString();

    Form().BtnRender->click();
    EXPECT_EQ(Selection().Selected(), std::nullopt);
    EXPECT_FALSE(Selection().CopyAction()->isEnabled());
    EXPECT_EQ(Selection().PanelFields(), "");
    QGuiApplication::clipboard()->clear();
    Input.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

    // The new set's galaxy selects as before.
    Input.Click(ShownAt(Form(), 3));
    EXPECT_EQ(Selection().Selected(), 3);
}

TEST_F(ExploreSceneTest, FindSelectsTheBestMatchGivesTheViewTheKeysAndBringsTheGalaxyIntoView)
{
    // Close up and turned away, the galaxy is out of sight.
    Form().TBPositionZ->SetValue(-10);
    Form().TBRotY->SetValue(180);
    TFindByName& find = *Window->Features.Find;
    Input.Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return find.Field()->hasFocus(); }));
    QTest::keyClicks(find.Field(), "ngc224");
    QTest::keyClick(find.Field(), Qt::Key_Return);
    EXPECT_EQ(Selection().Selected(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ViewHasFocus(Form()); }));

    ASSERT_TRUE(CameraComesToRest());
    const QPointF shown = ShownAt(Form(), 2);
    EXPECT_TRUE(VisibleFrameArea(Form()).contains(shown.toPoint())) << shown.x() << ", " << shown.y();
    EXPECT_NEAR(Form().LbCameraZValue->text().toDouble(), Form().TBPositionZ->Value(), 0.006);

    // Ctrl+C then copies the galaxy found.
    Input.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Name\tNGC 224\n"));

    find.Field()->setText("ngc 9999");
    QTest::keyClick(find.Field(), Qt::Key_Return);
    EXPECT_TRUE(Window->Status().contains("not found"));
    EXPECT_EQ(Selection().Selected(), 2);
}

// What Find and the selection said about a set goes with it: another set shown keeps no stale
// "not found" (nor "Selected: ...") in the status bar; other messages stay.
TEST_F(ExploreSceneTest, ASetSwitchedKeepsNoMessageAboutTheSetBefore)
{
    FixtureSet other;
    other.Galaxies = FixtureGalaxies(3);
    Program.WriteSet("Other", other);
    for (const std::function<void()>& said : std::vector<std::function<void()>>{
             [&] { Window->Features.Find->FindAndShow("ngc 9999"); },
             [&] { Selection().Select(1); }}) {
        said();
        ASSERT_FALSE(Window->Status().isEmpty());
        ASSERT_EQ(Window->Features.Open->OpenFiles({Program.Path() + "Other.txt"}), 1);
        EXPECT_EQ(Window->Status(), "") << "after " << Window->Status().toStdString();
        QTest::mouseClick(Form().BtnRender, Qt::LeftButton); // and back
    }
    Window->Shell->ShowStatus("Saved the view");
    ASSERT_EQ(Window->Features.Open->OpenFiles({Program.Path() + "Other.txt"}), 1);
    EXPECT_EQ(Window->Status(), "Saved the view");
}

TEST_F(ExploreSceneTest, FindReadsFamousNamesFromTheProgramsFolderAndABadListOnlyLeavesThemOut)
{
    TFindByName& find = *Window->Features.Find;
    // "NGC 0224" is NGC 224, not a prefix of NGC 2240; "Famous" names it through the list beside the program.
    Program.WriteFile("Galaxy Names.txt", "Famous; The Famous Galaxy; NGC 224\n");
    const struct {
        const char* Query;
        int Selected;
    } rows[] = {{"NGC 0224", 2}, {"ngc 2240", 1}, {"famous", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Query);
        Selection().Select(0);
        find.Field()->setText(row.Query);
        QTest::keyClick(find.Field(), Qt::Key_Return);
        EXPECT_EQ(Selection().Selected(), row.Selected);
    }

    // A list that is no text at all, in a new program folder: Find goes on without it.
    FixtureDirectory other;
    other.WriteFile("Galaxy Names.txt", QByteArray("\xFF\xFE\x00\x01;\n;;;\n", 10));
    Window.reset();
    Window = ShownWindow(other);
    TFindByName& otherFind = *Window->Features.Find;
    otherFind.Field()->setText("famous");
    QTest::keyClick(otherFind.Field(), Qt::Key_Return);
    EXPECT_TRUE(Window->Status().contains("not found"));
    otherFind.Field()->setText("ngc0224");
    QTest::keyClick(otherFind.Field(), Qt::Key_Return);
    EXPECT_EQ(Selection().Selected(), 2);
    Window.reset(); // before its folder goes
}


// Where a scene point shows in the projected frame now.
QPointF ShownPoint(TForm1& form, const QVector3D& point)
{
    const auto shown = form.Camera1->ProjectToWindow(point, ViewFrameSize(form));
    EXPECT_TRUE(shown);
    return shown ? QPointF(shown->x(), shown->y()) : QPointF();
}

// Where the pivot (the middle of the view) shows.
QPointF MiddleShown(TForm1& form)
{
    return ShownPoint(form, form.Dummy1->AbsoluteMatrix().map(QVector3D(0, 0, 0)));
}

double Distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The rig's pose as the scene objects hold it.
TCameraPose RigPose(const TForm1& form)
{
    const TPoint3D angles = form.Dummy1->RotationAngle.Point();
    const TPoint3D centre = form.TurningCentre->Position.Point();
    return {angles.X, angles.Y, angles.Z, form.Camera1->Position.Z(), form.Dummy1->Position.Z(),
            centre.X, centre.Y, centre.Z};
}

constexpr double FewPixels = 2;

TEST_F(ExploreSceneTest, TheWheelZoomsTowardsThePointUnderThePointer)
{
    // Turned and tilted, so that the line of sight is no axis of the scene.
    Form().TBRotY->SetValue(30);
    Form().TBRotX->SetValue(290);
    const QPointF galaxy = ShownAt(Form(), 4);
    // Off every galaxy: the point of the pivot's plane under the pointer.
    const QPointF empty = Empty();
    const TCamera::TRay ray = Form().Camera1->WindowRay(empty, ViewFrameSize(Form()));
    const QVector3D pivot = Form().Dummy1->AbsoluteMatrix().map(QVector3D(0, 0, 0));
    const QVector3D ahead = (pivot - ray.Origin).normalized();
    const QVector3D onPlane =
        ray.Origin + ray.Direction * ((pivot - ray.Origin).length() / QVector3D::dotProduct(ray.Direction, ahead));
    ASSERT_LT(Distance(ShownPoint(Form(), onPlane), empty), 0.5);

    const struct {
        const char* Name;
        QPointF Pointer;
        std::function<QPointF()> Shown;
    } rows[] = {
        {"a galaxy", galaxy, [&] { return ShownAt(Form(), 4); }},
        {"nothing", empty, [&] { return ShownPoint(Form(), onPlane); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        for (const int notches : {3, -5, 2}) {
            const float zoom = ShownViewer().Camera().CameraZ;
            Input.Wheel(row.Pointer, 120 * notches);
            EXPECT_FLOAT_EQ(Form().Camera1->Position.Z(), zoom + 2.0f * float(notches));
            EXPECT_LT(Distance(row.Shown(), row.Pointer), FewPixels) << notches;
        }
    }
    EXPECT_EQ(Form().TBRotY->Value(), 30.0) << "the wheel turns nothing";
    EXPECT_EQ(Form().TBRaiseLowerGridAlongZ->Value(), 15.0) << "nor raises the grid";
}

TEST_F(ExploreSceneTest, OrbitSelectedKeepsTheGalaxyInTheMiddleWhileTheSceneTurnsAndZooms)
{
    QAction& orbit = *Window->Features.Camera->OrbitAction();
    EXPECT_FALSE(orbit.isEnabled()) << "nothing selected";
    Input.Click(ShownAt(Form(), 4));
    ASSERT_EQ(Selection().Selected(), 4);
    ASSERT_TRUE(orbit.isEnabled());
    ASSERT_GT(Distance(ShownAt(Form(), 4), MiddleShown(Form())), 50) << "the galaxy starts off the middle";
    orbit.trigger();
    ASSERT_TRUE(CameraComesToRest());
    EXPECT_LT(Distance(ShownAt(Form(), 4), MiddleShown(Form())), 0.5);

    // The bars, the spin, a drag, the keys and the wheel all turn and zoom about it.
    const std::function<void()> moves[] = {
        [&] { Form().TBRotZ->SetValue(20); },
        [&] {
            Form().BnStartAnimation->click();
            TAnimationClock::Instance().Advance(7);
        },
        [&] { Input.Drag(Empty(), Empty() + QPointF(-40, 30)); },
        [&] { Input.Key(Qt::Key_Down); },
        [&] { Input.Wheel(MiddleShown(Form()), 360); },
        [&] { Form().TBPositionZ->SetValue(-100); },
    };
    const QPointF middle = MiddleShown(Form());
    for (std::size_t move = 0; move < std::size(moves); ++move) {
        SCOPED_TRACE(move);
        moves[move]();
        EXPECT_LT(Distance(ShownAt(Form(), 4), middle), 0.5);
    }

    // A double-click on another galaxy turns about that one.
    const QPointF other = ShownAt(Form(), 1);
    Input.Mouse(QEvent::MouseButtonDblClick, other, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(CameraComesToRest());
    EXPECT_LT(Distance(ShownAt(Form(), 1), middle), 0.5);

    // Home: the scene's centre and the opening view again.
    Input.Key(Qt::Key_Home);
    EXPECT_EQ(ShownViewer().Camera(), (TCameraPose{270, 0, 0, -70, 15, 0, 0, 0}));
    EXPECT_EQ(RigPose(Form()), ShownViewer().Camera());
}

TEST_F(ExploreSceneTest, BackAndForwardReturnTheCameraExactly)
{
    QAction& back = *Window->Features.Camera->BackAction();
    QAction& forward = *Window->Features.Camera->ForwardAction();
    EXPECT_FALSE(back.isEnabled());
    const TCameraPose opened = ShownViewer().Camera();

    Input.Drag(Empty(), Empty() + QPointF(37, -13));
    const TCameraPose dragged = ShownViewer().Camera();
    ASSERT_NE(dragged, opened);
    // Three notches in a row are one step.
    for (int notch = 0; notch < 3; ++notch)
        Input.Wheel(ShownAt(Form(), 3), 120);
    const TCameraPose zoomed = ShownViewer().Camera();
    ASSERT_NE(zoomed, dragged);

    Input.Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(ShownViewer().Camera(), dragged);
    EXPECT_EQ(RigPose(Form()), dragged);
    back.trigger();
    EXPECT_EQ(ShownViewer().Camera(), opened);
    EXPECT_EQ(RigPose(Form()), opened);
    EXPECT_EQ(Form().TBRotY->Value(), double(opened.RotationY));
    EXPECT_EQ(Form().LbYRotValue->text(), "0.00");
    EXPECT_FALSE(back.isEnabled());

    Input.Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(ShownViewer().Camera(), dragged);
    forward.trigger();
    EXPECT_EQ(ShownViewer().Camera(), zoomed);
    EXPECT_EQ(RigPose(Form()), zoomed);
    EXPECT_FALSE(forward.isEnabled());

    // A new move after Back drops what lay ahead; a fly-to is one step.
    back.trigger();
    Window->Features.Camera->ShowAll();
    ASSERT_TRUE(CameraComesToRest());
    EXPECT_FALSE(forward.isEnabled());
    back.trigger();
    EXPECT_EQ(ShownViewer().Camera(), dragged);
}

TEST_F(ExploreSceneTest, ShowAllFramesEveryGalaxy)
{
    Form().TBPositionZ->SetValue(-10);
    Form().TBRotY->SetValue(120);
    Input.Key(Qt::Key_F);
    ASSERT_TRUE(CameraComesToRest());
    const QRect visible = VisibleFrameArea(Form());
    for (int index = 0; index < ShownViewer().LiveGalaxyCount(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(visible.contains(ShownAt(Form(), index).toPoint()));
    }
    EXPECT_GT(Form().TBPositionZ->Value(), -120.0) << "as near as shows them all";
    EXPECT_EQ(Form().TBRotY->Value(), 120.0) << "Show All turns nothing";
}

// Home returns to the view the set opened with, not the one it stood at when the set was read again.
TEST_F(ExploreSceneTest, HomeAfterAReloadReturnsToTheOpeningView)
{
    const TCameraPose opened = ShownViewer().Camera();
    Input.Drag(Empty(), Empty() + QPointF(60, 25));
    Window->Features.Camera->OrbitGalaxy(2);
    ASSERT_TRUE(CameraComesToRest());
    const TCameraPose turned = ShownViewer().Camera();
    QSignalSpy reloaded(Window->Features.Follow, &TFollowSet::ReloadDone);
    Window->Features.Follow->Reload();
    ASSERT_TRUE(reloaded.wait(5000));
    ASSERT_TRUE(reloaded.first().first().toBool());
    EXPECT_EQ(ShownViewer().Camera(), turned) << "a reload keeps the view";
    Input.Key(Qt::Key_Home);
    EXPECT_EQ(ShownViewer().Camera(), opened);
    EXPECT_EQ(RigPose(Form()), opened);
}

} // namespace
