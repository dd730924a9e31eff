// Saved views: a view saved and opened again gives the same picture, and the command line copied
// for it carries the same view.
#include "app/headless/ExportSet.h"
#include "tests/features/FeatureWindow.h"
#include "viewer/features/ruler/RulerLine.h"
#include "viewer/features/labels/TidyLabels.h"
#include "viewer/features/views/ViewFiles.h"
#include "scene/Object3D.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr QSize PictureView(400, 260);

class ViewFilesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ShownErrorMessages().clear();
        FixtureSet set;
        set.Title = "Viewed";
        set.HasLegend = true;
        set.Legend = {{"Red", "red galaxies"}};
        set.Galaxies = FixtureGalaxies(8, "Red");
        Window = std::make_unique<TFeatureWindow>(Program, "Viewed", set);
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
        for (int step = 0; step < sphereSteps; ++step)
            form.BnIncreaseGalaxySizeClick();
        form.Viewer.SetSelected(sphereSteps);
    }

    // Beyond the controls: a turning centre moved off the scene's, a colouring and a size by, a
    // ruler from the selected galaxy.
    void ColourAndMeasure()
    {
        TViewer& viewer = Window->Form().Viewer;
        viewer.SetCentre(2.5f, -1.5f, 1);
        TColouring colouring;
        colouring.ColourBy = "distance";
        colouring.Quantity.Map = TColourMap::Magma;
        colouring.Quantity.Flipped = true;
        colouring.Quantity.Scale = TValueScale::SquareRoot;
        colouring.SizeBy = "distance";
        colouring.SizeInverted = true;
        viewer.SetColouring(colouring);
        // Selected after the size by: the selection's marker is sized to the sphere when it is placed.
        viewer.SetSelected(-1);
        viewer.SetSelected(2);
        viewer.SetRuler(2, 6);
    }

    QString WriteView(const QByteArray& json)
    {
        const QString path = Views.filePath("written.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return path;
    }

    FixtureDirectory Program;
    QTemporaryDir Views;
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
    ASSERT_NE(CurrentView(form, false), saved);
    ASSERT_NE(RenderScenePicture(form, PictureView, 1), before);

    Window->Features.Views->OpenView(path);
    TSavedView opened = CurrentView(form, false);
    EXPECT_EQ(opened, saved);
    EXPECT_EQ(opened.Selected, QString::fromStdString(form.Viewer.Galaxies.Names[3]));
    // Waits for the picture rather than for a time: a busy machine may still be settling the view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return RenderScenePicture(form, PictureView, 1) == before; }, 10000));
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

TEST_F(ViewFilesTest, AViewWithCentreColouringAndRulerOpensTheSameOnAFreshWindow)
{
    LookElsewhere(40, false, 2);
    ColourAndMeasure();
    const TSavedView saved = CurrentView(Window->Form(), false);
    ASSERT_TRUE(saved.TurningCentre && !saved.Colouring.isEmpty() && !saved.RulerTo.isEmpty());
    const QImage before = RenderScenePicture(Window->Form(), PictureView, 1);
    const QString path = Views.filePath("view.json");
    Window->Features.Views->SaveView(path);

    Window.reset();
    Window = std::make_unique<TFeatureWindow>(Program);
    TForm1& form = Window->Form();
    ASSERT_NE(RenderScenePicture(form, PictureView, 1), before);
    Window->Features.Views->OpenView(path);
    EXPECT_EQ(CurrentView(form, false), saved);
    EXPECT_EQ(form.Viewer.Colouring(), ColouringFromJson(saved.Colouring));
    ASSERT_NE(Window->Features.Ruler->Line(), nullptr);
    EXPECT_TRUE(Window->Features.Ruler->Line()->Visible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return RenderScenePicture(form, PictureView, 1) == before; }, 10000));
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();

    // A scene drawn alone (--export, --movie) takes the same view, and draws the ruler's line.
    const QString setFile = form.Viewer.SetFilePath;
    Window.reset();
    const std::unique_ptr<TSetScene> alone = ShowSetAlone(setFile, &saved, {}, nullptr, 800);
    EXPECT_EQ(CurrentView(*alone, false), saved);
    const QImage measured = RenderScenePicture(*alone, PictureView, 1);
    alone->Viewer.ClearRuler();
    EXPECT_NE(RenderScenePicture(*alone, PictureView, 1), measured);
}

// A picture or a movie of a saved view (--export, --movie) shows its selection as the window does:
// the sphere enlarged, the cross through it.
TEST_F(ViewFilesTest, ASetDrawnAloneMarksTheViewsSelectionAsTheWindowDoes)
{
    LookElsewhere(40, false, 2);
    TForm1& form = Window->Form();
    const TSavedView saved = CurrentView(form, false);
    ASSERT_EQ(saved.Selected, QString::fromStdString(form.Viewer.Galaxies.Names[2]));
    const TPoint3D centre = form.Viewer.GalaxySpheres[2]->Position.Point();
    const std::optional<QVector3D> shown =
        form.Camera1->ProjectToWindow(QVector3D(centre.X, centre.Y, centre.Z), PictureView);
    ASSERT_TRUE(shown);
    // Around the selected sphere, as far as the cross reaches.
    const QRect around =
        QRect(int(shown->x()) - 30, int(shown->y()) - 30, 61, 61).intersected(QRect(QPoint(), PictureView));
    const QImage inWindow = RenderScenePicture(form, PictureView, 1).copy(around);
    // The cross's yellow, apart from the red spheres and the grey grid.
    const auto isMarker = [](QColor pixel) {
        return pixel.red() > 150 && pixel.green() > 0.6 * pixel.red() && pixel.blue() < 0.5 * pixel.green();
    };
    int markerPixels = 0;
    for (int y = 0; y < inWindow.height(); ++y)
        for (int x = 0; x < inWindow.width(); ++x)
            markerPixels += isMarker(inWindow.pixelColor(x, y)) ? 1 : 0;
    ASSERT_GT(markerPixels, 10);

    const QString setFile = form.Viewer.SetFilePath;
    Window.reset();
    const std::unique_ptr<TSetScene> alone = ShowSetAlone(setFile, &saved, {}, nullptr, 800);
    EXPECT_EQ(RenderScenePicture(*alone, PictureView, 1).copy(around), inWindow);
}

TEST_F(ViewFilesTest, AViewNamingWhatTheSetLacksAppliesTheRestAndSaysWhatWasLeftOut)
{
    TForm1& form = Window->Form();
    const QString path = WriteView(R"({"nebrivantaView": 1, "camera": {"rotY": 123},
        "colouring": {"colourBy": "NoSuchColumn", "sizeBy": "distance"},
        "selected": "Nobody", "ruler": ["G2", "Nobody"]})");
    Window->Features.Views->OpenView(path);
    EXPECT_EQ(form.TBRotY->Value(), 123);
    EXPECT_EQ(form.Viewer.Colouring().SizeBy, "distance");
    EXPECT_TRUE(form.Viewer.Colouring().IsFileColours());
    EXPECT_EQ(form.Viewer.Selected(), -1);
    EXPECT_EQ(form.Viewer.RulerFrom(), -1);
    const QString status = Window->Status();
    for (const char* named : {"Left out of the view", "NoSuchColumn", "Nobody", "ruler"})
        EXPECT_TRUE(status.contains(QLatin1String(named))) << named << ": " << status.toStdString();

    // A colouring the program cannot read at all is left out the same way.
    Window->Features.Views->OpenView(WriteView(R"({"nebrivantaView": 1, "colouring": {"map": "rainbow"}})"));
    EXPECT_TRUE(Window->Status().contains(QLatin1String("map"))) << Window->Status().toStdString();
    EXPECT_TRUE(form.Viewer.Colouring().IsDefault());
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

TEST_F(ViewFilesTest, TheCopiedCommandLineCarriesTheShownView)
{
    LookElsewhere(75, false, 1);
    QAction* copy = nullptr;
    for (QAction* action : Window->Shell->findChildren<QAction*>())
        if (action->text() == "Copy View as &Command Line")
            copy = action;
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
    file.write(R"({"nebrivantaView": 1, "camera": {"rotX": "north"}})");
    file.close();
    EXPECT_THROW(Window->Features.Views->OpenView(path), std::runtime_error);
    EXPECT_EQ(CurrentView(form, false), before);
}

} // namespace
