// The Colour By and Size By menus and the Colouring panel.
#include "viewer/features/colouring/ColourBy.h"

#include "viewer/features/colouring/GalaxyLooks.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/window/ShownText.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>

#include <algorithm>
#include <stdexcept>

namespace {

// Offers the model's colouring in two sets of controls, menus and a panel, and keeps both in step
// with it. A handler does not store its choice: it passes a small change to Choose, which applies
// it to a copy of the model's colouring and hands that back to the model. The model's signals then
// lead to ShowLooks for the scene, ShowChoice for the controls and ShowNote for the status bar.
// OfferQuantities must have filled the choice lists before ShowChoice can find the current keys in
// them, and the menus and panel must exist before either runs.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

using TChoiceName = TColourBy::TChoiceName;

// What Colour By offers: the two colourings that are not quantities, then the shown set's quantities.
std::vector<TChoiceName> ColourByChoices(const std::vector<TOfferedQuantity>& offered)
{
    // These two stand first, and their number is FixedColourChoices; a further fixed entry needs
    // both changed.
    std::vector<TChoiceName> choices{{std::string(FileColoursKey), QStringLiteral("File colours")},
                                     {std::string(ClassColoursKey), QStringLiteral("Class")}};
    for (const TOfferedQuantity& quantity : offered)
        choices.push_back({quantity.Key, ShownColumn(Text(quantity.Name), Text(quantity.Unit))});
    return choices;
}

// What Size By offers: off, then the shown set's quantities.
std::vector<TChoiceName> SizeByChoices(const std::vector<TOfferedQuantity>& offered)
{
    std::vector<TChoiceName> choices{{std::string(), QStringLiteral("Off")}};
    for (const TOfferedQuantity& quantity : offered)
        choices.push_back({quantity.Key, ShownColumn(Text(quantity.Name), Text(quantity.Unit))});
    return choices;
}

// The entries before this many of a choice list are fixed; the rest are the set's quantities.
constexpr std::size_t FixedColourChoices = 2;
// BuildMenus adds the fixed entries once, from an empty offer, and SetMenuChoices starts behind
// them. Were this count too small, a fixed entry would appear twice in the menu; too large, and a
// quantity would be left out.
constexpr std::size_t FixedSizeChoices = 1;

constexpr int PanelWidth = 280; // pixels

// The place of a name is cast to TOutsideRange when chosen, and the enum back to a place when
// shown, so the names must stand in the enum's order. The same holds for MissingNames and
// TMissingValues.
const char* const OutsideNames[] = {"Clamped to the ends", "Hidden"};
const char* const MissingNames[] = {"Grey", "Hidden"};

// An exclusive group of checkable entries in menu, one per name; each entry's data is its index.
QActionGroup* AddChoices(QMenu& menu, const QStringList& names, QObject* owner)
{
    auto* group = new QActionGroup(owner);
    group->setExclusive(true);
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = menu.addAction(names[i]);
        action->setCheckable(true);
        // The handlers read this index back to find the map, scale or handling, so the names must
        // come in the order of the table or enum they stand for.
        action->setData(i);
        group->addAction(action);
    }
    return group;
}

void CheckEntry(QActionGroup& group, int index)
{
    // The group gives its actions in the order they were added, which is what makes an index valid
    // here. An index of -1, from a key not found, changes nothing. setChecked does not emit
    // triggered, so showing a choice does not make one.
    const QList<QAction*> actions = group.actions();
    if (index >= 0 && index < actions.size())
        actions[index]->setChecked(true);
}

// The maps as a menu shows them: "Viridis", "Cividis", ...
QStringList MapNames()
{
    QStringList names;
    // The names follow ColourMaps, whose index the handlers use to pick a map. ShowChoice goes the
    // other way by casting the map to an index, so ColourMaps must also follow the enum's order.
    for (const TColourMap map : ColourMaps) {
        QString name = Text(ColourMapName(map));
        name[0] = name[0].toUpper();
        names.append(name);
    }
    return names;
}

// Indexed by the place in the scale menu and box, and matched by int(Scale) in ShowChoice: the
// array, the two lists of names and the enum share one order.
constexpr TValueScale Scales[] = {TValueScale::Linear, TValueScale::Log, TValueScale::SquareRoot};

int IndexOfKey(const std::vector<TChoiceName>& choices, const std::string& key)
{
    // Keys, not names, identify a choice. The result is -1 when the set shown does not offer the
    // key.
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].Key == key)
            return int(i);
    return -1;
}

// "3.5:120" for a typed range, empty for the data's.
QString RangeText(const std::optional<TValueRange>& range)
{
    if (!range)
        return {};
    // As many digits as read back as the same numbers: "16.4:16.400000000000002".
    return QStringLiteral("%1:%2")
        .arg(range->Low, 0, 'g', QLocale::FloatingPointShortest)
        .arg(range->High, 0, 'g', QLocale::FloatingPointShortest);
}

} // namespace

TColourBy::TColourBy(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    BuildMenus();
    BuildPanel();
    // ColourChoices is still empty here and the new list has at least its two fixed entries, so
    // this first call does fill the menus and boxes.
    OfferQuantities();
    // The builder and the size and switch handlers give the objects their plain looks: the
    // colouring goes back on after them.
    connect(&Viewer, &TViewer::ColouringChanged, this, [this] {
        ShowLooks();
        ShowChoice();
        ShowNote();
    });
    connect(&Viewer, &TViewer::SetShown, this, [this] {
        // The offer is renewed first, since ShowChoice looks up the current keys in the lists it
        // fills.
        OfferQuantities();
        ShowLooks();
        ShowChoice();
        ShowNote();
    });
    connect(&Viewer, &TViewer::SetFreed, this, [this] {
        OfferQuantities();
        ShowLooks();
    });
    connect(&Viewer, &TViewer::SizesChanged, this, &TColourBy::ShowLooks);
    connect(&Viewer, &TViewer::SwitchesChanged, this, &TColourBy::ShowLooks);
    ShowLooks();
    ShowChoice();
}

void TColourBy::Choose(const std::function<void(TColouring&)>& change)
{
    // Works on a copy, so that the model gets the whole changed colouring in one call and can
    // refuse it by throwing. The control a person used already shows the new value by then, which
    // is why the catch puts the controls back before passing the error on.
    TColouring colouring = Viewer.Colouring();
    change(colouring);
    try {
        Viewer.SetColouring(colouring);
    } catch (...) {
        ShowChoice(); // the controls go back to the choice in force
        throw;
    }
}

void TColourBy::ChooseSizeBy(const std::string& key)
{
    // A new quantity is sized as it asks (a magnitude inverted) until a person says otherwise.
    Choose([&key](TColouring& colouring) {
        // Choosing the same quantity again keeps an inversion set by hand; changing to another
        // empties the optional, and the inversion is again the quantity's to decide.
        if (colouring.SizeBy != key)
            colouring.SizeInverted.reset();
        colouring.SizeBy = key;
    });
}

void TColourBy::ShowLooks()
{
    if (Viewer.Busy())
        return;
    ShowGalaxyLooks(Form);
}

void TColourBy::ShowNote()
{
    // A new note replaces the status text. When the note goes, the status is cleared only if it
    // still shows that very note, so a message put there since by something else stays. NoteShown
    // is what makes the comparison possible, so it is updated last.
    const QString note = Text(Viewer.Looks().Note);
    if (!note.isEmpty())
        Shell.ShowStatus(note);
    else if (!NoteShown.isEmpty() && Shell.statusBar()->currentMessage() == NoteShown)
        Shell.ShowStatus(QString()); // the colouring now colours: the note no longer holds
    NoteShown = note;
}

void TColourBy::BuildMenus()
{
    Shell.AddSeparator(TMainShell::TMenu::View);
    ColourMenu = Shell.AddSubmenu(TMainShell::TMenu::View, QStringLiteral("&Colour By"));
    ColourMenu->setObjectName(QStringLiteral("ColourByMenu"));
    ColourByGroup = new QActionGroup(this);
    for (const TChoiceName& choice : ColourByChoices({})) {
        QAction* action = ColourMenu->addAction(MenuText(choice.Name));
        action->setCheckable(true);
        action->setData(Text(choice.Key));
        ColourByGroup->addAction(action);
        // Kept apart because ShowChoice disables this entry when the set has no legend.
        if (choice.Key == ClassColoursKey)
            ClassAction = action;
    }
    // Two separators in a row: the quantities go in between them, before the second. With none to
    // offer, the menu draws the pair as one line.
    ColourMenu->addSeparator();
    // The set's quantities come in here, when a set is shown.
    ColourQuantitiesEnd = ColourMenu->addSeparator();
    // The group's triggered comes from a person's choice and not from setChecked, so ShowChoice
    // can tick entries without starting another change.
    connect(ColourByGroup, &QActionGroup::triggered, this, Guarded([this](QAction* action) {
                const std::string key = action->data().toString().toStdString();
                Choose([&key](TColouring& colouring) { colouring.ColourBy = key; });
            }));

    QMenu* maps = ColourMenu->addMenu(QStringLiteral("Colour &Map"));
    MapGroup = AddChoices(*maps, MapNames(), this);
    connect(MapGroup, &QActionGroup::triggered, this, Guarded([this](QAction* action) {
                const TColourMap map = ColourMaps[action->data().toInt()];
                Choose([map](TColouring& colouring) { colouring.Quantity.Map = map; });
            }));
    FlipAction = ColourMenu->addAction(QStringLiteral("&Flip Map"));
    FlipAction->setCheckable(true);
    connect(FlipAction, &QAction::triggered, this, Guarded([this](bool on) {
                Choose([on](TColouring& colouring) { colouring.Quantity.Flipped = on; });
            }));
    QMenu* scales = ColourMenu->addMenu(QStringLiteral("&Scale"));
    ScaleGroup = AddChoices(
        *scales, {QStringLiteral("Linear"), QStringLiteral("Log"), QStringLiteral("Square root")}, this);
    connect(ScaleGroup, &QActionGroup::triggered, this, Guarded([this](QAction* action) {
                const TValueScale scale = Scales[action->data().toInt()];
                Choose([scale](TColouring& colouring) { colouring.Quantity.Scale = scale; });
            }));
    DataRangeAction = ColourMenu->addAction(QStringLiteral("&Range From the Data"));
    DataRangeAction->setCheckable(true);
    DataRangeAction->setStatusTip(
        QStringLiteral("Spread the map over the values shown; type a range in the Colouring panel"));
    connect(DataRangeAction, &QAction::triggered, this, Guarded([this](bool on) {
                // Ticking drops the typed range. Unticking has no range to put in its place yet,
                // so the model is left alone: ShowChoice restores the tick to what holds, and the
                // panel opens with the cursor in the range field, where a range can be typed.
                if (on)
                    Choose([](TColouring& colouring) { colouring.Quantity.TypedRange.reset(); });
                else {
                    ShowChoice();
                    PanelDock->show();
                    RangeEdit->setFocus();
                }
            }));
    QMenu* outside = ColourMenu->addMenu(QStringLiteral("Values &Outside the Range"));
    OutsideGroup = AddChoices(*outside, {OutsideNames[0], OutsideNames[1]}, this);
    connect(OutsideGroup, &QActionGroup::triggered, this, Guarded([this](QAction* action) {
                // The entry's index is the enum's value, by the order of OutsideNames.
                const auto handling = TOutsideRange(action->data().toInt());
                Choose([handling](TColouring& colouring) { colouring.Quantity.Outside = handling; });
            }));
    QMenu* missing = ColourMenu->addMenu(QStringLiteral("M&issing Values"));
    MissingGroup = AddChoices(*missing, {MissingNames[0], MissingNames[1]}, this);
    connect(MissingGroup, &QActionGroup::triggered, this, Guarded([this](QAction* action) {
                const auto handling = TMissingValues(action->data().toInt());
                Choose([handling](TColouring& colouring) { colouring.Quantity.Missing = handling; });
            }));

    SizeMenu = Shell.AddSubmenu(TMainShell::TMenu::View, QStringLiteral("&Size By"));
    SizeMenu->setObjectName(QStringLiteral("SizeByMenu"));
    SizeByGroup = new QActionGroup(this);
    for (const TChoiceName& choice : SizeByChoices({})) {
        QAction* action = SizeMenu->addAction(MenuText(choice.Name));
        action->setCheckable(true);
        action->setData(Text(choice.Key));
        SizeByGroup->addAction(action);
    }
    SizeMenu->addSeparator();
    SizeQuantitiesEnd = SizeMenu->addSeparator();
    connect(SizeByGroup, &QActionGroup::triggered, this, Guarded([this](QAction* action) {
                ChooseSizeBy(action->data().toString().toStdString());
            }));
    InvertAction = SizeMenu->addAction(QStringLiteral("&Smallest Value Largest"));
    InvertAction->setCheckable(true);
    InvertAction->setStatusTip(QStringLiteral(
        "On: the smallest value gets the largest sphere (for magnitudes, on by itself: the brightest the biggest)"));
    connect(InvertAction, &QAction::triggered, this, Guarded([this](bool on) {
                // Stores an explicit answer, on or off, in the optional. From then on it is the
                // person's choice, until ChooseSizeBy empties it for another quantity.
                Choose([on](TColouring& colouring) { colouring.SizeInverted = on; });
            }));
    AreaAction = SizeMenu->addAction(QStringLiteral("&Area Follows the Value"));
    AreaAction->setCheckable(true);
    AreaAction->setStatusTip(
        QStringLiteral("On: a sphere's area grows with the value; off: its diameter does"));
    connect(AreaAction, &QAction::triggered, this, Guarded([this](bool on) {
                Choose([on](TColouring& colouring) { colouring.AreaFollowsValue = on; });
            }));
}

void TColourBy::BuildPanel()
{
    PanelDock = new QDockWidget(QStringLiteral("Colouring"), &Shell);
    PanelDock->setObjectName(QStringLiteral("ColouringPanel"));
    auto* content = new QWidget(PanelDock);
    auto* form = new QFormLayout(content);
    const auto combo = [content](const QString& name, const QStringList& items) {
        auto* box = new QComboBox(content);
        box->setObjectName(name);
        box->addItems(items);
        return box;
    };
    // Left empty, like the Size by box: OfferQuantities fills both once the set's quantities are
    // known.
    ColourByBox = combo(QStringLiteral("ColourBy"), {});
    MapBox = combo(QStringLiteral("ColourMap"), MapNames());
    FlipBox = new QCheckBox(QStringLiteral("Flip"), content);
    FlipBox->setObjectName(QStringLiteral("FlipMap"));
    ScaleBox = combo(QStringLiteral("ColourScale"),
                     {QStringLiteral("Linear"), QStringLiteral("Log"), QStringLiteral("Square root")});
    RangeEdit = new QLineEdit(content);
    RangeEdit->setObjectName(QStringLiteral("ColourRange"));
    RangeEdit->setPlaceholderText(QStringLiteral("from the data, or MIN:MAX"));
    OutsideBox = combo(QStringLiteral("OutsideRange"), {OutsideNames[0], OutsideNames[1]});
    MissingBox = combo(QStringLiteral("MissingValues"), {MissingNames[0], MissingNames[1]});
    SizeByBox = combo(QStringLiteral("SizeBy"), {});
    const auto stepBox = [content](const QString& name) {
        auto* box = new QSpinBox(content);
        box->setObjectName(name);
        // The model counts steps from 0 and the boxes show them around 0, so the handlers add 8
        // and ShowChoice takes 8 off: -8 is step 0, 0 is step 8 and 8 is step 16. The range and
        // the three places with the 8 must change together.
        box->setRange(-8, 8); // size steps as the toolbar shows them
        return box;
    };
    SmallestBox = stepBox(QStringLiteral("SmallestSize"));
    LargestBox = stepBox(QStringLiteral("LargestSize"));
    InvertBox = new QCheckBox(QStringLiteral("Inverted"), content);
    InvertBox->setObjectName(QStringLiteral("SizeInverted"));
    InvertBox->setToolTip(QStringLiteral("The smallest value gets the largest sphere (for magnitudes, on by "
                                         "itself: the brightest the biggest)"));
    form->addRow(QStringLiteral("Colour by"), ColourByBox);
    form->addRow(QStringLiteral("Map"), MapBox);
    form->addRow(QString(), FlipBox);
    form->addRow(QStringLiteral("Scale"), ScaleBox);
    form->addRow(QStringLiteral("Range"), RangeEdit);
    form->addRow(QStringLiteral("Outside it"), OutsideBox);
    form->addRow(QStringLiteral("Missing"), MissingBox);
    form->addRow(QStringLiteral("Size by"), SizeByBox);
    form->addRow(QStringLiteral("Smallest"), SmallestBox);
    // Beside the largest size, so that the panel grows no taller for it.
    auto* largest = new QHBoxLayout;
    largest->addWidget(LargestBox);
    largest->addWidget(InvertBox);
    largest->addStretch();
    form->addRow(QStringLiteral("Largest"), largest);
    // Wide enough for the labels and the longest choice beside them.
    content->setFixedWidth(PanelWidth);
    PanelDock->setWidget(content);
    // In the shell's side area: it takes its room from the view.
    Shell.AddSidePanel(PanelDock);
    QAction* showPanel = PanelDock->toggleViewAction();
    showPanel->setText(QStringLiteral("Colouring &Panel"));
    Shell.AddAction(TMainShell::TMenu::View, showPanel);

    // activated is emitted when a person picks an entry, not when setCurrentIndex moves the box.
    // The overload is named because some Qt versions have more than one.
    const auto activated = qOverload<int>(&QComboBox::activated);
    connect(ColourByBox, activated, this, Guarded([this](int index) {
                // The box is filled from ColourChoices in the same order, so its index is the
                // place of the key.
                const std::string key = ColourChoices.at(std::size_t(index)).Key;
                Choose([&key](TColouring& colouring) { colouring.ColourBy = key; });
            }));
    connect(MapBox, activated, this, Guarded([this](int index) {
                Choose([index](TColouring& colouring) { colouring.Quantity.Map = ColourMaps[index]; });
            }));
    connect(FlipBox, &QCheckBox::clicked, this, Guarded([this](bool on) {
                Choose([on](TColouring& colouring) { colouring.Quantity.Flipped = on; });
            }));
    connect(ScaleBox, activated, this, Guarded([this](int index) {
                Choose([index](TColouring& colouring) { colouring.Quantity.Scale = Scales[index]; });
            }));
    // editingFinished comes on Enter and again when the field loses focus, often with nothing new
    // typed; TakeTypedRange sorts out those cases.
    connect(RangeEdit, &QLineEdit::editingFinished, this, Guarded([this] { TakeTypedRange(); }));
    connect(OutsideBox, activated, this, Guarded([this](int index) {
                Choose([index](TColouring& colouring) { colouring.Quantity.Outside = TOutsideRange(index); });
            }));
    connect(MissingBox, activated, this, Guarded([this](int index) {
                Choose(
                    [index](TColouring& colouring) { colouring.Quantity.Missing = TMissingValues(index); });
            }));
    connect(SizeByBox, activated, this, Guarded([this](int index) { ChooseSizeBy(SizeChoices.at(std::size_t(index)).Key); }));
    connect(InvertBox, &QCheckBox::clicked, this, Guarded([this](bool on) {
                Choose([on](TColouring& colouring) { colouring.SizeInverted = on; });
            }));
    // Unlike activated and clicked, valueChanged is also emitted when code sets the value, so
    // ShowChoice must block these boxes while it fills them.
    const auto steps = qOverload<int>(&QSpinBox::valueChanged);
    connect(SmallestBox, steps, this, Guarded([this](int step) {
                Choose([step](TColouring& colouring) { colouring.SmallestStep = SizeStep(step + 8); });
            }));
    connect(LargestBox, steps, this, Guarded([this](int step) {
                Choose([step](TColouring& colouring) { colouring.LargestStep = SizeStep(step + 8); });
            }));
}

void TColourBy::SetMenuChoices(QMenu& menu, QActionGroup& group, QAction* before, std::vector<QAction*>& entries,
                               const std::vector<TChoiceName>& choices, std::size_t fixed)
{
    // The entries hold the separator as well as the quantities of the last set, so deleting them
    // clears all that an earlier call put in. The fixed entries are not in this list and stay.
    for (QAction* entry : entries)
        delete entry; // leaves its menu and its group
    entries.clear();
    bool columns = false;
    // Starts behind the fixed entries. The separator goes in once, before the first key that is
    // not a set quantity: with two set quantities followed by three columns, the menu gets two
    // entries, a line and three entries. This relies on the offer listing the set quantities
    // first.
    for (std::size_t i = fixed; i < choices.size(); ++i) {
        // The table's columns apart from the quantities every set has.
        if (!columns && !ParseSetQuantityKey(choices[i].Key)) {
            columns = true;
            auto* separator = new QAction(&menu);
            separator->setSeparator(true);
            menu.insertAction(before, separator);
            entries.push_back(separator);
        }
        auto* action = new QAction(MenuText(choices[i].Name), &menu);
        action->setCheckable(true);
        action->setData(Text(choices[i].Key));
        menu.insertAction(before, action);
        // Appending keeps the group in the order of choices, fixed entries first, so that an index
        // into the choices also finds the entry in CheckEntry.
        group.addAction(action);
        entries.push_back(action);
    }
}

void TColourBy::OfferQuantities()
{
    const std::vector<TOfferedQuantity> offered = Viewer.OfferedQuantities();
    std::vector<TChoiceName> colourChoices = ColourByChoices(offered);
    const auto same = [](const std::vector<TChoiceName>& a, const std::vector<TChoiceName>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.Key == y.Key && x.Name == y.Name;
               });
    };
    // Comparing the colour choices is enough, since the size choices are made from the same offer.
    // Names count as well as keys: a quantity that keeps its key but changes its name or unit must
    // be shown anew.
    if (same(colourChoices, ColourChoices))
        return;
    ColourChoices = std::move(colourChoices);
    SizeChoices = SizeByChoices(offered);
    SetMenuChoices(*ColourMenu, *ColourByGroup, ColourQuantitiesEnd, ColourQuantityEntries, ColourChoices,
                   FixedColourChoices);
    SetMenuChoices(*SizeMenu, *SizeByGroup, SizeQuantitiesEnd, SizeQuantityEntries, SizeChoices, FixedSizeChoices);
    // Clearing and filling a box moves its current index; the blockers keep those passing states
    // from being announced as changes.
    const QSignalBlocker blockers[] = {QSignalBlocker(ColourByBox), QSignalBlocker(SizeByBox)};
    ColourByBox->clear();
    for (const TChoiceName& choice : ColourChoices)
        ColourByBox->addItem(choice.Name);
    SizeByBox->clear();
    for (const TChoiceName& choice : SizeChoices)
        SizeByBox->addItem(choice.Name);
    // The new entries come unticked and the boxes were refilled, so the current choice has to be
    // shown again.
    ShowChoice();
}

void TColourBy::TakeTypedRange()
{
    const QString text = RangeEdit->text().trimmed();
    // Nothing new was typed. The field is filled by RangeText, so text that equals it is the range
    // in force: leaving the field with "3.5:120" untouched does not set the colouring again.
    if (text == RangeText(Viewer.Colouring().Quantity.TypedRange))
        return;
    std::optional<TValueRange> range;
    // An emptied field leaves range unset, which means the range is taken from the data.
    if (!text.isEmpty()) {
        range = ParseValueRange(text.toStdString());
        if (!range) {
            // Puts the range in force back into the field before the error is raised. The message
            // can still quote what was typed, as text is a copy, cut to 60 characters to keep the
            // message short.
            ShowChoice();
            throw std::runtime_error(
                "A range is typed as MIN:MAX, two numbers with \".\" as the decimal point, not \"" +
                text.left(60).toStdString() + "\".");
        }
    }
    Choose([&range](TColouring& colouring) { colouring.Quantity.TypedRange = range; });
}

void TColourBy::ShowChoice()
{
    const TColouring& colouring = Viewer.Colouring();
    // A key the set does not offer gives -1, which leaves its box with no current entry.
    const int colourIndex = IndexOfKey(ColourChoices, colouring.ColourBy);
    const int sizeIndex = IndexOfKey(SizeChoices, colouring.SizeBy);
    const int mapIndex = int(colouring.Quantity.Map);
    const int scaleIndex = int(colouring.Quantity.Scale);

    CheckEntry(*ColourByGroup, colourIndex);
    CheckEntry(*MapGroup, mapIndex);
    CheckEntry(*ScaleGroup, scaleIndex);
    CheckEntry(*OutsideGroup, int(colouring.Quantity.Outside));
    CheckEntry(*MissingGroup, int(colouring.Quantity.Missing));
    CheckEntry(*SizeByGroup, sizeIndex);
    FlipAction->setChecked(colouring.Quantity.Flipped);
    DataRangeAction->setChecked(!colouring.Quantity.TypedRange);
    AreaAction->setChecked(colouring.AreaFollowsValue);
    // The inversion in force, decided by the quantity where nobody chose.
    const std::optional<TSizeKey>& sizeKey = Viewer.Looks().SizeKey;
    // Where the model has worked out a size key, its inversion is shown, since it holds the
    // quantity's own default too. Without one, only a choice made by hand can be shown, and no
    // choice counts as off.
    const bool inverted = sizeKey ? sizeKey->Sizing.Inverted : colouring.SizeInverted.value_or(false);
    InvertAction->setChecked(inverted);
    InvertAction->setEnabled(!colouring.SizeBy.empty());
    ClassAction->setEnabled(Viewer.Galaxies.LegendCount > 0);

    // Needed above all for the spin boxes and the range field: setting a step would emit
    // valueChanged, and its handler would send a new colouring to the model while the controls are
    // only half filled. The blockers last to the end of the method. The menu entries above need
    // none, as their handlers listen to triggered.
    const QSignalBlocker blockers[] = {QSignalBlocker(ColourByBox), QSignalBlocker(MapBox),
                                       QSignalBlocker(FlipBox),     QSignalBlocker(ScaleBox),
                                       QSignalBlocker(RangeEdit),   QSignalBlocker(OutsideBox),
                                       QSignalBlocker(MissingBox),  QSignalBlocker(SizeByBox),
                                       QSignalBlocker(SmallestBox), QSignalBlocker(LargestBox),
                                       QSignalBlocker(InvertBox)};
    ColourByBox->setCurrentIndex(colourIndex);
    MapBox->setCurrentIndex(mapIndex);
    FlipBox->setChecked(colouring.Quantity.Flipped);
    ScaleBox->setCurrentIndex(scaleIndex);
    RangeEdit->setText(RangeText(colouring.Quantity.TypedRange));
    OutsideBox->setCurrentIndex(int(colouring.Quantity.Outside));
    MissingBox->setCurrentIndex(int(colouring.Quantity.Missing));
    SizeByBox->setCurrentIndex(sizeIndex);
    // Takes off the 8 that the handlers add: step 10 in the model shows as 2.
    SmallestBox->setValue(int(colouring.SmallestStep) - 8);
    LargestBox->setValue(int(colouring.LargestStep) - 8);
    InvertBox->setChecked(inverted);
    // Inversion means nothing while Size By is off, so the box is disabled then, as its menu entry
    // is above.
    InvertBox->setEnabled(!colouring.SizeBy.empty());
}
