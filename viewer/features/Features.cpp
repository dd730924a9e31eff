// Attaching the features to the shell, and the main window for a start with files.
#include "viewer/features/Features.h"

#include "viewer/features/ExportPicture.h"
#include "viewer/features/FollowSet.h"
#include "viewer/features/MainShell.h"
#include "viewer/Nebrivanta.h"
#include "viewer/features/OpenSets.h"
#include "viewer/features/SetSource.h"
#include "viewer/features/TidyLabels.h"
#include "viewer/ViewerState.h"

#include <QCoreApplication>
#include <QFileInfo>

TFeatures AttachFeatures(TMainShell& shell)
{
    TFeatures features;
    features.Open = new TOpenSets(shell);
    features.Follow = new TFollowSet(shell);
    features.Export = new TExportPicture(shell);
    features.Tidy = new TTidyLabels(shell);
    QObject::connect(features.Open, &TOpenSets::SetShown, features.Follow, &TFollowSet::WatchShownSet);
    return features;
}

std::unique_ptr<TForm1> MakeMainWindow(bool setFiles, const QString& programDirectory)
{
    QString folder = programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!setFiles || QFileInfo::exists(folder + QStringLiteral("Nebrivanta List.txt")))
        return std::make_unique<TForm1>(programDirectory);

    auto form = std::make_unique<TForm1>(TForm1::TWithoutStartUp{}, programDirectory);
    form->resize(WindowStartSize);
    ProgramDirectory = folder;
    return form;
}
