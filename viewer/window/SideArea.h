// The area beside the 3D view, below the toolbar strip, where panels stand one under another, with
// a handle between each two that a person drags to give one more of the height. It shows while any
// of its panels is shown and hides when none is; the main window places it at the right of the view
// and narrows the view by its width (the scene's frame staying as it was, the area over its
// right-hand part), the strip keeping the window's whole width.
#pragma once

#include <QSplitter>

class TSideArea : public QSplitter {
    Q_OBJECT
public:
    explicit TSideArea(QWidget* parent = nullptr);

    // Adds panel below the panels already here, hidden; it shows when shown (its own show(), a
    // toggle action). Dragged as small as it goes, it keeps its minimum height: never out of sight.
    void AddPanel(QWidget* panel);

    // The width it takes beside a view of viewWidth pixels while shown: as wide as its widest
    // panel wants, and never more than two fifths of the view, so that the view keeps the larger
    // part and the middle of the scene's frame, where a galaxy framed stands, stays in sight.
    int WidthBeside(int viewWidth) const;

signals:
    // Shown, hidden, or its panels' wishes changed: the window places it again.
    void Changed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AnyPanelShown() const;
    QWidget* PanelOf(int index) const; // the panel in the splitter's widget index
    // Shows or hides the area for its panels and tells the window.
    void Update();
    // A panel opened: its page gets its room from the others'.
    void MakeRoomFor(QWidget* page);
};
