// Start-up of the main window (the set list into the selector, the first set rendered), the Render
// button that renders the selected set anew, and the About button.
#include "catalogue/CatalogueError.h"
#include "catalogue/TextLineReader.h"
#include "viewer/window/About.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/model/Viewer.h"
#include "scene/StartTrace.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int StartWidth = 1306; // pixels, the client size the window starts with
constexpr int StartHeight = 855;

// Start-up errors name the list they are about, as the detail under the message.
[[noreturn]] void Fail(const QString& message, const QString& listPath)
{
    throw CatalogueError(message.toStdString(), QFile::encodeName(listPath).toStdString());
}

// The set names of the list file: one per line, lines ended by CR LF or LF, each taken whole
// (no trimming, empty lines kept). A last line without a break counts; a break after the last line
// adds no empty name. Names stay as the 8-bit text of the file: decoded the way the system decodes
// file names, so that a name turned back into a path names exactly the bytes listed.
QStringList ReadSetList(const QString& path)
{
    if (!QFileInfo::exists(path))
        Fail(QStringLiteral("File not found"), path);
    // Read as the catalogue reads its files, with errors that name the list: only a regular file,
    // never past the bound, and a pipe in its place does not block the start.
    const QByteArray text =
        QByteArray::fromStdString(ReadFileBytes(QFile::encodeName(path).toStdString(), MaxShortTextFileBytes));

    QStringList names;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const bool lineBreak = end >= 0;
        if (!lineBreak)
            end = text.size();
        QByteArray line = text.mid(start, end - start);
        if (lineBreak && line.endsWith('\r'))
            line.chop(1);
        names.append(QFile::decodeName(line));
        start = end + 1;
    }
    if (names.isEmpty())
        Fail(QStringLiteral("The set list \"%1\" names no galaxy set").arg(path), path);
    return names;
}

} // namespace

void TForm1::Form3DCreate()
{
    resize(StartWidth, StartHeight);

    Viewer.ProgramDirectory = RequestedProgramDirectory.isEmpty()
                           ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           : RequestedProgramDirectory;
    if (!Viewer.ProgramDirectory.endsWith(QLatin1Char('/')))
        Viewer.ProgramDirectory += QLatin1Char('/');

    CBxGalaxySet->addItems(ReadSetList(Viewer.ProgramDirectory + QStringLiteral("Nebrivanta List.txt")));
    CBxGalaxySet->setCurrentIndex(0);
    Viewer.SetFilePath = Viewer.ProgramDirectory + CBxGalaxySet->currentText() + QStringLiteral(".txt");
    MarkStart("toolbar");
    RenderGalaxies();
}

void TForm1::BtnRenderClick()
{
    // An entry opened from another folder is read (once) before anything is freed: one that no
    // longer reads leaves the shown set as it is.
    TReadSet read = Viewer.ReadEntry(CBxGalaxySet->currentText());

    // The spin and the rock are stopped before their labels go; stopping runs their finish
    // handlers. The two sweeps are left running.
    StopSpinAndRock();

    BnIncreaseGalaxySize->setText(QStringLiteral("+"));
    BnIncreaseLineWidth->setText(QStringLiteral("+"));
    BnIncreaseLabelSize->setText(QStringLiteral("+"));
    BnDecreaseGalaxySize->setText(QStringLiteral("-"));
    BnDecreaseLineWidth->setText(QStringLiteral("-"));
    BnDecreaseLabelSize->setText(QStringLiteral("-"));

    FreeGalaxies();
    Viewer.ChooseSource(read.Source, std::move(read.Table));
    // Whether the read succeeds or not, what the previous set freed goes back to the system: the
    // allocator would otherwise keep its holes, and the program would grow a little with each
    // Render of a large set.
    const auto releaseFreedMemory = qScopeGuard([] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
    if (read.Set)
        RenderReadGalaxies(*read.Set);
    else
        RenderGalaxies();
}

void TForm1::BnAboutClick()
{
    if (!Form2)
        return;
    Form2->setVisible(!Form2->isVisible());
}
