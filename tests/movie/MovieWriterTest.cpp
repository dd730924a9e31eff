/*
 * Draws a short synthetic movie, writes it through TMovieWriter in each format, and reads the
 * result back with ffprobe or Qt's image classes to check size, frame count, timing and colours.
 * Frames go from Frame through WriteMovie, which opens a writer, adds them in order and finishes
 * it. Each test that writes has its own temporary folder, so an exact listing of that folder also
 * shows files left behind. The encoded formats need ffmpeg, and reading them back needs ffprobe.
 */
#include "viewer/movie/MovieWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// 48 frames at 24 a second last 2 seconds. The expected durations, the probe text and the name
// frame-0048.png below are written out from these numbers, so they change together.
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
    // The square spans x from i to i + 15 and y from 10 to 25. In the last frame, i = 47, it ends
    // at x = 62, still inside the 65 columns. The tests sample at (i + 5, 15), five pixels in from
    // its left and top edges.
    painter.fillRect(i, 10, 16, 16,
                     i == 0 ? QColor(255, 0, 0) : i == FrameCount - 1 ? QColor(0, 255, 0) : QColor(0, 0, 255));
    return frame;
}

// Exceptions from the writer pass straight through, so tests can expect MovieError around the
// whole call. With fewer than 48 frames none is green, because Frame compares with the constant
// and not with settings.
void WriteMovie(const QString& path, TMovieFormat format, TMovieSettings settings = {FrameSize, FramesPerSecond, FrameCount})
{
    auto writer = TMovieWriter::Open(path, format, settings);
    for (int i = 0; i < settings.FrameCount; ++i)
        writer->AddFrame(Frame(i, settings.Transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    writer->Finish();
}

QStringList Entries(const QString& folder)
{
    // Hidden and System are listed too, so that a dot file or a pipe left behind would show. QDir
    // sorts by name unless told otherwise, which the tests rely on for the order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// What ffprobe says of the movie's one video stream: "width,height,frames,duration".
QString Probe(const QString& path)
{
    QProcess probe;
    // With -count_frames ffprobe decodes the stream and counts what it reads, so the number
    // doesn't rest on what the file's header claims.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=width,height,nb_read_frames:format=duration"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0:nk=1"), path});
    probe.waitForFinished(60000);
    // ffprobe prints the stream and the duration on separate lines. Simplifying turns the line
    // break into a space, then a comma: "64,48,48" and "2.000000" become one string. If ffprobe
    // doesn't start, the result is empty and the comparison fails.
    return QString::fromUtf8(probe.readAllStandardOutput()).simplified().replace(QLatin1Char(' '), QLatin1Char(','));
}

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
    // An odd side goes down by one for MP4, 855 to 854, and the even 1306 stays. GIF keeps both.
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
    // The last image is overwritten by every frame other than the first and the middle one, so it
    // ends as frame 47.
    QImage first, middle, last;
    for (int i = 0; i < FrameCount; ++i) {
        const QImage frame = reader.read();
        ASSERT_FALSE(frame.isNull()) << i;
        milliseconds += reader.nextImageDelay();
        (i == 0 ? first : i == FrameCount / 2 ? middle : last) = frame;
    }
    // GIF delays are whole hundredths of a second, and 1/24 s is about 4.17 of them. A constant 4
    // would add up to 1920 ms and a constant 5 to 2400, so the delays must vary to reach 2000.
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
    WriteMovie(path, TMovieFormat::PngSequence, {FrameSize, FramesPerSecond, FrameCount, true});
    const QStringList pictures = Entries(folder.filePath(QStringLiteral("frames")));
    // Stops here on a wrong count, since first() and last() must not be called on an empty list.
    ASSERT_EQ(pictures.size(), FrameCount);
    EXPECT_EQ(pictures.first(), QStringLiteral("frame-0001.png"));
    EXPECT_EQ(pictures.last(), QStringLiteral("frame-0048.png"));
    const QImage first(folder.filePath(QStringLiteral("frames/frame-0001.png")));
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << "a transparent background stays transparent";
    EXPECT_TRUE(IsRed(first.pixel(5, 15)));
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("frames")});
}

TEST(MovieWriter, ACancelledOrFailedMovieLeavesNothing)
{
    QTemporaryDir folder;
    for (const QString& name : {QStringLiteral("turn.mp4"), QStringLiteral("turn.gif"), QStringLiteral("frames")}) {
        const QString path = folder.filePath(name);
        {
            // The name "frames" has no ending and no such folder exists yet, so a slash is added
            // for the format lookup alone. Open gets the path without it.
            auto writer = TMovieWriter::Open(path, *MovieFormatForPath(path + (name == QLatin1String("frames") ? "/" : "")),
                                             {FrameSize, FramesPerSecond, FrameCount});
            writer->AddFrame(Frame(0));
            writer->AddFrame(Frame(1));
            EXPECT_THROW(writer->AddFrame(QImage(10, 10, QImage::Format_RGB32)), MovieError)
                << "a frame of the wrong size is refused";
        } // cancelled: destroyed before Finish
        // Checked after the block, because the writer's destructor has to run before the folder
        // can be empty again.
        EXPECT_EQ(Entries(folder.path()), QStringList()) << name.toStdString();
    }
}

TEST(MovieWriter, OutputsThatAreNotRegularFilesAreRefusedAndLinksWrittenThrough)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.gif"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(WriteMovie(fifo, TMovieFormat::Gif), MovieError);
    QDir(folder.path()).mkdir(QStringLiteral("full"));
    // The temporary QFile closes at the end of the statement and leaves an empty file, enough to
    // make the folder count as filled.
    QFile(folder.filePath(QStringLiteral("full/kept.txt"))).open(QIODevice::WriteOnly);
    EXPECT_THROW(WriteMovie(folder.filePath(QStringLiteral("full/")), TMovieFormat::PngSequence), MovieError)
        << "a folder that holds files is not filled with frames";

    // A link to a regular file: the file gets the movie, the link stays, the file's mode is kept.
    const QString target = folder.filePath(QStringLiteral("target.gif"));
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = folder.filePath(QStringLiteral("link.gif"));
    ASSERT_TRUE(QFile::link(target, link));
    WriteMovie(link, TMovieFormat::Gif);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QImageReader(target).imageCount(), FrameCount);
    // Qt reports the owner's bits and those of the user running the test separately, so mode 0600
    // appears as two pairs. The mask covers group and others too, which must have none.
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST(MovieWriter, ANameThatLooksLikeAnOptionOrAProtocolIsJustAFileName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pipe:1.mp4"));
    WriteMovie(path, TMovieFormat::Mp4, {FrameSize, FramesPerSecond, 4});
    // The third field of the probe is the frame count. The file: prefix makes ffprobe take the
    // rest as a path, colon included.
    EXPECT_EQ(Probe(QStringLiteral("file:") + path).section(QLatin1Char(','), 2, 2), QStringLiteral("4"));
}

TEST(MovieWriter, WithoutFfmpegEncodedFormatsAreUnavailableWithTheReason)
{
    // The environment belongs to the whole process, so the variable is removed again at the end
    // for tests that run later.
    ASSERT_EQ(::setenv("NEBRIVANTA_FFMPEG", "/nonexistent/ffmpeg", 1), 0);
    const QString reason = MovieFormatUnavailableReason(TMovieFormat::WebM);
    EXPECT_TRUE(reason.contains(QLatin1String("ffmpeg"))) << reason.toStdString();
    EXPECT_TRUE(MovieFormatUnavailableReason(TMovieFormat::Gif).isEmpty());
    QTemporaryDir folder;
    EXPECT_THROW(WriteMovie(folder.filePath(QStringLiteral("turn.mp4")), TMovieFormat::Mp4), MovieError);
    EXPECT_EQ(Entries(folder.path()), QStringList());
    ::unsetenv("NEBRIVANTA_FFMPEG");
}

} // namespace
