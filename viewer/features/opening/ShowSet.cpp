// Showing a set read from any folder in the main window.
#include "viewer/features/opening/ShowSet.h"

#include "viewer/window/Nebrivanta.h"

// Replaces the shown set in a fixed order: the old galaxies are freed, the model is given the new
// source, and then it is rendered. A set already read skips the reading and goes straight to the
// render.
void ShowSetSource(TForm1& form, const TSetSource& source)
{
    form.FreeGalaxies();
    form.Viewer.ChooseSource(source);
    form.RenderGalaxies();
}

void ShowReadSet(TSetScene& scene, TReadSet& read)
{
    scene.FreeGalaxies();
    // The table is moved out of read here, so the caller must not count on it afterwards; read.Set
    // stays for the render below.
    scene.Viewer.ChooseSource(read.Source, std::move(read.Table));
    scene.RenderReadGalaxies(*read.Set);
}

void StopForRender(TForm1& form)
{
    if (form.Viewer.SpinYRunning)
        form.BnEndAnimation->click();
    if (form.Viewer.RockXRunning)
        form.BnEndXAnimation->click();
    form.BnIncreaseGalaxySize->setText(QStringLiteral("+"));
    form.BnIncreaseLineWidth->setText(QStringLiteral("+"));
    form.BnIncreaseLabelSize->setText(QStringLiteral("+"));
    form.BnDecreaseGalaxySize->setText(QStringLiteral("-"));
    form.BnDecreaseLineWidth->setText(QStringLiteral("-"));
    form.BnDecreaseLabelSize->setText(QStringLiteral("-"));
}
