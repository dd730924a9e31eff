// The rotation, zoom and grid-height track bars on the real window: the pivot and every label take
// the bars' angles, the camera and the pivot move, and the value labels read as the bars do.
#include "tests/fixtures/WindowUnderTest.h"
#include "tests/fixtures/ShownViewer.h"

namespace {

class RotationZoom : public testing::Test {
protected:
    void Open(int galaxyCount, const std::string& gridHeight = "Default")
    {
        FixtureSet set;
        set.GridHeight = gridHeight;
        set.Galaxies = FixtureGalaxies(galaxyCount);
        Directory.WriteSet("Set", set);
        Directory.WriteList({"Set"});
        Form = OpenWindow(Directory);
    }

    // The pivot has these angles, and the two scene texts and every galaxy label face the camera.
    void ExpectAngles(float x, float y, float z)
    {
        std::vector<const TObject3D*> turned = {Form->Dummy1.get(), Form->Text3D1.get(), Form->Text3D2.get()};
        for (int index = 0; index < ShownViewer().Galaxies.GalaxyCount; ++index)
            turned.push_back(ShownViewer().GalaxyLabels[index].get());
        for (const TObject3D* object : turned) {
            EXPECT_EQ(object->RotationAngle.X(), x);
            EXPECT_EQ(object->RotationAngle.Y(), y);
            EXPECT_EQ(object->RotationAngle.Z(), z);
        }
    }

    FixtureDirectory Directory;
    std::unique_ptr<TForm1> Form;
};

TEST_F(RotationZoom, BuildTurnsEveryLabelToTheStartingAngles)
{
    Open(4);
    ExpectAngles(270, 0, 0);
    EXPECT_EQ(Form->LbXRotValue->text(), "270.00");
    EXPECT_EQ(Form->LbYRotValue->text(), "0.00");
    EXPECT_EQ(Form->LbZRotValue->text(), "0.00");
}

// Any one bar sets all three angles from the bars, so an angle an animation left behind jumps back.
TEST_F(RotationZoom, EachRotationBarSetsAllThreeAnglesFromTheBars)
{
    Open(4);
    struct Move {
        TTrackBar* Bar;
        double Value;
    };
    const Move moves[] = {{Form->TBRotZ, 90}, {Form->TBRotX, 180.5}, {Form->TBRotY, 359}};
    for (const Move& move : moves) {
        SCOPED_TRACE(move.Value);
        Form->Dummy1->RotationAngle.SetPoint(11, 22, 33);
        move.Bar->SetValue(move.Value);
        ExpectAngles(float(Form->TBRotX->Value()), float(Form->TBRotY->Value()), float(Form->TBRotZ->Value()));
    }
    EXPECT_EQ(Form->LbXRotValue->text(), "180.50");
    EXPECT_EQ(Form->LbYRotValue->text(), "359.00");
    EXPECT_EQ(Form->LbZRotValue->text(), "90.00");
}

TEST_F(RotationZoom, WithoutGalaxiesTheSceneTextsStillTurn)
{
    Open(0);
    Form->TBRotZ->SetValue(45);
    ExpectAngles(270, 0, 45);
}

TEST_F(RotationZoom, ZoomAndHeightBarsMoveCameraAndPivotAndWriteTheirLabels)
{
    Open(2, "1.5");
    EXPECT_EQ(Form->Dummy1->Position.Z(), 1.5f);
    EXPECT_EQ(Form->LbRaiseLowerGridAlongZ->text(), "1.50");
    EXPECT_EQ(Form->LbCameraZValue->text(), "-70.00");

    struct Row {
        TTrackBar* Bar;
        double Value;
        const TObject3D* Moved;
        TLabel* Label;
        const char* Text;
    };
    const Row rows[] = {
        {Form->TBPositionZ, -42.5, Form->Camera1.get(), Form->LbCameraZValue, "-42.50"},
        {Form->TBPositionZ, -120, Form->Camera1.get(), Form->LbCameraZValue, "-120.00"},
        {Form->TBRaiseLowerGridAlongZ, -0.5, Form->Dummy1.get(), Form->LbRaiseLowerGridAlongZ, "-0.50"},
        {Form->TBRaiseLowerGridAlongZ, 15, Form->Dummy1.get(), Form->LbRaiseLowerGridAlongZ, "15.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Text);
        row.Bar->SetValue(row.Value);
        EXPECT_EQ(row.Moved->Position.Z(), float(row.Value));
        EXPECT_EQ(row.Label->text(), row.Text);
    }
}

} // namespace
