// Reading a set file from any folder with its map beside it or beside the program, and showing it.
#include "viewer/features/SetSource.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/TextLineReader.h"
#include "viewer/Nebrivanta.h"
#include "viewer/ViewerState.h"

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

TSetSource ReadSetSource(const QString& path, GalaxySet& set)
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
        const bool mapNotBesideSet = !description.empty() && description != "none"
                                     && !QFileInfo::exists(QFile::decodeName(description.c_str()));
        if (!mapNotBesideSet || ProgramDirectory.isEmpty() || SameFolder(folder, ProgramDirectory))
            throw;
    }
    ReadGalaxySetFromText(text, PathBytes(file), PathBytes(ProgramDirectory), set);
    return {file, ProgramDirectory};
}

TSetSource CheckSetSource(const QString& path)
{
    return ReadSet(path).Source;
}

TReadSet ReadSet(const QString& path)
{
    // Over half a megabyte: not on the stack.
    TReadSet read{{}, std::make_unique<GalaxySet>()};
    read.Source = ReadSetSource(path, *read.Set);
    return read;
}

void ShowSetSource(TForm1& form, const TSetSource& source)
{
    form.FreeGalaxies();
    SetFilePath = source.File;
    // The reader looks for maps in ProgramDirectory; it stands for the map's folder during the read
    // only, so that the list's sets and the program's own files are found where they always are.
    struct TRestore {
        QString Kept = ProgramDirectory;
        ~TRestore() { ProgramDirectory = Kept; }
    } restore;
    ProgramDirectory = source.MapDirectory;
    form.RenderGalaxies();
}

void ShowReadSet(TForm1& form, TReadSet& read)
{
    form.FreeGalaxies();
    SetFilePath = read.Source.File;
    form.RenderReadGalaxies(*read.Set);
}

void StopForRender(TForm1& form)
{
    if (SpinYRunning)
        form.BnEndAnimation->click();
    if (RockXRunning)
        form.BnEndXAnimation->click();
    form.BnIncreaseGalaxySize->setText(QStringLiteral("+"));
    form.BnIncreaseLineWidth->setText(QStringLiteral("+"));
    form.BnIncreaseLabelSize->setText(QStringLiteral("+"));
    form.BnDecreaseGalaxySize->setText(QStringLiteral("-"));
    form.BnDecreaseLineWidth->setText(QStringLiteral("-"));
    form.BnDecreaseLabelSize->setText(QStringLiteral("-"));
}

bool SceneBusy(const TForm1& form)
{
    return !form.BtnRender->isEnabled();
}
