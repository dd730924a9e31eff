// Opening set files from any folder: from the command line, the Open dialog, a drop and the recent
// files; names told apart; maps beside the set; files that do not read.
#include "tests/features/FeatureWindow.h"
#include "render/SceneView.h"
#include "tests/fixtures/ShownViewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Builds a real viewer window over files that fixtures write, opens set files in it by a direct
// call, the Open dialog or a drop event, and compares what is then shown. Results are read from
// the selector and from state shared by the whole process: ShownViewer(), the recorded error
// messages and details, and the recent files kept in QSettings. That state outlasts a test, so
// SetUp empties the error records and the settings. Listed sets and the list itself are written
// before the window is built over them.
FixtureSet SetTitled(const std::string& title, int galaxies = 3, const std::string& colour = "Red")
{
    FixtureSet set;
    set.Title = title;
    set.Galaxies = FixtureGalaxies(galaxies, colour);
    return set;
}

// Two folders keep the program's own sets apart from those opened from elsewhere. No window is
// held here, because a test first writes the files its window starts from and then builds it.
class OpenSetsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Messages and details are parallel lists, read by the same index below, so they are
        // emptied together.
        ShownErrorMessages().clear();
        ShownErrorDetails().clear();
        // The recent files live in the settings. Left over from an earlier test, they would break
        // the exact lists expected below.
        QSettings().clear();
    }

    // TitleText can be null when no title is shown. An empty string then makes a comparison fail
    // where a null pointer would crash the run.
    QString TitleShown() const { return ShownViewer().TitleText ? ShownViewer().TitleText->Text() : QString(); }

    FixtureDirectory Program; // the program's folder
    FixtureDirectory Sets;    // a person's own folder of sets
};

// Searches the shell's children at every depth and returns the first action whose text matches
// exactly, the mnemonic's ampersand included. Gives null when there is none, so a caller checks
// the result before using it.
QAction* MenuAction(TMainShell& shell, const QString& text)
{
    for (QAction* action : shell.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

TEST_F(OpenSetsTest, FilesFromTheCommandLineWithoutAListAreOpenedAndTheFirstShown)
{
    Sets.WriteSet("Mine", SetTitled("My set"));
    Sets.WriteSet("Other", SetTitled("Other set", 5));
    TFeatureWindow window(Program, true);
    EXPECT_EQ(window.Form().size(), QSize(1306, 855));
    EXPECT_EQ(SelectorEntries(window.Form()), QStringList());

    // The result counts the files that opened. Both become entries, but only the first one is
    // shown.
    EXPECT_EQ(window.Features.Open->OpenFiles({Sets.Path() + "Mine.txt", Sets.Path() + "Other.txt"}), 2);
    EXPECT_EQ(SelectorEntries(window.Form()), QStringList({"Mine", "Other"}));
    EXPECT_EQ(window.Form().CBxGalaxySet->currentIndex(), 0);
    EXPECT_EQ(ShownViewer().SetFilePath, Sets.Path() + "Mine.txt");
    EXPECT_EQ(TitleShown(), "My set");
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 3);
    EXPECT_EQ(ShownViewer().ProgramDirectory, Program.Path()); // only lent to the reader while it reads
    EXPECT_TRUE(ShownErrorMessages().isEmpty());

    // Render on an opened entry renders its own file, read anew.
    Sets.WriteSet("Other", SetTitled("Other set, changed", 4));
    // The file held 5 galaxies when it was opened and holds 4 now, so the title and count below
    // can only come from reading it again.
    window.Form().CBxGalaxySet->setCurrentIndex(1);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    EXPECT_EQ(TitleShown(), "Other set, changed");
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 4);
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

TEST_F(OpenSetsTest, WithAListTheListedSetsStayAndRenderAsAlways)
{
    Program.WriteSet("Listed", SetTitled("Listed set"));
    Program.WriteList({"Listed"});
    Sets.WriteSet("Mine", SetTitled("My set"));
    TFeatureWindow window(Program, true);
    // The listed set is already shown here, so the change of title below is the work of OpenFiles.
    ASSERT_EQ(TitleShown(), "Listed set");

    window.Features.Open->OpenFiles({Sets.Path() + "Mine.txt"});
    EXPECT_EQ(SelectorEntries(window.Form()), QStringList({"Listed", "Mine"}));
    EXPECT_EQ(TitleShown(), "My set");

    window.Form().CBxGalaxySet->setCurrentIndex(0);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    EXPECT_EQ(ShownViewer().SetFilePath, Program.Path() + "Listed.txt");
    EXPECT_EQ(TitleShown(), "Listed set");
    // The listed set's own file opened again is its entry, not a second one.
    window.Features.Open->OpenFiles({Program.Path() + "Listed.txt"});
    // Still two entries, Listed and Mine: opening a file that already has an entry adds none.
    EXPECT_EQ(window.Form().CBxGalaxySet->count(), 2);
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

// Three files share one base name. The listed one keeps the bare name and the opened ones get an
// addition in brackets, whose wording is left free as long as the entries differ.
TEST_F(OpenSetsTest, SetsOfOneNameAreToldApartAndEachRendersItsOwnFile)
{
    FixtureDirectory second;
    Program.WriteSet("Local", SetTitled("Listed local"));
    Program.WriteList({"Local"});
    Sets.WriteSet("Local", SetTitled("My local"));
    second.WriteSet("Local", SetTitled("Second local"));
    TFeatureWindow window(Program);

    window.Features.Open->OpenFiles({Sets.Path() + "Local.txt", second.Path() + "Local.txt"});
    const QStringList entries = SelectorEntries(window.Form());
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], "Local");
    EXPECT_TRUE(entries[1].startsWith("Local (")) << entries[1].toStdString();
    EXPECT_TRUE(entries[2].startsWith("Local (")) << entries[2].toStdString();
    // A QSet drops duplicates, so a size of 3 proves the labels distinct. The prefix checks alone
    // would pass for two equal ones.
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()).size(), 3);

    const char* titles[] = {"Listed local", "My local", "Second local"};
    // Opening has left entry 1 shown. The order 2, 0, 1 makes each click change the set, so a
    // Render that did nothing would be caught.
    for (int index : {2, 0, 1}) {
        SCOPED_TRACE(index);
        window.Form().CBxGalaxySet->setCurrentIndex(index);
        QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
        EXPECT_EQ(TitleShown(), titles[index]);
    }
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

TEST_F(OpenSetsTest, TheOpenDialogIsFilteredToSetFilesAndOpensWhatIsChosen)
{
    Program.WriteSet("Listed", SetTitled("Listed set"));
    Program.WriteList({"Listed"});
    Sets.WriteSet("Mine", SetTitled("My set"));
    TFeatureWindow window(Program);

    QAction* open = MenuAction(*window.Shell, "&Open...");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(QKeySequence::Open));
    // The trigger has to return while the dialog is still open, since the lines below find it and
    // drive it.
    open->trigger();
    auto* dialog = window.Shell->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // Sets and the catalogue tables the viewer opens, together by default.
    EXPECT_EQ(dialog->nameFilters().value(0),
              "Galaxy sets and tables (*.txt *.csv *.tsv *.ecsv *.vot *.xml *.fits *.fit)");
    EXPECT_TRUE(dialog->nameFilters().contains("Galaxy sets (*.txt)"));
    dialog->setDirectory(Sets.Path());
    dialog->selectFile(Sets.Path() + "Mine.txt");
    // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept(); // as the dialog's button does

    EXPECT_EQ(SelectorEntries(window.Form()), QStringList({"Listed", "Mine"}));
    EXPECT_EQ(TitleShown(), "My set");
    EXPECT_EQ(TOpenSets::RecentFiles(), QStringList({Sets.Path() + "Mine.txt"}));
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

TEST_F(OpenSetsTest, ASetFileDroppedOnTheWindowOpens)
{
    Sets.WriteSet("Dropped", SetTitled("Dropped set"));
    Program.WriteSet("Listed", SetTitled("Listed set"));
    Program.WriteList({"Listed"});
    TFeatureWindow window(Program);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Sets.Path() + "Dropped.txt")});
    // The events go straight to the shell, so a point in the viewport is first converted to the
    // shell's coordinates.
    const QPoint where = window.Form().Viewport->mapTo(window.Shell.get(), QPoint(600, 400));
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and takes no ownership, so an event on the stack is enough and
    // its accepted flag can be read on the next line.
    QApplication::sendEvent(window.Shell.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.Shell.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());

    EXPECT_EQ(SelectorEntries(window.Form()), QStringList({"Listed", "Dropped"}));
    EXPECT_EQ(TitleShown(), "Dropped set");

    // What is not a file is refused at the door.
    QMimeData text;
    // The text looks like a file name but the data carries no URL, which is what the refusal is
    // about.
    text.setText("Dropped.txt");
    QDragEnterEvent refused(where, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.Shell.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(OpenSetsTest, AMapIsLookedForBesideTheSetFirstThenBesideTheProgram)
{
    struct Row {
        const char* Name;
        bool BesideSet;
        bool BesideProgram;
        QString Folder; // where the map is read from
    };
    FixtureDirectory program;
    FixtureDirectory sets;
    const Row rows[] = {
        {"beside the set only", true, false, sets.Path()},
        {"beside the program only", false, true, program.Path()},
        {"beside both: the set's own", true, true, sets.Path()},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row gets its own map name, Map 1 to Map 3. The folders are shared by the rows, so
        // under one name a map left by an earlier row could be found by a later one.
        const QString map = QStringLiteral("Map %1").arg(++number);
        if (row.BesideSet)
            sets.WriteMap(map, 64);
        if (row.BesideProgram)
            program.WriteMap(map, 64);
        FixtureSet set = SetTitled("Mapped");
        set.Map = map.toStdString();
        sets.WriteSet(map + " set", set);
        TFeatureWindow window(program, true);
        ASSERT_EQ(window.Features.Open->OpenFiles({sets.Path() + map + " set.txt"}), 1);
        EXPECT_TRUE(ShownViewer().Galaxies.HasBackgroundMap);
        // The second row writes Map 2 beside the program only, so the path expected is the
        // program's folder followed by Map 2.txt.
        EXPECT_EQ(QString::fromStdString(ShownViewer().Galaxies.BackgroundMapFile), row.Folder + map + ".txt");
        EXPECT_TRUE(window.Form().Plane1->Visible());
        EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
    }
}

TEST_F(OpenSetsTest, AFileThatDoesNotReadShowsItsErrorAndChangesNothingElse)
{
    Program.WriteSet("Listed", SetTitled("Listed set"));
    Program.WriteList({"Listed"});
    // The valid text is generated first and then one declination is spoiled, so the reading fails
    // at a known line.
    Sets.WriteFile("Broken.txt", WithBrokenDeclination(QByteArray::fromStdString(SetFileText(SetTitled("Broken")))));
    struct Row {
        const char* Name;
        QString File;
        QString Message; // a part of the message
        QString Detail;  // a part of the detail
    };
    const Row rows[] = {
        {"a missing file", Sets.Path() + "Missing.txt", "Cannot open file", "Missing.txt"},
        {"a set that does not read", Sets.Path() + "Broken.txt", "not a valid",
         QStringLiteral("Line: %1").arg(FirstDeclinationLine)},
        {"a folder", Sets.Path(), "", ""},
    };
    TFeatureWindow window(Program);
    // Set once before the loop, so the value must survive the failures of all the rows, not just
    // the first.
    window.Form().TBRotX->SetValue(200);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Emptied for each row, so that index 0 below is this row's own error.
        ShownErrorMessages().clear();
        ShownErrorDetails().clear();
        EXPECT_EQ(window.Features.Open->OpenFiles({row.File}), 0);
        ASSERT_EQ(ShownErrorMessages().size(), 1);
        // Message and detail are joined, so a part is found whichever of the two carries it.
        const QString shown = ShownErrorMessages()[0] + "\n" + ShownErrorDetails()[0];
        EXPECT_TRUE(shown.contains(row.Message)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(row.Detail)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QFileInfo(row.File).fileName())) << shown.toStdString();

        EXPECT_EQ(SelectorEntries(window.Form()), QStringList({"Listed"}));
        EXPECT_EQ(ShownViewer().SetFilePath, Program.Path() + "Listed.txt");
        EXPECT_EQ(TitleShown(), "Listed set");
        EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 3);
        EXPECT_EQ(window.Form().TBRotX->Value(), 200);
        // Only a file that opened is remembered.
        EXPECT_TRUE(TOpenSets::RecentFiles().isEmpty());
    }
}

TEST_F(OpenSetsTest, RecentFilesKeepTheLastTenMostRecentFirst)
{
    for (int number = 1; number <= 12; ++number)
        Sets.WriteSet(QStringLiteral("Set %1").arg(number), SetTitled("Set"));
    TFeatureWindow window(Program, true);
    for (int number = 1; number <= 12; ++number)
        window.Features.Open->OpenFiles({Sets.Path() + QStringLiteral("Set %1.txt").arg(number)});
    // After twelve openings the list holds 12 down to 3. Opening 5 again moves it to the front
    // without a second entry.
    window.Features.Open->OpenFiles({Sets.Path() + "Set 5.txt"});

    QStringList expected{Sets.Path() + "Set 5.txt"};
    // Builds 5, then 12 down to 6, then 4 and 3. The loop stops at the limit, so sets 2 and 1 are
    // never added.
    for (int number = 12; expected.size() < TOpenSets::MaxRecentFiles; --number)
        if (number != 5)
            expected.append(Sets.Path() + QStringLiteral("Set %1.txt").arg(number));
    EXPECT_EQ(TOpenSets::RecentFiles(), expected);

    // A recent entry opens its file.
    QMenu* recent = nullptr;
    for (QMenu* menu : window.Shell->findChildren<QMenu*>())
        if (menu->title() == "Open &Recent")
            recent = menu;
    ASSERT_NE(recent, nullptr);
    // Sent by hand, as Qt sends it before a menu appears, so that work tied to the signal is done
    // without popping the menu up.
    emit recent->aboutToShow();
    ASSERT_GE(recent->actions().size(), 3);
    // Index 2 is the third entry of 5, 12, 11, and its mnemonic digit counts from one.
    EXPECT_TRUE(recent->actions()[2]->text().startsWith("&3 Set 11")) << recent->actions()[2]->text().toStdString();
    recent->actions()[2]->trigger();
    EXPECT_EQ(ShownViewer().SetFilePath, Sets.Path() + "Set 11.txt");
}

// However many files do not open, one message tells them, the first twenty by name.
TEST_F(OpenSetsTest, ManyFilesThatDoNotOpenGiveOneMessage)
{
    TFeatureWindow window(Program, true);
    QStringList files;
    for (int number = 1; number <= 300; ++number)
        files.append(Sets.Path() + QStringLiteral("Missing %1.txt").arg(number));
    EXPECT_EQ(window.Features.Open->OpenFiles(files), 0);
    ASSERT_EQ(ShownErrorMessages().size(), 1);
    EXPECT_EQ(ShownErrorMessages()[0], "300 files could not be opened");
    const QStringList lines = ShownErrorDetails()[0].split('\n');
    // Twenty lines for the files named and one for the rest, 300 - 20 = 280.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_TRUE(lines[0].startsWith("Missing 1.txt: Cannot open file")) << lines[0].toStdString();
    EXPECT_TRUE(lines[19].startsWith("Missing 20.txt: ")) << lines[19].toStdString();
    EXPECT_EQ(lines[20], "and 280 more");
    EXPECT_EQ(SelectorEntries(window.Form()), QStringList());
}

// The list is read back at most ten long whatever the settings file holds, and an entry whose file
// no longer opens leaves it.
TEST_F(OpenSetsTest, RecentFilesReadAtMostTenAndLoseEntriesThatFailToOpen)
{
    QStringList stored;
    for (int number = 1; number <= 40; ++number)
        stored.append(Sets.Path() + QStringLiteral("Set %1.txt").arg(number));
    // Stored directly under the key, which gets forty entries past the limit that opening files
    // keeps.
    QSettings().setValue("Open/RecentFiles", stored);
    EXPECT_EQ(TOpenSets::RecentFiles(), stored.mid(0, TOpenSets::MaxRecentFiles));

    Sets.WriteSet("Set 2", SetTitled("Set 2"));
    TFeatureWindow window(Program, true);
    // Set 1 was never written, so it fails to open and leaves the list. Set 2 is the only one of
    // the forty that exists.
    EXPECT_EQ(window.Features.Open->OpenFiles({stored[0]}), 0);
    EXPECT_EQ(window.Features.Open->OpenFiles({stored[1]}), 1);
    // Nine entries remain, Set 2 to Set 10. Set 11 does not move up, so the list saved again is
    // made from the ten read, not from the forty stored.
    EXPECT_EQ(TOpenSets::RecentFiles(), stored.mid(1, TOpenSets::MaxRecentFiles - 1))
        << "Set 1 is gone, Set 2 stays first";
}

} // namespace
