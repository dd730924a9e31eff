// The main window's construction: the toolbar strip above the view of the scene, and the wiring of
// every control (and animation) to its handler through the one error guard.
#include "viewer/window/Nebrivanta.h"

#include "render/SceneView.h"
#include "viewer/window/About.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/SideArea.h"
#include "viewer/model/Viewer.h"

#include <QApplication>
#include <QResizeEvent>
#include <QtGlobal>

#include <algorithm>

namespace {

// Whether a main window lives; see TOneWindowClaim.
bool WindowLives = false;

constexpr int DeclaredClientWidth = 1137; // pixels; start-up resizes the window at once
constexpr int DeclaredClientHeight = 800;
constexpr int StripHeight = 90; // pixels, the toolbar strip along the top of the view

constexpr TAlphaColor claBlack = 0xFF000000;
// A control placed at a fixed spot of its group.
template <class Control>
Control* Place(Control* control, int x, int y, int width, int height)
{
    control->setGeometry(x, y, width, height);
    return control;
}

// A button centred in its colour box.
TButton* CentredButton(TColorBox* box, const QString& text, int width, int height)
{
    return Place(
        new TButton(box, text), (box->width() - width) / 2, (box->height() - height) / 2, width, height);
}

// What the window adds to the scene goes before the scene: the view (it reads the scene and the
// camera) and the animations (they write into the objects), which stop without running a handler.
void ReleaseWindowParts(TForm1& form)
{
    form.Scene.OnChanged = nullptr;
    delete form.Viewport;
    form.Viewport = nullptr;
    for (auto* animation : {&form.FloatAnimation1, &form.FloatAnimation2, &form.FloatAnimation3,
                            &form.FloatAnimation4})
        animation->reset();
}

} // namespace

TOneWindowClaim::TOneWindowClaim()
{
    if (WindowLives)
        qFatal("TForm1: a second main window was made while the first still lives; the program has one "
               "main window, and its viewer model serves one window at a time");
    WindowLives = true;
}

TOneWindowClaim::~TOneWindowClaim()
{
    WindowLives = false;
}

TForm1::TForm1(const QString& programDirectory, QWidget* parent)
    : TForm1(nullptr, programDirectory, parent)
{
    Form3DCreate();
}

TForm1::TForm1(TWithoutStartUp, const QString& programDirectory, QWidget* parent)
    : TForm1(nullptr, programDirectory, parent)
{
}

TForm1::TForm1(TViewer& viewer, const QString& programDirectory, QWidget* parent)
    : TForm1(&viewer, programDirectory, parent)
{
    // The window is whole once the delegated constructor returns, so if start-up throws, the
    // destructor runs and tears the scene down.
    Form3DCreate();
}

TForm1::TForm1(TViewer& viewer, TWithoutStartUp, const QString& programDirectory, QWidget* parent)
    : TForm1(&viewer, programDirectory, parent)
{
}

// The scene resets the model first: whatever an earlier window of this run left in it goes.
TForm1::TForm1(TViewer* viewer, const QString& programDirectory, QWidget* parent)
    : QWidget(parent), TSetScene(viewer), RequestedProgramDirectory(programDirectory)
{
    setWindowTitle(QStringLiteral("Nebrivanta 6.8"));
    QPalette black = palette();
    black.setColor(QPalette::Window, QColor::fromRgba(claBlack));
    setPalette(black);
    setAutoFillBackground(true);
    resize(DeclaredClientWidth, DeclaredClientHeight);

    GuardAnimationHandlers();
    Viewport = new TSceneView(Scene, *Camera1, this);
    Viewport->SetBackgroundColor(claBlack);
    CreateToolbar();
    PlaceStripAndView();
    ConnectHandlers();
    // The model owns the camera: the rig follows it, and tells it where the rig starts.
    connect(&Viewer, &TViewer::CameraChanged, this, Guarded([this] { FollowCamera(); }));
    AnnounceCamera();
}

TForm1::~TForm1()
{
    ReleaseWindowParts(*this);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceStripAndView();
}

void TForm1::SetSideArea(TSideArea* area)
{
    Q_ASSERT_X(!SideArea, "TForm1::SetSideArea", "the window has its side area already");
    SideArea = area;
    area->setParent(this);
    // The application's colours, as the strip has them, each set on the area so that none comes
    // from the window's black.
    QPalette colours = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            colours.setBrush(group, QPalette::ColorRole(role), colours.brush(group, QPalette::ColorRole(role)));
    area->setPalette(colours);
    connect(area, &TSideArea::Changed, this, &TForm1::PlaceStripAndView);
    PlaceStripAndView();
}

void TForm1::PlaceStripAndView()
{
    if (!Viewport || !Layer3D1)
        return;
    // The strip is one row of groups high, or as many rows as the groups wrap to; the view takes
    // the rest below it, projected as though it spanned the whole client area with the strip
    // covering its top, and gives the side area its width at the right while that shows.
    const int strip = std::max(StripHeight, FlowLayout1->heightForWidth(width()));
    const int below = std::max(0, height() - strip);
    const int side = SideArea && !SideArea->isHidden() ? SideArea->WidthBeside(width()) : 0;
    Layer3D1->setGeometry(0, 0, width(), strip);
    Viewport->setGeometry(0, strip, width() - side, below);
    Viewport->SetHiddenTop(strip);
    Viewport->SetHiddenRight(side);
    if (side > 0)
        SideArea->setGeometry(width() - side, strip, side, below);
    PlaceLegendRows();
}

// The scene runs the animations' handlers unguarded; the window's run through the guard.
void TForm1::GuardAnimationHandlers()
{
    FloatAnimation1->OnProcess = Guarded([this] { FloatAnimation1Process(); });
    FloatAnimation1->OnFinish = Guarded([this] { FloatAnimation1Finish(); });
    FloatAnimation2->OnProcess = Guarded([this] { FloatAnimation2Process(); });
    FloatAnimation2->OnFinish = Guarded([this] { FloatAnimation2Finish(); });
    FloatAnimation3->OnProcess = Guarded([this] { FloatAnimation3Process(); });
    FloatAnimation4->OnProcess = Guarded([this] { FloatAnimation4Process(); });
}

// The strip is an opaque widget over the top of the view, carrying five fixed-size groups in a flow
// layout. Qt clips a child widget to its parent, so controls whose place lies outside their
// parent's rectangle are made children of the group instead, at the same window spot; the
// comments say where.
void TForm1::CreateToolbar()
{
    Layer3D1 = new QWidget(this);
    Layer3D1->setObjectName("Layer3D1");
    QPalette strip = palette();
    strip.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    strip.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    Layer3D1->setPalette(strip);
    Layer3D1->setAutoFillBackground(true);
    QFont font = Layer3D1->font();
    font.setPixelSize(11);
    Layer3D1->setFont(font);
    FlowLayout1 = new TFlowLayout(Layer3D1);
    Layout1 = new TLayout(Layer3D1, 385, StripHeight);
    Layout2 = new TLayout(Layer3D1, 297, StripHeight);
    Layout4 = new TLayout(Layer3D1, 241, StripHeight);
    Layout5 = new TLayout(Layer3D1, 210, StripHeight);
    Layout6 = new TLayout(Layer3D1, 130, StripHeight);
    for (TLayout* group : {Layout1, Layout2, Layout4, Layout5, Layout6})
        FlowLayout1->addWidget(group);

    const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;

    // Layout1: set selection, rendering, zoom and grid height.
    CBxGalaxySet = Place(new TComboBox(Layout1), 5, 10, 365, 22);
    BtnRender = Place(new TButton(Layout1, "Render"), 5, 33, 50, 51);
    LbCameraZ = Place(new TLabel(Layout1, "Zoom In/Out"), 58, 41, 85, 17);
    TBPositionZ = Place(new TTrackBar(Layout1), 140, 41, 114, 19);
    TBPositionZ->SetRange(-120, -10);
    TBPositionZ->SetValue(-70);
    LbCameraZValue = Place(new TLabel(Layout1, "-70", centred), 255, 41, 50, 17);
    LbRaiseLowerZGrid = Place(new TLabel(Layout1, "Raise / Lower Grid"), 58, 63, 125, 17);
    TBRaiseLowerGridAlongZ = Place(new TTrackBar(Layout1), 166, 63, 88, 19);
    TBRaiseLowerGridAlongZ->SetRange(-50, 50);
    TBRaiseLowerGridAlongZ->SetValue(15);
    LbRaiseLowerGridAlongZ = Place(new TLabel(Layout1, "15", centred), 255, 65, 50, 17);

    // Each "-" box belongs to its "+" box, so hiding the "+" box hides both. The "+" box is made
    // wide enough to hold the "-" box at (37, 0); the "-" box covers the right half exactly, so
    // each half shows its own colour.
    ColBx_AnimateZoomPLUS = Place(new TColorBox(Layout1, claLightgray), 308, 40, 37 + 37, 19);
    BnAnimateZoom = Place(new TButton(ColBx_AnimateZoomPLUS, "+"), 5, 2, 27, 15);
    ColBx_AnimateZoomMINUS = Place(new TColorBox(ColBx_AnimateZoomPLUS, claLightgray), 37, 0, 37, 19);
    BnAnimateZoomMINUS = Place(new TButton(ColBx_AnimateZoomMINUS, "-"), 5, 2, 27, 15);
    ColBx_AnimateZGridPLUS = Place(new TColorBox(Layout1, claLightgray), 308, 65, 37 + 37, 19);
    BnAnimateZGrid = Place(new TButton(ColBx_AnimateZGridPLUS, "+"), 5, 2, 27, 15);
    ColBx_AnimateZGridMINUS = Place(new TColorBox(ColBx_AnimateZGridPLUS, claLightgray), 37, 0, 37, 19);
    BnAnimateZGridMINUS = Place(new TButton(ColBx_AnimateZGridMINUS, "-"), 5, 2, 27, 15);

    // The progress bar stands over the zoom and grid-height controls (x 55 to 370, y 33 to 84 of
    // the group) while a large set is built or freed. It sits beside the Render button rather than
    // inside it, where it would be clipped away; made last, so it lies on top.
    ProgBar_Render = Place(new TProgressBar(Layout1), 5 + 50, 33, 315, 51);
    ProgBar_Render->hide();

    // Layout2: the two turning animations and the speed presets, at the places their docking gives.
    LbXYAnimations = Place(new TLabel(Layout2, "Animations", centred), 0, 0, 200, 20);
    ColBxYAnimation = Place(new TColorBox(Layout2, claLightgray), 0, 22, 100, 62);
    BnStartAnimation = Place(new TButton(ColBxYAnimation, "Start Y"), 5, 9, 90, 17);
    BnEndAnimation = Place(new TButton(ColBxYAnimation, "End Y"), 5, 36, 90, 17);
    ColBxXAnimation = Place(new TColorBox(Layout2, claLightgray), 100, 22, 100, 60);
    BnStartXAnimation = Place(new TButton(ColBxXAnimation, "Start X"), 5, 9, 90, 17);
    BnEndXAnimation = Place(new TButton(ColBxXAnimation, "End X"), 5, 36, 90, 17);
    Layout3 = new TLayout(Layout2, 90, 90);
    Layout3->move(200, 0);
    lb_speed = Place(new TLabel(Layout3, "Speed", centred), 0, 0, 90, 17);
    ColBx_AnimationSpeed1 = Place(new TColorBox(Layout3, claLightblue), 0, 17, 45, 18);
    ColBx_AnimationSpeed2 = Place(new TColorBox(Layout3, claLightgray), 0, 35, 45, 18);
    ColBx_AnimationSpeed3 = Place(new TColorBox(Layout3, claLightgray), 0, 53, 45, 18);
    ColBx_AnimationSpeed4 = Place(new TColorBox(Layout3, claLightgray), 0, 71, 45, 18);
    ColBx_AnimationSpeed5 = Place(new TColorBox(Layout3, claLightgray), 50, 17, 40, 18);
    ColBx_AnimationSpeed6 = Place(new TColorBox(Layout3, claLightgray), 50, 35, 40, 18);
    ColBx_AnimationSpeed7 = Place(new TColorBox(Layout3, claLightgray), 50, 53, 40, 18);
    BnAnimationSpeed1 = CentredButton(ColBx_AnimationSpeed1, "1", 30, 15);
    BnAnimationSpeed2 = CentredButton(ColBx_AnimationSpeed2, "0.4", 30, 15);
    BnAnimationSpeed3 = CentredButton(ColBx_AnimationSpeed3, "0.2", 30, 15);
    BnAnimationSpeed4 = CentredButton(ColBx_AnimationSpeed4, "0.1", 30, 18);
    BnAnimationSpeed5 = CentredButton(ColBx_AnimationSpeed5, ".05", 30, 15);
    BnAnimationSpeed6 = CentredButton(ColBx_AnimationSpeed6, ".02", 30, 15);
    BnAnimationSpeed7 = CentredButton(ColBx_AnimationSpeed7, ".01", 30, 15);

    // Layout4: turning the scene. Each track bar and value label belongs beside its caption label
    // (which is narrower than they reach): they are placed in the group at the caption's offset.
    LbRotateAbout = Place(new TLabel(Layout4, "Rotate:", centred), 0, 0, 241, 17);
    LbRotateAboutX = Place(new TLabel(Layout4, "about X"), 5, 21, 50, 16);
    TBRotX = Place(new TTrackBar(Layout4), 5 + 50, 21 - 1, 130, 19);
    TBRotX->SetRange(0, 359);
    TBRotX->SetValue(270);
    LbXRotValue = Place(new TLabel(Layout4, "270"), 5 + 185, 21 + 2, 45, 17);
    LbRotateAboutY = Place(new TLabel(Layout4, "about Y"), 5, 44, 50, 16);
    TBRotY = Place(new TTrackBar(Layout4), 5 + 50, 44 + 2, 130, 19);
    TBRotY->SetRange(0, 359);
    TBRotY->SetValue(0);
    LbYRotValue = Place(new TLabel(Layout4, "0"), 5 + 185, 44 + 2, 45, 17);
    LbRotateAboutZ = Place(new TLabel(Layout4, "about Z"), 5, 68, 50, 16);
    TBRotZ = Place(new TTrackBar(Layout4), 5 + 50, 68 - 1, 130, 19);
    TBRotZ->SetRange(0, 359);
    TBRotZ->SetValue(0);
    LbZRotValue = Place(new TLabel(Layout4, "0"), 5 + 185, 68 + 2, 45, 16);

    // Layout5: size steps and switches. The buttons of each row and the number after its "-"
    // button are placed in the group at their caption's (and button's) offsets.
    LbLabels = Place(new TLabel(Layout5, "Labels"), 0, 2, 65, 17);
    BtnLabelsOnOff = Place(new TButton(Layout5, "ON-OFF"), 60, 2 + 2, 60, 15);
    BnIncreaseLabelSize = Place(new TButton(Layout5, "+"), 125, 2 + 2, 25, 15);
    BnDecreaseLabelSize = Place(new TButton(Layout5, "-"), 151, 2 + 2, 25, 15);
    LbCurrentLabelSize = Place(new TLabel(Layout5, "0"), 151 + 30, 2 + 2, 25, 17);
    LbLines = Place(new TLabel(Layout5, "Lines"), 0, 18, 65, 17);
    BtnLinesOnOff = Place(new TButton(Layout5, "ON-OFF"), 60, 18 + 2, 60, 15);
    BnIncreaseLineWidth = Place(new TButton(Layout5, "+"), 125, 18 + 2, 25, 15);
    BnDecreaseLineWidth = Place(new TButton(Layout5, "-"), 151, 18 + 2, 25, 15);
    LbCurrentLineSize = Place(new TLabel(Layout5, "0"), 151 + 30, 18 + 2, 25, 17);
    LbSpheres = Place(new TLabel(Layout5, "Spheres"), 0, 36, 65, 16);
    BnIncreaseGalaxySize = Place(new TButton(Layout5, "+"), 125, 36 + 1, 25, 15);
    BnDecreaseGalaxySize = Place(new TButton(Layout5, "-"), 151, 36 + 1, 25, 15);
    LbCurrentSphereSize = Place(new TLabel(Layout5, "0"), 151 + 30, 36 + 1, 25, 17);
    LbLegend = Place(new TLabel(Layout5, "Legend"), 0, 52, 65, 16);
    BtnLegendOnOff = Place(new TButton(Layout5, "ON-OFF"), 60, 52 + 2, 60, 15);
    Lbz0Grid = Place(new TLabel(Layout5, "2nd Grid"), 0, 69, 65, 17);
    BnZGridOnOff = Place(new TButton(Layout5, "ON-OFF"), 60, 69 + 2, 60, 15);

    // Layout6: the map switch and the About button.
    LbBitmap = Place(new TLabel(Layout6, "Bitmap"), 0, 69, 65, 16);
    BnBitmapOnOff = Place(new TButton(Layout6, "ON-OFF"), 60, 69 + 1, 60, 15);
    BnAbout = Place(new TButton(Layout6, "About"), 69, 4, 50, 50);

    Layer3D1->raise();
}

void TForm1::ConnectHandlers()
{
    // Every handler runs through the guard: an error escaping it is shown and the program goes on.
    const auto onClick = [this](TButton* button, void (TForm1::*handler)()) {
        connect(
            button, &QAbstractButton::clicked, this, Guarded([this, handler](bool) { (this->*handler)(); }));
    };
    const auto onChange = [this](TTrackBar* trackBar, void (TForm1::*handler)()) {
        connect(trackBar, &TTrackBar::Changed, this, Guarded([this, handler] { (this->*handler)(); }));
    };

    onClick(BtnRender, &TForm1::BtnRenderClick);
    onClick(BnAbout, &TForm1::BnAboutClick);

    onChange(TBPositionZ, &TForm1::TBPositionZChange);
    onChange(TBRaiseLowerGridAlongZ, &TForm1::TBRaiseLowerGridAlongZChange);
    onChange(TBRotX, &TForm1::TBRotXChange);
    onChange(TBRotY, &TForm1::TBRotYChange);
    onChange(TBRotZ, &TForm1::TBRotZChange);

    onClick(BnAnimateZoom, &TForm1::BnAnimateZoomClick);
    onClick(BnAnimateZoomMINUS, &TForm1::BnAnimateZoomMINUSClick);
    onClick(BnAnimateZGrid, &TForm1::BnAnimateZGridClick);
    onClick(BnAnimateZGridMINUS, &TForm1::BnAnimateZGridMINUSClick);
    onClick(BnStartAnimation, &TForm1::BnStartAnimationClick);
    onClick(BnEndAnimation, &TForm1::BnEndAnimationClick);
    onClick(BnStartXAnimation, &TForm1::BnStartXAnimationClick);
    onClick(BnEndXAnimation, &TForm1::BnEndXAnimationClick);
    onClick(BnAnimationSpeed1, &TForm1::BnAnimationSpeed1Click);
    onClick(BnAnimationSpeed2, &TForm1::BnAnimationSpeed2Click);
    onClick(BnAnimationSpeed3, &TForm1::BnAnimationSpeed3Click);
    onClick(BnAnimationSpeed4, &TForm1::BnAnimationSpeed4Click);
    onClick(BnAnimationSpeed5, &TForm1::BnAnimationSpeed5Click);
    onClick(BnAnimationSpeed6, &TForm1::BnAnimationSpeed6Click);
    onClick(BnAnimationSpeed7, &TForm1::BnAnimationSpeed7Click);

    onClick(BtnLabelsOnOff, &TForm1::BtnLabelsOnOffClick);
    onClick(BtnLinesOnOff, &TForm1::BtnLinesOnOffClick);
    onClick(BtnLegendOnOff, &TForm1::BtnLegendOnOffClick);
    onClick(BnZGridOnOff, &TForm1::BnZGridOnOffClick);
    onClick(BnBitmapOnOff, &TForm1::BnBitmapOnOffClick);
    onClick(BnIncreaseLabelSize, &TForm1::BnIncreaseLabelSizeClick);
    onClick(BnDecreaseLabelSize, &TForm1::BnDecreaseLabelSizeClick);
    onClick(BnIncreaseLineWidth, &TForm1::BnIncreaseLineWidthClick);
    onClick(BnDecreaseLineWidth, &TForm1::BnDecreaseLineWidthClick);
    onClick(BnIncreaseGalaxySize, &TForm1::BnIncreaseGalaxySizeClick);
    onClick(BnDecreaseGalaxySize, &TForm1::BnDecreaseGalaxySizeClick);
}
