// Entry point: the OpenGL format, the application, the animation timer, the main window with its
// menu bar, status bar and features, and the About window, then the event loop. Set files named on
// the command line are opened into the window; --export writes a picture of one and ends. An error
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
#include "viewer/model/Colouring.h"
#include "viewer/model/SetSource.h"
#include "viewer/model/Viewer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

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

int ExportAndEnd(const QCommandLineParser& parser, const QCommandLineOption& exportOption,
                 const QCommandLineOption& scaleOption, const QCommandLineOption& sizeOption,
                 const QCommandLineOption& tidyOption, const TColouringOptions& colouringOptions)
{
    try {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 1)
            throw std::runtime_error("--export draws one set file: name exactly one");
        const int scale = parser.isSet(scaleOption) ? ParseExportScale(parser.value(scaleOption)) : 1;
        const QSize size = parser.isSet(sizeOption) ? ParseExportSize(parser.value(sizeOption)) : WindowStartSize;
        const TColouring colouring = ColouringOf(parser, colouringOptions);
        ExportSetPicture(QDir::current().absoluteFilePath(files.first()),
                         QDir::current().absoluteFilePath(parser.value(exportOption)), scale, size,
                         parser.isSet(tidyOption), &colouring);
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
    const TColouringOptions colouringOptions;
    parser.addOptions(colouringOptions.All());
    parser.addPositionalArgument(QStringLiteral("sets"), QStringLiteral("Galaxy set files to open."),
                                 QStringLiteral("[SET.txt ...]"));
    parser.process(application);
    const QString namesNotInUtf8 = NamesNotInUtf8Message(argc, argv);
    if (parser.isSet(exportOption)) {
        if (!namesNotInUtf8.isEmpty()) {
            std::fprintf(stderr, "nebrivanta: %s\n", qPrintable(BoundedMessageText(namesNotInUtf8)));
            return 1;
        }
        return ExportAndEnd(parser, exportOption, scaleOption, sizeOption, tidyOption, colouringOptions);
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
    if (!files.isEmpty() && features.Open->OpenFiles(files) == 0 && shell.Form().CBxGalaxySet->count() == 0)
        return 1;
    shell.show();
    return application.exec();
}
