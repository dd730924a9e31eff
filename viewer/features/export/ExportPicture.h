// Export: File > Export Picture... (Ctrl+E) writes a picture of the 3D view, without the toolbar
// strip, at 1, 2 or 4 times the view's size as the screen shows it, or at 1920 x 1080, 3840 x 2160 or
// a size typed in, on the view's black, on white or on nothing, with or without the legend, title
// and caption (ScenePictures.h draws and writes it); `nebrivanta --export` writes one of a set
// (app/headless).
#pragma once

#include "viewer/features/export/ScenePictures.h"

#include <QObject>
#include <QString>

class TForm1;
class TMainShell;
class TViewer;

class TExportPicture : public QObject {
    Q_OBJECT
public:
    TExportPicture(TViewer& viewer, TMainShell& shell);

    // Writes the view at its present size with options to path.
    void Export(const QString& path, const TPictureOptions& options);
    void Export(const QString& path, int scale);
    // File > Export Picture...: a dialog for the file, the scale, the background and what to
    // leave out, opened in the shown set's folder; not waited for: Export runs when a file is
    // chosen.
    void AskWhereToExport();

private:
    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
};
