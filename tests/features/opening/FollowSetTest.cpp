// Following the shown set's files: a reload after a good save keeps the view, a broken save keeps
// the last good scene and says why in the status bar, a save in two steps is read once it is whole,
// a save of the map reloads too, and F5 reloads by hand.
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "viewer/features/opening/ShowSet.h"
#include "viewer/model/SetSource.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// Milliseconds: the quiet time and a read on a loaded machine. Waits go through QTest::qWaitFor and
// a gtest check, since QTest's QTRY macros report nothing to gtest when they time out.
constexpr int ReloadTimeout = 5000;

FixtureSet SetTitled(const std::string& title, int galaxies = 3)
{
    FixtureSet set;
    set.Title = title;
    set.Galaxies = FixtureGalaxies(galaxies, "Red");
    return set;
}

class FollowSetTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ShownErrorMessages().clear();
        Sets.WriteSet("Edited", SetTitled("First version"));
        Window = std::make_unique<TFeatureWindow>(Program, true);
        ASSERT_EQ(Window->Features.Open->OpenFiles({Sets.Path() + "Edited.txt"}), 1);
        QObject::connect(Window->Shell->statusBar(), &QStatusBar::messageChanged,
                         [this](const QString& message) { StatusMessages.append(message); });
    }

    QString TitleShown() const { return ShownViewer().TitleText ? ShownViewer().TitleText->Text() : QString(); }
    TForm1& Form() const { return Window->Form(); }

    // Writes the set file in place, as an editor that rewrites its file does.
    void Save(const QByteArray& text) const
    {
        QFile file(Sets.Path() + "Edited.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }
    static QByteArray TextOf(const FixtureSet& set) { return QByteArray::fromStdString(SetFileText(set)); }

    FixtureDirectory Program;
    FixtureDirectory Sets;
    std::unique_ptr<TFeatureWindow> Window;
    QStringList StatusMessages;
};

TEST_F(FollowSetTest, AGoodSaveIsShownWithTheViewKeptAsItWas)
{
    // The person's view: turned, zoomed, the labels off, larger spheres, thinner stems.
    Form().TBRotX->SetValue(200);
    Form().TBRotZ->SetValue(30);
    Form().TBPositionZ->SetValue(-45);
    Form().TBRaiseLowerGridAlongZ->SetValue(-7);
    QTest::mouseClick(Form().BtnLabelsOnOff, Qt::LeftButton);
    QTest::mouseClick(Form().BtnLegendOnOff, Qt::LeftButton);
    QTest::mouseClick(Form().BnIncreaseGalaxySize, Qt::LeftButton);
    QTest::mouseClick(Form().BnIncreaseGalaxySize, Qt::LeftButton);
    QTest::mouseClick(Form().BnDecreaseLineWidth, Qt::LeftButton);
    const float sphereSize = ShownViewer().GalaxySpheres[0]->Width();
    const float stemWidth = ShownViewer().GalaxyStems[0]->Width();

    FixtureSet changed = SetTitled("Second version", 5);
    changed.CameraZ = "-100"; // what the header asks for is not what the person chose
    Save(TextOf(changed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TitleShown() == QString("Second version"); }, ReloadTimeout))
        << TitleShown().toStdString();

    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 5);
    EXPECT_EQ(Form().TBRotX->Value(), 200);
    EXPECT_EQ(Form().TBRotZ->Value(), 30);
    EXPECT_FLOAT_EQ(Form().Dummy1->RotationAngle.X(), 200);
    EXPECT_FLOAT_EQ(ShownViewer().GalaxyLabels[4]->RotationAngle.Z(), 30);
    EXPECT_EQ(Form().TBPositionZ->Value(), -45);
    EXPECT_FLOAT_EQ(Form().Camera1->Position.Z(), -45);
    EXPECT_EQ(Form().TBRaiseLowerGridAlongZ->Value(), -7);
    EXPECT_FALSE(ShownViewer().Galaxies.LabelsOn);
    EXPECT_FALSE(ShownViewer().GalaxyLabels[4]->Visible());
    EXPECT_FALSE(ShownViewer().LegendVisible);
    EXPECT_FALSE(ShownViewer().TitleText->Visible());
    EXPECT_EQ(Form().LbCurrentSphereSize->text(), "2");
    EXPECT_EQ(Form().LbCurrentLineSize->text(), "-1");
    EXPECT_FLOAT_EQ(ShownViewer().GalaxySpheres[4]->Width(), sphereSize);
    EXPECT_FLOAT_EQ(ShownViewer().GalaxyStems[4]->Width(), stemWidth);
    EXPECT_EQ(SelectorEntries(Form()), QStringList({"Edited"}));
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

TEST_F(FollowSetTest, ABrokenSaveKeepsTheLastGoodSceneAndSaysWhyInTheStatusBar)
{
    Form().TBRotY->SetValue(90);
    Save(WithBrokenDeclination(TextOf(SetTitled("Broken version", 4))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Status().startsWith("Not reloaded"); }, ReloadTimeout));

    const QString status = Window->Status();
    EXPECT_TRUE(status.contains(QStringLiteral("Edited.txt, line %1").arg(FirstDeclinationLine))) << status.toStdString();
    EXPECT_TRUE(status.contains("not a valid")) << status.toStdString();
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << "no message box for a save that does not read";
    EXPECT_EQ(TitleShown(), "First version");
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 3);
    EXPECT_NE(ShownViewer().GalaxySpheres[2], nullptr);
    EXPECT_EQ(Form().TBRotY->Value(), 90);

    // The next good save shows.
    Save(TextOf(SetTitled("Mended version", 4)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TitleShown() == QString("Mended version"); }, ReloadTimeout))
        << TitleShown().toStdString();
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 4);
    EXPECT_FLOAT_EQ(Form().Dummy1->RotationAngle.Y(), 90);
}

TEST_F(FollowSetTest, ASaveInTwoStepsIsReadOnceWhole)
{
    const QByteArray text = TextOf(SetTitled("Written in two steps", 6));
    const qsizetype half = text.size() / 2;
    QFile file(Sets.Path() + "Edited.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.left(half));
    file.flush();
    QTest::qWait(TFollowSet::QuietTime / 4);
    file.write(text.mid(half));
    file.close();

    QElapsedTimer sinceLastWrite;
    sinceLastWrite.start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return TitleShown() == QString("Written in two steps"); }, ReloadTimeout))
        << TitleShown().toStdString();
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 6);
    for (const QString& message : StatusMessages)
        EXPECT_FALSE(message.startsWith("Not reloaded"))
            << "the half-written file was read: " << message.toStdString();
    // Within half a second of the last write, allowing for a slow shared test machine.
    EXPECT_LT(sinceLastWrite.elapsed(), 2000);
}

TEST_F(FollowSetTest, ASaveOfTheMapReloadsAndReloadByHandReadsTheFileWhenFollowingIsOff)
{
    Sets.WriteMap("Sky", 64);
    FixtureSet mapped = SetTitled("Mapped");
    mapped.Map = "Sky";
    Save(TextOf(mapped));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownViewer().Galaxies.HasBackgroundMap; }, ReloadTimeout));
    const auto middle = [this] {
        const QImage& map = Form().LightMaterialSourcePlane->Texture();
        return map.pixel(map.width() / 2, map.height() / 2);
    };
    const QRgb before = middle();

    // The picture saved anew, in another colour.
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(0xFFA03020);
    ASSERT_TRUE(picture.save(Sets.Path() + "Sky.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return middle() != before; }, ReloadTimeout));

    // Following off: a save waits for Reload.
    QAction* follow = Window->Features.Follow->FollowAction();
    follow->setChecked(false);
    Save(TextOf(SetTitled("Reloaded by hand")));
    QTest::qWait(3 * TFollowSet::QuietTime);
    EXPECT_EQ(TitleShown(), "Mapped");
    QAction* reload = nullptr;
    for (QAction* action : Window->Shell->findChildren<QAction*>())
        if (action->text() == "&Reload")
            reload = action;
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->shortcut(), QKeySequence(Qt::Key_F5));
    reload->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TitleShown() == QString("Reloaded by hand"); }, ReloadTimeout))
        << TitleShown().toStdString();
    EXPECT_FALSE(ShownViewer().Galaxies.HasBackgroundMap);
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

// What is shown is what was read: a save landing after the read (here between the read and the
// build, where the file used to be read a second time) cannot empty the scene.
TEST_F(FollowSetTest, TheSetShownIsTheOneReadWhateverTheFileHoldsByThen)
{
    TReadSet read = ReadSet(Sets.Path() + "Edited.txt", ShownViewer().ProgramDirectory);
    Save(WithBrokenDeclination(TextOf(SetTitled("Broken version", 4))));
    ShowReadSet(Form(), read);
    EXPECT_EQ(TitleShown(), "First version");
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 3);
    EXPECT_NE(ShownViewer().GalaxySpheres[2], nullptr);
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

// A failure stays in the status bar after a menu's tip has covered it, until a reload succeeds.
TEST_F(FollowSetTest, AFailureStaysShownUntilTheNextGoodReload)
{
    auto* failure = Window->Shell->findChild<QLabel*>("FollowFailure");
    ASSERT_NE(failure, nullptr);
    Save(WithBrokenDeclination(TextOf(SetTitled("Broken version", 4))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Status().startsWith("Not reloaded"); }, ReloadTimeout));
    const QString message = Window->Status();
    Window->Shell->statusBar()->clearMessage(); // as a menu's status tip does
    EXPECT_EQ(failure->text(), message);
    EXPECT_FALSE(failure->isHidden());

    Save(TextOf(SetTitled("Mended version", 4)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TitleShown() == QString("Mended version"); }, ReloadTimeout))
        << TitleShown().toStdString();
    EXPECT_TRUE(failure->isHidden());
    EXPECT_TRUE(failure->text().isEmpty());
}

// The failure quotes the file, which may hold markup: it is shown as the text it is.
TEST_F(FollowSetTest, AFailureIsShownAsPlainTextWhateverTheFileHolds)
{
    auto* failure = Window->Shell->findChild<QLabel*>("FollowFailure");
    ASSERT_NE(failure, nullptr);
    Save("name,ra,dec,dist\nM 31,<img src=x.png><a href=http://x.invalid>y</a>,41,0.78\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failure->isHidden(); }, ReloadTimeout));
    EXPECT_EQ(failure->textFormat(), Qt::PlainText);
    EXPECT_TRUE(failure->text().contains("\"<img src=x.png><a href=http://x.invalid>y</a>\" is not an angle"))
        << failure->text().toStdString();
    EXPECT_EQ(TitleShown(), "First version");
}

// A table of a few megabytes is read on a worker: the window's events go on meanwhile, and a save
// made while it is read supersedes it, so that only the newest file is ever shown.
TEST_F(FollowSetTest, AReadRunsBesideTheWindowAndANewerSaveSupersedesIt)
{
    std::vector<int> shownCounts;
    QObject::connect(&ShownViewer(), &TViewer::SetShown,
                     [&] { shownCounts.push_back(ShownViewer().Galaxies.GalaxyCount); });
    QByteArray table = "name,ra,dec,dist\n";
    for (int row = 0; row < 200'000; ++row)
        table += "G" + QByteArray::number(row) + "," + QByteArray::number(row % 360) + ",10," +
                 QByteArray::number(1 + row % 50) + "\n";
    Save(table);
    TFollowSet& follow = *Window->Features.Follow;
    ASSERT_TRUE(QTest::qWaitFor([&] { return follow.Reading(); }, ReloadTimeout))
        << "the read was never seen running from the window's event loop";
    EXPECT_EQ(TitleShown(), "First version") << "the last good scene stays while the read runs";

    Save(TextOf(SetTitled("Newest version", 4)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TitleShown() == QString("Newest version"); }, 4 * ReloadTimeout))
        << TitleShown().toStdString();
    EXPECT_EQ(shownCounts, std::vector<int>({4})) << "the superseded table was never shown";
    EXPECT_FALSE(follow.Reading());
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

} // namespace
