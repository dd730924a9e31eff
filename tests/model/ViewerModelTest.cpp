// The viewer model's announcements on the real window: each change announced once, in order, and
// only when the state it announces is whole.
#include "scene/FloatAnimation.h"
#include "tests/fixtures/WindowUnderTest.h"

#include <QVector3D>

#include <cmath>
#include <functional>

#include <QStringList>

namespace {

// What the model announced, in order, each with whether its set's objects all existed then.
class TAnnouncements {
public:
    explicit TAnnouncements(TViewer& viewer) : Viewer(viewer)
    {
        QObject::connect(&viewer, &TViewer::SetFreeing, [this] { Note("freeing"); });
        QObject::connect(&viewer, &TViewer::SetFreed, [this] { Note("freed"); });
        QObject::connect(&viewer, &TViewer::SetShown, [this] { Note("shown"); });
        QObject::connect(&viewer, &TViewer::BusyChanged, [this](bool busy) { Note(busy ? "busy" : "idle"); });
        QObject::connect(&viewer, &TViewer::SelectionChanged,
                         [this](int galaxy) { Note("selected " + std::to_string(galaxy)); });
        QObject::connect(&viewer, &TViewer::SizesChanged, [this] { Note("sizes"); });
        QObject::connect(&viewer, &TViewer::SwitchesChanged, [this] { Note("switches"); });
        QObject::connect(&viewer, &TViewer::CameraChanged, [this] { Note("camera"); });
    }
    ~TAnnouncements() { QObject::disconnect(&Viewer, nullptr, nullptr, nullptr); }

    // The announcements of the kinds given, in order.
    std::vector<std::string> Of(std::initializer_list<std::string> kinds) const
    {
        std::vector<std::string> kept;
        for (const std::string& said : Said)
            for (const std::string& kind : kinds)
                if (said.rfind(kind, 0) == 0)
                    kept.push_back(said);
        return kept;
    }
    void Clear() { Said.clear(); }

    std::vector<std::string> Said;
    std::vector<bool> WholeAt; // by Said's order: every galaxy's objects existed, or none did
    std::vector<bool> BusyAt;

private:
    void Note(const std::string& what)
    {
        int existing = 0;
        for (int index = 0; index < Viewer.LiveGalaxyCount(); ++index)
            existing +=
                Viewer.GalaxySpheres[index] && Viewer.GalaxyStems[index] && Viewer.GalaxyLabels[index];
        Said.push_back(what);
        WholeAt.push_back(existing == 0 || existing == Viewer.LiveGalaxyCount());
        BusyAt.push_back(Viewer.Busy());
    }
    TViewer& Viewer;
};

class ViewerModel : public testing::TestWithParam<int> {
protected:
    void Open(int galaxies)
    {
        FixtureSet set;
        set.Galaxies = FixtureGalaxies(galaxies);
        Directory.WriteSet("Set", set);
        Directory.WriteList({"Set"});
        Form = OpenWindow(Directory);
    }
    FixtureDirectory Directory;
    std::unique_ptr<TForm1> Form;
};

// A small set is built at once; one over the progress threshold lets events through while it is
// built and freed. Either way a Render says: freeing (objects still whole), busy, idle, freed (none
// left), busy, idle, shown (all made), and nothing is announced shown or freed while busy.
TEST_P(ViewerModel, RenderAnnouncesFreeAndBuildInOrderWhenWhole)
{
    const int galaxies = GetParam();
    Open(galaxies);
    TViewer& viewer = Form->Viewer;
    TAnnouncements announced(viewer);
    RenderSetAt(*Form, 0);

    const std::vector<std::string> expected = {"freeing", "busy", "idle", "freed", "busy", "idle", "shown"};
    EXPECT_EQ(announced.Of({"freeing", "freed", "shown", "busy", "idle"}), expected);
    for (std::size_t i = 0; i < announced.Said.size(); ++i) {
        SCOPED_TRACE(announced.Said[i]);
        EXPECT_TRUE(announced.WholeAt[i]);
        if (announced.Said[i] == "freeing" || announced.Said[i] == "freed" || announced.Said[i] == "shown") {
            EXPECT_FALSE(announced.BusyAt[i]);
        }
    }
    EXPECT_FALSE(viewer.Busy());
    EXPECT_EQ(viewer.LiveGalaxyCount(), galaxies);
    EXPECT_TRUE(viewer.GalaxyExists(galaxies - 1));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewerModel, testing::Values(3, 150));

// The selection goes with its set, announced before the set's objects are destroyed.
TEST_F(ViewerModel, SelectionIsDroppedBeforeItsSetIsFreed)
{
    Open(4);
    TViewer& viewer = Form->Viewer;
    TAnnouncements announced(viewer);
    viewer.SetSelected(2);
    viewer.SetSelected(2);
    viewer.SetSelected(99); // no such galaxy: nothing selected
    EXPECT_EQ(announced.Of({"selected"}), (std::vector<std::string>{"selected 2", "selected -1"}));
    viewer.SetSelected(1);
    announced.Clear();
    RenderSetAt(*Form, 0);
    EXPECT_EQ(announced.Of({"selected", "freeing"}), (std::vector<std::string>{"selected -1", "freeing"}));
    EXPECT_EQ(viewer.Selected(), -1);
}

// The subset keeps existing galaxies once each, in order; the subset view and the filter decide
// together how each galaxy shows; the ruler needs two galaxies. All go, announced, before their set.
TEST_F(ViewerModel, SubsetFilterAndRulerAreKeptWholeAndGoWithTheirSet)
{
    Open(6);
    TViewer& viewer = Form->Viewer;
    int subsetSaid = 0;
    int filterSaid = 0;
    int rulerSaid = 0;
    QObject::connect(&viewer, &TViewer::SubsetChanged, [&] { ++subsetSaid; });
    QObject::connect(&viewer, &TViewer::FilterChanged, [&] { ++filterSaid; });
    QObject::connect(&viewer, &TViewer::RulerChanged, [&] { ++rulerSaid; });

    viewer.SetSubset({4, 1, 99, 4, -1});
    viewer.SetSubset({1, 4});
    EXPECT_EQ(viewer.Subset(), (std::vector<int>{1, 4}));
    EXPECT_EQ(subsetSaid, 1);
    EXPECT_TRUE(viewer.InSubset(4));
    EXPECT_FALSE(viewer.InSubset(2));

    TViewer::TRangeFilter filter;
    filter.Minimum = 2;
    filter.Maximum = 3;
    filter.Values = {2.0, 2.5, std::nullopt, 3.5, 3.0, 1.0};
    viewer.SetFilter(filter);
    using S = TViewer::TGalaxyShowing;
    const auto showings = [&viewer] {
        std::vector<S> each;
        for (const int galaxy : viewer.LiveGalaxyIndices())
            each.push_back(viewer.Showing(galaxy));
        return each;
    };
    EXPECT_EQ(showings(), (std::vector<S>{S::Shown, S::Shown, S::Dimmed, S::Dimmed, S::Shown, S::Dimmed}));
    viewer.SetSubsetView(TViewer::TSubsetView::OnlySubset);
    EXPECT_EQ(showings(), (std::vector<S>{S::Hidden, S::Shown, S::Hidden, S::Hidden, S::Shown, S::Hidden}));
    filter.HideOutside = true;
    viewer.SetFilter(filter);
    viewer.SetSubsetView(TViewer::TSubsetView::HideSubset);
    EXPECT_EQ(showings(), (std::vector<S>{S::Shown, S::Hidden, S::Hidden, S::Hidden, S::Hidden, S::Hidden}));

    viewer.SetRuler(2, 2);
    EXPECT_EQ(rulerSaid, 0);
    viewer.SetRuler(0, 5);
    viewer.SetRuler(0, 5);
    EXPECT_EQ(rulerSaid, 1);
    EXPECT_EQ(viewer.RulerTo(), 5);

    RenderSetAt(*Form, 0);
    EXPECT_TRUE(viewer.Subset().empty());
    EXPECT_FALSE(viewer.Filter());
    EXPECT_EQ(viewer.SubsetView(), TViewer::TSubsetView::All);
    EXPECT_EQ(viewer.RulerFrom(), -1);
    EXPECT_EQ(std::make_tuple(subsetSaid, filterSaid, rulerSaid), std::make_tuple(2, 3, 2));
    QObject::disconnect(&viewer, nullptr, nullptr, nullptr);
}

// Each control announces its change once, and nothing when it changes nothing.
TEST_F(ViewerModel, ControlsAnnounceEachChangeOnce)
{
    Open(3);
    TViewer& viewer = Form->Viewer;
    TAnnouncements announced(viewer);
    struct TRow {
        const char* Name;
        std::function<void()> Act;
        std::vector<std::string> Expected;
    };
    const std::vector<TRow> rows = {
        {"label size up", [&] { QTest::mouseClick(Form->BnIncreaseLabelSize, Qt::LeftButton); }, {"sizes"}},
        {"sphere size down",
         [&] { QTest::mouseClick(Form->BnDecreaseGalaxySize, Qt::LeftButton); },
         {"sizes"}},
        {"labels switch", [&] { QTest::mouseClick(Form->BtnLabelsOnOff, Qt::LeftButton); }, {"switches"}},
        {"legend switch", [&] { QTest::mouseClick(Form->BtnLegendOnOff, Qt::LeftButton); }, {"switches"}},
        {"second grid", [&] { QTest::mouseClick(Form->BnZGridOnOff, Qt::LeftButton); }, {"switches"}},
        {"turn about Y", [&] { Form->TBRotY->SetValue(40); }, {"camera"}},
        {"same turn again", [&] { Form->TBRotY->SetValue(40); }, {}},
        {"zoom", [&] { Form->TBPositionZ->SetValue(-60); }, {"camera"}},
        {"grid height", [&] { Form->TBRaiseLowerGridAlongZ->SetValue(3); }, {"camera"}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        announced.Clear();
        row.Act();
        EXPECT_EQ(announced.Of({"sizes", "switches", "camera"}), row.Expected);
    }
    const TCameraPose pose = viewer.Camera();
    EXPECT_EQ(pose.RotationY, 40);
    EXPECT_EQ(pose.CameraZ, -60);
    EXPECT_EQ(pose.GridHeight, 3);

    // At the end of its range a size step changes nothing, and says nothing.
    for (int click = 0; click < 20; ++click)
        QTest::mouseClick(Form->BnIncreaseLineWidth, Qt::LeftButton);
    announced.Clear();
    QTest::mouseClick(Form->BnIncreaseLineWidth, Qt::LeftButton);
    EXPECT_TRUE(announced.Of({"sizes"}).empty());
}

} // namespace

namespace {

// The model owns the camera: each of its setters keeps the value within the bars' range, announces it
// once, and the rig, the bars, the value labels and the labels' turn follow it as the bars' own
// handlers would make them.
TEST_F(ViewerModel, CameraSettersMoveTheRigAndTheBarsAndAnnounceOnce)
{
    Open(3);
    TViewer& viewer = Form->Viewer;
    TAnnouncements announced(viewer);
    struct TRow {
        const char* Name;
        std::function<void()> Set;
        int Announced;
        float RotationY, CameraZ, GridHeight;
    };
    const std::vector<TRow> rows = {
        {"turn", [&] { viewer.SetRotationY(40); }, 1, 40, -70, 15},
        {"same turn", [&] { viewer.SetRotationY(40); }, 0, 40, -70, 15},
        {"turn past the end", [&] { viewer.SetRotationY(365); }, 1, 5, -70, 15},
        {"turn back past 0", [&] { viewer.SetRotationY(-0.25); }, 1, 0, -70, 15},
        {"zoom beyond the nearest", [&] { viewer.SetCameraZ(-2); }, 1, 0, -10, 15},
        {"height beyond the lowest", [&] { viewer.SetGridHeight(-80); }, 1, 0, -10, -50},
        {"not a number", [&] { viewer.SetCameraZ(std::nan("")); }, 0, 0, -10, -50},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        announced.Clear();
        row.Set();
        EXPECT_EQ(int(announced.Of({"camera"}).size()), row.Announced);
        EXPECT_EQ(viewer.Camera().RotationY, row.RotationY);
        EXPECT_EQ(Form->TBRotY->Value(), double(row.RotationY));
        EXPECT_EQ(Form->Dummy1->RotationAngle.Y(), row.RotationY);
        EXPECT_EQ(viewer.GalaxyLabels[0]->RotationAngle.Y(), row.RotationY);
        EXPECT_EQ(Form->TBPositionZ->Value(), double(row.CameraZ));
        EXPECT_EQ(Form->Camera1->Position.Z(), row.CameraZ);
        EXPECT_EQ(Form->TBRaiseLowerGridAlongZ->Value(), double(row.GridHeight));
        EXPECT_EQ(Form->Dummy1->Position.Z(), row.GridHeight);
    }
    EXPECT_EQ(Form->LbYRotValue->text(), "0.00");
    EXPECT_EQ(Form->LbCameraZValue->text(), "-10.00");
    EXPECT_EQ(Form->LbRaiseLowerGridAlongZ->text(), "-50.00");

    // The turning centre carries the pivot; the bars keep their meaning around it.
    announced.Clear();
    viewer.SetCentre(3, -4, 2);
    EXPECT_EQ(announced.Of({"camera"}).size(), 1u);
    const QVector3D pivot = Form->Dummy1->AbsoluteMatrix().map(QVector3D(0, 0, 0));
    EXPECT_EQ(pivot, QVector3D(3, -4, 2 - 50));
    EXPECT_EQ(Form->TBRaiseLowerGridAlongZ->Value(), -50.0);

    // A whole pose at once is one announcement, and the rig stands exactly there.
    const TCameraPose pose{280.5f, 12.25f, 3, -33.5f, 7.75f, -1, 2, 0.5f};
    announced.Clear();
    viewer.SetCamera(pose);
    EXPECT_EQ(announced.Of({"camera"}).size(), 1u);
    EXPECT_EQ(viewer.Camera(), pose);
    const TPoint3D angles = Form->Dummy1->RotationAngle.Point();
    EXPECT_EQ(TCameraPose({angles.X, angles.Y, angles.Z, Form->Camera1->Position.Z(), Form->Dummy1->Position.Z(),
                           Form->TurningCentre->Position.X(), Form->TurningCentre->Position.Y(),
                           Form->TurningCentre->Position.Z()}),
              pose);
    EXPECT_EQ(Form->TBRotX->Value(), 280.5);
    EXPECT_EQ(Form->TBRotZ->Value(), 3.0);
}

// The spin turns the pivot without its bar, as always; the model follows what is seen.
TEST_F(ViewerModel, TheSpinTellsTheModelWithoutMovingTheBars)
{
    Open(3);
    TViewer& viewer = Form->Viewer;
    QTest::mouseClick(Form->BnStartAnimation, Qt::LeftButton);
    TAnimationClock::Instance().Advance(5);
    const float spun = Form->Dummy1->RotationAngle.Y();
    ASSERT_GT(spun, 0.0f);
    EXPECT_EQ(viewer.Camera().RotationY, spun);
    EXPECT_EQ(Form->TBRotY->Value(), 0.0);
    QTest::mouseClick(Form->BnEndAnimation, Qt::LeftButton);
    EXPECT_EQ(viewer.Camera().RotationY, 0.0f);
}

} // namespace
