/*
 * Writes short movies through Open, AddFrame and Finish, then judges them from outside: ffprobe
 * and QImageReader read the result back, and a listing of the folder shows whether anything was
 * left behind. Failures are brought about by a shell script put in the encoder's place, by a tiny
 * disk, by refused sizes and by unsuitable outputs, and are expected as exceptions. The encoder is
 * chosen through environment variables, which the whole process shares, so these tests must not
 * run at the same time in one process, and each has to clear what it set.
 */
#include "viewer/movie/MovieWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>

namespace {

// 48 frames at 24 a second last 2 seconds, which the tests below expect as "2.000000" from ffprobe
// and as 2000 ms from the GIF.
constexpr int FrameCount = 48;
constexpr int FramesPerSecond = 24;
const QSize FrameSize(65, 49); // odd on purpose: MP4 and WebM leave out the last column and row

// Frame i: black, with a square that crosses the picture from left to right; its colour marks
// the first frame red, the last green and the others blue, so that colours come that the first
// frame lacks.
QImage Frame(int i, QImage::Format format = QImage::Format_RGB32)
{
    QImage frame(FrameSize, format);
    frame.fill(format == QImage::Format_ARGB32 ? Qt::transparent : Qt::black);
    QPainter painter(&frame);
    // The square covers x from i to i + 15 and y from 10 to 25, so the point (i + 5, 15) which the
    // tests look at lies inside it. In the last frame, 47, it ends at x = 62, still within the 65
    // columns.
    painter.fillRect(i, 10, 16, 16,
                     i == 0 ? QColor(255, 0, 0) : i == FrameCount - 1 ? QColor(0, 255, 0) : QColor(0, 0, 255));
    return frame;
}

// The frames are drawn at FrameSize whatever the settings say, so settings.FrameSize has to be the
// same or AddFrame refuses them. A movie shorter than 48 frames never reaches the green one. If a
// call throws, the writer is destroyed without Finish.
void WriteMovie(const QString& path, TMovieFormat format, TMovieSettings settings = {FrameSize, FramesPerSecond, FrameCount})
{
    auto writer = TMovieWriter::Open(path, format, settings);
    for (int i = 0; i < settings.FrameCount; ++i)
        writer->AddFrame(Frame(i, settings.Transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    writer->Finish();
}

// A stand-in for ffmpeg, named by NEBRIVANTA_FFMPEG while it lives: a shell script with the given
// body, which may read the movie's "file:" name as its last argument, "$out". It notes its process
// id first, so a test can tell whether it still runs. Encoders are given up after a second of
// silence meanwhile.
class TFakeEncoder {
public:
    explicit TFakeEncoder(const QString& body)
    {
        QFile script(Folder.filePath(QStringLiteral("ffmpeg")));
        script.open(QIODevice::WriteOnly);
        // The empty loop over the arguments leaves the last one in "out", and ${out#file:} takes
        // the prefix off. The id is noted before the body runs; a body that ends in exec keeps
        // that id, so it goes on naming the process that matters.
        script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nfor out; do :; done\nout=${out#file:}\n%2\n")
                         .arg(Folder.filePath(QStringLiteral("pid")), body)
                         .toUtf8());
        // Closing puts the buffered text on disk and gives up the write access; Linux can refuse
        // to run a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::setenv("NEBRIVANTA_FFMPEG", QFile::encodeName(script.fileName()).constData(), 1);
        ::setenv("NEBRIVANTA_ENCODER_STALL_SECONDS", "1", 1);
    }
    ~TFakeEncoder()
    {
        ::unsetenv("NEBRIVANTA_FFMPEG");
        ::unsetenv("NEBRIVANTA_ENCODER_STALL_SECONDS");
    }
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but was
    // not yet waited for still exists, so false means it was also reaped. It is false as well when
    // no id was noted, that is, when the script never started. The test for pid > 0 is needed
    // because kill(0, 0) asks about the caller's own process group and would succeed.
    bool Running() const
    {
        QFile noted(Folder.filePath(QStringLiteral("pid")));
        const pid_t pid = noted.open(QIODevice::ReadOnly) ? pid_t(noted.readAll().trimmed().toInt()) : 0;
        return pid > 0 && ::kill(pid, 0) == 0;
    }

private:
    // Separate from the folder the movie goes to, so the script and its noted id do not show up in
    // the listings of what a movie left.
    QTemporaryDir Folder;
};

// Frames of noise, which no encoder or compressor makes small: fills a small disk quickly.
QImage NoiseFrame(QSize size, unsigned seed)
{
    // The same seed gives the same picture again, and a different seed for each frame leaves a
    // compressor nothing to carry over from the frame before.
    std::mt19937 random(seed);
    QImage frame(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return frame;
}

// A folder on a file system of 1 MB of its own (tmpfs), or none where this may not mount one.
class TSmallDisk {
public:
    TSmallDisk()
    {
        // Mounting usually needs special rights. A mount program that cannot be started and one
        // that refuses both give a result other than 0, and Mounted is then false.
        Mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                              QStringLiteral("size=1m"), QStringLiteral("tmpfs"), Folder.path()}) == 0;
    }
    ~TSmallDisk()
    {
        // Unmounted here because the members are destroyed after this body: the temporary folder
        // can be removed only once nothing is mounted on it.
        if (Mounted)
            QProcess::execute(QStringLiteral("umount"), {Folder.path()});
    }
    bool Mounted = false;
    QString Path() const { return Folder.path(); }

private:
    QTemporaryDir Folder;
};

QStringList Entries(const QString& folder)
{
    // Hidden entries are listed so that a temporary file whose name begins with a dot counts as
    // left behind; System adds such things as pipes and broken links.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// What ffprobe says of the movie's one video stream: "width,height,frames,duration".
QString Probe(const QString& path)
{
    QProcess probe;
    // Counting frames makes ffprobe decode the stream rather than believe its header. It prints
    // the stream and the format on separate lines, "64,48,48" and "2.000000"; the line break
    // becomes a space and then a comma, giving "64,48,48,2.000000". If ffprobe does not run, the
    // result is empty and matches no expectation.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=width,height,nb_read_frames:format=duration"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0:nk=1"), path});
    probe.waitForFinished(60000);
    return QString::fromUtf8(probe.readAllStandardOutput()).simplified().replace(QLatin1Char(' '), QLatin1Char(','));
}

// The limits leave room for a palette's colours to differ a little from those drawn.
bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

bool IsBlue(QRgb pixel)
{
    return qBlue(pixel) > 180 && qRed(pixel) < 80 && qGreen(pixel) < 80;
}

bool IsGreen(QRgb pixel)
{
    return qGreen(pixel) > 180 && qRed(pixel) < 80 && qBlue(pixel) < 80;
}

TEST(MovieWriter, FormatsComeFromTheName)
{
    QTemporaryDir folder;
    // A closing slash or a folder that exists means a sequence of pictures, so "frames/" has a
    // format while "turn", which is neither, has none. The case of the ending does not matter.
    const struct {
        QString Path;
        std::optional<TMovieFormat> Format;
    } cases[] = {
        {QStringLiteral("turn.mp4"), TMovieFormat::Mp4},       {QStringLiteral("TURN.MP4"), TMovieFormat::Mp4},
        {QStringLiteral("turn.webm"), TMovieFormat::WebM},     {QStringLiteral("turn.gif"), TMovieFormat::Gif},
        {QStringLiteral("frames/"), TMovieFormat::PngSequence}, {folder.path(), TMovieFormat::PngSequence},
        {QStringLiteral("turn.avi"), std::nullopt},            {QStringLiteral("turn"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovieFormatForPath(c.Path), c.Format) << c.Path.toStdString();
    // The odd height of 855 drops to 854 for MP4, while a GIF keeps it.
    EXPECT_EQ(MovieSizeFor(TMovieFormat::Mp4, QSize(1306, 855)), QSize(1306, 854));
    EXPECT_EQ(MovieSizeFor(TMovieFormat::Gif, QSize(1306, 855)), QSize(1306, 855));
}

TEST(MovieWriter, EncodedMoviesHaveEveryFrameTheirDurationAndAnEvenSize)
{
    ASSERT_TRUE(MovieFormatUnavailableReason(TMovieFormat::Mp4).isEmpty()) << "the test command installs ffmpeg";
    QTemporaryDir folder;
    for (const QString& name : {QStringLiteral("turn.mp4"), QStringLiteral("turn.webm")}) {
        const QString path = folder.filePath(name);
        WriteMovie(path, *MovieFormatForPath(path));
        // The 65 x 49 frames lose a column and a row, and all 48 must be there, lasting 48 / 24 =
        // 2 seconds.
        EXPECT_EQ(Probe(path), QStringLiteral("64,48,48,2.000000")) << name.toStdString();
    }
    EXPECT_EQ(Entries(folder.path()), (QStringList{QStringLiteral("turn.mp4"), QStringLiteral("turn.webm")}))
        << "no temporary file is left beside the movies";
}

TEST(MovieWriter, GifHasEveryFrameWithItsTimeAndTheFramesAsDrawn)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("turn.gif"));
    WriteMovie(path, TMovieFormat::Gif);
    QImageReader reader(path);
    ASSERT_EQ(reader.imageCount(), FrameCount);
    int milliseconds = 0;
    QImage first, middle, last;
    for (int i = 0; i < FrameCount; ++i) {
        const QImage frame = reader.read();
        ASSERT_FALSE(frame.isNull()) << i;
        // GIF delays are whole hundredths of a second, and a frame lasts 4.17 of them. A delay of
        // 4 for each would add up to 1920 ms only, so the total of 2000 asks for some longer ones:
        // 40 frames of 4 and 8 of 5, for example.
        milliseconds += reader.nextImageDelay();
        (i == 0 ? first : i == FrameCount / 2 ? middle : last) = frame;
    }
    EXPECT_EQ(milliseconds, 2000);
    EXPECT_EQ(first.pixel(0, 0), qRgb(0, 0, 0)) << "the background keeps its exact colour";
    EXPECT_TRUE(IsRed(first.pixel(5, 15)));
    // The palette is the whole movie's: colours the first frame lacks keep their own.
    EXPECT_TRUE(IsBlue(middle.pixel(FrameCount / 2 + 5, 15)));
    EXPECT_TRUE(IsGreen(last.pixel(FrameCount - 1 + 5, 15)));
}

TEST(MovieWriter, PngSequenceHoldsOneNumberedPictureAFrame)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("frames/"));
    // Transparent makes WriteMovie draw ARGB32 frames on a clear background. The folder does not
    // exist yet, so the writer has to make it.
    WriteMovie(path, TMovieFormat::PngSequence, {FrameSize, FramesPerSecond, FrameCount, true});
    const QStringList pictures = Entries(folder.filePath(QStringLiteral("frames")));
    ASSERT_EQ(pictures.size(), FrameCount);
    EXPECT_EQ(pictures.first(), QStringLiteral("frame-0001.png"));
    EXPECT_EQ(pictures.last(), QStringLiteral("frame-0048.png"));
    const QImage first(folder.filePath(QStringLiteral("frames/frame-0001.png")));
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << "a transparent background stays transparent";
    EXPECT_TRUE(IsRed(first.pixel(5, 15)));
    // Looks at the parent folder, where a temporary folder used while writing would show.
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("frames")});
}

TEST(MovieWriter, ACancelledOrFailedMovieLeavesNothing)
{
    QTemporaryDir folder;
    for (const QString& name : {QStringLiteral("turn.mp4"), QStringLiteral("turn.gif"), QStringLiteral("frames")}) {
        const QString path = folder.filePath(name);
        {
            // Without its slash, "frames" names no format as long as the folder does not exist, so
            // the slash is added for the lookup alone; Open gets the name without it.
            auto writer = TMovieWriter::Open(path, *MovieFormatForPath(path + (name == QLatin1String("frames") ? "/" : "")),
                                             {FrameSize, FramesPerSecond, FrameCount});
            writer->AddFrame(Frame(0));
            writer->AddFrame(Frame(1));
            EXPECT_THROW(writer->AddFrame(QImage(10, 10, QImage::Format_RGB32)), MovieError)
                << "a frame of the wrong size is refused";
        } // cancelled: destroyed before Finish
        // Has to come after the inner block, since destroying the writer is what removes the
        // unfinished movie.
        EXPECT_EQ(Entries(folder.path()), QStringList()) << name.toStdString();
    }
}

// An encoder that stops taking frames, or never ends once it has them all, holds nothing up for
// long: the movie fails saying so, the encoder is ended, nothing is left.
TEST(MovieWriter, AnEncoderThatStallsIsGivenUpAndLeavesNothing)
{
    struct Row {
        const char* Name;
        const char* Body;
    };
    // With exec the sleep takes over the shell's process id, so Running() asks about the sleep
    // itself. In the second row cat first drains the frames as a child of the shell, and the wait
    // begins only when the input ends.
    const Row rows[] = {
        {"it never reads", "exec sleep 600"},
        {"it reads everything and never ends", "cat > /dev/null; exec sleep 600"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TFakeEncoder encoder(QString::fromUtf8(row.Body));
        QTemporaryDir folder;
        // Frames large enough to fill the pipe between the program and the encoder at once.
        const TMovieSettings settings{QSize(1306, 856), FramesPerSecond, 4};
        // A frame is 1306 * 856 * 4 = 4,471,744 bytes, far more than the 64 KiB a Linux pipe
        // usually holds. Its pixels are left unset, as only their number matters.
        const QImage frame(settings.FrameSize, QImage::Format_RGBX8888);
        try {
            auto writer = TMovieWriter::Open(folder.filePath(QStringLiteral("turn.mp4")), TMovieFormat::Mp4, settings);
            for (int i = 0; i < settings.FrameCount; ++i)
                writer->AddFrame(frame);
            writer->Finish();
            ADD_FAILURE() << "finished";
        } catch (const MovieError& error) {
            // The 1 in the message is the stall time the fake encoder set in the environment.
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("The ffmpeg program took no frame and wrote nothing for 1 seconds"))
                << error.what();
        }
        // The writer was destroyed on the way to the catch, so by now it must have both ended the
        // encoder and waited for it.
        EXPECT_FALSE(encoder.Running());
        EXPECT_EQ(Entries(folder.path()), QStringList());
    }
}

// Cancelled while the encoder is stopped (SIGSTOP): the wait ends with the next slice, the
// encoder is ended with it, and nothing is left.
TEST(MovieWriter, ACancelWhileTheEncoderIsStoppedEndsTheMovieAtOnce)
{
    // The shell stops itself before it reads anything. The stall time is then raised to 600
    // seconds, after the fake's constructor has set it to 1; in the other order the writer would
    // give the encoder up as stalled before the cancel could be seen.
    const TFakeEncoder encoder(QStringLiteral("kill -STOP $$; exec cat > /dev/null"));
    QTemporaryDir folder;
    ::setenv("NEBRIVANTA_ENCODER_STALL_SECONDS", "600", 1);
    int asked = 0;
    TMovieSettings settings{QSize(1306, 856), FramesPerSecond, 100};
    // Says yes four times and no on the fifth. The count must still be 5 at the end, so nobody may
    // ask again after the refusal, not even while the writer is destroyed.
    settings.StillWanted = [&asked] { return ++asked < 5; };
    const QImage frame(settings.FrameSize, QImage::Format_RGBX8888);
    {
        auto writer = TMovieWriter::Open(folder.filePath(QStringLiteral("turn.webm")), TMovieFormat::WebM, settings);
        EXPECT_THROW(
            for (int i = 0; i < settings.FrameCount; ++i) writer->AddFrame(frame), MovieCancelled);
    }
    EXPECT_EQ(asked, 5);
    // A stopped process does not act on a polite SIGTERM until it is continued, so it is gone here
    // only if it was ended by something that works on a stopped one, such as SIGKILL.
    EXPECT_FALSE(encoder.Running());
    EXPECT_EQ(Entries(folder.path()), QStringList());
}

// What the encoder said last is the reason given, read however much it said before, with the
// movie named as chosen; a full disk is said to be one.
TEST(MovieWriter, TheEncodersLastWordsAreTheReason)
{
    struct Row {
        const char* Name;
        const char* Body;
        const char* Start;
        const char* Said;
    };
    // The first script writes 300,000 bytes of warnings before it reads a frame. That overfills a
    // pipe, so the writer has to read the messages while it sends frames, or both would wait for
    // each other. The second quotes "$out", the name the encoder was given. The third says
    // nothing, which leaves the exit code as the only reason to report.
    const Row rows[] = {
        {"after 300 kB of warnings",
         "head -c 300000 /dev/zero | tr '\\0' w | fold -w 100 >&2; cat > /dev/null; echo 'Conversion failed: the last words' >&2; exit 1",
         "The ffmpeg program could not write the movie \"", "Conversion failed: the last words"},
        {"the disk full", "cat > /dev/null; echo \"Error writing to $out: No space left on device\" >&2; exit 1",
         "Cannot write the movie \"", "the disk is full"},
        {"nothing", "cat > /dev/null; exit 3", "The ffmpeg program stopped (exit code 3) before the movie \"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TFakeEncoder encoder(QString::fromUtf8(row.Body));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("turn.mp4"));
        try {
            WriteMovie(path, TMovieFormat::Mp4, {FrameSize, FramesPerSecond, 4});
            ADD_FAILURE() << "written";
        } catch (const MovieError& error) {
            const QString message = QString::fromUtf8(error.what());
            // The path follows the opening words directly, so this also checks that the movie is
            // named as it was chosen.
            EXPECT_TRUE(message.startsWith(row.Start + path)) << error.what();
            EXPECT_TRUE(message.contains(row.Said)) << error.what();
            EXPECT_LE(message.count(QLatin1Char('\n')), 5) << "the last lines only";
            EXPECT_FALSE(message.contains(QLatin1String("/.turn.mp4"))) << "not the temporary file";
        }
        EXPECT_EQ(Entries(folder.path()), QStringList());
    }
}

TEST(MovieWriter, SizesFfmpegRefusesAreRefusedBeforeItStarts)
{
    // An empty text means the size is accepted. The GIF may be larger than the encoded formats
    // because ffmpeg has no part in it.
    EXPECT_EQ(MovieSizeRefusal(TMovieFormat::Mp4, QSize(16254, 16254)), QString());
    EXPECT_EQ(MovieSizeRefusal(TMovieFormat::Gif, QSize(16384, 16384)), QString());
    const QString refusal = MovieSizeRefusal(TMovieFormat::WebM, QSize(16256, 16256));
    EXPECT_TRUE(refusal.startsWith("WebM (VP9) movies cannot be 16256 x 16256 pixels")) << refusal.toStdString();
    const TFakeEncoder encoder(QStringLiteral("exec sleep 600"));
    QTemporaryDir folder;
    // Open itself must throw. No frame is made, which at this size would take 1 GiB at 4 bytes a
    // pixel.
    EXPECT_THROW(TMovieWriter::Open(folder.filePath(QStringLiteral("huge.mp4")), TMovieFormat::Mp4,
                                    {QSize(16384, 16384), FramesPerSecond, 1}),
                 MovieError);
    EXPECT_FALSE(encoder.Running()) << "never started";
    EXPECT_EQ(Entries(folder.path()), QStringList());
}

// A disk that fills while the movie is written: the message names the movie as chosen and says the
// disk is full, whatever the format, and nothing is left on it.
TEST(MovieWriter, AFullDiskNamesTheMovieAndSaysSo)
{
    const TSmallDisk disk;
    if (!disk.Mounted)
        GTEST_SKIP() << "no tmpfs may be mounted here";
    for (const QString& name : {QStringLiteral("noise.mp4"), QStringLiteral("noise.gif"), QStringLiteral("noise/")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = disk.Path() + QLatin1Char('/') + name;
        // Noise in 24-bit colour is 320 * 240 * 3 = 230,400 bytes a frame, about 13.8 MB for the
        // 60 frames, against a disk of 1 MB.
        const TMovieSettings settings{QSize(320, 240), FramesPerSecond, 60};
        try {
            auto writer = TMovieWriter::Open(path, *MovieFormatForPath(path), settings);
            for (int i = 0; i < settings.FrameCount; ++i)
                writer->AddFrame(NoiseFrame(settings.FrameSize, unsigned(i)));
            writer->Finish();
            ADD_FAILURE() << "written";
        } catch (const MovieError& error) {
            const QString message = QString::fromUtf8(error.what());
            // The message names a folder without its closing slash, so cleanPath takes it off
            // "noise/" before comparing. The closing quote is left out because only the start is
            // compared.
            EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write the movie \"%1").arg(QDir::cleanPath(path))))
                << error.what();
            EXPECT_TRUE(message.contains("the disk is full")) << error.what();
        }
        // The next format is written to the same disk, so anything left here would also take away
        // from its space.
        EXPECT_EQ(Entries(disk.Path()), QStringList());
    }
}

TEST(MovieWriter, OutputsThatAreNotRegularFilesAreRefusedAndLinksWrittenThrough)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.gif"));
    // Opening a pipe for writing normally waits until somebody reads from it, and nobody does
    // here, so the refusal has to come before such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(WriteMovie(fifo, TMovieFormat::Gif), MovieError);
    QDir(folder.path()).mkdir(QStringLiteral("full"));
    // The unnamed QFile lasts for this statement only, which is enough to create an empty file and
    // close it.
    QFile(folder.filePath(QStringLiteral("full/kept.txt"))).open(QIODevice::WriteOnly);
    EXPECT_THROW(WriteMovie(folder.filePath(QStringLiteral("full/")), TMovieFormat::PngSequence), MovieError)
        << "a folder that holds files is not filled with frames";

    // A link to a regular file: the file gets the movie, the link stays, the file's mode is kept.
    const QString target = folder.filePath(QStringLiteral("target.gif"));
    QFile(target).open(QIODevice::WriteOnly);
    // Mode 0600 usually differs from what a new file gets, so a target replaced by a fresh file
    // would show in the permissions checked below.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = folder.filePath(QStringLiteral("link.gif"));
    ASSERT_TRUE(QFile::link(target, link));
    WriteMovie(link, TMovieFormat::Gif);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QImageReader(target).imageCount(), FrameCount);
    // Qt reports the rights of the owner and of the current user separately, and here they are the
    // same person, so mode 0600 reads as 0x6600. The mask keeps the read, write and execute bits
    // of owner, user, group and others, so a right given to anybody else would fail the check.
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST(MovieWriter, ANameThatLooksLikeAnOptionOrAProtocolIsJustAFileName)
{
    QTemporaryDir folder;
    // ffmpeg takes "pipe:1" for its standard output unless the name is marked as a file, and
    // ffprobe reads names the same way, hence the "file:" given to Probe below. Field 2, counted
    // from 0, is the number of frames.
    const QString path = folder.filePath(QStringLiteral("pipe:1.mp4"));
    WriteMovie(path, TMovieFormat::Mp4, {FrameSize, FramesPerSecond, 4});
    EXPECT_EQ(Probe(QStringLiteral("file:") + path).section(QLatin1Char(','), 2, 2), QStringLiteral("4"));
}

TEST(MovieWriter, WithoutFfmpegEncodedFormatsAreUnavailableWithTheReason)
{
    // Use only EXPECT checks from here on: an ASSERT that failed would return before the variable
    // is unset, and later tests would find no encoder.
    ASSERT_EQ(::setenv("NEBRIVANTA_FFMPEG", "/nonexistent/ffmpeg", 1), 0);
    const QString reason = MovieFormatUnavailableReason(TMovieFormat::WebM);
    EXPECT_TRUE(reason.contains(QLatin1String("ffmpeg"))) << reason.toStdString();
    // A GIF is written without ffmpeg, so it stays available.
    EXPECT_TRUE(MovieFormatUnavailableReason(TMovieFormat::Gif).isEmpty());
    QTemporaryDir folder;
    EXPECT_THROW(WriteMovie(folder.filePath(QStringLiteral("turn.mp4")), TMovieFormat::Mp4), MovieError);
    EXPECT_EQ(Entries(folder.path()), QStringList());
    ::unsetenv("NEBRIVANTA_FFMPEG");
}

} // namespace
