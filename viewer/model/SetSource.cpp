// Reading a set file from any folder with its map beside it or beside the program.
#include "viewer/model/SetSource.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/TextLineReader.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool SameFolder(const QString& first, const QString& second)
{
    const QString canonicalFirst = QFileInfo(first).canonicalFilePath();
    return !canonicalFirst.isEmpty() && canonicalFirst == QFileInfo(second).canonicalFilePath();
}

} // namespace

QString SetNameOf(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QStringLiteral(".txt")))
        name.chop(4);
    return name;
}

TSetSource ReadSetSource(const QString& path, const QString& programDirectory, GalaxySet& set)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(file).absolutePath() + QLatin1Char('/');
    // Read once: the second try below parses the same bytes, whatever the file holds by then.
    const std::string text = ReadFileBytes(PathBytes(file));
    try {
        ReadGalaxySetFromText(text, PathBytes(file), PathBytes(folder), set);
        return {file, folder};
    } catch (const CatalogueError&) {
        // The reader names the description it looked for once it has read the set's header.
        const std::string& description = set.BackgroundMapFile;
        const bool mapNotBesideSet = !description.empty() && description != "none" &&
                                     !QFileInfo::exists(QFile::decodeName(description.c_str()));
        if (!mapNotBesideSet || programDirectory.isEmpty() || SameFolder(folder, programDirectory))
            throw;
    }
    ReadGalaxySetFromText(text, PathBytes(file), PathBytes(programDirectory), set);
    return {file, programDirectory};
}

TSetSource CheckSetSource(const QString& path, const QString& programDirectory)
{
    return ReadSet(path, programDirectory).Source;
}

TReadSet ReadSet(const QString& path, const QString& programDirectory)
{
    // Over half a megabyte: not on the stack.
    TReadSet read{{}, std::make_unique<GalaxySet>()};
    read.Source = ReadSetSource(path, programDirectory, *read.Set);
    return read;
}
