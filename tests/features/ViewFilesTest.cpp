// Saved views: a view saved and opened again gives the same picture, and the command line copied
// for it carries the same view.
#include "tests/features/FeatureWindow.h"
#include "viewer/features/TidyLabels.h"
#include "viewer/features/ViewFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Checks that a view survives a save and reopen, travels in the copied command line, and stays put
// when a view file fails to read. The fixture writes a program folder with one set and builds a
// window on it. Each test first moves the view with LookElsewhere, then compares CurrentView
// values; the round trip also compares rendered pictures.
constexpr QSize PictureView(400, 260);

class ViewFilesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The message list outlives a single test, so leftovers would fail the isEmpty check in
        // the round trip.
        ShownErrorMessages().clear();
        FixtureSet set;
        set.Title = "Viewed";
        set.HasLegend = true;
        set.Legend = {{"Red", "red galaxies"}};
        set.Galaxies = FixtureGalaxies(8, "Red");
        Program.WriteSet("Viewed", set);
        Program.WriteList({"Viewed"});
        Window = std::make_unique<TFeatureWindow>(Program);
    }

    // Somewhere else than where the set opened: bars, switches, sizes and a selection.
    void LookElsewhere(double rotY, bool flipSwitches, int sphereSteps)
    {
        TForm1& form = Window->Form();
        form.TBRotY->SetValue(rotY);
        form.TBRotX->SetValue(250);
        form.TBPositionZ->SetValue(-50);
        if (flipSwitches) {
            form.BtnLabelsOnOffClick();
            form.BtnLegendOnOffClick();
            form.BnZGridOnOffClick();
        }
        // Size steps add to those of earlier calls: 3 and then 2 leave the spheres five steps up,
        // not two.
        for (int step = 0; step < sphereSteps; ++step)
            form.BnIncreaseGalaxySizeClick();
        // The step count doubles as the index of the selected galaxy, so it must stay below the
        // eight that SetUp writes.
        form.Viewer.SetSelected(sphereSteps);
    }

    FixtureDirectory Program;
    QTemporaryDir Views;
    // Declared after Program so that it is destroyed first, while its folder still exists.
    std::unique_ptr<TFeatureWindow> Window;
};

TEST_F(ViewFilesTest, ASavedViewOpenedAgainGivesTheSamePicture)
{
    TForm1& form = Window->Form();
    LookElsewhere(40, true, 3);
    const TSavedView saved = CurrentView(form, false);
    const QImage before = RenderScenePicture(form, PictureView, 1);
    const QString path = Views.filePath("view.json");
    Window->Features.Views->SaveView(path);

    LookElsewhere(200, true, 2);
    // Without a real change here, an OpenView that did nothing would pass the checks below.
    ASSERT_NE(CurrentView(form, false), saved);
    ASSERT_NE(RenderScenePicture(form, PictureView, 1), before);

    Window->Features.Views->OpenView(path);
    TSavedView opened = CurrentView(form, false);
    EXPECT_EQ(opened, saved);
    EXPECT_EQ(opened.Selected, QString::fromStdString(form.Viewer.Galaxies.Names[3]));
    EXPECT_EQ(RenderScenePicture(form, PictureView, 1), before);
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

TEST_F(ViewFilesTest, TheCopiedCommandLineCarriesTheShownView)
{
    LookElsewhere(75, false, 1);
    QAction* copy = nullptr;
    for (QAction* action : Window->Shell->findChildren<QAction*>())
        if (action->text() == "Copy View as &Command Line")
            copy = action;
    // Stays null unless an action's text matches exactly, ampersand included.
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    const QString command = QApplication::clipboard()->text();
    EXPECT_EQ(command, Window->Features.Views->CommandLine());
    EXPECT_TRUE(command.startsWith("nebrivanta --export ")) << command.toStdString();
    // The view is the one quoted argument that holds JSON.
    const QRegularExpressionMatch json = QRegularExpression("--view '(\\{.*\\})' ").match(command);
    ASSERT_TRUE(json.hasMatch()) << command.toStdString();
    EXPECT_EQ(ParseSavedView(json.captured(1).toUtf8(), "copied"), CurrentView(Window->Form(), false));
    EXPECT_TRUE(command.endsWith(ShellQuoted(Window->Form().Viewer.SetFilePath))) << command.toStdString();
}

TEST_F(ViewFilesTest, AViewThatDoesNotReadChangesNothing)
{
    TForm1& form = Window->Form();
    LookElsewhere(40, false, 0);
    const TSavedView before = CurrentView(form, false);
    const QString path = Views.filePath("broken.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON with text as the angle, so the parse succeeds and the failure comes from reading
    // the value.
    file.write(R"({"nebrivantaView": 1, "camera": {"rotX": "north"}})");
    file.close();
    EXPECT_THROW(Window->Features.Views->OpenView(path), std::runtime_error);
    EXPECT_EQ(CurrentView(form, false), before);
}

} // namespace
