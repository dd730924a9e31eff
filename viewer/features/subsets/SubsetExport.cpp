// The subset written as CSV or as a set file.
#include "viewer/features/subsets/SubsetExport.h"

#include "catalogue/FileReplacement.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/GalaxySetWriter.h"
#include "catalogue/TextLineReader.h"
#include "viewer/features/shell/DialogFolders.h"
#include "viewer/features/galaxytable/GalaxyTable.h"
#include "viewer/features/galaxytable/TableWriting.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// What a set file of the shown set cannot keep: a table's columns beyond each galaxy's name,
// position, distance and class. Empty for a set file's set.
QString ColumnsLeftOutText(const TViewer& viewer)
{
    const GalaxyAttributes& attributes = viewer.Attributes();
    const std::size_t count = attributes.ColumnCount();
    if (count == 0)
        return QString();
    constexpr std::size_t Named = 6;
    QStringList names;
    for (std::size_t column = 0; column < std::min(count, Named); ++column)
        names.append(QString::fromStdString(attributes.Column(column).Name));
    if (count > Named)
        names.append(QStringLiteral("%1 more").arg(count - Named));
    return QStringLiteral("; a set file keeps each galaxy's name, position, distance and class, not the table's "
                          "%1 columns (%2): export as CSV to keep them")
        .arg(count)
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace

std::string SubsetCsvText(const GalaxySet& set, const std::vector<int>& galaxies, std::vector<TExtraColumn> extras)
{
    return TableCsvText(GalaxyTableColumns(set, galaxies, extras));
}

std::string MapNameInSetFile(const GalaxySet& set, const std::string& mapFolder)
{
    if (!set.HasBackgroundMap)
        return "none";
    // The reader made the description's path as folder + name + ".txt".
    std::string name = set.BackgroundMapFile;
    if (name.ends_with(".txt"))
        name.resize(name.size() - 4);
    if (!mapFolder.empty() && name.starts_with(mapFolder))
        name.erase(0, mapFolder.size());
    // A map file called none.txt was named "none " (the word alone names no map).
    if (name == "none" || name == "None")
        name += ' ';
    return name;
}

std::string SubsetTitle(const std::string& title, int count)
{
    return QStringLiteral("Subset of %1 %2 from \u201C%3\u201D")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("galaxy") : QStringLiteral("galaxies"), QString::fromStdString(title))
        .toStdString();
}

std::string SubsetSetFileText(const GalaxySet& set, const std::vector<int>& galaxies, const std::string& mapName)
{
    // A set file holds each text on a line of its own: a text that came with line breaks (a
    // table's file name, say) is written with spaces.
    SetFileContents contents;
    contents.Title = SubsetTitle(OneLineText(set.Title), int(galaxies.size()));
    contents.DataUnit = set.DataUnit;
    contents.DataSystem = set.DataSystem;
    contents.DisplaySystem = set.DisplaySystem;
    contents.DisplayUnit = set.DisplayUnit;
    contents.DefaultColour = std::string(ColourNameOf(set.DefaultColour));
    contents.SphereStep = int(set.SphereStep) - NeutralSizeStep;
    contents.LineStep = int(set.LineStep) - NeutralSizeStep;
    contents.LabelStep = int(set.LabelStep) - NeutralSizeStep;
    contents.LinesOn = set.LinesOn;
    contents.LabelsOn = set.LabelsOn;
    contents.SecondGridOn = set.SecondGridOn;
    contents.CameraZ = set.CameraZ;
    contents.GridHeight = set.GridHeight;
    contents.BackgroundMap = mapName;
    const int legendCount = std::clamp<int>(set.LegendCount, 0, GalaxyCapacity);
    contents.HasLegend = legendCount > 0;
    for (int row = 0; row < legendCount; ++row)
        contents.Legend.push_back({std::string(ColourNameOf(set.LegendColours[row])), OneLineText(set.LegendTexts[row])});
    const int count = std::clamp<int>(set.GalaxyCount, 0, GalaxyCapacity);
    for (const int galaxy : galaxies) {
        if (galaxy < 0 || galaxy >= count)
            continue;
        SetFileGalaxy record;
        // A galaxy shown without a label was read from a name beginning with "*", kept as " ".
        record.Unnamed = set.Names[galaxy] == " ";
        record.Name = OneLineText(set.Names[galaxy]);
        record.FirstAngle = set.RecordsAsRead[galaxy].FirstAngle;
        record.SecondAngle = set.RecordsAsRead[galaxy].SecondAngle;
        record.Distance = set.RecordsAsRead[galaxy].Distance;
        record.Colour = std::string(ColourNameOf(set.Colours[galaxy]));
        record.LineMode = set.LineModes[galaxy];
        record.LabelMode = set.LabelModes[galaxy];
        contents.Galaxies.push_back(std::move(record));
    }
    return GalaxySetText(contents);
}

TSubsetExport::TSubsetExport(TViewer& viewer, TMainShell& shell) : QObject(&shell), Viewer(viewer), Shell(shell)
{
    ExportCsv = new QAction(QStringLiteral("Export Subset as &CSV..."), this);
    connect(ExportCsv, &QAction::triggered, this, [this] { AskWhereToExport(TExportFormat::Csv); });
    Shell.AddExport(ExportCsv);
    ExportSetFile = new QAction(QStringLiteral("Export Subset as Set &File..."), this);
    connect(ExportSetFile, &QAction::triggered, this, [this] { AskWhereToExport(TExportFormat::SetFile); });
    Shell.AddExport(ExportSetFile);
    const auto update = [this] {
        const bool any = !Viewer.Subset().empty();
        ExportCsv->setEnabled(any);
        ExportSetFile->setEnabled(any);
    };
    connect(&Viewer, &TViewer::SubsetChanged, this, update);
    update();
}

void TSubsetExport::ExportSubset(const QString& path, TExportFormat format)
{
    const std::vector<int>& subset = Viewer.Subset();
    if (subset.empty())
        return;
    const std::string mapName = MapNameInSetFile(Viewer.Galaxies, QFile::encodeName(Viewer.MapFolder()).toStdString());
    const std::string text = format == TExportFormat::Csv
                                 ? SubsetCsvText(Viewer.Galaxies, subset, TableColumnsOf(Viewer))
                                 : SubsetSetFileText(Viewer.Galaxies, subset, mapName);
    ReplaceFile(QFile::encodeName(path).toStdString(), text,
                format == TExportFormat::Csv ? "the table" : "the set file");
    QString status = QStringLiteral("Wrote %1 galaxies to %2").arg(subset.size()).arg(path);
    if (format == TExportFormat::SetFile)
        status += ColumnsLeftOutText(Viewer);
    // The set file names its map, which is read beside it or in the program's folder: say so when
    // it is in neither, since the file will not open until it is.
    if (format == TExportFormat::SetFile && Viewer.Galaxies.HasBackgroundMap) {
        QString description = QString::fromStdString(mapName);
        if (description.endsWith(QLatin1Char(' ')))
            description.chop(1);
        description += QStringLiteral(".txt");
        if (!QFileInfo::exists(QFileInfo(path).absoluteDir().filePath(description)) &&
            !QFileInfo::exists(Viewer.ProgramDirectory + description))
            status += QStringLiteral("; copy its map %1 (and its picture) beside it to open it").arg(description);
    }
    Shell.ShowStatus(status, 10000);
}

void TSubsetExport::AskWhereToExport(TExportFormat format)
{
    auto* dialog = new QFileDialog(&Shell, format == TExportFormat::Csv ? QStringLiteral("Export Subset as CSV")
                                                                         : QStringLiteral("Export Subset as Set File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(format == TExportFormat::Csv ? QStringLiteral("CSV tables (*.csv)")
                                                       : QStringLiteral("Galaxy sets (*.txt)"));
    dialog->setDefaultSuffix(format == TExportFormat::Csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    dialog->setDirectory(DialogFolder(TDialogKind::Subsets, Viewer));
    connect(dialog, &QFileDialog::fileSelected, this, Guarded([this, format](const QString& file) {
                RememberDialogFolder(TDialogKind::Subsets, file);
                ExportSubset(file, format);
            }));
    dialog->open();
}
