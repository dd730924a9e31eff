// The runs that write and end, and the colouring options' values.
#include "app/headless/CommandLine.h"

#include "app/headless/ExportSet.h"
#include "app/headless/OptionValues.h"
#include "catalogue/Cosmology.h"
#include "tables/ColumnRoles.h"
#include "viewer/features/export/ExportMovie.h"
#include "viewer/features/export/ScenePictures.h"
#include "viewer/features/labels/TidyLabels.h"
#include "viewer/features/views/ViewFiles.h"
#include "viewer/model/SetScene.h"
#include "viewer/model/SetSource.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"

#include <QDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

// Turns the parsed options into the values that reading and drawing take, and carries out the runs
// that write a file and end. From and ColouringOf throw a std::runtime_error naming the option at
// fault. WriteTableAndEnd and WriteAndEnd call them inside their try blocks, hand what is caught
// to PrintError and return 1, or return 0 once the file is written. Both need a parser that has
// already parsed the command line, and both resolve relative paths against the current directory.
GalaxyOptions TColumnOptions::From(const QCommandLineParser& parser) const
{
    GalaxyOptions options;
    const auto text = [&parser](const QCommandLineOption& option) {
        // An option that was not given yields an empty string, as none of these declares a default
        // value, so an unnamed column stays empty.
        return parser.value(option).toStdString();
    };
    // The three texts go into one arg call, which fills the places in a single pass: a "%3" typed
    // by the user is printed as it stands and not replaced.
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
    // The assignment inside the condition stores the result and tests it at once: a text that
    // names no system leaves DataSystem without a value and is refused. Without the option the
    // assignment is not reached and the member keeps its default. DistanceUnit and Frame below
    // work the same way.
    if (parser.isSet(System) && !(options.DataSystem = CoordinateSystemFromText(text(System))))
        throw invalid(System, "equatorial, galactic or supergalactic");
    // Lower-cased first, so that "Hours" and "H" are taken like "hours" and "h".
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
    // Both limits are allowed values. The range test is negated as a whole so that NaN is refused
    // too; infinity lies above the upper limit and needs no test of its own.
    if (parser.isSet(MatterDensity)) {
        bool number = false;
        const double value = parser.value(MatterDensity).toDouble(&number);
        if (!number || !(value >= LowestMatterDensity && value <= HighestMatterDensity))
            throw invalid(MatterDensity, "a number from 0.01 to 1");
        options.MatterDensity = value;
    }
    return options;
}

// The detail gets a line of its own, and only when there is one, so a plain error stays a single
// line.
void PrintError(const std::exception& error)
{
    const TErrorMessage message = ErrorMessageOf(error);
    std::fprintf(stderr, "nebrivanta: %s\n", qPrintable(message.Text));
    if (!message.Detail.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(message.Detail));
}

// Starts from the default colouring and changes only what was given. Names of columns are not
// checked here, as no set has been read yet; that shows when the colouring is put on the scene.
TColouring ColouringOf(const QCommandLineParser& parser, const TColouringOptions& options)
{
    TColouring colouring;
    if (parser.isSet(options.ColourBy))
        colouring.ColourBy = parser.value(options.ColourBy).toStdString();
    // A map, a range or a scale needs values to work on, which neither the file's own colours nor
    // the classes give. So --colour-by class with --colour-range 0:10 is refused, while
    // --colour-by distance with the same range goes on to be parsed.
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
    // An empty value, as --size-by "" gives, would otherwise look just like the option not being
    // given and be passed over in silence.
    if (colouring.SizeBy.empty() && parser.isSet(options.SizeBy))
        throw std::runtime_error("--size-by needs a quantity (distance, ra, dec, glon, glat, sgl, sgb or a column)");
    return colouring;
}

int WriteTableAndEnd(const QCommandLineParser& parser, const TTableOptions& options, const TColumnOptions& columnOptions)
{
    try {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 1)
            throw std::runtime_error("--export-table writes the table of one set file or table: name exactly one");
        // Left without a value when --select is not given, which ExportSetTable takes as every
        // galaxy. An empty condition that was typed is still handed on as a condition.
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

// Refuses options that contradict each other first, then gathers what picture and movie share, and
// only then parts the two ways. The set itself is read last, inside ExportSetPicture or
// ShowSetAlone.
int WriteAndEnd(const QCommandLineParser& parser, const TOutputOptions& options, const TColumnOptions& columnOptions,
                const TColouringOptions& colouringOptions)
{
    try {
        // Whatever is not --movie is treated as --export from here on, so the caller must have
        // seen that one of the two is set.
        const bool movie = parser.isSet(options.Movie);
        if (movie && parser.isSet(options.Export))
            throw std::runtime_error("--export and --movie cannot be given together: run one, then the other");
        // Options that mean nothing for a single picture are refused rather than ignored.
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
        // A file named on the command line wins over the view's own. This has to come before the
        // count below: a view that names no set leaves the list empty and is refused there.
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
        // ExportSetPicture looks at the view's wish again by itself; the movie has only this value
        // to go by.
        const bool tidy = parser.isSet(options.Tidy) || (view && view->TidyLabels);
        const GalaxyOptions columns = columnOptions.From(parser);
        const TColouring colouring = ColouringOf(parser, colouringOptions);

        // The pointers to the view and the colouring point at locals of this function, which
        // outlive the call.
        if (!movie) {
            ExportSetPicture(setFile, QDir::current().absoluteFilePath(parser.value(options.Export)), picture, size,
                             tidy, view ? &*view : nullptr, columns, &colouring);
            return 0;
        }
        // The turntable is the motion used whenever --animation is missing, so --turntable is read
        // only for this clash.
        if (parser.isSet(options.Turntable) && parser.isSet(options.Animation))
            throw std::runtime_error("--turntable and --animation cannot be given together: choose one motion");
        if (parser.isSet(options.Frames) && parser.isSet(options.Seconds))
            throw std::runtime_error("--frames and --seconds cannot be given together: give the length one way");
        TMovieRequest request;
        // A trailing "/" names a folder of pictures: kept, as absoluteFilePath would drop it.
        const QString out = parser.value(options.Movie);
        // With "frames/" the slash is put back after the absolute path. For "/" alone nothing is
        // added, since the root's path already ends in one and would become "//".
        request.Path = QDir::current().absoluteFilePath(out) +
                       (out.endsWith(QLatin1Char('/')) && out.size() > 1 ? QStringLiteral("/") : QString());
        // Asked after the slash is back in place, as the path is all that tells the format.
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
        // Set before the frame count, which multiplies by it when the length is given in seconds
        // or not at all.
        request.FramesPerSecond = parser.isSet(options.Fps) ? ParseMovieFramesPerSecond(parser.value(options.Fps)) : 24;
        // With neither --frames nor --seconds, 10.0 seconds at 24 frames a second make 240 frames;
        // 2.5 seconds at 30 make 75. A length that rounds to nothing, as 0.01 × 24 = 0.24 does,
        // still gives one frame.
        request.FrameCount =
            parser.isSet(options.Frames)
                ? ParseMovieFrameCount(parser.value(options.Frames))
                : std::max(1, int(std::lround((parser.isSet(options.Seconds) ? ParseMovieSeconds(parser.value(options.Seconds))
                                                                            : 10.0) *
                                              request.FramesPerSecond)));
        request.Motion = parser.isSet(options.Animation) ? ParseMovieAnimation(parser.value(options.Animation))
                                                         : TMovieMotion::Turntable;
        // The size before scaling; the scale travels separately in request.Picture.
        request.LogicalSize = size;
        request.Picture = picture;
        // The height is likewise the unscaled one, so the legend is placed as for a picture of the
        // same --size, whatever the --scale.
        const std::unique_ptr<TSetScene> scene =
            ShowSetAlone(setFile, view ? &*view : nullptr, columns, &colouring, size.height());
        // Taken from the viewer after the set and the view are in it. RecordMovie gets a null
        // pointer when the labels are not to be tidied.
        const TTidyLabelSettings tidySettings = TTidyLabels::SettledSettings(scene->Viewer);
        RecordMovie(*scene, request, {}, tidy ? &tidySettings : nullptr);
        return 0;
    } catch (const std::exception& error) {
        PrintError(error);
        return 1;
    }
}
