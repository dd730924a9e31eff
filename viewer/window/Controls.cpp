// The toolbar's 2D controls: buttons, labels, the set selector, the progress bar, colour boxes, the
// float-valued track bar, fixed-size groups and the flow layout that rows them up.
#include "viewer/window/Controls.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The slider under a track bar moves in hundredths of a unit: fine enough for a drag to reach
// every two-decimal value the value labels show, coarse enough to keep within int.
constexpr double SliderStepsPerUnit = 100;

int SliderPosition(double value)
{
    return int(std::lround(value * SliderStepsPerUnit));
}

} // namespace

TButton::TButton(QWidget* parent, const QString& text) : QPushButton(text, parent)
{
    // The toolbar's buttons are as small as 25 x 15 pixels: a style's own minimum would not fit.
    setMinimumSize(0, 0);
    setFocusPolicy(Qt::TabFocus);
}

void TButton::ShowState(bool on)
{
    setCheckable(true);
    setChecked(on);
    // Pressed alone is a slightly darker shade in most styles, hard to tell at a glance: a button
    // that is on takes the colour the strip's boxes show while what they stand for is active.
    QPalette look;
    if (on)
        look.setColor(QPalette::Button, QColor::fromRgba(claLightblue));
    setPalette(look);
}

void TButton::nextCheckState()
{
    // The state follows what the click changed, not the click itself.
}

TLabel::TLabel(QWidget* parent, const QString& text, Qt::Alignment alignment) : QLabel(text, parent)
{
    setAlignment(alignment);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
}

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setOrientation(Qt::Horizontal);
    setTextVisible(false);
}

TColorBox::TColorBox(QWidget* parent, TAlphaColor color) : QWidget(parent), BoxColor(color)
{
}

void TColorBox::SetColor(TAlphaColor color)
{
    if (color == BoxColor)
        return;
    BoxColor = color;
    update();
}

void TColorBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(BoxColor));
}

TTrackBar::TTrackBar(QWidget* parent) : QWidget(parent), Slider(new QSlider(Qt::Horizontal, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Slider);
    Slider->setRange(SliderPosition(MinValue), SliderPosition(MaxValue));
    Slider->setValue(SliderPosition(CurrentValue));
    // Only a move the user makes reaches here: code that moves the slider sets Syncing first.
    connect(Slider, &QSlider::valueChanged, this, [this](int position) {
        if (Syncing)
            return;
        const double value = std::clamp(position / SliderStepsPerUnit, MinValue, MaxValue);
        if (value == CurrentValue)
            return;
        CurrentValue = value;
        emit Changed();
    });
}

void TTrackBar::SetRange(double min, double max)
{
    if (std::isnan(min) || std::isnan(max) || min > max)
        return;
    MinValue = min;
    MaxValue = max;
    const double clamped = std::clamp(CurrentValue, MinValue, MaxValue);
    const bool changed = clamped != CurrentValue;
    CurrentValue = clamped;
    Syncing = true;
    Slider->setRange(SliderPosition(MinValue), SliderPosition(MaxValue));
    Slider->setValue(SliderPosition(CurrentValue));
    Syncing = false;
    if (changed)
        emit Changed();
}

void TTrackBar::SetValue(double value)
{
    // A value that is not a number has no place on the bar; taking it would carry NaN into the
    // camera or the pivot and blank the view. The bar keeps what it has.
    if (std::isnan(value))
        return;
    value = std::clamp(value, MinValue, MaxValue);
    if (value == CurrentValue)
        return;
    CurrentValue = value;
    Syncing = true;
    Slider->setValue(SliderPosition(value));
    Syncing = false;
    emit Changed();
}

TLayout::TLayout(QWidget* parent, int width, int height) : QWidget(parent)
{
    setFixedSize(width, height);
}

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The strip that holds the groups has a fixed height and takes the window's width; the layout
    // must not push a minimum size onto it.
    setSizeConstraint(QLayout::SetNoConstraint);
}

TFlowLayout::~TFlowLayout()
{
    for (QLayoutItem* item : Items)
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    Items.push_back(item);
}

int TFlowLayout::count() const
{
    return int(Items.size());
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? Items[std::size_t(index)] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = Items[std::size_t(index)];
    Items.erase(Items.begin() + index);
    return item;
}

QSize TFlowLayout::sizeHint() const
{
    // All items in one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : Items) {
        const QSize size = item->sizeHint();
        width += size.width();
        height = std::max(height, size.height());
    }
    return {width, height};
}

QSize TFlowLayout::minimumSize() const
{
    // One item per row: as narrow as the widest item.
    QSize size;
    for (const QLayoutItem* item : Items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

int TFlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

// Places the items at their size hints, left to right, starting a new row when the next item
// would reach past the right edge (an item wider than the whole row still gets a row of its own).
// Returns the height the rows take.
int TFlowLayout::Arrange(const QRect& rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem* item : Items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        if (x > rect.x() && x + size.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight - rect.y();
}
