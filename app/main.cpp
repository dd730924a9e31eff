// Entry point: the OpenGL format, the application, the animation timer, the main window with its
// menu bar, status bar and features, and the About window, then the event loop. Set files and
// catalogue tables named on the command line are opened into the window; --export writes a picture
// of one, --movie a movie, and ends (app/headless), a table's columns given by options where the
// table does not tell them. An error at start-up is shown and ends the run with code 1.
#include "app/DisplayCheck.h"
#include "app/DriverPreload.h"
#include "app/headless/CommandLine.h"
#include "render/SceneView.h"
#include "scene/FloatAnimation.h"
#include "scene/StartTrace.h"
#include "viewer/window/About.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/shell/Features.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/expression/SelectByExpression.h"
#include "viewer/model/ColumnChoices.h"
#include "viewer/model/Viewer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <exception>
#include <memory>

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
        // A byte that is not UTF-8 decodes to U+FFFD, which encodes back as three other bytes, so
        // the round trip differs: the 8 bytes of "caf\xE9.txt" come back as 10. stat() gets the
        // raw bytes and so finds the file Qt cannot; arguments that name nothing on disk are left
        // out. Latin-1 gives every byte a character, so the name can be shown.
        if (QString::fromUtf8(bytes).toUtf8() != bytes && ::stat(argv[i], &status) == 0)
            names.append(QStringLiteral("\"%1\"").arg(QString::fromLatin1(bytes)));
    }
    // Callers test the result with isEmpty(), so an empty string has to go on meaning that no such
    // name was found.
    if (names.isEmpty())
        return {};
    return QStringLiteral("Cannot open %1: the name is not UTF-8 text, and Nebrivanta reads file names as "
                          "UTF-8. Rename the file (for example with convmv -f latin1 -t utf8)")
        .arg(names.join(QStringLiteral(", ")));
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
