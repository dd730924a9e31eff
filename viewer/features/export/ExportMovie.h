// Movies of the scene: File > Export Movie... records a turntable (one whole turn about the vertical
// axis, N frames that loop without a repeated frame) or the running animation for a chosen time,
// with a progress dialog whose Cancel leaves nothing behind; `nebrivanta --movie` records one of a
// set. Time comes from the frame number, never the clock: frame i of a turntable of N frames turns
// 360 * i / N degrees from the view's own angle, and an animation's clock is held and moved on by
// 1 / fps seconds a frame, so a slow machine makes the same movie as a fast one. Frames are drawn by
// a TScenePicture and written by a TMovieWriter.
#pragma once

#include "viewer/features/export/ScenePictures.h"
#include "viewer/movie/MovieWriter.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class TForm1;
class TSetScene;
class TMainShell;
class TViewer;
struct TTidyLabelSettings;

enum class TMovieMotion {
    Turntable,
    Spin, Rock, Zoom, Grid, // started for the movie (a set shown without a window)
    Running,                // the animations that run now, as they are
};

// The most frames a movie has, and a second of it.
inline constexpr int MostMovieFrames = 100000;
inline constexpr int MostMovieFramesPerSecond = 120;

struct TMovieRequest {
    QString Path;
    TMovieFormat Format = TMovieFormat::PngSequence;
    int FrameCount = 240;
    int FramesPerSecond = 24;
    TMovieMotion Motion = TMovieMotion::Turntable;
    QSize LogicalSize; // window pixels of the view the frames show
    TPictureOptions Picture;
};

// Told after each frame is written (done of total), and again about every 50 ms with the same count
// while the encoder is waited for; returns false to cancel.
using TMovieProgress = std::function<bool(int done, int total)>;

// Records request from scene (a window's, or one shown alone); tidyLabels as MakeScenePicture takes them. Returns false when
// cancelled (nothing is left under the name), true once the movie stands under its name. The
// camera and the animations are put back as they were (a turntable's angle, an animation's clock
// is left where the movie ended it). Throws MovieError or std::runtime_error with the user's
// message; nothing is then left under the name either.
bool RecordMovie(TSetScene& scene, const TMovieRequest& request, const TMovieProgress& progress = {},
                 const TTidyLabelSettings* tidyLabels = nullptr);

// The bytes one frame of scene as a view of logicalSize shows it takes in a GIF drawn with options
// (a GIF keeps each frame whole, so a movie of N frames weighs about N times this). Throws what
// drawing and writing throw.
qint64 GifFrameBytes(TSetScene& scene, QSize logicalSize, const TPictureOptions& options);

class TExportMovie : public QObject {
    Q_OBJECT
public:
    static constexpr int FrameRates[] = {24, 25, 30, 60};
    static constexpr int GifFrameRates[] = {10, 12, 15, 20, 25}; // GIF delays are hundredths of a second

    TExportMovie(TViewer& viewer, TMainShell& shell);

    // Records request with a progress dialog (Cancel stops it); true when the movie was made.
    bool Export(const TMovieRequest& request);
    // File > Export Movie...: the dialog (not waited for); Export runs when it is accepted.
    void AskWhatToRecord();

private:
    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
};
