// Views kept to come back to: File > Save View... and File > Open View... write and read a view
// file (see SavedView.h), and View > Copy View as Command Line puts on the clipboard the
// `nebrivanta --export` command that draws the shown picture. The same taking and applying of a
// view serves --view.
#pragma once

#include "viewer/features/SavedView.h"

#include <QObject>

class TForm1;
class TMainShell;
class TSetScene;
class TTidyLabels;
class TViewer;

// The view form shows now: its track bars, switches, size steps and selection; tidyLabels as
// given (the switch is the tidy-labels feature's).
TSavedView CurrentView(const TForm1& form, bool tidyLabels);

// Puts scene's rig, switches and sizes where view has them, through the handlers (a window's own,
// which set its controls too): the track bars' values set, each switch and size button pressed
// until it stands as the view says, and the galaxy of that name selected (none where no galaxy of
// the shown set has it). The turning centre, the colouring and the ruler are kept in the file for
// the features that own them and not applied here.
void ApplyView(TSetScene& scene, const TSavedView& view);

// --view's value: inline JSON as Copy View writes it (starting with "{"), or a view file.
TSavedView ViewFromArgument(const QString& argument);

class TViewFiles : public QObject {
    Q_OBJECT
public:
    TViewFiles(TViewer& viewer, TMainShell& shell, TTidyLabels& tidy);

    void SaveView(const QString& path);
    void OpenView(const QString& path);
    // The command line that draws the shown view into a picture named after the set.
    QString CommandLine() const;

private:
    void AskWhereToSave();
    void AskWhatToOpen();
    TSavedView Current() const;

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    TTidyLabels& Tidy;
};
