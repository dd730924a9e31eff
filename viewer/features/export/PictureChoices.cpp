// The size and look controls of the picture and movie dialogs.
#include "viewer/features/export/PictureChoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Sizes of their own a picture is often wanted at: a screen's, a projector's, a video's.
constexpr struct {
    QSize Pixels;
    const char* Name;
} CommonPictureSizes[] = {{{1920, 1080}, "Full HD"}, {{3840, 2160}, "4K UHD"}};

} // namespace

// The order matters: the list is filled first, then Pixels() reads its current entry to prefill
// the spin boxes, and the signals are connected last, so that filling sends no Changed. A ratio of
// zero or less counts as 1, since it would otherwise make every multiple of the view empty.
TPictureSizeChoice::TPictureSizeChoice(QWidget* parent, QSize viewSize, double ratio, TFor what)
    : QObject(parent), ViewSize(viewSize), Ratio(ratio > 0 ? ratio : 1)
{
    Sizes = new QComboBox(parent);
    Sizes->setObjectName(QStringLiteral("Scale"));
    const auto pixelsText = [](QSize pixels) {
        return QStringLiteral("%1 x %2 pixels").arg(pixels.width()).arg(pixels.height());
    };
    // Each entry's data: the multiple of the view (a double), or the pixels (a QSize); the custom
    // size has none.
    std::vector<double> multiples;
    if (what == TFor::Movie)
        multiples.push_back(0.5);
    multiples.insert(multiples.end(), std::begin(ExportScales), std::end(ExportScales));
    for (const double multiple : multiples) {
        const QSize pixels = TimesTheView(multiple);
        // A view without an area yields no multiples at all; the list then begins with the fixed
        // sizes, and the first of them is current.
        if (!FitsPictureSide(pixels) || pixels.isEmpty())
            continue;
        const QString times = multiple == 0.5 ? QStringLiteral("\u00BD") : QString::number(multiple);
        Sizes->addItem(QStringLiteral("%1 x the view  (%2)").arg(times, pixelsText(pixels)), multiple);
        // The combo box makes its first entry current by itself, which in a movie's list is half
        // the view; this moves the choice to the view's own size.
        if (multiple == 1)
            Sizes->setCurrentIndex(Sizes->count() - 1);
    }
    for (const auto& common : CommonPictureSizes)
        Sizes->addItem(QStringLiteral("%1  (%2)").arg(pixelsText(common.Pixels), QLatin1String(common.Name)),
                       common.Pixels);
    // Having no data is what marks this entry: the handler below and Pixels() both test for it.
    Sizes->addItem(QStringLiteral("Custom size"));
    // Width and Height are still null here, but the current entry is a multiple or a fixed size,
    // so Pixels() does not reach them.
    const QSize shown = Pixels();
    const auto side = [parent](const QString& name, int value) {
        auto* box = new QSpinBox(parent);
        box->setObjectName(name);
        // Set before the value: a spin box starts with a maximum of 99 and would cut 1920 down to
        // it.
        box->setRange(1, MaxPictureSide);
        box->setValue(value);
        box->setSuffix(QStringLiteral(" px"));
        box->setVisible(false);
        return box;
    };
    Width = side(QStringLiteral("CustomWidth"), shown.width());
    Height = side(QStringLiteral("CustomHeight"), shown.height());
    connect(Sizes, &QComboBox::currentIndexChanged, this, [this] {
        const bool custom = !Sizes->currentData().isValid();
        Width->setVisible(custom);
        Height->setVisible(custom);
        emit Changed();
    });
    for (QSpinBox* box : {Width, Height})
        connect(box, &QSpinBox::valueChanged, this, &TPictureSizeChoice::Changed);
}

void TPictureSizeChoice::AddTo(QGridLayout& grid)
{
    QWidget* parent = Sizes->parentWidget();
    auto* row = new QHBoxLayout;
    row->addWidget(Sizes, 1);
    row->addWidget(Width);
    row->addWidget(Height);
    const int at = grid.rowCount();
    grid.addWidget(new QLabel(QStringLiteral("Size:"), parent), at, 0);
    grid.addLayout(row, at, 1);
}

void TPictureSizeChoice::ApplyTo(TPictureOptions& options) const
{
    options.Pixels = Pixels();
}

QSize TPictureSizeChoice::Pixels() const
{
    // The type tells the kinds of entry apart: a QSize is taken as it is, no data means the spin
    // boxes, and a double is a multiple of the view.
    const QVariant chosen = Sizes->currentData();
    if (chosen.typeId() == QMetaType::QSize)
        return chosen.toSize();
    if (!chosen.isValid())
        return QSize(Width->value(), Height->value());
    return TimesTheView(chosen.toDouble());
}

// Rounds to whole pixels twice. A view 801 wide at ratio 1.25 gives 1001.25, so 1001, and 2 x
// makes 2002; multiplying 801 by 2.5 at once would give 2002.5, rounded to 2003, which is not
// twice the size listed for 1 x.
QSize TPictureSizeChoice::TimesTheView(double multiple) const
{
    // The view's own pixels first, as the screen shows them, so that 2 x is twice as many.
    TPictureOptions options;
    options.Scale = Ratio;
    const QSize pixels = PictureFrameFor(ViewSize, options).Pixels;
    return QSize(int(std::lround(pixels.width() * multiple)), int(std::lround(pixels.height() * multiple)));
}

TPictureLookChoice::TPictureLookChoice(QWidget* parent) : QObject(parent)
{
    Background = new QComboBox(parent);
    Background->setObjectName(QStringLiteral("Background"));
    Background->addItem(QStringLiteral("Black, as the view"), int(TPictureBackground::Black));
    Background->addItem(QStringLiteral("White, for print"), int(TPictureBackground::White));
    Background->addItem(QStringLiteral("Transparent"), int(TPictureBackground::Transparent));
    Legend = new QCheckBox(QStringLiteral("Legend"), parent);
    Legend->setObjectName(QStringLiteral("Legend"));
    Title = new QCheckBox(QStringLiteral("Title"), parent);
    Title->setObjectName(QStringLiteral("Title"));
    Caption = new QCheckBox(QStringLiteral("Caption"), parent);
    Caption->setObjectName(QStringLiteral("Caption"));
    for (QCheckBox* box : {Legend, Title, Caption})
        box->setChecked(true);
}

void TPictureLookChoice::AddTo(QGridLayout& grid)
{
    QWidget* parent = Background->parentWidget();
    // Read once, before anything is added: the grid's row count grows with the first widget, so
    // both rows are placed from this value.
    int row = grid.rowCount();
    grid.addWidget(new QLabel(QStringLiteral("Background:"), parent), row, 0);
    grid.addWidget(Background, row, 1);
    auto* shown = new QHBoxLayout;
    for (QCheckBox* box : {Legend, Title, Caption})
        shown->addWidget(box);
    shown->addStretch();
    grid.addWidget(new QLabel(QStringLiteral("Show:"), parent), row + 1, 0);
    grid.addLayout(shown, row + 1, 1);
}

TPictureOptions TPictureLookChoice::Options() const
{
    // Scale stays 1 and Pixels empty: the size is for TPictureSizeChoice::ApplyTo to add.
    TPictureOptions options;
    options.Background = TPictureBackground(Background->currentData().toInt());
    options.Legend = Legend->isChecked();
    options.Title = Title->isChecked();
    options.Caption = Caption->isChecked();
    return options;
}
