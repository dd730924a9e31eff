// Choosing a galaxy by keyboard in the 3D view. With the view's focus, Tab and Shift+Tab step
// through the galaxies seen in the view, nearest its middle first: the one stepped to is the model's
// hover (enlarged and named in the status bar, as under the mouse pointer), and Enter selects it.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>

#include <vector>

class TForm1;
class TMainShell;
class TViewer;

class TGalaxyStepping : public QObject {
    Q_OBJECT
public:
    TGalaxyStepping(TViewer& viewer, TMainShell& shell);

    // The galaxies whose spheres' centres show inside area (a part of a frame of frameSize pixels
    // the camera projects into), nearest area's middle first; ties in index order.
    static std::vector<int> GalaxiesNearestTheMiddle(const TViewer& viewer, const TForm1& form, QSize frameSize,
                                                     QRectF area);

    // Steps the hover to the next galaxy in that order (forward), or the one before; from a galaxy
    // not in it, to the first (the last). Wraps round at the ends.
    void Step(bool forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TViewer& Viewer;
    TForm1& Form;
    QPointer<QObject> Input; // where the view's events arrive
};
