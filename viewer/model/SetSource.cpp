// Reading a set file from any folder with its map beside it or beside the program.
#include "viewer/model/SetSource.h"

#include "catalogue/GalaxySetReader.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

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

TSetSource ReadSetSource(const QString& path, const QString& programDirectory, GalaxySet& set)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    const std::string mapFolder =
        ReadGalaxySetBesideOrInProgram(PathBytes(file), PathBytes(programDirectory), set);
    return {file, QFile::decodeName(mapFolder.c_str())};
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
