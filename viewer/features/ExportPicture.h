// Export: File > Export Picture... (Ctrl+E) writes a PNG of the 3D view, without the toolbar strip,
// at 1, 2 or 4 times the view's size; `nebrivanta --export` writes one of a set's first frame. The
// picture is drawn by a renderer of its own into one offscreen framebuffer, with the scale as its
// device pixel ratio, so that line widths, texts and screen positions grow with it: the view as the
// window shows it, only sharper. Labels tidied in the view are tidied in the picture too, going on
// from the view's placement, without fades. The window's own view is not disturbed.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

class TForm1;
class TMainShell;
class TViewer;
struct TColouring;
struct TTidyLabelSettings;

inline constexpr int MaxPictureSide = 16384; // pixels a side; llvmpipe's framebuffers go that far

// form's scene through its camera, as a view of logicalSize (window pixels) shows it, drawn at
// scale device pixels per window pixel. Labels are tidied as the form's view tidies them, or with
// tidyLabels where given. Throws std::runtime_error when the picture would be larger than
// MaxPictureSide or than the display's OpenGL allows a side, or when no OpenGL context or memory
// can be had for it.
QImage RenderScenePicture(TForm1& form, QSize logicalSize, int scale, const TTidyLabelSettings* tidyLabels = nullptr);

// Writes picture to path in the format its ending names (.png, .jpg or .jpeg, .bmp, .tif or .tiff,
// any other Qt writes; PNG without an ending), whole or not at all, through FileReplacement: when
// writing fails a file already there stays as it was. Throws a message naming the path and the
// reason; an ending of a format that cannot be written is refused before anything is written.
void WritePicture(const QImage& picture, const QString& path);
// The writer format for path's ending, as WritePicture takes it; throws for one it cannot write.
QByteArray PictureFormatFor(const QString& path);

// What --export does: reads setFile as File > Open would (its map beside it first, then beside the
// program) into a window that is never shown, and writes its first frame at size (window pixels,
// WindowStartSize unless asked otherwise), its labels tidied as View > Tidy Labels does when
// tidyLabels (--tidy-labels), its galaxies coloured and sized as colouring says where given
// (--colour-by and the rest; a choice the set cannot take throws). Throws what goes wrong.
void ExportSetPicture(const QString& setFile, const QString& output, int scale, QSize size, bool tidyLabels = false,
                      const TColouring* colouring = nullptr);

// The values of --scale (1, 2 or 4) and --size (WxH); throw a message naming the option.
int ParseExportScale(const QString& text);
QSize ParseExportSize(const QString& text);

class TExportPicture : public QObject {
    Q_OBJECT
public:
    TExportPicture(TViewer& viewer, TMainShell& shell);

    // Writes the view at its present size times scale to path.
    void Export(const QString& path, int scale);
    // File > Export Picture...: a dialog for the file and the scale, not waited for; Export runs
    // when a file is chosen.
    void AskWhereToExport();

private:
    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
};
