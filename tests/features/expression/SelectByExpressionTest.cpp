// Edit > Select by Expression on the shown window: a condition typed into the dialog makes the
// subset, a mistake is told in the dialog with the cursor at its place, and the expressions used
// come back in the next run.
#include "tests/features/FeatureWindow.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/expression/SelectByExpression.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr char Catalogue[] = "name,ra,dec,dist_mpc,Bmag,type\n"
                             "NGC 253,11.89,-25.29,3.5,8.04,Spiral\n"
                             "M 31,10.68,41.27,0.78,4.36,Spiral\n"
                             "NGC 4472,187.44,8.00,16.7,9.37,Elliptical\n"
                             "NGC 4594,189.99,-11.62,9.6,9.55,Spiral\n"
                             "NGC 5128,201.37,-43.02,3.8,,Lenticular\n";

struct TCatalogueWindow {
    TCatalogueWindow()
    {
        const QString table = Folder.filePath("catalogue.csv");
        QFile file(table);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Catalogue);
        file.close();
        EXPECT_EQ(Window.Features.Open->OpenFiles({table}), 1) << ShownErrorMessages().join("\n").toStdString();
    }
    TSelectByExpression& Feature() const { return *Window.Features.Expression; }
    QComboBox* Field() const { return Feature().Dialog()->findChild<QComboBox*>("Expression"); }
    QLabel* Mistake() const { return Feature().Dialog()->findChild<QLabel*>("ExpressionMistake"); }
    // The menu command, the expression typed over what the field holds, and Enter.
    void TypeAndEnter(const QString& expression) const
    {
        Feature().OpenAction()->trigger();
        ASSERT_TRUE(Feature().Dialog() && Feature().Dialog()->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Feature().Dialog()));
        QLineEdit* line = Field()->lineEdit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, expression);
        QTest::keyClick(line, Qt::Key_Return);
    }
    // The galaxies of the subset by name.
    QStringList SubsetNames() const
    {
        QStringList names;
        for (const int galaxy : Window.Viewer->Subset())
            names.append(QString::fromStdString(Window.Viewer->Galaxies.Names[std::size_t(galaxy)]));
        names.sort();
        return names;
    }

    QTemporaryDir Folder;
    FixtureDirectory Program;
    TFeatureWindow Window{Program, true, true};
};

TEST(SelectByExpressionTest, AConditionTypedInTheDialogMakesTheSubsetAndAMistakeIsToldWhereItIs)
{
    QSettings().remove("SelectByExpression/Recent");
    {
        TCatalogueWindow window;
        window.TypeAndEnter("Bmag < 9 && dist_mpc < 20");
        EXPECT_EQ(window.SubsetNames(), QStringList({"M 31", "NGC 253"}));
        EXPECT_FALSE(window.Feature().Dialog()->isVisible());
        EXPECT_EQ(window.Window.Status(), "2 galaxies match Bmag < 9 && dist_mpc < 20: they are the subset");

        window.TypeAndEnter("type == \"Spiral\" && Bmg > 9");
        ASSERT_TRUE(window.Mistake()->isVisible());
        EXPECT_TRUE(window.Mistake()->text().startsWith("Unknown column \"Bmg\" at position 21; the columns are "))
            << window.Mistake()->text().toStdString();
        EXPECT_EQ(window.Field()->lineEdit()->cursorPosition(), 20);
        EXPECT_TRUE(window.Feature().Dialog()->isVisible());
        EXPECT_EQ(window.SubsetNames(), QStringList({"M 31", "NGC 253"})); // kept as it was

        // Mended in the field: the classes compared as texts.
        QLineEdit* line = window.Field()->lineEdit();
        line->setCursorPosition(22);
        QTest::keyClick(line, Qt::Key_A);
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_FALSE(window.Feature().Dialog()->isVisible());
        EXPECT_EQ(window.SubsetNames(), QStringList({"NGC 4594"}));
    }
    // The next run offers them again, the latest first.
    TCatalogueWindow again;
    again.Feature().OpenAction()->trigger();
    QStringList offered;
    for (int item = 0; item < again.Field()->count(); ++item)
        offered.append(again.Field()->itemText(item));
    EXPECT_EQ(offered, QStringList({"type == \"Spiral\" && Bmag > 9", "Bmag < 9 && dist_mpc < 20"}));
}

} // namespace
