// File > Export Picture: its dialog, and the view written at its present size.
#include "viewer/features/export/ExportPicture.h"

#include "render/SceneView.h"
#include "viewer/features/shell/DialogFolders.h"
#include "viewer/features/export/PictureChoices.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/SetSource.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

TExportPicture::TExportPicture(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    auto* exportPicture = new QAction(QStringLiteral("&Export Picture..."), this);
    exportPicture->setShortcut(Qt::CTRL | Qt::Key_E);
    connect(exportPicture, &QAction::triggered, this, Guarded([this](bool) { AskWhereToExport(); }));
    Shell.AddExport(exportPicture);
}

// Everything but the scale keeps its default: black background, legend, title and caption drawn,
// and Pixels empty, without which PictureFrameFor would ignore the scale.
void TExportPicture::Export(const QString& path, int scale)
{
    TPictureOptions options;
    options.Scale = scale;
    Export(path, options);
}

void TExportPicture::Export(const QString& path, const TPictureOptions& options)
{
    // While the viewer is busy the request is dropped without a message, and no file is touched.
    if (Viewer.Busy())
        return;
    // Called only for its throw: an ending that cannot be written is refused here, before a frame
    // is drawn. WritePicture works the format out again for itself.
    PictureFormatFor(path);
    // No label settings are passed, so MakeScenePicture takes those of Form's own view if it
    // tidies its labels, along with where it has placed them.
    const auto picture = MakeScenePicture(Form, Form.Viewport->FrameSize(), options);
    WritePicture(picture->Draw(Form.Scene, *Form.Camera1), path);
    Shell.ShowStatus(QStringLiteral("Exported %1").arg(QDir::toNativeSeparators(path)), 5000);
}

void TExportPicture::AskWhereToExport()
{
    auto* dialog = new QFileDialog(&Shell, QStringLiteral("Export Picture"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog, so that the choices of the picture can stand in it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("PNG pictures (*.png)"));
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setDirectory(DialogFolder(TDialogKind::Pictures, Viewer));
    // Named after the set, or after a table without its ending ("name.png", not "name.tsv.png").
    if (!Viewer.SetFilePath.isEmpty())
        dialog->selectFile((Viewer.TableOrigin().FromTable() ? QFileInfo(Viewer.SetFilePath).completeBaseName()
                                                             : SetNameOf(Viewer.SetFilePath)) +
                           QStringLiteral(".png"));

    auto* sizes = new TPictureSizeChoice(dialog, Form.Viewport->FrameSize(), Form.Viewport->devicePixelRatioF(),
                                         TPictureSizeChoice::TFor::Picture);
    // Like the size choice, a child of the dialog: both live as long as it does, which the handler
    // of fileSelected below relies on.
    auto* look = new TPictureLookChoice(dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        sizes->AddTo(*grid);
        look->AddTo(*grid);
    }
    connect(dialog, &QFileDialog::fileSelected, this, Guarded([this, sizes, look](const QString& file) {
                RememberDialogFolder(TDialogKind::Pictures, file);
                // Options() starts from fresh options, so it must come first; ApplyTo then adds
                // the pixel size. The other way round the chosen size would be lost and the
                // picture drawn at scale 1.
                TPictureOptions options = look->Options();
                sizes->ApplyTo(options);
                Export(file, options);
            }));
    dialog->open();
}
