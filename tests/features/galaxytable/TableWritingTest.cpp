// Tables written from the galaxies (a subset exported as CSV, VOTable or FITS) read back as the same
// values in this program's own readers and in astropy, a real program run on the written files.
#include "catalogue/GalaxySetReader.h"
#include "tables/CatalogueTable.h"
#include "tests/features/FeatureWindow.h"
#include "viewer/features/subsets/SubsetExport.h"
#include "viewer/features/galaxytable/GalaxyTable.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/galaxytable/TableWriting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tables read by astropy: for each path, its "columns", "units" and "rows".
QJsonObject ReadWithAstropy(const QStringList& paths)
{
    QProcess python;
    python.start(QStringLiteral(SYSTEM_PYTHON), QStringList{QStringLiteral(ASTROPY_READER)} + paths);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput());
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// A catalogue table as a service writes one: sexagesimal angles (a declination with its "+"), a
// class, a number column with a value missing, a text with a comma and one beyond ASCII, and a
// name column, which the galaxy table's own Name column repeats.
constexpr char CatalogueCsv[] =
    "name,RAJ2000,DEJ2000,dist_mpc,Bmag,type,note\n"
    "NGC 253,00 47 33.1,-25 17 18,3.5,8.04,Spiral,\"Sculptor, the silver coin\"\n"
    "M 31,00 42 44.3,+41 16 09,0.78,4.36,Spiral,\n"
    "NGC 4472,12 29 46.7,+08 00 02,16.7,,Elliptical,Virgo \xCE\xA9\n"
    "NGC 5128,13 25 27.6,-43 01 09,3.8,7.84,Lenticular,=Centaurus A\n";

// The catalogue table written into folder and opened in a window of its own, with subset gathered.
struct TOpenedCatalogue {
    explicit TOpenedCatalogue(const QTemporaryDir& folder, const std::vector<int>& subset)
    {
        const QString table = folder.filePath("catalogue.csv");
        QFile file(table);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CatalogueCsv);
        file.close();
        EXPECT_EQ(Window.Features.Open->OpenFiles({table}), 1) << ShownErrorMessages().join("\n").toStdString();
        Window.Viewer->SetSubset(subset);
    }
    // The values a table written now must read back with, column by column.
    std::vector<TColumnOut> Expected() const
    {
        return GalaxyTableColumns(Window.Viewer->Galaxies, Window.Viewer->Subset(), TableColumnsOf(*Window.Viewer));
    }

    FixtureDirectory Program;
    TFeatureWindow Window{Program, true};
};

// Numbers equal to the last bit (or both missing); texts equal, a missing one read as empty.
void ExpectCell(const TColumnOut& column, int row, const QJsonValue& read, const std::string& where)
{
    SCOPED_TRACE(where + ", column " + column.Name.toStdString() + ", row " + std::to_string(row));
    if (column.IsText) {
        EXPECT_EQ(read.isNull() ? QString() : read.toString(), column.Texts[row]);
        return;
    }
    const double expected = column.Numbers[std::size_t(row)];
    if (std::isnan(expected))
        EXPECT_TRUE(read.isNull());
    else
        EXPECT_EQ(read.toDouble(std::nan("")), expected);
}

} // namespace

// Export Subset as CSV writes every column under a name of its own, angles and signed declinations
// as the table had them, and reads back equal: opened in this program (as its galaxies and as a
// table) and read by astropy.
TEST(SubsetTableExportTest, ACsvOfTheSubsetReadsBackEqualHereAndInAstropy)
{
    QTemporaryDir folder;
    const std::vector<int> subset = {1, 2, 3};
    const QString csv = folder.filePath("subset.csv");
    auto opened = std::make_unique<TOpenedCatalogue>(folder, subset);
    const std::vector<TColumnOut> columns = opened->Expected();
    const auto shown = std::make_unique<GalaxySet>(opened->Window.Viewer->Galaxies);
    opened->Window.Features.SubsetExport->ExportSubset(csv, TSubsetExport::TExportFormat::Csv);
    opened.reset();

    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString header = QString::fromUtf8(written.readLine()).trimmed();
    EXPECT_EQ(header, "Name,Right ascension (h),Declination (deg),Distance (Mpc),Class,name_2,RAJ2000,DEJ2000,"
                      "dist_mpc,Bmag,type,note");
    // The declination is data, not a formula; the text that would start one is guarded.
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(",+41 16 09,")) << text.toStdString();
    EXPECT_TRUE(text.contains(",'=Centaurus A\n")) << text.toStdString();

    // This program's reader: every cell as written.
    const CatalogueTable table = ReadCatalogueTable(csv.toStdString());
    ASSERT_EQ(table.Columns.size(), columns.size());
    ASSERT_EQ(table.Rows.size(), subset.size());
    for (std::size_t column = 0; column < columns.size(); ++column)
        for (int row = 0; row < int(subset.size()); ++row) {
            const TableCell& cell = table.Rows[std::size_t(row)].Cells[column];
            const QJsonValue value = cell.Missing ? QJsonValue()
                                     : columns[column].IsText ? QJsonValue(QString::fromStdString(cell.Written))
                                                              : QJsonValue(cell.Number);
            // The guarded text reads back with its guard: that is what a spreadsheet shows too.
            if (columns[column].Name == "note" && row == 2)
                EXPECT_EQ(value.toString(), "'=Centaurus A");
            else
                ExpectCell(columns[column], row, value, "this program's reader");
        }

    // This program opening it: the same galaxies, where they were.
    FixtureDirectory program;
    TFeatureWindow again(program, true);
    ASSERT_EQ(again.Features.Open->OpenFiles({csv}), 1) << ShownErrorMessages().join("\n").toStdString();
    const GalaxySet& reopened = again.Viewer->Galaxies;
    ASSERT_EQ(reopened.GalaxyCount, int(subset.size()));
    for (int row = 0; row < int(subset.size()); ++row) {
        SCOPED_TRACE(row);
        const int galaxy = subset[std::size_t(row)];
        EXPECT_EQ(reopened.Names[row], shown->Names[galaxy]);
        EXPECT_EQ(reopened.RecordsAsRead[row].FirstAngle, shown->RecordsAsRead[galaxy].FirstAngle);
        EXPECT_EQ(reopened.RecordsAsRead[row].SecondAngle, shown->RecordsAsRead[galaxy].SecondAngle);
        EXPECT_EQ(reopened.RecordsAsRead[row].Distance, shown->RecordsAsRead[galaxy].Distance);
    }

    // astropy.
    const QJsonObject read = ReadWithAstropy({csv}).value(csv).toObject();
    const QJsonArray names = read.value("columns").toArray();
    ASSERT_EQ(names.size(), qsizetype(columns.size()));
    const QJsonArray rows = read.value("rows").toArray();
    ASSERT_EQ(rows.size(), qsizetype(subset.size()));
    for (std::size_t column = 0; column < columns.size(); ++column) {
        EXPECT_EQ(names[qsizetype(column)].toString(),
                  columns[column].Unit.isEmpty() ? columns[column].Name
                                                 : columns[column].Name + " (" + columns[column].Unit + ")");
        for (int row = 0; row < int(subset.size()); ++row)
            if (!(columns[column].Name == "note" && row == 2))
                ExpectCell(columns[column], row, rows[row].toArray()[qsizetype(column)], "astropy");
    }
}

// A set file keeps what a set holds: its title counts the subset's galaxies, and the status bar
// names the table's columns it leaves out.
TEST(SubsetTableExportTest, ASetFileOfATablesSubsetCountsItsOwnGalaxiesAndNamesTheColumnsLeftOut)
{
    QTemporaryDir folder;
    TOpenedCatalogue opened(folder, {0, 3});
    const QString path = folder.filePath("subset.txt");
    opened.Window.Features.SubsetExport->ExportSubset(path, TSubsetExport::TExportFormat::SetFile);
    EXPECT_EQ(opened.Window.Status(),
              "Wrote 2 galaxies to " + path +
                  "; a set file keeps each galaxy's name, position, distance and class, not the table's 7 columns "
                  "(name, RAJ2000, DEJ2000, dist_mpc, Bmag, type, 1 more): export as CSV to keep them");
    auto read = std::make_unique<GalaxySet>();
    ReadGalaxySet(path.toStdString(), opened.Program.Path().toStdString(), *read);
    EXPECT_EQ(read->Title, "Subset of 2 galaxies from \u201C" + opened.Window.Viewer->Galaxies.Title + "\u201D");
}

// The command line writes a table's galaxies selected by a condition as CSV, VOTable and FITS, each
// read back by this program's readers and by astropy with the values the table had.
TEST(SubsetTableExportTest, TheCommandLineWritesTheSelectedGalaxiesInEachFormatAndTheyReadBackEqual)
{
    QTemporaryDir folder;
    const QString table = folder.filePath("catalogue.csv");
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CatalogueCsv);
    }
    const QStringList outputs = {folder.filePath("near.csv"), folder.filePath("near.vot"), folder.filePath("near.fits")};
    for (const QString& output : outputs) {
        QProcess program;
        program.start(NEBRIVANTA_EXECUTABLE, {table, "--select", "dist_mpc > 1 && type != 'Spiral' || name == 'NGC 253'",
                                             "--export-table", output});
        ASSERT_TRUE(program.waitForFinished(60000));
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }

    // What the table holds for the rows selected (NGC 253, NGC 4472 and NGC 5128), column by column
    // after the galaxy table's own five.
    const QStringList source = QString::fromUtf8(CatalogueCsv).split('\n');
    const auto cellsOf = [&source](int line) {
        QStringList cells = source[line].split(',');
        if (cells.size() > 7) // the quoted note with its comma
            cells = cells.mid(0, 6) + QStringList{cells.mid(6).join(',').remove('"')};
        return cells;
    };
    const std::vector<QStringList> rows = {cellsOf(1), cellsOf(3), cellsOf(4)};
    const QStringList tableNames = source[0].split(',');
    const QJsonObject astropy = ReadWithAstropy(outputs);
    for (const QString& output : outputs) {
        SCOPED_TRACE(output.toStdString());
        const CatalogueTable read = ReadCatalogueTable(output.toStdString());
        ASSERT_EQ(read.Columns.size(), 5u + tableNames.size());
        ASSERT_EQ(read.Rows.size(), rows.size());
        const QJsonArray astropyRows = astropy.value(output).toObject().value("rows").toArray();
        ASSERT_EQ(astropyRows.size(), qsizetype(rows.size()));
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (qsizetype column = 0; column < tableNames.size(); ++column) {
                const std::size_t at = 5 + std::size_t(column);
                const QString expected = rows[row][column];
                const bool guarded = output.endsWith(".csv") && expected.startsWith('=');
                SCOPED_TRACE(tableNames[column].toStdString() + " of row " + std::to_string(row));
                const TableCell& cell = read.Rows[row].Cells[at];
                const QJsonValue fromAstropy = astropyRows[qsizetype(row)].toArray()[qsizetype(at)];
                if (read.Columns[at].Kind == ColumnKind::Number && expected.isEmpty()) {
                    EXPECT_TRUE(cell.Missing);
                    EXPECT_TRUE(fromAstropy.isNull());
                } else if (read.Columns[at].Kind == ColumnKind::Number) {
                    EXPECT_EQ(cell.Number, expected.toDouble());
                    EXPECT_EQ(fromAstropy.toDouble(), expected.toDouble());
                } else {
                    EXPECT_EQ(QString::fromStdString(cell.Written), guarded ? "'" + expected : expected);
                    EXPECT_EQ(fromAstropy.toString(), guarded ? "'" + expected : expected);
                }
            }
        EXPECT_EQ(read.Columns[5].Name, "name_2");
        EXPECT_EQ(read.Columns[3].Unit, output.endsWith(".csv") ? "" : "Mpc");
    }

    // A condition that cannot be evaluated ends with code 1 and says where, writing nothing.
    QProcess mistaken;
    const QString nothing = folder.filePath("nothing.fits");
    mistaken.start(NEBRIVANTA_EXECUTABLE, {table, "--select", "dist_mpc > 1 && Bmg < 9", "--export-table", nothing});
    ASSERT_TRUE(mistaken.waitForFinished(60000));
    EXPECT_EQ(mistaken.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(mistaken.readAllStandardError())
                    .contains("nebrivanta: --select: Unknown column \"Bmg\" at position 17; the columns are name, RAJ2000"));
    EXPECT_FALSE(QFile::exists(nothing));
}
