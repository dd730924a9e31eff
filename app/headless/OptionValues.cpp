// Reading the values of --scale, --size, --background, --animation, --fps, --frames, --seconds and
// of a --movie path.
#include "app/headless/OptionValues.h"

#include "viewer/window/ErrorReporting.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace {

// The limit is inclusive, and ParseMovieSeconds uses it in both its check and its message, so the
// two stay in step.
constexpr double MostSeconds = 3600;

// It must never return: ParsePictureBackground and ParseMovieAnimation end in this call with no
// return after it, and MovieFormatOrFail reads its optional straight after it.
[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

int WholeNumber(const QString& text, const QString& option, int low, int high)
{
    bool number = false;
    const int value = text.toInt(&number);
    // The flag covers empty text, "2.5" and numbers too big for int; the limits themselves are
    // accepted. The user's text goes in last, since a "%1" inside it would otherwise be filled by
    // a later arg().
    if (!number || value < low || value > high)
        Fail(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                 .arg(option)
                 .arg(low)
                 .arg(high)
                 .arg(BoundedMessageText(text, 40)));
    return value;
}

} // namespace

int ParseExportScale(const QString& text)
{
    bool number = false;
    const int scale = text.toInt(&number);
    // Being a number is not enough: the value must be in ExportScales. The message spells its
    // choices out, so a change to that list needs a change there too.
    if (!number || std::find(std::begin(ExportScales), std::end(ExportScales), scale) == std::end(ExportScales))
        Fail(QStringLiteral("--scale takes 1, 2 or 4, not \"%1\"").arg(text));
    return scale;
}

TPictureBackground ParsePictureBackground(const QString& text)
{
    // The match is exact and case-sensitive, so "Black" falls through to Fail.
    if (text == QStringLiteral("black"))
        return TPictureBackground::Black;
    if (text == QStringLiteral("white"))
        return TPictureBackground::White;
    if (text == QStringLiteral("transparent"))
        return TPictureBackground::Transparent;
    Fail(QStringLiteral("--background takes black, white or transparent, not \"%1\"").arg(BoundedMessageText(text, 40)));
}

QSize ParseExportSize(const QString& text)
{
    // Five digits at most keep each side at 99999 or less, so toInt cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const QSize size = match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    // Text that does not match left a default QSize, which is -1 by -1 and counts as empty, as
    // does "0x600"; one test refuses both.
    if (size.isEmpty() || !FitsPictureSide(size))
        Fail(QStringLiteral("--size takes WIDTHxHEIGHT in pixels, each 1 to %1, not \"%2\"").arg(MaxPictureSide).arg(text));
    return size;
}

TMovieMotion ParseMovieAnimation(const QString& text)
{
    if (text == QStringLiteral("spin"))
        return TMovieMotion::Spin;
    if (text == QStringLiteral("rock"))
        return TMovieMotion::Rock;
    if (text == QStringLiteral("zoom"))
        return TMovieMotion::Zoom;
    if (text == QStringLiteral("grid"))
        return TMovieMotion::Grid;
    Fail(QStringLiteral("--animation takes spin, rock, zoom or grid, not \"%1\"").arg(BoundedMessageText(text, 40)));
}

int ParseMovieFramesPerSecond(const QString& text)
{
    return WholeNumber(text, QStringLiteral("--fps"), 1, MostMovieFramesPerSecond);
}

int ParseMovieFrameCount(const QString& text)
{
    return WholeNumber(text, QStringLiteral("--frames"), 1, MostMovieFrames);
}

double ParseMovieSeconds(const QString& text)
{
    bool number = false;
    const double seconds = text.toDouble(&number);
    if (!number || !(seconds > 0) || seconds > MostSeconds)
        Fail(QStringLiteral("--seconds takes a time over 0 and up to %1 seconds, not \"%2\"")
                 .arg(MostSeconds)
                 .arg(BoundedMessageText(text, 40)));
    return seconds;
}

TMovieFormat MovieFormatOrFail(const QString& path)
{
    const std::optional<TMovieFormat> format = MovieFormatForPath(path);
    if (!format)
        Fail(QStringLiteral("Cannot tell what movie to make of \"%1\": end the name in .mp4, .webm or .gif, or in / "
                            "for a folder of PNG pictures")
                 .arg(BoundedMessageText(QDir::toNativeSeparators(path), 200)));
    return *format;
}
