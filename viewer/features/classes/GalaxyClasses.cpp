// The classes panel and the legend rows clicked in the view.
#include "viewer/features/classes/GalaxyClasses.h"

#include "viewer/features/shell/MainShell.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>
#include <QDockWidget>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <vector>

namespace {

// A legend row reaches half its pitch above and below its centre, and from its sphere's left edge
// to its text's right end (the legend's layout: SceneBuilder's PlaceLegendRows).
constexpr float RowHalfHeight = 13.5f; // pixels
constexpr float SphereRadius = 9;      // pixels
constexpr int SwatchSide = 12;         // pixels, of the colour in the list

QIcon Swatch(TAlphaColor colour)
{
    // The picture has 24 by 24 real pixels at a ratio of 2, so the painter works in 12 by 12 units
    // and the disc stays sharp on dense screens. The ratio is set before the painter opens, as it
    // fixes the painter's units. The disc is inset by 1 on each side to leave room for its
    // outline.
    QPixmap picture(2 * SwatchSide, 2 * SwatchSide);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawEllipse(QRectF(1, 1, SwatchSide - 2, SwatchSide - 2));
    return QIcon(picture);
}

} // namespace

// Both ways to hide a class, the list and the legend in the view, end in the model's
// SetClassHidden. The way back is by signals: ListClasses rebuilds the rows when the set or the
// colouring changes, as names, counts and swatches may differ, while ShowHidden only updates boxes
// and emphasis when classes are shown or hidden.
TGalaxyClasses::TGalaxyClasses(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    Panel = new QDockWidget(QStringLiteral("Classes"), &Shell);
    Panel->setObjectName(QStringLiteral("Classes"));
    Rows = new QListWidget(Panel);
    Rows->setObjectName(QStringLiteral("ClassRows"));
    Rows->setSelectionMode(QAbstractItemView::NoSelection);
    // A long class is cut at the panel's edge, whole in its tip.
    Rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Rows->setTextElideMode(Qt::ElideMiddle);
    Panel->setWidget(Rows);
    Shell.AddSidePanel(Panel);
    QAction* show = Panel->toggleViewAction();
    show->setText(QStringLiteral("C&lasses"));
    show->setStatusTip(QStringLiteral("List the classes of the legend with their counts, to show or hide each"));
    Shell.AddAction(TMainShell::TMenu::View, show);

    // A click anywhere on a row turns its class on or off. On the box the box turns itself (and the
    // list tells no press of it), elsewhere the click turns the box.
    connect(Rows, &QListWidget::itemPressed, this, [this] { BoxTurned = false; });
    connect(Rows, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!BoxTurned)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // Cleared last, because setCheckState above runs the itemChanged handler, which sets the
        // flag again.
        BoxTurned = false;
    });
    connect(Rows, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (Listing)
            return;
        // Tells a following itemClicked that the box has turned already; without it the click
        // would turn it straight back.
        BoxTurned = true;
        // The item's place in the list is taken as its legend row, so the list must keep the
        // legend's order, with no sorting and no extra items.
        if (!Viewer.Busy())
            Viewer.SetClassHidden(Rows->row(item), item->checkState() != Qt::Checked);
    });

    Input = ViewInputTarget(Form);
    if (Input)
        Input->installEventFilter(this);
    connect(&Viewer, &TViewer::SetShown, this, &TGalaxyClasses::ListClasses);
    connect(&Viewer, &TViewer::SetFreed, this, &TGalaxyClasses::ListClasses);
    connect(&Viewer, &TViewer::ColouringChanged, this, &TGalaxyClasses::ListClasses);
    connect(&Viewer, &TViewer::ClassesShownChanged, this, &TGalaxyClasses::ShowHidden);
    ListClasses();
}

QAction* TGalaxyClasses::ShowAction() const
{
    return Panel->toggleViewAction();
}

void TGalaxyClasses::ListClasses()
{
    // Adding items and setting their boxes emits itemChanged; the flag keeps the handler from
    // writing these states back into the model.
    Listing = true;
    Rows->clear();
    std::vector<int> counts(std::size_t(Viewer.LiveLegendCount()), 0);
    // A galaxy whose class lies outside the legend's rows is counted nowhere, which also keeps the
    // index within counts.
    for (const int galaxy : Viewer.LiveGalaxyIndices())
        if (const int row = Viewer.ClassOf(galaxy); row >= 0 && row < int(counts.size()))
            ++counts[std::size_t(row)];
    for (const int row : Viewer.LiveLegendIndices()) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)")
                                             .arg(QString::fromStdString(Viewer.Galaxies.LegendTexts[std::size_t(row)]))
                                             .arg(counts[std::size_t(row)]),
                                         Rows);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setToolTip(item->text() + QStringLiteral(": click to hide its galaxies, again to show them"));
        item->setCheckState(Viewer.ClassHidden(row) ? Qt::Unchecked : Qt::Checked);
        // The swatch takes the sphere's own colour, else its material's diffuse colour, else an
        // opaque grey; a row without a sphere gets no icon.
        if (const TSphere* sphere = Viewer.LegendSpheres[std::size_t(row)].get())
            item->setIcon(Swatch(sphere->OwnColor().value_or(sphere->MaterialSource() ? sphere->MaterialSource()->Diffuse()
                                                                                      : TAlphaColor(0xFF808080))));
    }
    // Lowered before ShowHidden, which raises and lowers the flag itself. It is a plain bool, not
    // a counter, so a nested call would end the guard early.
    Listing = false;
    ShowHidden();
}

void TGalaxyClasses::ShowHidden()
{
    Listing = true;
    for (const int row : Viewer.LiveLegendIndices()) {
        const bool hidden = Viewer.ClassHidden(row);
        // The list may have no item at this row; the legend's sphere and text are still brought up
        // to date.
        if (QListWidgetItem* item = Rows->item(row))
            item->setCheckState(hidden ? Qt::Unchecked : Qt::Checked);
        const TEmphasis emphasis = hidden ? TEmphasis::Dimmed : TEmphasis::Normal;
        if (TSphere* sphere = Viewer.LegendSpheres[std::size_t(row)].get())
            sphere->SetEmphasis(emphasis);
        if (TText3D* text = Viewer.LegendLabels[std::size_t(row)].get())
            text->SetEmphasis(emphasis);
    }
    Listing = false;
}

void TGalaxyClasses::Toggle(int legendRow)
{
    // Changes only the model. The list and the legend's emphasis follow through ShowHidden,
    // connected to ClassesShownChanged.
    Viewer.SetClassHidden(legendRow, !Viewer.ClassHidden(legendRow));
}

std::optional<int> TGalaxyClasses::LegendRowAt(QPointF framePoint) const
{
    for (const int row : Viewer.LiveLegendIndices()) {
        const TSphere* sphere = Viewer.LegendSpheres[std::size_t(row)].get();
        const TText3D* text = Viewer.LegendLabels[std::size_t(row)].get();
        if (!sphere || !text || !sphere->VisibleInScene())
            continue;
        const float left = sphere->Position.X() - SphereRadius;
        // The text's position is its middle, hence half the width. With a sphere at x 20 and a
        // text at x 80, 100 wide, the row reaches from 11 to 130. The lower edge below is
        // exclusive, so a point on the border of two touching rows belongs to one of them only.
        const float right = std::max(sphere->Position.X() + SphereRadius, text->Position.X() + text->Width() / 2);
        const float y = sphere->Position.Y();
        if (framePoint.x() >= left && framePoint.x() <= right && framePoint.y() >= y - RowHalfHeight &&
            framePoint.y() < y + RowHalfHeight)
            return row;
    }
    return std::nullopt;
}

bool TGalaxyClasses::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Input)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Qt sends the second press of a quick pair as a double click; treating it as a press lets two
    // fast clicks toggle twice.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A plain left press on a legend row is the row's; the camera and the selection never see it.
        if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier || Viewer.Busy())
            return false;
        // A press off the legend empties PressedRow, so its moves and release pass on to the view.
        PressedRow = LegendRowAt(ViewPointToFrame(Form, mouse->position()));
        return PressedRow.has_value();
    }
    if (!PressedRow)
        return false;
    // While a row is held the moves are swallowed, so that the camera does not start a drag whose
    // press it was not given.
    if (type == QEvent::MouseMove)
        return true;
    // Another button's release is swallowed too, and the row stays held until the left one comes
    // up.
    if (mouse->button() != Qt::LeftButton)
        return true;
    const int pressed = *PressedRow;
    PressedRow.reset();
    // Only a release on the row that was pressed toggles it; sliding off before letting go cancels
    // the click. The release is consumed either way, as the press was.
    if (LegendRowAt(ViewPointToFrame(Form, mouse->position())) == pressed && !Viewer.Busy())
        Toggle(pressed);
    return true;
}
