// The colour bar, painted in device pixels so that its ramp and ticks fall on whole pixels.
#include "colour/ColourBar.h"

#include "colour/KeyPanel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace keypanel;

namespace {

// Logical pixels.
constexpr double RampWidth = 14;
constexpr double RampHeight = 160;
constexpr double TickLength = 5;
constexpr double TickTextGap = 4;
constexpr double LabelGap = 2; // the least room between two tick values

const QColor RangeTextColour(170, 170, 170);

// With Name "Distance" and Unit "Mpc" this gives "Distance (Mpc)"; an empty Unit adds no brackets.
QString TitleOf(const TColourBar& bar)
{
    QString title = QString::fromStdString(bar.Name);
    if (!bar.Unit.empty())
        title += QStringLiteral(" (") + QString::fromStdString(bar.Unit) + QStringLiteral(")");
    return title;
}

} // namespace

// All texts are measured before anything is painted, because the panel's width follows from the
// widest of them. The ramp's pixels are then written directly, and the painter adds the two text
// lines, the tick lines and last the tick values that have room.
TColourBarPicture ColourBarPicture(const TColourBar& bar, double devicePixelRatio, const QFont& font)
{
    const double ratio = PaintingRatio(devicePixelRatio);
    QFont textFont = font;
    // The size is in device pixels because the picture keeps a ratio of 1 until painting is
    // finished, so the painter scales nothing.
    textFont.setPixelSize(DevicePixels(TextPixelSize, ratio));
    const QFontMetricsF metrics(textFont);

    const QString title = TitleOf(bar);
    const std::array<std::string, 2> rangeEnds = RangeTexts(bar.Range);
    const QString rangeText = QString::fromStdString(rangeEnds[0]) + QStringLiteral(" \u2013 ") +
                              QString::fromStdString(rangeEnds[1]);
    const std::vector<double> ticks = NiceTicks(bar.Range, bar.Scale);
    // Labels are looked up by tick index further down, so the texts must stay in step with ticks.
    const std::vector<std::string> tickTexts = TickTexts(ticks, bar.Scale);
    std::vector<QString> labels;
    double widestLabel = 0;
    for (const std::string& text : tickTexts) {
        labels.push_back(QString::fromStdString(text));
        widestLabel = std::max(widestLabel, metrics.horizontalAdvance(labels.back()));
    }

    // Device pixels from here on.
    const int padding = DevicePixels(Padding, ratio);
    const int textHeight = int(std::ceil(metrics.height()));
    const int rampWidth = DevicePixels(RampWidth, ratio);
    const int rampHeight = DevicePixels(RampHeight, ratio);
    const int tickLength = DevicePixels(TickLength, ratio);
    const int tickTextGap = DevicePixels(TickTextGap, ratio);
    const int lineWidth = DevicePixels(1, ratio);
    // The extra half line leaves room for the upper half of a value centred on the ramp's top row.
    // At ratio 1 with a text height of 15 the ramp starts at 8 + 30 + 6 + 7 = 51.
    const int rampTop = padding + 2 * textHeight + DevicePixels(TitleGap, ratio) + textHeight / 2;
    const QRect ramp(padding, rampTop, rampWidth, rampHeight);
    // QRect::right() is the last column inside the ramp, hence the + 1. At ratio 1 that column is
    // 21, so labels start at 22 + 5 + 4 = 31.
    const int labelLeft = ramp.right() + 1 + tickLength + tickTextGap;
    const double widestTitle =
        std::max(metrics.horizontalAdvance(title), metrics.horizontalAdvance(rangeText));
    const int width =
        std::max(padding + int(std::ceil(widestTitle)), labelLeft + int(std::ceil(widestLabel))) + padding;
    const int height = ramp.bottom() + 1 + textHeight / 2 + padding;

    QImage picture = EmptyPanel(width, height, ratio);

    // The ramp, row by row: the top row is place 1, the bottom row place 0.
    for (int row = 0; row < ramp.height(); ++row) {
        // Dividing by the height less one makes both end rows exact: of 160 rows, row 0 gives 1
        // and row 159 gives 0. A ramp of one row takes the middle, which avoids dividing by zero.
        const double place = ramp.height() > 1 ? 1.0 - double(row) / (ramp.height() - 1) : 0.5;
        const QRgb colour = ColourMapColour(bar.Map, place, bar.Flipped);
        // The map's colours are opaque, so they are the same premultiplied and can be written
        // straight into the picture.
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(ramp.top() + row));
        std::fill(line + ramp.left(), line + ramp.left() + ramp.width(), colour);
    }

    QPainter painter(&picture);
    painter.setFont(textFont);
    painter.setPen(TextColour);
    painter.drawText(QRectF(padding, padding, width - padding, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     title);
    painter.setPen(RangeTextColour);
    painter.drawText(QRectF(padding, padding + textHeight, width - padding, textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, rangeText);
    painter.setPen(TextColour);

    // Ticks from the low end up; a value that would touch the one below it is left out, the high
    // end's value being kept in preference to its neighbour.
    std::vector<QRectF> labelBoxes(ticks.size());
    std::vector<bool> shown(ticks.size(), false);
    const double labelGap = LabelGap * ratio;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const std::optional<double> place = ScalePlace(bar.Scale, bar.Range, ticks[i]);
        if (!place)
            continue;
        const double clamped = std::clamp(*place, 0.0, 1.0);
        // Inverse of the ramp loop's row to place: with 160 rows, place 0.5 gives 79.5, rounded to
        // row 80 of the ramp.
        const int row = ramp.top() + int(std::lround((1.0 - clamped) * (ramp.height() - 1)));
        painter.fillRect(QRect(ramp.right() + 1, row - (lineWidth - 1) / 2, tickLength, lineWidth),
                         TextColour);
        labelBoxes[i] = QRectF(labelLeft, row + 0.5 - textHeight / 2.0, widestLabel + 1, textHeight);
        shown[i] = true;
    }
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (!shown[i])
            continue;
        // Boxes share one left edge and width, so only height decides. With a text height of 15
        // and a gap of 2, values need rows at least 17 apart.
        const QRectF box = labelBoxes[i].adjusted(0, -labelGap, 0, labelGap);
        if (!drawn.empty() && labelBoxes[drawn.back()].intersects(box)) {
            if (i + 1 != ticks.size())
                continue;
            // The value below the removed one needs no new test: it already cleared the removed
            // one, and the high end's lies higher still.
            drawn.pop_back();
        }
        drawn.push_back(i);
    }
    for (const std::size_t i : drawn)
        painter.drawText(labelBoxes[i], Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
    painter.end();

    // Set only after painting; set earlier, it would make the painter enlarge sizes that are
    // already in device pixels.
    picture.setDevicePixelRatio(ratio);
    return {picture, ramp};
}
