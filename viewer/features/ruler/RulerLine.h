// The ruler in the 3D view: with a galaxy selected, Shift+click on a second (or Shift+Enter in Find
// on its name) measures from the first to the second. A line joins their spheres, labelled with the
// distance between them, drawn over any sphere in front of it; the details panel and Edit > Copy give the measure's six lines; Escape, a
// new selection or a new set clear it. The ruler is the model's; this feature draws it.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class TCylinder;
class TLightMaterialSource;
class TMainShell;
class TSetScene;
class TText3D;
class TViewer;

class TRulerLine : public QObject {
    Q_OBJECT
public:
    TRulerLine(TViewer& viewer, TMainShell& shell);
    // For a scene drawn alone (a picture or a movie): the ruler drawn, no status message; the caller
    // owns it (TSetScene::Attach).
    TRulerLine(TViewer& viewer, TSetScene& scene);
    ~TRulerLine() override;

    // The line and its label as drawn (null before the first ruler, or once the scene is gone).
    const TCylinder* Line() const { return Segment.get(); }
    const TText3D* Label() const { return Caption.get(); }

private:
    TRulerLine(TViewer& viewer, TSetScene& scene, TMainShell* shell, QObject* owner);
    void ShowRuler();
    void TurnLabel();
    void ReleaseSceneObjects();

    TViewer& Viewer;
    TMainShell* Shell; // null: no status bar to speak in
    TSetScene& Drawn; // the scene the line is drawn in
    std::unique_ptr<TLightMaterialSource> Material;
    std::unique_ptr<TCylinder> Segment;
    std::unique_ptr<TText3D> Caption;
    bool SceneGone = false;
};
