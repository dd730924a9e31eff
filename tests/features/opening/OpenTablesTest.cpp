// Catalogue tables in the viewer: a table opens as a set whose columns live in the model, show in the
// details and go with Ctrl+C, and the status bar says what was read and left out; a table whose
// columns cannot be found asks which they are and remembers the answer; an edited table is shown
// again; --export draws a table or names the option it needs; and a set whose render failed is
// followed until a save mends it.
#include "app/headless/ExportSet.h"
#include "catalogue/CelestialTransforms.h"
#include "catalogue/Cosmology.h"
#include "catalogue/GalaxyQuantities.h"
#include "tables/ColumnRoles.h"
#include "tests/features/FeatureWindow.h"
#include "tests/fixtures/ShownViewer.h"
#include "viewer/features/opening/ColumnRolesDialog.h"
#include "viewer/features/export/ExportMovie.h"
#include "viewer/features/export/ExportPicture.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/model/ColumnChoices.h"
#include "viewer/features/selection/GalaxySelection.h"
#include "viewer/features/shell/TableStatus.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QDockWidget>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTextDocument>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <cmath>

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
    // The thirteen fields, then each column with its unit, as the table wrote it.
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
// A thousand columns of 60,000 characters: the dialog shows the start of each name, fits the screen
// with its buttons in sight, and a long name chosen is the whole name.
TEST_F(OpenTablesTest, TheColumnDialogOfAWideTableShowsTheStartOfEachNameAndFitsTheScreen)
{
    TFeatureWindow window(Program, false, true);
    CatalogueTable table;
    table.Path = "wide.csv";
    for (int column = 0; column < 1000; ++column) {
        table.Columns.push_back({std::to_string(column) + std::string(60000, 'w'), std::string(60000, 'u')});
        table.Columns.back().Kind = ColumnKind::Number;
    }
    table.Values.resize(table.Columns.size());
    for (int row = 0; row < 2; ++row) {
        table.AddRow(row + 2, int(table.Columns.size()));
        for (ColumnValues& values : table.Values)
            values.AppendText(std::string(60000, '7'), false);
    }
    for (ColumnValues& values : table.Values)
        for (std::size_t row = 0; row < 2; ++row)
            values.SetNumber(row, 7);
    GalaxyOptions chosen;
    chosen.NameColumn = table.Columns[500].Name;
    TColumnRolesDialog dialog(table, "wide.csv", QString::fromStdString(std::string(60000, 'r')), chosen, nullptr,
                              window.Shell.get());
    dialog.show();
    QTest::qWait(50);

    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << dialog.frameGeometry().width() << "x"
                                                        << dialog.frameGeometry().height();
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_TRUE(screen.contains(button->mapToGlobal(button->rect().bottomRight()))) << button->text().toStdString();
    for (QComboBox* box : {dialog.NameBox, dialog.DistanceBox, dialog.ClassBox})
        for (int index = 0; index < box->count(); ++index)
            ASSERT_LE(box->itemText(index).size(), 60 + 3 + 20) << index;
    for (int row = 0; row < dialog.ColumnsTable->rowCount(); ++row)
        for (int column = 0; column < dialog.ColumnsTable->columnCount(); ++column)
            ASSERT_LE(dialog.ColumnsTable->item(row, column)->text().size(), 100) << row << ", " << column;
    EXPECT_TRUE(dialog.NameBox->currentText().startsWith("500www")) << dialog.NameBox->currentText().left(80).toStdString();
    EXPECT_EQ(dialog.Choices().NameColumn, table.Columns[500].Name) << "the whole name";
}

// What a person sees of a label or a tip: Qt lays out text that looks like markup as rich text
// unless it is told the text is plain.
QString SeenText(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString SeenText(const QLabel& label)
{
    return SeenText(label.text(), label.textFormat());
}

// A picture and a link in a file's name, its cells and the reason for asking: every label, tip and
// message box that holds them shows them as written, never the picture or a live link.
TEST_F(OpenTablesTest, MarkupFromAFileIsShownAsWrittenWhereverItAppears)
{
    const QString picture = QStringLiteral("<img src=red.png>");
    const QString link = QStringLiteral("<a href=\"http://example.invalid/\">click</a>");
    const QString file = Tables.Path() + "/" + picture + ".csv";
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    const QByteArray quotedLink = "\"" + link.toUtf8().replace("\"", "\"\"") + "\"";
    csv.write("\"Object Name\",\"RA\",\"DEC\",\"Redshift\",\"Notes\"\n\"" + picture.toUtf8() + "\",10.6847,41.269,0.01," +
              quotedLink + "\n\"NGC 0598\",23.4621,30.6599,0.02," + quotedLink + "\n");
    csv.close();
    TFeatureWindow window(Program, false, true);
    ASSERT_EQ(window.Features.Open->OpenFiles({file}), 1) << ShownErrorMessages().join("\n").toStdString();
    window.Features.Selection->Select(0);

    struct Row {
        const char* Place;
        std::function<QString()> Seen;
        QString Written;
    };
    auto* status = window.Shell->findChild<QLabel*>("TableStatus");
    ASSERT_NE(status, nullptr);
    std::vector<Row> rows = {
        {"the table status", [&] { return SeenText(*status); }, picture + ".csv"},
        {"its tip", [&] { return SeenText(status->toolTip()); }, picture + ".csv"},
    };
    const QList<QLabel*> details = window.Shell->findChild<QDockWidget*>("GalaxyDetails")->findChildren<QLabel*>();
    ASSERT_EQ(details.size(), 2);
    rows.push_back({"the details panel's title", [&] { return SeenText(*details[0]); }, picture});
    rows.push_back({"the details panel's fields", [&] { return SeenText(*details[1]); }, link});

    // The column dialog's reason, as a table's reading may quote a cell.
    TColumnRolesDialog dialog(ReadCatalogueTable(QFile::encodeName(file).toStdString()), QFileInfo(file).fileName(),
                              "Its redshift " + link + " is not a number", {}, nullptr, window.Shell.get());
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().contains("redshift"))
            rows.push_back({"the column dialog's reason", [label] { return SeenText(*label); }, link});

    // The message box of an error that quotes a cell, and names the file.
    SetErrorMessageHook({});
    QString boxText, boxDetail;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->objectName() == "qt_msgbox_label")
                boxText = SeenText(*label);
            if (label->objectName() == "qt_msgbox_informativelabel")
                boxDetail = SeenText(*label);
        }
        box->accept();
    });
    ShowErrorMessage("Cannot read " + link, "File: " + file);
    SetErrorMessageHook([](const QString& message, const QString& detail) {
        ShownErrorMessages().append(message);
        ShownErrorDetails().append(detail);
    });
    rows.push_back({"an error's message", [&] { return boxText; }, link});
    rows.push_back({"an error's detail", [&] { return boxDetail; }, picture});

    // The progress of a movie named after the file.
    QString recording;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* progress = window.Shell->findChild<QProgressDialog*>())
            for (QLabel* label : progress->findChildren<QLabel*>())
                if (label->text().startsWith("Recording"))
                    recording = SeenText(*label);
    });
    watch.start(0);
    TMovieRequest movie;
    movie.Path = Tables.Path() + "/" + picture + ".gif";
    movie.Format = TMovieFormat::Gif;
    movie.FrameCount = 20;
    movie.LogicalSize = QSize(160, 100);
    window.Features.Movie->Export(movie);
    watch.stop();
    rows.push_back({"a movie's progress", [&] { return recording; }, picture});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.Place);
        EXPECT_TRUE(row.Seen().contains(row.Written)) << row.Seen().toStdString();
    }
}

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

// The value under a field's name in the details panel as shown.
double PanelValue(const QString& panel, const QString& field)
{
    const QStringList lines = panel.split('\n');
    const qsizetype at = lines.indexOf(field);
    EXPECT_GE(at, 0) << field.toStdString() << " in " << panel.toStdString();
    return at >= 0 && at + 1 < lines.size() ? lines[at + 1].toDouble() : std::nan("");
}

// A J2000 VOTable (its COOSYS says so) and a B1950 FITS table (its RADESYS says so), both written
// by astropy: the details panel shows astropy's galactic and supergalactic coordinates of each
// galaxy, and the frame they came by; Colour By takes the same values.
TEST_F(OpenTablesTest, TheDetailsOfJ2000AndB1950TablesGiveAstropysGalacticCoordinates)
{
    // The panel writes 6 decimals: within astropy's 1e-6 degrees once rounded.
    constexpr double ShownAgreement = 1e-6 + 5e-7;
    const struct {
        const char* Table;
        const char* Expected;
        const char* Frame;
    } tables[] = {{"j2000-galaxies.vot", "j2000-galaxies-expected.csv", "FK5 (J2000)"},
                  {"b1950-galaxies.fits", "b1950-galaxies-expected.csv", "FK4 (B1950)"}};
    TFeatureWindow window(Program);
    TGalaxySelection& selection = *window.Features.Selection;
    for (const auto& table : tables) {
        SCOPED_TRACE(table.Table);
        ASSERT_EQ(window.Features.Open->OpenFiles({QStringLiteral(ASTROPY_FIXTURES_DIRECTORY "/") + table.Table}), 1);
        QFile expectedFile(QStringLiteral(ASTROPY_FIXTURES_DIRECTORY "/") + table.Expected);
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
        const QStringList expected = QString::fromUtf8(expectedFile.readAll()).trimmed().split('\n').mid(1);
        ASSERT_EQ(ShownViewer().Galaxies.GalaxyCount, expected.size());
        const TQuantityValues glon = SetQuantityValues(ShownViewer().Galaxies, TSetQuantity::GalacticLongitude);
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList astropy = expected[i].split(',');
            SCOPED_TRACE(astropy[0].toStdString());
            selection.Select(i);
            const QString panel = selection.PanelFields();
            EXPECT_TRUE(panel.startsWith("Name\n" + astropy[0] + "\n")) << panel.toStdString();
            EXPECT_TRUE(panel.contains(QStringLiteral("Celestial frame\n") + table.Frame + "\n")) << panel.toStdString();
            EXPECT_NEAR(PanelValue(panel, "Galactic longitude (deg)"), astropy[1].toDouble(), ShownAgreement);
            EXPECT_NEAR(PanelValue(panel, "Galactic latitude (deg)"), astropy[2].toDouble(), ShownAgreement);
            EXPECT_NEAR(PanelValue(panel, "Supergalactic longitude (deg)"), astropy[3].toDouble(), ShownAgreement);
            EXPECT_NEAR(PanelValue(panel, "Supergalactic latitude (deg)"), astropy[4].toDouble(), ShownAgreement);
            ASSERT_TRUE(glon.Values[std::size_t(i)]);
            EXPECT_NEAR(*glon.Values[std::size_t(i)], astropy[1].toDouble(), 1e-6);
        }
    }
    EXPECT_TRUE(window.Features.TableStatus->Tip().contains("Frame: FK4 (B1950), by RADESYS (FK4 1950.0)"))
        << window.Features.TableStatus->Tip().toStdString();
}

// Edit > Table Columns... offers the positions' frame and how redshifts give distances: the Hubble
// law (warned about past z = 0.1 in the status bar), or a flat cosmology with Planck 2018's values a
// click away. The answer places the galaxies again and is remembered for the file.
TEST_F(OpenTablesTest, TheFrameAndTheDistanceFromRedshiftAreChosenInTheColumnDialog)
{
    Tables.WriteFile("far.csv", "name,RAJ2000,DEJ2000,z\nNear,150,20,0.01\nFar,10.684708,41.26875,1.5\n");
    const QString file = Tables.Path() + "far.csv";
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({file}), 1);
    EXPECT_TRUE(window.Features.TableStatus->Text().endsWith(
        "; warning: 1 galaxy beyond z = 0.1, too far for the Hubble law (Edit > Table Columns...)"))
        << window.Features.TableStatus->Text().toStdString();
    EXPECT_EQ(ShownViewer().Galaxies.Frame, CelestialFrame::Fk5J2000);

    window.Features.Open->TableColumnsAction()->trigger();
    auto* dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->FrameBox->currentData().toInt(), int(CelestialFrame::Fk5J2000)) << "what the name says";
    EXPECT_EQ(dialog->RedshiftDistanceBox->currentData().toInt(), int(RedshiftDistance::HubbleLaw));
    EXPECT_FALSE(dialog->MatterDensityBox->isEnabled()) << "the Hubble law takes no matter density";
    dialog->RedshiftDistanceBox->setCurrentIndex(dialog->RedshiftDistanceBox->findData(int(RedshiftDistance::Comoving)));
    EXPECT_TRUE(dialog->MatterDensityBox->isEnabled());
    QTest::mouseClick(dialog->Planck2018Button, Qt::LeftButton);
    EXPECT_EQ(dialog->HubbleConstantBox->value(), 67.66);
    EXPECT_EQ(dialog->MatterDensityBox->value(), 0.30966);
    dialog->FrameBox->setCurrentIndex(dialog->FrameBox->findData(int(CelestialFrame::SetFile)));
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const GalaxySet& set = ShownViewer().Galaxies;
    EXPECT_NEAR(set.RecordsAsRead[1].Distance, ComovingDistanceMpc(1.5, 67.66, 0.30966), 1e-9);
    EXPECT_TRUE(TitleShown().endsWith("comoving distance (flat \u039BCDM, H0 = 67.66 km/s/Mpc, \u03A9m = 0.30966))"))
        << TitleShown().toStdString();
    EXPECT_FALSE(window.Features.TableStatus->Text().contains("warning")) << "no Hubble law, no warning";
    EXPECT_EQ(set.Frame, CelestialFrame::SetFile);
    window.Features.Selection->Select(1);
    const QString panel = window.Features.Selection->PanelFields();
    EXPECT_TRUE(panel.contains("Celestial frame\n1950 frame of set files\n")) << panel.toStdString();
    EXPECT_NEAR(PanelValue(panel, "Galactic longitude (deg)"),
                EquatorialToGalactic({10.684708, 41.26875}).Longitude, 1e-6);
    const GalaxyOptions remembered = RememberedColumnChoices(file);
    EXPECT_EQ(remembered.Frame, CelestialFrame::SetFile);
    EXPECT_EQ(remembered.DistanceFromRedshift, RedshiftDistance::Comoving);
    EXPECT_EQ(remembered.MatterDensity, 0.30966);
}

// What the command line gives the window (--redshift-distance, --omega-m, --hubble-constant)
// places every table opened, and stands in its column dialog, until a file's own answer is remembered.
TEST_F(OpenTablesTest, TheCommandLinePresetsTheDistanceFromRedshiftOfEveryTable)
{
    GalaxyOptions preset;
    preset.DistanceFromRedshift = RedshiftDistance::Luminosity;
    preset.HubbleConstant = 67.66;
    preset.MatterDensity = 0.25;
    preset.NameColumn = "ignored"; // only the distances from redshift are preset
    PresetColumnChoices(preset);
    const struct PresetUndone {
        ~PresetUndone() { PresetColumnChoices({}); }
    } undone;
    Tables.WriteFile("preset.csv", "name,ra,dec,z\nA,150,20,0.5\n");
    TFeatureWindow window(Program);
    ASSERT_EQ(window.Features.Open->OpenFiles({Tables.Path() + "preset.csv"}), 1);
    EXPECT_NEAR(ShownViewer().Galaxies.RecordsAsRead[0].Distance, LuminosityDistanceMpc(0.5, 67.66, 0.25), 1e-9);
    window.Features.Open->TableColumnsAction()->trigger();
    auto* dialog = window.Shell->findChild<TColumnRolesDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->RedshiftDistanceBox->currentData().toInt(), int(RedshiftDistance::Luminosity));
    EXPECT_EQ(dialog->MatterDensityBox->value(), 0.25);
    dialog->reject();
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
