// Export: File > Export Picture... (Ctrl+E) writes a picture of the 3D view, without the toolbar
// strip, at 1, 2 or 4 times the view's size as the screen shows it (its real pixels, the screen's
// scale included), or at 1920 x 1080, 3840 x 2160 or a size typed in, on the view's black, on white
// or on nothing (transparent), with or without the legend, title and caption; `nebrivanta --export`
// writes one of a set. A picture of a size of its own reads as the view does: the view's window
// pixels are spread over it so that the view fits it whole, and the legend, title, captions and
// colour bar grow with them. Pictures are drawn by a TScenePicture: the view as the window shows it, only sharper.
// Labels tidied in the view are tidied in the picture too, going on from the view's placement,
// without fades. The window's own view is not disturbed.
#pragma once

#include "tables/TableGalaxies.h"
#include "render/ScenePicture.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QSpinBox;
class QWidget;
class TForm1;
class TMainShell;
class TSetScene;
class TViewer;
struct TSavedView;
struct TColouring;
struct TTidyLabelSettings;

enum class TPictureBackground { Black, White, Transparent };

// How a picture or a movie looks beyond the view itself.
struct TPictureOptions {
    // Device pixels per window pixel: 1, 2 or 4 times the screen's own (1.5 on a screen scaled by
    // 1.5, say), where Pixels is empty.
    double Scale = 1;
    // The picture's size in pixels, whatever the view's; empty: the view's size at Scale.
    QSize Pixels;
    TPictureBackground Background = TPictureBackground::Black;
    bool Legend = true, Title = true, Caption = true; // left out where false
};

// What a picture of a view of viewSize window pixels is drawn as: LogicalSize window pixels at
// Scale device pixels each, Pixels in all. At a scale the view's own size (Pixels: that size times
// the scale, rounded); at a size of its own, the window pixels that make the view fit it whole,
// one side the view's and the other as the picture's shape asks.
struct TPictureFrame {
    QSize LogicalSize;
    double Scale = 1;
    QSize Pixels;
};
TPictureFrame PictureFrameFor(QSize viewSize, const TPictureOptions& options);

// The look of scene drawn with options: its background and the objects left out.
TPictureLook PictureLookFor(const TSetScene& scene, const TPictureOptions& options);

// A picture maker for scene as a view of logicalSize (window pixels) shows it, set up with
// options (PictureFrameFor); its labels are tidied with tidyLabels where given, else as the
// window's view tidies them (a scene without a window: not at all). Throws what TScenePicture throws.
std::unique_ptr<TScenePicture> MakeScenePicture(TSetScene& scene, QSize logicalSize, const TPictureOptions& options,
                                                const TTidyLabelSettings* tidyLabels = nullptr);

// scene through its camera, as a view of logicalSize (window pixels) shows it, drawn at scale
// device pixels per window pixel, on the view's black.
QImage RenderScenePicture(TSetScene& scene, QSize logicalSize, int scale, const TTidyLabelSettings* tidyLabels = nullptr);

// Writes picture to path in the format its ending names (.png, .jpg or .jpeg, .bmp, .tif or .tiff,
// any other Qt writes; PNG without an ending), whole or not at all, through FileReplacement: when
// writing fails a file already there stays as it was. Throws a message naming the path and the
// reason; an ending of a format that cannot be written is refused before anything is written.
void WritePicture(const QImage& picture, const QString& path);
// The writer format for path's ending, as WritePicture takes it; throws for one it cannot write.
QByteArray PictureFormatFor(const QString& path);

// A set or table read as File > Open reads it (its map beside it first, then beside the program; a
// table with the columns as columns gives them, asking nothing) into a scene of its own, with a
// model of its own and no window: what a run that only writes a picture draws. The view, where
// given, is applied to it, then the colouring (--colour-by and the rest; a choice the set cannot
// take throws). The legend is placed for a view frameHeight window pixels high.
// Throws what goes wrong; a table whose columns cannot all be found names the option that gives them.
std::unique_ptr<TSetScene> ShowSetAlone(const QString& setFile, const TSavedView* view = nullptr,
                                        const GalaxyOptions& columns = {}, const TColouring* colouring = nullptr,
                                        int frameHeight = 800);

// What --export does: writes a picture of setFile (as the view puts it, where given) at size
// (window pixels, WindowStartSize unless asked otherwise), its labels tidied as View > Tidy Labels
// does when tidyLabels (--tidy-labels) or the view says so. Throws what goes wrong.
void ExportSetPicture(const QString& setFile, const QString& output, const TPictureOptions& options, QSize size,
                      bool tidyLabels = false, const TSavedView* view = nullptr, const GalaxyOptions& columns = {},
                      const TColouring* colouring = nullptr);
void ExportSetPicture(const QString& setFile, const QString& output, int scale, QSize size, bool tidyLabels = false,
                      const GalaxyOptions& columns = {});

// The values of --scale (1, 2 or 4), --size (WxH) and --background (black, white, transparent);
// throw a message naming the option.
int ParseExportScale(const QString& text);
QSize ParseExportSize(const QString& text);
TPictureBackground ParsePictureBackground(const QString& text);
// Where the dialogs that write pictures, movies and views open: the shown set's folder, or home.
QString ShownSetFolder(const TViewer& viewer);
// The colour behind the scene for a background.
TAlphaColor BackgroundColor(TPictureBackground background);

// The size of a picture or a movie's frames, as controls in a dialog's grid (Export Picture's and
// Export Movie's): 1, 2 or 4 times the view as the screen shows it (ratio: the screen's device
// pixels per window pixel), each with the pixels it makes, then 1920 x 1080, 3840 x 2160 and a
// custom size typed in beside the list; a movie's list starts at half the view. Sizes beyond
// MaxPictureSide are not offered.
class TPictureSizeChoice : public QObject {
    Q_OBJECT
public:
    enum class TFor { Picture, Movie };
    TPictureSizeChoice(QWidget* parent, QSize viewSize, double ratio, TFor what);
    void AddTo(QGridLayout& grid); // one row at its end
    // The pixels chosen, put into options.
    void ApplyTo(TPictureOptions& options) const;
    // The picture's size in pixels as chosen.
    QSize Pixels() const;
    QComboBox* Sizes = nullptr;
    QSpinBox* Width = nullptr; // the custom size, shown while it is chosen
    QSpinBox* Height = nullptr;

signals:
    void Changed();

private:
    QSize TimesTheView(double multiple) const;

    QSize ViewSize;
    double Ratio = 1;
};

// The background and the leaving out of the legend, title and caption, as controls in a dialog's
// grid (Export Picture's and Export Movie's).
class TPictureLookChoice : public QObject {
    Q_OBJECT
public:
    explicit TPictureLookChoice(QWidget* parent);
    void AddTo(QGridLayout& grid); // two rows at its end
    TPictureOptions Options() const; // scale 1
    QComboBox* Background = nullptr;
    QCheckBox* Legend = nullptr;
    QCheckBox* Title = nullptr;
    QCheckBox* Caption = nullptr;
};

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
