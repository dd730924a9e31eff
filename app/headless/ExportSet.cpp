// Showing a set without a window, and writing its picture or its table.
#include "app/headless/ExportSet.h"

#include "catalogue/FileReplacement.h"
#include "viewer/features/colouring/GalaxyLooks.h"
#include "viewer/features/expression/GalaxyExpression.h"
#include "viewer/features/galaxytable/GalaxyTable.h"
#include "viewer/features/galaxytable/TableWriting.h"
#include "viewer/features/labels/TidyLabels.h"
#include "viewer/features/opening/ShowSet.h"
#include "viewer/features/ruler/RulerLine.h"
#include "viewer/features/selection/SelectionMarks.h"
#include "viewer/features/views/ViewFiles.h"
#include "viewer/model/Colouring.h"
#include "viewer/model/SetScene.h"
#include "viewer/model/SetSource.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// Reads one set without a window and writes a picture or a table from it. ExportSetPicture has
// ShowSetAlone build a complete scene and draws that, while ExportSetTable takes the data straight
// from ReadSet and builds no scene. Both refuse an output name with an unknown ending before
// reading anything, and report failure by throwing. The application object must exist first, as
// the program's folder is asked of it.
std::unique_ptr<TSetScene> ShowSetAlone(const QString& setFile, const TSavedView* view, const GalaxyOptions& columns,
                                        const TColouring* colouring, int frameHeight)
{
    auto scene = std::make_unique<TSetScene>();
    scene->FrameHeight = frameHeight;
    TViewer& viewer = scene->Viewer;
    viewer.ProgramDirectory = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    TReadSet read = ReadSet(setFile, viewer.ProgramDirectory, columns);
    ShowReadSet(*scene, read);
    // The ruler and the selection marks are attached before the view is applied, so that they are
    // already in the scene when it is.
    scene->Attach(std::make_unique<TRulerLine>(viewer, *scene));
    scene->Attach(std::make_unique<TSelectionMarks>(viewer, *scene));
    // What ApplyView could not apply is listed on standard error and the run goes on with the
    // rest.
    if (view)
        for (const QString& leftOut : ApplyView(*scene, *view))
            std::fprintf(stderr, "nebrivanta: left out of the view: %s\n", qUtf8Printable(leftOut));
    // A colouring given on the command line outranks the view's; none given keeps the view's.
    if (colouring && (!view || !colouring->IsDefault()))
        viewer.SetColouring(*colouring);
    // Called once the view and the command line have both had their say, so that the looks follow
    // the final colouring.
    ShowGalaxyLooks(*scene);
    return scene;
}

void ExportSetPicture(const QString& setFile, const QString& output, const TPictureOptions& options, QSize size,
                      bool tidyLabels, const TSavedView* view, const GalaxyOptions& columns,
                      const TColouring* colouring)
{
    PictureFormatFor(output); // an ending that cannot be written is refused before anything is drawn
    // The legend is placed for the picture's height, as a view of that height places it.
    const std::unique_ptr<TSetScene> scene = ShowSetAlone(setFile, view, columns, colouring, size.height());
    const TTidyLabelSettings tidy = TTidyLabels::SettledSettings(scene->Viewer);
    // Either wish is enough: a view saved with tidy labels is tidied without --tidy-labels, and
    // the option cannot be used to turn that off.
    const bool tidied = tidyLabels || (view && view->TidyLabels);
    // The scene and the tidy settings are declared before the picture and so outlive it.
    const auto picture = MakeScenePicture(*scene, size, options, tidied ? &tidy : nullptr);
    WritePicture(picture->Draw(scene->Scene, *scene->Camera1), output);
}

// The short form for a plain picture: no view and no colouring are passed on, only the scale
// differs from the default picture options.
void ExportSetPicture(const QString& setFile, const QString& output, int scale, QSize size, bool tidyLabels,
                      const GalaxyOptions& columns)
{
    TPictureOptions options;
    options.Scale = scale;
    ExportSetPicture(setFile, output, options, size, tidyLabels, nullptr, columns);
}

void ExportSetTable(const QString& setFile, const QString& output, const std::optional<QString>& selection,
                    const GalaxyOptions& columns)
{
    const std::optional<TTableFormat> format = TableFormatOfPath(output);
    if (!format)
        throw std::runtime_error(QStringLiteral("--export-table writes a table named .csv, .vot or .fits, not \"%1\"")
                                     .arg(BoundedMessageText(QFileInfo(output).fileName(), 80, 1))
                                     .toStdString());
    const TReadSet read = ReadSet(setFile, QCoreApplication::applicationDirPath() + QLatin1Char('/'), columns);
    // A reference into read, which must therefore stay alive until the table is written.
    const GalaxySet& set = *read.Set;
    // Keeps every index below within what a set can hold: a negative count becomes 0, and one
    // above GalaxyCapacity is cut to it.
    const int count = std::clamp<int>(set.GalaxyCount, 0, GalaxyCapacity);
    // Used twice, for the names a condition may use and for the columns written, so both see the
    // same extra columns.
    const std::vector<TExtraColumn> extras = TableColumnsOf(read.Table.Attributes, count);
    std::vector<int> galaxies;
    if (selection) {
        try {
            galaxies = GalaxiesWhere(*selection, ExpressionColumns(set, extras), count);
        } catch (const TExpressionError& error) {
            throw std::runtime_error("--select: " + std::string(error.what()));
        }
    } else {
        // Without a condition the list is simply every index in order: a count of 3 gives 0, 1, 2.
        for (int galaxy = 0; galaxy < count; ++galaxy)
            galaxies.push_back(galaxy);
    }
    // The whole table is built in memory as an argument, before ReplaceFile starts, so an error
    // while building it leaves an existing file as it was.
    ReplaceFile(QFile::encodeName(output).toStdString(),
                TableBytes(GalaxyTableColumns(set, galaxies, extras), *format, QString::fromStdString(set.Title)),
                "the table");
}
