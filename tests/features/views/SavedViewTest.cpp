/*
 * Checks that a view survives being written as JSON and read back, that faulty texts and files are
 * refused with an exception, and that the command line built from a view passes through a shell
 * unharmed. One helper supplies a filled-in view to both the round trip and the shell test; the
 * other turns a refusal into its message, which the table of faulty texts is compared with. The
 * tests share no state and can run in any order.
 */
#include "viewer/features/views/SavedView.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A field lost in writing or reading shows up only if its value here differs from the default, so
// a field added to the view needs a value of that kind here too.
TSavedView FullView()
{
    TSavedView view;
    // Fractions such as 250.5 and -42.25 are exact in binary, so the views can be compared for
    // equality without a tolerance.
    view.RotX = 250.5;
    view.RotY = 12;
    view.RotZ = 359;
    view.PositionZ = -42.25;
    view.GridHeight = -7;
    view.TurningCentre = std::array<double, 3>{1.5, -2, 20};
    view.Labels = false;
    view.SecondGrid = true;
    view.Map = true;
    view.SphereStep = 11;
    view.StemStep = 0;
    view.LabelStep = 16;
    view.TidyLabels = true;
    view.Colouring = QJsonObject{{QStringLiteral("by"), QStringLiteral("distance")}};
    view.Selected = QStringLiteral("Andromeda Galaxy (M 31)");
    view.RulerFrom = QStringLiteral("Andromeda Galaxy (M 31)");
    // The quotes inside the name must be escaped in the JSON and still be intact after the shell
    // has split the command.
    view.RulerTo = QStringLiteral("Triangulum \"Galaxy\" (M 33)");
    view.SetFile = QStringLiteral("/home/ann/sets/Local Group.txt");
    return view;
}

std::string ParseError(const char* json)
{
    try {
        ParseSavedView(json, QStringLiteral("v.json"));
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // This text holds none of the expected messages, so a faulty view that is accepted fails the
    // search in the table test.
    return "(read without error)";
}

TEST(SavedView, WritesAndReadsBackEveryField)
{
    const TSavedView view = FullView();
    EXPECT_EQ(ParseSavedView(SavedViewJson(view), QStringLiteral("v.json")), view);
    EXPECT_EQ(ParseSavedView(SavedViewJson(TSavedView{}), QStringLiteral("v.json")), TSavedView{});
    // What a view leaves out keeps the values a set opens with.
    EXPECT_EQ(ParseSavedView(R"({"nebrivantaView": 1})", QStringLiteral("v.json")), TSavedView{});
}

TEST(SavedView, TextThatIsNotAViewIsRefusedNamingTheFileAndTheKey)
{
    // The messages are matched as parts of the whole text, so the wording around them may change.
    // The numbers sit outside what is allowed: 17 is one above the highest label step, and 3.5 is
    // in range but not whole.
    const struct {
        const char* Json;
        const char* Said;
    } cases[] = {
        {"{", "is not JSON"},
        {"[1, 2]", "holds no object"},
        {R"({"camera": {}})", "is not a view saved by this program"},
        {R"({"nebrivantaView": 2})", "later version"},
        {R"({"nebrivantaView": 1, "camera": {"rotX": "270"}})", "\"rotX\" must be a number"},
        {R"({"nebrivantaView": 1, "camera": {"positionZ": -500}})", "\"positionZ\" must lie between -120 and -10"},
        {R"({"nebrivantaView": 1, "camera": {"turningCentre": [1, 2]}})", "\"turningCentre\" must be three numbers"},
        {R"({"nebrivantaView": 1, "sizes": {"labels": 3.5}})", "\"labels\" must be a whole number"},
        {R"({"nebrivantaView": 1, "sizes": {"labels": 17}})", "\"labels\" must lie between 0 and 16"},
        {R"({"nebrivantaView": 1, "switches": {"map": 1}})", "\"map\" must be true or false"},
        {R"({"nebrivantaView": 1, "ruler": ["M 31"]})", "\"ruler\" must be two galaxy names"},
        {R"({"nebrivantaView": 1, "colouring": "distance"})", "\"colouring\" must be an object"},
    };
    for (const auto& c : cases) {
        const std::string said = ParseError(c.Json);
        EXPECT_NE(said.find(c.Said), std::string::npos) << c.Json << " -> " << said;
        EXPECT_NE(said.find("v.json"), std::string::npos) << said;
    }
}

TEST(SavedView, OnlyASmallRegularFileIsRead)
{
    QTemporaryDir folder;
    EXPECT_THROW(ReadSavedView(folder.path()), std::runtime_error);
    EXPECT_THROW(ReadSavedView(folder.filePath(QStringLiteral("missing.json"))), std::runtime_error);
    QFile big(folder.filePath(QStringLiteral("big.json")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(2 << 20, ' '));
    // Closing writes out what is still buffered, so the file has its full 2 << 20 = 2097152 bytes
    // when it is read.
    big.close();
    EXPECT_THROW(ReadSavedView(big.fileName()), std::runtime_error);
}

// The copied command, run through a real shell, hands the program exactly the arguments it holds,
// whatever quotes, spaces and dollar signs the names have.
TEST(SavedView, TheCommandLineSurvivesTheShellWordForWord)
{
    const TSavedView view = FullView();
    // The apostrophe would end a single-quoted word, and the dollar sign and backquotes would be
    // expanded if left unquoted or in double quotes.
    const QString set = QStringLiteral("/tmp/it's a $HOME `set`.txt");
    const QString command = ViewCommandLine(view, set, QStringLiteral("view.png"), 1306, 855);
    QProcess shell;
    // The program's name, the first word, is cut off and printf put in its place, which prints
    // each argument the shell hands it on a line of its own.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral("printf '%s\\n' ") + command.section(QLatin1Char(' '), 1)});
    ASSERT_TRUE(shell.waitForFinished(10000));
    const QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The seven are the three options, each with its value, and the set's path. The JSON must
    // therefore hold no line break, or it would count as several words.
    ASSERT_EQ(words.size(), 7) << command.toStdString();
    EXPECT_EQ(words[0], QStringLiteral("--export"));
    EXPECT_EQ(words[3], QStringLiteral("1306x855"));
    EXPECT_EQ(words[4], QStringLiteral("--view"));
    // The JSON is parsed and compared as a view, so the order of its keys does not matter.
    EXPECT_EQ(ParseSavedView(words[5].toUtf8(), QStringLiteral("--view")), view);
    EXPECT_EQ(words[6], set);
    EXPECT_TRUE(command.startsWith(QLatin1String("nebrivanta --export view.png --size 1306x855 --view '{")));
}

} // namespace
