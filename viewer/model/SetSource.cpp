// Reading a set file from any folder with its map beside it or beside the program, or a catalogue
// table into a set.
#include "viewer/model/SetSource.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/TextLineReader.h"
#include "tables/ColumnRoles.h"
#include "viewer/model/ColumnChoices.h"
#include "viewer/model/Viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// The endings of files that are always tables; ".txt" may be a set file or a table.
constexpr const char* TableEndings[] = {"csv", "tsv", "ecsv", "vot", "xml", "fits", "fit"};

// Whether bytes begin as a set file does: after the 29-character label column, its sixth line
// names a distance unit or its seventh a coordinate system.
bool HasSetFileHeader(std::string_view bytes)
{
    // A set header's lines are short: the first few kilobytes hold them.
    const std::string_view start = bytes.substr(0, 4096);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = QString::fromUtf8(start.data(), qsizetype(start.size())).split(lineBreak);
    const auto value = [&lines](int number) {
        QString text = lines.value(number - 1).mid(29);
        while (!text.isEmpty() && text.back().unicode() <= 32)
            text.chop(1);
        return text.toStdString();
    };
    return DistanceUnitFromText(value(6)).has_value() || CoordinateSystemFromText(value(7)).has_value() ||
           value(7) == "Supragalactic";
}

// The table as a set: its galaxies (the nearest GalaxyCapacity), titled after the file, with every
// column kept.
TReadSet TableSet(std::shared_ptr<const CatalogueTable> table, const QString& file, const GalaxyOptions& choices)
{
    GalaxyOptions options = choices;
    options.Nearest = true;
    const TableGalaxies galaxies = TableToGalaxies(*table, options);

    std::string title = QFileInfo(file).completeBaseName().toStdString();
    if (galaxies.PlacedByHubbleLaw > 0)
        title += " (" + galaxies.HubbleLawText() + ")";
    TReadSet read{{file, QFileInfo(file).absolutePath() + QLatin1Char('/')}, std::make_unique<GalaxySet>(), {}};
    FillGalaxySet(galaxies, title, *read.Set);

    TTableOrigin& origin = read.Table;
    origin.FormatText = table->FormatText;
    origin.RowCount = table->Rows.size();
    origin.LeftOutCount = galaxies.WithoutDistance + galaxies.BeyondCapacity + galaxies.SkippedBadRows;
    origin.Summary = galaxies.Summary;
    origin.FrameText = galaxies.FrameText;
    origin.HubbleLawText = galaxies.HubbleLawText();
    origin.HubbleLawBeyondItsReach = galaxies.HubbleLawBeyondItsReach;
    if (const std::string warning = galaxies.HubbleLawWarning(); !warning.empty())
        std::fprintf(stderr, "nebrivanta: %s: %s\n", QFile::encodeName(file).constData(), warning.c_str());
    origin.LeftOutText = galaxies.LeftOutText();
    origin.Notes = galaxies.Notes;
    origin.Unsure = galaxies.Unsure();
    origin.Attributes = AttributesOf(std::move(table), galaxies);
    return read;
}

std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

QString SetNameOf(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QStringLiteral(".txt")))
        name.chop(4);
    return name;
}

QString ShownSetFolder(const TViewer& viewer)
{
    return viewer.SetFilePath.isEmpty() ? QDir::homePath() : QFileInfo(viewer.SetFilePath).absolutePath();
}

TSetSource ReadSetSource(const QString& path, const QString& programDirectory, GalaxySet& set)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    return ReadSetSourceFromText(ReadFileBytes(PathBytes(file)), file, programDirectory, set);
}

TSetSource ReadSetSourceFromText(std::string_view text, const QString& file, const QString& programDirectory,
                                 GalaxySet& set)
{
    // Both tries (beside the set, then the program folder) parse these same bytes, whatever the file
    // holds by then.
    const std::string mapFolder =
        ReadGalaxySetBesideOrInProgramFromText(text, PathBytes(file), PathBytes(programDirectory), set);
    return {file, QFile::decodeName(mapFolder.c_str())};
}

TSetSource CheckSetSource(const QString& path, const QString& programDirectory)
{
    return ReadSet(path, programDirectory).Source;
}

bool HasTableEnding(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* ending : TableEndings)
        if (suffix == QLatin1String(ending))
            return true;
    return false;
}

TReadSet ReadSet(const QString& path, const QString& programDirectory)
{
    return ReadSet(path, programDirectory, RememberedColumnChoices(QFileInfo(path).absoluteFilePath()));
}

TReadSet ReadSet(const QString& path, const QString& programDirectory, const GalaxyOptions& choices)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    // Read once: whichever reader takes the file reads these bytes.
    const bool table = HasTableEnding(file);
    const std::string bytes = ReadFileBytes(PathBytes(file), table ? MaxTableFileBytes : MaxSetFileBytes);
    // A compressed file (a table.vot.gz) goes to the table readers, which say it is compressed.
    if (table || bytes.starts_with("\x1F\x8B") || DetectTableFormat(bytes) != TableFormat::DelimitedText)
        return TableSet(std::make_shared<const CatalogueTable>(ReadCatalogueTableFromBytes(bytes, PathBytes(file))),
                        file, choices);

    // Over half a megabyte: not on the stack.
    TReadSet read{{}, std::make_unique<GalaxySet>(), {}};
    try {
        read.Source = ReadSetSourceFromText(bytes, file, programDirectory, *read.Set);
        return read;
    } catch (const CatalogueError&) {
        // A text that is no set file may be a table: it is one when it reads as a table, and then
        // the table's own errors are told (a column to choose, a bad row). A file whose header is
        // a set file's, or that reads as neither, keeps the set reader's error.
        if (HasSetFileHeader(bytes))
            throw;
        std::shared_ptr<const CatalogueTable> table;
        try {
            table = std::make_shared<const CatalogueTable>(ReadCatalogueTableFromBytes(bytes, PathBytes(file)));
        } catch (const TableError&) {
        }
        if (!table)
            throw;
        return TableSet(std::move(table), file, choices);
    }
}
