// The subset's commands (Clear Subset, the subset views), its emphasis and its count.
#include "viewer/features/subsets/GalaxySubsets.h"

#include "render/SceneView.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>


namespace {

TEmphasis EmphasisOf(const TViewer& viewer, int galaxy)
{
    switch (viewer.Showing(galaxy)) {
    case TViewer::TGalaxyShowing::Hidden:
        return TEmphasis::Hidden;
    case TViewer::TGalaxyShowing::Dimmed:
        return TEmphasis::Dimmed;
    case TViewer::TGalaxyShowing::Shown:
        break;
    }
    if (viewer.InSubset(galaxy))
        return TEmphasis::Highlighted;
    // Shown beside the subset, the others step back: a subset of pale galaxies cannot be lifted
    // towards white much, and stands out by its neighbours instead.
    return viewer.Subset().empty() || viewer.SubsetView() != TViewer::TSubsetView::All ? TEmphasis::Normal
                                                                                       : TEmphasis::Muted;
}

} // namespace

TGalaxySubsets::TGalaxySubsets(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    // The shape a gathering drag draws, whichever way it is started.
    auto* shapes = new QActionGroup(this);
    QMenu* gatherMenu = Shell.AddSubmenu(TMainShell::TMenu::Edit, QStringLiteral("&Gather by"));
    for (const auto& [shape, title] : {std::pair{TShape::Box, QStringLiteral("&Box")},
                                       std::pair{TShape::Lasso, QStringLiteral("&Lasso")}}) {
        QAction* action = gatherMenu->addAction(title);
        action->setCheckable(true);
        action->setChecked(shape == GatherShape);
        shapes->addAction(action);
        ShapeActions[std::size_t(shape)] = action;
        connect(action, &QAction::triggered, this, [this, shape = shape] { SetShape(shape); });
    }
    auto* clear = new QAction(QStringLiteral("Clear &Subset"), this);
    clear->setStatusTip(QStringLiteral("Empty the subset"));
    connect(clear, &QAction::triggered, this, [this] { Viewer.SetSubset({}); });
    Shell.AddAction(TMainShell::TMenu::Edit, clear);

    Shell.AddSeparator(TMainShell::TMenu::View);
    AddSelectModes();
    // In a menu of their own: View > Show All beside them frames the camera on every galaxy.
    auto* subsetMenu = new QMenu(QStringLiteral("S&ubset"), &Shell);
    Shell.AddAction(TMainShell::TMenu::View, subsetMenu->menuAction());
    const auto viewAction = [this, subsetMenu](const QString& title, TViewer::TSubsetView view) {
        auto* action = new QAction(title, this);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, view] { Viewer.SetSubsetView(view); });
        subsetMenu->addAction(action);
        return action;
    };
    ShowOnly = viewAction(QStringLiteral("Show &Only Subset"), TViewer::TSubsetView::OnlySubset);
    HideSubset = viewAction(QStringLiteral("&Hide Subset"), TViewer::TSubsetView::HideSubset);
    ShowAll = viewAction(QStringLiteral("Show &All"), TViewer::TSubsetView::All);
    Count = new QLabel(&Shell);
    Count->setObjectName(QStringLiteral("SubsetCount"));
    Shell.statusBar()->addPermanentWidget(Count);
    Shell.statusBar()->addPermanentWidget(ModeButtons);

    Input = ViewInputTarget(Form);
    if (Input)
        Input->installEventFilter(this);
    if (Form.Viewport)
        connect(Form.Viewport, &QObject::destroyed, this, &TGalaxySubsets::ReleaseSceneObjects);
    connect(&Viewer, &TViewer::SubsetChanged, this, [this] {
        ShowEmphasis();
        ShowCount();
    });
    connect(&Viewer, &TViewer::SubsetViewChanged, this, &TGalaxySubsets::ShowEmphasis);
    connect(&Viewer, &TViewer::FilterChanged, this, &TGalaxySubsets::ShowEmphasis);
    connect(&Viewer, &TViewer::ClassesShownChanged, this, &TGalaxySubsets::ShowEmphasis);
    connect(&Viewer, &TViewer::SetShown, this, &TGalaxySubsets::ShowEmphasis);
    ShowCount();
    UpdateActions();
}

TGalaxySubsets::~TGalaxySubsets()
{
    ReleaseSceneObjects();
}

void TGalaxySubsets::ReleaseSceneObjects()
{
    Outline.clear();
    OutlineMaterial.reset();
    SceneGone = true;
}

void TGalaxySubsets::ShowEmphasis()
{
    if (!SceneGone && !Viewer.Busy()) {
        const auto emphasise = [this](TObject3D& object, int index) { object.SetEmphasis(EmphasisOf(Viewer, index)); };
        Viewer.ForEachLiveGalaxy(Viewer.GalaxySpheres, emphasise);
        Viewer.ForEachLiveGalaxy(Viewer.GalaxyStems, emphasise);
        Viewer.ForEachLiveGalaxy(Viewer.GalaxyLabels, emphasise);
    }
    UpdateActions();
}

void TGalaxySubsets::UpdateActions()
{
    const bool any = !Viewer.Subset().empty();
    ShowOnly->setEnabled(any);
    HideSubset->setEnabled(any);
    ShowOnly->setChecked(Viewer.SubsetView() == TViewer::TSubsetView::OnlySubset);
    HideSubset->setChecked(Viewer.SubsetView() == TViewer::TSubsetView::HideSubset);
    ShowAll->setChecked(Viewer.SubsetView() == TViewer::TSubsetView::All);
}

QString TGalaxySubsets::CountText() const
{
    const std::size_t count = Viewer.Subset().size();
    return count ? QStringLiteral("%1 in subset").arg(count) : QString();
}

void TGalaxySubsets::ShowCount()
{
    Count->setText(CountText());
    Count->setVisible(!Viewer.Subset().empty());
}

