// The window explains itself: a tooltip on every control of the strip, ON-OFF buttons pressed (and
// light blue) while what they switch is on, the View menu's switches checked likewise, and Help >
// Mouse and Keys listing the view's gestures and every menu key.
#include "viewer/features/shell/MouseAndKeys.h"
#include "viewer/features/shell/StripHelp.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

class ExplainsItselfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Program.WriteMap("Sky", 64);
        FixtureSet set;
        set.HasLegend = true;
        set.Legend = {{"Red", "first row"}};
        set.Galaxies = FixtureGalaxies(3);
        set.Map = "Sky";
        set.SecondGridOn = "yes";
        Window = std::make_unique<TFeatureWindow>(Program, "Mapped", set);
    }
    FixtureDirectory Program;
    std::unique_ptr<TFeatureWindow> Window;
};

TEST_F(ExplainsItselfTest, EveryControlOfTheStripHasATooltip)
{
    TForm1& form = Window->Form();
    for (QWidget* control : form.Layer3D1->findChildren<QWidget*>()) {
        // Pop-ups, the groups and the progress bar are not controls; a track bar's inner slider
        // shows its bar's tooltip.
        if (control->isWindow() || qobject_cast<TLayout*>(control) || control == form.ProgBar_Render
            || qobject_cast<TTrackBar*>(control->parentWidget()) || qobject_cast<TComboBox*>(control->parentWidget()))
            continue;
        SCOPED_TRACE(control->metaObject()->className() + std::string(" ")
                     + (qobject_cast<QAbstractButton*>(control) ? qobject_cast<QAbstractButton*>(control)->text().toStdString()
                        : qobject_cast<QLabel*>(control)      ? qobject_cast<QLabel*>(control)->text().toStdString()
                                                               : std::string()));
        EXPECT_FALSE(control->toolTip().isEmpty());
    }
    // Where a control has a unit or a key, its tooltip tells it.
    const std::pair<QWidget*, std::vector<const char*>> told[] = {
        {form.TBPositionZ, {"scene units", "wheel", "+"}},
        {form.TBRaiseLowerGridAlongZ, {"scene units", "Page Up"}},
        {form.TBRotX, {"degrees", "Up"}},
        {form.TBRotY, {"degrees", "Left"}},
        {form.TBRotZ, {"degrees"}},
        {form.BnAnimationSpeed5, {"0.05", "800 s"}},
        {form.BnAnimationSpeed1, {"×1", "40 s"}},
        {form.BtnLabelsOnOff, {"pressed while shown"}},
    };
    for (const auto& [control, words] : told)
        for (const char* word : words)
            EXPECT_TRUE(control->toolTip().contains(QString::fromUtf8(word)))
                << control->toolTip().toStdString() << " lacks " << word;
}

TEST_F(ExplainsItselfTest, OnOffButtonsArePressedWhileTheirSwitchIsOnAndKeepTheirText)
{
    TForm1& form = Window->Form();
    struct Row {
        const char* Name;
        TButton* Button;
        std::function<bool()> On;
    };
    const Row rows[] = {
        {"labels", form.BtnLabelsOnOff, [&] { return ShownViewer().Galaxies.LabelsOn; }},
        {"lines", form.BtnLinesOnOff, [&] { return ShownViewer().Galaxies.LinesOn; }},
        {"legend", form.BtnLegendOnOff, [&] { return ShownViewer().LegendVisible; }},
        {"second grid", form.BnZGridOnOff, [&] { return form.Grid3D2->Visible(); }},
        {"map", form.BnBitmapOnOff, [&] { return form.Plane1->Visible(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        ASSERT_TRUE(row.On()); // the set shows everything
        EXPECT_TRUE(row.Button->isChecked());
        row.Button->click();
        EXPECT_FALSE(row.On());
        EXPECT_FALSE(row.Button->isChecked());
        EXPECT_EQ(row.Button->text(), "ON-OFF");
        row.Button->click();
        EXPECT_TRUE(row.Button->isChecked());
        row.Button->click(); // left off for the Render below
    }
    // A new build shows the set's own switches again.
    form.BtnRender->click();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(row.On());
        EXPECT_TRUE(row.Button->isChecked());
    }
}

// What a person sees of each switch: its ON-OFF button light blue while on and its own grey while
// off, and the View menu's entry of the same name checked while on; the entry flips the switch as
// the button does, and the button keeps its text.
TEST_F(ExplainsItselfTest, TheSwitchesShowTheirStateOnTheButtonsAndInTheViewMenu)
{
    TForm1& form = Window->Form();
    // Whether the middle of the button as it is painted is the light blue of the state boxes.
    const auto lightBlue = [](TButton* button) {
        const QImage painted = button->grab().toImage();
        const QColor middle = painted.pixelColor(painted.width() / 2, painted.height() / 4);
        return middle.blue() > middle.red() + 20;
    };
    const std::array<TButton*, 5> buttons{form.BtnLabelsOnOff, form.BtnLinesOnOff, form.BtnLegendOnOff,
                                          form.BnZGridOnOff, form.BnBitmapOnOff};
    const std::array<QAction*, 5>& entries = Window->Features.StripHelp->SwitchEntries();
    const char* const names[] = {"Labels", "Lines", "Legend", "2nd Grid", "Bitmap"};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(names[i]);
        QAction* entry = entries[i];
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->text().remove('&'), names[i]);
        ASSERT_TRUE(entry->isEnabled());
        EXPECT_TRUE(entry->isChecked()); // the set shows everything
        EXPECT_TRUE(lightBlue(buttons[i]));
        QTest::mouseClick(buttons[i], Qt::LeftButton);
        EXPECT_FALSE(entry->isChecked());
        EXPECT_FALSE(lightBlue(buttons[i]));
        entry->trigger();
        EXPECT_TRUE(entry->isChecked());
        EXPECT_TRUE(buttons[i]->isChecked());
        EXPECT_TRUE(lightBlue(buttons[i]));
        EXPECT_EQ(buttons[i]->text(), "ON-OFF");
    }
    EXPECT_TRUE(ShownViewer().Galaxies.LabelsOn && form.Plane1->Visible()) << "the entries switched them back on";
}

TEST(ExplainsItselfWithoutAMapTest, TheMapButtonStaysUnpressedWhenThereIsNoMapToShow)
{
    FixtureDirectory program;
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(2);
    TFeatureWindow window(program, "Plain", set);
    window.Form().BnBitmapOnOff->click();
    EXPECT_FALSE(window.Form().Plane1->Visible());
    EXPECT_FALSE(window.Form().BnBitmapOnOff->isChecked());
    EXPECT_FALSE(window.Form().BnZGridOnOff->isChecked()); // the set leaves the second grid off
    EXPECT_FALSE(window.Features.StripHelp->SwitchEntries()[4]->isEnabled()) << "View > Bitmap: nothing to show";
}

TEST_F(ExplainsItselfTest, MouseAndKeysListsTheViewsGesturesAndEveryMenuKey)
{
    TMouseAndKeys& help = *Window->Features.MouseAndKeys;
    const QString rows = help.Rows().join(QLatin1Char('\n'));
    for (const char* gesture : {"left button", "right button", "wheel", "Click a galaxy", "Left, Right",
                                "Up, Down", "Page Up", "Home", "Escape", "+, -", "Select by Box or Lasso",
                                "Shift+drag, Ctrl+drag", "Click a legend row"})
        EXPECT_TRUE(rows.contains(QString::fromUtf8(gesture))) << gesture;
    // Every menu command with a key, wherever it stands.
    int keyed = 0;
    for (const QAction* action : Window->Shell->findChildren<QAction*>()) {
        if (action->shortcut().isEmpty() || action->menu())
            continue;
        ++keyed;
        EXPECT_TRUE(rows.contains(action->shortcut().toString(QKeySequence::NativeText))) << action->text().toStdString();
    }
    EXPECT_GE(keyed, 5);

    help.OpenAction()->trigger();
    ASSERT_NE(help.Window(), nullptr);
    EXPECT_TRUE(help.Window()->isVisible());
    EXPECT_EQ(help.Window()->findChild<QTableWidget*>()->rowCount(), help.Rows().size());
}

} // namespace
