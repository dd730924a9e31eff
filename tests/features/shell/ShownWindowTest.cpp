// The main window shown on a screen of its own under a window manager, driven with the X server's own
// keys and clicks as a person's keyboard and mouse send them (through XTEST): typing a name into Find
// with its list open, framing the galaxy found, and clicking a galaxy while the details panel opens
// beside the view.
#include "render/SceneView.h"
#include "tests/e2e/X11Windows.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "viewer/features/camera/CameraControl.h"
#include "viewer/features/find/FindByName.h"
#include "viewer/features/selection/GalaxyPicking.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/input/ViewInput.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double WithinAPixel = 1;

// Where a galaxy's sphere centre shows in the projected frame now.
QPointF ShownAt(TForm1& form, int galaxy)
{
    const TPoint3D at = ShownViewer().GalaxySpheres[std::size_t(galaxy)]->Position.Point();
    const auto shown = form.Camera1->ProjectToWindow(QVector3D(at.X, at.Y, at.Z), ViewFrameSize(form));
    EXPECT_TRUE(shown);
    return shown ? QPointF(shown->x(), shown->y()) : QPointF();
}

// The labels shown in the seen part of the view, each's rectangle on the screen, by galaxy.
std::map<int, QRectF> ShownLabels(TForm1& form)
{
    TPickTargets targets;
    const TPickView view(*form.Camera1, ViewFrameSize(form));
    const QRectF seen(VisibleFrameArea(form));
    std::map<int, QRectF> labels;
    for (const TPickTarget& target : targets.Gather(ShownViewer())) {
        if (!target.LabelShown)
            continue;
        QRectF rectangle;
        for (const QVector3D corner : {target.LabelCentre - target.LabelHalfRight - target.LabelHalfDown,
                                       target.LabelCentre + target.LabelHalfRight - target.LabelHalfDown,
                                       target.LabelCentre - target.LabelHalfRight + target.LabelHalfDown,
                                       target.LabelCentre + target.LabelHalfRight + target.LabelHalfDown})
            if (const auto shown = view.Project(corner))
                rectangle |= QRectF(shown->X, shown->Y, 0.01, 0.01);
        if (rectangle.intersects(seen))
            labels.emplace(target.Index, rectangle);
    }
    return labels;
}

// How many other shown labels cross galaxy's.
int LabelsAcross(TForm1& form, int galaxy)
{
    const std::map<int, QRectF> labels = ShownLabels(form);
    const auto own = labels.find(galaxy);
    if (own == labels.end()) {
        ADD_FAILURE() << "the galaxy's label is not shown";
        return -1;
    }
    int across = 0;
    for (const auto& [index, rectangle] : labels)
        across += index != galaxy && rectangle.intersects(own->second) ? 1 : 0;
    return across;
}

class ShownWindowTest : public ::testing::Test {
protected:
    void Show(const QString& name, const FixtureSet& set)
    {
        Window = std::make_unique<TFeatureWindow>(Program, name, set, TWindowShown::Active);
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWindow() != nullptr; }));
    }
    TForm1& Form() const { return Window->Form(); }
    TFindByName& Find() const { return *Window->Features.Find; }
    // Types query into Find with the real keys, its list of completions open.
    void TypeIntoFind(const QString& query)
    {
        X.PressKey("f", true); // Ctrl+F: the field, its text selected
        ASSERT_TRUE(QTest::qWaitFor([this] { return Find().Field()->hasFocus(); }));
        X.Type(query);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Find().Field()->text() == query && QApplication::activePopupWidget() != nullptr; }))
            << "the list of completions opens under the field";
    }
    void Settle() { QTest::qWait(300); }
    bool CameraComesToRest() const
    {
        return QTest::qWaitFor([this] { return !Window->Features.Camera->Moving(); },
                               TCameraControl::MoveDuration + 10000);
    }

    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window;
    TX11Session X;
};

TEST_F(ShownWindowTest, EnterWithTheListOpenTakesTheBestMatchAndShiftEnterMeasuresToIt)
{
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(6);
    // Both NGC 2535 and NGC 2500 begin with what is typed; NGC 253 is what "ngc 253" names.
    set.Galaxies[0].Name = "Sculptor Galaxy (NGC 253)";
    set.Galaxies[1].Name = "NGC 2535";
    set.Galaxies[2].Name = "NGC 2500";
    Show("Names", set);

    const struct {
        const char* Typed;
        int Found;
    } rows[] = {{"ngc 253", 0}, {"ngc 25", 0}, {"ngc 2500", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Typed);
        TypeIntoFind(row.Typed);
        X.PressKey("Return");
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }))
            << "Enter closes the list";
        EXPECT_EQ(ShownViewer().Selected(), row.Found);
        ASSERT_TRUE(CameraComesToRest());
    }

    // With NGC 2500 selected, Shift+Enter on the open list measures to the best match.
    TypeIntoFind("ngc 253");
    X.PressKey("Return", false, true);
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownViewer().RulerTo() == 0; }));
    EXPECT_EQ(ShownViewer().RulerFrom(), 2);
    EXPECT_EQ(ShownViewer().Selected(), 2) << "measuring selects nothing else";
}

TEST_F(ShownWindowTest, FindFliesTheGalaxyToTheMiddleOfTheViewClearOfTheOtherLabels)
{
    // The bundled Local Group: Andromeda's label starts among the labels of its neighbours.
    QFile bundled(QCoreApplication::applicationDirPath() + "/Local Group.txt");
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    Program.WriteFile("Local Group.txt", bundled.readAll());
    Program.WriteList({"Local Group"});
    Window = std::make_unique<TFeatureWindow>(Program, false, true);
    Window->Shell->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window->Shell.get()));
    int andromeda = -1;
    for (const int index : ShownViewer().LiveGalaxyIndices())
        if (ShownViewer().Galaxies.Names[std::size_t(index)] == "Andromeda Galaxy (M 31)")
            andromeda = index;
    ASSERT_GE(andromeda, 0);
    ASSERT_GE(LabelsAcross(Form(), andromeda), 3) << "lost among the others at the start";

    TypeIntoFind("andromeda");
    X.PressKey("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownViewer().Selected() == andromeda; }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Window->Features.Camera->Moving(); }, 2000)) << "the camera flies";
    ASSERT_TRUE(CameraComesToRest());
    Settle();

    const QPointF middle(ViewFrameSize(Form()).width() / 2.0, ViewFrameSize(Form()).height() / 2.0);
    const QPointF shown = ShownAt(Form(), andromeda);
    EXPECT_NEAR(shown.x(), middle.x(), WithinAPixel);
    EXPECT_NEAR(shown.y(), middle.y(), WithinAPixel);
    EXPECT_TRUE(VisibleFrameArea(Form()).contains(shown.toPoint())) << "in the part of the view seen";
    EXPECT_LE(LabelsAcross(Form(), andromeda), 1);
}

TEST_F(ShownWindowTest, AClickOpensTheDetailsWithoutMovingTheSceneAndASecondClickStillHits)
{
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(6);
    set.Galaxies[2].Name = "Large Magellanic Cloud (PGC 17223)";
    Show("Clicks", set);
    const int galaxy = 2;
    const QPointF framePoint = ShownAt(Form(), galaxy);
    const QPoint viewPoint = (framePoint - QPointF(Form().Viewport->FrameOffset())).toPoint();
    ASSERT_TRUE(QRect(QPoint(), Form().Viewport->size()).adjusted(0, 0, -300, 0).contains(viewPoint))
        << "left of where the panel comes";
    const auto sphereShown = [&] {
        const QImage frame = Form().Viewport->GrabFramebuffer();
        return qGray(frame.pixel(viewPoint * frame.devicePixelRatio())) > 40;
    };
    ASSERT_TRUE(sphereShown());
    const TX11Window view = Form().Viewport->InputWindow()->winId();

    X.Click(view, viewPoint.x(), viewPoint.y());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownViewer().Selected() == galaxy; }));
    const QDockWidget& panel = *Window->Features.Selection->DetailsPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible(); }));
    Settle();
    EXPECT_LT(Form().Viewport->width(), Form().width()) << "the panel stands beside the view";
    const QPointF after = ShownAt(Form(), galaxy);
    EXPECT_NEAR(after.x(), framePoint.x(), WithinAPixel) << "the scene stays where it was";
    EXPECT_NEAR(after.y(), framePoint.y(), WithinAPixel);
    EXPECT_TRUE(sphereShown()) << "the galaxy's sphere is still under the pointer";
    // Nothing in the panel is cut off: every text has the room it needs.
    for (const QLabel* text : panel.findChildren<QLabel*>()) {
        SCOPED_TRACE(text->text().left(80).toStdString());
        EXPECT_LE(text->minimumSizeHint().width(), text->width());
    }

    // A second click at the same place hits it again (a miss would clear the selection first),
    // and a click on another galaxy then selects that one.
    int other = -1;
    QPoint otherPoint;
    for (const int index : ShownViewer().LiveGalaxyIndices()) {
        const QPoint at = (ShownAt(Form(), index) - QPointF(Form().Viewport->FrameOffset())).toPoint();
        if (index != galaxy && QRect(QPoint(), Form().Viewport->size()).adjusted(20, 20, -20, -20).contains(at) &&
            Window->Features.Selection->GalaxyAt(ShownAt(Form(), index)) == index) {
            other = index;
            otherPoint = at;
            break;
        }
    }
    ASSERT_GE(other, 0);
    std::vector<int> changes;
    QObject::connect(&ShownViewer(), &TViewer::SelectionChanged, Window->Shell.get(),
                     [&changes](int selected) { changes.push_back(selected); });
    X.Click(view, viewPoint.x(), viewPoint.y());
    X.Click(view, otherPoint.x(), otherPoint.y());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownViewer().Selected() == other; }));
    EXPECT_EQ(changes, std::vector<int>{other});
}

} // namespace
