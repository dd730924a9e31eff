// Taking the shown view from the controls, putting a view back through them, and the three
// commands that save, open and copy it.
#include "viewer/features/views/ViewFiles.h"

#include "catalogue/FileReplacement.h"
#include "viewer/features/shell/DialogFolders.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/labels/TidyLabels.h"
#include "viewer/model/SetSource.h"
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
#include <QJsonArray>

#include <stdexcept>
#include <string_view>

namespace {

constexpr int MostSteps = 16; // a size step goes from 0 to 16: no button needs more presses

// Presses toggle (the switch's handler) when the switch does not stand as wanted.
template <class Handler>
void SetSwitch(TSetScene& scene, bool now, bool wanted, Handler handler)
{
    // A press only turns the switch over, so pressing when it already stands as wanted would set
    // it wrong.
    if (now != wanted)
        (scene.*handler)();
}

// Presses the step buttons until step is wanted, or the end of the range stops it.
template <class Handler>
void SetStep(TSetScene& scene, const SizeStep& step, int wanted, Handler increase, Handler decrease)
{
    // step refers to the viewer's own value, which every press changes, so the test and the
    // direction are worked out anew each time. From 8 to 12 takes four increases. The limit on
    // presses also ends the loop if a handler leaves the step as it was.
    for (int press = 0; press < MostSteps && int(step) != wanted; ++press)
        (scene.*(int(step) < wanted ? increase : decrease))();
}

// Gives the index of the first live galaxy with exactly this name, upper and lower case told
// apart, or -1 for an empty name or no match.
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

QString Named(const QString& name)
{
    // Cut to 80 characters, as the name comes from the view's text and may be of any length.
    return QStringLiteral("\u201C%1\u201D").arg(name.left(80));
}

// The message starts in mid-sentence because ApplyView collects it and LeftOutSentence puts it
// after "Left out of the view:".
[[noreturn]] void UnreadableColouring(const QString& key, const QString& what)
{
    throw std::runtime_error(
        QStringLiteral("its colouring's \"%1\" %2").arg(key.left(40), what).toStdString());
}

// Only a missing key gives otherwise; a null or a number under the key is an error. SwitchOf and
// StepOf keep the same rule.
QString TextOf(const QJsonObject& json, const QString& key, const QString& otherwise)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        return otherwise;
    if (!value.isString())
        UnreadableColouring(key, QStringLiteral("must be a text"));
    return value.toString();
}

bool SwitchOf(const QJsonObject& json, const QString& key, bool otherwise)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        return otherwise;
    if (!value.isBool())
        UnreadableColouring(key, QStringLiteral("must be true or false"));
    return value.toBool();
}

SizeStep StepOf(const QJsonObject& json, const QString& key, SizeStep otherwise)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        return otherwise;
    const double step = value.toDouble(-1);
    // The range is tested before the conversion to int, which is undefined for a double too large
    // for it. 7.5 becomes 7, differs from it and is refused.
    if (!value.isDouble() || step < 0 || step > MostSteps || step != double(int(step)))
        UnreadableColouring(key, QStringLiteral("must be a size step from 0 to %1").arg(MostSteps));
    return SizeStep(step);
}

// One of a few names, each standing for a value.
template <class T>
T ChoiceOf(const QJsonObject& json, const QString& key, T otherwise, std::initializer_list<std::pair<const char*, T>> names)
{
    const QString text = TextOf(json, key, {});
    // A missing key and an empty text both arrive here as an empty text. Only the missing key
    // takes the default; the empty text goes on to the error.
    if (text.isEmpty() && json.value(key).isUndefined())
        return otherwise;
    // Gathers the names passed over, so that the error can list them all, as in "must be one of
    // clamp, hide".
    QStringList known;
    for (const auto& [name, value] : names) {
        if (text == QLatin1String(name))
            return value;
        known.append(QLatin1String(name));
    }
    UnreadableColouring(key, QStringLiteral("must be one of %1").arg(known.join(QStringLiteral(", "))));
}

// The part of wanted the shown set can take: the colour by and the size by each kept where the
// set offers what they name, dropped (with the reason added to notes) where it does not.
TColouring ColouringTheSetTakes(const GalaxySet& set, TColouring wanted, QStringList& notes)
{
    // GalaxyLooks is called only to see whether it throws; what it returns is not used. Most views
    // end here with the colouring whole.
    try {
        GalaxyLooks(set, wanted);
        return wanted;
    } catch (const std::runtime_error&) {
    }
    // Each half is tried with the other switched off, to find which one the set refuses. If it
    // lacks only what the size goes by, colourOnly passes, sizeOnly throws, and wanted loses its
    // SizeBy but keeps its colours.
    TColouring colourOnly = wanted;
    colourOnly.SizeBy.clear();
    TColouring sizeOnly = wanted;
    sizeOnly.ColourBy = std::string(FileColoursKey);
    // The plus signs turn the lambdas into plain function pointers: each lambda has a type of its
    // own, and the list needs both pairs to be of one type.
    for (auto [part, drop] : {std::pair{&colourOnly, +[](TColouring& c) { c.ColourBy = std::string(FileColoursKey); }},
                              std::pair{&sizeOnly, +[](TColouring& c) { c.SizeBy.clear(); }}}) {
        try {
            GalaxyLooks(set, *part);
        } catch (const std::runtime_error& error) {
            notes.append(QString::fromStdString(error.what()));
            drop(wanted);
        }
    }
    // If each half passed alone, wanted comes back unchanged although the two together were
    // refused; ApplyView catches that when it sets the colouring.
    return wanted;
}

} // namespace

// Choices are written as names and not as enum numbers, so reordering an enum leaves saved views
// readable. A name changed here has to be changed in ColouringFromJson too.
QJsonObject ColouringJson(const TColouring& colouring)
{
    const TQuantityColouring& quantity = colouring.Quantity;
    QJsonObject json{
        {QStringLiteral("colourBy"), QString::fromStdString(colouring.ColourBy)},
        {QStringLiteral("map"), QString::fromUtf8(ColourMapName(quantity.Map))},
        {QStringLiteral("flipped"), quantity.Flipped},
        {QStringLiteral("scale"), QString::fromUtf8(ValueScaleName(quantity.Scale))},
        {QStringLiteral("outside"), quantity.Outside == TOutsideRange::Hide ? "hide" : "clamp"},
        {QStringLiteral("missing"), quantity.Missing == TMissingValues::Hide ? "hide" : "grey"},
        {QStringLiteral("sizeBy"), QString::fromStdString(colouring.SizeBy)},
        {QStringLiteral("smallestStep"), int(colouring.SmallestStep)},
        {QStringLiteral("largestStep"), int(colouring.LargestStep)},
        {QStringLiteral("areaFollowsValue"), colouring.AreaFollowsValue},
        {QStringLiteral("sizeScale"), QString::fromUtf8(ValueScaleName(colouring.SizeScale))},
    };
    // Without the key, reading leaves TypedRange unset, which is not the same as a range of 0 to
    // 0.
    if (quantity.TypedRange)
        json.insert(QStringLiteral("range"), QJsonArray{quantity.TypedRange->Low, quantity.TypedRange->High});
    // Only a person's choice: without it the quantity decides again when the view is opened.
    if (colouring.SizeInverted)
        json.insert(QStringLiteral("sizeInverted"), *colouring.SizeInverted);
    return json;
}

// Starts from the default colouring and replaces what the JSON names, so an empty object gives the
// default; CurrentView relies on this when it leaves a default colouring out. The first bad key
// throws, so no half-read colouring is returned.
TColouring ColouringFromJson(const QJsonObject& json)
{
    TColouring colouring;
    TQuantityColouring& quantity = colouring.Quantity;
    colouring.ColourBy = TextOf(json, QStringLiteral("colourBy"), QString::fromUtf8(FileColoursKey)).toStdString();
    // Refused here, whereas an empty sizeBy is allowed and means that no quantity sets the size.
    if (colouring.ColourBy.empty())
        UnreadableColouring(QStringLiteral("colourBy"), QStringLiteral("must name what the galaxies are coloured by"));
    // The default passes through its own name, so a missing key and a given one take the same path
    // through the parser.
    const QString map = TextOf(json, QStringLiteral("map"), QString::fromUtf8(ColourMapName(quantity.Map)));
    if (const std::optional<TColourMap> named = ParseColourMapName(map.toStdString()))
        quantity.Map = *named;
    else
        UnreadableColouring(QStringLiteral("map"), QStringLiteral("names no colour map"));
    quantity.Flipped = SwitchOf(json, QStringLiteral("flipped"), quantity.Flipped);
    const auto scaleOf = [&json](const QString& key, TValueScale otherwise) {
        const QString name = TextOf(json, key, QString::fromUtf8(ValueScaleName(otherwise)));
        const std::optional<TValueScale> scale = ParseValueScaleName(name.toStdString());
        if (!scale)
            UnreadableColouring(key, QStringLiteral("names no scale"));
        return *scale;
    };
    // Has to be read before the range, as RangeProblem judges the range by this scale.
    quantity.Scale = scaleOf(QStringLiteral("scale"), quantity.Scale);
    const QJsonValue range = json.value(QStringLiteral("range"));
    if (!range.isUndefined()) {
        const QJsonArray ends = range.toArray();
        // A value that is no array gives zero ends and fails the size test. Equal ends pass this
        // line and are left to RangeProblem.
        if (ends.size() != 2 || !ends[0].isDouble() || !ends[1].isDouble() || !(ends[0].toDouble() <= ends[1].toDouble()))
            UnreadableColouring(QStringLiteral("range"), QStringLiteral("must be two numbers, the lower first"));
        quantity.TypedRange = TValueRange{ends[0].toDouble(), ends[1].toDouble()};
        if (!RangeProblem(*quantity.TypedRange, quantity.Scale).empty())
            UnreadableColouring(QStringLiteral("range"),
                                QString::fromStdString(RangeProblem(*quantity.TypedRange, quantity.Scale)));
    }
    quantity.Outside = ChoiceOf(json, QStringLiteral("outside"), quantity.Outside,
                                {{"clamp", TOutsideRange::Clamp}, {"hide", TOutsideRange::Hide}});
    quantity.Missing = ChoiceOf(json, QStringLiteral("missing"), quantity.Missing,
                                {{"grey", TMissingValues::Grey}, {"hide", TMissingValues::Hide}});
    colouring.SizeBy = TextOf(json, QStringLiteral("sizeBy"), {}).toStdString();
    colouring.SmallestStep = StepOf(json, QStringLiteral("smallestStep"), colouring.SmallestStep);
    colouring.LargestStep = StepOf(json, QStringLiteral("largestStep"), colouring.LargestStep);
    colouring.AreaFollowsValue = SwitchOf(json, QStringLiteral("areaFollowsValue"), colouring.AreaFollowsValue);
    colouring.SizeScale = scaleOf(QStringLiteral("sizeScale"), colouring.SizeScale);
    // Asked for by presence, so that a missing key leaves SizeInverted unset instead of false.
    if (json.contains(QStringLiteral("sizeInverted")))
        colouring.SizeInverted = SwitchOf(json, QStringLiteral("sizeInverted"), false);
    return colouring;
}

// Collects the view from the rig, the model and the scene without changing them. Tidy labels come
// in as an argument because neither the scene nor its viewer is asked for them.
TSavedView CurrentView(const TSetScene& scene, bool tidyLabels)
{
    const TViewer& viewer = scene.Viewer;
    TSavedView view;
    const TSetScene::TRigValues rig = scene.RigValues(); // a window's: its track bars
    view.RotX = rig.RotationX;
    view.RotY = rig.RotationY;
    view.RotZ = rig.RotationZ;
    view.PositionZ = rig.CameraZ;
    view.GridHeight = rig.GridHeight;
    const TCameraPose& pose = viewer.Camera();
    // The origin is the scene's own centre and is stored as no centre; ApplyView turns that back
    // into (0, 0, 0).
    if (pose.CentreX != 0 || pose.CentreY != 0 || pose.CentreZ != 0)
        view.TurningCentre = std::array<double, 3>{pose.CentreX, pose.CentreY, pose.CentreZ};
    view.Labels = viewer.Galaxies.LabelsOn;
    view.Stems = viewer.Galaxies.LinesOn;
    view.Legend = viewer.LegendVisible;
    view.SecondGrid = scene.Grid3D2->Visible();
    view.Map = scene.Plane1->Visible();
    view.SphereStep = viewer.CurrentSphereStep;
    view.StemStep = viewer.CurrentLineStep;
    view.LabelStep = viewer.CurrentLabelStep;
    view.TidyLabels = tidyLabels;
    // A default colouring stays an empty object, and SavedViewJson then writes no colouring at
    // all.
    if (!viewer.Colouring().IsDefault())
        view.Colouring = ColouringJson(viewer.Colouring());
    // Gives an empty name for an index with no galaxy behind it, which a view reads as nothing
    // selected.
    const auto name = [&viewer](int galaxy) {
        return viewer.GalaxyExists(galaxy) ? QString::fromStdString(viewer.Galaxies.Names[std::size_t(galaxy)])
                                           : QString();
    };
    view.Selected = name(viewer.Selected());
    if (viewer.RulerFrom() >= 0 && viewer.RulerTo() >= 0) {
        view.RulerFrom = name(viewer.RulerFrom());
        view.RulerTo = name(viewer.RulerTo());
    }
    view.SetFile = viewer.SetFilePath;
    return view;
}

// Puts the view on the shown set, which must not be in the middle of being built or freed;
// OpenView checks that first. What the set cannot take is left out and named in the result, and
// the rest is still applied. TidyLabels and SetFile are not dealt with here: OpenView sets the
// first, ViewSetFile resolves the second.
QStringList ApplyView(TSetScene& scene, const TSavedView& view)
{
    TViewer& viewer = scene.Viewer;
    scene.SetRigValues({view.RotX, view.RotY, view.RotZ, view.PositionZ, view.GridHeight});
    // Goes through the buttons' own handlers, so a switch set by a view does all that a press
    // does.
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
    // Through the rig, which tells the model: a scene drawn alone has no window following the model.
    if (view.TurningCentre)
        scene.SetTurningCentre(float((*view.TurningCentre)[0]), float((*view.TurningCentre)[1]),
                               float((*view.TurningCentre)[2]));
    else
        scene.SetTurningCentre(0, 0, 0);

    QStringList leftOut;
    TColouring colouring;
    // If the JSON is bad, colouring keeps its default, which is then applied: the set does not
    // keep the colouring it had before the view.
    try {
        colouring = ColouringFromJson(view.Colouring);
    } catch (const std::runtime_error& error) {
        leftOut.append(QString::fromStdString(error.what()));
    }
    // The last resort when even the reduced colouring is refused: its reason is noted and the
    // default takes its place.
    try {
        viewer.SetColouring(ColouringTheSetTakes(viewer.Galaxies, colouring, leftOut));
    } catch (const std::runtime_error& error) {
        leftOut.append(QString::fromStdString(error.what()));
        viewer.SetColouring(TColouring());
    }

    // The selection before the ruler: a new selection ends a ruler that does not start from it.
    const int selected = GalaxyNamed(viewer, view.Selected);
    // Only a name that was given and not found is reported. A view with no selection also gets -1
    // here and clears the selection without a note.
    if (selected < 0 && !view.Selected.isEmpty())
        leftOut.append(QStringLiteral("the selected galaxy %1, which this set does not hold").arg(Named(view.Selected)));
    viewer.SetSelected(selected);
    if (!view.RulerFrom.isEmpty() && !view.RulerTo.isEmpty()) {
        const int from = GalaxyNamed(viewer, view.RulerFrom);
        const int to = GalaxyNamed(viewer, view.RulerTo);
        // One missing end is enough to report the ruler. With both missing, the message names the
        // first.
        if (from < 0 || to < 0)
            leftOut.append(QStringLiteral("the ruler from %1 to %2: this set does not hold %3")
                               .arg(Named(view.RulerFrom), Named(view.RulerTo), Named(from < 0 ? view.RulerFrom : view.RulerTo)));
        viewer.SetRuler(from, to);
    } else {
        viewer.ClearRuler();
    }
    return leftOut;
}

// Two reasons a and b give "Left out of the view: a; b"; an empty list gives an empty text.
QString LeftOutSentence(const QStringList& leftOut)
{
    return leftOut.isEmpty() ? QString() : QStringLiteral("Left out of the view: %1").arg(leftOut.join(QStringLiteral("; ")));
}

TSavedView ViewFromArgument(const QString& argument)
{
    // A leading brace marks the argument as the JSON itself. A file whose name starts with one can
    // still be given with its folder, as in ./{a}.json.
    if (argument.trimmed().startsWith(QLatin1Char('{')))
        return ParseSavedView(argument.toUtf8(), QStringLiteral("given with --view"));
    return ReadSavedView(QDir::current().absoluteFilePath(argument));
}

// The set's path is taken from the folder of the view file: the view /a/b/v.json with the set
// s.txt gives /a/b/s.txt, while an absolute path stays as it is. JSON given directly has no
// folder, so the current one serves. The test for the brace must stay the same as in
// ViewFromArgument.
QString ViewSetFile(const TSavedView& view, const QString& argument)
{
    const bool inlined = argument.trimmed().startsWith(QLatin1Char('{'));
    const QDir beside = inlined ? QDir::current() : QFileInfo(QDir::current().absoluteFilePath(argument)).absoluteDir();
    return beside.absoluteFilePath(view.SetFile);
}

// The shell is the Qt parent and deletes this object, which in turn owns the three actions.
TViewFiles::TViewFiles(TViewer& viewer, TMainShell& shell, TTidyLabels& tidy)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form()), Tidy(tidy)
{
    auto* open = new QAction(QStringLiteral("Open &View..."), this);
    // Reading a view throws on a bad file, and an exception must not run through Qt's event loop;
    // the handlers are wrapped in Guarded for that.
    connect(open, &QAction::triggered, this, Guarded([this](bool) { AskWhatToOpen(); }));
    auto* save = new QAction(QStringLiteral("Save Vie&w..."), this);
    connect(save, &QAction::triggered, this, Guarded([this](bool) { AskWhereToSave(); }));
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
        const bool shown = !Viewer.Busy() && Viewer.TitleText != nullptr;
        save->setEnabled(shown);
        copy->setEnabled(shown);
        open->setEnabled(shown);
    };
    connect(&Viewer, &TViewer::SetShown, this, update);
    connect(&Viewer, &TViewer::SetFreed, this, update);
    connect(&Viewer, &TViewer::BusyChanged, this, update);
    // Sets the actions' first state, as none of the signals has come yet.
    update();
}

TSavedView TViewFiles::Current() const
{
    return CurrentView(Form, Tidy.TidyAction()->isChecked());
}

void TViewFiles::SaveView(const QString& path)
{
    // The text is complete before ReplaceFile touches the path. json also has to live through that
    // call, since the string_view only points into it.
    const QByteArray json = SavedViewJson(Current());
    ReplaceFile(QFile::encodeName(path).toStdString(), std::string_view(json.constData(), std::size_t(json.size())),
                "the view");
    Shell.ShowStatus(QStringLiteral("Saved the view as %1").arg(QDir::toNativeSeparators(path)), 5000);
}

void TViewFiles::OpenView(const QString& path)
{
    const TSavedView view = ReadSavedView(path); // read whole before anything changes
    // Asked again although the command is off while busy: the file dialog runs an event loop of
    // its own, in which a set may have begun to load.
    if (Viewer.Busy())
        return;
    const QStringList leftOut = ApplyView(Form, view);
    // Set after ApplyView, which has no access to this action.
    Tidy.TidyAction()->setChecked(view.TidyLabels);
    if (leftOut.isEmpty())
        Shell.ShowStatus(QStringLiteral("Opened the view %1").arg(QDir::toNativeSeparators(path)), 5000);
    else // kept until the next message: it says what the picture lacks
        Shell.ShowStatus(QStringLiteral("Opened the view %1. %2")
                             .arg(QDir::toNativeSeparators(path), LeftOutSentence(leftOut)));
}

QString TViewFiles::CommandLine() const
{
    // A bare file name, so the picture lands in whatever folder the command is run from.
    const QString picture = SetNameOf(Viewer.SetFilePath) + QStringLiteral(".png");
    // The frame's present size goes into the command, so that the picture has the proportions now
    // on the screen.
    const QSize size = Form.Viewport->FrameSize();
    return ViewCommandLine(Current(), Viewer.SetFilePath, picture, size.width(), size.height());
}

void TViewFiles::AskWhereToSave()
{
    const QString suggested = DialogFolder(TDialogKind::Views, Viewer) + QLatin1Char('/') +
                              SetNameOf(Viewer.SetFilePath) + QStringLiteral(" view.json");
    // Qt's dialog itself asks before an existing file is chosen, so SaveView replaces it without
    // asking. An empty path means that the dialog was cancelled.
    const QString path = QFileDialog::getSaveFileName(&Shell, QStringLiteral("Save View"), suggested,
                                                      QStringLiteral("Views (*.json)"));
    if (path.isEmpty())
        return;
    RememberDialogFolder(TDialogKind::Views, path);
    SaveView(path);
}

void TViewFiles::AskWhatToOpen()
{
    const QString path = QFileDialog::getOpenFileName(&Shell, QStringLiteral("Open View"), DialogFolder(TDialogKind::Views, Viewer),
                                                      QStringLiteral("Views (*.json);;All files (*)"));
    if (path.isEmpty())
        return;
    // Remembered before the file is read, so after a file that fails to open the next dialog still
    // starts in its folder.
    RememberDialogFolder(TDialogKind::Views, path);
    OpenView(path);
}
