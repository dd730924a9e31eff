// Select by Expression: the dialog and the recent expressions.
#include "viewer/features/expression/SelectByExpression.h"

#include "catalogue/FileReplacement.h"
#include "viewer/features/expression/GalaxyExpression.h"
#include "viewer/features/galaxytable/GalaxyTable.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/galaxytable/TableWriting.h"
#include "viewer/model/SetSource.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The one settings entry that holds the recent expressions: RecentExpressions() reads it and
// Select() writes it. Changing the string makes the lists users already have disappear from the
// dialog.
constexpr char RecentKey[] = "SelectByExpression/Recent";

// "name (text), class (text), Bmag (mag), dist_mpc, ..."
QString ColumnList(const std::vector<TColumnOut>& columns)
{
    QStringList names;
    // Text is tested before the unit, so a text column is marked (text) even if it has a unit:
    // that mark tells the user to compare it with == or != to a quoted text.
    for (const TColumnOut& column : columns)
        names.append(column.IsText          ? QStringLiteral("%1 (text)").arg(column.Name)
                     : column.Unit.isEmpty() ? column.Name
                                             : QStringLiteral("%1 (%2)").arg(column.Name, column.Unit));
    return names.join(QStringLiteral(", "));
}

} // namespace

std::vector<int> ShownGalaxiesWhere(const TViewer& viewer, const QString& expression)
{
    // The columns are gathered anew on each call, so the names are those of the set shown now.
    return GalaxiesWhere(expression, ExpressionColumns(viewer.Galaxies, TableColumnsOf(viewer)),
                         viewer.LiveGalaxyCount());
}

TSelectByExpression::TSelectByExpression(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell)
{
    Open = new QAction(QStringLiteral("Select by &Expression..."), this);
    Open->setStatusTip(QStringLiteral("Make the galaxies for which a condition on the columns holds the subset"));
    connect(Open, &QAction::triggered, this, &TSelectByExpression::Ask);
    Shell.AddAction(TMainShell::TMenu::Edit, Open);
    // Connected for good, not only while the dialog is open, so a dialog that was closed and is
    // opened again lists the current set's columns.
    connect(&Viewer, &TViewer::SetShown, this, &TSelectByExpression::ShowColumns);
}

QStringList TSelectByExpression::RecentExpressions()
{
    // A missing entry gives an empty list. The cut on reading keeps the limit even if the stored
    // list is longer.
    return QSettings().value(QLatin1String(RecentKey)).toStringList().mid(0, MaxRecentExpressions);
}

void TSelectByExpression::Select(const QString& expression)
{
    const QString written = expression.trimmed();
    // Evaluated before anything is changed: if this throws, the subset, the recent list and the
    // dialog's field stay as they were.
    std::vector<int> galaxies = ShownGalaxiesWhere(Viewer, written);
    // Taken now because the vector is moved from on the next line.
    const std::size_t count = galaxies.size();
    Viewer.SetSubset(std::move(galaxies));
    QStringList recent = RecentExpressions();
    // Removing before prepending moves a repeated expression to the front instead of listing it
    // twice: with A, B, C stored, selecting C leaves C, A, B. An eleventh different expression
    // pushes out the oldest.
    recent.removeAll(written);
    recent.prepend(written);
    QSettings().setValue(QLatin1String(RecentKey), recent.mid(0, MaxRecentExpressions));
    // Null until Ask() has built the dialog, while Select() can be called without it. Refilling
    // the emptied box makes its first item current, so the field shows the expression just used,
    // trimmed.
    if (Expression) {
        Expression->clear();
        Expression->addItems(RecentExpressions());
    }
    Shell.ShowStatus(count == 0   ? QStringLiteral("No galaxy matches %1").arg(written)
                     : count == 1 ? QStringLiteral("1 galaxy matches %1: it is the subset").arg(written)
                                  : QStringLiteral("%1 galaxies match %2: they are the subset").arg(count).arg(written),
                     10000);
}

void TSelectByExpression::Ask()
{
    // Built once and then reused: closing only hides the dialog, so the text in the field survives
    // until the next opening.
    if (!Shown) {
        auto* dialog = new QDialog(&Shell);
        dialog->setObjectName(QStringLiteral("SelectByExpression"));
        dialog->setWindowTitle(QStringLiteral("Select by Expression"));
        auto* layout = new QVBoxLayout(dialog);
        auto* hint = new QLabel(QStringLiteral("The galaxies for which a condition holds become the subset, e.g.\n"
                                               "Bmag < 13 && dist_mpc < 20      class == \"Spiral\""),
                                dialog);
        // Plain text, since conditions contain < and &&, which rich text could take for markup.
        hint->setTextFormat(Qt::PlainText);
        Expression = new QComboBox(dialog);
        Expression->setObjectName(QStringLiteral("Expression"));
        Expression->setEditable(true);
        // The box must not add entries itself: Select() alone fills the list, and only with
        // expressions that could be evaluated.
        Expression->setInsertPolicy(QComboBox::NoInsert);
        Expression->setMinimumWidth(420);
        Expression->addItems(RecentExpressions());
        Expression->lineEdit()->setPlaceholderText(QStringLiteral("distance < 10"));
        Mistake = new QLabel(dialog);
        Mistake->setObjectName(QStringLiteral("ExpressionMistake"));
        Mistake->setTextFormat(Qt::PlainText);
        Mistake->setWordWrap(true);
        Mistake->setStyleSheet(QStringLiteral("color: #b00000"));
        Mistake->hide();
        Columns = new QLabel(dialog);
        Columns->setObjectName(QStringLiteral("ExpressionColumns"));
        Columns->setTextFormat(Qt::PlainText);
        Columns->setWordWrap(true);
        Columns->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* scroll = new QScrollArea(dialog);
        scroll->setWidget(Columns);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // About six lines of column names show at once; a longer list scrolls instead of
        // stretching the dialog.
        scroll->setMaximumHeight(6 * Columns->fontMetrics().lineSpacing());
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Select"));
        layout->addWidget(hint);
        layout->addWidget(Expression);
        layout->addWidget(Mistake);
        layout->addWidget(new QLabel(QStringLiteral("Columns:"), dialog));
        layout->addWidget(scroll);
        layout->addWidget(buttons);
        // Not connected to the dialog's accept(): SelectFromDialog() closes it only once the
        // selection has succeeded.
        connect(buttons, &QDialogButtonBox::accepted, this, &TSelectByExpression::SelectFromDialog);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        // Enter in the field selects, as the button does, and keeps the dialog open on a mistake.
        connect(Expression->lineEdit(), &QLineEdit::returnPressed, this, &TSelectByExpression::SelectFromDialog);
        Shown = dialog;
        // The first fill; later ones come with the SetShown signal.
        ShowColumns();
    }
    // A mistake left from an earlier opening would otherwise still be showing.
    Mistake->hide();
    Shown->show();
    Shown->raise();
    Shown->activateWindow();
    Expression->lineEdit()->selectAll();
    Expression->setFocus();
}

void TSelectByExpression::ShowColumns()
{
    // SetShown can arrive before the dialog was ever opened, when there is no label to fill.
    if (Columns)
        Columns->setText(ColumnList(ExpressionColumns(Viewer.Galaxies, TableColumnsOf(Viewer))));
}

void TSelectByExpression::SelectFromDialog()
{
    if (Viewer.Busy())
        return; // a set is being built: the subset would be of a set half made
    const QString expression = Expression->currentText();
    try {
        Select(expression);
    } catch (const TExpressionError& error) {
        Mistake->setText(QString::fromStdString(error.what()));
        Mistake->show();
        // The place counts from the first character written, past the blanks before it.
        qsizetype leading = 0;
        // Select() evaluates the trimmed text, so the error's position lacks these blanks. For "
        // Bmg < 13" with the mistake at position 1, leading is 2 and the cursor goes to 2 + 1 - 1
        // = 2, just before the B.
        while (leading < expression.size() && expression[leading].isSpace())
            ++leading;
        // Position 0 means that no place is to blame, and the cursor then stays where it is.
        if (error.Position > 0)
            Expression->lineEdit()->setCursorPosition(int(leading) + error.Position - 1);
        Expression->setFocus();
        return;
    }
    Shown->accept();
}
