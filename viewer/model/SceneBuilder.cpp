// The scene builder: turns the model's galaxy set into spheres, stems, labels, legend rows and
// header texts of the scene and frees them again; with the size tables they use. What a build shows
// beyond the scene (the progress display, the toolbar's values) is left to the hooks a window fills.
#include "catalogue/GalaxySetReader.h"
#include "viewer/model/SetScene.h"
#include "viewer/model/SizeTables.h"
#include "viewer/model/Viewer.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// Sets of more than this many galaxies show the progress display while they are built or freed.
constexpr int ProgressThreshold = 100;
// The legend's rows: 27 pixels apart, the first at y 144, texts 17 pixels right of their spheres.
constexpr int LegendRowPitch = 27;
constexpr int LegendTop = 117;        // y of row 0, one pitch above the first row
constexpr int LegendRowReach = 12;    // pixels below a row's centre its text reaches
constexpr float LegendLeft = 35;      // x of the first column's spheres
constexpr float LegendTextGap = 17;   // from a sphere's centre to its text's left end
constexpr float LegendColumnGap = 35; // from a column's widest text to the next column's spheres
// Every row's text is drawn at one size, its line this many pixels high, from its box's left end:
// the size the rule of 6 pixels a character gives text of average width (the rows' boxes alone
// would give each row a size of its own, a short word or one of wide letters smaller, one of
// narrow letters larger).
constexpr float LegendTextLineHeight = 15;
// Of the gap before the next column, what a text drawn past its box may take and stay clear of
// that column's spheres (9 pixels in from the gap's end) by a few pixels.
constexpr float LegendTextOverhang = LegendColumnGap - 9 - 8;

constexpr float LineWidths[17] = {0.01f, 0.015f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.08f, 0.1f,
                                  0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f, 0.17f, 0.18f};
constexpr float SphereSizes[17] = {0.15f, 0.2f, 0.25f, 0.3f,  0.4f, 0.5f,  0.6f, 0.8f, 1.0f,
                                   1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f};
constexpr float LabelScales[17] = {0.15f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f,
                                   1.1f,  1.2f, 1.3f,  1.4f, 1.5f, 1.6f, 1.7f, 1.8f};

float FromTable(const float (&table)[17], SizeStep step)
{
    return step <= 16 ? table[step] : table[NeutralSizeStep];
}

QString TextOf(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// The model is busy for the whole of a build or a free, however it ends.
class BusyScope {
public:
    explicit BusyScope(TViewer& viewer) : Viewer(viewer) { Viewer.BeginBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() { Viewer.EndBusy(); }

private:
    TViewer& Viewer;
};

// A heading in window pixels, left-aligned at x = left: six pixels per UTF-16 code unit.
std::unique_ptr<TText3D> MakeHeaderText(TSetScene& scene, const std::string& text, float left)
{
    auto header = std::make_unique<TText3D>(scene.Scene);
    header->SetProjection(TProjection::Screen);
    header->SetFontSize(24);
    header->SetHeight(24);
    header->SetWordWrap(false);
    header->SetText(TextOf(text));
    header->SetWidth(6.0f * float(header->Text().size()));
    header->Position.SetX(header->Width() / 2 + left);
    header->Position.SetY(110);
    header->Position.SetZ(0);
    header->SetMaterialSource(scene.LightMaterialSourceLabels.get());
    header->SetSides(SideFront);
    return header;
}

QString DirectionText(CoordinateSystem system)
{
    switch (system) {
    case Equatorial:
        return QStringLiteral("to Vernal Equinox");
    case Galactic:
        return QStringLiteral("to Galactic Center");
    case Supergalactic:
        return QStringLiteral("to Virgo Cluster");
    }
    return {};
}

void SetSceneText(TText3D& text, const QString& value, float scale)
{
    text.SetText(value);
    text.SetWidth(float(text.Text().size()) / 2.0f);
    text.Scale.SetPoint(scale, scale, scale);
}

} // namespace

// The progress display of one build or free, where the set is large enough to show it.
class TSetScene::TProgressShown {
public:
    TProgressShown(TSetScene& scene, int count, const QString& caption)
        : Scene(scene), Count(count), Shown(count > ProgressThreshold)
    {
        if (Shown)
            Scene.ShowProgress(caption);
    }
    TProgressShown(const TProgressShown&) = delete;
    TProgressShown& operator=(const TProgressShown&) = delete;
    ~TProgressShown()
    {
        if (Shown)
            Scene.ProgressOver();
    }
    void Step(int index) // 0-based
    {
        if (Shown)
            Scene.StepProgress(index + 1, Count);
    }
    void Hide()
    {
        if (Shown)
            Scene.HideProgress();
    }

private:
    TSetScene& Scene;
    int Count;
    bool Shown;
};

float LineWidthForStep(SizeStep step)
{
    return FromTable(LineWidths, step);
}

float SphereSizeForStep(SizeStep step)
{
    return FromTable(SphereSizes, step);
}

float LabelScaleForStep(SizeStep step)
{
    return FromTable(LabelScales, step);
}

float LabelSeatHeight(const TSphere& sphere, const TText3D& label)
{
    return float(double(sphere.Position.Z()) + double(sphere.Height()) / 2.0
                 + double(label.Scale.Z()) * double(label.Height()) / 2.0);
}

void TSetScene::RenderGalaxies()
{
    RenderReadGalaxies(nullptr);
}

void TSetScene::RenderReadGalaxies(GalaxySet& read)
{
    RenderReadGalaxies(&read);
}

void TSetScene::RenderReadGalaxies(GalaxySet* read)
{
    {
        BusyScope busy(Viewer);
        BuildGalaxies(read);
    }
    Viewer.AnnounceSetShown();
}

void TSetScene::PlaceLegendRows()
{
    // The rows the view's height holds, in its frame: the window's whole height, whose top the strip
    // covers above the first row.
    const int frameHeight = LegendFrameHeight();
    const int rowsPerColumn = std::max(1, (frameHeight - LegendRowReach - LegendTop) / LegendRowPitch);
    float columnLeft = LegendLeft;
    float columnRight = 0; // the right end of the column's widest text
    int row = 0;
    for (const int index : Viewer.LiveLegendIndices()) {
        TSphere* sphere = Viewer.LegendSpheres[index].get();
        TText3D* text = Viewer.LegendLabels[index].get();
        if (!sphere || !text)
            continue;
        if (row == rowsPerColumn) {
            columnLeft = columnRight + LegendColumnGap;
            columnRight = 0;
            row = 0;
        }
        ++row;
        const auto y = float(LegendRowPitch * row + LegendTop);
        sphere->Position.SetX(columnLeft);
        sphere->Position.SetY(y);
        text->Position.SetX(columnLeft + LegendTextGap + text->Width() / 2);
        text->Position.SetY(y);
        const float reach = std::max(text->Width(), text->DrawnWidth() - LegendTextOverhang);
        columnRight = std::max(columnRight, columnLeft + LegendTextGap + reach);
    }
}

void TSetScene::BuildGalaxies(GalaxySet* read)
{
    Viewer.SpinYPaused = false;
    Viewer.RockXPaused = false;
    Viewer.SpinYRunning = false;
    Viewer.RockXRunning = false;
    Viewer.ZoomSweepRunning = false;
    Viewer.GridSweepRunning = false;
    Viewer.LegendVisible = true;

    if (read) {
        Viewer.Galaxies = std::move(*read);
    } else {
        // The path goes to the reader as the bytes the file system knows it by, as the set list's
        // names were decoded from them.
        ReadGalaxySet(QFile::encodeName(Viewer.SetFilePath).toStdString(),
                      QFile::encodeName(Viewer.MapFolder()).toStdString(), Viewer.Galaxies);
    }

    Viewer.CurrentSphereStep = Viewer.Galaxies.SphereStep;
    Viewer.CurrentLineStep = Viewer.Galaxies.LineStep;
    Viewer.CurrentLabelStep = Viewer.Galaxies.LabelStep;
    ShowSizeSteps();

    Viewer.TitleText = MakeHeaderText(*this, Viewer.Galaxies.Title, 35);
    Viewer.TitleText->SetFontStyle(TFontStyle::Bold);
    Viewer.GridCaptionText = MakeHeaderText(*this, Viewer.Galaxies.GridCaption, 35 + 20 + Viewer.TitleText->Width());

    Grid3D2->SetVisible(Viewer.Galaxies.SecondGridOn);

    const double unchanged = std::nan("");
    SetRigValues({unchanged, unchanged, unchanged, Viewer.Galaxies.CameraZ, Viewer.Galaxies.GridHeight});

    if (Viewer.Galaxies.HasBackgroundMap) {
        LightMaterialSourcePlane->SetTexture(Viewer.Galaxies.BackgroundMapPicture);
        Plane1->SetVisible(true);
    }

    // Every object of a set is made at the scene root, not under the pivot: only the camera moves
    // with the pivot, and the screen-projected ones are placed in window pixels.
    for (const int index : Viewer.LiveLegendIndices()) {
        const int row = index + 1;
        Viewer.LegendSpheres[index] = std::make_unique<TSphere>(Scene);
        Viewer.LegendLabels[index] = std::make_unique<TText3D>(Scene);

        SelectPaletteMaterial(Viewer.Galaxies.LegendColours[index]);

        TSphere& sphere = *Viewer.LegendSpheres[index];
        sphere.SetProjection(TProjection::Screen);
        sphere.Position.SetPoint(35, float(27 * row + 117), 0);
        sphere.SetMaterialSource(LightMaterialSource1);
        sphere.SetHeight(18);
        sphere.SetWidth(18);
        sphere.SetDepth(18);

        TText3D& text = *Viewer.LegendLabels[index];
        text.SetProjection(TProjection::Screen);
        text.SetFontSize(23);
        text.SetHeight(23);
        text.SetWordWrap(false);
        text.SetText(TextOf(Viewer.Galaxies.LegendTexts[index]));
        const qsizetype length = text.Text().size();
        text.SetWidth(length < 4 ? 10.0f * float(length) : 6.0f * float(length));
        text.Position.SetX(text.Width() / 2 + 52);
        text.Position.SetY(sphere.Position.Y());
        text.Position.SetZ(0);
        text.SetMaterialSource(LightMaterialSourceLabels.get());
        text.SetSides(SideFront);
        text.SetLineHeight(LegendTextLineHeight);
    }
    PlaceLegendRows();

    TProgressShown progress(*this, Viewer.LiveGalaxyCount(), QStringLiteral("Render in Progress"));

    for (const int index : Viewer.LiveGalaxyIndices()) {
        progress.Step(index);
        Viewer.GalaxySpheres[index] = std::make_unique<TSphere>(Scene);
        Viewer.GalaxyStems[index] = std::make_unique<TCylinder>(Scene);
        Viewer.GalaxyLabels[index] = std::make_unique<TText3D>(Scene);

        PaletteIndex colour = Viewer.Galaxies.Colours[index];
        if (colour == DefaultPaletteIndex)
            colour = Viewer.Galaxies.DefaultColour;
        SelectPaletteMaterial(colour);

        TSphere& sphere = *Viewer.GalaxySpheres[index];
        const TPoint3DDouble& position = Viewer.Galaxies.Positions[index];
        sphere.Position.SetPoint(float(position.X), float(position.Y), float(position.Z));
        sphere.SetMaterialSource(LightMaterialSource1);
        const float diameter = SphereSizeForStep(Viewer.CurrentSphereStep);
        sphere.SetHeight(diameter);
        sphere.SetWidth(diameter);
        sphere.SetDepth(diameter);

        TCylinder& stem = *Viewer.GalaxyStems[index];
        stem.Position.SetPoint(sphere.Position.X(), sphere.Position.Y(), sphere.Position.Z() / 2);
        const float stemWidth = LineWidthForStep(Viewer.CurrentLineStep);
        stem.SetHeight(stemWidth);
        stem.SetWidth(stemWidth);
        stem.SetDepth(sphere.Position.Z());
        stem.SetMaterialSource(LightMaterialSource1);
        stem.SetVisible(Viewer.StemShownByMode(index));

        TText3D& label = *Viewer.GalaxyLabels[index];
        label.SetMaterialSource(LightMaterialSourceLabels.get());
        label.SetSides(SideFront);
        label.SetText(TextOf(Viewer.Galaxies.Names[index]));
        label.SetWidth(float(double(label.Text().size()) / 2.2));
        label.SetHeight(1);
        label.SetWordWrap(false);
        const float scale = LabelScaleForStep(Viewer.CurrentLabelStep);
        label.Scale.SetPoint(scale, scale, scale);
        label.Position.SetX(sphere.Position.X());
        label.Position.SetY(sphere.Position.Y());
        label.Position.SetZ(LabelSeatHeight(sphere, label));
        label.SetVisible(Viewer.LabelShownByMode(index));
    }

    progress.Hide();

    const float labelScale = LabelScaleForStep(Viewer.CurrentLabelStep);
    SetSceneText(*Text3D1, DirectionText(Viewer.Galaxies.DisplaySystem), labelScale);
    SetSceneText(*Text3D2, TextOf(Viewer.Galaxies.GridWidthText), labelScale);

    Grid3D2->Position.SetZ(float(-Viewer.Galaxies.GridDepth));

    TurnRigAfterBuild();
}

void TSetScene::FreeGalaxies()
{
    Viewer.AnnounceSetFreeing();
    {
        BusyScope busy(Viewer);
        DestroyGalaxies();
    }
    Viewer.AnnounceSetFreed();
}

void TSetScene::DestroyGalaxies()
{
    TProgressShown progress(*this, Viewer.LiveGalaxyCount(), QStringLiteral("Freeing Data"));

    for (const int index : Viewer.LiveGalaxyIndices()) {
        progress.Step(index);
        Viewer.GalaxySpheres[index].reset();
        Viewer.GalaxyStems[index].reset();
        Viewer.GalaxyLabels[index].reset();
    }

    progress.Hide();
    Viewer.Galaxies.GalaxyCount = 0;

    for (const int index : Viewer.LiveLegendIndices()) {
        Viewer.LegendSpheres[index].reset();
        Viewer.LegendLabels[index].reset();
    }

    if (Viewer.Galaxies.HasBackgroundMap) {
        Viewer.Galaxies.BackgroundMapPicture = QImage();
        Plane1->SetVisible(false);
        Viewer.Galaxies.HasBackgroundMap = false;
    }
    // The plane's own full-size copy of the map goes with its set too (a large map would otherwise
    // stay held until the next map replaced it); the plane stays hidden until then.
    if (!LightMaterialSourcePlane->Texture().isNull())
        LightMaterialSourcePlane->SetTexture(QImage());

    Viewer.Galaxies.LegendCount = 0;

    Viewer.TitleText.reset();
    Viewer.GridCaptionText.reset();
}
