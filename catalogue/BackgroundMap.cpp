// The background map: its description file, the arithmetic that lays its picture under the base
// grid, and the cut of the picture to the grid's square.
#include "catalogue/BackgroundMap.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/DistanceUnits.h"
#include "catalogue/NumberText.h"
#include "catalogue/TextExcerpt.h"
#include "catalogue/TextLineReader.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Half the side of the base grid, in scene units.
constexpr double GridHalfSpan = 25;
// Pixel offsets beyond this cannot touch a picture of MaxMapPictureSide pixels; keeping them this
// small keeps every later sum inside int.
constexpr double MaxPixelOffset = 1 << 30;

// File content in a message: a short clean excerpt, however long the value.
std::string Quoted(std::string_view text) { return QuotedExcerpt(text, '\''); }

std::string WholeNumberText(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

long long ParseWholeNumber(std::string_view value, const std::string& descriptionPath, int line)
{
    const std::optional<long long> number = ParseInteger(value);
    if (!number)
        throw CatalogueError(Quoted(value) + " is not a valid integer value", descriptionPath, line);
    return *number;
}

// Rounds half to even (nearbyint under the default rounding mode).
double RoundHalfEven(double value) { return std::nearbyint(value); }

std::string PictureFormatOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff"}) {
        if (extension == known)
            return extension;
    }
    return {};
}

// What Qt's picture reader may allocate for one picture, in MB: a picture of the largest side the
// preparation takes, decoded at 8 bytes a pixel (16 bits a channel, the widest form Qt reads into),
// so that no picture within the side limit is refused for its memory.
constexpr int PictureAllocationLimitMb =
    int((static_cast<long long>(MaxMapPictureSide) * MaxMapPictureSide * 8 + (1 << 20) - 1) >> 20);

QImage LoadPicture(const std::string& path)
{
    const auto fail = [&path](const std::string& why) -> CatalogueError {
        return CatalogueError("Cannot load picture \"" + path + "\". " + why, path);
    };
    const std::string format = PictureFormatOf(path);
    if (format.empty())
        throw fail("Its name does not end in .bmp, .jpg, .jpeg, .png, .gif, .tif or .tiff");
    // Missing, a folder, a pipe, a device or unreadable: said before the picture reader sees it,
    // as the reader only says that it could not read.
    if (const std::string why = WhyNotReadable(path, std::numeric_limits<std::size_t>::max()); !why.empty())
        throw fail(why);

    // The format comes from the name, as the description promises; the content is not sniffed.
    QImageReader reader(QString::fromStdString(path), QByteArray(format.c_str()));
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(PictureAllocationLimitMb);
    const QSize size = reader.size();
    if (size.width() > MaxMapPictureSide || size.height() > MaxMapPictureSide)
        throw fail("It is " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                   " pixels; the limit is " + std::to_string(MaxMapPictureSide) + " pixels a side");
    QImage picture;
    try {
        picture = reader.read();
    } catch (const std::bad_alloc&) {
        throw fail("There is not enough memory for it");
    }
    if (picture.isNull())
        throw fail("It is not a " + format + " picture that can be read: " + reader.errorString().toStdString());
    return picture;
}

} // namespace

BackgroundMapDescription ParseBackgroundMapDescription(std::string_view text, const std::string& descriptionPath)
{
    TextLineReader reader(text, TextEncoding::Utf8OrUtf16Bom);
    for (int line = 1; line <= 4; ++line)
        reader.ReadLine();
    const auto nextValue = [&reader] { return TrimTrailing(LineValue(reader.ReadLine())); };

    BackgroundMapDescription description;
    description.PictureName = nextValue();            // 5
    description.Unit = ParseDistanceUnit(nextValue()); // 6
    nextValue();                                       // 7: the map's coordinate system, unused

    const std::string_view sideText = nextValue(); // 8
    description.Side = ParseWholeNumber(sideText, descriptionPath, 8);
    if (description.Side < 1)
        throw CatalogueError("The map side on line 8 of \"" + descriptionPath +
                                 "\" must be at least 1 pixel, not " + TextExcerpt(sideText),
                             descriptionPath, 8);

    const std::string_view scaleText = nextValue(); // 9
    const std::optional<double> scale = ParseFloat(scaleText);
    if (!scale)
        throw CatalogueError(Quoted(scaleText) + " is not a valid floating point value", descriptionPath, 9);
    if (!std::isfinite(*scale) || *scale <= 0)
        throw CatalogueError("The map scale on line 9 of \"" + descriptionPath +
                                 "\" must be a positive finite number, not " + TextExcerpt(scaleText),
                             descriptionPath, 9);
    description.Scale = *scale;

    description.SunFromTop = ParseWholeNumber(nextValue(), descriptionPath, 10);
    description.SunFromLeft = ParseWholeNumber(nextValue(), descriptionPath, 11);
    return description;
}

BackgroundMapLayout ComputeBackgroundMapLayout(const SceneFitState& fit, const BackgroundMapDescription& description,
                                               const std::string& descriptionPath)
{
    const auto fail = [&descriptionPath](const std::string& what) {
        throw CatalogueError("The map of \"" + descriptionPath + "\" " + what, descriptionPath);
    };
    const double k = fit.SceneScale;
    if (!std::isfinite(k) || k <= 0)
        fail("cannot be laid under a scene whose scale is not a positive finite number");

    // Display units per pixel; equal units take line 9 unchanged.
    double s = description.Scale;
    if (description.Unit != fit.DisplayUnit)
        s = ConvertDistance(s, description.Unit, fit.DisplayUnit);
    if (!std::isfinite(s) || s <= 0)
        fail("has a scale that is no positive finite number in " + DistanceUnitName(fit.DisplayUnit) +
             " per pixel");

    // The base grid's edges in the display unit: centred on the middle of the set's x and y ranges.
    const double xMax = (GridHalfSpan / k + fit.MinX) + (fit.MaxX - fit.MinX) / 2;
    const double xMin = (-GridHalfSpan / k + fit.MinX) + (fit.MaxX - fit.MinX) / 2;
    const double yMax = (GridHalfSpan / k + fit.MinY) + (fit.MaxY - fit.MinY) / 2;
    const double yMin = (-GridHalfSpan / k + fit.MinY) + (fit.MaxY - fit.MinY) / 2;

    // The picture's edges from the Sun, in the display unit: its top towards +x, its left towards +y.
    const double n = static_cast<double>(description.Side);
    const double t = static_cast<double>(description.SunFromTop);
    const double l = static_cast<double>(description.SunFromLeft);
    const double side = n * s;
    const double top = t * s;
    const double bottom = ((n - t) * -1) * s;
    const double left = l * s;
    const double right = ((n - l) * -1) * s;

    double marginTop = top - xMax;
    double marginBottom = bottom - xMin;
    double marginLeft = left - yMax;
    double marginRight = right - yMin;
    if (!std::isfinite(marginTop) || !std::isfinite(marginBottom) || !std::isfinite(marginLeft) ||
        !std::isfinite(marginRight))
        fail("cannot be laid under the base grid: its edges lie too far away");

    BackgroundMapLayout layout;
    double sourceSide = side;
    double padding = 0; // pixels
    // An edge exactly on a picture edge counts as outside: then the padded path runs with no padding.
    layout.GridInsidePicture = marginTop > 0 && marginLeft > 0 && marginBottom < 0 && marginRight < 0;
    if (!layout.GridInsidePicture) {
        // The largest distance by which the grid reaches beyond the picture, padded on every side
        // so the canvas stays square with the picture in its middle.
        double overhang = 0;
        if (marginTop < 0)
            overhang = std::fabs(marginTop);
        if (marginLeft < 0 && std::fabs(marginLeft) > overhang)
            overhang = std::fabs(marginLeft);
        if (marginBottom > 0 && marginBottom > overhang)
            overhang = marginBottom;
        if (marginRight > 0 && marginRight > overhang)
            overhang = marginRight;
        sourceSide = side + overhang * 2;
        marginTop += overhang;
        marginBottom -= overhang;
        marginLeft += overhang;
        marginRight -= overhang;
        padding = RoundHalfEven(overhang / s);
        const double canvasSide = padding * 2 + n;
        if (!(canvasSide <= MaxMapPictureSide))
            fail("would need a padded picture of " + WholeNumberText(canvasSide) +
                 " pixels a side to cover the base grid; the limit is " + std::to_string(MaxMapPictureSide));
        layout.Padding = static_cast<int>(padding);
        layout.SourceLimit = description.Side;
    }

    // The crop in canvas pixels (the canvas is the picture itself in case 1). The canvas holds the
    // picture at (padding, padding), so moving the crop by the padding takes it from the picture
    // directly, and the canvas itself never has to be made.
    const double rows = RoundHalfEven((sourceSide - (marginTop - marginBottom)) / s);
    const double columns = RoundHalfEven((sourceSide - (marginLeft - marginRight)) / s);
    const double cropLeft = RoundHalfEven(marginLeft / s) - padding;
    const double cropTop = RoundHalfEven(marginTop / s) - padding;
    if (!(rows >= 1 && columns >= 1))
        fail("gives the base grid less than one pixel");
    if (!(rows <= MaxMapPictureSide && columns <= MaxMapPictureSide))
        fail("would need a picture of " + WholeNumberText(std::max(rows, columns)) +
             " pixels a side to cover the base grid; the limit is " + std::to_string(MaxMapPictureSide));
    if (!(std::fabs(cropLeft) <= MaxPixelOffset && std::fabs(cropTop) <= MaxPixelOffset))
        fail("cannot be laid under the base grid: its edges lie too far away");
    layout.Rows = static_cast<int>(rows);
    layout.Columns = static_cast<int>(columns);
    layout.Left = static_cast<int>(cropLeft);
    layout.Top = static_cast<int>(cropTop);
    return layout;
}

QImage CutMapPicture(const QImage& loaded, const BackgroundMapLayout& layout)
{
    // RGB32 pixels are ARGB32 pixels with alpha 255 already: such a picture is read as it is, not
    // converted into a second copy of its whole size.
    const QImage source =
        loaded.format() == QImage::Format_RGB32 ? loaded : loaded.convertToFormat(QImage::Format_ARGB32);
    QImage picture(layout.Columns, layout.Rows, QImage::Format_ARGB32);
    if (source.isNull() || picture.isNull())
        return {};
    picture.fill(Qt::transparent);

    // Copy row by row what lies inside both the readable source area and the new picture.
    const long long sourceWidth = std::min<long long>(source.width(), layout.SourceLimit);
    const long long sourceHeight = std::min<long long>(source.height(), layout.SourceLimit);
    const long long firstColumn = std::max<long long>(0, -static_cast<long long>(layout.Left));
    const long long endColumn = std::min<long long>(layout.Columns, sourceWidth - layout.Left);
    const long long firstRow = std::max<long long>(0, -static_cast<long long>(layout.Top));
    const long long endRow = std::min<long long>(layout.Rows, sourceHeight - layout.Top);
    if (firstColumn >= endColumn)
        return picture;
    const std::size_t rowBytes = static_cast<std::size_t>(endColumn - firstColumn) * sizeof(QRgb);
    for (long long y = firstRow; y < endRow; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(y + layout.Top)));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(static_cast<int>(y)));
        std::memcpy(to + firstColumn, from + firstColumn + layout.Left, rowBytes);
    }
    return picture;
}

void PrepareBackgroundMap(const SceneFitState& fit, const std::string& programDirectory, GalaxySet& set)
{
    try {
        set.BackgroundMapPicture = QImage();
        const std::string& descriptionPath = set.BackgroundMapFile;
        const BackgroundMapDescription description =
            ParseBackgroundMapDescription(ReadFileBytes(descriptionPath, MaxShortTextFileBytes), descriptionPath);
        const BackgroundMapLayout layout = ComputeBackgroundMapLayout(fit, description, descriptionPath);

        const std::string picturePath = programDirectory + description.PictureName;
        QImage picture;
        try {
            picture = CutMapPicture(LoadPicture(picturePath), layout);
        } catch (const std::bad_alloc&) {
        }
        if (picture.isNull())
            throw CatalogueError("Not enough memory for the map picture of \"" + descriptionPath + "\"",
                                 descriptionPath);
        set.BackgroundMapPicture = std::move(picture);
    } catch (...) {
        set.HasBackgroundMap = false;
        set.BackgroundMapPicture = QImage();
        throw;
    }
}
