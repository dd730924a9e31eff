// A set shown without a window, and the runs that write it and end: --export draws it as a picture,
// --export-table writes its table (a run of --movie records it with RecordMovie).
#pragma once

#include "tables/TableGalaxies.h"
#include "viewer/features/export/ScenePictures.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class TSetScene;
struct TColouring;
struct TSavedView;

// A set or table read as File > Open reads it (its map beside it first, then beside the program; a
// table with the columns as columns gives them, asking nothing) into a scene of its own, with a
// model of its own and no window: what a run that only writes a picture draws. The view, where
// given, is applied to it, then the colouring (--colour-by and the rest; a choice the set cannot
// take throws). The legend is placed for a view frameHeight window pixels high.
// Throws what goes wrong; a table whose columns cannot all be found names the option that gives them.
std::unique_ptr<TSetScene> ShowSetAlone(const QString& setFile, const TSavedView* view = nullptr,
                                        const GalaxyOptions& columns = {}, const TColouring* colouring = nullptr,
                                        int frameHeight = 800);

// What --export does: writes a picture of setFile (as the view puts it, where given) at size
// (window pixels, WindowStartSize unless asked otherwise), its labels tidied as View > Tidy Labels
// does when tidyLabels (--tidy-labels) or the view says so. Throws what goes wrong.
void ExportSetPicture(const QString& setFile, const QString& output, const TPictureOptions& options, QSize size,
                      bool tidyLabels = false, const TSavedView* view = nullptr, const GalaxyOptions& columns = {},
                      const TColouring* colouring = nullptr);
void ExportSetPicture(const QString& setFile, const QString& output, int scale, QSize size, bool tidyLabels = false,
                      const GalaxyOptions& columns = {});

// --export-table: reads setFile (a set file or a table, as --export reads it) and writes its galaxy
// table, every column of it, to output in the format its ending names (.csv, .vot or .xml, .fits
// or .fit); with a selection, only the galaxies for which it holds. The file is written whole or
// not at all. Throws a message for the person (the file, the option or the expression at fault).
void ExportSetTable(const QString& setFile, const QString& output, const std::optional<QString>& selection,
                    const GalaxyOptions& columns);
