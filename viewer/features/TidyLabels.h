// Tidy labels: View > Tidy Labels (Ctrl+L) shows the galaxies' labels so that none covers another,
// placed by priority and faded in and out as the view moves (TLabelPlacement does the placing, the
// renderer the drawing). Off at first; the choice is remembered between runs. Labels whose mode is
// Always are always shown, moved aside with a leader line when their own place is taken; the
// legend, the title and caption, the direction and scale-bar labels are never tidied.
#pragma once

#include "render/LabelPlacement.h"

#include <QObject>
#include <QTimer>

#include <vector>

class QAction;
class TForm1;
class TMainShell;

class TTidyLabels : public QObject {
    Q_OBJECT
public:
    static constexpr int SettleInterval = 30; // milliseconds between repaints while labels settle
    static constexpr const char* SettingKey = "View/TidyLabels";

    explicit TTidyLabels(TMainShell& shell);

    QAction* TidyAction() const { return Action; }
    // The labels placed before all others but Always ones: the selected and the hovered galaxy's
    // (nullptr for none).
    void SetFavouredLabels(const TText3D* selected, const TText3D* hovered);

    // The ranks of the view's camera-pass texts: a galaxy's label is Always when its mode is,
    // Favoured when it is a favoured one, Tidied otherwise; any other text is not tidied.
    static void RankLabels(const std::vector<const TText3D*>& texts, std::vector<TLabelRank>& ranks,
                           const TText3D* favoured = nullptr, const TText3D* alsoFavoured = nullptr);

private:
    void Apply();
    // While tidy is on, every SettleInterval: repaints while labels settle, and gives the switch
    // to a renderer that lacks it.
    void Settle();

    TForm1& Form;
    QAction* Action = nullptr;
    QTimer SettleTimer;
    const TText3D* Favoured = nullptr;
    const TText3D* AlsoFavoured = nullptr;
};
