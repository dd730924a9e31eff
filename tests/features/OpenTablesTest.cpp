// Catalogue tables in the viewer: a table opens as a set whose columns live in the model, show in the
// details and go with Ctrl+C, and the status bar says what was read and left out; a table whose
// columns cannot be found asks which they are and remembers the answer; an edited table is shown
// again; --export draws a table or names the option it needs; and a set whose render failed is
// followed until a save mends it.
#include "tables/ColumnRoles.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "viewer/features/ColumnRolesDialog.h"
#include "viewer/features/ExportPicture.h"
#include "viewer/features/OpenSets.h"
#include "viewer/model/ColumnChoices.h"
#include "viewer/features/GalaxySelection.h"
#include "viewer/features/TableStatus.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Milliseconds: the quiet time and a read on a loaded machine. Waits go through QTest::qWaitFor and
// a gtest check, since QTest's QTRY macros report nothing to gtest when they time out.
constexpr int ReloadTimeout = 5000;

QString TableFixture(const char* name)
{
    return QStringLiteral(TABLE_FIXTURES_DIRECTORY "/") + QLatin1String(name);
}

FixtureSet SetTitled(const std::string& title)
{
    FixtureSet set;
    set.Title = title;
    set.Galaxies = FixtureGalaxies(3, "Red");
    return set;
}

class OpenTablesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ShownErrorMessages().clear();
        QSettings().clear();
        Program.WriteSet("Listed", SetTitled("Listed set"));
        Program.WriteList({"Listed"});
    }

    QString TitleShown() const
    {
        return ShownViewer().TitleText ? ShownViewer().TitleText->Text() : QString();
    }

    FixtureDirectory Program;
    FixtureDirectory Tables;
};

TEST_F(OpenTablesTest, ATableOpensAsASetWithItsColumnsInTheModelTheDetailsAndTheCopy)
{
    TFeatureWindow window(Program);
    TViewer& viewer = *window.Viewer;
    std::size_t columnsWhenShown = 0;
    QObject::connect(&viewer, &TViewer::SetShown,
                     [&] { columnsWhenShown = viewer.Attributes().ColumnCount(); });

    ASSERT_EQ(window.Features.Open->OpenFiles({TableFixture("vizier-example.tsv")}), 1);
    EXPECT_EQ(SelectorEntries(window.Form()), QStringList({"Listed", "vizier-example.tsv"}));
    EXPECT_EQ(TitleShown(), "vizier-example");
    EXPECT_EQ(viewer.Galaxies.GalaxyCount, 8);
    EXPECT_EQ(columnsWhenShown, 6u) << "the columns are there when the set is announced";
    ASSERT_EQ(viewer.Attributes().ColumnCount(), 6u);
    EXPECT_EQ(viewer.Attributes().Column(5).Name, "BT");
    EXPECT_EQ(viewer.Attributes().Column(5).Unit, "mag");
    EXPECT_EQ(viewer.Attributes().Cell(0, 5).Number, 4.36);
    EXPECT_EQ(window.Features.TableStatus->Text(),
              "vizier-example.tsv, tab-separated text: 8 galaxies from 8 rows");

    TGalaxySelection& selection = *window.Features.Selection;
    selection.Select(0);
    // The twelve fields, then each column with its unit, as the table wrote it.
    const QString panel = selection.PanelFields();
    EXPECT_TRUE(panel.contains("Legend\nSb\n_RAJ2000 (h:m:s)\n00 42 44.328\n")) << panel.toStdString();
    EXPECT_TRUE(panel.endsWith("BT (mag)\n4.36")) << panel.toStdString();
    selection.CopyAction()->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(
        copied.endsWith("Legend\tSb\n_RAJ2000\t00 42 44.328\n_DEJ2000\t+41 16 08.40\nGalaxy\tNGC 224\n"
                        "TType\tSb\nD\t0.78\nBT\t4.36\n"))
        << copied.toStdString();

    // A set file shown next has no columns, and the status says nothing of a table.
    window.Form().CBxGalaxySet->setCurrentIndex(0);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    EXPECT_EQ(TitleShown(), "Listed set");
    EXPECT_EQ(viewer.Attributes().ColumnCount(), 0u);
    EXPECT_EQ(window.Features.TableStatus->Text(), "");
    // Render on the table's entry reads it again, columns and all.
    window.Form().CBxGalaxySet->setCurrentIndex(1);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    EXPECT_EQ(TitleShown(), "vizier-example");
    EXPECT_EQ(viewer.Attributes().ColumnCount(), 6u);
}

TEST_F(OpenTablesTest, TheStatusAndTheDetailsSayWhatWasLeftOutAndWhy)
{
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({TableFixture("ned-example.csv")}), 1);
    const QString status = window.Features.TableStatus->Text();
    EXPECT_EQ(status,
              "ned-example.csv, comma-separated text: 5 galaxies from 8 rows; 5 of 5 galaxies placed by the "
              "Hubble law (H0 = 70 km/s/Mpc); 3 rows left out: their redshift, velocity or parallax gives "
              "no distance");
    // The tip names the columns taken and each row left out.
    const QString tip = window.Features.TableStatus->Tip();
    EXPECT_TRUE(tip.contains("Columns: name \"Object Name\"")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("ned-example.csv\", line 2: its redshift \"-0.001001\" is not above 0"))
        << tip.toStdString();
    window.Features.Selection->Select(0);
    EXPECT_TRUE(window.Features.Selection->PanelFields().endsWith(
        "3 rows left out: their redshift, velocity or parallax gives no distance"))
        << window.Features.Selection->PanelFields().toStdString();
}

TEST_F(OpenTablesTest, ATableLongerThanASetOpensWithTheNearestAndSaysHowManyWereLeftOut)
{
    QByteArray text = "name,ra,dec,Distance (Mpc)\n";
    for (int row = 0; row < 20'000; ++row)
        text += "G" + QByteArray::number(row) + "," + QByteArray::number(row % 360) + "," +
                QByteArray::number(row % 170 - 85) + "," + QByteArray::number(20'000 - row) + "\n";
    Tables.WriteFile("large.csv", text);
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({Tables.Path() + "large.csv"}), 1);

    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, GalaxyCapacity);
    EXPECT_EQ(ShownViewer().Galaxies.Names[0], "G14200") << "the nearest, in table order";
    const QString leftOut = "14200 rows left out: farther than the 5800 nearest a set holds";
    EXPECT_EQ(window.Features.TableStatus->Text(),
              "large.csv, comma-separated text: 5800 galaxies from 20000 rows; " + leftOut);
    window.Features.Selection->Select(0);
    EXPECT_TRUE(window.Features.Selection->PanelFields().endsWith(leftOut))
        << window.Features.Selection->PanelFields().toStdString();
}

TEST_F(OpenTablesTest, ATableWhoseColumnsAreNotFoundAsksForThemAndRemembersTheAnswer)
{
    Tables.WriteFile("odd.csv", "object,where_x,where_y,how_far,kind\nM 31,10.68,41.27,0.78,spiral\n"
                                "M 33,23.46,30.66,0.86,spiral\n");
    const QString file = Tables.Path() + "odd.csv";
    TFeatureWindow window(Program);
    EXPECT_EQ(window.Features.Open->OpenFiles({file}), 0);
    EXPECT_TRUE(window.Features.Open->AskingForColumns());
    EXPECT_TRUE(ShownErrorMessages().isEmpty()) << ShownErrorMessages().join("\n").toStdString();
    EXPECT_EQ(TitleShown(), "Listed set") << "nothing changes while it asks";

    auto* dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Every column with its first values; what the names tell already chosen.
    ASSERT_EQ(dialog->ColumnsTable->rowCount(), 5);
    EXPECT_EQ(dialog->ColumnsTable->item(1, 2)->text(), "10.68, 23.46");
    EXPECT_EQ(dialog->NameBox->currentData().toString(), "object");
    EXPECT_EQ(dialog->LongitudeBox->currentIndex(), 0);
    dialog->LongitudeBox->setCurrentIndex(dialog->LongitudeBox->findData("where_x"));
    dialog->LatitudeBox->setCurrentIndex(dialog->LatitudeBox->findData("where_y"));
    dialog->DistanceBox->setCurrentIndex(dialog->DistanceBox->findData("how_far"));
    dialog->ClassBox->setCurrentIndex(dialog->ClassBox->findData("kind"));
    // how_far names no unit and where_x could be hours: the person says which.
    dialog->DistanceUnitBox->setCurrentText("Mpc");
    dialog->RightAscensionUnitBox->setCurrentText("degrees");
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the dialog goes once closed

    EXPECT_FALSE(window.Features.Open->AskingForColumns());
    EXPECT_EQ(TitleShown(), "odd");
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 2);
    EXPECT_EQ(ShownViewer().Galaxies.LegendCount, 1);

    // Asked once: the file opens again, and renders, with the same columns.
    window.Form().CBxGalaxySet->setCurrentIndex(0);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    EXPECT_EQ(window.Features.Open->OpenFiles({file}), 1);
    EXPECT_EQ(window.Shell->findChild<TColumnRolesDialog*>(), nullptr);
    EXPECT_EQ(TitleShown(), "odd");

    // A table asked for and cancelled is not opened, and says so.
    Tables.WriteFile("other.csv", "object,p,q,r\nM 31,10.68,41.27,0.78\n");
    EXPECT_EQ(window.Features.Open->OpenFiles({Tables.Path() + "other.csv"}), 0);
    dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.Shell->findChild<TColumnRolesDialog*>(), nullptr);
    EXPECT_FALSE(window.Features.Open->AskingForColumns());
    EXPECT_EQ(TitleShown(), "odd");
    EXPECT_EQ(window.Status(), "Not opened: other.csv (no columns chosen)");
}

// Columns chosen for a table that missed one, its distance column naming no unit and none chosen:
// the table is shown in Mpc, as taken for granted, and the dialog asks again, saying so.
TEST_F(OpenTablesTest, ColumnsChosenWithoutTheDistancesUnitAskAgainForTheUnitAssumed)
{
    Tables.WriteFile("odd.csv", "object,where_x,where_y,distance\nM 31,10.68,41.27,0.78\nM 33,23.46,30.66,0.86\n");
    TFeatureWindow window(Program);
    EXPECT_EQ(window.Features.Open->OpenFiles({Tables.Path() + "odd.csv"}), 0);
    auto* dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->DistanceUnitBox->currentIndex(), 0) << "as the table says";
    dialog->LongitudeBox->setCurrentIndex(dialog->LongitudeBox->findData("where_x"));
    dialog->LatitudeBox->setCurrentIndex(dialog->LatitudeBox->findData("where_y"));
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(TitleShown(), "odd");
    EXPECT_EQ(ShownViewer().Galaxies.DataUnit, Mpc);
    dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr) << "the unit taken for granted is asked about";
    const QString reason = dialog->findChild<QLabel*>()->text();
    EXPECT_TRUE(reason.contains("names no unit: its distances were taken as Mpc")) << reason.toStdString();
    EXPECT_EQ(dialog->LongitudeBox->currentData().toString(), "where_x") << "with the columns chosen";
    dialog->DistanceUnitBox->setCurrentText("kpc");
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ShownViewer().Galaxies.DataUnit, kpc);
    EXPECT_FALSE(window.Features.Open->AskingForColumns());
}

// A table read with units taken for granted is shown as read and asked about once: the dialog
// names what was assumed, with those units chosen; the answer opens it again and is remembered.
TEST_F(OpenTablesTest, AnUnsureReadingIsShownAndAskedAboutWithTheUnitsItAssumed)
{
    Tables.WriteFile("plain.csv", "name,ra,dec,dist\nA,10.5,20,3\nB,12.25,-30,4\n");
    const QString file = Tables.Path() + "plain.csv";
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({file}), 1);
    EXPECT_EQ(TitleShown(), "plain");
    EXPECT_DOUBLE_EQ(ShownViewer().Galaxies.RecordsAsRead[0].FirstAngle, 10.5 / 15) << "degrees, as assumed";

    auto* dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QString reason = dialog->findChild<QLabel*>()->text();
    EXPECT_TRUE(reason.contains("names no unit: its distances were taken as Mpc")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("between 0 and 24 and was read in degrees")) << reason.toStdString();
    EXPECT_EQ(dialog->DistanceUnitBox->currentText(), "Mpc");
    EXPECT_EQ(dialog->RightAscensionUnitBox->currentText(), "degrees");
    EXPECT_EQ(dialog->NameBox->currentData().toString(), "name");
    EXPECT_EQ(dialog->DistanceBox->currentData().toString(), "dist");
    dialog->DistanceUnitBox->setCurrentText("kpc");
    dialog->RightAscensionUnitBox->setCurrentText("hours");
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(window.Features.Open->AskingForColumns());
    EXPECT_EQ(ShownViewer().Galaxies.DataUnit, kpc);
    EXPECT_EQ(ShownViewer().Galaxies.RecordsAsRead[0].FirstAngle, 10.5);
    const GalaxyOptions remembered = RememberedColumnChoices(file);
    EXPECT_EQ(remembered.DataUnit, kpc);
    EXPECT_EQ(remembered.RightAscensionUnit, AngleUnitMark::Hours);

    // Answered once: it opens again without asking.
    EXPECT_EQ(window.Features.Open->OpenFiles({file}), 1);
    EXPECT_EQ(window.Shell->findChild<TColumnRolesDialog*>(), nullptr);
    EXPECT_EQ(ShownViewer().Galaxies.DataUnit, kpc);
}

// A parallax column that names no unit is taken in mas, and asked about as an unsure distance unit is.
TEST_F(OpenTablesTest, AParallaxWithoutAUnitIsShownInMasAndAskedAbout)
{
    Tables.WriteFile("near.csv", "name,ra,dec,parallax\nA,150,20,10\nB,200,-30,4\n");
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({Tables.Path() + "near.csv"}), 1);
    EXPECT_DOUBLE_EQ(ShownViewer().Galaxies.RecordsAsRead[0].Distance, 100) << "pc, from 10 mas";
    auto* dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QString reason = dialog->findChild<QLabel*>()->text();
    EXPECT_TRUE(reason.contains("parallax column names no unit: its parallaxes were taken in mas"))
        << reason.toStdString();
    EXPECT_EQ(dialog->DistanceBox->currentData().toString(), "parallax");
}

// A table placed by the Hubble law opens without asking; Edit > Table Columns... offers its Hubble
// constant, which places it again and is remembered for the file.
TEST_F(OpenTablesTest, TheHubbleConstantIsChosenInTheColumnDialogAndRemembered)
{
    Tables.WriteFile("flow.csv", "name,ra,dec,z\nA,150,20,0.01\nB,200,-30,0.02\n");
    const QString file = Tables.Path() + "flow.csv";
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({file}), 1);
    EXPECT_EQ(window.Shell->findChild<TColumnRolesDialog*>(), nullptr);
    const double at70 = ShownViewer().Galaxies.RecordsAsRead[1].Distance;
    EXPECT_NEAR(at70, 0.02 * SpeedOfLight / 70, 1e-9);

    ASSERT_TRUE(window.Features.Open->TableColumnsAction()->isEnabled());
    window.Features.Open->TableColumnsAction()->trigger();
    auto* dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->HubbleConstantBox->value(), 70);
    dialog->HubbleConstantBox->setValue(50);
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_NEAR(ShownViewer().Galaxies.RecordsAsRead[1].Distance, at70 * 70 / 50, 1e-9);
    EXPECT_TRUE(TitleShown().endsWith("(H0 = 50 km/s/Mpc))")) << TitleShown().toStdString();
    EXPECT_EQ(RememberedColumnChoices(file).HubbleConstant, 50.0);

    // A set file has no columns to choose.
    window.Form().CBxGalaxySet->setCurrentIndex(0);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    EXPECT_FALSE(window.Features.Open->TableColumnsAction()->isEnabled());
}

TEST_F(OpenTablesTest, ThePictureOfATableIsNamedAfterItWithoutItsEnding)
{
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({TableFixture("vizier-example.tsv")}), 1);
    window.Features.Export->AskWhereToExport();
    auto* dialog = window.Shell->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), "vizier-example.png");
    dialog->reject();
}

TEST_F(OpenTablesTest, AnEditedTableIsShownAgainWithItsColumns)
{
    const QByteArray header = "name,ra,dec,dist,mag\n";
    Tables.WriteFile("edited.csv", header + "A,10,10,1,5.5\nB,20,20,2,6.5\n");
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({Tables.Path() + "edited.csv"}), 1);
    ASSERT_EQ(ShownViewer().Galaxies.GalaxyCount, 2);

    Tables.WriteFile("edited.csv", header + "A,10,10,1,5.5\nB,20,20,2,6.5\nC,30,30,3,7.5\n");
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownViewer().Galaxies.GalaxyCount == 3; }, ReloadTimeout));
    EXPECT_EQ(ShownViewer().Attributes().Cell(2, 4).Written, "7.5");
    EXPECT_TRUE(window.Features.TableStatus->Text().contains("3 galaxies from 3 rows"));

    // A save that breaks a row keeps the last good scene and says where.
    Tables.WriteFile("edited.csv", header + "A,10,10,1,5.5\nB,20,95,2,6.5\n");
    const auto failure = window.Shell->findChild<QLabel*>("FollowFailure");
    ASSERT_TRUE(QTest::qWaitFor([failure] { return !failure->isHidden(); }, ReloadTimeout));
    EXPECT_TRUE(failure->text().contains("line 3, column \"dec\"")) << failure->text().toStdString();
    EXPECT_EQ(ShownViewer().Galaxies.GalaxyCount, 3);
    EXPECT_EQ(ShownViewer().Attributes().ColumnCount(), 5u);
}

TEST_F(OpenTablesTest, ASetWhoseRenderFailedIsFollowedUntilASaveMendsIt)
{
    Program.WriteSet("Second", SetTitled("Second set"));
    Program.WriteList({"Listed", "Second"});
    TFeatureWindow window(Program);
    ASSERT_EQ(TitleShown(), "Listed set");

    // The second set breaks and its render fails: the scene is empty, its file is the one named.
    Program.WriteFile("Second.txt", "a set cut short\n");
    window.Form().CBxGalaxySet->setCurrentIndex(1);
    QTest::mouseClick(window.Form().BtnRender, Qt::LeftButton);
    ASSERT_EQ(ShownErrorMessages().size(), 1);
    EXPECT_EQ(TitleShown(), "");
    EXPECT_EQ(ShownViewer().SetFilePath, Program.Path() + "Second.txt");

    Program.WriteSet("Second", SetTitled("Second set mended"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return TitleShown() == "Second set mended"; }, ReloadTimeout))
        << TitleShown().toStdString();
}

TEST_F(OpenTablesTest, ExportDrawsATableOrNamesTheOptionItNeeds)
{
    QTemporaryDir output;
    const QString picture = output.filePath("vot.png");
    ExportSetPicture(TableFixture("votable-binary2-example.vot"), picture, 1, QSize(320, 200));
    EXPECT_EQ(QImage(picture).size(), QSize(320, 200));

    Tables.WriteFile("odd.csv", "object,where_x,where_y,how_far\nM 31,10.68,41.27,0.78\n");
    const QString odd = Tables.Path() + "odd.csv";
    try {
        ExportSetPicture(odd, output.filePath("odd.png"), 1, QSize(320, 200));
        ADD_FAILURE() << "drawn without its columns";
    } catch (const MissingColumnError& error) {
        EXPECT_TRUE(std::string(error.what()).find("--longitude-column") != std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(QFile::exists(output.filePath("odd.png")));
    GalaxyOptions columns;
    columns.LongitudeColumn = "where_x";
    columns.LatitudeColumn = "where_y";
    columns.DistanceColumn = "how_far";
    ExportSetPicture(odd, output.filePath("odd.png"), 1, QSize(320, 200), false, columns);
    EXPECT_TRUE(QFile::exists(output.filePath("odd.png")));
}

} // namespace
