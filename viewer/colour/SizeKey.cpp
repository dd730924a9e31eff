// The size key, painted in device pixels.
#include "colour/SizeKey.h"

#include "colour/KeyPanel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cmath>

using namespace keypanel;

namespace {

// Logical pixels.
constexpr double LargestSphere = 24;
constexpr double SmallestSphere = 3;
constexpr double RowGap = 4;
constexpr double ValueGap = 8;

const QColor SphereLight(250, 250, 250);
const QColor SphereShade(120, 120, 120);

} // namespace

// The first loop fixes every row's sphere and value text and finds the widest value; only then is
// the panel's size known and the picture made. The painting loops reuse those stored rectangles,
// which are also returned in Entries.
TSizeKeyPicture SizeKeyPicture(const TSizeKey& key, double devicePixelRatio, const QFont& font)
{
    const double ratio = PaintingRatio(devicePixelRatio);
    QFont textFont = font;
    textFont.setPixelSize(DevicePixels(TextPixelSize, ratio));
    const QFontMetricsF metrics(textFont);
    const TQuantitySizing& sizing = key.Sizing;
    // No data range is worked out here: without a typed range the values shown come from a default
    // TValueRange.
    const TValueRange range = sizing.TypedRange.value_or(TValueRange{});

    QString title = QStringLiteral("Size: ") + QString::fromStdString(key.Name);
    if (!key.Unit.empty())
        title += QStringLiteral(" (") + QString::fromStdString(key.Unit) + QStringLiteral(")");

    // From the high end down; a range of one value has one sphere.
    std::vector<double> places{1.0, 0.5, 0.0};
    // Three rows would only repeat the same value.
    if (range.Low == range.High)
        places = {0.5};
    // Both diameters are compared, since nothing here makes the second the larger. The tiny floor
    // prevents a division by zero when both are 0.
    const double largest = std::max({sizing.SmallestDiameter, sizing.LargestDiameter, 1e-6f});
    const int padding = DevicePixels(Padding, ratio);
    const int textHeight = int(std::ceil(metrics.height()));
    const int column = DevicePixels(LargestSphere, ratio);
    const int rowGap = DevicePixels(RowGap, ratio);
    const int rowHeight = std::max(column, textHeight);

    TSizeKeyPicture made;
    std::vector<QString> values;
    double widestValue = 0;
    int top = padding + textHeight + DevicePixels(TitleGap, ratio);
    for (const double place : places) {
        TSizeKeyPicture::TEntry entry;
        entry.Value = ValueAtPlace(sizing.Scale, range, place);
        const double share = SizedDiameter(sizing, place) / largest;
        // For diameters 1 to 3 with area following value, place 0.5 gives 2.24 / 3 of a 24 pixel
        // column, so 18 pixels, and place 0 gives 8. Spheres under the minimum are raised to it
        // and are then no longer to scale.
        const int side = std::max(DevicePixels(SmallestSphere, ratio), int(std::lround(share * column)));
        // Centred in its column and row, so spheres of different sizes line up above one another.
        entry.Sphere = QRect(padding + (column - side) / 2, top + (rowHeight - side) / 2, side, side);
        made.Entries.push_back(entry);
        values.push_back(QString::fromStdString(RangeEndText(entry.Value)));
        widestValue = std::max(widestValue, metrics.horizontalAdvance(values.back()));
        top += rowHeight + rowGap;
    }
    const int valueLeft = padding + column + DevicePixels(ValueGap, ratio);
    const int width = std::max(padding + int(std::ceil(metrics.horizontalAdvance(title))),
                               valueLeft + int(std::ceil(widestValue))) + padding;
    // The loop added a gap after the last row too, which is taken off again.
    const int height = top - rowGap + padding;

    made.Picture = EmptyPanel(width, height, ratio);
    QPainter painter(&made.Picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const TSizeKeyPicture::TEntry& entry : made.Entries) {
        // Lit from the top left, as the scene's spheres are.
        const QRectF sphere(entry.Sphere);
        // The light's centre sits a fifth of the sphere's size up and left, 4 pixels each way for
        // a sphere 20 wide. Points further from it than the radius keep the shade colour.
        QRadialGradient shading(sphere.center() - QPointF(sphere.width(), sphere.height()) / 5, sphere.width() / 2);
        shading.setColorAt(0, SphereLight);
        shading.setColorAt(1, SphereShade);
        painter.setBrush(shading);
        painter.drawEllipse(sphere);
    }
    painter.setFont(textFont);
    painter.setPen(TextColour);
    painter.drawText(QRectF(padding, padding, width - padding, textHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    for (std::size_t i = 0; i < made.Entries.size(); ++i) {
        const QRect& sphere = made.Entries[i].Sphere;
        // The text is centred on its sphere's middle pixel row, the 0.5 moving from that row's top
        // edge to its centre.
        painter.drawText(QRectF(valueLeft, sphere.center().y() + 0.5 - textHeight / 2.0, widestValue + 1, textHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, values[i]);
    }
    painter.end();
    // The ratio comes last, as everything above was laid out and painted in device pixels.
    made.Picture.setDevicePixelRatio(ratio);
    return made;
}
