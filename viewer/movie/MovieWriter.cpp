// The four movie writers and the temporary output they share.
#include "viewer/movie/MovieWriter.h"

#include "viewer/movie/GifPalette.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/FileReplacement.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gif_lib.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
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

// "Cannot write the movie "x.gif": the disk is full": a failed write in the user's terms, naming the
// movie as it was chosen whatever temporary file it failed in.
[[noreturn]] void FailWriting(const QString& movie, int error)
{
    Fail(QStringLiteral("Cannot write the movie \"%1\": %2")
             .arg(NativePath(movie), QString::fromStdString(FileErrorReason(error))));
}

// Writes all of bytes to the file open at descriptor; false with errno set when it cannot.
bool WriteAll(int descriptor, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += written;
        length -= std::size_t(written);
    }
    return true;
}

// Reads exactly length bytes from the file open at descriptor; false at its end or on a failure.
bool ReadAll(int descriptor, char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t got = ::read(descriptor, bytes, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        length -= std::size_t(got);
    }
    return true;
}

// Runs a file operation, its failure told as a movie error.
template <class Action>
auto Guarded(Action&& action)
{
    try {
        return action();
    } catch (const CatalogueError& error) {
        throw MovieError(error.what());
    }
}

// A file made beside the target that becomes the target when Commit() moves it into place and is
// removed otherwise: the programs' one file writer, its failures told as movie errors.
class TTemporaryOutput {
public:
    explicit TTemporaryOutput(const QString& path) : Output(Guarded([&] {
        return std::make_unique<FileReplacement>(QFile::encodeName(path).toStdString(), "the movie");
    }))
    {
    }

    QString Path() const { return QFile::decodeName(Output->TemporaryPath().c_str()); }
    void Write(std::string_view bytes)
    {
        Guarded([&] { Output->Write(bytes); });
    }
    void Commit()
    {
        Guarded([&] { Output->Commit(); });
    }

private:
    std::unique_ptr<FileReplacement> Output;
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

// ---- MP4 and WebM: raw frames piped into ffmpeg, which writes the temporary file. The frames go
// down the pipe from a thread of their own, a few frames queued, so that the next frame is drawn
// while ffmpeg takes the last: the pipe is ours (QProcess writes only from its own thread and its
// event loop), handed to ffmpeg as its standard input. Its standard error is a pipe of ours too,
// read to the end by a second thread (a full pipe would stop ffmpeg), the last of it kept for the
// messages. The caller's thread never waits on either without a time-out: it waits in slices,
// asking StillWanted between them, and gives up on an encoder that has stalled.
class TFfmpegWriter final : public TMovieWriter {
public:
    TFfmpegWriter(const QString& path, TMovieFormat format, const TMovieSettings& settings)
        : Output(path), Target(path), FrameSize(settings.FrameSize), Size(MovieSizeFor(format, settings.FrameSize)),
          StillWanted(settings.StillWanted),
          Stall(std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(EncoderStallSeconds())))
    {
        if (Size.isEmpty())
            Fail(QStringLiteral("A movie needs frames of at least 2 x 2 pixels"));
        // Frames go as they are drawn (four bytes a pixel, whole); ffmpeg leaves out the odd column
        // and row, which saves a copy of every frame here.
        QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                              QStringLiteral("rgba"), QStringLiteral("-s"),
                              QStringLiteral("%1x%2").arg(FrameSize.width()).arg(FrameSize.height()), QStringLiteral("-r"),
                              QString::number(settings.FramesPerSecond), QStringLiteral("-i"), QStringLiteral("pipe:0")};
        if (Size != FrameSize)
            arguments << QStringLiteral("-vf")
                      << QStringLiteral("crop=%1:%2:0:0").arg(Size.width()).arg(Size.height());
        // x264's ultrafast at CRF 18: on our frames (mostly black, sharp spheres and text) it takes
        // half the CPU of veryfast and keeps as much of the picture (SSIM 0.993 against 0.989),
        // for files about twice as large (bench/README has the measures).
        if (format == TMovieFormat::Mp4)
            arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                      << QStringLiteral("ultrafast") << QStringLiteral("-crf") << QStringLiteral("18")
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

        int input[2];
        int errors[2];
        if (::pipe2(input, O_CLOEXEC) != 0)
            Fail(QStringLiteral("Cannot start the ffmpeg program: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (::pipe2(errors, O_CLOEXEC) != 0) {
            const int error = errno;
            ::close(input[0]);
            ::close(input[1]);
            Fail(QStringLiteral("Cannot start the ffmpeg program: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
        }
        const int reading = input[0];
        const int complaining = errors[1];
        Pipe = input[1];
        ErrorPipe = errors[0];
        // A larger pipe lets ffmpeg take a good part of a frame at once (the system may refuse).
        ::fcntl(Pipe, F_SETPIPE_SZ, 1 << 20);
        // Our ends never block: the threads wait in poll() and stop when told, even where a
        // process other than ffmpeg has come to hold the other end.
        ::fcntl(Pipe, F_SETFL, ::fcntl(Pipe, F_GETFL) | O_NONBLOCK);
        ::fcntl(ErrorPipe, F_SETFL, ::fcntl(ErrorPipe, F_GETFL) | O_NONBLOCK);
        // In the child, between fork and exec, once Qt has set up its channels: only calls that
        // are safe there.
        Encoder.setChildProcessModifier([reading, complaining] {
            ::dup2(reading, STDIN_FILENO);
            ::dup2(complaining, STDERR_FILENO);
        });
        Encoder.setStandardOutputFile(QProcess::nullDevice());
        Encoder.setStandardErrorFile(QProcess::nullDevice());
        Encoder.start(FfmpegProgram(), arguments, QIODevice::ReadOnly);
        ::close(reading);
        ::close(complaining);
        if (!Encoder.waitForStarted(10000)) {
            ClosePipes();
            Fail(QStringLiteral("Cannot start the ffmpeg program: %1").arg(Encoder.errorString()));
        }
        LastSignOfLife = TClock::now();
        Listener = std::thread([this] { ReadErrors(); });
        Sender = std::thread([this] { SendFrames(); });
    }

    ~TFfmpegWriter() override
    {
        // Killed, a stopped encoder goes too; a frame being sent fails at once, as nobody reads
        // the pipe any more, and its standard error ends.
        EndEncoder();
        StopSending();
        if (Listener.joinable())
            Listener.join();
        ClosePipes();
    }

    void AddFrame(const QImage& frame) override
    {
        // Our own frames are RGBX8888 already: then nothing is converted or copied here.
        QImage rgba = FrameAs(frame, FrameSize, QImage::Format_RGBX8888);
        WaitUntil([this] { return Queue.size() < QueuedFrames; });
        std::lock_guard lock(Mutex);
        Queue.push_back(std::move(rgba));
        Queued.notify_one();
    }

    void Finish() override
    {
        WaitUntil([this] { return Queue.empty(); });
        StopSending();
        ClosePipe(); // ffmpeg reads the end of its input and finishes the movie
        qint64 written = -1;
        while (!Encoder.waitForFinished(int(WaitSlice.count()))) {
            if (Encoder.state() == QProcess::NotRunning)
                break;
            // Writing the file is a sign of life as good as taking frames.
            if (const qint64 size = QFileInfo(Output.Path()).size(); size != written) {
                written = size;
                std::lock_guard lock(Mutex);
                LastSignOfLife = TClock::now();
            }
            CheckStillWanted();
        }
        if (Encoder.exitStatus() != QProcess::NormalExit || Encoder.exitCode() != 0)
            Fail(EncoderFailure());
        Output.Commit();
    }

private:
    using TClock = std::chrono::steady_clock;
    static constexpr std::size_t QueuedFrames = 3; // about 13 MB at 1306 x 855
    static constexpr std::chrono::milliseconds WaitSlice{50};
    static constexpr qsizetype ErrorsKept = 16384; // bytes: the end of what ffmpeg said

    // Waits, in slices, until ready() (called with Mutex held) or until the frames cannot be sent;
    // throws MovieCancelled when the caller no longer wants the movie, MovieError when the frames
    // cannot be sent or the encoder stalls.
    template <class Ready>
    void WaitUntil(Ready ready)
    {
        for (;;) {
            {
                std::unique_lock lock(Mutex);
                Taken.wait_for(lock, WaitSlice, [&] { return ready() || !SendFailure.isEmpty(); });
                if (!SendFailure.isEmpty())
                    break;
                if (ready()) {
                    if (Encoder.state() == QProcess::Running)
                        return;
                    break;
                }
            }
            CheckStillWanted();
        }
        // ffmpeg has ended, or its pipe failed: what it said is the reason.
        if (Encoder.state() != QProcess::NotRunning)
            Encoder.waitForFinished(1000);
        Fail(EncoderFailure());
    }

    // Between two slices of a wait: the caller may cancel, and an encoder that shows no sign of
    // life for the stall time is given up.
    void CheckStillWanted()
    {
        if (StillWanted && !StillWanted()) {
            EndEncoder();
            throw MovieCancelled();
        }
        TClock::time_point last;
        {
            std::lock_guard lock(Mutex);
            last = LastSignOfLife;
        }
        if (TClock::now() - last > Stall) {
            EndEncoder();
            const QString said = LastWords();
            Fail(QStringLiteral("The ffmpeg program took no frame and wrote nothing for %1 seconds, so the movie \"%2\" "
                                "was given up%3")
                     .arg(std::chrono::duration<double>(Stall).count())
                     .arg(NativePath(Target), said.isEmpty() ? QString() : QStringLiteral(":\n") + said));
        }
    }

    // The sending thread: each queued frame's rows down the pipe, until told to stop with the
    // queue empty, or until the pipe fails.
    void SendFrames()
    {
        // A pipe whose reader has gone fails the write with EPIPE instead of ending the program;
        // the signal is this thread's own, so blocking it here touches nothing else.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        for (;;) {
            QImage frame;
            {
                std::unique_lock lock(Mutex);
                Queued.wait(lock, [this] { return !Queue.empty() || Stopping; });
                if (Queue.empty())
                    return;
                frame = Queue.front(); // stays queued while it is sent: the queue bounds memory
            }
            const QString failure = Send(frame);
            std::lock_guard lock(Mutex);
            Queue.pop_front();
            if (!failure.isEmpty()) {
                SendFailure = failure;
                Queue.clear();
                Taken.notify_all();
                return;
            }
            Taken.notify_all();
        }
    }

    QString Send(const QImage& frame)
    {
        const qsizetype rowBytes = qsizetype(frame.width()) * 4;
        const bool packed = frame.bytesPerLine() == rowBytes;
        for (int y = 0; y < frame.height(); y += packed ? frame.height() : 1) {
            const char* bytes = reinterpret_cast<const char*>(frame.constScanLine(y));
            qsizetype left = packed ? rowBytes * frame.height() : rowBytes;
            while (left > 0) {
                const ssize_t written = ::write(Pipe, bytes, std::size_t(left));
                if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
                    if (!AwaitPipe(Pipe, POLLOUT))
                        return QStringLiteral("the movie was given up");
                    continue;
                }
                if (written <= 0)
                    return QString::fromLocal8Bit(std::strerror(errno));
                bytes += written;
                left -= written;
                std::lock_guard lock(Mutex);
                LastSignOfLife = TClock::now();
            }
        }
        return {};
    }

    // The listening thread: ffmpeg's standard error to its end, the last of it kept.
    void ReadErrors()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(ErrorPipe, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                if (!AwaitPipe(ErrorPipe, POLLIN))
                    break;
                continue;
            }
            if (got <= 0)
                break;
            std::lock_guard lock(Mutex);
            Said.append(buffer, got);
            if (Said.size() > ErrorsKept)
                Said.remove(0, Said.size() - ErrorsKept);
            LastSignOfLife = TClock::now();
        }
        Heard = true;
    }

    // Waits until the pipe end is ready for what (POLLIN or POLLOUT), or has closed; false once the
    // encoder is given up.
    bool AwaitPipe(int end, short what) const
    {
        while (!GivenUp) {
            pollfd ready{end, what, 0};
            if (::poll(&ready, 1, int(WaitSlice.count())) != 0)
                return true; // ready, hung up, or interrupted: the call tells which
        }
        return false;
    }

    void StopSending()
    {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Queued.notify_all();
        if (Sender.joinable())
            Sender.join();
    }

    void EndEncoder()
    {
        GivenUp = true;
        if (Encoder.state() != QProcess::NotRunning) {
            Encoder.kill();
            Encoder.waitForFinished(5000);
        }
    }

    void ClosePipe()
    {
        if (Pipe >= 0)
            ::close(Pipe);
        Pipe = -1;
    }

    void ClosePipes()
    {
        ClosePipe();
        if (ErrorPipe >= 0)
            ::close(ErrorPipe);
        ErrorPipe = -1;
    }

    // The last few lines ffmpeg wrote on its standard error, naming the movie as the user chose it
    // rather than the temporary file ffmpeg writes.
    QString LastWords()
    {
        QByteArray said;
        {
            std::lock_guard lock(Mutex);
            said = Said;
        }
        QStringList lines = QString::fromLocal8Bit(said).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.trimmed().replace(Output.Path(), NativePath(Target));
        lines.removeAll(QString());
        constexpr qsizetype LinesKept = 4;
        if (lines.size() > LinesKept)
            lines = lines.mid(lines.size() - LinesKept);
        return lines.join(QLatin1Char('\n')).right(600);
    }

    QString EncoderFailure()
    {
        // Once ffmpeg has ended, what it said comes to its end at once.
        if (Encoder.state() == QProcess::NotRunning)
            for (int slice = 0; slice < 20 && !Heard; ++slice)
                std::this_thread::sleep_for(WaitSlice);
        const QString said = LastWords();
        const QString movie = NativePath(Target);
        if (said.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))) || said.contains(QString::fromLocal8Bit(std::strerror(EDQUOT))))
            return QStringLiteral("Cannot write the movie \"%1\": the disk is full. The ffmpeg program said:\n%2")
                .arg(movie, said);
        if (!said.isEmpty())
            return QStringLiteral("The ffmpeg program could not write the movie \"%1\":\n%2").arg(movie, said);
        if (Encoder.exitStatus() == QProcess::CrashExit)
            return QStringLiteral("The ffmpeg program ended abruptly before the movie \"%1\" was written").arg(movie);
        return QStringLiteral("The ffmpeg program stopped (exit code %1) before the movie \"%2\" was written")
            .arg(Encoder.exitCode())
            .arg(movie);
    }

    TTemporaryOutput Output;
    QString Target;  // as the caller named it
    QSize FrameSize; // as drawn
    QSize Size;      // as written: even
    std::function<bool()> StillWanted;
    TClock::duration Stall;
    QProcess Encoder;
    int Pipe = -1;      // our end of ffmpeg's standard input
    int ErrorPipe = -1; // our end of its standard error
    std::thread Sender, Listener;
    std::mutex Mutex;
    std::condition_variable Queued, Taken;
    std::deque<QImage> Queue; // guarded by Mutex, as are the four below
    bool Stopping = false;
    QString SendFailure;
    QByteArray Said;                   // the end of ffmpeg's standard error
    TClock::time_point LastSignOfLife; // a frame's bytes taken, a word said or the file grown
    std::atomic<bool> GivenUp = false;  // the encoder was ended: the threads stop waiting
    std::atomic<bool> Heard = false;    // its standard error has ended
};

// ---- Animated GIF: one palette for the whole movie, from the colours of all its frames. The
// palette must stand at the head of the file, before the first frame, so the frames wait as
// compressed codes in a spool file beside the movie (a few hundred kilobytes a frame at most,
// nothing held in memory) while their colours are counted, and are written once the last is in.
class TGifWriter final : public TMovieWriter {
public:
    TGifWriter(const QString& path, const TMovieSettings& settings)
        : Output(path), Target(path), Size(settings.FrameSize), FramesPerSecond(settings.FramesPerSecond),
          Counts(settings.Transparent), Spool(Output.Path() + QStringLiteral(".frames-XXXXXX"))
    {
        if (Size.isEmpty() || Size.width() > 65535 || Size.height() > 65535)
            Fail(QStringLiteral("A GIF movie needs frames of 1 to 65535 pixels a side"));
        if (!Spool.open())
            Fail(QStringLiteral("Cannot write the GIF movie beside \"%1\": %2").arg(NativePath(path), Spool.errorString()));
    }

    // The spool is written and read through its descriptor, unbuffered, so that a failure comes
    // at once with the system's reason (a full disk).
    void AddFrame(const QImage& frame) override
    {
        const std::vector<std::uint16_t> codes = Counts.Add(FrameAs(frame, Size, QImage::Format_ARGB32));
        const QByteArray packed =
            qCompress(reinterpret_cast<const uchar*>(codes.data()), qsizetype(codes.size() * sizeof(codes[0])), 1);
        const qint64 length = packed.size();
        if (!WriteAll(Spool.handle(), reinterpret_cast<const char*>(&length), sizeof(length))
            || !WriteAll(Spool.handle(), packed.constData(), std::size_t(length)))
            FailWriting(Target, errno);
        ++SpooledFrames;
    }

    void Finish() override
    {
        Palette = TGifPalette::FromCounts(Counts);
        StartFile();
        if (::lseek(Spool.handle(), 0, SEEK_SET) != 0)
            FailWriting(Target, errno);
        for (int frame = 0; frame < SpooledFrames; ++frame) {
            qint64 length = 0;
            QByteArray packed;
            if (ReadAll(Spool.handle(), reinterpret_cast<char*>(&length), sizeof(length)) && length > 0) {
                packed.resize(length);
                if (!ReadAll(Spool.handle(), packed.data(), std::size_t(length)))
                    packed.clear();
            }
            const QByteArray codes = qUncompress(packed);
            if (codes.size() != qsizetype(sizeof(std::uint16_t)) * Size.width() * Size.height())
                Fail(QStringLiteral("Cannot write the GIF movie: its frames could not be read back"));
            PutFrame(reinterpret_cast<const std::uint16_t*>(codes.constData()));
        }
        Spool.remove();
        int error = 0;
        if (EGifCloseFile(File.release(), &error) != GIF_OK)
            Fail(GifFailure(error));
        Output.Commit();
    }

private:
    // The file's head: its size, its one palette and that it loops.
    void StartFile()
    {
        int error = 0;
        File.reset(EGifOpen(this, &TGifWriter::WriteBytes, &error));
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

    void PutFrame(const std::uint16_t* codes)
    {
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
        for (int y = 0; y < Size.height(); ++y, codes += Size.width()) {
            for (int x = 0; x < Size.width(); ++x)
                line[size_t(x)] = Palette.IndexOfCode(codes[x]);
            if (EGifPutLine(File.get(), line.data(), Size.width()) != GIF_OK)
                Fail(GifFailure(File->Error));
        }
    }

    // giflib's output: the bytes go to the temporary file. A failure there is kept to be thrown
    // once giflib has returned, as an exception must not cross its C frames.
    static int WriteBytes(GifFileType* file, const GifByteType* bytes, int length)
    {
        auto* writer = static_cast<TGifWriter*>(file->UserData);
        try {
            writer->Output.Write(std::string_view(reinterpret_cast<const char*>(bytes), size_t(length)));
            return length;
        } catch (const MovieError& error) {
            writer->WriteFailure = error.what();
            return 0;
        }
    }

    QString GifFailure(int error) const
    {
        if (!WriteFailure.empty())
            return QString::fromStdString(WriteFailure);
        const char* text = GifErrorString(error);
        return QStringLiteral("Cannot write the GIF movie: %1").arg(QString::fromLatin1(text ? text : "unknown error"));
    }

    TTemporaryOutput Output;
    QString Target; // as the caller named it
    QSize Size;
    int FramesPerSecond;
    TGifColourCounts Counts;
    TGifPalette Palette;
    QTemporaryFile Spool; // the frames' codes until Finish
    int SpooledFrames = 0;
    std::string WriteFailure;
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
        // Made in memory, then written with the system's own calls: a failure is told in its
        // terms (a full disk), naming the folder chosen, not the hidden one being filled.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(picture))
            Fail(QStringLiteral("Cannot write frame %1 of \"%2\": %3").arg(FrameNumber).arg(NativePath(Target), writer.errorString()));
        const QByteArray name = QFile::encodeName(
            Folder->filePath(QStringLiteral("frame-%1.png").arg(FrameNumber, Digits, 10, QLatin1Char('0'))));
        const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0)
            FailWriting(Target, errno);
        const bool whole = WriteAll(file, png.constData(), std::size_t(png.size()));
        const int error = errno;
        if (::close(file) != 0 && whole)
            FailWriting(Target, errno);
        if (!whole)
            FailWriting(Target, error);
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

QString MovieSizeRefusal(TMovieFormat format, QSize frameSize)
{
    if (format != TMovieFormat::Mp4 && format != TMovieFormat::WebM)
        return {};
    // ffmpeg's own test of a picture's size, made on the frames as they come in.
    constexpr qint64 MostPaddedPixels = (qint64(1) << 31) / 8;
    const qint64 padded = (qint64(frameSize.width()) + 128) * (qint64(frameSize.height()) + 128);
    if (padded < MostPaddedPixels)
        return {};
    return QStringLiteral("%1 movies cannot be %2 x %3 pixels: the ffmpeg program refuses pictures that large "
                          "(16254 x 16254 is the largest square it takes)")
        .arg(MovieFormatName(format))
        .arg(frameSize.width())
        .arg(frameSize.height());
}

double EncoderStallSeconds()
{
    bool number = false;
    const double seconds = qEnvironmentVariable("NEBRIVANTA_ENCODER_STALL_SECONDS").toDouble(&number);
    return number && seconds > 0 ? seconds : 60;
}

QSize MovieSizeFor(TMovieFormat format, QSize frameSize)
{
    if (format == TMovieFormat::Mp4 || format == TMovieFormat::WebM)
        return QSize(frameSize.width() & ~1, frameSize.height() & ~1);
    return frameSize;
}

std::unique_ptr<TMovieWriter> TMovieWriter::Open(const QString& path, TMovieFormat format,
                                                 const TMovieSettings& settings)
{
    if (settings.FramesPerSecond < 1 || settings.FramesPerSecond > 120)
        Fail(QStringLiteral("A movie runs at 1 to 120 frames a second, not %1").arg(settings.FramesPerSecond));
    if (const QString reason = MovieFormatUnavailableReason(format); !reason.isEmpty())
        Fail(reason);
    if (const QString refusal = MovieSizeRefusal(format, settings.FrameSize); !refusal.isEmpty())
        Fail(refusal);
    switch (format) {
    case TMovieFormat::Mp4:
    case TMovieFormat::WebM: return std::make_unique<TFfmpegWriter>(path, format, settings);
    case TMovieFormat::Gif: return std::make_unique<TGifWriter>(path, settings);
    case TMovieFormat::PngSequence: return std::make_unique<TPngSequenceWriter>(path, settings);
    }
    Fail(QStringLiteral("Unknown movie format"));
}
