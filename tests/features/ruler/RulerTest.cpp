// The ruler between two galaxies on the real main window in its shell: Shift+click or Shift+Enter in
// Find measures from the selected galaxy, the line and its measure show (over what stands in front
// of them), the details and Copy tell the measure, and Escape or a new selection clears it.
#include "tests/features/GalaxiesInView.h"
#include "catalogue/GalaxyRuler.h"
#include "render/SceneView.h"
#include "viewer/features/find/FindByName.h"
#include "viewer/features/ruler/RulerLine.h"
#include "viewer/features/selection/GalaxyDetails.h"
#include "viewer/features/selection/GalaxySelection.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using RulerTest = GalaxiesInViewTest;

TEST_F(RulerTest, ShiftClickMeasuresFromTheSelectedGalaxyAndEscapeClearsTheRuler)
{
    TGalaxySelection& selection = *Window->Features.Selection;
    ClickAt(Form(), ShownAt(1));
    ASSERT_EQ(Viewer().Selected(), 1);
    ClickAt(Form(), ShownAt(7), Qt::ShiftModifier);
    EXPECT_EQ(Viewer().Selected(), 1);
    EXPECT_EQ(Viewer().RulerFrom(), 1);
    EXPECT_EQ(Viewer().RulerTo(), 7);

    const TRulerLine& ruler = *Window->Features.Ruler;
    ASSERT_TRUE(ruler.Line());
    EXPECT_TRUE(ruler.Line()->Visible());
    const TPoint3D from = Viewer().GalaxySpheres[1]->Position.Point();
    const TPoint3D to = Viewer().GalaxySpheres[7]->Position.Point();
    const QVector3D ends[] = {{from.X, from.Y, from.Z}, {to.X, to.Y, to.Z}};
    EXPECT_NEAR(ruler.Line()->Depth(), (ends[1] - ends[0]).length(), 1e-4);
    // The line's axis (its local z) runs from one sphere to the other.
    const QVector3D axis = ruler.Line()->AbsoluteMatrix().mapVector(QVector3D(0, 0, 1)).normalized();
    EXPECT_NEAR(std::abs(QVector3D::dotProduct(axis, (ends[1] - ends[0]).normalized())), 1, 1e-4);
    EXPECT_TRUE(ruler.Label()->Text().contains("Mpc"));

    const QString expected = QString::fromStdString(RulerText(MeasureBetween(Viewer().Galaxies, 1, 7)));
    EXPECT_EQ(selection.DetailsText(), expected);
    EXPECT_TRUE(selection.PanelFields().startsWith("From\nG2\nTo\nFar\nAngular separation (deg)\n"));
    selection.CopyAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    QTest::keyClick(qobject_cast<QWindow*>(ViewInputTarget(Form())), Qt::Key_Escape);
    EXPECT_EQ(Viewer().RulerTo(), -1);
    EXPECT_FALSE(ruler.Line()->Visible());
    EXPECT_EQ(Viewer().Selected(), 1); // the ruler went first
    EXPECT_EQ(selection.DetailsText().toStdString(), GalaxyDetailsText(Viewer().Galaxies, 1));
}

// The ruler's measure is read wherever it falls: a galaxy's sphere standing in front of it (here one
// put right where the measure is, larger than it) does not hide it; nor does one hide the title and
// the caption.
TEST_F(RulerTest, TheRulersMeasureShowsOverASphereInFrontOfIt)
{
    Viewer().SetSelected(1);
    Viewer().SetRuler(1, 7);
    const TText3D& label = *Window->Features.Ruler->Label();
    ASSERT_TRUE(label.Visible());
    const QVector3D centre = label.AbsoluteMatrix().map(QVector3D());
    TSphere& sphere = *Viewer().GalaxySpheres[4];
    const float side = 1.5f * label.Width() * label.Scale.X();
    sphere.Position.SetPoint(centre.x(), centre.y(), centre.z());
    sphere.SetWidth(side);
    sphere.SetHeight(side);
    sphere.SetDepth(side);
    sphere.SetOwnColor(0xFFFF0000);

    const QSize size(900, 600);
    const QImage picture = RenderScenePicture(Form(), size, 1);
    const std::optional<QVector3D> place = Form().Camera1->ProjectToWindow(centre, size);
    ASSERT_TRUE(place);
    // The measure's light cyan within the red disc, around where the measure stands.
    int measure = 0;
    for (int y = int(place->y()) - 6; y <= int(place->y()) + 6; ++y)
        for (int x = int(place->x()) - 30; x <= int(place->x()) + 30; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            measure += colour.green() > 150 && colour.blue() > 150 && colour.red() < 160;
        }
    EXPECT_GT(measure, 20) << "the measure's text over the sphere";

    // The title and the caption stand over the scene as the legend does, a sphere filling the
    // whole view behind them.
    sphere.Position.SetPoint(Form().Dummy1->Position.X(), Form().Dummy1->Position.Y(), Form().Dummy1->Position.Z());
    sphere.SetWidth(80);
    sphere.SetHeight(80);
    sphere.SetDepth(80);
    const QImage covered = RenderScenePicture(Form(), size, 1);
    ASSERT_GT(covered.pixelColor(size.width() / 2, size.height() / 2).red(), 100) << "the sphere fills the view";
    for (const TText3D* text : {Viewer().TitleText.get(), Viewer().GridCaptionText.get()}) {
        SCOPED_TRACE(text->Text().toStdString());
        int white = 0;
        for (int y = int(text->Position.Y()) - 8; y <= int(text->Position.Y()) + 8; ++y)
            for (int x = int(text->Position.X() - text->Width() / 2); x < int(text->Position.X() + text->Width() / 2); ++x)
                white += qGray(covered.pixel(x, y)) > 200;
        EXPECT_GT(white, 20);
    }
}

TEST_F(RulerTest, ShiftEnterInFindMeasuresToTheNamedGalaxy)
{
    TFindByName& find = *Window->Features.Find;
    find.FindAndShow("Near");
    ASSERT_EQ(Viewer().Selected(), 0);
    find.Field()->setText("far");
    QTest::keyClick(find.Field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Viewer().Selected(), 0);
    EXPECT_EQ(Viewer().RulerFrom(), 0);
    EXPECT_EQ(Viewer().RulerTo(), 7);
    // A new selection ends it.
    Window->Features.Selection->Select(4);
    EXPECT_EQ(Viewer().RulerTo(), -1);
}

} // namespace
