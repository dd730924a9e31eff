// Tooltips of the strip's controls and the pressed state of its ON-OFF buttons.
#include "viewer/features/shell/StripHelp.h"

#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"

#include <QAction>

#include <array>

namespace {

// The five switches as the strip rows them: the row's name, its ON-OFF button, whether it is on,
// the scene's handler that flips it, and whether there is anything to switch on.
struct TSwitch {
    // The text of the View menu entry; the ampersand marks its access key.
    const char* Name;
    // A pointer to member, since the table is constant and exists before any form does; it is
    // bound to the form where it is used.
    TButton* TForm1::*Button;
    // Reads the state live from the model or the scene's own objects, so no copy is kept here that
    // could fall out of step.
    bool (*On)(const TForm1& form);
    // Flips the switch rather than setting a given state, so the caller reads the outcome back
    // through On. It belongs to TSetScene and is called on the form, which must therefore remain a
    // TSetScene.
    void (TSetScene::*Flip)();
    // Rows that leave this out can be switched at any time. Only the bitmap gives its own test, as
    // it needs a set with a background map.
    bool (*Offered)(const TForm1& form) = [](const TForm1&) { return true; };
};
// The order is that of the entries in the View menu, and a row's position is also its index in
// Entries.
const std::array<TSwitch, 5> Switches{{
    {"&Labels", &TForm1::BtnLabelsOnOff, [](const TForm1& form) { return form.Viewer.Galaxies.LabelsOn; },
     &TSetScene::BtnLabelsOnOffClick},
    {"L&ines", &TForm1::BtnLinesOnOff, [](const TForm1& form) { return form.Viewer.Galaxies.LinesOn; },
     &TSetScene::BtnLinesOnOffClick},
    {"Le&gend", &TForm1::BtnLegendOnOff, [](const TForm1& form) { return form.Viewer.LegendVisible; },
     &TSetScene::BtnLegendOnOffClick},
    {"2nd &Grid", &TForm1::BnZGridOnOff, [](const TForm1& form) { return form.Grid3D2->Visible(); },
     &TSetScene::BnZGridOnOffClick},
    {"Bit&map", &TForm1::BnBitmapOnOff, [](const TForm1& form) { return form.Plane1->Visible(); },
     &TSetScene::BnBitmapOnOffClick, [](const TForm1& form) { return form.Viewer.Galaxies.HasBackgroundMap; }},
}};

// How long one pass of each animation takes at a speed factor, as the speed buttons set it.
QString SpeedTip(const char* factor, double divisor)
{
    // A smaller factor means a longer pass: 40 s at normal speed becomes 40 / 0.4 = 100 s at 0.4.
    // Five significant digits keep the longest, 50 / 0.01 = 5000 s, out of exponent notation.
    const auto seconds = [divisor](double atOne) { return QString::number(atOne / divisor, 'g', 5); };
    return QStringLiteral("Animation speed ×%1 of normal: one pass takes %2 s for the Y spin, %3 s for "
                          "the X rock, %4 s for the zoom sweep and %5 s for the grid sweep")
        .arg(QString::fromLatin1(factor), seconds(40), seconds(15), seconds(30), seconds(50));
}

} // namespace

// Sets the tooltips, then makes the menu entries, then connects the signals. The entries have to
// come before the first ShowSwitches, which goes through all of them.
TStripHelp::TStripHelp(TViewer& viewer, TMainShell& shell) : QObject(&shell), Viewer(viewer), Form(shell.Form())
{
    TForm1& f = Form;
    const auto tip = [](QWidget* control, const QString& text) { control->setToolTip(text); };

    tip(f.CBxGalaxySet, QStringLiteral("The galaxy set to show: choose one, then press Render"));
    tip(f.BtnRender, QStringLiteral("Render: draw the galaxy set chosen in the list"));
    // One text serves the caption and the slider, so the help is the same wherever the pointer
    // rests on the pair.
    const QString zoom = QStringLiteral("Zoom: the camera's distance from the point it turns about, 10 to "
                                        "120 scene units (the grid is 50 units wide); in the view: the "
                                        "mouse wheel, or the + and - keys");
    tip(f.LbCameraZ, zoom);
    tip(f.TBPositionZ, zoom);
    // The readout gets a tip of its own because it counts on another scale than the slider:
    // negative, from -120 to -10, where the zoom is given as 10 to 120.
    tip(f.LbCameraZValue, QStringLiteral("The camera's place on its line of sight, in scene units (-120 far "
                                         "to -10 near)"));
    const QString grid = QStringLiteral("Raise or lower the grid: the height the camera aims at, -50 to 50 "
                                        "scene units; in the view: drag with the right button, or Page Up "
                                        "and Page Down");
    tip(f.LbRaiseLowerZGrid, grid);
    tip(f.TBRaiseLowerGridAlongZ, grid);
    tip(f.LbRaiseLowerGridAlongZ, QStringLiteral("The height the camera aims at, in scene units"));
    tip(f.BnAnimateZoom, QStringLiteral("Zoom sweep, in first: the camera moves in and out by itself; "
                                        "either button stops it"));
    tip(f.BnAnimateZoomMINUS, QStringLiteral("Zoom sweep, out first: the camera moves out and in by itself; "
                                             "either button stops it"));
    tip(f.BnAnimateZGrid, QStringLiteral("Grid sweep, rising first: the grid rises and sinks by itself; "
                                         "either button stops it"));
    tip(f.BnAnimateZGridMINUS, QStringLiteral("Grid sweep, sinking first: the grid sinks and rises by "
                                              "itself; either button stops it"));
    for (QWidget* box : {static_cast<QWidget*>(f.ColBx_AnimateZoomPLUS), static_cast<QWidget*>(f.ColBx_AnimateZoomMINUS),
                         static_cast<QWidget*>(f.ColBx_AnimateZGridPLUS), static_cast<QWidget*>(f.ColBx_AnimateZGridMINUS)})
        tip(box, QStringLiteral("Light blue while the sweep runs this way"));

    tip(f.LbXYAnimations, QStringLiteral("The scene turning by itself: a spin about Y or a rocking about X, "
                                         "one at a time"));
    tip(f.ColBxYAnimation, QStringLiteral("Light blue while the spin about Y runs"));
    tip(f.BnStartAnimation, QStringLiteral("Start the spin about the vertical (Y); again to pause and to resume"));
    tip(f.BnEndAnimation, QStringLiteral("End the spin about Y and turn the scene back"));
    tip(f.ColBxXAnimation, QStringLiteral("Light blue while the rocking about X runs"));
    tip(f.BnStartXAnimation, QStringLiteral("Start rocking the scene about X; again to pause and to resume"));
    tip(f.BnEndXAnimation, QStringLiteral("End the rocking about X and tilt the scene back"));
    tip(f.lb_speed, QStringLiteral("How fast the animations run, as a factor of the normal speed"));
    // Each speed button stands with the colour box that lights for it. The position in this list
    // ties the pair to its entry in factors below, so a change to the order of one list must be
    // made in the other.
    const std::array<std::pair<TButton*, TColorBox*>, 7> speeds{{
        {f.BnAnimationSpeed1, f.ColBx_AnimationSpeed1}, {f.BnAnimationSpeed2, f.ColBx_AnimationSpeed2},
        {f.BnAnimationSpeed3, f.ColBx_AnimationSpeed3}, {f.BnAnimationSpeed4, f.ColBx_AnimationSpeed4},
        {f.BnAnimationSpeed5, f.ColBx_AnimationSpeed5}, {f.BnAnimationSpeed6, f.ColBx_AnimationSpeed6},
        {f.BnAnimationSpeed7, f.ColBx_AnimationSpeed7}}};
    // Each factor is given twice, as the text shown and as the number divided by, and the two must
    // agree.
    constexpr std::array<std::pair<const char*, double>, 7> factors{
        {{"1", 1}, {"0.4", 0.4}, {"0.2", 0.2}, {"0.1", 0.1}, {"0.05", 0.05}, {"0.02", 0.02}, {"0.01", 0.01}}};
    // The third preset, for example, has the factor 0.2, so its tip gives 200 s for the Y spin, 75
    // s for the X rock, 150 s for the zoom sweep and 250 s for the grid sweep.
    for (std::size_t preset = 0; preset < speeds.size(); ++preset) {
        const QString text = SpeedTip(factors[preset].first, factors[preset].second);
        tip(speeds[preset].first, text);
        tip(speeds[preset].second, text + QStringLiteral("; light blue while chosen"));
    }

    tip(f.LbRotateAbout, QStringLiteral("Turn the scene about its three axes, in degrees (0 to 359)"));
    const QString turnX = QStringLiteral("Tilt the scene about X, in degrees (0 to 359); in the view: drag "
                                         "up and down, or the Up and Down keys");
    const QString turnY = QStringLiteral("Turn the scene about Y, in degrees (0 to 359); in the view: drag "
                                         "left and right, or the Left and Right keys");
    const QString turnZ = QStringLiteral("Turn the scene about Z, in degrees (0 to 359)");
    // The casts give the braced list a single element type; with controls of different classes the
    // loop could not deduce one.
    for (QWidget* control : {static_cast<QWidget*>(f.LbRotateAboutX), static_cast<QWidget*>(f.TBRotX),
                             static_cast<QWidget*>(f.LbXRotValue)})
        tip(control, turnX);
    for (QWidget* control : {static_cast<QWidget*>(f.LbRotateAboutY), static_cast<QWidget*>(f.TBRotY),
                             static_cast<QWidget*>(f.LbYRotValue)})
        tip(control, turnY);
    for (QWidget* control : {static_cast<QWidget*>(f.LbRotateAboutZ), static_cast<QWidget*>(f.TBRotZ),
                             static_cast<QWidget*>(f.LbZRotValue)})
        tip(control, turnZ);

    // Writes the four tips of one size row from its plural name, used as it is at the start of a
    // text and in lower case within one: "Labels" gives "Larger labels (one step, up to 8)". The
    // limits of -8 and 8 are only words here; nothing in this function enforces them.
    const auto sizeTips = [&tip](const QString& what, TLabel* name, TButton* larger, TButton* smaller, TLabel* value) {
        tip(name, what + QStringLiteral(": size steps from -8 to 8, 0 being the set's own size"));
        tip(larger, QStringLiteral("Larger ") + what.toLower() + QStringLiteral(" (one step, up to 8)"));
        tip(smaller, QStringLiteral("Smaller ") + what.toLower() + QStringLiteral(" (one step, down to -8)"));
        tip(value, QStringLiteral("The size step of the ") + what.toLower() + QStringLiteral(", -8 to 8"));
    };
    sizeTips(QStringLiteral("Labels"), f.LbLabels, f.BnIncreaseLabelSize, f.BnDecreaseLabelSize, f.LbCurrentLabelSize);
    sizeTips(QStringLiteral("Lines"), f.LbLines, f.BnIncreaseLineWidth, f.BnDecreaseLineWidth, f.LbCurrentLineSize);
    sizeTips(QStringLiteral("Spheres"), f.LbSpheres, f.BnIncreaseGalaxySize, f.BnDecreaseGalaxySize, f.LbCurrentSphereSize);
    tip(f.BtnLabelsOnOff, QStringLiteral("Show or hide the galaxies' labels that follow this switch; "
                                         "pressed while shown"));
    tip(f.BtnLinesOnOff, QStringLiteral("Show or hide the stems from the galaxies down to the grid that "
                                        "follow this switch; pressed while shown"));
    tip(f.LbLegend, QStringLiteral("The legend, the title and the grid's caption"));
    tip(f.BtnLegendOnOff, QStringLiteral("Show or hide the legend, the title and the grid's caption; "
                                         "pressed while shown"));
    tip(f.Lbz0Grid, QStringLiteral("The second grid, in the reference plane of the coordinate system"));
    tip(f.BnZGridOnOff, QStringLiteral("Show or hide the second grid, in the reference plane of the "
                                       "coordinate system; pressed while shown"));
    tip(f.LbBitmap, QStringLiteral("The map under the grid, where the set names one"));
    tip(f.BnBitmapOnOff, QStringLiteral("Show or hide the map under the grid (only a set with a map has "
                                        "one); pressed while shown"));
    tip(f.BnAbout, QStringLiteral("About Nebrivanta; Escape or a click closes it"));

    // Entries are added to the end of the View menu as it is now, so this group stands after
    // whatever was put there earlier.
    shell.AddSeparator(TMainShell::TMenu::View);
    for (std::size_t i = 0; i < Switches.size(); ++i) {
        QAction* entry = Entries[i] = new QAction(QString::fromUtf8(Switches[i].Name), this);
        entry->setCheckable(true);
        // It listens to triggered, not toggled: ShowSwitches calls setChecked, which raises
        // toggled but not triggered, so updating the check never flips the switch again.
        connect(entry, &QAction::triggered, this, Guarded([this, flip = Switches[i].Flip](bool) {
                    // Qt has already changed the entry's check by the time this runs. During a
                    // build the handler is not called, but ShowSwitches still follows and puts the
                    // check back to the real state.
                    if (!Viewer.Busy())
                        (Form.*flip)();
                    ShowSwitches(); // the check stays as the switch is (a map that is not there stays off)
                }));
        shell.AddAction(TMainShell::TMenu::View, entry);
    }
    // Four signals lead to the same full refresh: a switch flipped elsewhere, such as on the
    // strip, changes the check; a build starting or ending changes what is enabled; and a set
    // shown or freed can change whether there is a map to offer.
    connect(&Viewer, &TViewer::SwitchesChanged, this, &TStripHelp::ShowSwitches);
    connect(&Viewer, &TViewer::BusyChanged, this, &TStripHelp::ShowSwitches);
    connect(&Viewer, &TViewer::SetShown, this, &TStripHelp::ShowSwitches);
    connect(&Viewer, &TViewer::SetFreed, this, &TStripHelp::ShowSwitches);
    // The signals report changes only, so the state at the start has to be read once here.
    ShowSwitches();
}

// Takes nothing from the signal that called it but reads all five switches again, so it may be
// called at any time and any number of times once the entries exist.
void TStripHelp::ShowSwitches()
{
    for (std::size_t i = 0; i < Switches.size(); ++i) {
        // Read once and given to both the strip's button and the menu entry, so the two cannot
        // disagree.
        const bool on = Switches[i].On(Form);
        (Form.*Switches[i].Button)->ShowState(on);
        Entries[i]->setChecked(on);
        // Enabling follows Offered, not the state of the switch: with a set that has no map,
        // Bitmap is greyed while the other four stay usable. While the viewer is busy all five are
        // greyed, and the BusyChanged at the end brings them back.
        Entries[i]->setEnabled(!Viewer.Busy() && Switches[i].Offered(Form));
    }
}
