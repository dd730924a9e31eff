// The folder each kind of file dialog starts in. Bundled sets live in the program's own folder,
// where nobody means to save a picture or a view: a dialog starts where a file of its kind was last
// chosen (kept between runs), else beside the shown set when that is one of the person's own, else
// in the home folder.
#pragma once

#include <QString>

class TViewer;

enum class TDialogKind { Pictures, Movies, Views, Subsets };

QString DialogFolder(TDialogKind kind, const TViewer& viewer);
// chosen: the file (or the folder) picked in a dialog of that kind.
void RememberDialogFolder(TDialogKind kind, const QString& chosen);
