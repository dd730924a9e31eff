// The Debian package as a person gets it: its name and file list, its desktop entry checked by
// desktop-file-validate, and the program unpacked from it (dpkg-deb -x, nothing installed) started on
// the test's display, where it must show its first set. CTest makes the package first (package.make).
#include "tests/e2e/X11Windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto WindowTimeout = 60s; // a cold start on a loaded 2-core machine with a software rasteriser
constexpr auto FirstFrameTimeout = 30s;
constexpr int ProcessTimeoutMs = 60000;
constexpr int StripHeight = 90;           // pixels of toolbar over the top of the view
constexpr int ColouredPixelsOfASet = 500; // a set's spheres, stems and legend; the empty scene has none

const QString PackagePath = QStringLiteral(PACKAGE_DIRECTORY "/" PACKAGE_FILE_NAME);
const QString ProgramFolder = QStringLiteral("/opt/nebrivanta/bin");
const QString Commands[] = {"nebrivanta", "nebrivanta-inspect", "nebrivanta-make-set"};

struct RunResult {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

RunResult RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    RunResult result;
    if (!process.waitForFinished(ProcessTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.ExitCode = process.exitCode();
    result.Out = QString::fromUtf8(process.readAllStandardOutput());
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The package's paths from dpkg-deb -c, each with its link target ("" for anything but a link).
std::map<QString, QString> PackageContents()
{
    const RunResult listing = RunProgram("dpkg-deb", {"-c", PackagePath});
    EXPECT_EQ(listing.ExitCode, 0) << listing.Err.toStdString();
    std::map<QString, QString> contents;
    for (const QString& line : listing.Out.split('\n', Qt::SkipEmptyParts)) {
        // "lrwxrwxrwx root/root 0 2024-01-01 12:00 ./usr/bin/nebrivanta -> /opt/nebrivanta/bin/nebrivanta"
        const qsizetype start = line.indexOf(QStringLiteral(" ./"));
        if (start < 0)
            continue;
        QString path = line.mid(start + 2);
        QString target;
        if (line.startsWith('l')) {
            const qsizetype arrow = path.indexOf(QStringLiteral(" -> "));
            target = path.mid(arrow + 4);
            path = path.left(arrow);
        }
        if (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        contents[path] = target;
    }
    return contents;
}

TEST(Package, HoldsTheProgramFolderTheCommandLinksAndTheDesktopEntry)
{
    ASSERT_TRUE(QFile::exists(PackagePath)) << "no " PACKAGE_FILE_NAME " in " PACKAGE_DIRECTORY;
    const std::map<QString, QString> contents = PackageContents();

    QStringList expected;
    for (const QString& command : Commands)
        expected << ProgramFolder + "/" + command;
    // Every sample file beside the program: the sets, the set list and the map.
    const QDir data(QStringLiteral(DATA_SOURCE_DIRECTORY));
    for (const QString& file : data.entryList({"*.txt", "*.png"}, QDir::Files))
        if (file != "CMakeLists.txt")
            expected << ProgramFolder + "/" + file;
    expected << "/usr/share/applications/nebrivanta.desktop"
             << "/usr/share/icons/hicolor/scalable/apps/nebrivanta.svg";
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/nebrivanta.png").arg(size);
    EXPECT_TRUE(expected.contains(ProgramFolder + "/Nebrivanta List.txt"));
    for (const QString& path : expected)
        EXPECT_TRUE(contents.contains(path)) << path.toStdString();

    for (const QString& command : Commands) {
        const auto link = contents.find("/usr/bin/" + command);
        ASSERT_NE(link, contents.end()) << command.toStdString();
        EXPECT_EQ(link->second, ProgramFolder + "/" + command);
    }

    // The dependencies come from the binaries (dpkg-shlibdeps), so Qt's libraries are named.
    const RunResult depends = RunProgram("dpkg-deb", {"-f", PackagePath, "Depends"});
    EXPECT_EQ(depends.ExitCode, 0);
    EXPECT_TRUE(depends.Out.contains(QRegularExpression(QStringLiteral("\\blibqt6widgets6 \\(>= "))))
        << depends.Out.toStdString();
}

// The package unpacked into a folder of its own, as dpkg would lay it out under /.
class UnpackedPackage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        const RunResult unpack = RunProgram("dpkg-deb", {"-x", PackagePath, Root.path()});
        ASSERT_EQ(unpack.ExitCode, 0) << unpack.Err.toStdString();
    }
    QString Path(const QString& absolute) const { return Root.path() + absolute; }

    QTemporaryDir Root;
};

TEST_F(UnpackedPackage, DesktopEntryIsValidAndNamesTheProgramAndItsIcon)
{
    const QString entry = Path("/usr/share/applications/nebrivanta.desktop");
    const RunResult validate = RunProgram("desktop-file-validate", {entry});
    EXPECT_EQ(validate.ExitCode, 0) << "desktop-file-validate did not run or failed";
    EXPECT_EQ(validate.Out + validate.Err, QString()) << "no errors, warnings or hints";

    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // A file manager's "Open with" hands the files over, of the kinds the program opens.
    EXPECT_TRUE(lines.contains("Exec=nebrivanta %F"));
    for (const char* kind : {"text/plain;", "text/csv;", "text/tab-separated-values;", "application/fits;", "application/x-votable+xml;"})
        EXPECT_TRUE(lines.filter(QRegularExpression("^MimeType=")).join(QString()).contains(kind)) << kind;
    EXPECT_TRUE(lines.contains("Icon=nebrivanta"));
    EXPECT_TRUE(QFileInfo(Path("/usr/bin/nebrivanta")).isSymLink());
    EXPECT_TRUE(QFile::exists(Path("/usr/share/icons/hicolor/48x48/apps/nebrivanta.png")));
}

// Pixels of the view (below the toolbar) in a clear colour, not grey: spheres, stems and legend.
int ColouredPixelsInView(const QImage& picture)
{
    int count = 0;
    for (int y = StripHeight; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            count += high - low >= 100;
        }
    }
    return count;
}

TEST_F(UnpackedPackage, ProgramStartsFromItsFolderAndShowsItsFirstSet)
{
    TX11Session display;
    QProcess program;
    // Started from elsewhere, so only the program's own folder can give it its sets; a runtime
    // folder of its own, as a desktop session gives one.
    program.setWorkingDirectory(QDir::rootPath());
    const QString runtime = Root.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Path(ProgramFolder + "/nebrivanta"), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();

    const QString title = QStringLiteral("Nebrivanta " NEBRIVANTA_VERSION);
    const auto window = display.WaitForWindow(program.processId(), title, WindowTimeout);
    EXPECT_TRUE(window) << "no window titled \"" << title.toStdString() << "\"";
    EXPECT_FALSE(display.FindWindow(program.processId(), "Nebrivanta")) << "an error box shows";

    if (window) {
        int coloured = 0;
        const auto deadline = std::chrono::steady_clock::now() + FirstFrameTimeout;
        while (coloured < ColouredPixelsOfASet && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(250ms);
            coloured = ColouredPixelsInView(display.Grab(*window));
        }
        EXPECT_GE(coloured, ColouredPixelsOfASet) << "the first set's spheres do not show";
        display.Close(*window);
        EXPECT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0);
    }
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
