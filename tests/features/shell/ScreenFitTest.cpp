// The main window on the screen the test's command gives it (Xvfb's screen size and
// QT_SCALE_FACTOR, named in NEBRIVANTA_TEST_SCREEN as the logical size the program sees): it opens at
// its start size wherever that fits, else at the largest size that does, and with the galaxy
// details panel open it still lies wholly on the screen, the view narrowing for the panel; with the
// galaxy table and the Colouring panel open beside it too, the strip keeps its one row where the
// window is wide enough for it, and the table keeps room for its rows. Under a window manager the
// frame it draws (title bar and borders) lies on the screen with the rest, the status bar included.
// Export Picture offers the sizes a picture has on this screen, in its real pixels, and a picture of
// a size of its own reads as the view does.
#include "render/SceneView.h"
#include "tests/e2e/X11Windows.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "viewer/features/colouring/ColourBy.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/galaxytable/GalaxyTable.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QHeaderView>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr QSize StartSize{1306, 855}; // pixels, the window between the bars where the screen has room
constexpr int StripOneRowWidth = 1263; // pixels, the strip's five groups side by side

QRect GlobalRect(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

TEST(ScreenFitTest, TheWindowWithItsDetailsPanelOpenLiesWhollyOnTheScreen)
{
    FixtureDirectory program;
    FixtureSet set;
    set.HasLegend = true;
    for (int row = 1; row <= 24; ++row) // one column in the start size, two on a laptop's screen
        set.Legend.push_back({"Green", "legend row " + std::to_string(row)});
    set.Galaxies = FixtureGalaxies(12);
    TFeatureWindow window(program, "Screen", set, TWindowShown::Shown);
    TMainShell& shell = *window.Shell;
    TForm1& form = window.Form();

    const QScreen* screen = shell.screen();
    ASSERT_TRUE(screen);
    const QByteArray named = qgetenv("NEBRIVANTA_TEST_SCREEN");
    ASSERT_FALSE(named.isEmpty()) << "run through CTest, which names the screen";
    const QStringList size = QString::fromLatin1(named).split(QLatin1Char('x'));
    ASSERT_EQ(screen->geometry().size(), QSize(size.value(0).toInt(), size.value(1).toInt()));
    const QRect room = screen->availableGeometry();

    const int bars = shell.menuBar()->height() + shell.statusBar()->height();
    const QSize wanted = StartSize + QSize(0, bars);
    if (room.width() >= wanted.width() && room.height() >= wanted.height()) {
        EXPECT_EQ(form.size(), StartSize) << "the start size stays exact where it fits";
        EXPECT_EQ(shell.size(), wanted);
    } else {
        EXPECT_EQ(shell.size(), wanted.boundedTo(room.size())) << "the largest size that fits";
        EXPECT_EQ(form.size(), shell.size() - QSize(0, bars)) << "the window shrinks with the shell";
    }
    const QSize opened = shell.size();

    window.Features.Selection->Select(0);
    const QDockWidget& panel = *window.Features.Selection->DetailsPanel();
    ASSERT_TRUE(panel.isVisible());
    QCoreApplication::processEvents();

    EXPECT_EQ(shell.size(), opened) << "the panel takes the view's room, not the screen's";
    EXPECT_TRUE(room.contains(shell.frameGeometry())) << "window " << shell.frameGeometry().x() << ","
                                                      << shell.frameGeometry().y() << " "
                                                      << shell.frameGeometry().width() << "x"
                                                      << shell.frameGeometry().height();
    EXPECT_TRUE(room.contains(GlobalRect(panel))) << "the details panel";
    const auto* find = shell.findChild<QLineEdit*>(QStringLiteral("FindGalaxy"));
    ASSERT_TRUE(find);
    EXPECT_TRUE(GlobalRect(shell).contains(GlobalRect(*find))) << "the find box, whole in the bar";
    EXPECT_TRUE(room.contains(GlobalRect(*find)));
    EXPECT_EQ(form.Viewport->width() + panel.width(), form.width()) << "the view narrows beside the panel";
    EXPECT_EQ(form.Layer3D1->width(), form.width());
    if (form.width() >= StripOneRowWidth) {
        EXPECT_EQ(form.Layer3D1->height(), 90) << "the strip keeps its one row over the title and legend";
    }

    // Every legend row stands inside the view, in one column where they all fit.
    const bool oneColumn = form.height() >= 27 * 24 + 117 + 12;
    ShownViewer().ForEachLiveLegendRow(ShownViewer().LegendSpheres, [&](const TSphere& sphere, int row) {
        SCOPED_TRACE(row);
        EXPECT_LE(sphere.Position.Y() + sphere.Height() / 2, float(form.height()));
        EXPECT_LT(sphere.Position.X(), float(form.Viewport->width()));
        if (oneColumn) {
            EXPECT_EQ(sphere.Position.X(), 35.0f);
        }
    });

    // Closed, the panel gives the view its room back.
    panel.toggleViewAction()->trigger();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(form.Viewport->width(), form.width());
    EXPECT_EQ(shell.size(), opened);
}

TEST(ScreenFitTest, TheTableBesideTheDetailsAndColouringPanelsLeavesTheStripWhole)
{
    FixtureDirectory program;
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(60);
    TFeatureWindow window(program, "Screen", set, TWindowShown::Shown);
    TMainShell& shell = *window.Shell;
    TForm1& form = window.Form();
    const QRect room = shell.screen()->availableGeometry();
    const QSize opened = shell.size();

    window.Features.Selection->Select(0);
    window.Features.Colour->Panel()->toggleViewAction()->trigger();
    window.Features.Table->ShowAction()->trigger();
    QCoreApplication::processEvents();
    const QDockWidget& table = *window.Features.Table->Dock();
    ASSERT_TRUE(table.isVisible());
    ASSERT_TRUE(window.Features.Colour->Panel()->isVisible());
    ASSERT_TRUE(window.Features.Selection->DetailsPanel()->isVisible());

    EXPECT_EQ(shell.size(), opened) << "the panels take the view's room, not the screen's";
    EXPECT_TRUE(room.contains(shell.frameGeometry()));
    EXPECT_EQ(form.Layer3D1->width(), form.width()) << "the strip spans the window whatever stands beside the view";
    if (form.width() >= StripOneRowWidth) {
        EXPECT_EQ(form.Layer3D1->height(), 90) << "the strip keeps its one row";
    }
    const QDockWidget* panels[] = {&table, window.Features.Colour->Panel(), window.Features.Selection->DetailsPanel()};
    for (const QDockWidget* panel : panels) {
        SCOPED_TRACE(panel->objectName().toStdString());
        EXPECT_TRUE(GlobalRect(form).contains(GlobalRect(*panel))) << "inside the window, below the strip";
        EXPECT_GE(panel->y(), 0);
    }
    EXPECT_GE(form.Viewport->width(), form.width() / 2) << "the view keeps the larger part";
    EXPECT_EQ(form.Viewport->width() + table.width(), form.width());

    // Room for a few rows and most of the name column, even on a 1280 x 720 screen.
    const QTableView& rows = *window.Features.Table->Table();
    EXPECT_GE(rows.viewport()->height(), 4 * rows.verticalHeader()->defaultSectionSize());
    EXPECT_GE(rows.viewport()->width(), 240);
}

// The rows of the picture's pixels within band (picture pixels) that hold a lit pixel, from the first
// to the last: the height of the text drawn there.
int LitHeight(const QImage& picture, const QRect& band)
{
    int first = -1;
    int last = -1;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (qGray(picture.pixel(x, y)) > 80) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

TEST(ScreenFitTest, ExportPictureOffersTheRealPixelsAndAFullHdPictureReadsAsTheView)
{
    FixtureDirectory program;
    FixtureSet set;
    set.HasLegend = true;
    set.Legend = {{"Green", "spiral galaxies"}, {"Red", "ellipticals"}};
    set.LabelsOn = "no";
    set.Galaxies = FixtureGalaxies(6);
    TFeatureWindow window(program, "Screen", set, TWindowShown::Shown);
    TForm1& form = window.Form();
    const QSize view = form.Viewport->FrameSize();
    const double ratio = form.Viewport->devicePixelRatioF();
    const QSize viewPixels(int(std::lround(view.width() * ratio)), int(std::lround(view.height() * ratio)));
    QTemporaryDir folder;

    // Chooses the entry with data in the dialog, as a person picks it from the list, and writes.
    const auto exportAt = [&](const QVariant& data, const QString& name) {
        for (QAction* action : window.Shell->findChildren<QAction*>())
            if (action->text() == "&Export Picture...")
                action->trigger();
        auto* dialog = window.Shell->findChild<QFileDialog*>();
        EXPECT_TRUE(dialog);
        if (!dialog)
            return QImage();
        auto* sizes = dialog->findChild<QComboBox*>("Scale");
        EXPECT_TRUE(sizes);
        const int entry = sizes ? sizes->findData(data) : -1;
        EXPECT_GE(entry, 0) << "offered";
        if (entry < 0)
            return QImage();
        EXPECT_EQ(sizes->currentIndex(), 0) << "the view's own pixels come first";
        const QString pixels = QStringLiteral("%1 x %2 pixels").arg(viewPixels.width()).arg(viewPixels.height());
        EXPECT_TRUE(sizes->itemText(0).contains(pixels)) << sizes->itemText(0).toStdString();
        sizes->setCurrentIndex(entry);
        dialog->setDirectory(folder.path());
        dialog->selectFile(folder.filePath(name));
        static_cast<QDialog*>(dialog)->accept();
        QCoreApplication::processEvents(); // the dialog deletes itself
        return QImage(folder.filePath(name));
    };
    const QImage own = exportAt(1.0, "view.png");
    const QImage fullHd = exportAt(QSize(1920, 1080), "full-hd.png");
    EXPECT_EQ(own.size(), viewPixels) << "the view's real pixels";
    ASSERT_EQ(fullHd.size(), QSize(1920, 1080));

    // The first legend row's text, 52 window pixels in and centred 144 down, grows with the picture
    // as the view fits it.
    const auto legendText = [](const QImage& picture, double scale) {
        return LitHeight(picture, QRect(int(60 * scale), int(131 * scale), int(60 * scale), int(26 * scale)));
    };
    const double fullHdScale = std::min(1920.0 / view.width(), 1080.0 / view.height());
    const int ownHeight = legendText(own, ratio);
    ASSERT_GT(ownHeight, 5) << "the legend's text in the view's picture";
    EXPECT_NEAR(double(legendText(fullHd, fullHdScale)) / ownHeight, fullHdScale / ratio, 0.15 * fullHdScale / ratio)
        << "the legend's text reads as in the view";
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

// Read from the X server, as the screen shows it: the manager's frame, title bar and borders
// included. Run on a screen with openbox on it that has no room for the start size, so the window
// takes the whole height.
TEST(WindowManagerFitTest, TheWholeFrameTitleBarAndStatusBarIncludedLiesOnTheScreen)
{
    FixtureDirectory program;
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(12);
    TFeatureWindow window(program, "Screen", set, TWindowShown::Shown);
    TMainShell& shell = *window.Shell;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.windowHandle()->frameMargins().isNull(); }, 10000))
        << "no window manager framed the window";

    TX11Session x11;
    const QRect screen(QPoint(0, 0), x11.ScreenSize());
    const TX11Window shown = shell.winId();
    // The manager carries out the shell's new size in its own time.
    static_cast<void>(QTest::qWaitFor([&] { return screen.contains(x11.FrameGeometry(shown)); }, 3000));
    const QRect frame = x11.FrameGeometry(shown);
    const QRect client = x11.Geometry(shown);
    const auto text = [](const QRect& rect) {
        return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" + std::to_string(rect.x()) +
               "+" + std::to_string(rect.y());
    };
    SCOPED_TRACE("screen " + text(screen) + ", frame " + text(frame) + ", window " + text(client));
    EXPECT_GT(client.top(), frame.top()) << "a title bar over the window";
    EXPECT_TRUE(screen.contains(frame)) << "the whole frame on the screen";
    EXPECT_GE(frame.height(), screen.height() - 2) << "as tall as the screen lets it be";
    // The status bar is the window's bottom row, so with the window on the screen it is too.
    EXPECT_TRUE(screen.contains(client));
    ASSERT_TRUE(shell.statusBar()->isVisible());
    EXPECT_EQ(shell.statusBar()->geometry().bottom(), shell.rect().bottom());
}

} // namespace
