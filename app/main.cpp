// Entry point: the OpenGL format, the application, the animation timer, the main window and the
// About window, then the event loop. An error at start-up is shown and ends the run with code 1.
#include "render/SceneView.h"
#include "scene/FloatAnimation.h"
#include "viewer/About.h"
#include "viewer/ErrorReporting.h"
#include "viewer/Nebrivanta.h"

#include <QApplication>

#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
    // Before the application object exists, so that every OpenGL context takes it.
    QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());

    QApplication application(argc, argv);
    TAnimationTimer animationTimer;

    std::unique_ptr<TForm1> form1;
    try {
        form1 = std::make_unique<TForm1>();
    } catch (const std::exception& error) {
        ShowError(error);
        return 1;
    }
    // Owned by the main window's widget tree; hidden until "About".
    form1->Form2 = new TForm2(form1.get());
    form1->show();
    return application.exec();
}
