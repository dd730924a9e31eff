// The real program, started as a person would start it: copied into a folder of its own with a set
// list and two sets, run on the test's display, looked at and closed through the X server.
#include "tests/e2e/X11Windows.h"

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
    void WriteList(const QByteArray& text)
    {
        QFile list(Folder.filePath("Nebrivanta List.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(text);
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

// Pixels of the view (below the toolbar) that read as a lit red sphere or stem.
int RedPixelsInView(const QImage& picture)
{
    int count = 0;
    for (int y = StripHeight; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qRed(pixel) >= 60 && 3 * qGreen(pixel) < qRed(pixel) && 3 * qBlue(pixel) < qRed(pixel))
                ++count;
        }
    }
    return count;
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
    int redPixels = 0;
    QImage picture;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (redPixels < 50 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(250ms);
        picture = display.Grab(*window);
        redPixels = RedPixelsInView(picture);
    }
    EXPECT_EQ(picture.size(), QSize(1306, 855));
    EXPECT_GE(redPixels, 50) << "the first set's red spheres do not show";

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
