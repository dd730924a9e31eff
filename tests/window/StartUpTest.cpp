// Start-up from the set list, the Render button and the About button, on sets written into a
// temporary program folder.
#include "tests/fixtures/SetFileText.h"
#include "tests/fixtures/ShownErrorMessages.h"
#include "viewer/window/About.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"
#include "tests/fixtures/ShownViewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The few values these tests vary. The steps are texts because they go into the file as written.
struct TestSet {
    std::string Title;
    std::vector<std::string> Names{"Alpha", "Beta"};
    std::string SphereStep = "0";
    std::string LabelStep = "0";
    bool Broken = false; // the last galaxy's right ascension is not a number
};

// A galaxy set file: the 22 header lines, no legend, ten lines per galaxy.
std::string SetFileText(const TestSet& set)
{
    // The numbers are the header entries to replace: 5 for the title, 11 for the sphere step and
    // 13 for the label step. The rest keep the defaults of SetFile.
    testfiles::SetFile file{.Header = {{5, set.Title}, {11, set.SphereStep}, {13, set.LabelStep}}};
    for (std::size_t i = 0; i < set.Names.size(); ++i) {
        // Only the last galaxy is spoiled, so the reader has already taken the good ones when it
        // fails.
        const bool broken = set.Broken && i + 1 == set.Names.size();
        // Galaxy 0 gets the angles 1 and -5 and distance 1, galaxy 1 gets 3 and 5 and distance 2.
        // The index is cast to int because 10 * 0 - 5 would wrap round in an unsigned type.
        file.Galaxies.push_back({.Name = set.Names[i],
                                 .FirstAngle = broken ? "twelve" : std::to_string(2 * i + 1),
                                 .SecondAngle = std::to_string(10 * int(i) - 5),
                                 .Distance = std::to_string(i + 1)});
    }
    return file.Text();
}

// Gives each test a temporary folder of its own. Files must be written before MakeWindow, because
// the window's constructor reads the list and renders the first set.
class StartUpTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        UseFolder("program");
        // The recorded messages outlive a test, so without this the counts would include those of
        // earlier tests.
        ShownErrorMessages().clear();
    }

    // The program folder the next window starts from: a fresh one under the temporary folder.
    void UseFolder(const QString& name)
    {
        // The closing slash is needed: file names are appended to this path directly, and the
        // tests expect the paths in messages in the same form.
        ProgramFolder = Folder.path() + "/" + name + "/";
        ASSERT_TRUE(QDir().mkpath(ProgramFolder));
    }
    QString Directory() const { return ProgramFolder; }

    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(Directory() + name);
        // Truncate lets a test write the same set again with shorter contents and leave nothing of
        // the old text behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Takes raw bytes, so that a test controls the line breaks and the encoding of the list
    // exactly.
    void WriteList(const QByteArray& bytes) { WriteFile("Nebrivanta List.txt", bytes); }
    void WriteSet(const QString& name, const TestSet& set)
    {
        WriteFile(name + ".txt", QByteArray::fromStdString(SetFileText(set)));
    }

    // The window as start-up makes it. Shown only where the test needs the screen: every repaint of
    // a shown window costs a tenth of a second on the test display.
    std::unique_ptr<TForm1> MakeWindow(bool shown = false)
    {
        // Throws if start-up fails, so a test that expects failure constructs TForm1 itself inside
        // a try block.
        auto form = std::make_unique<TForm1>(Directory());
        if (shown) {
            form->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        return form;
    }

    static QStringList Items(const TComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items.append(box.itemText(i));
        return items;
    }

    // Removes the folder with everything in it when the test object is destroyed.
    QTemporaryDir Folder;
    QString ProgramFolder;
};

TEST_F(StartUpTest, ListLinesBecomeItemsAndTheFirstSetIsRendered)
{
    struct Row {
        const char* Name;
        QByteArray List;
        QStringList Items;
    };
    // Only line breaks separate names: both kinds work, a break at the very end adds no item, and
    // spaces belong to the name. An empty line therefore stands for a file called just ".txt".
    const Row rows[] = {
        {"three lines, LF, last without a break", "A\nB\nC", {"A", "B", "C"}},
        {"CR LF, a break after the last line", "A\r\nB\r\nC\r\n", {"A", "B", "C"}},
        {"names keep their spaces", " A \nB\n", {" A ", "B"}},
        {"an empty line is an empty name", "\nA\n\nC\n", {"", "A", "", "C"}},
        {"a name beyond ASCII names the file of the same bytes", "Caf\xC3\xA9 \xCE\xA9\n", {"Café Ω"}},
    };
    int folder = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new folder for each row, so a set left by an earlier row cannot stand in for one that
        // was not found.
        UseFolder(QString::number(++folder));
        // The brackets make spaces and empty names visible in the title: " A " becomes "Set [ A
        // ]", so a trimmed name would be noticed.
        for (const QString& name : row.Items)
            WriteSet(name, {.Title = "Set [" + name.toStdString() + "]"});
        WriteList(row.List);

        auto form = MakeWindow();
        EXPECT_EQ(Items(*form->CBxGalaxySet), row.Items);
        EXPECT_EQ(form->CBxGalaxySet->currentIndex(), 0);
        // The file path shows which name was used, and the title shows that this very file was
        // read.
        EXPECT_EQ(ShownViewer().SetFilePath, Directory() + row.Items[0] + ".txt");
        ASSERT_NE(ShownViewer().TitleText, nullptr);
        EXPECT_EQ(ShownViewer().TitleText->Text(), "Set [" + row.Items[0] + "]");
        EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 2);
        EXPECT_EQ(form->size(), QSize(1306, 855));
        EXPECT_TRUE(ShownErrorMessages().isEmpty());
    }
}

TEST_F(StartUpTest, StartUpFailsWithTheUsersMessage)
{
    struct Row {
        const char* Name;
        // Puts the folder into the failing state; it runs after UseFolder, so Directory() already
        // points to the row's own folder.
        std::function<void(StartUpTest&)> Prepare;
        QString Expected; // the whole message, or a part of it after "..."
    };
    const Row rows[] = {
        {"no list", [](StartUpTest&) {}, "File not found"},
        {"an empty list", [](StartUpTest& test) { test.WriteList(""); },
         "...names no galaxy set"},
        {"a list that is a folder",
         [](StartUpTest& test) { ASSERT_TRUE(QDir(test.Directory()).mkpath("Nebrivanta List.txt")); },
         "...Nebrivanta List.txt"},
        {"the first set missing", [](StartUpTest& test) { test.WriteList("Missing\n"); }, "...Missing.txt"},
    };
    int folder = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        UseFolder(QString::number(++folder));
        row.Prepare(*this);
        try {
            // Construction itself must throw. The failure below does not end the test, so the
            // remaining rows still run.
            TForm1 form(Directory());
            ADD_FAILURE() << "start-up succeeded";
        } catch (const std::exception& error) {
            const QString message = QString::fromUtf8(error.what());
            // mid(3) drops the three dots and looks for the rest anywhere in the message; a row
            // without dots must match in full.
            if (row.Expected.startsWith("..."))
                EXPECT_TRUE(message.contains(row.Expected.mid(3))) << message.toStdString();
            else
                EXPECT_EQ(message, row.Expected);
        }
        // Nothing of the failed window is left behind.
        EXPECT_EQ(ShownViewer().GalaxySpheres[0], nullptr);
        // The viewer outlives the window, so it must not keep pointers to objects the failed start
        // made.
        EXPECT_EQ(ShownViewer().TitleText, nullptr);
    }
}

// Errors say where they are: the message box keeps the error's own text and shows the file (and
// the line, for a set) under it. A pipe in place of a file is refused at once, not waited on.
TEST_F(StartUpTest, ErrorsNameTheirFileAndLine)
{
    try {
        TForm1 form(Directory());
        ADD_FAILURE() << "start-up succeeded";
    } catch (const std::exception& error) {
        // Splits the error into the text the user reads and the detail shown under it.
        const TErrorMessage shown = ErrorMessageOf(error);
        EXPECT_EQ(shown.Text, "File not found");
        EXPECT_EQ(shown.Detail, "File: " + Directory() + "Nebrivanta List.txt");
    }

    UseFolder("pipe list");
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // program that opened it plainly would hang this test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Directory() + "Nebrivanta List.txt").constData(), 0600), 0);
    try {
        TForm1 form(Directory());
        ADD_FAILURE() << "start-up succeeded";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString(error.what()).endsWith("It is a pipe, not a file that can be read")) << error.what();
    }

    UseFolder("sets");
    WriteSet("Good", {.Title = "Good"});
    WriteSet("Broken", {.Title = "Broken", .Broken = true});
    ASSERT_EQ(::mkfifo(QFile::encodeName(Directory() + "Pipe.txt").constData(), 0600), 0);
    // "Good" is first so that start-up succeeds; the two bad sets are then reached through the
    // selector.
    WriteList("Good\nBroken\nPipe\n");
    auto form = MakeWindow();
    // SetUp clears the messages but not the details, and both are read by index from 0 below. The
    // start-up failures above were thrown and not shown, so the messages are still empty.
    ShownErrorDetails().clear();
    form->CBxGalaxySet->setCurrentIndex(1);
    QTest::mouseClick(form->BtnRender, Qt::LeftButton);
    form->CBxGalaxySet->setCurrentIndex(2);
    QTest::mouseClick(form->BtnRender, Qt::LeftButton);
    ASSERT_EQ(ShownErrorMessages().size(), 2);
    EXPECT_EQ(ShownErrorMessages()[0], "'twelve' is not a valid floating point value");
    EXPECT_EQ(ShownErrorDetails()[0], "File: " + Directory() + "Broken.txt\nLine: 35");
    EXPECT_EQ(ShownErrorMessages()[1], "Cannot open file \"" + Directory() +
                                           "Pipe.txt\". It is a pipe, not a file that can be read");
    EXPECT_EQ(ShownErrorDetails()[1], ""); // the message names the file already
}

// Whatever an error came to hold, the box is given a bounded text to lay out.
TEST_F(StartUpTest, AnErrorMessageBoxGetsBoundedText)
{
    ShownErrorMessages().clear();
    ShownErrorDetails().clear();
    const QString huge(10'000'000, QLatin1Char('x'));
    ShowErrorMessage(huge, QStringLiteral("line\n").repeated(1000));
    ASSERT_EQ(ShownErrorMessages().size(), 1);
    // 5000 characters are kept and the ellipsis is added to them, so the text is 5001 long.
    EXPECT_EQ(ShownErrorMessages()[0], huge.left(5000) + QChar(0x2026));
    // The detail is limited by lines as well: of its 1000 line breaks 39 remain, which makes 40
    // lines at most.
    EXPECT_EQ(ShownErrorDetails()[0].count('\n'), 39);
    EXPECT_TRUE(ShownErrorDetails()[0].endsWith(QChar(0x2026)));
}

TEST_F(StartUpTest, RenderReadsTheSelectedSetAnew)
{
    // The two sets differ in title and in number of galaxies, so leftovers of the first would show
    // after the second is rendered.
    WriteSet("A", {.Title = "First"});
    WriteSet("B", {.Title = "Second", .Names = {"One", "Two", "Three"}});
    WriteList("A\nB\n");
    auto form = MakeWindow();
    ASSERT_EQ(ShownViewer().TitleText->Text(), "First");

    // A change on disk shows at the next Render, with the selection unchanged.
    WriteSet("A", {.Title = "First, changed"});
    // The selector has not moved, so the set must be read from disk again and not taken from what
    // is already loaded.
    QTest::mouseClick(form->BtnRender, Qt::LeftButton);
    // Stops the test here if the title was not rebuilt, since the next line goes through the
    // pointer.
    ASSERT_NE(ShownViewer().TitleText, nullptr);
    EXPECT_EQ(ShownViewer().TitleText->Text(), "First, changed");

    // Changing the selection is followed by a click each time, as Render is what loads the set.
    form->CBxGalaxySet->setCurrentIndex(1);
    QTest::mouseClick(form->BtnRender, Qt::LeftButton);
    EXPECT_EQ(ShownViewer().SetFilePath, Directory() + "B.txt");
    EXPECT_EQ(ShownViewer().TitleText->Text(), "Second");
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 3);
    EXPECT_EQ(ShownViewer().GalaxyLabels[2]->Text(), "Three");
    EXPECT_TRUE(ShownErrorMessages().isEmpty());
}

TEST_F(StartUpTest, RenderStopsAPausedSpinAndLeavesTheRockAlone)
{
    WriteSet("A", {.Title = "First"});
    WriteList("A\n");
    auto form = MakeWindow();
    form->FloatAnimation2->SetDuration(99); // a mark that Render must not touch

    QTest::mouseClick(form->BnStartAnimation, Qt::LeftButton); // start
    QTest::mouseClick(form->BnStartAnimation, Qt::LeftButton); // pause
    // A paused spin still counts as running: both flags are set. Render therefore has to clear
    // both, along with the animation's own Enabled and Pause.
    ASSERT_TRUE(ShownViewer().SpinYRunning && ShownViewer().SpinYPaused);
    ASSERT_EQ(form->BnStartAnimation->text(), "Resume Y");

    QTest::mouseClick(form->BtnRender, Qt::LeftButton);
    EXPECT_FALSE(ShownViewer().SpinYRunning);
    EXPECT_FALSE(ShownViewer().SpinYPaused);
    EXPECT_FALSE(form->FloatAnimation1->Enabled());
    EXPECT_FALSE(form->FloatAnimation1->Pause());
    EXPECT_EQ(form->BnStartAnimation->text(), "Start Y");
    EXPECT_EQ(form->ColBxYAnimation->Color(), claLightgray);
    EXPECT_FLOAT_EQ(form->Dummy1->RotationAngle.Y(), 0); // the spin's finish handler ran

    // The rock was never started, so its caption and colour are at rest, and the duration of 99
    // shows that Render did not set it up anew.
    EXPECT_FALSE(form->FloatAnimation2->Enabled());
    EXPECT_EQ(form->FloatAnimation2->Duration(), 99);
    EXPECT_EQ(form->BnStartXAnimation->text(), "Start X");
    EXPECT_EQ(form->ColBxXAnimation->Color(), claLightgray);
}

TEST_F(StartUpTest, RenderShowsTheSignsOfBlankedSizeButtonsAgain)
{
    // Label step 7 and sphere step -7: one click reaches the end of each range.
    WriteSet("A", {.Title = "First", .SphereStep = "-7", .LabelStep = "7"});
    WriteList("A\n");
    auto form = MakeWindow();
    // Takes the label step from 7 to 8 and the sphere step from -7 to -8, which blanks one plus
    // and one minus.
    QTest::mouseClick(form->BnIncreaseLabelSize, Qt::LeftButton);
    QTest::mouseClick(form->BnDecreaseGalaxySize, Qt::LeftButton);
    ASSERT_EQ(form->BnIncreaseLabelSize->text(), " ");
    ASSERT_EQ(form->BnDecreaseGalaxySize->text(), " ");

    // Render takes the steps from the file again, 7 and -7, so neither is at an end any more and
    // the blanks would be wrong.
    QTest::mouseClick(form->BtnRender, Qt::LeftButton);
    // All the buttons are checked, including the line width pair that was never clicked, to catch
    // a reset that spoils another caption.
    for (TButton* plus : {form->BnIncreaseGalaxySize, form->BnIncreaseLineWidth, form->BnIncreaseLabelSize})
        EXPECT_EQ(plus->text(), "+");
    for (TButton* minus : {form->BnDecreaseGalaxySize, form->BnDecreaseLineWidth, form->BnDecreaseLabelSize})
        EXPECT_EQ(minus->text(), "-");
}

TEST_F(StartUpTest, AFailedRenderIsShownAndTheNextGoodOneShowsTheSetWhole)
{
    WriteSet("Good", {.Title = "Good", .Names = {"One", "Two", "Three"}});
    WriteSet("Broken", {.Title = "Broken", .Broken = true});
    WriteList("Good\nBroken\n");
    auto form = MakeWindow();

    // The broken set is rendered over a good one, so there are three galaxies that have to be
    // cleared away.
    form->CBxGalaxySet->setCurrentIndex(1);
    QTest::mouseClick(form->BtnRender, Qt::LeftButton);
    ASSERT_EQ(ShownErrorMessages().size(), 1);
    EXPECT_TRUE(ShownErrorMessages()[0].contains("'twelve' is not a valid floating point value"))
        << ShownErrorMessages()[0].toStdString();
    // The old set is gone and nothing of the broken one was made; the window goes on.
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 0);
    // The viewer is emptied completely: neither the old spheres nor those of the galaxy read
    // before the error may remain.
    EXPECT_EQ(ShownViewer().GalaxySpheres[0], nullptr);
    EXPECT_EQ(ShownViewer().TitleText, nullptr);
    EXPECT_TRUE(form->BtnRender->isEnabled());

    form->CBxGalaxySet->setCurrentIndex(0);
    QTest::mouseClick(form->BtnRender, Qt::LeftButton);
    // Still the one message from before, so the good render reported nothing.
    EXPECT_EQ(ShownErrorMessages().size(), 1);
    // Must hold before the loop, which reads the first three entries of each array.
    ASSERT_EQ(ShownViewer().Galaxies.GalaxyCount, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(ShownViewer().GalaxySpheres[i], nullptr);
        EXPECT_NE(ShownViewer().GalaxyStems[i], nullptr);
        EXPECT_NE(ShownViewer().GalaxyLabels[i], nullptr);
    }
    ASSERT_NE(ShownViewer().TitleText, nullptr);
    EXPECT_EQ(ShownViewer().TitleText->Text(), "Good");
}

TEST_F(StartUpTest, AboutShowsAndHidesTheAboutWindow)
{
    WriteSet("A", {.Title = "First"});
    WriteList("A\n");
    // Shown, because visibility and the position of the frame on the screen are checked below.
    auto form = MakeWindow(true);
    // The test makes the About window itself and hands it to the form before the first click on
    // the button.
    form->Form2 = new TForm2(form.get());
    TForm2& about = *form->Form2;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(400, 300));
    // Equal limits mean that the window cannot be resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.Label1->text(), "Nebrivanta");
    EXPECT_EQ(about.Label1->geometry(), QRect(16, 16, 369, 137));
    EXPECT_EQ(about.Label2->geometry(), QRect(32, 167, 337, 49));
    EXPECT_FALSE(about.isVisible());

    QTest::mouseClick(form->BnAbout, Qt::LeftButton);
    EXPECT_TRUE(about.isVisible());
    // The button places the window over the middle of the main one, measured with the frames
    // included.
    EXPECT_EQ(about.frameGeometry().center(), form->frameGeometry().center());
    // The same button hides the window while it is visible.
    QTest::mouseClick(form->BnAbout, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());

    // Closed with its close box, it comes back at the next click.
    QTest::mouseClick(form->BnAbout, Qt::LeftButton);
    ASSERT_TRUE(about.isVisible());
    // Closing must only hide the window: it is used again right after. The button must also go by
    // whether it is visible, or the next click would hide what is already hidden.
    about.close();
    EXPECT_FALSE(about.isVisible());
    QTest::mouseClick(form->BnAbout, Qt::LeftButton);
    EXPECT_TRUE(about.isVisible());
}

TEST_F(StartUpTest, TheAboutWindowClosesWithEscapeOrAClickAndComesBack)
{
    WriteSet("A", {.Title = "First"});
    WriteList("A\n");
    auto form = MakeWindow(true);
    form->Form2 = new TForm2(form.get());
    TForm2& about = *form->Form2;
    // The second way clicks at (390, 290), in the lower right corner of the 400 by 300 window and
    // clear of both labels. The third clicks on a label, where a child widget receives the mouse
    // first.
    const std::function<void()> closers[] = {
        [&] { QTest::keyClick(&about, Qt::Key_Escape); },
        [&] { QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(390, 290)); },
        [&] { QTest::mouseClick(about.Label1, Qt::LeftButton); }, // on the name as well
    };
    for (std::size_t way = 0; way < std::size(closers); ++way) {
        SCOPED_TRACE(way);
        QTest::mouseClick(form->BnAbout, Qt::LeftButton);
        // Each round starts with the window hidden, so one click opens it. This fails if the round
        // before left it open, as the click would then hide it.
        ASSERT_TRUE(about.isVisible());
        closers[way]();
        EXPECT_FALSE(about.isVisible());
    }
    // Another key leaves it open.
    QTest::mouseClick(form->BnAbout, Qt::LeftButton);
    // Shows that Escape is handled as itself and not as any key at all.
    QTest::keyClick(&about, Qt::Key_A);
    EXPECT_TRUE(about.isVisible());
}

} // namespace
