// The side area: panels beside the view, shown while any of them is.
#include "viewer/window/SideArea.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

TSideArea::TSideArea(QWidget* parent) : QWidget(parent)
{
    Panels = new QVBoxLayout(this);
    Panels->setContentsMargins(0, 0, 0, 0);
    Panels->setSpacing(2);
    setAutoFillBackground(true);
    hide();
}

void TSideArea::AddPanel(QWidget* panel)
{
    panel->hide();
    Panels->addWidget(panel, 1);
    panel->installEventFilter(this);
}

int TSideArea::WidthBeside(int viewWidth) const
{
    int wanted = 0;
    for (int index = 0; index < Panels->count(); ++index)
        if (const QWidget* panel = Panels->itemAt(index)->widget(); panel && !panel->isHidden())
            wanted = std::max(wanted, std::max(panel->sizeHint().width(), panel->minimumSizeHint().width()));
    return std::min(wanted, viewWidth / 2);
}

bool TSideArea::AnyPanelShown() const
{
    for (int index = 0; index < Panels->count(); ++index)
        if (const QWidget* panel = Panels->itemAt(index)->widget(); panel && !panel->isHidden())
            return true;
    return false;
}

void TSideArea::Update()
{
    const bool shown = AnyPanelShown();
    if (shown == isHidden())
        setVisible(shown);
    emit Changed();
}

bool TSideArea::eventFilter(QObject* watched, QEvent* event)
{
    // A panel of this area shown or hidden (told at once, whether the area shows or not), as a
    // layout hears of its widgets.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        Update();
    return QWidget::eventFilter(watched, event);
}

bool TSideArea::event(QEvent* event)
{
    // A panel whose size wishes changed asks its parent (this area) to lay it out again.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        Update();
    return handled;
}
