// Tidy labels: View > Tidy Labels (Ctrl+L) shows the galaxies' labels so that none covers another,
// placed by priority and faded in and out as the view moves (TLabelPlacement does the placing, the
// renderer the drawing, and the view repaints while labels settle). Off at first; the choice is
// remembered between runs. Labels whose mode is Always are always shown, moved aside with a leader
// line when their own place is taken; the selected and the hovered galaxy's labels are placed before
// the others; the legend, the title and caption, the direction and scale-bar labels are never tidied.
#pragma once

#include "render/LabelPlacement.h"

#include <QObject>

#include <vector>

class QAction;
class TForm1;
class TMainShell;
class TViewer;

class TTidyLabels : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SettingKey = "View/TidyLabels";

    TTidyLabels(TViewer& viewer, TMainShell& shell);

    QAction* TidyAction() const { return Action; }

    // The ranks of the shown set's galaxy labels: Always when its mode is, Favoured when it is a
    // favoured one, Tidied otherwise; any other text is not listed, and is not tidied.
    static TLabelRanks LabelRanks(const TViewer& viewer, const TText3D* favoured = nullptr,
                                  const TText3D* alsoFavoured = nullptr);
    // The same for a list of texts, in its order.
    static void RankLabels(const TViewer& viewer, const std::vector<const TText3D*>& texts,
                           std::vector<TLabelRank>& ranks, const TText3D* favoured = nullptr,
                           const TText3D* alsoFavoured = nullptr);
    // Settings that tidy the shown set's labels as this feature does, for a picture drawn once.
    static TTidyLabelSettings SettledSettings(const TViewer& viewer);

private:
    // The switch, the ranks and the band under the strip, to the view.
    void Apply();
    float ExcludedTop() const;

    TViewer& Viewer;
    TForm1& Form;
    QAction* Action = nullptr;
    float AppliedExcludedTop = 0;
};
