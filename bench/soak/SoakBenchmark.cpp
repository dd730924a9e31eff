// Soak: 300 Renders in a shown window, cycling through the 5800-galaxy set, a set with a map, a
// broken set and a small set, as a person clicking "Render" all afternoon would. Prints how much the
// resident memory grew from the first cycle to the last, and the share of good Renders after which
// the display showed the set as a fresh start draws it. Then, in a process of its own, the peak
// memory of the largest map the program accepts (8192 pixels a side). Runs from the folder the
// sample data is copied to (build-bench/bin) and needs a display (bench/run starts Xvfb).
#include "render/SceneView.h"
#include "tests/fixtures/ShownPixels.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Renders = 300;
const QStringList CycleSets = {"Nearby Galaxies Extended", "Milky Way Satellites", "Broken", "Local Group"};

// Kilobytes of a /proc/self/status field (VmRSS, VmHWM).
double StatusMegabytes(const char* field)
{

    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Whether two pictures agree but for a few pixels (labels at the same depth may swap order).
bool Alike(const QImage& a, const QImage& b)
{
    return testpixels::DifferingShare(a, b) < 0.005;
}

QImage ShownView(TForm1& form)
{
    return testpixels::ShownView(form, 60);
}

void CopySample(const QString& name, const QString& folder)
{
    QFile::copy(QCoreApplication::applicationDirPath() + "/" + name, folder + name);
}

void PrintFigure(const char* name, double value, const char* unit, const char* op, double budget)
{
    const bool ok = std::string(op) == "<=" ? value <= budget : value >= budget;
    std::printf("figure %s %.1f %s budget %s %g %s\n", name, value, unit, op, budget, ok ? "ok" : "over");
}

int Soak()
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/";
    for (const char* name : {"Nearby Galaxies Extended.txt", "Milky Way Satellites.txt", "Local Group.txt",
                                "Milky Way Map.txt", "Milky Way Map.png"})
        CopySample(name, path);
    // A header of empty lines, then a record whose right ascension is no number.
    QFile broken(path + "Broken.txt");
    if (!broken.open(QIODevice::WriteOnly) ||
        broken.write(QByteArray(22, '\n') + "\nName\n" + QByteArray(29, ' ') + "twelve\n") <= 0)
        return 1;
    broken.close();

    // What a fresh start shows of each good set.
    std::map<QString, QImage> atStart;
    for (const QString& name : CycleSets) {
        if (name == "Broken")
            continue;
        QFile list(path + "Nebrivanta List.txt");
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        list.write((name + "\n").toUtf8());
        list.close();
        TForm1 form(path);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        atStart[name] = ShownView(form);
    }

    QFile list(path + "Nebrivanta List.txt");
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    list.write((CycleSets.join('\n') + "\n").toUtf8());
    list.close();
    TForm1 form(path);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    int errors = 0;
    SetErrorMessageHook([&errors](const QString&, const QString&) { ++errors; });
    int good = 0;
    int drawn = 0;
    double afterFirstCycle = 0;
    QElapsedTimer clock;
    clock.start();
    for (int render = 0; render < Renders; ++render) {
        const int index = render % CycleSets.size();
        form.CBxGalaxySet->setCurrentIndex(index);
        QTest::mouseClick(form.BtnRender, Qt::LeftButton);
        if (CycleSets[index] != "Broken") {
            ++good;
            drawn += Alike(ShownView(form), atStart[CycleSets[index]]);
        }
        if (render == CycleSets.size() - 1)
            afterFirstCycle = StatusMegabytes("VmRSS:");
        if ((render + 1) % (CycleSets.size() * 15) == 0)
            std::printf("resident after %d cycles: %.1f MB\n", (render + 1) / int(CycleSets.size()),
                        StatusMegabytes("VmRSS:"));
    }
    const double afterLast = StatusMegabytes("VmRSS:");
    SetErrorMessageHook({});
    std::printf("%d Renders in %.0f s, %d of them of the broken set (%d errors shown)\n", Renders,
                clock.elapsed() / 1000.0, Renders - good, errors);
    PrintFigure("soak_rss_growth_mb", afterLast - afterFirstCycle, "MB", "<=", 10);
    PrintFigure("soak_renders_drawn_pct", 100.0 * drawn / good, "%", ">=", 100);
    return 0;
}

// The largest map the preparation takes: an 8192-pixel square laid exactly over the base grid of a
// set whose two galaxies lie 4096 kpc either side of the Sun. Written into folder, as a program
// folder whose list names that set.
bool WriteLargestMap(const QString& path)
{
    const auto line = [](const char* label, const QString& value) {
        return QString(label).leftJustified(29, ' ') + value + "\n";
    };
    QImage picture(8192, 8192, QImage::Format_RGB32);
    picture.fill(0xFF203050);
    if (!picture.save(path + "Big Map.png", nullptr, 100))
        return false;
    const QString description = "Map\n\n\n\n" + line("Picture:", "Big Map.png") + line("Unit:", "kpc") +
                                line("System:", "Galactic") + line("Side:", "8192") + line("Scale:", "1.25") +
                                line("Sun from top:", "4096") + line("Sun from left:", "4096");
    QString set = "Set\n\n\n\n" + line("Title:", "Largest map") + line("Data unit:", "kpc") +
                  line("Data system:", "Galactic") + line("Display system:", "Galactic") +
                  line("Display unit:", "kpc") + line("Default colour:", "Red");
    for (const char* value : {"0", "0", "0", "yes", "yes", "no", "Default", "Default"})
        set += line("Value:", value);
    set += line("Background map:", "Big Map") + "\n\n\n";
    for (const char* longitude : {"0", "180"})
        set += "\n" + line("Name:", "G") + line("l:", longitude) + line("b:", "0") + line("d:", "4096") +
               line("Colour:", "Red") + line("Stem:", "always") + line("Label:", "always") + "\n\n";
    const auto write = [&path](const QString& name, const QString& text) {
        QFile file(path + name);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
    };
    return write("Big Map.txt", description) && write("Largest.txt", set) &&
           write("Nebrivanta List.txt", "Largest\n");
}

// Shows the program folder's first set and prints the process's peak memory: run in a process of
// its own, so that nothing else's memory counts.
int ShowLargestMap(const QString& path)
{
    const double before = StatusMegabytes("VmHWM:");
    QElapsedTimer clock;
    clock.start();
    try {
        TForm1 form(path);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        ShownView(form);
        if (!form.Plane1->Visible() || form.LightMaterialSourcePlane->Texture().width() != 8192) {
            std::fprintf(stderr, "the largest map was not laid: %d pixels\n",
                         form.LightMaterialSourcePlane->Texture().width());
            return 1;
        }
        std::printf("the largest map shown in %.1f s\n", clock.elapsed() / 1000.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("figure map_8192_peak_mb %.0f MB (the process's peak; %.0f MB before the map)\n",
                StatusMegabytes("VmHWM:"), before);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before the application object exists, so that every OpenGL context takes it.
    QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (const qsizetype at = arguments.indexOf("--largest-map"); at >= 0 && at + 1 < arguments.size())
        return ShowLargestMap(arguments[at + 1]);
    if (const int result = Soak(); result != 0)
        return result;
    QTemporaryDir folder;
    if (!WriteLargestMap(folder.path() + "/"))
        return 1;
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(application.applicationFilePath(), {"--largest-map", folder.path() + "/"});
    child.waitForFinished(-1);
    return child.exitCode();
}
