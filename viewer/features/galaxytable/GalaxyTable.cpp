// The galaxy table's panel, and its link with the model's selection and subset.
#include "viewer/features/galaxytable/GalaxyTable.h"

#include "tables/TableGalaxies.h"
#include "viewer/features/camera/CameraControl.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/galaxytable/GalaxyTableModel.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The flag is set for the life of the guard, and put back as it was.
class TFollowing {
public:
    explicit TFollowing(bool& flag) : Flag(flag), Before(flag) { Flag = true; }
    ~TFollowing() { Flag = Before; }
    TFollowing(const TFollowing&) = delete;
    TFollowing& operator=(const TFollowing&) = delete;

private:
    bool& Flag;
    bool Before;
};

// The panel's content: as wide as a few columns want, however many columns the table has (the
// side area gives it at most half the view, and the table scrolls sideways).
constexpr int MaxNameColumnWidth = 220; // pixels, when the names are first measured

class TTablePanelContent : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {TGalaxyTable::PanelWidth, 320}; }
};

} // namespace

std::vector<TExtraColumn> TableColumnsOf(const TViewer& viewer)
{
    return TableColumnsOf(viewer.Attributes(), viewer.LiveGalaxyCount());
}

std::vector<TExtraColumn> TableColumnsOf(const GalaxyAttributes& attributes, int count)
{
    std::vector<TExtraColumn> columns;
    if (attributes.RowOfGalaxy.size() < std::size_t(count))
        return columns;
    for (std::size_t column = 0; column < attributes.ColumnCount(); ++column) {
        const TableColumn& heading = attributes.Column(column);
        TExtraColumn extra{QString::fromStdString(heading.Name), QString::fromStdString(heading.Unit)};
        for (int galaxy = 0; galaxy < count; ++galaxy) {
            const TableCell& cell = attributes.Cell(galaxy, column);
            if (heading.Kind == ColumnKind::Number)
                extra.Numbers.push_back(cell.Missing ? std::numeric_limits<double>::quiet_NaN() : cell.Number);
            else
                extra.Texts.append(QString::fromStdString(cell.Written));
        }
        columns.push_back(std::move(extra));
    }
    return columns;
}

TGalaxyTable::TGalaxyTable(TViewer& viewer, TMainShell& shell, TGalaxySelection& selection, TCameraControl& camera)
    : QObject(&shell), Viewer(viewer), Shell(shell), Selection(selection), Camera(camera)
{
    Model = new TGalaxyTableModel(this);
    Sorted = new TGalaxyTableFilter(*Model, this);

    Panel = new QDockWidget(QStringLiteral("Galaxy Table"), &Shell);
    Panel->setObjectName(QStringLiteral("GalaxyTable"));
    auto* content = new TTablePanelContent(Panel);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    NameFilter = new QLineEdit(content);
    NameFilter->setObjectName(QStringLiteral("TableFilter"));
    NameFilter->setPlaceholderText(QStringLiteral("Filter by name"));
    NameFilter->setClearButtonEnabled(true);
    View = new QTableView(content);
    View->setObjectName(QStringLiteral("GalaxyRows"));
    View->setModel(Sorted);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->setWordWrap(false);
    View->setAlternatingRowColors(true);
    // Rows of one fixed height and columns sized by hand: nothing measures 5,800 rows while scrolling.
    View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    View->verticalHeader()->setDefaultSectionSize(View->fontMetrics().height() + 6);
    View->verticalHeader()->hide();
    View->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    View->horizontalHeader()->setDefaultSectionSize(110);
    // A heading wider than its column shows its start, cut with "…", as the cells do (centred, it lost
    // both ends: "ght ascension (").
    View->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    View->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    View->horizontalHeader()->setStretchLastSection(true);
    View->setSortingEnabled(true);
    View->sortByColumn(-1, Qt::AscendingOrder); // file order until a column is chosen
    layout->addWidget(NameFilter);
    layout->addWidget(View, 1);
    Panel->setWidget(content);
    // Beside the view with the other panels: the strip above keeps the window's whole width. Of the
    // height the panels leave free, the table takes a double share: it is the one that lists.
    Shell.AddSidePanel(Panel);
    if (auto* panels = Panel->parentWidget() ? qobject_cast<QBoxLayout*>(Panel->parentWidget()->layout()) : nullptr)
        panels->setStretchFactor(Panel, 2);

    QAction* show = Panel->toggleViewAction();
    show->setText(QStringLiteral("Galaxy &Table"));
    show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    show->setStatusTip(QStringLiteral("List the shown set's galaxies, to sort, filter and select"));
    Shell.AddAction(TMainShell::TMenu::View, show);

    connect(NameFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        {
            TFollowing following(Following);
            Sorted->SetNameFilter(text);
        }
        FollowSubset();
    });
    connect(View->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TGalaxyTable::TakeTableSelection);
    // A sort keeps the rows selected; the current one stays in view.
    connect(View->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { View->scrollTo(View->currentIndex()); });

    connect(&Viewer, &TViewer::SetShown, this, &TGalaxyTable::ShowShownSet);
    connect(&Viewer, &TViewer::SetFreeing, this, [this] {
        TFollowing following(Following);
        Model->ShowSet(nullptr);
    });
    connect(&Viewer, &TViewer::SubsetChanged, this, &TGalaxyTable::FollowSubset);
    connect(&Viewer, &TViewer::SelectionChanged, this, &TGalaxyTable::FollowSelection);
    if (Viewer.LiveGalaxyCount() > 0 && Viewer.GalaxyExists(0))
        ShowShownSet();
}

QAction* TGalaxyTable::ShowAction() const
{
    return Panel->toggleViewAction();
}

int TGalaxyTable::GalaxyInRow(int row) const
{
    return Sorted->GalaxyAt(Sorted->index(row, 0));
}

void TGalaxyTable::ShowShownSet()
{
    {
        TFollowing following(Following);
        Model->ShowSet(&Viewer.Galaxies);
        Model->SetExtraColumns(TableColumnsOf(Viewer));
        // Long names are cut rather than pushing every other column out of the panel.
        View->resizeColumnToContents(TGalaxyTableModel::NameColumn);
        View->setColumnWidth(TGalaxyTableModel::NameColumn,
                             std::min(View->columnWidth(TGalaxyTableModel::NameColumn), MaxNameColumnWidth));
    }
    FollowSubset();
}

void TGalaxyTable::FollowSubset()
{
    TFollowing following(Following);
    QItemSelection rows;
    const int last = Sorted->columnCount() - 1;
    const auto take = [&](int first, int end) {
        if (first >= 0 && last >= 0)
            rows.select(Sorted->index(first, 0), Sorted->index(end - 1, last));
    };
    if (!Viewer.Subset().empty()) {
        // Runs of neighbouring rows as one range each.
        int runStart = -1;
        const int count = Sorted->rowCount();
        for (int row = 0; row < count; ++row) {
            const bool member = Viewer.InSubset(GalaxyInRow(row));
            if (member && runStart < 0)
                runStart = row;
            if (!member && runStart >= 0) {
                take(runStart, row);
                runStart = -1;
            }
        }
        if (runStart >= 0)
            take(runStart, count);
    } else if (Viewer.Selected() >= 0) {
        const QModelIndex shown = Sorted->mapFromSource(Model->index(Viewer.Selected(), 0));
        if (shown.isValid())
            take(shown.row(), shown.row() + 1);
    }
    View->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void TGalaxyTable::FollowSelection(int galaxy)
{
    if (galaxy >= 0) {
        const QModelIndex shown = Sorted->mapFromSource(Model->index(galaxy, 0));
        if (shown.isValid()) {
            TFollowing following(Following);
            View->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
            View->scrollTo(shown);
        }
    }
    if (Viewer.Subset().empty())
        FollowSubset();
}

void TGalaxyTable::TakeTableSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (Following)
        return;
    // The subset as it was, less the rows let go, with the rows selected now: members hidden by the
    // quick filter stay.
    std::vector<int> subset = Viewer.Subset();
    std::vector<int> dropped;
    for (const QModelIndex& index : deselected.indexes())
        dropped.push_back(Sorted->GalaxyAt(index));
    std::sort(dropped.begin(), dropped.end());
    std::erase_if(subset, [&dropped](int galaxy) { return std::binary_search(dropped.begin(), dropped.end(), galaxy); });
    const QModelIndexList rows = View->selectionModel()->selectedRows();
    for (const QModelIndex& index : rows)
        subset.push_back(Sorted->GalaxyAt(index));
    for (const QModelIndex& index : selected.indexes())
        subset.push_back(Sorted->GalaxyAt(index));
    std::sort(subset.begin(), subset.end());
    subset.erase(std::unique(subset.begin(), subset.end()), subset.end());
    if (subset.size() >= 2) {
        Viewer.SetSubset(std::move(subset));
        return;
    }
    // One row is the selected galaxy, not a subset.
    Viewer.SetSubset({});
    if (subset.size() == 1 && subset.front() != Viewer.Selected()) {
        Selection.Select(subset.front());
        Camera.ShowGalaxy(subset.front());
    }
}
