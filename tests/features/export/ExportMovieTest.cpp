// Movies of the shown scene: a turntable turns once by the frame number and loops without a
// repeated frame, an animation moves by the frame time whatever the clock says, Cancel and failures
// leave nothing behind, and the dialog offers what this machine can write, a GIF with its own sizes
// and rates and what it will weigh.
#include "app/headless/OptionValues.h"
#include "tests/features/FeatureWindow.h"
#include "render/SceneView.h"
#include "scene/FloatAnimation.h"
#include "viewer/features/export/ExportMovie.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include <signal.h>

namespace {

using namespace std::chrono_literals;

constexpr QSize MovieView(320, 200); // window pixels: small frames keep the tests quick
constexpr float AngleTolerance = 1e-3f; // degrees

// Each test gets a fresh window and a fresh, empty output folder. Members are destroyed in reverse
// order, so Window goes before the Program folder it was built on; keep it declared last.
class ExportMovieTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The message list outlives a single test, so it is emptied here; otherwise an error shown
        // earlier would fail a later test that expects none.
        ShownErrorMessages().clear();
        FixtureSet set;
        set.Title = "Turning";
        set.Galaxies = FixtureGalaxies(12, "Yellow");
        Window = std::make_unique<TFeatureWindow>(Program, "Turning", set);
    }

    // Fields not set here keep the defaults of TMovieRequest, and tests change those they are
    // about. For a PNG sequence the name ends in a slash, as in "turn/", and the frames land in
    // that folder.
    TMovieRequest Request(const QString& name, TMovieFormat format, int frames) const
    {
        TMovieRequest request;
        request.Path = Movies.filePath(name);
        request.Format = format;
        request.FrameCount = frames;
        request.LogicalSize = MovieView;
        return request;
    }
    // Folders and hidden entries count too, so a half-written file under a dotted name or an
    // emptied frame folder also shows up as something left behind.
    QStringList Written() const { return QDir(Movies.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    FixtureDirectory Program;
    QTemporaryDir Movies;
    std::unique_ptr<TFeatureWindow> Window;
};

TEST_F(ExportMovieTest, ATurntableTurnsOnceByTheFrameNumberAndLoopsWithoutARepeatedFrame)
{
    TForm1& form = Window->Form();
    // Starting away from zero shows that the turn is added to the person's own view, and makes it
    // pass 360 on the way, so the wrap is tested as well.
    form.TBRotY->SetValue(100);
    // Taken before recording, at the movie's own size and at scale 1, so that the first frame can
    // be compared with it pixel for pixel.
    const QImage still = RenderScenePicture(form, MovieView, 1);
    constexpr int Frames = 8;
    std::vector<float> angles;
    // The callback runs once per frame, while the form still stands at that frame's angle.
    // Returning false would cancel, so a call before the first frame is counted would make the
    // recording fail here.
    ASSERT_TRUE(RecordMovie(form, Request("turn/", TMovieFormat::PngSequence, Frames), [&](int done, int total) {
        EXPECT_EQ(total, Frames);
        angles.push_back(form.Dummy1->RotationAngle.Y());
        return done > 0;
    }));

    ASSERT_EQ(angles.size(), std::size_t(Frames));
    // With 8 frames the step is 45 degrees: 100, 145, 190, 235, 280, 325, then 370 - 360 = 10, and
    // 55. A ninth frame would be at 100 again, which is the repeat that a loop must not contain.
    for (int frame = 0; frame < Frames; ++frame)
        EXPECT_NEAR(angles[std::size_t(frame)], std::fmod(100.0 + 360.0 * frame / Frames, 360.0), AngleTolerance) << frame;
    EXPECT_FLOAT_EQ(form.Dummy1->RotationAngle.Y(), 100) << "the view is put back";
    EXPECT_DOUBLE_EQ(form.TBRotY->Value(), 100);

    // Sorting by name has to give the order of the frames, since the first and last entries are
    // taken as the first and last frames.
    const QStringList pictures = QDir(Movies.filePath("turn")).entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pictures.size(), Frames);
    // QImage equality also compares the pixel format, so the loaded PNG is converted before it is
    // compared with the still picture.
    const QImage first = QImage(Movies.filePath("turn/" + pictures.first())).convertToFormat(QImage::Format_RGBX8888);
    EXPECT_EQ(first, still) << "the first frame is the still picture of the view";
    const QImage last = QImage(Movies.filePath("turn/" + pictures.last())).convertToFormat(QImage::Format_RGBX8888);
    EXPECT_NE(last, first);
}

// Each frame moves the animation by 1 / fps seconds, however long drawing and writing it took, and
// the running clock stays out of it: the spin's steps are all alike though the frames are slowed.
TEST_F(ExportMovieTest, AnAnimationMovesByTheFrameTimeNeverTheClock)
{
    TForm1& form = Window->Form();
    TMovieRequest request = Request("spin.gif", TMovieFormat::Gif, 6);
    request.Motion = TMovieMotion::Spin;
    // At 10 frames a second each frame stands for 0.1 s of animation, whatever time the callback
    // below takes.
    request.FramesPerSecond = 10;
    std::vector<double> angles;
    ASSERT_TRUE(RecordMovie(form, request, [&](int, int) {
        angles.push_back(form.Dummy1->RotationAngle.Y());
        // The sleep lets real time run on and processEvents gives due timers their chance to fire.
        // If either moved the spin, the steps between frames would come out uneven.
        std::this_thread::sleep_for(40ms); // a slow machine
        QCoreApplication::processEvents();
        return true;
    }));
    EXPECT_FALSE(TAnimationClock::Instance().Held());
    ASSERT_EQ(angles.size(), 6u);
    // The first step is the measure for the others, so the spin's speed need not be known here.
    // The check that it is above 0.01 keeps a spin that stands still, with all steps equal to
    // zero, from passing.
    const double step = angles[1] - angles[0];
    EXPECT_GT(std::abs(step), 0.01);
    for (std::size_t frame = 2; frame < angles.size(); ++frame)
        EXPECT_NEAR(angles[frame] - angles[frame - 1], step, AngleTolerance) << frame;
    QImageReader gif(Movies.filePath("spin.gif"));
    EXPECT_EQ(gif.imageCount(), 6);
    form.BnEndAnimationClick();
}

TEST_F(ExportMovieTest, ACancelledOrFailedMovieLeavesNothingBehind)
{
    TForm1& form = Window->Form();
    // Message decides which outcome a row must have: empty means RecordMovie returns false after
    // the cancel, anything else means it throws an error containing that text.
    struct Row {
        const char* Name;
        TMovieRequest Request;
        const char* Message; // empty: cancelled after three frames
    };
    TMovieRequest transparentMp4 = Request("clear.mp4", TMovieFormat::Mp4, 4);
    transparentMp4.Picture.Background = TPictureBackground::Transparent;
    std::vector<Row> rows = {
        {"a GIF cancelled", Request("gone.gif", TMovieFormat::Gif, 10), ""},
        {"a PNG sequence cancelled", Request("gone/", TMovieFormat::PngSequence, 10), ""},
        {"a transparent MP4", transparentMp4, "cannot be transparent"},
        {"a movie too large", Request("huge.gif", TMovieFormat::Gif, 4), "larger than 16384"},
    };
    // These lines change the row last added, so they must stay ahead of the next push_back. The
    // width becomes 5000 * 4 = 20000 pixels, beyond 16384.
    rows.back().Request.Picture.Scale = 4;
    rows.back().Request.LogicalSize = QSize(5000, 100);
    // 4064 * 4 = 16256 a side stays below 16384, so the general limit lets it through and the
    // refusal has to come from the MP4 format's own limit.
    rows.push_back({"an MP4 larger than ffmpeg takes", Request("huge.mp4", TMovieFormat::Mp4, 4), "cannot be 16256 x 16256"});
    rows.back().Request.Picture.Scale = 4;
    rows.back().Request.LogicalSize = QSize(4064, 4064);
    // Cancelling needs an encoder that really runs, so this row is added only where MP4 can be
    // written. The refused MP4 rows run everywhere and must give their own reason even without an
    // encoder.
    if (MovieFormatUnavailableReason(TMovieFormat::Mp4).isEmpty())
        rows.push_back({"an MP4 cancelled", Request("gone.mp4", TMovieFormat::Mp4, 10), ""});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        int frames = 0;
        try {
            EXPECT_FALSE(RecordMovie(form, row.Request, [&frames](int done, int) {
                frames = done;
                // False at the third of ten frames cancels in the middle of the movie, when output
                // has already been started.
                return done < 3;
            }));
            EXPECT_EQ(frames, 3);
            EXPECT_STREQ(row.Message, "");
        } catch (const std::exception& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(row.Message)) << error.what();
            // Every text contains the empty string, so the check above would accept any error in a
            // cancelled row; this one makes such an error fail.
            EXPECT_NE(std::string(row.Message), "");
        }
        // All rows share one folder, so it is checked after each of them; a leftover is then
        // reported under the row that made it.
        EXPECT_TRUE(Written().isEmpty()) << Written().join(", ").toStdString();
        EXPECT_FALSE(TAnimationClock::Instance().Held());
    }
}

// The encoder stops taking frames (a stand-in for ffmpeg that stops itself with SIGSTOP): the
// progress dialog stays live, and its Cancel ends the movie within a second, the encoder with it,
// leaving nothing.
TEST_F(ExportMovieTest, CancelEndsAMovieWhoseEncoderStalledWithinASecond)
{
    // The script and its pid file get a folder of their own, so that Written() sees only what the
    // movie leaves.
    QTemporaryDir encoderFolder;
    const QString pidFile = encoderFolder.filePath("pid");
    QFile script(encoderFolder.filePath("ffmpeg"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The shell notes its process id before stopping itself, and exec would keep that id if it
    // were continued. While it is stopped nobody reads its input, so the pipe fills up and takes
    // no more frames.
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nkill -STOP $$\nexec cat > /dev/null\n").arg(pidFile).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    ASSERT_EQ(::setenv("NEBRIVANTA_FFMPEG", QFile::encodeName(script.fileName()).constData(), 1), 0);
    Window->Shell->show();

    // Once the count has stood still for a while, the encoder has stalled: Cancel is pressed.
    std::chrono::steady_clock::time_point pressed;
    // No progress value is -1, so the first one seen counts as a change and the count starts from
    // 0.
    int stillFor = 0, lastValue = -1;
    QTimer watch;
    watch.setInterval(100);
    // This fires only if Export handles events while it waits for the encoder. If it blocked
    // instead, Cancel would never be pressed.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = Window->Shell->findChild<QProgressDialog*>();
        if (!progress || !progress->isVisible())
            return;
        // The comparison must come before lastValue is updated. A value seen six times running
        // takes stillFor from 0 to 5, about half a second without progress.
        stillFor = progress->value() == lastValue ? stillFor + 1 : 0;
        lastValue = progress->value();
        if (stillFor < 5)
            return;
        // Stopped before the click, so that events handled during the click cannot press Cancel a
        // second time.
        watch.stop();
        for (QPushButton* button : progress->findChildren<QPushButton*>())
            if (button->text() == "Cancel") {
                pressed = std::chrono::steady_clock::now();
                QTest::mouseClick(button, Qt::LeftButton);
            }
    });
    watch.start();
    // 2400 frames are meant to be far more than the pipe can hold; the check on lastValue below
    // confirms that the stall came before the end.
    const bool made = Window->Features.Movie->Export(Request("stalled.mp4", TMovieFormat::Mp4, 2400));
    const auto ended = std::chrono::steady_clock::now();
    ::unsetenv("NEBRIVANTA_FFMPEG");

    EXPECT_FALSE(made);
    // A time point still at its default means no click happened, and the duration measured from it
    // would say nothing.
    ASSERT_NE(pressed, std::chrono::steady_clock::time_point()) << "Cancel was pressed";
    EXPECT_LT(lastValue, 2400) << "the encoder stalled before the end";
    EXPECT_LT(ended - pressed, 1s);
    EXPECT_EQ(Window->Status(), "The movie was cancelled; nothing was written");
    QFile noted(pidFile);
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
    // Signal 0 is not delivered; it only asks whether the process exists. An ended child that was
    // not waited for still exists, so it must have been reaped too. An empty pid file gives 0,
    // which means the test's own process group, and fails the check.
    EXPECT_NE(::kill(pid_t(noted.readAll().trimmed().toInt()), 0), 0) << "the encoder has ended";
    EXPECT_TRUE(Written().isEmpty()) << Written().join(", ").toStdString();
}

TEST_F(ExportMovieTest, TheDialogOffersEveryFormatAndSaysWhyOneIsUnavailable)
{
    // The path leads to no program, so the formats that need ffmpeg are unavailable on every
    // machine. The variable is removed right after the trigger, so the dialog must have settled
    // its formats by then.
    ASSERT_EQ(::setenv("NEBRIVANTA_FFMPEG", "/nonexistent/ffmpeg", 1), 0);
    QAction* exportMovie = nullptr;
    for (QAction* action : Window->Shell->findChildren<QAction*>())
        if (action->text() == "Export &Movie...")
            exportMovie = action;
    ASSERT_NE(exportMovie, nullptr);
    ASSERT_TRUE(exportMovie->isEnabled());
    exportMovie->trigger();
    ::unsetenv("NEBRIVANTA_FFMPEG");
    QDialog* dialog = nullptr;
    for (QDialog* candidate : Window->Shell->findChildren<QDialog*>())
        if (candidate->windowTitle() == "Export Movie")
            dialog = candidate;
    ASSERT_NE(dialog, nullptr);

    auto* formats = dialog->findChild<QComboBox*>("Format");
    ASSERT_NE(formats, nullptr);
    ASSERT_EQ(formats->count(), 4);
    // Whether a single entry is enabled is kept in the combo box's model, not in the box itself.
    const auto* items = qobject_cast<QStandardItemModel*>(formats->model());
    for (int index = 0; index < 2; ++index) {
        EXPECT_FALSE(items->item(index)->isEnabled()) << index;
        EXPECT_TRUE(formats->itemData(index, Qt::ToolTipRole).toString().contains("ffmpeg")) << index;
    }
    EXPECT_TRUE(items->item(2)->isEnabled());
    EXPECT_EQ(TMovieFormat(formats->currentData().toInt()), TMovieFormat::Gif) << "the first format that can be written";
    auto* rates = dialog->findChild<QComboBox*>("FramesPerSecond");
    ASSERT_NE(rates, nullptr);
    QList<int> offered;
    for (int index = 0; index < rates->count(); ++index)
        offered.append(rates->itemData(index).toInt());
    EXPECT_EQ(offered, (QList<int>{24, 25, 30, 60}));
    dialog->reject();
}

// A GIF's rates and size are chosen in the dialog, which says what the file will weigh; the GIF
// recorded through it (its file dialog answered as a person would) has that size and rate, and
// about that weight.
TEST_F(ExportMovieTest, TheDialogRecordsAGifAtTheSizeAndRateChosenWeighingAboutItsEstimate)
{
    for (QAction* action : Window->Shell->findChildren<QAction*>())
        if (action->text() == "Export &Movie...")
            action->trigger();
    QDialog* dialog = nullptr;
    for (QDialog* candidate : Window->Shell->findChildren<QDialog*>())
        if (candidate->windowTitle() == "Export Movie")
            dialog = candidate;
    ASSERT_NE(dialog, nullptr);
    // A child widget counts as visible only once its window is shown, and the checks below rely on
    // isVisible().
    dialog->show();
    auto* formats = dialog->findChild<QComboBox*>("Format");
    auto* rates = dialog->findChild<QComboBox*>("FramesPerSecond");
    auto* gifRates = dialog->findChild<QComboBox*>("GifFramesPerSecond");
    auto* sizes = dialog->findChild<QComboBox*>("Scale");
    auto* seconds = dialog->findChild<QDoubleSpinBox*>("Seconds");
    auto* estimate = dialog->findChild<QLabel*>("GifEstimate");
    ASSERT_TRUE(formats && rates && gifRates && sizes && seconds && estimate);
    formats->setCurrentIndex(formats->findData(int(TMovieFormat::Gif)));
    EXPECT_FALSE(rates->isVisible());
    ASSERT_TRUE(gifRates->isVisible());
    QList<int> offered;
    for (int index = 0; index < gifRates->count(); ++index)
        offered.append(gifRates->itemData(index).toInt());
    EXPECT_EQ(offered, (QList<int>{10, 12, 15, 20, 25}));
    gifRates->setCurrentIndex(gifRates->findData(10));
    // 1.5 s at 10 frames a second makes the 15 frames that both the estimate's text and the
    // written GIF must have.
    seconds->setValue(1.5);
    const int half = sizes->findData(0.5);
    // findData gives -1 for a missing entry, and choosing index -1 would silently clear the
    // selection.
    ASSERT_GE(half, 0) << "half the view is offered";
    sizes->setCurrentIndex(half);
    const QSize view = Window->Form().Viewport->FrameSize();
    // Halves round away from zero: a view 641 pixels wide gives 320.5 and so 321. The dialog and
    // the recorder must both arrive at this size.
    const QSize pixels(int(std::lround(view.width() * 0.5)), int(std::lround(view.height() * 0.5)));

    ASSERT_TRUE(estimate->isVisible());
    const QRegularExpressionMatch said =
        QRegularExpression("^About ([0-9.]+) (kB|MB): 15 frames of ([0-9]+) x ([0-9]+) pixels$").match(estimate->text());
    ASSERT_TRUE(said.hasMatch()) << estimate->text().toStdString();
    EXPECT_EQ(QSize(said.captured(3).toInt(), said.captured(4).toInt()), pixels);
    // The units are decimal, so 1 kB is 1000 bytes and 1 MB is 1000000, to match the file size in
    // bytes compared below.
    const double estimated = said.captured(1).toDouble() * (said.captured(2) == "MB" ? 1e6 : 1e3);

    const QString path = Movies.filePath("small.gif");
    // Queued before the click because the file dialog is modal and holds up the click until it is
    // answered; the timer fires inside that dialog's own event loop.
    QTimer::singleShot(0, [&path] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            files->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(files)->accept(); // as its Save button does
        }
    });
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "Record...")
            button->click();
    QImageReader written(path);
    ASSERT_TRUE(written.canRead()) << "no GIF written";
    EXPECT_EQ(written.size(), pixels);
    EXPECT_EQ(written.imageCount(), 15);
    // The estimate may be off by 35 percent either way: for 200 kB, a file of 130 to 270 kB
    // passes.
    EXPECT_NEAR(double(QFileInfo(path).size()), estimated, 0.35 * estimated);
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
}

TEST(MovieOptionsTest, ValuesAreCheckedWithTheirOptionNamed)
{
    EXPECT_EQ(ParseMovieAnimation("rock"), TMovieMotion::Rock);
    EXPECT_EQ(ParseMovieFramesPerSecond("60"), 60);
    EXPECT_EQ(ParseMovieFrameCount("48"), 48);
    EXPECT_DOUBLE_EQ(ParseMovieSeconds("2.5"), 2.5);
    // The mixed case shows that the ending is matched without regard to case, and the folder in
    // front of it does not disturb the match.
    EXPECT_EQ(MovieFormatOrFail("a/b.WebM"), TMovieFormat::WebM);
    struct Row {
        const char* Name;
        std::function<void()> Parse;
        const char* Start;
    };
    // The value "nan" has a row of its own because many number parsers accept it, and it compares
    // false with every bound, so a check such as "not above zero" has to be written with it in
    // mind.
    const Row rows[] = {
        {"an unknown animation", [] { ParseMovieAnimation("twirl"); }, "--animation"},
        {"no frames a second", [] { ParseMovieFramesPerSecond("0"); }, "--fps"},
        {"a fraction of a frame", [] { ParseMovieFrameCount("4.5"); }, "--frames"},
        {"no time", [] { ParseMovieSeconds("0"); }, "--seconds"},
        {"not a number", [] { ParseMovieSeconds("nan"); }, "--seconds"},
        {"an ending that is no movie", [] { MovieFormatOrFail("movie.avi"); }, "Cannot tell what movie"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            row.Parse();
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            // The message has to begin with the option's name, so that a person who gave several
            // options sees which one was refused.
            EXPECT_TRUE(QString(error.what()).startsWith(row.Start)) << error.what();
        }
    }
}

} // namespace
