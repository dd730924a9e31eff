// The range filter's dialog and its clearing.
#include "viewer/features/subsets/RangeFilter.h"

#include "catalogue/GalaxyQuantities.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ShownText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int BoundDecimals = 6; // of the filter's bounds

} // namespace

TFilterByRange::TFilterByRange(TViewer& viewer, TMainShell& shell) : QObject(&shell), Viewer(viewer), Shell(shell)
{
    auto* filter = new QAction(QStringLiteral("&Filter by Range..."), this);
    filter->setStatusTip(QStringLiteral("Dim or hide the galaxies whose value of a quantity lies outside a range"));
    connect(filter, &QAction::triggered, this, &TFilterByRange::AskForFilter);
    Shell.AddAction(TMainShell::TMenu::View, filter);
    ClearFilter = new QAction(QStringLiteral("&Clear Filter"), this);
    connect(ClearFilter, &QAction::triggered, this, [this] { Viewer.SetFilter(std::nullopt); });
    Shell.AddAction(TMainShell::TMenu::View, ClearFilter);
    const auto update = [this] { ClearFilter->setEnabled(Viewer.Filter().has_value()); };
    connect(&Viewer, &TViewer::FilterChanged, this, update);
    update();
}

void TFilterByRange::AskForFilter()
{
    if (Filter) {
        Filter->show();
        Filter->raise();
        return;
    }
    Filter = new QDialog(&Shell);
    Filter->setObjectName(QStringLiteral("RangeFilter"));
    Filter->setWindowTitle(QStringLiteral("Filter by Range"));
    auto* form = new QFormLayout(Filter);
    auto* quantity = new QComboBox(Filter);
    quantity->setObjectName(QStringLiteral("Quantity"));
    // The shown set's quantities, its table's numeric columns among them, by their keys.
    const auto offerQuantities = [this, quantity] {
        const QString chosen = quantity->currentData().toString();
        const QSignalBlocker blocker(quantity);
        quantity->clear();
        for (const TOfferedQuantity& each : Viewer.OfferedQuantities())
            quantity->addItem(ShownName(QString::fromStdString(each.Name)), QString::fromStdString(each.Key));
        quantity->setCurrentIndex(std::max(0, quantity->findData(chosen)));
    };
    offerQuantities();
    connect(&Viewer, &TViewer::SetShown, Filter, offerQuantities);
    const auto bound = [this](const QString& name) {
        auto* box = new QDoubleSpinBox(Filter);
        box->setObjectName(name);
        box->setDecimals(BoundDecimals);
        box->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        return box;
    };
    QDoubleSpinBox* minimum = bound(QStringLiteral("Minimum"));
    QDoubleSpinBox* maximum = bound(QStringLiteral("Maximum"));
    auto* hide = new QCheckBox(QStringLiteral("Hide what lies outside (dim it otherwise)"), Filter);
    hide->setObjectName(QStringLiteral("HideOutside"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Filter);
    form->addRow(QStringLiteral("Quantity"), quantity);
    form->addRow(QStringLiteral("From"), minimum);
    form->addRow(QStringLiteral("To"), maximum);
    form->addRow(hide);
    form->addRow(buttons);

    const auto valuesOf = [this, quantity] {
        return Viewer.Quantity(quantity->currentData().toString().toStdString())
            .value_or(TQuantityValues{{}, {}, {}, std::vector<std::optional<double>>(std::size_t(Viewer.LiveGalaxyCount()))});
    };
    // A quantity chosen offers its whole range, from its least to its greatest value.
    const auto offerRange = [valuesOf, minimum, maximum] {
        const TQuantityValues values = valuesOf();
        double least = std::numeric_limits<double>::infinity();
        double greatest = -least;
        for (const std::optional<double>& value : values.Values)
            if (value) {
                least = std::min(least, *value);
                greatest = std::max(greatest, *value);
            }
        // Rounded outwards at the boxes' decimals, so that the least and the greatest stay inside.
        const double scale = std::pow(10.0, BoundDecimals);
        minimum->setValue(std::isfinite(least) ? std::floor(least * scale) / scale : 0);
        maximum->setValue(std::isfinite(greatest) ? std::ceil(greatest * scale) / scale : 0);
    };
    connect(quantity, &QComboBox::currentIndexChanged, Filter, offerRange);
    connect(&Viewer, &TViewer::SetShown, Filter, offerRange);
    offerRange();
    connect(buttons, &QDialogButtonBox::rejected, Filter, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, Filter, [this, valuesOf, quantity, minimum, maximum, hide] {
        TQuantityValues values = valuesOf();
        TViewer::TRangeFilter filter;
        filter.Name = quantity->currentText();
        if (!values.Unit.empty())
            filter.Name += QStringLiteral(" (%1)").arg(QString::fromStdString(values.Unit));
        filter.Minimum = std::min(minimum->value(), maximum->value());
        filter.Maximum = std::max(minimum->value(), maximum->value());
        filter.HideOutside = hide->isChecked();
        filter.Values = std::move(values.Values);
        Viewer.SetFilter(std::move(filter));
        Filter->accept();
    });
    Filter->show();
}
