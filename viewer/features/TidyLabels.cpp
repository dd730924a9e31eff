// The tidy-labels switch: the menu entry, the remembered choice, the galaxies' ranks and the
// repaints while labels fade.
#include "viewer/features/TidyLabels.h"

#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "viewer/Nebrivanta.h"
#include "viewer/ViewerState.h"
#include "viewer/features/MainShell.h"

#include <QAction>
#include <QSettings>

#include <algorithm>
#include <unordered_map>

TTidyLabels::TTidyLabels(TMainShell& shell) : QObject(&shell), Form(shell.Form())
{
    Action = new QAction(QStringLiteral("&Tidy Labels"), this);
    Action->setCheckable(true);
    Action->setShortcut(Qt::CTRL | Qt::Key_L);
    Action->setStatusTip(QStringLiteral("Show the galaxies' labels so that none covers another"));
    shell.AddAction(TMainShell::TMenu::View, Action);
    SettleTimer.setInterval(SettleInterval);
    connect(&SettleTimer, &QTimer::timeout, this, &TTidyLabels::Settle);
    connect(Action, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(QLatin1String(SettingKey), on);
        Apply();
    });
    Action->setChecked(QSettings().value(QLatin1String(SettingKey), false).toBool());
}

void TTidyLabels::SetFavouredLabels(const TText3D* selected, const TText3D* hovered)
{
    if (Favoured == selected && AlsoFavoured == hovered)
        return;
    Favoured = selected;
    AlsoFavoured = hovered;
    Apply();
}

void TTidyLabels::RankLabels(const std::vector<const TText3D*>& texts, std::vector<TLabelRank>& ranks,
                             const TText3D* favoured, const TText3D* alsoFavoured)
{
    std::unordered_map<const TText3D*, int> galaxies;
    galaxies.reserve(std::size_t(LiveGalaxyCount()));
    ForEachLiveGalaxy(GalaxyLabels,
                      [&](const TText3D& label, int index) { galaxies.emplace(&label, index); });
    ranks.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto found = galaxies.find(texts[i]);
        if (found == galaxies.end())
            ranks[i] = TLabelRank::Untidied;
        else if (Galaxies.LabelModes[std::size_t(found->second)] == Always)
            ranks[i] = TLabelRank::Always;
        else if (texts[i] == favoured || (alsoFavoured && texts[i] == alsoFavoured))
            ranks[i] = TLabelRank::Favoured;
        else
            ranks[i] = TLabelRank::Tidied;
    }
}

void TTidyLabels::Apply()
{
    if (!Form.Viewport)
        return;
    TTidyLabelSettings settings;
    settings.On = Action->isChecked();
    settings.RankLabels = [favoured = Favoured, alsoFavoured = AlsoFavoured](const std::vector<const TText3D*>& texts,
                                                                         std::vector<TLabelRank>& ranks) {
        RankLabels(texts, ranks, favoured, alsoFavoured);
    };
    // The toolbar strip hides the top of the frame the view is projected into: no tidied label
    // goes under it (frame point = view point + FrameOffset).
    if (Form.Layer3D1 && Form.Layer3D1->isVisible()) {
        const QPoint stripBottom = Form.Layer3D1->mapTo(&Form, QPoint(0, Form.Layer3D1->height()));
        settings.ExcludedTop =
            float(std::max(0, Form.Viewport->mapFrom(&Form, stripBottom).y() + Form.Viewport->FrameOffset().y()));
    }
    Form.Viewport->SetTidyLabels(settings);
    if (settings.On)
        SettleTimer.start();
    else
        SettleTimer.stop();
}

void TTidyLabels::Settle()
{
    if (!Form.Viewport || !Form.Viewport->Renderer())
        return;
    // The view's renderer is made with its context, after the switch may have been set, and made
    // anew with a new context: either starts untidy.
    if (!Form.Viewport->Renderer()->TidyLabels())
        Apply();
    else if (Form.Viewport->LabelsSettling())
        Form.Viewport->RepaintLabels();
}
