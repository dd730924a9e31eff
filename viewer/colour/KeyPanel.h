// What the keys beside the view (the colour bar, the size key) share: a translucent dark panel with
// rounded corners, its padding and text, sized in logical pixels and painted in device pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace keypanel {

// Logical pixels.
inline constexpr double Padding = 8;
inline constexpr double TextPixelSize = 12;
inline constexpr double TitleGap = 6;
inline constexpr int CornerRadius = 4;

inline const QColor PanelColour(0, 0, 0, 180);
inline const QColor TextColour(235, 235, 235);

// Logical pixels in device pixels, at least one.
inline int DevicePixels(double logical, double ratio)
{
    return std::max(1, int(std::lround(logical * ratio)));
}

// The ratio a key is painted at: devicePixelRatio where it is one, else 1.
inline double PaintingRatio(double devicePixelRatio)
{
    return devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
}

// A transparent picture of width x height device pixels holding the panel.
inline QImage EmptyPanel(int width, int height, double ratio)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelColour);
    const double radius = CornerRadius * ratio;
    painter.drawRoundedRect(QRectF(0, 0, width, height), radius, radius);
    return picture;
}

} // namespace keypanel
