// Entry point: the OpenGL format, the application, the animation timer, the main window with its
// menu bar, status bar and features, and the About window, then the event loop. Set files and
// catalogue tables named on the command line are opened into the window; --export writes a picture
// of one, --movie a movie, and ends, a table's columns given by options where the table does not
// tell them. An error at start-up is shown and ends the run with code 1.
#include "app/DisplayCheck.h"
#include "app/DriverPreload.h"
#include "render/SceneView.h"
#include "scene/FloatAnimation.h"
#include "scene/StartTrace.h"
#include "viewer/window/About.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/export/ExportMovie.h"
#include "viewer/features/export/ExportPicture.h"
#include "viewer/features/labels/TidyLabels.h"
#include "viewer/features/views/ViewFiles.h"
#include "viewer/features/shell/Features.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/expression/SelectByExpression.h"
#include "viewer/model/ColumnChoices.h"
#include "viewer/model/Colouring.h"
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
#include <optional>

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

// For --export and --movie, which have no window to show its errors in.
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
                            QStringLiteral("With --export or --movie, a table's column of the galaxies' names."),
                            QStringLiteral("COL")};
    QCommandLineOption Longitude{{QStringLiteral("longitude-column"), QStringLiteral("ra-column")},
                                 QStringLiteral("With --export or --movie, its right ascension (or longitude) column."),
                                 QStringLiteral("COL")};
    QCommandLineOption Latitude{{QStringLiteral("latitude-column"), QStringLiteral("dec-column")},
                                QStringLiteral("With --export or --movie, its declination (or latitude) column."),
                                QStringLiteral("COL")};
    QCommandLineOption Distance{QStringLiteral("distance-column"),
                                QStringLiteral("With --export or --movie, its distance column."), QStringLiteral("COL")};
    QCommandLineOption Parallax{QStringLiteral("parallax-column"),
                                QStringLiteral("With --export or --movie, its parallax column."), QStringLiteral("COL")};
    QCommandLineOption Redshift{QStringLiteral("redshift-column"),
                                QStringLiteral("With --export or --movie, its redshift column."), QStringLiteral("COL")};
    QCommandLineOption Velocity{QStringLiteral("velocity-column"),
                                QStringLiteral("With --export or --movie, its recession velocity column."),
                                QStringLiteral("COL")};
    QCommandLineOption Class{QStringLiteral("class-column"),
                             QStringLiteral("With --export or --movie, its class column (colours and legend)."),
                             QStringLiteral("COL")};
    QCommandLineOption NoClass{QStringLiteral("no-class"),
                               QStringLiteral("With --export or --movie, no colours by class.")};
    QCommandLineOption System{
        QStringLiteral("data-system"),
        QStringLiteral("With --export or --movie, the system of its angles: equatorial, galactic or supergalactic."),
        QStringLiteral("SYSTEM")};
    QCommandLineOption RaUnit{
        QStringLiteral("ra-unit"),
        QStringLiteral("With --export or --movie, hours or degrees: how its plain right ascensions are meant."),
        QStringLiteral("UNIT")};
    QCommandLineOption DistanceUnit{
        QStringLiteral("distance-unit"),
        QStringLiteral(
            "With --export, the unit of its distances (AU, ly, kly, Mly, Gly, pc, kpc, Mpc, Gpc)."),
        QStringLiteral("UNIT")};
    QCommandLineOption Frame{
        QStringLiteral("frame"),
        QStringLiteral("With --export or --movie, the frame of its positions: icrs, fk5, fk4, fk4-no-e or set-file "
                       "(default: as the table says, else icrs)."),
        QStringLiteral("FRAME")};
    // These three also preset every table the window opens (and its column dialog).
    QCommandLineOption Hubble{
        QStringLiteral("hubble-constant"),
        QStringLiteral("km/s/Mpc for distances from redshifts and velocities (default 70)."), QStringLiteral("H0")};
    QCommandLineOption RedshiftDistances{
        QStringLiteral("redshift-distance"),
        QStringLiteral("How redshifts and velocities give distances: hubble (c z / H0, the default), or the comoving "
                       "or luminosity distance of a flat cosmology."),
        QStringLiteral("HOW")};
    QCommandLineOption MatterDensity{
        QStringLiteral("omega-m"),
        QStringLiteral("The flat cosmology's matter density, 0.01 to 1 (default 0.3; Planck 2018: 0.30966 with "
                       "--hubble-constant 67.66)."),
        QStringLiteral("OM")};

    QList<QCommandLineOption> All() const
    {
        return {Name,   Longitude, Latitude,     Distance, Parallax,          Redshift,     Velocity, Class,
                NoClass, System,   RaUnit,       DistanceUnit, Frame, Hubble, RedshiftDistances, MatterDensity};
    }

    // The options that preset the window's tables too.
    bool PresetsTheWindow(const QCommandLineOption& option) const
    {
        return option.names() == Hubble.names() || option.names() == RedshiftDistances.names() ||
               option.names() == MatterDensity.names();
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
        if (parser.isSet(Frame) && !(options.Frame = CelestialFrameFromText(text(Frame))))
            throw invalid(Frame, "icrs, fk5, fk4, fk4-no-e or set-file");
        if (parser.isSet(Hubble)) {
            bool number = false;
            const double value = parser.value(Hubble).toDouble(&number);
            if (!number || !(value > 0) || !std::isfinite(value))
                throw invalid(Hubble, "a number above 0 (km/s/Mpc)");
            options.HubbleConstant = value;
        }
        if (parser.isSet(RedshiftDistances)) {
            options.DistanceFromRedshift = RedshiftDistanceFromKey(AsciiLower(text(RedshiftDistances)));
            if (!options.DistanceFromRedshift)
                throw invalid(RedshiftDistances, "hubble, comoving or luminosity");
        }
        if (parser.isSet(MatterDensity)) {
            bool number = false;
            const double value = parser.value(MatterDensity).toDouble(&number);
            if (!number || !(value >= LowestMatterDensity && value <= HighestMatterDensity))
                throw invalid(MatterDensity, "a number from 0.01 to 1");
            options.MatterDensity = value;
        }
        return options;
    }
};

// The options of the runs that write a picture or a movie and end.
struct TOutputOptions {
    QCommandLineOption Export{QStringLiteral("export"),
                              QStringLiteral("Write a picture of the set and end; its name's ending (.png, .jpg, ...) gives "
                                             "the format."),
                              QStringLiteral("OUT.png")};
    QCommandLineOption Movie{QStringLiteral("movie"),
                             QStringLiteral("Write a movie of the set and end: OUT.mp4, OUT.webm, OUT.gif, or a folder "
                                            "(ending in /) of PNG pictures."),
                             QStringLiteral("OUT")};
    QCommandLineOption Scale{QStringLiteral("scale"), QStringLiteral("1, 2 or 4 times the size (default 1)."),
                             QStringLiteral("N")};
    QCommandLineOption Size{QStringLiteral("size"), QStringLiteral("The view's size (default 1306x855)."),
                            QStringLiteral("WxH")};
    QCommandLineOption Background{QStringLiteral("background"),
                                  QStringLiteral("black (the view's, default), white or transparent."),
                                  QStringLiteral("COLOUR")};
    QCommandLineOption View{QStringLiteral("view"),
                            QStringLiteral("A view saved by File > Save View, or its JSON as View > Copy View as "
                                           "Command Line writes it."),
                            QStringLiteral("VIEW.json")};
    QCommandLineOption Tidy{QStringLiteral("tidy-labels"),
                            QStringLiteral("Show the labels so that none covers another.")};
    QCommandLineOption Frames{QStringLiteral("frames"), QStringLiteral("With --movie: how many frames."),
                              QStringLiteral("N")};
    QCommandLineOption Fps{QStringLiteral("fps"), QStringLiteral("With --movie: frames a second (default 24)."),
                           QStringLiteral("F")};
    QCommandLineOption Seconds{QStringLiteral("seconds"),
                               QStringLiteral("With --movie: how long, when --frames is not given (default 10)."),
                               QStringLiteral("S")};
    QCommandLineOption Turntable{QStringLiteral("turntable"),
                                 QStringLiteral("With --movie: one whole turn about the vertical axis (the default).")};
    QCommandLineOption Animation{QStringLiteral("animation"),
                                 QStringLiteral("With --movie: record the spin, rock, zoom or grid animation instead."),
                                 QStringLiteral("NAME")};

    QList<QCommandLineOption> All() const
    {
        return {Export, Movie, Scale, Size, Background, View, Tidy, Frames, Fps, Seconds, Turntable, Animation};
    }
};

// The colouring options, which serve --export.
struct TColouringOptions {
    QCommandLineOption ColourBy{QStringLiteral("colour-by"),
                                QStringLiteral("With --export: colour the galaxies by file (their own colours, the "
                                               "default), class, distance, ra, dec, glon, glat, sgl or sgb."),
                                QStringLiteral("WHAT")};
    QCommandLineOption Map{QStringLiteral("colour-map"),
                           QStringLiteral("With --colour-by: viridis (default), cividis, inferno, magma or plasma."),
                           QStringLiteral("NAME")};
    QCommandLineOption Range{QStringLiteral("colour-range"),
                             QStringLiteral("With --colour-by: the values the map spans (default: the data's)."),
                             QStringLiteral("MIN:MAX")};
    QCommandLineOption Scale{QStringLiteral("colour-scale"),
                             QStringLiteral("With --colour-by: linear (default), log or sqrt."),
                             QStringLiteral("SCALE")};
    QCommandLineOption SizeBy{QStringLiteral("size-by"),
                              QStringLiteral("With --export: size the spheres by a quantity (as --colour-by names "
                                             "them), the area following the value."),
                              QStringLiteral("WHAT")};
    QList<QCommandLineOption> All() const { return {ColourBy, Map, Range, Scale, SizeBy}; }
};

// The colouring the options ask for; throws a message naming the option for a bad value.
TColouring ColouringOf(const QCommandLineParser& parser, const TColouringOptions& options)
{
    TColouring colouring;
    if (parser.isSet(options.ColourBy))
        colouring.ColourBy = parser.value(options.ColourBy).toStdString();
    const bool byQuantity = !colouring.IsFileColours() && colouring.ColourBy != ClassColoursKey;
    for (const QCommandLineOption* option : {&options.Map, &options.Range, &options.Scale})
        if (parser.isSet(*option) && !byQuantity)
            throw std::runtime_error("--" + option->names().first().toStdString() +
                                     " goes with --colour-by naming a quantity (distance, ra, dec, glon, glat, sgl, "
                                     "sgb or a column)");
    if (parser.isSet(options.Map))
        colouring.Quantity.Map = ParseColourMapOption(parser.value(options.Map).toStdString());
    if (parser.isSet(options.Range))
        colouring.Quantity.TypedRange = ParseColourRangeOption(parser.value(options.Range).toStdString());
    if (parser.isSet(options.Scale))
        colouring.Quantity.Scale = ParseColourScaleOption(parser.value(options.Scale).toStdString());
    if (parser.isSet(options.SizeBy))
        colouring.SizeBy = parser.value(options.SizeBy).toStdString();
    if (colouring.SizeBy.empty() && parser.isSet(options.SizeBy))
        throw std::runtime_error("--size-by needs a quantity (distance, ra, dec, glon, glat, sgl, sgb or a column)");
    return colouring;
}

// The options that select galaxies and write their table.
struct TTableOptions {
    QCommandLineOption Select{QStringLiteral("select"),
                              QStringLiteral("Make the galaxies for which a condition on the columns holds the subset, "
                                             "e.g. \"Bmag < 13 && class == 'Spiral'\", in the window or with "
                                             "--export-table."),
                              QStringLiteral("EXPR")};
    QCommandLineOption ExportTable{QStringLiteral("export-table"),
                                   QStringLiteral("Write the set's table with every column (with --select, its "
                                                  "galaxies selected) and end; its name's ending (.csv, .vot, .fits) "
                                                  "gives the format."),
                                   QStringLiteral("OUT.csv")};
    QList<QCommandLineOption> All() const { return {Select, ExportTable}; }
};

int WriteTableAndEnd(const QCommandLineParser& parser, const TTableOptions& options, const TColumnOptions& columnOptions)
{
    try {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 1)
            throw std::runtime_error("--export-table writes the table of one set file or table: name exactly one");
        std::optional<QString> selection;
        if (parser.isSet(options.Select))
            selection = parser.value(options.Select);
        ExportSetTable(QDir::current().absoluteFilePath(files.first()),
                       QDir::current().absoluteFilePath(parser.value(options.ExportTable)), selection,
                       columnOptions.From(parser));
        return 0;
    } catch (const std::exception& error) {
        PrintError(error);
        return 1;
    }
}

// --select in the window: the subset made once the set is shown (after the columns are asked for,
// where a table needs them); a mistake is shown as any error is.
void SelectWhenShown(TViewer& viewer, TSelectByExpression& selection, const QString& expression)
{
    const auto select = [&selection, expression] {
        try {
            selection.Select(expression);
        } catch (const std::exception& error) {
            ShowErrorMessage(QStringLiteral("--select: %1").arg(QString::fromStdString(error.what())));
        }
    };
    if (viewer.LiveGalaxyCount() > 0 && !viewer.Busy()) {
        select();
        return;
    }
    auto* once = new QObject(&viewer);
    QObject::connect(&viewer, &TViewer::SetShown, once, [once, select] {
        once->deleteLater();
        select();
    });
}

int WriteAndEnd(const QCommandLineParser& parser, const TOutputOptions& options, const TColumnOptions& columnOptions,
                const TColouringOptions& colouringOptions)
{
    try {
        const bool movie = parser.isSet(options.Movie);
        if (movie && parser.isSet(options.Export))
            throw std::runtime_error("--export and --movie cannot be given together: run one, then the other");
        if (!movie)
            for (const QCommandLineOption* only :
                 {&options.Frames, &options.Fps, &options.Seconds, &options.Turntable, &options.Animation})
                if (parser.isSet(*only))
                    throw std::runtime_error(
                        QStringLiteral("--%1 goes with --movie").arg(only->names().first()).toStdString());
        std::optional<TSavedView> view;
        if (parser.isSet(options.View))
            view = ViewFromArgument(parser.value(options.View));
        // Without a set named, a view draws the set it was saved on.
        QStringList files = parser.positionalArguments();
        if (files.isEmpty() && view && !view->SetFile.isEmpty())
            files.append(ViewSetFile(*view, parser.value(options.View)));
        if (files.size() != 1)
            throw std::runtime_error(movie ? "--movie records one set file or table: name exactly one"
                                           : "--export draws one set file or table: name exactly one");
        TPictureOptions picture;
        picture.Scale = parser.isSet(options.Scale) ? ParseExportScale(parser.value(options.Scale)) : 1;
        if (parser.isSet(options.Background))
            picture.Background = ParsePictureBackground(parser.value(options.Background));
        const QSize size = parser.isSet(options.Size) ? ParseExportSize(parser.value(options.Size)) : WindowStartSize;
        const QString setFile = QDir::current().absoluteFilePath(files.first());
        const bool tidy = parser.isSet(options.Tidy) || (view && view->TidyLabels);
        const GalaxyOptions columns = columnOptions.From(parser);
        const TColouring colouring = ColouringOf(parser, colouringOptions);

        if (!movie) {
            ExportSetPicture(setFile, QDir::current().absoluteFilePath(parser.value(options.Export)), picture, size,
                             tidy, view ? &*view : nullptr, columns, &colouring);
            return 0;
        }
        if (parser.isSet(options.Turntable) && parser.isSet(options.Animation))
            throw std::runtime_error("--turntable and --animation cannot be given together: choose one motion");
        if (parser.isSet(options.Frames) && parser.isSet(options.Seconds))
            throw std::runtime_error("--frames and --seconds cannot be given together: give the length one way");
        TMovieRequest request;
        // A trailing "/" names a folder of pictures: kept, as absoluteFilePath would drop it.
        const QString out = parser.value(options.Movie);
        request.Path = QDir::current().absoluteFilePath(out) +
                       (out.endsWith(QLatin1Char('/')) && out.size() > 1 ? QStringLiteral("/") : QString());
        request.Format = MovieFormatOrFail(request.Path);
        // Refused before the set is read, as ffmpeg would refuse it after every frame was drawn.
        if (const QString refusal = MovieSizeRefusal(request.Format, PictureFrameFor(size, picture).Pixels); !refusal.isEmpty())
            throw std::runtime_error(QStringLiteral("--size %1x%2%3: %4")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(picture.Scale > 1 ? QStringLiteral(" at --scale %1").arg(picture.Scale)
                                                                : QString())
                                         .arg(refusal)
                                         .toStdString());
        request.FramesPerSecond = parser.isSet(options.Fps) ? ParseMovieFramesPerSecond(parser.value(options.Fps)) : 24;
        request.FrameCount =
            parser.isSet(options.Frames)
                ? ParseMovieFrameCount(parser.value(options.Frames))
                : std::max(1, int(std::lround((parser.isSet(options.Seconds) ? ParseMovieSeconds(parser.value(options.Seconds))
                                                                            : 10.0) *
                                              request.FramesPerSecond)));
        request.Motion = parser.isSet(options.Animation) ? ParseMovieAnimation(parser.value(options.Animation))
                                                         : TMovieMotion::Turntable;
        request.LogicalSize = size;
        request.Picture = picture;
        const std::unique_ptr<TSetScene> scene =
            ShowSetAlone(setFile, view ? &*view : nullptr, columns, &colouring, size.height());
        const TTidyLabelSettings tidySettings = TTidyLabels::SettledSettings(scene->Viewer);
        RecordMovie(*scene, request, {}, tidy ? &tidySettings : nullptr);
        return 0;
    } catch (const std::exception& error) {
        PrintError(error);
        return 1;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    MarkStart("main");
    if (!DisplayCanBeOpened(argc, argv))
        return 1;
    MarkStart("display checked");
    // Before the application object exists, so that every OpenGL context takes it.
    QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());

    QApplication application(argc, argv);
    MarkStart("application");
    // After the application object, whose platform plugin would otherwise wait for the loading.
    PreloadGlDriver();
    QCoreApplication::setOrganizationName(QStringLiteral("Nebrivanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Nebrivanta"));
    TAnimationTimer animationTimer;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws sets of galaxies as an interactive 3D scene."));
    parser.addHelpOption();
    const TOutputOptions outputOptions;
    parser.addOptions(outputOptions.All());
    const TColumnOptions columnOptions;
    parser.addOptions(columnOptions.All());
    parser.addPositionalArgument(QStringLiteral("sets"),
                                 QStringLiteral("Galaxy set files or catalogue tables (.csv, .tsv, .txt, .vot, .xml, "
                                                ".fits, .fit) to open."),
                                 QStringLiteral("[SET.txt|TABLE ...]"));
    const TColouringOptions colouringOptions;
    parser.addOptions(colouringOptions.All());
    const TTableOptions tableOptions;
    parser.addOptions(tableOptions.All());
    parser.process(application);
    const QString namesNotInUtf8 = NamesNotInUtf8Message(argc, argv);
    const bool picture = parser.isSet(outputOptions.Export) || parser.isSet(outputOptions.Movie);
    if (picture || parser.isSet(tableOptions.ExportTable)) {
        if (!namesNotInUtf8.isEmpty()) {
            std::fprintf(stderr, "nebrivanta: %s\n", qPrintable(BoundedMessageText(namesNotInUtf8)));
            return 1;
        }
        if (picture && parser.isSet(tableOptions.ExportTable)) {
            std::fprintf(stderr, "nebrivanta: --export-table cannot be given with --export or --movie: run one, then "
                                 "the other\n");
            return 1;
        }
        if (picture && parser.isSet(tableOptions.Select)) {
            std::fprintf(stderr, "nebrivanta: --select goes with --export-table or opens the window with the subset "
                                 "made; a picture or a movie does not show a subset\n");
            return 1;
        }
        if (!picture)
            return WriteTableAndEnd(parser, tableOptions, columnOptions);
        return WriteAndEnd(parser, outputOptions, columnOptions, colouringOptions);
    }
    for (const QCommandLineOption& option : columnOptions.All())
        if (parser.isSet(option) && !columnOptions.PresetsTheWindow(option)) {
            std::fprintf(stderr,
                         "nebrivanta: --%s goes with --export; the window asks which columns a table's "
                         "are when it cannot tell\n",
                         qPrintable(option.names().first()));
            break;
        }
    // The distances from redshift preset every table the window opens.
    try {
        PresetColumnChoices(columnOptions.From(parser));
    } catch (const std::exception& error) {
        PrintError(error);
        return 1;
    }
    for (const QCommandLineOption& option : colouringOptions.All())
        if (parser.isSet(option)) {
            std::fprintf(stderr, "nebrivanta: --%s works with --export; in the window, use View > Colour By\n",
                         qPrintable(option.names().first()));
            return 1;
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
        MarkStart("window and first set");
    } catch (const std::exception& error) {
        ShowError(error);
        return 1;
    }
    // Owned by the main window's widget tree; hidden until "About".
    form1->Form2 = new TForm2(form1.get());
    TMainShell shell(std::move(form1));
    MarkStart("shell");
    const TFeatures features = AttachFeatures(shell);
    MarkStart("features");
    // Each file that does not read has shown its error; with none read and no list, nothing is left
    // to show.
    if (!files.isEmpty() && features.Open->OpenFiles(files) == 0 && !features.Open->AskingForColumns() &&
        shell.Form().CBxGalaxySet->count() == 0)
        return 1;
    if (parser.isSet(tableOptions.Select))
        SelectWhenShown(*viewer, *features.Expression, parser.value(tableOptions.Select));
    shell.show();
    MarkStart("shown");
    return application.exec();
}
