// Exported pictures: twice the scale is twice the size and the same picture, the dialog writes
// what it is asked for, and a picture that cannot be written or made says why and loses nothing;
// the legend in them reads in one text size.
#include "app/headless/ExportSet.h"
#include "app/headless/OptionValues.h"
#include "tests/features/FeatureWindow.h"
#include "render/SceneView.h"
#include "tests/fixtures/ShownPixels.h"
#include "tests/fixtures/ShownViewer.h"
#include "viewer/features/colouring/GalaxyLooks.h"
#include "viewer/features/views/SavedView.h"
#include "viewer/features/opening/ShowSet.h"
#include "viewer/features/views/ViewFiles.h"
#include "viewer/features/subsets/SubsetExport.h"
#include "viewer/features/opening/OpenSets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// Mean difference per colour channel, in 0..255 levels over the lit blocks of 4 x 4 pixels, allowed
// between a picture and the same picture drawn at twice the scale. They differ by about 7 (sharper
// edges and texts); a picture drawn twice as large without the scale (texts and lines at their
// window size) differs by over 30.
constexpr double ScaleTolerance = 12.0;
constexpr int LitLevel = 10; // grey level above which a pixel or block counts as lit

// Each side x side block of pixels averaged into one: edges that fall a fraction of a pixel apart
// at the two scales land in the same block.
QImage Blocks(const QImage& picture, int side)
{
    QImage blocks(picture.width() / side, picture.height() / side, QImage::Format_RGB32);
    const int count = side * side;
    for (int y = 0; y < blocks.height(); ++y) {
        for (int x = 0; x < blocks.width(); ++x) {
            int red = 0, green = 0, blue = 0;
            for (int dy = 0; dy < side; ++dy) {
                for (int dx = 0; dx < side; ++dx) {
                    const QRgb pixel = picture.pixel(side * x + dx, side * y + dy);
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                }
            }
            blocks.setPixel(x, y, qRgb(red / count, green / count, blue / count));
        }
    }
    return blocks;
}

// Over the pixels lit in either picture (the black between the objects would hide any difference).
double MeanDifference(const QImage& first, const QImage& second)
{
    double sum = 0;
    int lit = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y);
            const QRgb b = second.pixel(x, y);
            if (qGray(a) <= LitLevel && qGray(b) <= LitLevel)
                continue;
            ++lit;
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    return lit ? sum / (3.0 * lit) : 0;
}

int LitPixels(const QImage& picture)
{
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lit += qGray(picture.pixel(x, y)) > LitLevel;
    return lit;
}

class ExportPictureTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ShownErrorMessages().clear();
        FixtureSet set;
        set.Title = "Exported";
        set.HasLegend = true;
        set.Legend = {{"Red", "red galaxies"}, {"Yellow", "yellow galaxies"}};
        set.Galaxies = FixtureGalaxies(12, "Red");
        for (int index = 0; index < 12; index += 2)
            set.Galaxies[index].Colour = "Yellow";
        Window = std::make_unique<TFeatureWindow>(Program, "Exported", set);
    }

    FixtureDirectory Program;
    QTemporaryDir Pictures;
    std::unique_ptr<TFeatureWindow> Window;
};

TEST_F(ExportPictureTest, TwiceTheScaleIsTwiceTheSizeAndTheSamePicture)
{
    const QSize view(640, 400);
    const QImage single = RenderScenePicture(Window->Form(), view, 1);
    const QImage twice = RenderScenePicture(Window->Form(), view, 2);
    ASSERT_EQ(single.size(), view);
    ASSERT_EQ(twice.size(), view * 2);
    EXPECT_GT(LitPixels(single), 5000) << "the scene is drawn, not an empty picture";
    EXPECT_LT(MeanDifference(Blocks(single, 4), Blocks(twice, 8)), ScaleTolerance);
    // The screen texts stay where the window puts them: the legend's first sphere.
    const QColor legend = twice.pixelColor(2 * 35, 2 * 144);
    EXPECT_GT(legend.red(), 100);
    EXPECT_LT(legend.blue(), legend.red() / 2);
}

TEST_F(ExportPictureTest, TheDialogWritesThePictureAtTheScaleChosen)
{
    QAction* exportPicture = nullptr;
    for (QAction* action : Window->Shell->findChildren<QAction*>())
        if (action->text() == "&Export Picture...")
            exportPicture = action;
    ASSERT_NE(exportPicture, nullptr);
    EXPECT_EQ(exportPicture->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    exportPicture->trigger();
    auto* dialog = Window->Shell->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* scale = dialog->findChild<QComboBox*>("Scale");
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(scale->count(), 6) << "1, 2 and 4 times the view, then two common sizes and a custom one";
    scale->setCurrentIndex(1);
    dialog->setDirectory(Pictures.path());
    dialog->selectFile(Pictures.filePath("view.png"));
    static_cast<QDialog*>(dialog)->accept(); // as the dialog's button does

    QImageReader written(Pictures.filePath("view.png"));
    EXPECT_EQ(written.format(), "png");
    EXPECT_EQ(written.size(), Window->Form().Viewport->FrameSize() * 2);
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

// A size typed in: the width and height boxes show once the custom size is chosen, and the picture
// has those pixels, the view fitted into them whole (its legend where the view has it, grown as the
// picture's height asks).
TEST_F(ExportPictureTest, TheDialogWritesACustomSizeTypedIn)
{
    for (QAction* action : Window->Shell->findChildren<QAction*>())
        if (action->text() == "&Export Picture...")
            action->trigger();
    auto* dialog = Window->Shell->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    auto* sizes = dialog->findChild<QComboBox*>("Scale");
    auto* width = dialog->findChild<QSpinBox*>("CustomWidth");
    auto* height = dialog->findChild<QSpinBox*>("CustomHeight");
    ASSERT_TRUE(sizes && width && height);
    EXPECT_FALSE(width->isVisible());
    sizes->setCurrentIndex(sizes->count() - 1);
    EXPECT_EQ(sizes->currentText(), "Custom size");
    ASSERT_TRUE(width->isVisible() && height->isVisible());
    const QSize view = Window->Form().Viewport->FrameSize();
    const QSize typed(view.width(), 2 * view.height()); // as wide as the view, twice as tall
    width->setValue(typed.width());
    height->setValue(typed.height());
    dialog->setDirectory(Pictures.path());
    dialog->selectFile(Pictures.filePath("custom.png"));
    static_cast<QDialog*>(dialog)->accept();
    const QImage written(Pictures.filePath("custom.png"));
    ASSERT_EQ(written.size(), typed);
    // The view's width sets the scale (1): the legend stands where the view has it.
    const QColor legend = written.pixelColor(35, 144);
    EXPECT_GT(legend.red(), 100);
    EXPECT_LT(legend.blue(), legend.red() / 2);
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

// A file dialog starts where a file of its kind was last chosen, else beside a person's own set,
// else in the home folder: never in the program's folder with the bundled sets.
TEST_F(ExportPictureTest, FileDialogsStartWhereTheirKindWasLastChosenNeverInTheProgramsFolder)
{
    const auto shownFolder = [this] {
        auto* dialog = Window->Shell->findChild<QFileDialog*>();
        EXPECT_NE(dialog, nullptr);
        return dialog ? QDir(dialog->directory()).canonicalPath() : QString();
    };
    const auto closeDialog = [this] {
        if (auto* dialog = Window->Shell->findChild<QFileDialog*>()) {
            dialog->reject();
            delete dialog;
        }
    };
    const QString home = QDir::home().canonicalPath();
    Window->Features.Export->AskWhereToExport();
    EXPECT_EQ(shownFolder(), home) << "the shown set lies in the program's folder";
    auto* dialog = Window->Shell->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(Pictures.path());
    dialog->selectFile(Pictures.filePath("first.png"));
    static_cast<QDialog*>(dialog)->accept();
    delete dialog;
    ASSERT_TRUE(QFileInfo::exists(Pictures.filePath("first.png")));

    Window->Features.Export->AskWhereToExport();
    EXPECT_EQ(shownFolder(), QDir(Pictures.path()).canonicalPath()) << "where the last picture went";
    closeDialog();
    Window->Features.SubsetExport->AskWhereToExport(TSubsetExport::TExportFormat::Csv);
    EXPECT_EQ(shownFolder(), home) << "a subset is no picture";
    closeDialog();

    // A set of the person's own: its subsets go beside it until one is saved elsewhere.
    QTemporaryDir own;
    FixtureSet set;
    set.Title = "Own";
    set.Galaxies = FixtureGalaxies(3, "Red");
    QFile file(own.filePath("Own.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(SetFileText(set)));
    file.close();
    ASSERT_EQ(Window->Features.Open->OpenFiles({own.filePath("Own.txt")}), 1);
    Window->Features.SubsetExport->AskWhereToExport(TSubsetExport::TExportFormat::Csv);
    EXPECT_EQ(shownFolder(), QDir(own.path()).canonicalPath());
    closeDialog();
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

// Pictures for a page: the dialog writes the background and the parts chosen; the legend, title
// and caption each go when left out, and the rest stays where it was.
TEST_F(ExportPictureTest, ThePageDialogLeavesOutWhatIsAsked)
{
    for (QAction* action : Window->Shell->findChildren<QAction*>())
        if (action->text() == "&Export Picture...")
            action->trigger();
    auto* dialog = Window->Shell->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* background = dialog->findChild<QComboBox*>("Background");
    auto* legend = dialog->findChild<QCheckBox*>("Legend");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(legend, nullptr);
    background->setCurrentIndex(background->findData(int(TPictureBackground::White)));
    legend->setChecked(false);
    dialog->setDirectory(Pictures.path());
    dialog->selectFile(Pictures.filePath("page.png"));
    static_cast<QDialog*>(dialog)->accept();
    const QImage page(Pictures.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(35, 144), qRgb(255, 255, 255)) << "no legend sphere";

    TForm1& form = Window->Form();
    const QSize view(640, 400);
    const QImage whole = RenderScenePicture(form, view, 1);
    struct Row {
        const char* Name;
        bool TPictureOptions::*Part;
        const TObject3D* Object;
    };
    const Row rows[] = {
        {"legend", &TPictureOptions::Legend, ShownViewer().LegendSpheres[0].get()},
        {"title", &TPictureOptions::Title, ShownViewer().TitleText.get()},
        {"caption", &TPictureOptions::Caption, ShownViewer().GridCaptionText.get()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TPictureOptions options;
        options.*row.Part = false;
        const TPictureLook look = PictureLookFor(form, options);
        EXPECT_NE(std::find(look.LeftOut.begin(), look.LeftOut.end(), row.Object), look.LeftOut.end());
        const QImage without = MakeScenePicture(form, view, options)->Draw(form.Scene, *form.Camera1);
        const double differing = testpixels::DifferingShare(whole, without);
        EXPECT_GT(differing, 0.0) << "something went";
        EXPECT_LT(differing, 0.05) << "only that";
    }
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

TEST_F(ExportPictureTest, APictureThatCannotBeWrittenOrMadeSaysWhyAndLosesNothing)
{
    TForm1& form = Window->Form();
    form.TBRotY->SetValue(40);
    // A folder that is a file cannot hold a picture, whoever runs the test.
    QFile blocker(Pictures.filePath("not a folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Row {
        const char* Name;
        QString Path;
        std::function<void(const QString&)> Export;
        QString Message;
    };
    const Row rows[] = {
        {"an unwritable folder", Pictures.filePath("not a folder/view.png"),
         [this](const QString& path) { Window->Features.Export->Export(path, 2); }, "not a folder/view.png"},
        {"over 16384 pixels a side", Pictures.filePath("huge.png"),
         [&form](const QString& path) { WritePicture(RenderScenePicture(form, QSize(4200, 855), 4), path); },
         "larger than 16384"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            row.Export(row.Path);
            ADD_FAILURE() << "the export succeeded";
        } catch (const std::exception& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(row.Message)) << error.what();
        }
        EXPECT_FALSE(QFileInfo::exists(row.Path));
        EXPECT_EQ(ShownViewer().TitleText->Text(), "Exported");
        EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 12);
        EXPECT_FLOAT_EQ(form.Dummy1->RotationAngle.Y(), 40);
    }
    // The window exports as before.
    Window->Features.Export->Export(Pictures.filePath("after.png"), 1);
    EXPECT_EQ(QImageReader(Pictures.filePath("after.png")).size(), form.Viewport->FrameSize());
}

// The ending of the name says the format; an ending that names none Qt writes is refused, and a
// pipe is never replaced by a plain file.
TEST_F(ExportPictureTest, ThePictureIsWrittenInTheFormatItsNameAsksFor)
{
    const QImage picture(8, 6, QImage::Format_RGBX8888);
    const struct {
        QString Name;
        QByteArray Format; // as QImageReader names what it finds; empty: refused
    } rows[] = {{"view.jpg", "jpeg"}, {"view.JPEG", "jpeg"}, {"view.png", "png"}, {"view.bmp", "bmp"},
                {"view.xyz", ""}};
    for (const auto& [name, format] : rows) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Pictures.filePath(name);
        if (format.isEmpty()) {
            EXPECT_THROW(WritePicture(picture, path), std::runtime_error);
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }
        WritePicture(picture, path);
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), format);
        EXPECT_EQ(reader.size(), picture.size());
    }

    const QString pipe = Pictures.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    try {
        WritePicture(picture, pipe);
        ADD_FAILURE() << "written into a pipe";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  "Cannot write the picture \"" + pipe + "\": it is a named pipe; only a regular file can be written");
    }
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

// A run that only writes a picture shows its set in a scene of its own: no window, no widget at
// all, and the very picture a main window's scene gives of the same set and view, a view that
// turns, zooms, switches and steps the sizes (the window through its controls' handlers).
TEST(ExportAloneTest, ASetIsDrawnWithoutAnyWidgetAsTheWindowDrawsIt)
{
    const FixtureDirectory program;
    FixtureSet set;
    set.HasLegend = true;
    set.Legend = {{"Red", "red galaxies"}, {"Yellow", "yellow galaxies"}};
    set.Galaxies = FixtureGalaxies(120, "Red"); // enough for the window's progress display
    for (int index = 0; index < 120; index += 3)
        set.Galaxies[std::size_t(index)].Colour = "Yellow";
    program.WriteSet("Alone", set);
    TSavedView view;
    view.RotX = 300;
    view.RotY = 40.5;
    view.PositionZ = -55;
    view.GridHeight = 400; // beyond the bar's end: kept at 50
    view.Stems = false;
    view.SecondGrid = true;
    view.SphereStep = 11;
    view.LabelStep = 5;
    const QSize size(400, 300);

    ASSERT_TRUE(QApplication::topLevelWidgets().isEmpty());
    QImage alone;
    {
        const auto scene = ShowSetAlone(program.Path() + "Alone.txt", &view, {}, nullptr, 800);
        EXPECT_TRUE(QApplication::allWidgets().isEmpty());
        EXPECT_EQ(scene->Viewer.Camera().GridHeight, 50.0f);
        alone = RenderScenePicture(*scene, size, 1);
    }
    TForm1 form(TForm1::TWithoutStartUp{});
    TReadSet read = ReadSet(program.Path() + "Alone.txt", program.Path());
    ShowReadSet(form, read);
    ApplyView(form, view);
    ShowGalaxyLooks(form);
    ASSERT_GT(LitPixels(alone), 1000);
    EXPECT_EQ(alone, RenderScenePicture(form, size, 1));
}

// The legend's rows read in one text size, however long their texts and whatever their letters:
// the lit rows of each row's text (capitals and ascenders, no descenders) are as many in each.
TEST(LegendLookTest, EveryRowOfTheLegendReadsInOneTextSize)
{
    const FixtureDirectory program;
    FixtureSet set;
    set.HasLegend = true;
    const char* const texts[] = {"HI", "Hill", "Halo field", "Hot and wide halo", "Old halo stars outside the thick disk"};
    for (const char* text : texts)
        set.Legend.push_back({"Red", text});
    set.LabelsOn = "no";
    set.Galaxies = FixtureGalaxies(3);
    program.WriteSet("Rows", set);
    const auto scene = ShowSetAlone(program.Path() + "Rows.txt");
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage picture = RenderScenePicture(*scene, QSize(900, 600), int(scale));
        std::vector<int> heights;
        for (std::size_t row = 0; row < std::size(texts); ++row) {
            const int centre = int((144 + 27 * row) * scale);
            int first = -1;
            int last = -1;
            for (int y = centre - int(13 * scale); y <= centre + int(13 * scale); ++y)
                for (int x = int(50 * scale); x < int(500 * scale); ++x)
                    if (qGray(picture.pixel(x, y)) > 100) {
                        first = first < 0 ? y : first;
                        last = y;
                        break;
                    }
            heights.push_back(first < 0 ? 0 : last - first + 1);
        }
        for (std::size_t row = 0; row < heights.size(); ++row) {
            SCOPED_TRACE(texts[row]);
            EXPECT_GT(heights[row], int(7 * scale));
            EXPECT_NEAR(heights[row], heights.front(), scale);
        }
    }
}

TEST(ExportOptionsTest, ScaleAndSizeValuesAreCheckedWithTheirOptionNamed)
{
    EXPECT_EQ(ParseExportScale("4"), 4);
    EXPECT_EQ(ParseExportSize("800x600"), QSize(800, 600));
    struct Row {
        const char* Name;
        bool Scale;
        const char* Text;
    };
    const Row rows[] = {
        {"scale 3", true, "3"}, {"scale 0", true, "0"}, {"scale word", true, "two"},
        {"size without x", false, "800"}, {"size zero", false, "0x600"}, {"size too wide", false, "16385x10"},
        {"size with spaces", false, " 800x600"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            if (row.Scale)
                ParseExportScale(row.Text);
            else
                ParseExportSize(row.Text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(QString(error.what()).startsWith(row.Scale ? "--scale" : "--size")) << error.what();
        }
    }
}

} // namespace
