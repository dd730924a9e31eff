// While a set made from a catalogue table is shown, the status bar says what was read and what was
// left out and why: "vizier.tsv, tab-separated text: 8 galaxies from 8 rows", the galaxies placed
// by the Hubble law (warned about past z = 0.1), and the rows left out (no distance, beyond the nearest a set holds). Its tip
// names which column became what, the first rows left out and the units assumed. Follows the
// model's SetShown and SetFreed.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class TMainShell;
class TViewer;
struct TTableOrigin;

// The status text for a set of count galaxies made from the table of file; empty for no table.
QString TableStatusText(const TTableOrigin& table, const QString& file, int count);

class TTableStatus : public QObject {
    Q_OBJECT
public:
    TTableStatus(TViewer& viewer, TMainShell& shell);

    // The text shown now, and its tip as plain text; empty while no table's set is shown.
    QString Text() const;
    QString Tip() const;

private:
    void ShowTable();
    void Clear();

    TViewer& Viewer;
    QLabel* Label = nullptr; // under the status bar's passing messages, as its normal widgets are
    QString TipText;         // its tip as plain text
};
