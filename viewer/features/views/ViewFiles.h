// Views kept to come back to: File > Save View... and File > Open View... write and read a view
// file (see SavedView.h), and View > Copy View as Command Line puts on the clipboard the
// `nebrivanta --export` command that draws the shown picture. The same taking and applying of a
// view serves --view.
#pragma once

#include "viewer/features/views/SavedView.h"
#include "viewer/model/Colouring.h"

#include <QObject>

class TForm1;
class TMainShell;
class TSetScene;
class TTidyLabels;
class TViewer;

// A colouring as a view file keeps it (the map, the scale and the size by by their names), and back.
// ColouringFromJson throws std::runtime_error with a sentence for the user for a value it cannot
// read; keys it does not know are left alone.
QJsonObject ColouringJson(const TColouring& colouring);
TColouring ColouringFromJson(const QJsonObject& json);

// The view form shows now: its track bars, turning centre, switches, size steps, colouring,
// selection and ruler; tidyLabels as given (the switch is the tidy-labels feature's).
TSavedView CurrentView(const TSetScene& scene, bool tidyLabels);

// Puts the view on scene: its rig, switches and sizes through the handlers (a window's own, which
// set its controls too): the track bars' values set, each switch and size button pressed until it
// stands as the view says; then the turning centre, the colouring, the selected galaxy and the
// ruler through the model. What the shown set cannot take (a column it lacks, a galaxy of a name it
// does not hold) is left out and the rest applied: the returned sentences say what was left out,
// for the status bar or standard error. Tidy labels are the caller's: the switch belongs to the
// tidy-labels feature, and a picture takes them as an option.
QStringList ApplyView(TSetScene& scene, const TSavedView& view);

// "Left out of the view: ..." for ApplyView's sentences; empty when there are none.
QString LeftOutSentence(const QStringList& leftOut);

// --view's value: inline JSON as Copy View writes it (starting with "{"), or a view file.
TSavedView ViewFromArgument(const QString& argument);
// The set file view was saved on, for --export and --movie given no set: as written when absolute,
// else beside the view file (for inline JSON, in the current folder).
QString ViewSetFile(const TSavedView& view, const QString& argument);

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
