// The shell around the window: the window keeps its size and pixel places under the menu bar, the
// menus stand in their order, and Help > About is the strip's About button.
#include "viewer/window/About.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "tests/fixtures/ShownPixels.h"
#include "render/SceneView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// Checks the shell that wraps the main form: its geometry, menus, title, status bar and what
// reaches the screen while it opens. Some tests open a complete feature window on a set written to
// a temporary program folder; others build a bare shell round MakeMainWindow, so that its menus
// hold just the shell's own entries and those the test adds. EntriesOf turns a menu into a list of
// labels, with "-" for a separator, so that order, grouping and mnemonics are compared in one
// step. Tests that grab the screen need a window that is really shown, and wait for its pixels to
// arrive.
QStringList EntriesOf(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

TEST(MainShellTest, TheWindowKeepsItsSizeAndPixelsBetweenTheMenuBarAndTheStatusBar)
{
    FixtureDirectory program;
    FixtureSet set;
    set.HasLegend = true;
    set.Legend = {{"Red", "first row"}};
    set.Galaxies = FixtureGalaxies(3);
    TFeatureWindow window(program, "Legend", set, TWindowShown::Shown);
    TForm1& form = window.Form();

    EXPECT_EQ(window.Shell->windowTitle(), QStringLiteral("Legend \u2013 Nebrivanta 6.8"));
    EXPECT_EQ(form.size(), QSize(1306, 855));
    EXPECT_EQ(form.mapTo(window.Shell.get(), QPoint(0, 0)), QPoint(0, window.Shell->menuBar()->height()));
    EXPECT_EQ(window.Shell->statusBar()->geometry().top(), window.Shell->menuBar()->height() + 855);
    // The form's 1306 by 855 must survive whole, so the shell grows by the heights of its two
    // bars. Those heights are read from the bars because they depend on the style and font.
    EXPECT_EQ(window.Shell->size(), QSize(1306, window.Shell->menuBar()->height() + 855
                                                      + window.Shell->statusBar()->height()));

    // The legend's first sphere where the window always draws it, seen on the screen in the shell.
    const QPoint legendAt = form.mapTo(window.Shell.get(), QPoint(35, 144));
    // Grabs the screen anew at each call, which lets the wait below poll it. The point is used
    // directly as an image pixel, which holds at a device pixel ratio of 1.
    const auto legend = [&] {
        return window.Shell->screen()->grabWindow(window.Shell->winId()).toImage().pixelColor(legendAt);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return legend().red() > 100; }, 5000)) << legend().name().toStdString();
    // Strong red alone would also fit white or light grey: (200, 200, 200) passes the wait above
    // but fails here.
    EXPECT_LT(legend().green(), legend().red() / 2);

    QStringList menus;
    for (const QAction* action : window.Shell->menuBar()->actions())
        menus.append(action->text());
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Go", "&Help"}));
    // The menus are taken by position, so these indices rest on the order compared just above.
    EXPECT_EQ(EntriesOf(*window.Shell->menuBar()->actions()[0]->menu()),
              QStringList({"&Open...", "Open &Recent", "-", "&Reload", "-", "&Export Picture...", "Export &Movie...",
                           "Export Subset as &CSV...", "Export Subset as Set &File...", "-", "Open &View...",
                           "Save Vie&w...", "-", "&Quit"}));
    EXPECT_EQ(EntriesOf(*window.Shell->menuBar()->actions()[1]->menu()),
              QStringList({"Table &Columns...", "&Copy", "&Gather by", "Clear &Subset", "Select by &Expression..."}));
    EXPECT_EQ(EntriesOf(*window.Shell->menuBar()->actions()[2]->menu()),
              QStringList({"&Follow File Changes", "&Tidy Labels", "Copy View as &Command Line", "Galaxy &details", "-",
                           "&Orbit Selected", "Show &All", "&Back", "&Forward", "Galaxy &Table", "-", "Select by &Box",
                           "Select by &Lasso", "S&ubset",
                           "&Filter by Range...", "&Clear Filter", "C&lasses", "-", "&Labels", "L&ines", "Le&gend",
                           "2nd &Grid", "Bit&map", "-", "&Colour By", "&Size By", "Colouring &Panel"}));
    EXPECT_EQ(EntriesOf(*window.Shell->menuBar()->actions()[3]->menu()), QStringList({"&Find galaxy..."}));
}

// The view is a native window of its own: its first frame must not reach the screen before the
// menu bar, the strip and the status bar around it. The screen is read as that frame is swapped in
// and its bars compared with the settled window's.
TEST(MainShellTest, TheViewsFirstFrameComesWithTheBarsAroundItPainted)
{
    FixtureDirectory program;
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(200, "Red");
    TFeatureWindow window(program, "Reds", set);
    TMainShell& shell = *window.Shell;
    const auto shown = [&] { return shell.screen()->grabWindow(shell.winId()).toImage().convertToFormat(QImage::Format_RGB32); };
    QImage atFirstFrame;
    // Connected before show(), since the first swap could otherwise pass before anyone listens.
    // Later swaps leave the image alone because it is no longer null.
    QObject::connect(window.Form().Viewport, &TSceneView::frameSwapped, &shell, [&] {
        if (atFirstFrame.isNull())
            atFirstFrame = shown();
    });
    shell.show();
    QTRY_VERIFY_WITH_TIMEOUT(!atFirstFrame.isNull(), 20000);
    QImage settled;
    // Waits until two grabs in a row are equal, at most 40 times 250 ms or about 10 s. The null
    // check forces a first look; if the screen never comes to rest, the last grab is used.
    for (int look = 0; look < 40 && (settled.isNull() || settled != shown()); ++look) {
        QTest::qWait(250);
        settled = shown();
    }
    ASSERT_EQ(atFirstFrame.size(), settled.size());

    // Menu bar and strip above the view, and the status bar below it.
    const int top = window.Form().mapTo(&shell, QPoint(0, 0)).y();
    // The 90 pixels below the menu bar are taken as the strip. The view's part further down starts
    // at 100, which leaves a band of 10 pixels at the border out of both comparisons.
    const QRect bars[] = {{0, 0, shell.width(), top + 90},
                          {0, shell.statusBar()->y(), shell.width(), shell.statusBar()->height()}};
    for (const QRect& bar : bars) {
        SCOPED_TRACE(bar.y());
        EXPECT_LT(testpixels::DifferingShare(atFirstFrame.copy(bar), settled.copy(bar)), 0.02);
    }
    // And the frame itself was there: the view's part of the screen as it settled.
    const QRect view(0, top + 100, shell.width(), 600);
    // A much tighter limit than for the bars: at a width of 1306 the area has 783600 pixels, of
    // which fewer than 784 may differ.
    EXPECT_LT(testpixels::DifferingShare(atFirstFrame.copy(view), settled.copy(view)), 0.001);
}

TEST(MainShellTest, TheTitleNamesTheShownSet)
{
    FixtureDirectory program;
    FixtureSet set;
    set.Galaxies = FixtureGalaxies(2);
    program.WriteSet("Local Group", set);
    // The dot belongs to the name and must come through to the title; cutting at the first dot
    // would leave just "M".
    program.WriteSet("M.81 Group", set);
    program.WriteFile("Broken.txt", WithBrokenDeclination(QByteArray::fromStdString(SetFileText(set))));
    program.WriteList({"Local Group", "M.81 Group", "Broken"});
    TFeatureWindow window(program);
    // Entry 0 is already shown when the window opens, so entry 1 comes first to make each step
    // change the title. The broken set comes last, when there is a previous name that has to go.
    const struct {
        int Entry;
        QString Title;
    } rows[] = {
        {1, QStringLiteral("M.81 Group \u2013 Nebrivanta 6.8")},
        {0, QStringLiteral("Local Group \u2013 Nebrivanta 6.8")},
        {2, QStringLiteral("Nebrivanta 6.8")}, // nothing is shown after a set that does not read
    };
    EXPECT_EQ(window.Shell->windowTitle(), rows[1].Title);
    for (const auto& row : rows) {
        window.Form().CBxGalaxySet->setCurrentIndex(row.Entry);
        window.Form().BtnRender->click();
        EXPECT_EQ(window.Shell->windowTitle(), row.Title);
    }
    // The set's name goes to the shell's title alone; the form inside keeps the plain program
    // name.
    EXPECT_EQ(window.Form().windowTitle(), "Nebrivanta 6.8");
}

TEST(MainShellTest, MenusAddedLaterTakeTheirPlaceInTheBar)
{
    FixtureDirectory program;
    // Declared before the shell so that it is destroyed after it: the form inside the shell is
    // built on a reference to this viewer.
    const auto viewer = std::make_unique<TViewer>();
    TMainShell shell(MakeMainWindow(*viewer, true, program.Path()));
    // Added out of order on purpose: Go, Edit, File, Help must still end up as File, Edit, Go,
    // Help. View gets no entry here and so does not appear in the bar.
    shell.AddAction(TMainShell::TMenu::Go, new QAction(QStringLiteral("Find"), &shell));
    shell.AddAction(TMainShell::TMenu::Edit, new QAction(QStringLiteral("Copy"), &shell));
    shell.AddAction(TMainShell::TMenu::File, new QAction(QStringLiteral("Open"), &shell));
    shell.AddAction(TMainShell::TMenu::Help, new QAction(QStringLiteral("Manual"), &shell));
    QStringList menus;
    for (const QAction* action : shell.menuBar()->actions())
        menus.append(action->text());
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Go", "&Help"}));
    // An added entry goes in front of the shell's own, so Quit stays last behind its separator,
    // and About stays last under Help.
    EXPECT_EQ(EntriesOf(*shell.menuBar()->actions()[0]->menu()), QStringList({"Open", "-", "&Quit"}));
    EXPECT_EQ(EntriesOf(*shell.menuBar()->actions()[3]->menu()), QStringList({"Manual", "&About Nebrivanta"}));
}

TEST(MainShellTest, HelpAboutShowsAndHidesTheAboutWindowAsTheStripButtonDoes)
{
    FixtureDirectory program;
    const auto viewer = std::make_unique<TViewer>();
    TMainShell shell(MakeMainWindow(*viewer, true, program.Path()));
    // The bare shell is given its About window by hand, and this must be done before the action is
    // triggered, as the form's Form2 is the window looked at below.
    shell.Form().Form2 = new TForm2(&shell.Form());
    // Found by position, as the last entry of the last menu; the assertion on its text makes sure
    // it is the right one before it is triggered.
    QAction* about = shell.menuBar()->actions().last()->menu()->actions().last();
    ASSERT_EQ(about->text(), "&About Nebrivanta");
    about->trigger();
    EXPECT_TRUE(shell.Form().Form2->isVisible());
    about->trigger();
    EXPECT_FALSE(shell.Form().Form2->isVisible());
}

// A status label lies under a passing message however it came to be shown, and shows again when the
// message goes, unless its owner hid it meanwhile.
TEST(MainShellTest, AStatusLabelNeverShowsAcrossAPassingMessage)
{
    // The three orders in which a label and a message can meet. They differ in whether show()
    // comes before or after the message, and in whether the owner changes its mind while the label
    // is covered.
    enum class TLabelShown { BeforeTheShell, DuringTheMessage, ThenHiddenByItsOwner };
    const struct {
        const char* Name;
        TLabelShown Shown;
        bool ShownAfterTheMessage;
    } rows[] = {
        {"shown before the shell", TLabelShown::BeforeTheShell, true},
        {"shown while the message stands", TLabelShown::DuringTheMessage, true},
        {"hidden by its owner under the message", TLabelShown::ThenHiddenByItsOwner, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        FixtureDirectory program;
        const auto viewer = std::make_unique<TViewer>();
        TMainShell shell(MakeMainWindow(*viewer, true, program.Path()));
        auto* label = new QLabel(QStringLiteral("Kept until the next reload"), &shell);
        // An explicit hide, because Qt would otherwise show a child widget together with its
        // parent, and the label would be up before the row asks for it.
        label->hide();
        shell.AddStatusWidget(label, 1);
        // Here both the label and the message are set while the shell is still hidden, so the
        // label is not yet visible on screen and the conflict first arises in shell.show().
        if (row.Shown == TLabelShown::BeforeTheShell) {
            label->show();
            shell.ShowStatus(QStringLiteral("Passing"));
        }
        shell.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
        if (row.Shown != TLabelShown::BeforeTheShell) {
            shell.ShowStatus(QStringLiteral("Passing"));
            label->show();
        }
        EXPECT_FALSE(label->isVisible()) << "under the message";
        // The label is already invisible under the message, so this call changes nothing that can
        // be seen now. It must still be remembered as the owner's wish, or the label would come
        // back with the others.
        if (row.Shown == TLabelShown::ThenHiddenByItsOwner)
            label->hide();
        // Ends the message at once instead of waiting for it to run out; the label's state is then
        // read straight away, so it has to be restored within this call.
        shell.statusBar()->clearMessage();
        EXPECT_EQ(label->isVisible(), row.ShownAfterTheMessage);
    }
}

} // namespace
