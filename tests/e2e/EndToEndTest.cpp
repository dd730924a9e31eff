// The real program, started as a person would start it: copied into a folder of its own with a set
// list and two sets, run on the test's display, looked at and closed through the X server.
#include "tests/e2e/X11Windows.h"

#include "tests/fixtures/SetFileText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto WindowTimeout = 60s; // a cold start on a loaded 2-core machine with a software rasteriser
constexpr auto ExitTimeout = 20s;
constexpr int StripHeight = 90; // pixels of toolbar over the top of the view

// The program in a folder of its own, started from elsewhere so that only its own folder counts.
class ProgramRun {
public:
    ProgramRun()
    {
        EXPECT_TRUE(Folder.isValid());
        Program = Folder.filePath("nebrivanta");
        EXPECT_TRUE(QFile::copy(NEBRIVANTA_EXECUTABLE, Program));
    }
    ~ProgramRun()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(5000);
        }
    }

    void AddFixture(const QString& name)
    {
        EXPECT_TRUE(QFile::copy(QStringLiteral(E2E_FIXTURES "/") + name, Folder.filePath(name)))
            << name.toStdString();
    }
    void WriteList(const QByteArray& text) { WriteFile("Nebrivanta List.txt", text); }
    void WriteFile(const QString& name, const QByteArray& text)
    {
        QFile file(Folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // arguments: the program's command line. captureErrors: keep its standard error for
    // ErrorOutput() instead of passing it through.
    void Start(const QStringList& arguments = {}, bool captureErrors = false)
    {
        Process.setWorkingDirectory(QDir::rootPath());
        // A runtime folder of its own, as a desktop session gives one (Qt warns without it).
        const QString runtime = Folder.filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        Process.setProcessEnvironment(environment);
        Process.setProcessChannelMode(captureErrors ? QProcess::ForwardedOutputChannel
                                                    : QProcess::ForwardedChannels);
        Process.start(Program, arguments);
        ASSERT_TRUE(Process.waitForStarted(10000)) << Process.errorString().toStdString();
    }
    long long Pid() const { return Process.processId(); }
    bool Running() const { return Process.state() == QProcess::Running; }
    // The exit code, or -1 if the program did not end by itself in time or crashed.
    int WaitForExit()
    {
        if (!Process.waitForFinished(int(std::chrono::milliseconds(ExitTimeout).count())))
            return -1;
        return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    }
    QString ErrorOutput() { return QString::fromLocal8Bit(Process.readAllStandardError()); }
    // A folder of the run's own beside the program's, for a person's files.
    QString OwnFolder()
    {
        const QString folder = Folder.filePath("own");
        QDir().mkpath(folder);
        return folder;
    }

private:
    QTemporaryDir Folder;
    QString Program;
    QProcess Process;
};

// Pixels of the view (below the toolbar) that read as a lit sphere or stem of one colour: red, or
// green when green is set.
int ColouredPixelsInView(const QImage& picture, bool green = false)
{
    int count = 0;
    for (int y = StripHeight; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const int main = green ? qGreen(pixel) : qRed(pixel);
            const int other = green ? qRed(pixel) : qGreen(pixel);
            if (main >= 60 && 3 * other < main && 3 * qBlue(pixel) < main)
                ++count;
        }
    }
    return count;
}

// Looks at the window until picture satisfies done, for at most timeout; returns the last look.
template <class Done>
QImage WaitForPicture(TX11Session& display, TX11Window window, Done done, std::chrono::milliseconds timeout)
{
    QImage picture;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        std::this_thread::sleep_for(250ms);
        picture = display.Grab(window);
    } while (!done(picture) && std::chrono::steady_clock::now() < deadline);
    return picture;
}

int RedPixelsInView(const QImage& picture)
{
    return ColouredPixelsInView(picture);
}
int GreenPixelsInView(const QImage& picture)
{
    return ColouredPixelsInView(picture, true);
}

// Where the toolbar window's top edge lies in the program's main window: above its strip, whose
// bottom is where the view's black background starts down the right edge.
int WindowTop(const QImage& picture)
{
    const int x = picture.width() - 3;
    for (int y = 0; y < picture.height(); ++y) {
        if (picture.pixel(x, y) == qRgb(0, 0, 0))
            return y - StripHeight;
    }
    return 0;
}

// The rows of the view's black background down the right edge of the window, where the scene
// draws nothing: from under the toolbar strip to the window's bottom edge, or to the status bar
// the program's main window has below it.
int ViewRowsAtRightEdge(const QImage& picture)
{
    const int x = picture.width() - 3;
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y)
        rows += picture.pixel(x, y) == qRgb(0, 0, 0);
    return rows;
}

// Waits until the view shows at least minimum pixels of the colour, and gives the last picture.
QImage WaitForColour(TX11Session& display, TX11Window window, bool green, int minimum)
{
    QImage picture;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(250ms);
        picture = display.Grab(window);
        if (ColouredPixelsInView(picture, green) >= minimum)
            break;
    }
    return picture;
}

TEST(EndToEnd, ShowsTheFirstSetAndEndsWhenItsWindowIsClosed)
{
    TX11Session display;
    ProgramRun run;
    run.AddFixture("Red Spheres.txt");
    run.AddFixture("Green Spheres.txt");
    run.WriteList("Red Spheres\r\nGreen Spheres\r\n");
    run.Start();

    const auto window = display.WaitForWindow(run.Pid(), "Nebrivanta 6.8", WindowTimeout);
    ASSERT_TRUE(window) << "no window titled \"Nebrivanta 6.8\"";

    // The first frame can take a moment on a software rasteriser: look until the red set shows,
    // with the menu bar, the strip and the status bar painted around it.
    int redPixels = 0;
    QImage picture;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while ((redPixels < 50 || WindowTop(picture) < 0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(250ms);
        picture = display.Grab(*window);
        redPixels = RedPixelsInView(picture);
    }
    // The window, 1306 x 855 and its toolbar strip 90 high, stands between the menu bar and the
    // status bar of the program's main window.
    EXPECT_EQ(QSize(picture.width(), StripHeight + ViewRowsAtRightEdge(picture)), QSize(1306, 855));
    EXPECT_GE(redPixels, 50) << "the first set's red spheres do not show";

    display.Close(*window);
    EXPECT_EQ(run.WaitForExit(), 0);
}

// A set of thousands goes through the progress display; afterwards the view shows it whole.
TEST(EndToEnd, ALargeSetChosenInTheSelectorAndRenderedShows)
{
    FixtureSet many;
    many.Galaxies = FixtureGalaxies(5800, "Green");
    TX11Session display;
    ProgramRun run;
    run.AddFixture("Red Spheres.txt");
    run.WriteFile("Many Green.txt", QByteArray::fromStdString(SetFileText(many)));
    run.WriteList("Red Spheres\nMany Green\n");
    run.Start();
    const auto window = display.WaitForWindow(run.Pid(), "Nebrivanta 6.8", WindowTimeout);
    ASSERT_TRUE(window);
    const QImage first = WaitForColour(display, *window, false, 50);
    ASSERT_GE(RedPixelsInView(first), 50);

    // The wheel over the selector (5, 10, 365 x 22) picks the next set; then "Render" (5, 33).
    // The strip's place is read from the screen (a window manager may put the window anywhere).
    QImage painted = first;
    for (int look = 0; look < 40 && WindowTop(painted) < 0; ++look) {
        std::this_thread::sleep_for(250ms);
        painted = display.Grab(*window);
    }
    const int top = WindowTop(painted);
    ASSERT_GE(top, 0) << "the toolbar strip was never painted";
    display.Click(*window, 100, top + 21, 5);
    std::this_thread::sleep_for(500ms);
    display.Click(*window, 30, top + 58);
    const QImage picture = WaitForPicture(
        display, *window,
        [](const QImage& shown) { return GreenPixelsInView(shown) >= 20000 && RedPixelsInView(shown) == 0; }, 60s);
    EXPECT_GE(GreenPixelsInView(picture), 20000) << "the large set does not show";
    EXPECT_EQ(RedPixelsInView(picture), 0) << "the first set is still shown";

    display.Close(*window);
    EXPECT_EQ(run.WaitForExit(), 0);
}

// As a person would: Ctrl+F, a part of a name typed in another case, Enter, Ctrl+C; the clipboard
// then holds where that galaxy lies, one field a line.
TEST(EndToEnd, FindsAGalaxyByNameAndCopiesItsDetails)
{
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(40, "Red");
    set.Galaxies[17].Name = "NGC 224";
    set.Galaxies[17].RightAscension = 0.5;
    set.Galaxies[17].Declination = 41.25;
    TX11Session display;
    ProgramRun run;
    run.WriteFile("Searched.txt", QByteArray::fromStdString(SetFileText(set)));
    run.WriteList("Searched\n");
    run.Start();
    const auto window = display.WaitForWindow(run.Pid(), "Nebrivanta 6.8", WindowTimeout);
    ASSERT_TRUE(window);
    ASSERT_GE(RedPixelsInView(WaitForColour(display, *window, false, 50)), 50);

    display.Focus(*window);
    std::this_thread::sleep_for(300ms);
    display.PressKey("f", true);
    display.Type("ngc224");
    display.PressKey("Return");
    // Copied until the clipboard holds it: on a loaded machine the find may take a moment.
    std::optional<QString> copied;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!(copied && copied->startsWith("Name\t")) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(500ms);
        display.PressKey("c", true);
        copied = display.ClipboardText(5s);
    }
    ASSERT_TRUE(copied) << "nothing on the clipboard";
    const QStringList lines = copied->split('\n');
    ASSERT_EQ(lines.size(), 14) << copied->toStdString(); // thirteen fields, each ended by a line break
    EXPECT_EQ(lines[0], "Name\tNGC 224");
    EXPECT_EQ(lines[1], "Right ascension (h)\t0.500000");
    EXPECT_EQ(lines[2], "Declination (deg)\t41.250000");
    EXPECT_TRUE(lines[3].startsWith("Galactic longitude (deg)\t")) << lines[3].toStdString();
    EXPECT_EQ(lines[7], "Celestial frame\t1950 frame of set files");
    EXPECT_EQ(lines[8], "Distance as read (Mpc)\t" + QString::number(set.Galaxies[17].Distance));

    display.Close(*window);
    EXPECT_EQ(run.WaitForExit(), 0);
}

TEST(EndToEnd, WithoutASetListShowsTheErrorAndEndsWithCode1)
{
    TX11Session display;
    ProgramRun run;
    run.Start();

    // The error box ("File not found") stands alone: the main window is never shown.
    const auto box = display.WaitForWindow(run.Pid(), "Nebrivanta", WindowTimeout);
    ASSERT_TRUE(box) << "no error box";
    EXPECT_FALSE(display.FindWindow(run.Pid(), "Nebrivanta 6.8"));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(run.Running()) << "the program must wait for the box to be answered";

    display.Close(*box);
    EXPECT_EQ(run.WaitForExit(), 1);
}

TEST(EndToEnd, FollowsASetGivenOnTheCommandLineAsItIsRewritten)
{
    TX11Session display;
    ProgramRun run; // no set list beside the program: it starts without one
    const QString set = run.OwnFolder() + "/Edited.txt";
    ASSERT_TRUE(QFile::copy(QStringLiteral(E2E_FIXTURES "/Red Spheres.txt"), set));
    QFile::setPermissions(set, QFile::ReadOwner | QFile::WriteOwner);
    run.Start({set});

    const auto window = display.WaitForWindow(run.Pid(), "Nebrivanta 6.8", WindowTimeout);
    ASSERT_TRUE(window) << "no window titled \"Nebrivanta 6.8\"";
    EXPECT_GE(RedPixelsInView(WaitForColour(display, *window, false, 50)), 50) << "the red set does not show";

    // Rewritten in place, as an editor saves it; nobody touches the window.
    QFile source(QStringLiteral(E2E_FIXTURES "/Green Spheres.txt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile edited(set);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write(source.readAll());
    edited.close();

    const QImage picture = WaitForColour(display, *window, true, 50);
    EXPECT_GE(ColouredPixelsInView(picture, true), 50) << "the rewritten set's green spheres do not show";
    EXPECT_LT(RedPixelsInView(picture), 50) << "the red set is still shown";

    display.Close(*window);
    EXPECT_EQ(run.WaitForExit(), 0);
}

TEST(EndToEnd, ExportWritesThePictureOfASetAndEndsWithoutAWindow)
{
    ProgramRun run;
    const QString set = run.OwnFolder() + "/Red Spheres.txt";
    ASSERT_TRUE(QFile::copy(QStringLiteral(E2E_FIXTURES "/Red Spheres.txt"), set));
    const QString picture = run.OwnFolder() + "/red.png";
    run.Start({"--export", picture, "--scale", "2", set});
    ASSERT_EQ(run.WaitForExit(), 0);
    const QImage written(picture);
    EXPECT_EQ(written.size(), QSize(2 * 1306, 2 * 855));
    EXPECT_GE(RedPixelsInView(written.convertToFormat(QImage::Format_RGB32)), 200);
}

TEST(EndToEnd, AnExportThatFailsEndsWithCode1AndTheErrorOnStandardError)
{
    ProgramRun run;
    const QString picture = run.OwnFolder() + "/none.png";
    run.Start({"--export", picture, run.OwnFolder() + "/Missing Set.txt"}, true);
    EXPECT_EQ(run.WaitForExit(), 1);
    const QString errors = run.ErrorOutput();
    EXPECT_TRUE(errors.startsWith("nebrivanta: Cannot open file")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("Missing Set.txt")) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(picture));
}

TEST(EndToEnd, ExportDrawsATableWithTheColumnsTheOptionsName)
{
    // Columns no name tells: the run fails naming the options, and draws with them.
    const QByteArray table = "object,where_x,where_y,how_far\nM 31,10.68,41.27,0.78\nM 33,23.46,30.66,0.86\n";
    ProgramRun failing;
    const QString file = failing.OwnFolder() + "/odd.csv";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(table);
    written.close();
    const QString picture = failing.OwnFolder() + "/odd.png";
    failing.Start({"--export", picture, file}, true);
    EXPECT_EQ(failing.WaitForExit(), 1);
    EXPECT_TRUE(failing.ErrorOutput().contains("--longitude-column")) << failing.ErrorOutput().toStdString();
    EXPECT_FALSE(QFile::exists(picture));

    ProgramRun drawing;
    drawing.Start({"--export", picture, "--ra-column", "where_x", "--dec-column", "where_y",
                   "--distance-column", "how_far", file});
    ASSERT_EQ(drawing.WaitForExit(), 0);
    EXPECT_EQ(QImage(picture).size(), QSize(1306, 855));
}

// Distances from redshift: the Hubble law past z = 0.1 is warned about on standard error, for --export
// and for the window; --redshift-distance and --omega-m place the table otherwise, in the window too
// (where they preset every table), and a value they cannot take ends the run naming it.
TEST(EndToEnd, TheDistanceFromRedshiftIsChosenOnTheCommandLine)
{
    ProgramRun setUp;
    const QString file = setUp.OwnFolder() + "/far.csv";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("name,ra,dec,z\nNear,150.68,41.27,0.01\nFar,223.46,30.66,0.5\n"); // no unit to ask about
    written.close();
    const QString picture = setUp.OwnFolder() + "/far.png";
    const QString warning = "far.csv: warning: 1 galaxy was placed by the Hubble law beyond z = 0.1";

    ProgramRun hubble;
    hubble.Start({"--export", picture, file}, true);
    ASSERT_EQ(hubble.WaitForExit(), 0) << hubble.ErrorOutput().toStdString();
    EXPECT_TRUE(hubble.ErrorOutput().contains(warning)) << hubble.ErrorOutput().toStdString();

    ProgramRun comoving;
    comoving.Start({"--export", picture, "--redshift-distance", "comoving", "--omega-m", "0.3", file}, true);
    ASSERT_EQ(comoving.WaitForExit(), 0) << comoving.ErrorOutput().toStdString();
    EXPECT_FALSE(comoving.ErrorOutput().contains("warning")) << comoving.ErrorOutput().toStdString();

    ProgramRun unphysical;
    unphysical.Start({"--export", picture, "--omega-m", "1.5", file}, true);
    EXPECT_EQ(unphysical.WaitForExit(), 1);
    EXPECT_TRUE(unphysical.ErrorOutput().contains("--omega-m: \"1.5\" is not a number from 0.01 to 1"))
        << unphysical.ErrorOutput().toStdString();

    TX11Session display;
    ProgramRun window;
    window.Start({"--redshift-distance", "luminosity", "--omega-m", "0.25", file}, true);
    const auto shown = display.WaitForWindow(window.Pid(), "far \u2013 Nebrivanta 6.8", WindowTimeout);
    ASSERT_TRUE(shown) << "no window titled \"far \u2013 Nebrivanta 6.8\"";
    display.Close(*shown);
    EXPECT_EQ(window.WaitForExit(), 0);
    EXPECT_FALSE(window.ErrorOutput().contains("goes with --export")) << window.ErrorOutput().toStdString();
    EXPECT_FALSE(window.ErrorOutput().contains("warning")) << "the window's table was placed by luminosity distance";
}

// What ffprobe says of a movie's video stream, "key=value" lines; empty without ffprobe.
QMap<QString, QString> Probe(const QString& movie)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames,width,height,duration", "-of", "default=nw=1", movie});
    QMap<QString, QString> values;
    if (!probe.waitForFinished(60000))
        return values;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        values.insert(line.section('=', 0, 0), line.section('=', 1));
    return values;
}

// Frame number index of a movie, decoded by ffmpeg.
QImage MovieFrame(const QString& movie, int index, const QString& picture)
{
    QProcess decode;
    decode.start("ffmpeg", {"-v", "error", "-y", "-i", movie, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(index),
                            "-vframes", "1", picture});
    decode.waitForFinished(60000);
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

// Mean difference per channel, 0..255 levels, of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST(EndToEnd, AMovieHasItsFramesLengthAndSizeAndStartsAtTheStillPicture)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps installs it)";
    ProgramRun run;
    const QString set = run.OwnFolder() + "/Red Spheres.txt";
    ASSERT_TRUE(QFile::copy(QStringLiteral(E2E_FIXTURES "/Red Spheres.txt"), set));
    const QString movie = run.OwnFolder() + "/t.mp4";
    run.Start({"--movie", movie, "--frames", "48", "--fps", "24", set});
    ASSERT_EQ(run.WaitForExit(), 0);
    const QMap<QString, QString> probed = Probe(movie);
    EXPECT_EQ(probed.value("nb_read_frames"), "48");
    EXPECT_EQ(probed.value("width"), "1306");
    EXPECT_EQ(probed.value("height"), "854") << "an even height for yuv420p";
    EXPECT_NEAR(probed.value("duration").toDouble(), 2.0, 0.05);

    ProgramRun still;
    const QString picture = run.OwnFolder() + "/still.png";
    still.Start({"--export", picture, set});
    ASSERT_EQ(still.WaitForExit(), 0);
    const QImage expected = QImage(picture).convertToFormat(QImage::Format_RGB32).copy(0, 0, 1306, 854);
    const QImage first = MovieFrame(movie, 0, run.OwnFolder() + "/first.png");
    const QImage last = MovieFrame(movie, 47, run.OwnFolder() + "/last.png");
    ASSERT_EQ(first.size(), expected.size());
    ASSERT_EQ(last.size(), expected.size());
    const double firstToStill = MeanDifference(first, expected);
    EXPECT_LT(firstToStill, 1.5) << "the encoder's loss only";
    EXPECT_GT(MeanDifference(last, first), 3 * firstToStill) << "the last frame has turned";
}

TEST(EndToEnd, GifAndPictureFolderMoviesHaveEveryFrame)
{
    ProgramRun run;
    const QString set = run.OwnFolder() + "/Red Spheres.txt";
    ASSERT_TRUE(QFile::copy(QStringLiteral(E2E_FIXTURES "/Red Spheres.txt"), set));
    const QString gif = run.OwnFolder() + "/t.gif";
    run.Start({"--movie", gif, "--frames", "48", "--size", "320x200", "--animation", "spin", set});
    ASSERT_EQ(run.WaitForExit(), 0);
    QImageReader reader(gif);
    EXPECT_EQ(reader.imageCount(), 48);
    EXPECT_EQ(reader.size(), QSize(320, 200));

    ProgramRun folderRun;
    const QString folder = run.OwnFolder() + "/frames/";
    folderRun.Start({"--movie", folder, "--seconds", "2", "--fps", "24", "--size", "320x200", "--background", "white", set});
    ASSERT_EQ(folderRun.WaitForExit(), 0);
    const QStringList frames = QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(frames.size(), 48);
    EXPECT_EQ(QImage(folder + frames.first()).pixel(2, 2), qRgb(255, 255, 255));
}

// A movie the encoder cannot make ends with code 1 and the reason, leaving nothing: a size ffmpeg
// refuses before anything is drawn, an encoder that stops taking frames after a bounded wait.
TEST(EndToEnd, AMovieTheEncoderCannotMakeEndsWithCode1AndTheReason)
{
    const QString set = QStringLiteral(E2E_FIXTURES "/Red Spheres.txt");
    struct Row {
        const char* Name;
        QStringList Options;
        const char* Start;
    };
    const Row rows[] = {
        {"a size ffmpeg refuses", {"--size", "8128x8128", "--scale", "2"},
         "nebrivanta: --size 8128x8128 at --scale 2: MP4 (H.264) movies cannot be 16256 x 16256 pixels"},
        {"an encoder that never reads", {"--size", "320x200"}, "nebrivanta: The ffmpeg program took no frame and wrote nothing for 1 seconds"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        ProgramRun run;
        // A stand-in for ffmpeg that takes nothing, where one is started at all.
        const QString encoder = run.OwnFolder() + "/ffmpeg";
        run.WriteFile("own/ffmpeg", "#!/bin/sh\nexec sleep 600\n");
        QFile::setPermissions(encoder, QFile::ReadOwner | QFile::ExeOwner);
        ::setenv("NEBRIVANTA_FFMPEG", QFile::encodeName(encoder).constData(), 1);
        ::setenv("NEBRIVANTA_ENCODER_STALL_SECONDS", "1", 1);
        const QString movie = run.OwnFolder() + "/t.mp4";
        run.Start(QStringList{"--movie", movie} + row.Options + QStringList{set}, true);
        ::unsetenv("NEBRIVANTA_FFMPEG");
        ::unsetenv("NEBRIVANTA_ENCODER_STALL_SECONDS");
        EXPECT_EQ(run.WaitForExit(), 1);
        const QString errors = run.ErrorOutput();
        EXPECT_TRUE(errors.startsWith(row.Start)) << errors.toStdString();
        EXPECT_EQ(QDir(run.OwnFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"ffmpeg"});
    }
}

// --view takes a view file or its JSON inline, for --export as for --movie; wrong values end the
// run with code 1 and the reason, writing nothing.
TEST(EndToEnd, AViewFileOrItsJsonDrawsTheSamePictureAndBadValuesEndWithTheReason)
{
    const QString set = QStringLiteral(E2E_FIXTURES "/Red Spheres.txt");
    const QByteArray json = R"({"nebrivantaView": 1, "camera": {"rotX": 250, "rotY": 40, "rotZ": 0, "positionZ": -60, "gridHeight": 10}})";
    ProgramRun run;
    const QString viewFile = run.OwnFolder() + "/view.json";
    run.WriteFile("own/view.json", json);
    const QString fromFile = run.OwnFolder() + "/file.png", inlined = run.OwnFolder() + "/inline.png",
                  plain = run.OwnFolder() + "/plain.png";
    for (const QStringList& arguments : {QStringList{"--export", fromFile, "--size", "400x300", "--view", viewFile, set},
                                         QStringList{"--export", inlined, "--size", "400x300", "--view", QString::fromUtf8(json), set},
                                         QStringList{"--export", plain, "--size", "400x300", set}}) {
        ProgramRun picture;
        picture.Start(arguments);
        ASSERT_EQ(picture.WaitForExit(), 0) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(QImage(fromFile), QImage(inlined));
    EXPECT_NE(QImage(fromFile), QImage(plain));

    // A view that names its set draws that one when no set is given: the set beside the view file
    // where the name is relative, and as named where it is whole; the set given wins over it.
    QFile::copy(set, run.OwnFolder() + "/Lesson Set.txt");
    QByteArray named = json;
    named.insert(1, "\"set\": \"Lesson Set.txt\", ");
    run.WriteFile("own/lesson.json", named);
    QByteArray whole = json;
    whole.insert(1, "\"set\": \"" + set.toUtf8() + "\", ");
    const QString fromView = run.OwnFolder() + "/view-set.png", fromWhole = run.OwnFolder() + "/whole.png",
                  given = run.OwnFolder() + "/given.png";
    const QString other = QStringLiteral(E2E_FIXTURES "/Green Spheres.txt");
    for (const QStringList& arguments : {QStringList{"--export", fromView, "--size", "400x300", "--view", run.OwnFolder() + "/lesson.json"},
                                         QStringList{"--export", fromWhole, "--size", "400x300", "--view", QString::fromUtf8(whole)},
                                         QStringList{"--export", given, "--size", "400x300", "--view", QString::fromUtf8(whole), other}}) {
        ProgramRun picture;
        picture.Start(arguments);
        ASSERT_EQ(picture.WaitForExit(), 0) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(QImage(fromView), QImage(fromFile));
    EXPECT_EQ(QImage(fromWhole), QImage(fromFile));
    EXPECT_NE(QImage(given), QImage(fromFile));

    const struct {
        QStringList Arguments;
        const char* Reason;
    } rows[] = {
        {{"--movie", run.OwnFolder() + "/out.avi", set}, "Cannot tell what movie"},
        {{"--movie", run.OwnFolder() + "/out.gif", "--animation", "twirl", set}, "--animation takes"},
        {{"--movie", run.OwnFolder() + "/out.gif", "--turntable", "--animation", "spin", set}, "cannot be given together"},
        {{"--export", run.OwnFolder() + "/out.png", "--frames", "4", set}, "--frames goes with --movie"},
        {{"--export", run.OwnFolder() + "/out.png", "--view", "{\"camera\": 3}", set}, "view"},
        {{"--export", run.OwnFolder() + "/out.png", "--background", "grey", set}, "--background takes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments.join(' ').toStdString());
        ProgramRun failing;
        failing.Start(row.Arguments, true);
        EXPECT_EQ(failing.WaitForExit(), 1);
        const QString errors = failing.ErrorOutput();
        EXPECT_TRUE(errors.startsWith("nebrivanta: ")) << errors.toStdString();
        EXPECT_TRUE(errors.contains(row.Reason)) << errors.toStdString();
    }
    EXPECT_EQ(QDir(run.OwnFolder()).entryList({"out*"}).size(), 0);
}

TEST(EndToEnd, ExportColoursBySomeQuantityWithItsBarInTheCorner)
{
    ProgramRun run;
    const QString set = run.OwnFolder() + "/Red Spheres.txt";
    ASSERT_TRUE(QFile::copy(QStringLiteral(E2E_FIXTURES "/Red Spheres.txt"), set));
    const QString picture = run.OwnFolder() + "/coloured.png";
    run.Start({"--export", picture, "--colour-by", "distance", "--colour-map", "viridis", "--colour-scale", "sqrt",
               "--colour-range", "0.5:20", "--size-by", "distance", set});
    ASSERT_EQ(run.WaitForExit(), 0);
    const QImage written = QImage(picture).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(written.size(), QSize(1306, 855));
    EXPECT_LT(RedPixelsInView(written), 50) << "the spheres keep their file colour";
    // The bar's ramp in the bottom-right corner: viridis' middle is a blue green.
    int rampPixels = 0;
    for (int y = written.height() - 300; y < written.height(); ++y)
        for (int x = written.width() - 250; x < written.width(); ++x) {
            const QRgb pixel = written.pixel(x, y);
            rampPixels += qGreen(pixel) > 100 && qBlue(pixel) > 80 && qRed(pixel) < 80;
        }
    EXPECT_GT(rampPixels, 200);
}

TEST(EndToEnd, ExportColoursByATablesColumnNamedInAnyLetterCase)
{
    ProgramRun run;
    const QString table = run.OwnFolder() + "/small.csv";
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("name,ra,dec,dist,Vel\n,deg,deg,Mpc,km/s\nLow,30,20,5,300\nHigh,210,-20,9,2000\n");
    }
    // Lit sphere pixels in viridis' low end (a violet) and its high end (a yellow), the bar's corner
    // left out.
    const auto countEnds = [](const QImage& picture) {
        std::pair<int, int> ends;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (x > picture.width() - 250 && y > picture.height() - 300)
                    continue;
                const QRgb pixel = picture.pixel(x, y);
                ends.first += qBlue(pixel) > 40 && qBlue(pixel) > qGreen(pixel) + 20 && qRed(pixel) > qGreen(pixel);
                ends.second += qRed(pixel) > 100 && qRed(pixel) > qBlue(pixel) + 60 && qGreen(pixel) > qBlue(pixel) + 60;
            }
        return ends;
    };
    const QString coloured = run.OwnFolder() + "/coloured.png";
    run.Start({"--export", coloured, "--colour-by", "vel", table});
    ASSERT_EQ(run.WaitForExit(), 0) << run.ErrorOutput().toStdString();
    const auto [violet, yellow] = countEnds(QImage(coloured).convertToFormat(QImage::Format_RGB32));
    EXPECT_GT(violet, 20);
    EXPECT_GT(yellow, 20);

    ProgramRun plain;
    const QString fileColours = run.OwnFolder() + "/plain.png";
    plain.Start({"--export", fileColours, table});
    ASSERT_EQ(plain.WaitForExit(), 0);
    EXPECT_LT(countEnds(QImage(fileColours).convertToFormat(QImage::Format_RGB32)).first, 5)
        << "no violet in the table's file colours";

    ProgramRun failing;
    failing.Start({"--export", run.OwnFolder() + "/none.png", "--size-by", "mass", table}, true);
    EXPECT_EQ(failing.WaitForExit(), 1);
    EXPECT_TRUE(failing.ErrorOutput().startsWith("nebrivanta: Size by \"mass\" is not a quantity or numeric column "
                                                 "of this set (--size-by); it offers distance, ra, dec, glon, glat, "
                                                 "sgl, sgb and the table's columns \"dist\", \"Vel\"."))
        << failing.ErrorOutput().toStdString();
}

TEST(EndToEnd, AnExportWithABadColouringValueSaysWhichAndEndsWithCode1)
{
    const struct {
        QStringList Options;
        const char* Error;
    } cases[] = {
        {{"--colour-by", "distance", "--colour-map", "jet"}, "nebrivanta: --colour-map takes viridis, cividis"},
        {{"--colour-by", "distance", "--colour-scale", "cubic"}, "nebrivanta: --colour-scale takes linear, log or sqrt"},
        {{"--colour-by", "distance", "--colour-range", "20"}, "nebrivanta: --colour-range takes MIN:MAX"},
        {{"--colour-by", "redshift"}, "nebrivanta: Colour by \"redshift\" is not a quantity of this set"},
        {{"--colour-map", "magma"}, "nebrivanta: --colour-map goes with --colour-by"},
        {{"--size-by", "class"}, "nebrivanta: Size by takes a quantity"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Options.join(' ').toStdString());
        ProgramRun run;
        const QString set = run.OwnFolder() + "/Red Spheres.txt";
        ASSERT_TRUE(QFile::copy(QStringLiteral(E2E_FIXTURES "/Red Spheres.txt"), set));
        const QString picture = run.OwnFolder() + "/none.png";
        run.Start(QStringList{"--export", picture} + item.Options + QStringList{set}, true);
        EXPECT_EQ(run.WaitForExit(), 1);
        const QString errors = run.ErrorOutput();
        EXPECT_TRUE(errors.startsWith(item.Error)) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(picture));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
