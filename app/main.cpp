// Entry point: the OpenGL format, the application, the animation timer, the main window with its
// menu bar, status bar and features, and the About window, then the event loop. Set files and
// catalogue tables named on the command line are opened into the window; --export writes a picture
// of one and ends, a table's columns given by options where the table does not tell them. An error
// at start-up is shown and ends the run with code 1.
#include "app/DisplayCheck.h"
#include "render/SceneView.h"
#include "scene/FloatAnimation.h"
#include "viewer/window/About.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/ExportPicture.h"
#include "viewer/features/Features.h"
#include "viewer/features/MainShell.h"
#include "viewer/features/OpenSets.h"
#include "viewer/model/SetSource.h"
#include "viewer/model/Viewer.h"
#include "tables/ColumnRoles.h"
#include "tables/TableGalaxies.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// Qt holds file names as Unicode text decoded from UTF-8, so a name in another encoding (Latin-1's
// "caf\xE9.txt") cannot be opened through it. The message for such names that exist, or empty.
QString NamesNotInUtf8Message(int argc, char** argv)
{
    QStringList names;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        struct stat status {};
        if (QString::fromUtf8(bytes).toUtf8() != bytes && ::stat(argv[i], &status) == 0)
            names.append(QStringLiteral("\"%1\"").arg(QString::fromLatin1(bytes)));
    }
    if (names.isEmpty())
        return {};
    return QStringLiteral("Cannot open %1: the name is not UTF-8 text, and Nebrivanta reads file names as "
                          "UTF-8. Rename the file (for example with convmv -f latin1 -t utf8)")
        .arg(names.join(QStringLiteral(", ")));
}

// For --export, which has no window to show its errors in.
void PrintError(const std::exception& error)
{
    const TErrorMessage message = ErrorMessageOf(error);
    std::fprintf(stderr, "nebrivanta: %s\n", qPrintable(message.Text));
    if (!message.Detail.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(message.Detail));
}

// The options that say which columns of a table hold what, as nebrivanta-make-set takes them; the
// table's own messages name them.
struct TColumnOptions {
    QCommandLineOption Name{QStringLiteral("name-column"),
                            QStringLiteral("With --export, a table's column of the galaxies' names."),
                            QStringLiteral("COL")};
    QCommandLineOption Longitude{{QStringLiteral("longitude-column"), QStringLiteral("ra-column")},
                                 QStringLiteral("With --export, its right ascension (or longitude) column."),
                                 QStringLiteral("COL")};
    QCommandLineOption Latitude{{QStringLiteral("latitude-column"), QStringLiteral("dec-column")},
                                QStringLiteral("With --export, its declination (or latitude) column."),
                                QStringLiteral("COL")};
    QCommandLineOption Distance{QStringLiteral("distance-column"),
                                QStringLiteral("With --export, its distance column."), QStringLiteral("COL")};
    QCommandLineOption Parallax{QStringLiteral("parallax-column"),
                                QStringLiteral("With --export, its parallax column."), QStringLiteral("COL")};
    QCommandLineOption Redshift{QStringLiteral("redshift-column"),
                                QStringLiteral("With --export, its redshift column."), QStringLiteral("COL")};
    QCommandLineOption Velocity{QStringLiteral("velocity-column"),
                                QStringLiteral("With --export, its recession velocity column."),
                                QStringLiteral("COL")};
    QCommandLineOption Class{QStringLiteral("class-column"),
                             QStringLiteral("With --export, its class column (colours and legend)."),
                             QStringLiteral("COL")};
    QCommandLineOption NoClass{QStringLiteral("no-class"),
                               QStringLiteral("With --export, no colours by class.")};
    QCommandLineOption System{
        QStringLiteral("data-system"),
        QStringLiteral("With --export, the system of its angles: equatorial, galactic or supergalactic."),
        QStringLiteral("SYSTEM")};
    QCommandLineOption RaUnit{
        QStringLiteral("ra-unit"),
        QStringLiteral("With --export, hours or degrees: how its plain right ascensions are meant."),
        QStringLiteral("UNIT")};
    QCommandLineOption DistanceUnit{
        QStringLiteral("distance-unit"),
        QStringLiteral(
            "With --export, the unit of its distances (AU, ly, kly, Mly, Gly, pc, kpc, Mpc, Gpc)."),
        QStringLiteral("UNIT")};
    QCommandLineOption Hubble{
        QStringLiteral("hubble-constant"),
        QStringLiteral("With --export, km/s/Mpc for distances from redshifts and velocities (default 70)."),
        QStringLiteral("H0")};

    QList<QCommandLineOption> All() const
    {
        return {Name,  Longitude, Latitude, Distance, Parallax,     Redshift, Velocity,
                Class, NoClass,   System,   RaUnit,   DistanceUnit, Hubble};
    }

    GalaxyOptions From(const QCommandLineParser& parser) const
    {
        GalaxyOptions options;
        const auto text = [&parser](const QCommandLineOption& option) {
            return parser.value(option).toStdString();
        };
        const auto invalid = [&parser](const QCommandLineOption& option, const char* expected) {
            return std::runtime_error(QStringLiteral("--%1: \"%2\" is not %3")
                                          .arg(option.names().first(),
                                               BoundedMessageText(parser.value(option), 80, 1),
                                               QLatin1String(expected))
                                          .toStdString());
        };
        options.NameColumn = text(Name);
        options.LongitudeColumn = text(Longitude);
        options.LatitudeColumn = text(Latitude);
        options.DistanceColumn = text(Distance);
        options.ParallaxColumn = text(Parallax);
        options.RedshiftColumn = text(Redshift);
        options.VelocityColumn = text(Velocity);
        options.ClassColumn = text(Class);
        options.NoClass = parser.isSet(NoClass);
        if (parser.isSet(System) && !(options.DataSystem = CoordinateSystemFromText(text(System))))
            throw invalid(System, "equatorial, galactic or supergalactic");
        if (parser.isSet(RaUnit)) {
            const std::string unit = AsciiLower(text(RaUnit));
            if (unit == "hours" || unit == "h")
                options.RightAscensionUnit = AngleUnitMark::Hours;
            else if (unit == "degrees" || unit == "deg")
                options.RightAscensionUnit = AngleUnitMark::Degrees;
            else
                throw invalid(RaUnit, "hours or degrees");
        }
        if (parser.isSet(DistanceUnit) && !(options.DataUnit = DistanceUnitFromText(text(DistanceUnit))))
            throw invalid(DistanceUnit, "AU, ly, kly, Mly, Gly, pc, kpc, Mpc or Gpc");
        if (parser.isSet(Hubble)) {
            bool number = false;
            const double value = parser.value(Hubble).toDouble(&number);
            if (!number || !(value > 0) || !std::isfinite(value))
                throw invalid(Hubble, "a number above 0 (km/s/Mpc)");
            options.HubbleConstant = value;
        }
        return options;
    }
};

int ExportAndEnd(const QCommandLineParser& parser, const QCommandLineOption& exportOption,
                 const QCommandLineOption& scaleOption, const QCommandLineOption& sizeOption,
                 const QCommandLineOption& tidyOption, const TColumnOptions& columnOptions)
{
    try {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 1)
            throw std::runtime_error("--export draws one set file or table: name exactly one");
        const int scale = parser.isSet(scaleOption) ? ParseExportScale(parser.value(scaleOption)) : 1;
        const QSize size = parser.isSet(sizeOption) ? ParseExportSize(parser.value(sizeOption)) : WindowStartSize;
        ExportSetPicture(QDir::current().absoluteFilePath(files.first()),
                         QDir::current().absoluteFilePath(parser.value(exportOption)), scale, size,
                         parser.isSet(tidyOption), columnOptions.From(parser));
        return 0;
    } catch (const std::exception& error) {
        PrintError(error);
        return 1;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (!DisplayCanBeOpened(argc, argv))
        return 1;
    // Before the application object exists, so that every OpenGL context takes it.
    QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());

    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Nebrivanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Nebrivanta"));
    TAnimationTimer animationTimer;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws sets of galaxies as an interactive 3D scene."));
    parser.addHelpOption();
    const QCommandLineOption exportOption(
        QStringLiteral("export"), QStringLiteral("Write a picture of the set's first frame and end; its name's ending (.png, .jpg, ...) "
                                               "gives the format."),
        QStringLiteral("OUT.png"));
    const QCommandLineOption scaleOption(
        QStringLiteral("scale"), QStringLiteral("With --export: 1, 2 or 4 times the size (default 1)."),
        QStringLiteral("N"));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"), QStringLiteral("With --export: the view's size (default 1306x855)."),
        QStringLiteral("WxH"));
    const QCommandLineOption tidyOption(
        QStringLiteral("tidy-labels"), QStringLiteral("With --export: show the labels so that none covers another."));
    parser.addOptions({exportOption, scaleOption, sizeOption, tidyOption});
    const TColumnOptions columnOptions;
    parser.addOptions(columnOptions.All());
    parser.addPositionalArgument(QStringLiteral("sets"),
                                 QStringLiteral("Galaxy set files or catalogue tables (.csv, .tsv, .txt, .vot, .xml, "
                                                ".fits, .fit) to open."),
                                 QStringLiteral("[SET.txt|TABLE ...]"));
    parser.process(application);
    const QString namesNotInUtf8 = NamesNotInUtf8Message(argc, argv);
    if (parser.isSet(exportOption)) {
        if (!namesNotInUtf8.isEmpty()) {
            std::fprintf(stderr, "nebrivanta: %s\n", qPrintable(BoundedMessageText(namesNotInUtf8)));
            return 1;
        }
        return ExportAndEnd(parser, exportOption, scaleOption, sizeOption, tidyOption, columnOptions);
    }
    for (const QCommandLineOption& option : columnOptions.All())
        if (parser.isSet(option)) {
            std::fprintf(stderr,
                         "nebrivanta: --%s goes with --export; the window asks which columns a table's "
                         "are when it cannot tell\n",
                         qPrintable(option.names().first()));
            break;
        }

    QStringList files;
    for (const QString& file : parser.positionalArguments())
        if (namesNotInUtf8.isEmpty() || !file.contains(QChar::ReplacementCharacter)) // those are told below
            files.append(QDir::current().absoluteFilePath(file));
    if (!namesNotInUtf8.isEmpty())
        ShowErrorMessage(namesNotInUtf8);

    // The viewer model lives for the whole run, longer than the window that acts through it.
    const auto viewer = std::make_unique<TViewer>();
    std::unique_ptr<TForm1> form1;
    try {
        form1 = MakeMainWindow(*viewer, !files.isEmpty());
    } catch (const std::exception& error) {
        ShowError(error);
        return 1;
    }
    // Owned by the main window's widget tree; hidden until "About".
    form1->Form2 = new TForm2(form1.get());
    TMainShell shell(std::move(form1));
    const TFeatures features = AttachFeatures(shell);
    // Each file that does not read has shown its error; with none read and no list, nothing is left
    // to show.
    if (!files.isEmpty() && features.Open->OpenFiles(files) == 0 && !features.Open->AskingForColumns() &&
        shell.Form().CBxGalaxySet->count() == 0)
        return 1;
    shell.show();
    return application.exec();
}
