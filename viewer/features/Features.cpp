// Attaching the features to the shell, and the main window for a start with files.
#include "viewer/features/Features.h"

#include "viewer/features/CameraControl.h"
#include "viewer/features/ExportPicture.h"
#include "viewer/features/FindByName.h"
#include "viewer/features/FollowSet.h"
#include "viewer/features/GalaxySelection.h"
#include "viewer/features/MainShell.h"
#include "viewer/Nebrivanta.h"
#include "viewer/features/OpenSets.h"
#include "viewer/features/SetSource.h"
#include "viewer/features/TidyLabels.h"
#include "viewer/ViewerState.h"

#include <QCoreApplication>
#include <QFileInfo>

// Builds the features on a shell and wires them to each other, and makes the main window they can
// later be attached to. Signals carry the traffic between features: a shown set reaches the
// follower and the camera, and changes of selection or hover reach the label tidying.
TFeatures AttachFeatures(TMainShell& shell)
{
    TFeatures features;
    features.Open = new TOpenSets(shell);
    features.Follow = new TFollowSet(shell);
    features.Export = new TExportPicture(shell);
    features.Tidy = new TTidyLabels(shell);
    QObject::connect(features.Open, &TOpenSets::SetShown, features.Follow, &TFollowSet::WatchShownSet);
    features.Selection = new TGalaxySelection(shell);
    features.Camera = new TCameraControl(shell);
    // Takes references to the selection and the camera, so both must be made before it.
    features.Find = new TFindByName(shell, *features.Selection, *features.Camera);
    QObject::connect(features.Open, &TOpenSets::SetShown, features.Camera, &TCameraControl::RememberOpenedView);
    // The selected and the hovered galaxy's labels are placed first when labels are tidied.
    const auto favour = [features] {
        features.Tidy->SetFavouredLabels(features.Selection->SelectedLabel(), features.Selection->HoveredLabel());
    };
    QObject::connect(features.Selection, &TGalaxySelection::SelectionChanged, features.Tidy, favour);
    QObject::connect(features.Selection, &TGalaxySelection::HoverChanged, features.Tidy, favour);
    return features;
}

std::unique_ptr<TForm1> MakeMainWindow(bool setFiles, const QString& programDirectory)
{
    QString folder = programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory;
    // The file name is appended directly below, so the folder needs its closing slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Only a start with set files and no list in the folder goes on to the window without
    // start-up.
    if (!setFiles || QFileInfo::exists(folder + QStringLiteral("Nebrivanta List.txt")))
        return std::make_unique<TForm1>(programDirectory);

    auto form = std::make_unique<TForm1>(TForm1::TWithoutStartUp{}, programDirectory);
    // The start-up is skipped for this form, so size and program directory are set here.
    form->resize(WindowStartSize);
    ProgramDirectory = folder;
    return form;
}
