// Writing a movie from pictures drawn one by one: MP4 (H.264) and WebM (VP9) through the ffmpeg
// program, fed raw frames through a pipe; animated GIF written here with giflib; a folder of PNG
// pictures. Nothing here knows about galaxies or windows: a caller draws each frame and hands it in.
//
// Nothing is written under the chosen name until the movie is whole: frames go into a temporary file
// (a temporary folder for a PNG sequence) beside it, which Finish() moves into place. A writer
// destroyed before Finish() (cancelled, or after an error) removes what it wrote.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

enum class TMovieFormat { Mp4, WebM, Gif, PngSequence };

// The format a movie path asks for: ".mp4", ".webm" and ".gif" by suffix, whatever the case; a path
// ending in "/" or naming an existing folder is a PNG sequence. Anything else: none.
std::optional<TMovieFormat> MovieFormatForPath(const QString& path);

// The name a person reads for a format ("MP4 (H.264)", ...).
QString MovieFormatName(TMovieFormat format);

// Why the format cannot be written on this machine, or empty when it can: MP4 and WebM need the
// ffmpeg program on the PATH (or at NEBRIVANTA_FFMPEG, which the tests use to take it away).
QString MovieFormatUnavailableReason(TMovieFormat format);

// Movies are made of frames of one size; MP4 and WebM frames (yuv420p) have even sizes, so the
// size of the movie is the frame size with an odd last column or row left out.
QSize MovieSizeFor(TMovieFormat format, QSize frameSize);

// Why ffmpeg would refuse frames of this size for an MP4 or WebM movie (it takes no picture whose
// (width + 128) x (height + 128) reaches 2^28 pixels: 16254 x 16254 at most for a square), or empty
// when it takes them; always empty for a GIF or a PNG sequence.
QString MovieSizeRefusal(TMovieFormat format, QSize frameSize);

// Errors carry the message the user sees.
class MovieError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown where a movie was cancelled while its writer waited (TMovieSettings::StillWanted said no):
// not an error, nothing to show; the writer removes what it wrote when it is destroyed.
class MovieCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The movie was cancelled"; }
};

struct TMovieSettings {
    QSize FrameSize;          // pixels; every frame handed in has this size
    int FramesPerSecond = 24; // 24, 25, 30 or 60 in the viewer; any 1 to 120 here
    int FrameCount = 0;       // how many frames will come; names the PNG files with enough digits
    bool Transparent = false; // keep the frames' alpha (PNG sequence, GIF); MP4 and WebM are opaque
    // Called about every 50 ms on the caller's thread while AddFrame() or Finish() wait for the
    // encoder (a window lets its events run here, Cancel among them); false ends the wait with
    // MovieCancelled. However it answers, an encoder that takes nothing and writes nothing for
    // EncoderStallSeconds() ends the wait with a MovieError.
    std::function<bool()> StillWanted{};
};

// How long an encoder may take no frame data and write nothing before the movie fails: 60 s, or
// NEBRIVANTA_ENCODER_STALL_SECONDS where that is set (the tests shorten it).
double EncoderStallSeconds();

class TMovieWriter {
public:
    // Starts a movie at path in the given format. A GIF takes its one palette from the colours of
    // all its frames, so it is written when Finish() is called. Throws MovieError when the movie
    // cannot be started (the format is unavailable, the size is refused, the folder cannot be
    // written, the path names something that is not a regular file).
    static std::unique_ptr<TMovieWriter> Open(const QString& path, TMovieFormat format,
                                              const TMovieSettings& settings);

    virtual ~TMovieWriter() = default;
    TMovieWriter(const TMovieWriter&) = delete;
    TMovieWriter& operator=(const TMovieWriter&) = delete;

    // Adds the next frame (any QImage format; converted as needed). Throws MovieError or
    // MovieCancelled.
    virtual void AddFrame(const QImage& frame) = 0;
    // Ends the movie and moves it under its name. Throws MovieError or MovieCancelled; the partial
    // output is then removed when the writer is destroyed.
    virtual void Finish() = 0;

protected:
    TMovieWriter() = default;
};
