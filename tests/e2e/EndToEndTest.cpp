// The real program, started as a person would start it: copied into a folder of its own with a set
// list and two sets, run on the test's display, looked at and closed through the X server.
#include "tests/e2e/X11Windows.h"

#include "tests/fixtures/SetFileText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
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

    void Start()
    {
        Process.setWorkingDirectory(QDir::rootPath());
        // A runtime folder of its own, as a desktop session gives one (Qt warns without it).
        const QString runtime = Folder.filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        Process.setProcessEnvironment(environment);
        Process.setProcessChannelMode(QProcess::ForwardedChannels);
        Process.start(Program, {});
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

private:
    QTemporaryDir Folder;
    QString Program;
    QProcess Process;
};

// Pixels of the view (below the toolbar) that read as a lit sphere or stem of the colour whose
// channel is dominant: red or green.
int PixelsInView(const QImage& picture, int (*dominant)(QRgb), int (*other1)(QRgb), int (*other2)(QRgb))
{
    int count = 0;
    for (int y = StripHeight; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (dominant(pixel) >= 60 && 3 * other1(pixel) < dominant(pixel) && 3 * other2(pixel) < dominant(pixel))
                ++count;
        }
    }
    return count;
}
int RedPixelsInView(const QImage& picture) { return PixelsInView(picture, qRed, qGreen, qBlue); }
int GreenPixelsInView(const QImage& picture) { return PixelsInView(picture, qGreen, qRed, qBlue); }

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

    // The first frame can take a moment on a software rasteriser: look until the red set shows.
    const QImage picture =
        WaitForPicture(display, *window, [](const QImage& shown) { return RedPixelsInView(shown) >= 50; }, 30s);
    EXPECT_EQ(picture.size(), QSize(1306, 855));
    EXPECT_GE(RedPixelsInView(picture), 50) << "the first set's red spheres do not show";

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
    ASSERT_GE(RedPixelsInView(WaitForPicture(
                  display, *window, [](const QImage& shown) { return RedPixelsInView(shown) >= 50; }, 30s)),
              50);

    // The wheel over the selector (5, 10, 365 x 22) picks the next set; then "Render" (5, 33).
    display.Click(*window, 100, 21, 5);
    std::this_thread::sleep_for(500ms);
    display.Click(*window, 30, 58);
    const QImage picture = WaitForPicture(
        display, *window,
        [](const QImage& shown) { return GreenPixelsInView(shown) >= 20000 && RedPixelsInView(shown) == 0; }, 60s);
    EXPECT_GE(GreenPixelsInView(picture), 20000) << "the large set does not show";
    EXPECT_EQ(RedPixelsInView(picture), 0) << "the first set is still shown";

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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
