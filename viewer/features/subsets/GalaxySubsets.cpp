// Box and lasso gathering, the subset's emphasis and count, the subset views, the range filter and
// the subset's export.
#include "viewer/features/subsets/GalaxySubsets.h"

#include "catalogue/FileReplacement.h"
#include "catalogue/GalaxyQuantities.h"
#include "catalogue/GalaxySetReader.h"
#include "catalogue/TextLineReader.h"
#include "render/SceneView.h"
#include "catalogue/GalaxySetWriter.h"
#include "viewer/features/selection/GalaxyPicking.h"
#include "viewer/features/galaxytable/GalaxyTable.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/galaxytable/TableWriting.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/window/ShownText.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <limits>

namespace {

constexpr TAlphaColor OutlineColour = 0xFFFFD000; // the selection cross's yellow
constexpr float OutlineWidth = 1.5f;              // pixels
constexpr double LassoStep = 4;                   // pixels between a lasso's recorded points
constexpr int MaxLassoPoints = 400;
constexpr int BoundDecimals = 6; // of the filter's bounds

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

// The select modes' icons: a dashed box, and a lasso's loop with its tail; drawn at twice their
// size, so that they stay sharp on a screen scaled up.
QIcon ShapeIcon(TGalaxySubsets::TShape shape, const QColor& colour)
{
    constexpr int Side = 16; // pixels
    QPixmap picture(2 * Side, 2 * Side);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.4);
    if (shape == TGalaxySubsets::TShape::Box) {
        pen.setDashPattern({2.5, 1.5});
        painter.setPen(pen);
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
    } else {
        painter.setPen(pen);
        QPainterPath loop;
        loop.moveTo(5, 12);
        loop.cubicTo(0, 9, 2, 2.5, 8.5, 2.5);
        loop.cubicTo(15, 2.5, 15.5, 9, 10, 10.5);
        loop.cubicTo(7, 11.3, 5, 11, 5, 12);
        loop.cubicTo(5, 13.5, 6, 14.5, 7.5, 14.5);
        painter.drawPath(loop);
    }
    return QIcon(picture);
}

// What a set file of the shown set cannot keep: a table's columns beyond each galaxy's name,
// position, distance and class. Empty for a set file's set.
QString ColumnsLeftOutText(const TViewer& viewer)
{
    const GalaxyAttributes& attributes = viewer.Attributes();
    const std::size_t count = attributes.ColumnCount();
    if (count == 0)
        return QString();
    constexpr std::size_t Named = 6;
    QStringList names;
    for (std::size_t column = 0; column < std::min(count, Named); ++column)
        names.append(QString::fromStdString(attributes.Column(column).Name));
    if (count > Named)
        names.append(QStringLiteral("%1 more").arg(count - Named));
    return QStringLiteral("; a set file keeps each galaxy's name, position, distance and class, not the table's "
                          "%1 columns (%2): export as CSV to keep them")
        .arg(count)
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace

std::vector<int> GalaxiesInside(const TViewer& viewer, const TPickView& view, const QPolygonF& shape)
{
    std::vector<int> inside;
    if (shape.size() < 3)
        return inside;
    const QRectF bounds = shape.boundingRect();
    viewer.ForEachLiveGalaxy(viewer.GalaxySpheres, [&](const TSphere& sphere, int index) {
        if (!sphere.VisibleInScene() || sphere.Projection() != TProjection::Camera)
            return;
        const TPoint3D centre = sphere.Position.Point();
        const std::optional<TWindowPoint> projected = view.Project(QVector3D(centre.X, centre.Y, centre.Z));
        if (!projected)
            return;
        const QPointF shown(projected->X, projected->Y);
        if (bounds.contains(shown) && shape.containsPoint(shown, Qt::OddEvenFill))
            inside.push_back(index);
    });
    return inside;
}

std::string SubsetCsvText(const GalaxySet& set, const std::vector<int>& galaxies, std::vector<TExtraColumn> extras)
{
    return TableCsvText(GalaxyTableColumns(set, galaxies, extras));
}

std::string MapNameInSetFile(const GalaxySet& set, const std::string& mapFolder)
{
    if (!set.HasBackgroundMap)
        return "none";
    // The reader made the description's path as folder + name + ".txt".
    std::string name = set.BackgroundMapFile;
    if (name.ends_with(".txt"))
        name.resize(name.size() - 4);
    if (!mapFolder.empty() && name.starts_with(mapFolder))
        name.erase(0, mapFolder.size());
    // A map file called none.txt was named "none " (the word alone names no map).
    if (name == "none" || name == "None")
        name += ' ';
    return name;
}

std::string SubsetTitle(const std::string& title, int count)
{
    return QStringLiteral("Subset of %1 %2 from \u201C%3\u201D")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("galaxy") : QStringLiteral("galaxies"), QString::fromStdString(title))
        .toStdString();
}

std::string SubsetSetFileText(const GalaxySet& set, const std::vector<int>& galaxies, const std::string& mapName)
{
    // A set file holds each text on a line of its own: a text that came with line breaks (a
    // table's file name, say) is written with spaces.
    SetFileContents contents;
    contents.Title = SubsetTitle(OneLineText(set.Title), int(galaxies.size()));
    contents.DataUnit = set.DataUnit;
    contents.DataSystem = set.DataSystem;
    contents.DisplaySystem = set.DisplaySystem;
    contents.DisplayUnit = set.DisplayUnit;
    contents.DefaultColour = std::string(ColourNameOf(set.DefaultColour));
    contents.SphereStep = int(set.SphereStep) - NeutralSizeStep;
    contents.LineStep = int(set.LineStep) - NeutralSizeStep;
    contents.LabelStep = int(set.LabelStep) - NeutralSizeStep;
    contents.LinesOn = set.LinesOn;
    contents.LabelsOn = set.LabelsOn;
    contents.SecondGridOn = set.SecondGridOn;
    contents.CameraZ = set.CameraZ;
    contents.GridHeight = set.GridHeight;
    contents.BackgroundMap = mapName;
    const int legendCount = std::clamp<int>(set.LegendCount, 0, GalaxyCapacity);
    contents.HasLegend = legendCount > 0;
    for (int row = 0; row < legendCount; ++row)
        contents.Legend.push_back({std::string(ColourNameOf(set.LegendColours[row])), OneLineText(set.LegendTexts[row])});
    const int count = std::clamp<int>(set.GalaxyCount, 0, GalaxyCapacity);
    for (const int galaxy : galaxies) {
        if (galaxy < 0 || galaxy >= count)
            continue;
        SetFileGalaxy record;
        // A galaxy shown without a label was read from a name beginning with "*", kept as " ".
        record.Unnamed = set.Names[galaxy] == " ";
        record.Name = OneLineText(set.Names[galaxy]);
        record.FirstAngle = set.RecordsAsRead[galaxy].FirstAngle;
        record.SecondAngle = set.RecordsAsRead[galaxy].SecondAngle;
        record.Distance = set.RecordsAsRead[galaxy].Distance;
        record.Colour = std::string(ColourNameOf(set.Colours[galaxy]));
        record.LineMode = set.LineModes[galaxy];
        record.LabelMode = set.LabelModes[galaxy];
        contents.Galaxies.push_back(std::move(record));
    }
    return GalaxySetText(contents);
}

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
    auto* filter = new QAction(QStringLiteral("&Filter by Range..."), this);
    filter->setStatusTip(QStringLiteral("Dim or hide the galaxies whose value of a quantity lies outside a range"));
    connect(filter, &QAction::triggered, this, &TGalaxySubsets::AskForFilter);
    Shell.AddAction(TMainShell::TMenu::View, filter);
    ClearFilter = new QAction(QStringLiteral("&Clear Filter"), this);
    connect(ClearFilter, &QAction::triggered, this, [this] { Viewer.SetFilter(std::nullopt); });
    Shell.AddAction(TMainShell::TMenu::View, ClearFilter);

    ExportCsv = new QAction(QStringLiteral("Export Subset as &CSV..."), this);
    connect(ExportCsv, &QAction::triggered, this, [this] { AskWhereToExport(TExportFormat::Csv); });
    Shell.AddExport(ExportCsv);
    ExportSetFile = new QAction(QStringLiteral("Export Subset as Set &File..."), this);
    connect(ExportSetFile, &QAction::triggered, this, [this] { AskWhereToExport(TExportFormat::SetFile); });
    Shell.AddExport(ExportSetFile);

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

void TGalaxySubsets::SetShape(TShape shape)
{
    GatherShape = shape;
    ShapeActions[std::size_t(shape)]->setChecked(true);
}

void TGalaxySubsets::AddSelectModes()
{
    // View > Select by Box / by Lasso, and the same two as buttons at the status bar's right end:
    // while one is on, a plain drag on the view gathers (no modifier for a desktop to take).
    auto* modes = new QActionGroup(this);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    ModeButtons = new QWidget(&Shell);
    auto* row = new QHBoxLayout(ModeButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (const TShape shape : {TShape::Box, TShape::Lasso}) {
        const bool box = shape == TShape::Box;
        auto* action = new QAction(box ? QStringLiteral("Select by &Box") : QStringLiteral("Select by &Lasso"), this);
        action->setCheckable(true);
        action->setIcon(ShapeIcon(shape, Shell.palette().color(QPalette::WindowText)));
        action->setIconText(box ? QStringLiteral("Box") : QStringLiteral("Lasso"));
        action->setToolTip(box ? QStringLiteral("Select by Box: drag on the view to gather what a box encloses "
                                                "(Shift adds, Ctrl takes out, Escape ends)")
                               : QStringLiteral("Select by Lasso: drag on the view to gather what a free shape "
                                                "encloses (Shift adds, Ctrl takes out, Escape ends)"));
        action->setStatusTip(action->toolTip());
        modes->addAction(action);
        ModeActions[std::size_t(shape)] = action;
        connect(action, &QAction::toggled, this, [this, shape](bool on) {
            if (on)
                SetSelectMode(shape);
            else if (SelectMode() == shape)
                SetSelectMode(std::nullopt);
        });
        Shell.AddAction(TMainShell::TMenu::View, action);
        auto* button = new QToolButton(ModeButtons);
        button->setObjectName(box ? QStringLiteral("SelectByBox") : QStringLiteral("SelectByLasso"));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFocusPolicy(Qt::NoFocus);
        // No taller than the status bar's text: the bar keeps its height, and the window its size.
        button->setIconSize(QSize(14, 14));
        button->setFixedHeight(button->fontMetrics().height());
        row->addWidget(button);
    }
}

void TGalaxySubsets::SetSelectMode(std::optional<TShape> shape)
{
    if (shape)
        SetShape(*shape);
    if (shape == Mode)
        return;
    Mode = shape;
    for (const TShape each : {TShape::Box, TShape::Lasso}) {
        const QSignalBlocker blocker(ModeActions[std::size_t(each)]);
        ModeActions[std::size_t(each)]->setChecked(Mode == each);
    }
    // The pointer tells the view draws now.
    if (auto* window = qobject_cast<QWindow*>(Input.data())) {
        if (Mode)
            window->setCursor(Qt::CrossCursor);
        else
            window->unsetCursor();
    }
    if (Mode)
        Shell.ShowStatus(QStringLiteral("Drag on the view to gather galaxies into the subset; Shift adds, Ctrl "
                                        "takes out, Escape ends"),
                         8000);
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
    ExportCsv->setEnabled(any);
    ExportSetFile->setEnabled(any);
    ShowOnly->setChecked(Viewer.SubsetView() == TViewer::TSubsetView::OnlySubset);
    HideSubset->setChecked(Viewer.SubsetView() == TViewer::TSubsetView::HideSubset);
    ShowAll->setChecked(Viewer.SubsetView() == TViewer::TSubsetView::All);
    ClearFilter->setEnabled(Viewer.Filter().has_value());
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

void TGalaxySubsets::Gather(const QPolygonF& shape, TGather how)
{
    if (SceneGone || !Form.Camera1)
        return;
    std::vector<int> inside = GalaxiesInside(Viewer, TPickView(*Form.Camera1, ViewFrameSize(Form)), shape);
    std::vector<int> subset = Viewer.Subset();
    switch (how) {
    case TGather::Replace:
        subset = std::move(inside);
        break;
    case TGather::Add:
        subset.insert(subset.end(), inside.begin(), inside.end());
        break;
    case TGather::Remove:
        std::erase_if(subset, [&inside](int galaxy) { return std::binary_search(inside.begin(), inside.end(), galaxy); });
        break;
    }
    Viewer.SetSubset(std::move(subset));
}

QPolygonF TGalaxySubsets::ShapeDrawn() const
{
    QPolygonF shape;
    if (Points.empty())
        return shape;
    if (GatherShape == TShape::Box) {
        const QRectF box = QRectF(Points.front(), Points.back()).normalized();
        shape << box.topLeft() << box.topRight() << box.bottomRight() << box.bottomLeft();
    } else {
        for (const QPointF& point : Points)
            shape << point;
    }
    return shape;
}

int TGalaxySubsets::ShapeSegmentsShown() const
{
    int shown = 0;
    for (const auto& segment : Outline)
        shown += segment->Visible() ? 1 : 0;
    return shown;
}

void TGalaxySubsets::DrawShape()
{
    if (SceneGone)
        return;
    if (!OutlineMaterial) {
        OutlineMaterial = std::make_unique<TLightMaterialSource>(Form.Scene, QStringLiteral("GatherOutline"));
        OutlineMaterial->SetDiffuse(OutlineColour);
        OutlineMaterial->SetAmbient(OutlineColour);
        OutlineMaterial->SetEmissive(OutlineColour);
    }
    const QPolygonF shape = ShapeDrawn();
    const int segments = shape.size() < 2 ? 0 : int(shape.size());
    while (int(Outline.size()) < segments) {
        auto plane = std::make_unique<TPlane>(Form.Scene);
        plane->SetProjection(TProjection::Screen);
        plane->SetMaterialSource(OutlineMaterial.get());
        Outline.push_back(std::move(plane));
    }
    for (int i = 0; i < int(Outline.size()); ++i) {
        TPlane& plane = *Outline[std::size_t(i)];
        if (i >= segments) {
            plane.SetVisible(false);
            continue;
        }
        // Each side from its point to the next, the last closing the shape.
        const QPointF from = shape[i];
        const QPointF to = shape[(i + 1) % shape.size()];
        const QPointF middle = (from + to) / 2;
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        plane.Position.SetPoint(float(middle.x()), float(middle.y()), 0);
        plane.RotationAngle.SetPoint(0, 0, float(qRadiansToDegrees(std::atan2(to.y() - from.y(), to.x() - from.x()))));
        plane.SetWidth(float(length) + OutlineWidth);
        plane.SetHeight(OutlineWidth);
        plane.SetVisible(true);
    }
}

void TGalaxySubsets::HideShape()
{
    for (auto& segment : Outline)
        segment->SetVisible(false);
}

bool TGalaxySubsets::eventFilter(QObject* watched, QEvent* event)
{
    if (SceneGone || watched != Input || HandingOn)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && Mode && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        SetSelectMode(std::nullopt);
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = ViewPointToFrame(Form, mouse->position());
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton || Gathering || Viewer.Busy())
            return false;
        const Qt::KeyboardModifiers modifiers = mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool control = modifiers & Qt::ControlModifier;
        if (modifiers & Qt::AltModifier) {
            // Alt+drag, where the desktop leaves it to the program: a click empties the subset.
            Press = TPress::Alt;
        } else if (Mode) {
            Press = TPress::Mode;
        } else if (shift != control) {
            // Shift+drag and Ctrl+drag, which no desktop takes; their clicks are the others'.
            Press = TPress::Modifier;
        } else {
            return false;
        }
        Gathering = true;
        GatherHow = shift ? TGather::Add : control ? TGather::Remove : TGather::Replace;
        Points = {at};
        PressPoint = mouse->position();
        PressGlobalPoint = mouse->globalPosition();
        PressModifiers = mouse->modifiers();
        // The camera and the selection never see a gathering drag.
        return true;
    }
    if (!Gathering)
        return false;
    if (type == QEvent::MouseMove) {
        if (GatherShape == TShape::Box) {
            Points.resize(1);
            Points.push_back(at);
        } else if (int(Points.size()) < MaxLassoPoints) {
            const QPointF step = at - Points.back();
            if (std::hypot(step.x(), step.y()) >= LassoStep)
                Points.push_back(at);
        }
        DrawShape();
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return true;
    Gathering = false;
    if (GatherShape == TShape::Box) {
        Points.resize(1);
        Points.push_back(at);
    } else {
        Points.push_back(at);
    }
    const QPolygonF shape = ShapeDrawn();
    HideShape();
    Points.clear();
    const QRectF bounds = shape.boundingRect();
    if (bounds.width() >= ClickDistance || bounds.height() >= ClickDistance) {
        Gather(shape, GatherHow);
        return true;
    }
    // A click, not a shape.
    if (Press == TPress::Alt) {
        if (GatherHow == TGather::Replace)
            Viewer.SetSubset({});
        return true;
    }
    HandOnClick(*mouse);
    // In a select mode, a plain click on nothing (which leaves nothing selected) empties the subset.
    if (Press == TPress::Mode && GatherHow == TGather::Replace && Viewer.Selected() < 0)
        Viewer.SetSubset({});
    return true;
}

void TGalaxySubsets::HandOnClick(const QMouseEvent& release)
{
    HandingOn = true;
    QMouseEvent press(QEvent::MouseButtonPress, PressPoint, PressGlobalPoint, Qt::LeftButton, Qt::LeftButton,
                      PressModifiers);
    QCoreApplication::sendEvent(Input, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, release.position(), release.globalPosition(), Qt::LeftButton,
                   Qt::NoButton, release.modifiers());
    QCoreApplication::sendEvent(Input, &up);
    HandingOn = false;
}

void TGalaxySubsets::ExportSubset(const QString& path, TExportFormat format)
{
    const std::vector<int>& subset = Viewer.Subset();
    if (subset.empty())
        return;
    const std::string mapName = MapNameInSetFile(Viewer.Galaxies, QFile::encodeName(Viewer.MapFolder()).toStdString());
    const std::string text = format == TExportFormat::Csv
                                 ? SubsetCsvText(Viewer.Galaxies, subset, TableColumnsOf(Viewer))
                                 : SubsetSetFileText(Viewer.Galaxies, subset, mapName);
    ReplaceFile(QFile::encodeName(path).toStdString(), text,
                format == TExportFormat::Csv ? "the table" : "the set file");
    QString status = QStringLiteral("Wrote %1 galaxies to %2").arg(subset.size()).arg(path);
    if (format == TExportFormat::SetFile)
        status += ColumnsLeftOutText(Viewer);
    // The set file names its map, which is read beside it or in the program's folder: say so when
    // it is in neither, since the file will not open until it is.
    if (format == TExportFormat::SetFile && Viewer.Galaxies.HasBackgroundMap) {
        QString description = QString::fromStdString(mapName);
        if (description.endsWith(QLatin1Char(' ')))
            description.chop(1);
        description += QStringLiteral(".txt");
        if (!QFileInfo::exists(QFileInfo(path).absoluteDir().filePath(description)) &&
            !QFileInfo::exists(Viewer.ProgramDirectory + description))
            status += QStringLiteral("; copy its map %1 (and its picture) beside it to open it").arg(description);
    }
    Shell.ShowStatus(status, 10000);
}

void TGalaxySubsets::AskWhereToExport(TExportFormat format)
{
    auto* dialog = new QFileDialog(&Shell, format == TExportFormat::Csv ? QStringLiteral("Export Subset as CSV")
                                                                         : QStringLiteral("Export Subset as Set File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(format == TExportFormat::Csv ? QStringLiteral("CSV tables (*.csv)")
                                                       : QStringLiteral("Galaxy sets (*.txt)"));
    dialog->setDefaultSuffix(format == TExportFormat::Csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    connect(dialog, &QFileDialog::fileSelected, this,
            Guarded([this, format](const QString& file) { ExportSubset(file, format); }));
    dialog->open();
}

void TGalaxySubsets::AskForFilter()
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
