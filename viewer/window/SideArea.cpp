// The side area: panels beside the view, shown while any of them is, their heights shared by a splitter.
#include "viewer/window/SideArea.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TSideArea::TSideArea(QWidget* parent) : QSplitter(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("SidePanels"));
    setChildrenCollapsible(false);
    setHandleWidth(4);
    setAutoFillBackground(true);
    hide();
}

void TSideArea::AddPanel(QWidget* panel)
{
    // In a page of its own that shows while it does: a splitter is no wider than its narrowest
    // child may be, and a panel of fixed width would make the area so.
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    panel->hide();
    layout->addWidget(panel);
    page->hide();
    addWidget(page);
    setStretchFactor(count() - 1, 1);
    panel->installEventFilter(this);
}

QWidget* TSideArea::PanelOf(int index) const
{
    const QLayout* page = widget(index)->layout();
    return page && page->count() > 0 ? page->itemAt(0)->widget() : nullptr;
}

int TSideArea::WidthBeside(int viewWidth) const
{
    int wanted = 0;
    for (int index = 0; index < count(); ++index)
        if (const QWidget* panel = PanelOf(index); panel && !panel->isHidden())
            wanted = std::max(wanted, std::max(panel->sizeHint().width(), panel->minimumSizeHint().width()));
    return std::min(wanted, viewWidth * 2 / 5);
}

bool TSideArea::AnyPanelShown() const
{
    for (int index = 0; index < count(); ++index)
        if (const QWidget* panel = PanelOf(index); panel && !panel->isHidden())
            return true;
    return false;
}

void TSideArea::Update()
{
    const bool shown = AnyPanelShown();
    if (shown == isHidden())
        setVisible(shown);
    // The height is shared out among the panels shown now, not at the next layout.
    refresh();
    emit Changed();
}

void TSideArea::MakeRoomFor(QWidget* page)
{
    // The panel just opened gets the height it asks for (at least an equal part) as far as the
    // others can give it, down to their smallest heights; they keep the rest in the proportions
    // they had. The person's handles take over from there.
    QList<int> heights = sizes();
    std::vector<int> others;
    int open = 0;
    for (int index = 0; index < count(); ++index) {
        if (widget(index)->isHidden()) {
            heights[index] = 0;
            continue;
        }
        ++open;
        if (widget(index) != page)
            others.push_back(index);
    }
    const int room = height() - handleWidth() * std::max(0, open - 1);
    int othersSmallest = 0, othersExtra = 0;
    for (const int index : others) {
        const int smallest = widget(index)->minimumSizeHint().height();
        othersSmallest += smallest;
        othersExtra += std::max(0, heights[index] - smallest);
    }
    const int wanted = std::max(page->sizeHint().height(), room / std::max(1, open));
    const int given = std::max(page->minimumSizeHint().height(), std::min(wanted, room - othersSmallest));
    int spare = std::max(0, room - given - othersSmallest);
    for (std::size_t i = 0; i < others.size(); ++i) {
        const int index = others[i];
        const int smallest = widget(index)->minimumSizeHint().height();
        const int extra = std::max(0, heights[index] - smallest);
        const int share = i + 1 == others.size() ? spare
                          : othersExtra > 0      ? int(std::lround(double(spare) * extra / othersExtra))
                                                 : spare / int(others.size() - i);
        heights[index] = smallest + std::min(share, spare);
        spare -= std::min(share, spare);
    }
    heights[indexOf(page)] = given;
    setSizes(heights);
}

bool TSideArea::eventFilter(QObject* watched, QEvent* event)
{
    // A panel of this area shown or hidden (told at once, whether the area shows or not), as a
    // layout hears of its widgets.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        if (auto* panel = qobject_cast<QWidget*>(watched); panel && panel->parentWidget())
            panel->parentWidget()->setVisible(event->type() == QEvent::ShowToParent);
        Update();
        if (event->type() == QEvent::ShowToParent)
            MakeRoomFor(static_cast<QWidget*>(watched)->parentWidget());
    }
    return QSplitter::eventFilter(watched, event);
}

bool TSideArea::event(QEvent* event)
{
    // A panel whose size wishes changed asks its page, and the page this area, to lay it out again.
    const bool handled = QSplitter::event(event);
    if (event->type() == QEvent::LayoutRequest)
        Update();
    return handled;
}
