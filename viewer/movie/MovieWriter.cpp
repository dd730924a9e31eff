// The four movie writers and the temporary output they share.
#include "viewer/movie/MovieWriter.h"

#include "viewer/movie/GifPalette.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gif_lib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw MovieError(message.toStdString());
}

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Where the finished movie goes: the path itself, or the regular file a symbolic link at the path
// leads to (the link is kept, its target replaced). Anything there that is not a regular file is
// refused, so that a movie never replaces a device, a pipe or a folder.
QString ResolveOutputFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.endsWith(QLatin1Char('/')))
        Fail(QStringLiteral("\"%1\" names a folder; a movie file needs a file name").arg(NativePath(path)));
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (target.isEmpty())
            Fail(QStringLiteral("\"%1\" is a symbolic link to nothing").arg(NativePath(path)));
        if (!QFileInfo(target).isFile())
            Fail(QStringLiteral("\"%1\" does not lead to a regular file").arg(NativePath(path)));
        return target;
    }
    if (info.exists() && !info.isFile())
        Fail(QStringLiteral("\"%1\" is not a regular file").arg(NativePath(path)));
    if (!QFileInfo(info.absolutePath()).isDir())
        Fail(QStringLiteral("The folder of \"%1\" does not exist").arg(NativePath(path)));
    return info.absoluteFilePath();
}

// A file made exclusively beside the target, under a hidden name, that becomes the target when
// Commit() moves it into place and is removed otherwise.
class TTemporaryOutput {
public:
    explicit TTemporaryOutput(const QString& path) : Target(ResolveOutputFile(path))
    {
        const QFileInfo target(Target);
        QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName()
                            + QStringLiteral(".XXXXXX.") + target.suffix());
        file.setAutoRemove(false);
        if (!file.open())
            Fail(QStringLiteral("Cannot write in the folder of \"%1\": %2")
                     .arg(NativePath(Target), file.errorString()));
        Temporary = file.fileName();
    }
    ~TTemporaryOutput()
    {
        if (!Committed)
            QFile::remove(Temporary);
    }
    TTemporaryOutput(const TTemporaryOutput&) = delete;
    TTemporaryOutput& operator=(const TTemporaryOutput&) = delete;

    const QString& Path() const { return Temporary; }

    void Commit()
    {
        const QByteArray from = QFile::encodeName(Temporary);
        const QByteArray to = QFile::encodeName(Target);
        struct stat old {};
        const mode_t mode = ::stat(to.constData(), &old) == 0 ? (old.st_mode & 07777) : ExpectedNewMode();
        ::chmod(from.constData(), mode);
        if (::rename(from.constData(), to.constData()) != 0)
            Fail(QStringLiteral("Cannot write \"%1\": %2").arg(NativePath(Target), QString::fromLocal8Bit(std::strerror(errno))));
        Committed = true;
    }

private:
    // What a new file gets under the user's umask, as any program's new file would.
    static mode_t ExpectedNewMode()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }

    QString Target;
    QString Temporary;
    bool Committed = false;
};

QImage FrameAs(const QImage& frame, QSize size, QImage::Format format)
{
    if (frame.size() != size && frame.size().boundedTo(size) != size)
        Fail(QStringLiteral("A frame of %1 x %2 pixels does not fit a movie of %3 x %4")
                 .arg(frame.width()).arg(frame.height()).arg(size.width()).arg(size.height()));
    QImage converted = frame.format() == format ? frame : frame.convertToFormat(format);
    return converted.size() == size ? converted : converted.copy(0, 0, size.width(), size.height());
}

QString FfmpegProgram()
{
    const QByteArray forced = qgetenv("NEBRIVANTA_FFMPEG");
    if (!forced.isNull())
        return QFileInfo(QString::fromLocal8Bit(forced)).isExecutable() ? QString::fromLocal8Bit(forced) : QString();
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// ---- MP4 and WebM: raw RGB frames piped into ffmpeg, which writes the temporary file.
class TFfmpegWriter final : public TMovieWriter {
public:
    TFfmpegWriter(const QString& path, TMovieFormat format, const TMovieSettings& settings)
        : Output(path), Size(MovieSizeFor(format, settings.FrameSize))
    {
        if (Size.isEmpty())
            Fail(QStringLiteral("A movie needs frames of at least 2 x 2 pixels"));
        QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                              QStringLiteral("rgb24"), QStringLiteral("-s"),
                              QStringLiteral("%1x%2").arg(Size.width()).arg(Size.height()), QStringLiteral("-r"),
                              QString::number(settings.FramesPerSecond), QStringLiteral("-i"), QStringLiteral("pipe:0")};
        if (format == TMovieFormat::Mp4)
            arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                      << QStringLiteral("veryfast") << QStringLiteral("-crf") << QStringLiteral("18")
                      << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-movflags")
                      << QStringLiteral("+faststart") << QStringLiteral("-f") << QStringLiteral("mp4");
        else
            arguments << QStringLiteral("-c:v") << QStringLiteral("libvpx-vp9") << QStringLiteral("-deadline")
                      << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8")
                      << QStringLiteral("-row-mt") << QStringLiteral("1") << QStringLiteral("-b:v")
                      << QStringLiteral("0") << QStringLiteral("-crf") << QStringLiteral("30")
                      << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-f")
                      << QStringLiteral("webm");
        // "file:" keeps ffmpeg from reading the name as a protocol or an option, whatever it holds.
        arguments << QStringLiteral("-y") << QStringLiteral("file:") + Output.Path();
        Encoder.setProcessChannelMode(QProcess::SeparateChannels);
        Encoder.setStandardOutputFile(QProcess::nullDevice());
        Encoder.start(FfmpegProgram(), arguments, QIODevice::WriteOnly);
        if (!Encoder.waitForStarted(10000))
            Fail(QStringLiteral("Cannot start the ffmpeg program: %1").arg(Encoder.errorString()));
    }

    ~TFfmpegWriter() override
    {
        if (Encoder.state() != QProcess::NotRunning) {
            Encoder.kill();
            Encoder.waitForFinished(5000);
        }
    }

    void AddFrame(const QImage& frame) override
    {
        const QImage rgb = FrameAs(frame, Size, QImage::Format_RGB888);
        for (int y = 0; y < rgb.height(); ++y)
            Write(reinterpret_cast<const char*>(rgb.constScanLine(y)), qint64(rgb.width()) * 3);
    }

    void Finish() override
    {
        Encoder.closeWriteChannel();
        if (!Encoder.waitForFinished(600000) || Encoder.exitStatus() != QProcess::NormalExit
            || Encoder.exitCode() != 0)
            Fail(EncoderFailure());
        Output.Commit();
    }

private:
    // Keeps at most a few frames in the pipe, so that memory stays bounded while ffmpeg catches up.
    void Write(const char* data, qint64 size)
    {
        if (Encoder.state() != QProcess::Running || Encoder.write(data, size) != size)
            Fail(EncoderFailure());
        while (Encoder.bytesToWrite() > 16 * 1024 * 1024)
            if (!Encoder.waitForBytesWritten(30000))
                Fail(EncoderFailure());
    }

    QString EncoderFailure()
    {
        const QString said = QString::fromLocal8Bit(Encoder.readAllStandardError()).trimmed().right(400);
        return said.isEmpty() ? QStringLiteral("The ffmpeg program stopped before the movie was written")
                              : QStringLiteral("The ffmpeg program could not write the movie: %1").arg(said);
    }

    TTemporaryOutput Output;
    QSize Size;
    QProcess Encoder;
};

// ---- Animated GIF: one palette for the whole movie, from the sample frames.
class TGifWriter final : public TMovieWriter {
public:
    TGifWriter(const QString& path, const TMovieSettings& settings, const std::vector<QImage>& samples)
        : Output(path), Size(settings.FrameSize), FramesPerSecond(settings.FramesPerSecond),
          Palette(TGifPalette::FromSamples(samples, settings.Transparent))
    {
        if (Size.isEmpty() || Size.width() > 65535 || Size.height() > 65535)
            Fail(QStringLiteral("A GIF movie needs frames of 1 to 65535 pixels a side"));
        int error = 0;
        File.reset(EGifOpenFileName(QFile::encodeName(Output.Path()).constData(), false, &error));
        if (!File)
            Fail(GifFailure(error));
        EGifSetGifVersion(File.get(), true);
        ColorMapObject* map = GifMakeMapObject(256, Palette.Colours().data());
        const int put = EGifPutScreenDesc(File.get(), Size.width(), Size.height(), 8, 0, map);
        GifFreeMapObject(map);
        if (put != GIF_OK)
            Fail(GifFailure(File->Error));
        // Loop for ever (the application extension every viewer knows).
        static const char Netscape[] = "NETSCAPE2.0";
        static const unsigned char Loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(File.get(), APPLICATION_EXT_FUNC_CODE) != GIF_OK
            || EGifPutExtensionBlock(File.get(), 11, Netscape) != GIF_OK
            || EGifPutExtensionBlock(File.get(), 3, Loop) != GIF_OK || EGifPutExtensionTrailer(File.get()) != GIF_OK)
            Fail(GifFailure(File->Error));
    }

    void AddFrame(const QImage& frame) override
    {
        const QImage argb = FrameAs(frame, Size, QImage::Format_ARGB32);
        // GIF delays are in hundredths of a second; each frame ends where its time rounds to, so
        // the movie lasts exactly its frames' time. Players slow delays under 2/100 s, so no frame
        // is shorter than that.
        const int end = int(std::lround(100.0 * (FrameNumber + 1) / FramesPerSecond));
        const int delay = std::max(2, end - Elapsed);
        Elapsed += delay;
        ++FrameNumber;
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.DelayTime = delay;
        control.TransparentColor = Palette.TransparentIndex();
        GifByteType block[4];
        const size_t length = EGifGCBToExtension(&control, block);
        if (EGifPutExtension(File.get(), GRAPHICS_EXT_FUNC_CODE, int(length), block) != GIF_OK
            || EGifPutImageDesc(File.get(), 0, 0, Size.width(), Size.height(), false, nullptr) != GIF_OK)
            Fail(GifFailure(File->Error));
        std::vector<GifPixelType> line(size_t(Size.width()));
        for (int y = 0; y < Size.height(); ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < Size.width(); ++x)
                line[size_t(x)] = Palette.IndexOf(pixels[x]);
            if (EGifPutLine(File.get(), line.data(), Size.width()) != GIF_OK)
                Fail(GifFailure(File->Error));
        }
    }

    void Finish() override
    {
        int error = 0;
        if (EGifCloseFile(File.release(), &error) != GIF_OK)
            Fail(GifFailure(error));
        Output.Commit();
    }

private:
    QString GifFailure(int error) const
    {
        const char* text = GifErrorString(error);
        return QStringLiteral("Cannot write the GIF movie \"%1\": %2")
            .arg(NativePath(Output.Path()), QString::fromLatin1(text ? text : "unknown error"));
    }

    TTemporaryOutput Output;
    QSize Size;
    int FramesPerSecond;
    TGifPalette Palette;
    struct TCloseGif {
        void operator()(GifFileType* file) const
        {
            int error = 0;
            EGifCloseFile(file, &error);
        }
    };
    std::unique_ptr<GifFileType, TCloseGif> File; // closed before Output removes the file
    int FrameNumber = 0;
    int Elapsed = 0; // hundredths of a second
};

// ---- A folder of PNG pictures, frame-0001.png on: written into a hidden folder beside the chosen
// one, which takes its name when the last frame is in.
class TPngSequenceWriter final : public TMovieWriter {
public:
    TPngSequenceWriter(const QString& path, const TMovieSettings& settings)
        : Target(QFileInfo(QDir::cleanPath(QDir(path).absolutePath())).absoluteFilePath()), Size(settings.FrameSize),
          Digits(std::max(4, int(QString::number(std::max(settings.FrameCount, 1)).size()))),
          Transparent(settings.Transparent)
    {
        const QFileInfo target(Target);
        if (target.exists() && (!target.isDir() || !QDir(Target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
            Fail(QStringLiteral("\"%1\" already exists and is not an empty folder").arg(NativePath(Target)));
        if (!QFileInfo(target.absolutePath()).isDir())
            Fail(QStringLiteral("The folder of \"%1\" does not exist").arg(NativePath(Target)));
        Folder = std::make_unique<QTemporaryDir>(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                                 + QStringLiteral(".XXXXXX"));
        if (!Folder->isValid())
            Fail(QStringLiteral("Cannot write in the folder of \"%1\": %2").arg(NativePath(Target), Folder->errorString()));
    }

    void AddFrame(const QImage& frame) override
    {
        const QImage picture = FrameAs(frame, Size, Transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        ++FrameNumber;
        const QString name = Folder->filePath(QStringLiteral("frame-%1.png").arg(FrameNumber, Digits, 10, QLatin1Char('0')));
        QImageWriter writer(name, "png");
        if (!writer.write(picture))
            Fail(QStringLiteral("Cannot write \"%1\": %2").arg(NativePath(name), writer.errorString()));
    }

    void Finish() override
    {
        const QByteArray from = QFile::encodeName(Folder->path());
        const QByteArray to = QFile::encodeName(Target);
        if (QFileInfo(Target).isDir())
            ::rmdir(to.constData()); // empty, as checked when the movie began
        if (::rename(from.constData(), to.constData()) != 0)
            Fail(QStringLiteral("Cannot write \"%1\": %2").arg(NativePath(Target), QString::fromLocal8Bit(std::strerror(errno))));
        ::chmod(to.constData(), 0777 & ~CurrentUmask());
        Folder->setAutoRemove(false);
    }

private:
    static mode_t CurrentUmask()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }

    QString Target;
    QSize Size;
    int Digits;
    bool Transparent;
    std::unique_ptr<QTemporaryDir> Folder;
    int FrameNumber = 0;
};

} // namespace

std::optional<TMovieFormat> MovieFormatForPath(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir())
        return TMovieFormat::PngSequence;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp4"))
        return TMovieFormat::Mp4;
    if (suffix == QLatin1String("webm"))
        return TMovieFormat::WebM;
    if (suffix == QLatin1String("gif"))
        return TMovieFormat::Gif;
    return std::nullopt;
}

QString MovieFormatName(TMovieFormat format)
{
    switch (format) {
    case TMovieFormat::Mp4: return QStringLiteral("MP4 (H.264)");
    case TMovieFormat::WebM: return QStringLiteral("WebM (VP9)");
    case TMovieFormat::Gif: return QStringLiteral("Animated GIF");
    case TMovieFormat::PngSequence: return QStringLiteral("PNG pictures in a folder");
    }
    return {};
}

QString MovieFormatUnavailableReason(TMovieFormat format)
{
    if ((format == TMovieFormat::Mp4 || format == TMovieFormat::WebM) && FfmpegProgram().isEmpty())
        return QStringLiteral("%1 needs the ffmpeg program, which is not installed (Debian package \"ffmpeg\")")
            .arg(MovieFormatName(format));
    return {};
}

QSize MovieSizeFor(TMovieFormat format, QSize frameSize)
{
    if (format == TMovieFormat::Mp4 || format == TMovieFormat::WebM)
        return QSize(frameSize.width() & ~1, frameSize.height() & ~1);
    return frameSize;
}

std::unique_ptr<TMovieWriter> TMovieWriter::Open(const QString& path, TMovieFormat format,
                                                 const TMovieSettings& settings,
                                                 const std::vector<QImage>& paletteSamples)
{
    if (settings.FramesPerSecond < 1 || settings.FramesPerSecond > 120)
        Fail(QStringLiteral("A movie runs at 1 to 120 frames a second, not %1").arg(settings.FramesPerSecond));
    if (const QString reason = MovieFormatUnavailableReason(format); !reason.isEmpty())
        Fail(reason);
    switch (format) {
    case TMovieFormat::Mp4:
    case TMovieFormat::WebM: return std::make_unique<TFfmpegWriter>(path, format, settings);
    case TMovieFormat::Gif: return std::make_unique<TGifWriter>(path, settings, paletteSamples);
    case TMovieFormat::PngSequence: return std::make_unique<TPngSequenceWriter>(path, settings);
    }
    Fail(QStringLiteral("Unknown movie format"));
}
