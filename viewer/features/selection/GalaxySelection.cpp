// Hover, selection, the selection's marks in the scene, the details panel and the copy.
#include "viewer/features/selection/GalaxySelection.h"

#include "catalogue/GalaxyRuler.h"

#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "viewer/features/selection/GalaxyDetails.h"
#include "viewer/features/colouring/GalaxyLooks.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/selection/SelectionMarks.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/window/ShownText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int PanelWidth = 230; // pixels

QString TextOf(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

bool FarEnough(QPoint from, QPoint to)
{
    const QPoint moved = to - from;
    return moved.x() * moved.x() + moved.y() * moved.y() >= ClickDistance * ClickDistance;
}

} // namespace

TGalaxySelection::TGalaxySelection(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    Copy = new QAction(QStringLiteral("&Copy"), this);
    Copy->setShortcut(QKeySequence::Copy);
    Copy->setStatusTip(QStringLiteral("Copy where the selected galaxy lies, as text"));
    Copy->setEnabled(false);
    connect(Copy, &QAction::triggered, this, &TGalaxySelection::CopyDetails);
    Shell.AddAction(TMainShell::TMenu::Edit, Copy);

    Panel = new QDockWidget(QStringLiteral("Galaxy"), &Shell);
    Panel->setObjectName(QStringLiteral("GalaxyDetails"));
    auto* content = new QWidget(Panel);
    auto* layout = new QVBoxLayout(content);
    PanelTitle = new QLabel(content);
    PanelTitle->setWordWrap(true);
    PanelTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Each field's name above its value: narrow enough to stand beside the window on a common screen.
    Fields = new QLabel(content);
    Fields->setTextFormat(Qt::RichText);
    Fields->setWordWrap(true); // a long name or value goes on on the next line, never cut off
    Fields->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Fields->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(PanelTitle);
    layout->addWidget(Fields, 1);
    content->setFixedWidth(PanelWidth);
    // A table's galaxy brings as many fields as its table has columns: they scroll, and the panel
    // never makes the window taller.
    auto* scroll = new QScrollArea(Panel);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(PanelWidth + scroll->verticalScrollBar()->sizeHint().width());
    Panel->setWidget(scroll);
    Shell.AddSidePanel(Panel);
    QAction* showPanel = Panel->toggleViewAction();
    showPanel->setText(QStringLiteral("Galaxy &details"));
    Shell.AddAction(TMainShell::TMenu::View, showPanel);

    // The view's window gets every move of the pointer over it, pressed or not.
    Input = ViewInputTarget(Form);
    if (Input)
        Input->installEventFilter(this);
    // The view goes first when the window is torn down: the marks go with it, while the scene lives.
    if (Form.Viewport)
        connect(Form.Viewport, &QObject::destroyed, this, &TGalaxySelection::ReleaseSceneObjects);
    Marks = new TSelectionMarks(Viewer, Form, this);
    connect(&Viewer, &TViewer::SelectionChanged, this, &TGalaxySelection::ShowSelection);
    connect(&Viewer, &TViewer::HoverChanged, this, &TGalaxySelection::ShowHover);
    connect(&Viewer, &TViewer::RulerChanged, this, [this] {
        if (SceneGone || SelectedIndex < 0)
            return;
        if (Viewer.RulerTo() >= 0)
            FillRulerPanel();
        else
            FillPanel(SelectedIndex);
    });
}

TGalaxySelection::~TGalaxySelection()
{
    ReleaseSceneObjects();
}

void TGalaxySelection::ReleaseSceneObjects()
{
    // The window is being torn down (its galaxies go next) or this feature goes: only our own
    // objects are released, and no widget is touched, as the shell may be half destroyed.
    if (SceneGone)
        return;
    Marks->ReleaseSceneObjects();
    SelectedIndex = -1;
    HoveredIndex = -1;
    SceneGone = true;
}

std::optional<int> TGalaxySelection::Selected() const
{
    if (Viewer.Selected() < 0)
        return std::nullopt;
    return Viewer.Selected();
}

std::optional<int> TGalaxySelection::Hovered() const
{
    if (Viewer.Hovered() < 0)
        return std::nullopt;
    return Viewer.Hovered();
}

void TGalaxySelection::Select(int index)
{
    if (!SceneGone && Viewer.GalaxyExists(index))
        Viewer.SetSelected(index);
}

void TGalaxySelection::ClearSelection()
{
    Viewer.SetSelected(-1);
}

void TGalaxySelection::ShowSelection(int galaxy)
{
    if (SceneGone)
        return;
    // The marks in the scene follow the model themselves (TSelectionMarks).
    SelectedIndex = galaxy >= 0 && Viewer.GalaxyExists(galaxy) ? galaxy : -1;
    if (SelectedIndex < 0) {
        Copy->setEnabled(false);
        PanelTitle->setText(QStringLiteral("No galaxy selected"));
        Fields->clear();
        return;
    }
    Copy->setEnabled(true);
    FillPanel(galaxy);
    ShowPanel();
    Shell.ShowSetStatus(QStringLiteral("Selected: ") + Isolated(TextOf(Viewer.Galaxies.Names[galaxy])));
}

std::optional<int> TGalaxySelection::GalaxyAt(QPointF framePoint)
{
    if (SceneGone || !Form.Camera1 || !Form.Viewport)
        return std::nullopt;
    return PickGalaxy(ShownTargets(), TPickView(*Form.Camera1, ViewFrameSize(Form)), framePoint);
}

const std::vector<TPickTarget>& TGalaxySelection::ShownTargets()
{
    static const std::vector<TPickTarget> none;
    if (SceneGone || !Form.Viewport)
        return none;
    const TSceneRenderer* renderer = Form.Viewport->Renderer();
    const bool tidied = renderer && renderer->TidyLabels();
    return Targets.Gather(Viewer, tidied ? &renderer->LabelPlacement() : nullptr);
}

void TGalaxySelection::SetHover(std::optional<int> index)
{
    if (SceneGone)
        return;
    Viewer.SetHovered(index.value_or(-1));
}

void TGalaxySelection::ShowHover(int galaxy)
{
    if (SceneGone)
        return;
    const int before = HoveredIndex;
    HoveredIndex = galaxy;
    if (before >= 0 && before != Viewer.Selected() && Viewer.GalaxyExists(before))
        TSelectionMarks::SetEnlarged(*Viewer.GalaxySpheres[before], false);
    if (galaxy >= 0) {
        TSelectionMarks::SetEnlarged(*Viewer.GalaxySpheres[galaxy], true);
        Shell.ShowStatus(TextOf(Viewer.Galaxies.Names[galaxy]));
    } else {
        Shell.ShowStatus(QString());
    }
}

void TGalaxySelection::HoverAt(QPointF framePoint)
{
    SetHover(GalaxyAt(framePoint));
}

QString TGalaxySelection::DetailsText() const
{
    const std::optional<int> index = Selected();
    if (!index)
        return {};
    if (Viewer.RulerTo() >= 0)
        return TextOf(RulerText(MeasureBetween(Viewer.Galaxies, Viewer.RulerFrom(), Viewer.RulerTo())));
    // A table's galaxy: its row's columns after the fields, as the table wrote them.
    const GalaxyAttributes& attributes = Viewer.Attributes();
    return TextOf(GalaxyDetailsText(Viewer.Galaxies, *index) +
                  (attributes.ColumnCount() > 0 ? attributes.CopyLines(*index) : std::string()));
}

void TGalaxySelection::CopyDetails()
{
    const QString text = DetailsText();
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    Shell.ShowStatus(Viewer.RulerTo() >= 0
                         ? QStringLiteral("Copied the measure to ") + Isolated(TextOf(Viewer.Galaxies.Names[Viewer.RulerTo()]))
                         : QStringLiteral("Copied the details of ") + Isolated(TextOf(Viewer.Galaxies.Names[SelectedIndex])),
                     3000);
}

void TGalaxySelection::FillPanel(int index)
{
    PanelTitle->setText(QStringLiteral("<b>%1</b><br>%2")
                            .arg(Isolated(TextOf(Viewer.Galaxies.Names[index])).toHtmlEscaped(),
                                 TextOf(Viewer.Galaxies.Title).toHtmlEscaped()));
    std::vector<TDetailsField> fields = GalaxyDetailsFields(Viewer.Galaxies, index);
    // The panel shows right ascension and declination in sexagesimal form as well.
    const Direction equatorial = EquatorialDirectionOf(Viewer.Galaxies, index);
    fields[1].Value += "  (" + HoursSexagesimal(equatorial.Longitude / 15) + ")";
    fields[2].Value += "  (" + DegreesSexagesimal(equatorial.Latitude) + ")";
    // A table's galaxy: its row's columns follow, each named with its unit, as the table wrote them.
    const GalaxyAttributes& attributes = Viewer.Attributes();
    for (std::size_t column = 0; column < attributes.ColumnCount(); ++column) {
        const TableColumn& heading = attributes.Column(column);
        const std::string& written = attributes.Cell(index, column).Written;
        fields.push_back({heading.Unit.empty() ? heading.Name : heading.Name + " (" + heading.Unit + ")",
                          written.empty() ? "\u2014" : written}); // a dash: nothing written
    }
    // However many and long the columns, the panel lays out no more of each than it shows (the copy
    // keeps them whole).
    constexpr qsizetype FieldNameCharacters = 80, ValueCharacters = 300;
    QString html;
    for (const TDetailsField& field : fields)
        html += QStringLiteral(
                    "<div style='color:#707070'>%1</div><div style='margin-bottom:6px'><b>%2</b></div>")
                    .arg(ShownName(TextOf(field.Name), FieldNameCharacters).toHtmlEscaped(),
                         Isolated(ShownName(TextOf(field.Value), ValueCharacters)).toHtmlEscaped());
    // What of the table is not shown at all.
    if (const std::string& leftOut = Viewer.TableOrigin().LeftOutText; !leftOut.empty())
        html += QStringLiteral("<div style='color:#707070'>%1</div>").arg(TextOf(leftOut).toHtmlEscaped());
    Fields->setText(html);
}

void TGalaxySelection::FillRulerPanel()
{
    const TRulerMeasure measure = MeasureBetween(Viewer.Galaxies, Viewer.RulerFrom(), Viewer.RulerTo());
    PanelTitle->setText(QStringLiteral("<b>Ruler</b><br>%1").arg(TextOf(Viewer.Galaxies.Title).toHtmlEscaped()));
    // The measure's own lines, each name above its value.
    QString html;
    for (const QString& line : TextOf(RulerText(measure)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        html += QStringLiteral(
                    "<div style='color:#707070'>%1</div><div style='margin-bottom:6px'><b>%2</b></div>")
                    .arg(line.left(tab).toHtmlEscaped(), line.mid(tab + 1).toHtmlEscaped());
    }
    Fields->setText(html);
}

void TGalaxySelection::ShowPanel()
{
    // In the shell's side area: it takes its room from the view.
    Panel->show();
}

QString TGalaxySelection::PanelFields() const
{
    QTextDocument document;
    document.setHtml(Fields->text());
    return document.toPlainText();
}

bool TGalaxySelection::eventFilter(QObject* watched, QEvent* event)
{
    if (SceneGone || watched != Input)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            Pressed = true;
            Dragged = false;
            PressPoint = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (Pressed) {
            if (FarEnough(PressPoint, mouse->position().toPoint()))
                Dragged = true;
        } else if (mouse->buttons() == Qt::NoButton && !Viewer.Busy()) {
            HoverAt(ViewPointToFrame(Form, mouse->position()));
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Pressed) {
            Pressed = false;
            if (!Dragged && !FarEnough(PressPoint, mouse->position().toPoint()) && !Viewer.Busy()) {
                const auto index = GalaxyAt(ViewPointToFrame(Form, mouse->position()));
                // Shift+click on a second galaxy measures to it from the selected one.
                if (index && mouse->modifiers() == Qt::ShiftModifier && SelectedIndex >= 0 && *index != SelectedIndex)
                    Viewer.SetRuler(SelectedIndex, *index);
                else if (index)
                    Select(*index);
                else
                    ClearSelection();
            }
        }
        break;
    }
    case QEvent::Leave:
        if (!Viewer.Busy())
            SetHover(std::nullopt);
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // The ruler goes first, then the selection it measured from.
            if (Viewer.RulerTo() >= 0)
                Viewer.ClearRuler();
            else
                ClearSelection();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
