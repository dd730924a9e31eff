// File > Export Subset as CSV... and as Set File...: the subset written as the galaxy table's
// columns, or as a set file of the shown set that this program reads back as the same galaxies.
#pragma once

#include "catalogue/GalaxySet.h"
#include "viewer/features/galaxytable/GalaxyTableModel.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QAction;
class TMainShell;
class TViewer;

// What a subset is written as: the galaxy table's columns (the set's own, then extras) as CSV (see
// TableCsvText), or a set file holding the shown set's header, map and legend and the subset's
// records as read, which reads back as the same galaxies, titled with the subset's own count.
std::string SubsetCsvText(const GalaxySet& set, const std::vector<int>& galaxies,
                          std::vector<TExtraColumn> extras = {});
// "Subset of 3 galaxies from “title”".
std::string SubsetTitle(const std::string& title, int count);
// mapName: line 19's value (see MapNameInSetFile).
std::string SubsetSetFileText(const GalaxySet& set, const std::vector<int>& galaxies,
                              const std::string& mapName = "none");
// What a set file's line 19 says for the map of set, read with its maps in mapFolder ("/"-ended):
// "none" for no map, else the name that finds the same description file there.
std::string MapNameInSetFile(const GalaxySet& set, const std::string& mapFolder);

class TSubsetExport : public QObject {
    Q_OBJECT
public:
    enum class TExportFormat { Csv, SetFile };

    TSubsetExport(TViewer& viewer, TMainShell& shell);

    // Writes the subset to path (throws a message naming the file when it cannot); nothing is
    // written for an empty subset.
    void ExportSubset(const QString& path, TExportFormat format);
    // File > Export Subset: a dialog for the file, not waited for.
    void AskWhereToExport(TExportFormat format);

private:
    TViewer& Viewer;
    TMainShell& Shell;
    QAction* ExportCsv = nullptr;
    QAction* ExportSetFile = nullptr;
};
