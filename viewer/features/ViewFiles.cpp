// Taking the shown view from the controls, putting a view back through them, and the three
// commands that save, open and copy it.
#include "viewer/features/ViewFiles.h"

#include "catalogue/FileReplacement.h"
#include "viewer/features/ExportPicture.h"
#include "viewer/features/MainShell.h"
#include "viewer/features/TidyLabels.h"
#include "viewer/model/Viewer.h"
#include "render/SceneView.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <string_view>

namespace {

constexpr int MostSteps = 16; // a size step goes from 0 to 16: no button needs more presses

// Presses toggle (the switch's handler) when the switch does not stand as wanted.
template <class Handler>
void SetSwitch(TSetScene& scene, bool now, bool wanted, Handler handler)
{
    // The handlers flip their switch, so calling one that already stands as wanted would turn it
    // the wrong way.
    if (now != wanted)
        (scene.*handler)();
}

// Presses the step buttons until step is wanted, or the end of the range stops it.
template <class Handler>
void SetStep(TSetScene& scene, const SizeStep& step, int wanted, Handler increase, Handler decrease)
{
    // step refers to the model's own value, which the handlers change, so it is read afresh before
    // each press: from 5 to a wanted 8 takes three increases. A wanted value outside the range is
    // never met, and the press limit ends the loop.
    for (int press = 0; press < MostSteps && int(step) != wanted; ++press)
        (scene.*(int(step) < wanted ? increase : decrease))();
}

// The match is exact, case included, and the first live galaxy wins when names repeat. An empty or
// unknown name gives -1.
int GalaxyNamed(const TViewer& viewer, const QString& name)
{
    if (name.isEmpty())
        return -1;
    const std::string wanted = name.toStdString();
    for (const int index : viewer.LiveGalaxyIndices())
        if (viewer.Galaxies.Names[std::size_t(index)] == wanted)
            return index;
    return -1;
}

} // namespace

// Reads the controls and the model without changing either. The tidy-labels choice is passed in
// because it lives in a menu action, not in the form.
TSavedView CurrentView(const TForm1& form, bool tidyLabels)
{
    const TViewer& viewer = form.Viewer;
    TSavedView view;
    view.RotX = form.TBRotX->Value();
    view.RotY = form.TBRotY->Value();
    view.RotZ = form.TBRotZ->Value();
    view.PositionZ = form.TBPositionZ->Value();
    view.GridHeight = form.TBRaiseLowerGridAlongZ->Value();
    view.Labels = viewer.Galaxies.LabelsOn;
    view.Stems = viewer.Galaxies.LinesOn;
    view.Legend = viewer.LegendVisible;
    view.SecondGrid = form.Grid3D2->Visible();
    view.Map = form.Plane1->Visible();
    view.SphereStep = viewer.CurrentSphereStep;
    view.StemStep = viewer.CurrentLineStep;
    view.LabelStep = viewer.CurrentLabelStep;
    view.TidyLabels = tidyLabels;
    // The check guards the index into Names. The galaxy is kept by name, since its index may
    // differ when the set is read again; with none selected the name stays empty.
    if (viewer.GalaxyExists(viewer.Selected()))
        view.Selected = QString::fromStdString(viewer.Galaxies.Names[std::size_t(viewer.Selected())]);
    view.SetFile = viewer.SetFilePath;
    return view;
}

// Goes through the same handlers as the buttons, so the scene and the model change together. It
// works on the set already shown: SetFile is not looked at, and TidyLabels is left to the caller.
void ApplyView(TSetScene& scene, const TSavedView& view)
{
    TViewer& viewer = scene.Viewer;
    scene.SetRigValues({view.RotX, view.RotY, view.RotZ, view.PositionZ, view.GridHeight});
    SetSwitch(scene, viewer.Galaxies.LabelsOn, view.Labels, &TSetScene::BtnLabelsOnOffClick);
    SetSwitch(scene, viewer.Galaxies.LinesOn, view.Stems, &TSetScene::BtnLinesOnOffClick);
    SetSwitch(scene, viewer.LegendVisible, view.Legend, &TSetScene::BtnLegendOnOffClick);
    SetSwitch(scene, scene.Grid3D2->Visible(), view.SecondGrid, &TSetScene::BnZGridOnOffClick);
    SetSwitch(scene, scene.Plane1->Visible(), view.Map, &TSetScene::BnBitmapOnOffClick);
    SetStep(scene, viewer.CurrentSphereStep, view.SphereStep, &TSetScene::BnIncreaseGalaxySizeClick,
            &TSetScene::BnDecreaseGalaxySizeClick);
    SetStep(scene, viewer.CurrentLineStep, view.StemStep, &TSetScene::BnIncreaseLineWidthClick,
            &TSetScene::BnDecreaseLineWidthClick);
    SetStep(scene, viewer.CurrentLabelStep, view.LabelStep, &TSetScene::BnIncreaseLabelSizeClick,
            &TSetScene::BnDecreaseLabelSizeClick);
    // A galaxy that the shown set does not have comes out as -1, the same as no selection in the
    // saved view.
    viewer.SetSelected(GalaxyNamed(viewer, view.Selected));
}

TSavedView ViewFromArgument(const QString& argument)
{
    // A leading brace, after any spaces, means the argument is the JSON itself. A file whose name
    // starts with a brace can still be given as ./{name}.json. Other relative paths count from the
    // current directory.
    if (argument.trimmed().startsWith(QLatin1Char('{')))
        return ParseSavedView(argument.toUtf8(), QStringLiteral("given with --view"));
    return ReadSavedView(QDir::current().absoluteFilePath(argument));
}

TViewFiles::TViewFiles(TViewer& viewer, TMainShell& shell, TTidyLabels& tidy)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form()), Tidy(tidy)
{
    auto* open = new QAction(QStringLiteral("Open &View..."), this);
    connect(open, &QAction::triggered, this, Guarded([this](bool) { AskWhatToOpen(); }));
    auto* save = new QAction(QStringLiteral("Save Vie&w..."), this);
    connect(save, &QAction::triggered, this, Guarded([this](bool) { AskWhereToSave(); }));
    // Each addition goes in above Quit, below the earlier ones, so the order of these calls is the
    // order in the menu.
    Shell.AddSeparator(TMainShell::TMenu::File);
    Shell.AddAction(TMainShell::TMenu::File, open);
    Shell.AddAction(TMainShell::TMenu::File, save);

    auto* copy = new QAction(QStringLiteral("Copy View as &Command Line"), this);
    connect(copy, &QAction::triggered, this, Guarded([this](bool) {
                QApplication::clipboard()->setText(CommandLine());
                Shell.ShowStatus(QStringLiteral("Copied the command that draws this view"), 5000);
            }));
    Shell.AddAction(TMainShell::TMenu::View, copy);

    // Nothing to save or copy while no set is shown, or while one is being built or freed.
    const auto update = [this, open, save, copy] {
        // A null TitleText stands for no set being shown.
        const bool shown = !Viewer.Busy() && Viewer.TitleText != nullptr;
        save->setEnabled(shown);
        copy->setEnabled(shown);
        open->setEnabled(shown);
    };
    connect(&Viewer, &TViewer::SetShown, this, update);
    connect(&Viewer, &TViewer::SetFreed, this, update);
    connect(&Viewer, &TViewer::BusyChanged, this, update);
    // Sets the first state, before any of the three signals has come.
    update();
}

TSavedView TViewFiles::Current() const
{
    return CurrentView(Form, Tidy.TidyAction()->isChecked());
}

void TViewFiles::SaveView(const QString& path)
{
    // Needs a name of its own: the string_view below only points into these bytes, which must last
    // until ReplaceFile returns.
    const QByteArray json = SavedViewJson(Current());
    ReplaceFile(QFile::encodeName(path).toStdString(), std::string_view(json.constData(), std::size_t(json.size())),
                "the view");
    Shell.ShowStatus(QStringLiteral("Saved the view as %1").arg(QDir::toNativeSeparators(path)), 5000);
}

void TViewFiles::OpenView(const QString& path)
{
    const TSavedView view = ReadSavedView(path); // read whole before anything changes
    // Asked again here although the menu entry is disabled while busy, because a build may have
    // begun while the file dialog was open.
    if (Viewer.Busy())
        return;
    ApplyView(Form, view);
    // When this changes the action, its toggled signal makes TTidyLabels apply the choice and also
    // store it as the remembered setting.
    Tidy.TidyAction()->setChecked(view.TidyLabels);
    Shell.ShowStatus(QStringLiteral("Opened the view %1").arg(QDir::toNativeSeparators(path)), 5000);
}

QString TViewFiles::CommandLine() const
{
    // The picture is named after the set, so M31.txt gives M31.png, and it takes the size of the
    // view's present frame.
    const QString picture = SetNameOf(Viewer.SetFilePath) + QStringLiteral(".png");
    const QSize size = Form.Viewport->FrameSize();
    return ViewCommandLine(Current(), Viewer.SetFilePath, picture, size.width(), size.height());
}

void TViewFiles::AskWhereToSave()
{
    // For M31.txt this suggests "M31 view.json" in the shown set's folder.
    const QString suggested = ShownSetFolder(Viewer) + QLatin1Char('/') + SetNameOf(Viewer.SetFilePath) +
                              QStringLiteral(" view.json");
    const QString path = QFileDialog::getSaveFileName(&Shell, QStringLiteral("Save View"), suggested,
                                                      QStringLiteral("Views (*.json)"));
    // The path is empty when the dialog is cancelled. The view is taken inside SaveView, so it is
    // the one shown after the dialog closes.
    if (!path.isEmpty())
        SaveView(path);
}

void TViewFiles::AskWhatToOpen()
{
    const QString path = QFileDialog::getOpenFileName(&Shell, QStringLiteral("Open View"), ShownSetFolder(Viewer),
                                                      QStringLiteral("Views (*.json);;All files (*)"));
    if (!path.isEmpty())
        OpenView(path);
}
