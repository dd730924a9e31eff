// Colour By and Size By: View > Colour By and View > Size By, and a compact Colouring panel, all
// choosing through the viewer model (TViewer::SetColouring). Size By makes the smallest value the
// largest sphere by itself for a magnitude (the brightest the biggest), shown checked, and either
// way on request. On the model's signals the galaxies
// take the looks it works out (ShowGalaxyLooks) and the menus and panel show the choice in force.
// The quantities offered are the shown set's (TViewer::OfferedQuantities): its own, then the
// numeric columns of the table it was made from, set anew whenever a set is shown or freed.
#pragma once

#include "viewer/model/Colouring.h"

#include <QObject>

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QLineEdit;
class QMenu;
class QSpinBox;
class TForm1;
class TMainShell;
class TViewer;

class TColourBy : public QObject {
    Q_OBJECT
public:
    TColourBy(TViewer& viewer, TMainShell& shell);

    QDockWidget* Panel() const { return PanelDock; }
    QMenu* ColourByMenu() const { return ColourMenu; }
    QMenu* SizeByMenu() const { return SizeMenu; }

    // An entry of Colour By or Size By: the key it chooses and the name it shows.
    struct TChoiceName {
        std::string Key;
        QString Name;
    };

private:
    // The model's choice, changed by change, handed back to the model (which may refuse it).
    void Choose(const std::function<void(TColouring&)>& change);
    void ChooseSizeBy(const std::string& key);
    void ShowLooks();
    void ShowChoice();
    // The looks' note in the status bar, while the colouring gives no galaxy a colour.
    void ShowNote();
    void BuildMenus();
    void BuildPanel();
    void TakeTypedRange();
    // The menus' and the panel's quantity entries for the quantities the shown set offers.
    void OfferQuantities();
    static void SetMenuChoices(QMenu& menu, QActionGroup& group, QAction* before, std::vector<QAction*>& entries,
                               const std::vector<TChoiceName>& choices, std::size_t fixed);

    TViewer& Viewer;
    TMainShell& Shell;
    TForm1& Form;
    QMenu* ColourMenu = nullptr;
    QMenu* SizeMenu = nullptr;
    QActionGroup* ColourByGroup = nullptr;
    QActionGroup* MapGroup = nullptr;
    QActionGroup* ScaleGroup = nullptr;
    QActionGroup* OutsideGroup = nullptr;
    QActionGroup* MissingGroup = nullptr;
    QActionGroup* SizeByGroup = nullptr;
    QAction* FlipAction = nullptr;
    QAction* DataRangeAction = nullptr;
    QAction* ClassAction = nullptr;
    QAction* AreaAction = nullptr;
    QAction* InvertAction = nullptr;
    // The choices the menus and the panel offer now, and the menus' entries for the set's quantities
    // (placed before the entry after them).
    std::vector<TChoiceName> ColourChoices;
    std::vector<TChoiceName> SizeChoices;
    std::vector<QAction*> ColourQuantityEntries;
    std::vector<QAction*> SizeQuantityEntries;
    QAction* ColourQuantitiesEnd = nullptr;
    QAction* SizeQuantitiesEnd = nullptr;
    QDockWidget* PanelDock = nullptr;
    QComboBox* ColourByBox = nullptr;
    QComboBox* MapBox = nullptr;
    QCheckBox* FlipBox = nullptr;
    QComboBox* ScaleBox = nullptr;
    QLineEdit* RangeEdit = nullptr;
    QComboBox* OutsideBox = nullptr;
    QComboBox* MissingBox = nullptr;
    QComboBox* SizeByBox = nullptr;
    QSpinBox* SmallestBox = nullptr;
    QSpinBox* LargestBox = nullptr;
    QString NoteShown; // the note last put in the status bar
    QCheckBox* InvertBox = nullptr;
};
