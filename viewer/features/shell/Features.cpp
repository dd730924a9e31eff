// Attaching the features to the shell, and the main window for a start with files.
#include "viewer/features/shell/Features.h"

#include "viewer/features/camera/CameraControl.h"
#include "viewer/features/export/ExportMovie.h"
#include "viewer/features/colouring/ColourBy.h"
#include "viewer/features/export/ExportPicture.h"
#include "viewer/features/find/FindByName.h"
#include "viewer/features/opening/FollowSet.h"
#include "viewer/features/classes/GalaxyClasses.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/subsets/GalaxySubsets.h"
#include "viewer/features/subsets/RangeFilter.h"
#include "viewer/features/subsets/SubsetExport.h"
#include "viewer/features/galaxytable/GalaxyTable.h"
#include "viewer/features/camera/GalaxyStepping.h"
#include "viewer/features/shell/KeyboardFocus.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/shell/MouseAndKeys.h"
#include "viewer/features/shell/StripHelp.h"
#include "viewer/features/shell/TableStatus.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/ruler/RulerLine.h"
#include "viewer/features/expression/SelectByExpression.h"
#include "viewer/features/labels/TidyLabels.h"
#include "viewer/features/views/ViewFiles.h"
#include "viewer/model/Viewer.h"

#include <QCoreApplication>
#include <QFileInfo>

// Builds the features one after another on the same model and shell. The order matters twice: some
// constructors take a feature made before them by reference, and Qt runs the event filters on an
// object in the reverse of the order they were installed, so a later feature can take a mouse
// event first.
TFeatures AttachFeatures(TMainShell& shell)
{
    TViewer& viewer = shell.Form().Viewer;
    TFeatures features;
    features.Open = new TOpenSets(viewer, shell);
    features.Follow = new TFollowSet(viewer, shell);
    features.Export = new TExportPicture(viewer, shell);
    features.Tidy = new TTidyLabels(viewer, shell);
    features.Movie = new TExportMovie(viewer, shell);
    // Dereferences Tidy, so the tidy labels must have been made by now.
    features.Views = new TViewFiles(viewer, shell, *features.Tidy);
    // Made before the camera, find and table features, which are each handed a reference to it.
    // The shell is its QObject parent and deletes it, so it is not to be deleted through the
    // returned struct.
    features.Selection = new TGalaxySelection(viewer, shell);
    features.Camera = new TCameraControl(viewer, shell, *features.Selection);
    features.Find = new TFindByName(viewer, shell, *features.Selection, *features.Camera);
    features.Table = new TGalaxyTable(viewer, shell, *features.Selection, *features.Camera);
    features.Ruler = new TRulerLine(viewer, shell);
    // After the camera and the selection: its filter on the view sees the mouse first, and keeps
    // the gathering drags from them.
    features.Subsets = new TGalaxySubsets(viewer, shell);
    features.RangeFilter = new TFilterByRange(viewer, shell);
    features.SubsetExport = new TSubsetExport(viewer, shell);
    features.Expression = new TSelectByExpression(viewer, shell);
    // After the subsets: a click on a legend row is the row's, in a select mode too.
    features.Classes = new TGalaxyClasses(viewer, shell);
    features.StripHelp = new TStripHelp(viewer, shell);
    features.MouseAndKeys = new TMouseAndKeys(viewer, shell);
    features.Focus = new TKeyboardFocus(viewer, shell);
    features.TableStatus = new TTableStatus(viewer, shell);
    features.Colour = new TColourBy(viewer, shell);
    features.Stepping = new TGalaxyStepping(viewer, shell);
    return features;
}

// Makes the ordinary window unless set files were given and the program's folder has no list file;
// then the window is made without its start-up, and its size and the program's folder are set
// here.
std::unique_ptr<TForm1> MakeMainWindow(TViewer& viewer, bool setFiles, const QString& programDirectory)
{
    QString folder = programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory;
    // The list's name is appended straight on: /opt/app becomes /opt/app/, and the file looked for
    // is /opt/app/Nebrivanta List.txt.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!setFiles || QFileInfo::exists(folder + QStringLiteral("Nebrivanta List.txt")))
        return std::make_unique<TForm1>(viewer, programDirectory);

    auto form = std::make_unique<TForm1>(viewer, TForm1::TWithoutStartUp{}, programDirectory);
    form->resize(WindowStartSize);
    // Stores the resolved folder, which is the application's own when programDirectory is empty;
    // DialogFolder compares a set's folder with it.
    viewer.ProgramDirectory = folder;
    return form;
}
