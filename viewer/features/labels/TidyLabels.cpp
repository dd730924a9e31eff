// The tidy-labels switch: the menu entry, the remembered choice and the galaxies' ranks.
#include "viewer/features/labels/TidyLabels.h"

#include "render/SceneView.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"

#include <QAction>
#include <QSettings>

#include <algorithm>
#include <unordered_map>

TTidyLabels::TTidyLabels(TViewer& viewer, TMainShell& shell) : QObject(&shell), Viewer(viewer), Form(shell.Form())
{
    Action = new QAction(QStringLiteral("&Tidy Labels"), this);
    Action->setCheckable(true);
    Action->setShortcut(Qt::CTRL | Qt::Key_L);
    Action->setStatusTip(QStringLiteral("Show the galaxies' labels so that none covers another"));
    shell.AddAction(TMainShell::TMenu::View, Action);
    connect(Action, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(QLatin1String(SettingKey), on);
        Apply();
    });
    // The selected and the hovered galaxy's labels are placed first.
    connect(&Viewer, &TViewer::SelectionChanged, this, &TTidyLabels::Apply);
    connect(&Viewer, &TViewer::HoverChanged, this, &TTidyLabels::Apply);
    // A new set brings new labels to rank; a freed one takes its labels away.
    connect(&Viewer, &TViewer::SetShown, this, &TTidyLabels::Apply);
    connect(&Viewer, &TViewer::SetFreed, this, &TTidyLabels::Apply);
    // The strip's band is known once the window is laid out on the screen: checked as frames come.
    if (Form.Viewport)
        connect(Form.Viewport, &TSceneView::frameSwapped, this, [this] {
            if (ExcludedTop() != AppliedExcludedTop)
                Apply();
        });
    Action->setChecked(QSettings().value(QLatin1String(SettingKey), false).toBool());
}

float TTidyLabels::ExcludedTop() const
{
    // The toolbar strip hides the top of the frame the view is projected into: no tidied label
    // goes under it (frame point = view point + FrameOffset).
    if (!Form.Layer3D1 || !Form.Layer3D1->isVisible())
        return 0;
    const QPoint stripBottom = Form.Layer3D1->mapTo(&Form, QPoint(0, Form.Layer3D1->height()));
    return float(std::max(0, Form.Viewport->mapFrom(&Form, stripBottom).y() + Form.Viewport->FrameOffset().y()));
}

TLabelRanks TTidyLabels::LabelRanks(const TViewer& viewer, const TText3D* favoured, const TText3D* alsoFavoured)
{
    TLabelRanks ranks;
    ranks.reserve(std::size_t(viewer.LiveGalaxyCount()));
    viewer.ForEachLiveGalaxy(viewer.GalaxyLabels, [&](const TText3D& label, int index) {
        if (viewer.Galaxies.LabelModes[std::size_t(index)] == Always)
            ranks.emplace(&label, TLabelRank::Always);
        else if (&label == favoured || &label == alsoFavoured)
            ranks.emplace(&label, TLabelRank::Favoured);
        else
            ranks.emplace(&label, TLabelRank::Tidied);
    });
    return ranks;
}

void TTidyLabels::RankLabels(const TViewer& viewer, const std::vector<const TText3D*>& texts,
                             std::vector<TLabelRank>& ranks, const TText3D* favoured, const TText3D* alsoFavoured)
{
    const TLabelRanks listed = LabelRanks(viewer, favoured, alsoFavoured);
    ranks.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto found = listed.find(texts[i]);
        ranks[i] = found == listed.end() ? TLabelRank::Untidied : found->second;
    }
}

TTidyLabelSettings TTidyLabels::SettledSettings(const TViewer& viewer)
{
    TTidyLabelSettings settings;
    settings.On = true;
    settings.Settled = true;
    settings.Ranks = std::make_shared<const TLabelRanks>(LabelRanks(viewer));
    settings.UnlistedRank = TLabelRank::Untidied;
    return settings;
}

void TTidyLabels::Apply()
{
    if (!Form.Viewport)
        return;
    TTidyLabelSettings settings;
    settings.On = Action->isChecked();
    const TText3D* favoured = Viewer.Selected() >= 0 ? Viewer.GalaxyLabels[std::size_t(Viewer.Selected())].get() : nullptr;
    const TText3D* alsoFavoured = Viewer.Hovered() >= 0 ? Viewer.GalaxyLabels[std::size_t(Viewer.Hovered())].get() : nullptr;
    // Ranked only while on: a switched-off view has no use for them.
    if (settings.On)
        settings.Ranks = std::make_shared<const TLabelRanks>(LabelRanks(Viewer, favoured, alsoFavoured));
    settings.UnlistedRank = TLabelRank::Untidied;
    settings.ExcludedTop = AppliedExcludedTop = ExcludedTop();
    Form.Viewport->SetTidyLabels(settings);
}
