// The status bar's account of the shown table.
#include "viewer/features/shell/TableStatus.h"

#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/ShownText.h"

#include <QFileInfo>
#include <QLabel>

namespace {

QString TextOf(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

QString TableStatusText(const TTableOrigin& table, const QString& file, int count)
{
    if (!table.FromTable())
        return {};
    QString text = QStringLiteral("%1, %2: %3 %4 from %5 %6")
                       .arg(Isolated(QFileInfo(file).fileName()), TextOf(table.FormatText))
                       .arg(count)
                       .arg(count == 1 ? QStringLiteral("galaxy") : QStringLiteral("galaxies"))
                       .arg(table.RowCount)
                       .arg(table.RowCount == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
    if (!table.HubbleLawText.empty())
        text += QStringLiteral("; ") + TextOf(table.HubbleLawText);
    if (table.HubbleLawBeyondItsReach > 0)
        text += QStringLiteral("; warning: %1 beyond z = 0.1, too far for the Hubble law (Edit > Table Columns...)")
                    .arg(table.HubbleLawBeyondItsReach == 1 ? QStringLiteral("1 galaxy")
                                                           : QStringLiteral("%1 galaxies").arg(table.HubbleLawBeyondItsReach));
    if (!table.LeftOutText.empty())
        text += QStringLiteral("; ") + TextOf(table.LeftOutText);
    return text;
}

TTableStatus::TTableStatus(TViewer& viewer, TMainShell& shell) : QObject(&shell), Viewer(viewer)
{
    Label = new QLabel(&shell);
    Label->setObjectName(QStringLiteral("TableStatus"));
    Label->setTextFormat(Qt::PlainText); // names files and columns
    Label->hide();
    shell.AddStatusWidget(Label, 1);
    connect(&Viewer, &TViewer::SetShown, this, &TTableStatus::ShowTable);
    connect(&Viewer, &TViewer::SetFreed, this, &TTableStatus::Clear);
    ShowTable();
}

QString TTableStatus::Text() const
{
    return Label->text();
}

QString TTableStatus::Tip() const
{
    return TipText;
}

void TTableStatus::ShowTable()
{
    const TTableOrigin& table = Viewer.TableOrigin();
    const QString text = TableStatusText(table, Viewer.SetFilePath, Viewer.LiveGalaxyCount());
    if (text.isEmpty()) {
        Clear();
        return;
    }
    Label->setText(ShownName(text, 300));
    QStringList lines{text, QStringLiteral("Columns: ") + TextOf(table.Summary),
                      QStringLiteral("Frame: ") + TextOf(table.FrameText)};
    for (const std::string& note : table.Notes)
        lines.append(TextOf(note));
    // Each line and word cut, so that no name of any length makes the tip wider than the screen.
    for (QString& line : lines)
        line = BoundedMessageText(line, 1000, 8);
    TipText = BoundedMessageText(lines.join(QLatin1Char('\n')), 4000, 30);
    Label->setToolTip(PlainToolTip(WrappableText(TipText, 120)));
    Label->show();
}

void TTableStatus::Clear()
{
    Label->clear();
    TipText.clear();
    Label->setToolTip(QString());
    Label->hide();
}
