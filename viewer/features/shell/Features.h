// The behaviour beyond the toolbar window, attached to it once: the shell around it, and one
// object per feature, each taking the viewer model (and subscribing to its signals), the shell and
// the window. A new feature is one more line in AttachFeatures.
#pragma once

#include <QStringList>

#include <memory>

class TCameraControl;
class TExportMovie;
class TColourBy;
class TExportPicture;
class TFilterByRange;
class TFindByName;
class TFollowSet;
class TForm1;
class TGalaxyClasses;
class TGalaxySelection;
class TGalaxySubsets;
class TGalaxyTable;
class TGalaxyStepping;
class TKeyboardFocus;
class TMainShell;
class TMouseAndKeys;
class TOpenSets;
class TRulerLine;
class TSelectByExpression;
class TStripHelp;
class TSubsetExport;
class TTableStatus;
class TTidyLabels;
class TViewer;
class TViewFiles;

// The features of one shell; owned by it (Qt's parent tree).
struct TFeatures {
    TOpenSets* Open = nullptr;
    TFollowSet* Follow = nullptr;
    TExportPicture* Export = nullptr;
    TTidyLabels* Tidy = nullptr;
    TGalaxySelection* Selection = nullptr;
    TCameraControl* Camera = nullptr;
    TFindByName* Find = nullptr;
    TStripHelp* StripHelp = nullptr;
    TMouseAndKeys* MouseAndKeys = nullptr;
    TKeyboardFocus* Focus = nullptr;
    TTableStatus* TableStatus = nullptr;
    TExportMovie* Movie = nullptr;
    TViewFiles* Views = nullptr;
    TColourBy* Colour = nullptr;
    TGalaxySubsets* Subsets = nullptr;
    TFilterByRange* RangeFilter = nullptr;
    TSubsetExport* SubsetExport = nullptr;
    TGalaxyTable* Table = nullptr;
    TRulerLine* Ruler = nullptr;
    TGalaxyStepping* Stepping = nullptr;
    TSelectByExpression* Expression = nullptr;
    TGalaxyClasses* Classes = nullptr;
};
TFeatures AttachFeatures(TMainShell& shell);

// The main window for a start with setFiles given on the command line. Without files, or with a set
// list in programDirectory, it starts as always (the list read, its first set rendered; an error
// throws as start-up does). With files and no list, it starts without one: sized as start-up sizes
// it, empty, its program directory set, for the files to be opened into. programDirectory empty
// means the executable's folder.
std::unique_ptr<TForm1> MakeMainWindow(TViewer& viewer, bool setFiles, const QString& programDirectory = {});
