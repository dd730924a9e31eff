// The selected galaxy as the scene shows it: its sphere enlarged, a bright cross through it, and its
// label shown whatever its mode. The selection is the model's; these marks follow it. The window's
// selection feature keeps one, and so does a scene drawn alone (a picture or a movie of a saved
// view), so that a picture shows the selection as the window does.
#pragma once

#include <QObject>

#include <memory>

class TCylinder;
class TDummy;
class TLightMaterialSource;
class TSetScene;
class TSphere;
class TViewer;

class TSelectionMarks : public QObject {
    Q_OBJECT
public:
    // For a scene drawn alone, the caller owns it (TSetScene::Attach); in the window, owner does.
    TSelectionMarks(TViewer& viewer, TSetScene& scene, QObject* owner = nullptr);
    ~TSelectionMarks() override;

    // The galaxy marked (-1: none).
    int Marked() const { return MarkedIndex; }
    // The scene is going (the window is being torn down): the marks' objects go first, and from
    // then on nothing is marked. Safe to call twice.
    void ReleaseSceneObjects();

    // A sphere at its hovered or selected size, or back at its own.
    static void SetEnlarged(TSphere& sphere, bool enlarged);

private:
    void ShowSelection(int galaxy);
    // The switches, sizes or colouring changed: the selected label stays shown, the cross fits the
    // sphere.
    void KeepSelectionShown();
    void MakeMarker();
    void PlaceMarker(int galaxy);
    void HideMarker();

    TViewer& Viewer;
    TSetScene& Drawn; // the scene the marks are drawn in
    int MarkedIndex = -1;
    // Hung under the selected sphere; let go before its set is freed.
    std::unique_ptr<TDummy> SelectionMark;
    std::unique_ptr<TLightMaterialSource> MarkerMaterial;
    std::unique_ptr<TCylinder> MarkerAxes[3];
    bool SceneGone = false;
};
