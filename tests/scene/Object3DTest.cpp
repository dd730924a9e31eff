// The scene object layer: registration, parents, change marks, materials, property lookup and
// grid lines. The transforms and the camera rig are in TransformTest.cpp.
#include "scene/Object3D.h"
#include "tests/fixtures/NamedRows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testrows::PrintTo; // parameter rows print as their names

// Compares addresses only and never reads the object, so a caller may ask about one that has
// already been destroyed, as the freeing test below does.
bool Contains(const std::vector<TObject3D*>& list, const TObject3D* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Destroys four spheres in an order that differs from their creation, with one text alongside
// whose own list must stay as it was through every sphere removal.
TEST(SceneRegistration, ObjectsJoinTheirKindAndLeaveInAnyOrder)
{
    TScene scene;
    auto a = std::make_unique<TSphere>(scene);
    auto b = std::make_unique<TSphere>(scene);
    auto c = std::make_unique<TSphere>(scene);
    auto d = std::make_unique<TSphere>(scene);
    TText3D text(scene);
    ASSERT_EQ(scene.ObjectsOfKind(TObjectKind::Sphere).size(), 4u);
    ASSERT_EQ(scene.ObjectsOfKind(TObjectKind::Text3D).size(), 1u);

    // Removing from the middle moves the last one into the gap; its index must follow, or the
    // next removal would take out the wrong object.
    b.reset();
    // The list went from a b c d to a d c when b left, so d now sits at index 1, not 3. Removing
    // it by the old index would miss it; by the right one, c fills the gap and a c remains.
    d.reset();
    // Bound to the scene's own list, not to a snapshot: the size checks after the later resets
    // read it again and expect it to have shrunk.
    const auto& spheres = scene.ObjectsOfKind(TObjectKind::Sphere);
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_TRUE(Contains(spheres, a.get()));
    EXPECT_TRUE(Contains(spheres, c.get()));
    a.reset();
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0], c.get());
    c.reset();
    EXPECT_TRUE(spheres.empty());
    EXPECT_EQ(scene.ObjectsOfKind(TObjectKind::Text3D).size(), 1u);
}

// Freeing from the front while the last entry keeps filling the gap reorders the lists on nearly
// every step, so stored indexes are put to work hundreds of times, both in the scene's lists and
// in the parent's.
TEST(SceneRegistration, ManyObjectsFreedInCreationOrderLeaveNothingBehind)
{
    TScene scene;
    TDummy root(scene);
    std::vector<std::unique_ptr<TObject3D>> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(std::make_unique<TSphere>(scene, i % 2 ? &root : nullptr));
        objects.push_back(std::make_unique<TText3D>(scene, i % 3 ? &root : nullptr));
    }
    // Of 300 rounds, i % 2 is nonzero in 150, which gives the spheres under root, and i % 3 is
    // nonzero in 200, which gives the texts. The rest have no parent.
    EXPECT_EQ(root.Children().size(), 150u + 200u);
    for (auto& object : objects) {
        // Kept as an address to search for after the reset; it must not be dereferenced from then
        // on.
        const TObject3D* gone = object.get();
        object.reset();
        EXPECT_FALSE(Contains(scene.ObjectsOfKind(TObjectKind::Sphere), gone));
        EXPECT_FALSE(Contains(root.Children(), gone));
    }
    EXPECT_TRUE(scene.ObjectsOfKind(TObjectKind::Sphere).empty());
    EXPECT_TRUE(scene.ObjectsOfKind(TObjectKind::Text3D).empty());
    EXPECT_TRUE(root.Children().empty());
}

TEST(SceneParents, SetParentMovesTheChildBetweenBothLists)
{
    TScene scene;
    TDummy first(scene);
    TDummy second(scene);
    TSphere child(scene, &first);
    TSphere sibling(scene, &first);
    EXPECT_EQ(child.Parent(), &first);

    child.SetParent(&second);
    EXPECT_EQ(child.Parent(), &second);
    // Comparing the whole list shows both that the child has left and that its sibling stayed,
    // with no entry doubled.
    EXPECT_EQ(first.Children(), std::vector<TObject3D*>{&sibling});
    EXPECT_EQ(second.Children(), std::vector<TObject3D*>{&child});

    child.SetParent(nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_TRUE(second.Children().empty());
}

// The child is declared outside the inner block so that it outlives its parent. The parent's
// destructor has to clear the child's pointer, or the matrix below would be computed through a
// dead object.
TEST(SceneParents, DestroyingAParentFirstLeavesItsChildrenAtTheRoot)
{
    TScene scene;
    TSphere child(scene);
    {
        TDummy parent(scene);
        parent.Position.SetPoint(5, 0, 0);
        child.SetParent(&parent);
        child.Position.SetX(1);
    }
    EXPECT_EQ(child.Parent(), nullptr);
    // Under the parent at 5 the child's origin lay at 5 + 1 = 6. Losing the parent keeps the local
    // position and does not make up for the lost offset, so the origin is now at 1.
    EXPECT_FLOAT_EQ(child.AbsoluteMatrix().map(QVector3D(0, 0, 0)).x(), 1.0f);
}

// The hidden object is two levels up, so the answer has to come from the whole chain of parents
// and not just from the nearest one.
TEST(SceneParents, ChildrenAreHiddenWithTheirParent)
{
    TScene scene;
    TDummy grandparent(scene);
    TDummy parent(scene, &grandparent);
    TSphere child(scene, &parent);
    EXPECT_TRUE(child.VisibleInScene());
    grandparent.SetVisible(false);
    // The child's own flag is left alone, so showing the grandparent again needs no repair of the
    // objects below it.
    EXPECT_TRUE(child.Visible());
    EXPECT_FALSE(child.VisibleInScene());
}

// An emphasis Hidden takes the object and its children out of the scene whatever their Visible says;
// the others only change the colours they are drawn in.
TEST(SceneEmphasis, HiddenLeavesTheObjectAndItsChildrenOutAndTheOthersRecolour)
{
    TScene scene;
    TSphere sphere(scene);
    TDummy mark(scene, &sphere);
    sphere.SetEmphasis(TEmphasis::Hidden);
    EXPECT_TRUE(sphere.Visible());
    EXPECT_FALSE(sphere.VisibleInScene());
    EXPECT_FALSE(mark.VisibleInScene());
    // The first pass also proves that Hidden can be undone: the object comes straight from that
    // state, and its child must be back in the scene.
    for (const TEmphasis shown : {TEmphasis::Normal, TEmphasis::Highlighted, TEmphasis::Dimmed, TEmphasis::Muted}) {
        sphere.SetEmphasis(shown);
        EXPECT_TRUE(mark.VisibleInScene());
    }

    struct TRow {
        const char* Name;
        TAlphaColor Colour;
        TEmphasis Emphasis;
        TAlphaColor Expected;
    };
    // Channels round to the nearest value and alpha is never scaled. Dimmed: FF is 255 / 4 =
    // 63.75, so 40; 80 gives 20 and 40 gives 10. Highlighted black: 255 * 0.55 = 140.25, so 8C.
    // Muted white: 127.5 goes up to 80, where cutting off the fraction would give 7F.
    const TRow rows[] = {
        {"normal keeps", 0xFF2080C0, TEmphasis::Normal, 0xFF2080C0},
        {"hidden keeps", 0xFF2080C0, TEmphasis::Hidden, 0xFF2080C0},
        {"dimmed to a quarter, alpha kept", 0x80FF8040, TEmphasis::Dimmed, 0x80402010},
        {"highlighted 55 % towards white", 0xFF000000, TEmphasis::Highlighted, 0xFF8C8C8C},
        {"white stays white", 0xFFFFFFFF, TEmphasis::Highlighted, 0xFFFFFFFF},
        {"muted to a half, white too", 0xFFFFFFFF, TEmphasis::Muted, 0xFF808080},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(EmphasisedColor(row.Colour, row.Emphasis), row.Expected);
    }
}

// One repaint per batch: OnChanged runs on the first change only, until the view clears the marks.
TEST(SceneChanges, OnChangedRunsOnceUntilChangesAreCleared)
{
    TScene scene;
    TText3D label(scene);
    // Making the label has already marked the scene. Without this clearing, the first change below
    // would not count as the first and OnChanged would stay silent.
    scene.ClearChanges();
    int calls = 0;
    scene.OnChanged = [&] { ++calls; };
    const auto revision = scene.Revision();

    label.RotationAngle.SetY(10);
    label.RotationAngle.SetY(20);
    label.SetText("M31");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene.Changes(), unsigned(ChangeTransform | ChangeContent));
    // The revision counts every change, including the two for which OnChanged was not called, so
    // it can be used to tell states apart within one batch.
    EXPECT_EQ(scene.Revision(), revision + 3);

    // Clearing also arms the callback again: the next change is once more a first one and brings
    // the count to 2.
    scene.ClearChanges();
    label.Position.SetZ(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(scene.Changes(), unsigned(ChangeTransform));
}

// A second drawer (an off-screen picture) learns what changed since its own last frame, whether the
// view has cleared the marks meanwhile or not.
TEST(SceneChanges, ChangesSinceARevisionSurviveTheViewsClearing)
{
    TScene scene;
    TText3D label(scene);
    const auto start = scene.Revision();
    // The given revision itself is excluded: only changes made after it are reported, so a drawer
    // that is up to date gets 0.
    EXPECT_EQ(scene.ChangesSince(start), 0u);
    label.SetText("M31");
    const auto afterText = scene.Revision();
    label.Position.SetZ(1);
    scene.ClearChanges();
    EXPECT_EQ(scene.ChangesSince(start), unsigned(ChangeTransform | ChangeContent));
    // The text change happened at exactly this revision and so is left out; only the later move
    // remains.
    EXPECT_EQ(scene.ChangesSince(afterText), unsigned(ChangeTransform));
    EXPECT_EQ(scene.ChangesSince(scene.Revision()), 0u);
}

// A spin step turns the pivot and the labels: the marks by kind tell a drawer that no sphere
// moved without its reading one; a sphere moved, scaled, resized or given a parent, or a change of
// placement marked without its object, does.
TEST(SceneChanges, PlacementMarksByKindTellWhatMovedAndWhatTurned)
{
    TScene scene;
    TDummy pivot(scene);
    TSphere sphere(scene);
    TText3D label(scene);
    // Making the three objects has raised the revision already, so everything below is measured
    // against this point rather than against zero.
    const auto start = scene.Revision();
    pivot.RotationAngle.SetY(5);
    label.RotationAngle.SetY(5);
    EXPECT_EQ(scene.TurnedRevision(TObjectKind::Dummy), start + 1);
    EXPECT_EQ(scene.TurnedRevision(TObjectKind::Text3D), start + 2);
    // Only "not later than start" is required, because creation may have left marks of its own at
    // or before that revision.
    for (const TObjectKind kind : {TObjectKind::Sphere, TObjectKind::Text3D, TObjectKind::Dummy})
        EXPECT_LE(scene.MovedRevision(kind), start);
    EXPECT_LE(scene.TurnedRevision(TObjectKind::Sphere), start);

    // The rows run in order on the same sphere and their effects add up, so each must really
    // change something; setting a value the sphere already has would mark nothing. The last row
    // names no object, so it has to count as a move for spheres too.
    const struct {
        const char* Name;
        std::function<void()> Change;
    } moves[] = {
        {"position", [&] { sphere.Position.SetX(1); }},
        {"scale", [&] { sphere.Scale.SetPoint(2, 2, 2); }},
        {"box", [&] { sphere.SetDepth(3); }},
        {"parent", [&] { sphere.SetParent(&pivot); }},
        {"unattributed", [&] { scene.MarkChanged(ChangeTransform); }},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.Name);
        const auto turned = scene.TurnedRevision(TObjectKind::Sphere);
        move.Change();
        // Equal to the scene's newest revision means that this very change was recorded as a move.
        // The turned mark must stay where it was, since nothing rotated.
        EXPECT_EQ(scene.MovedRevision(TObjectKind::Sphere), scene.Revision());
        EXPECT_EQ(scene.TurnedRevision(TObjectKind::Sphere), turned);
    }
    sphere.RotationAngle.SetZ(30);
    EXPECT_EQ(scene.TurnedRevision(TObjectKind::Sphere), scene.Revision());
}

// Each setter marks its kind of change once, and setting the value the property already has
// marks nothing.
struct TSetterCase {
    const char* Name;
    std::function<void(TText3D&, TLightMaterialSource&)> Set;
    // The complete set of marks, compared for equality: a setter that also marks another kind
    // fails its row.
    unsigned Expected;
};

class SceneSetters : public ::testing::TestWithParam<TSetterCase> {};

// Runs the same setter twice. The first call must raise the revision by exactly one, even for
// SetPoint with its three coordinates, and the second must leave both the marks and the revision
// untouched.
TEST_P(SceneSetters, MarkTheirKindOfChangeOnlyWhenTheValueChanges)
{
    TScene scene;
    TLightMaterialSource material(scene);
    TText3D text(scene);
    // Drops the content marks left by making the two objects, which would otherwise be mixed with
    // those of the setter.
    scene.ClearChanges();
    const auto before = scene.Revision();
    GetParam().Set(text, material);
    EXPECT_EQ(scene.Changes(), GetParam().Expected);
    EXPECT_EQ(scene.Revision(), before + 1);

    scene.ClearChanges();
    GetParam().Set(text, material);
    EXPECT_EQ(scene.Changes(), 0u) << "setting the same value again";
    EXPECT_EQ(scene.Revision(), before + 1);
}

// Every row needs a value other than the property's initial one. Otherwise the first call would
// already be the one that changes nothing, and the check for one new revision would fail.
const TSetterCase SetterCases[] = {
    {"PositionX", [](TText3D& t, TLightMaterialSource&) { t.Position.SetX(3); }, ChangeTransform},
    {"PositionPoint", [](TText3D& t, TLightMaterialSource&) { t.Position.SetPoint(1, 2, 3); }, ChangeTransform},
    {"RotationZ", [](TText3D& t, TLightMaterialSource&) { t.RotationAngle.SetZ(90); }, ChangeTransform},
    {"ScaleY", [](TText3D& t, TLightMaterialSource&) { t.Scale.SetY(2); }, ChangeTransform},
    {"Width", [](TText3D& t, TLightMaterialSource&) { t.SetWidth(7); }, ChangeTransform},
    {"Height", [](TText3D& t, TLightMaterialSource&) { t.SetHeight(7); }, ChangeTransform},
    {"Depth", [](TText3D& t, TLightMaterialSource&) { t.SetDepth(7); }, ChangeTransform},
    {"Visible", [](TText3D& t, TLightMaterialSource&) { t.SetVisible(false); }, ChangeContent},
    {"Projection", [](TText3D& t, TLightMaterialSource&) { t.SetProjection(TProjection::Screen); },
     ChangeContent},
    {"MaterialSource", [](TText3D& t, TLightMaterialSource& m) { t.SetMaterialSource(&m); }, ChangeContent},
    {"Text", [](TText3D& t, TLightMaterialSource&) { t.SetText("NGC 224"); }, ChangeContent},
    {"FontSize", [](TText3D& t, TLightMaterialSource&) { t.SetFontSize(23); }, ChangeContent},
    {"FontStyle", [](TText3D& t, TLightMaterialSource&) { t.SetFontStyle(TFontStyle::Bold); }, ChangeContent},
    {"Sides", [](TText3D& t, TLightMaterialSource&) { t.SetSides(SideFront); }, ChangeContent},
    {"WordWrap", [](TText3D& t, TLightMaterialSource&) { t.SetWordWrap(false); }, ChangeContent},
    {"MaterialDiffuse", [](TText3D&, TLightMaterialSource& m) { m.SetDiffuse(0xFF8B0000); }, ChangeContent},
    {"MaterialShininess", [](TText3D&, TLightMaterialSource& m) { m.SetShininess(5); }, ChangeContent},
    {"OwnColor", [](TText3D& t, TLightMaterialSource&) { t.SetOwnColor(0xFF21918C); }, ChangeContent},
    {"Emphasis", [](TText3D& t, TLightMaterialSource&) { t.SetEmphasis(TEmphasis::Dimmed); }, ChangeContent},
};

// The row names become part of the test names, so GoogleTest needs them to be unique and made of
// letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Table, SceneSetters, ::testing::ValuesIn(SetterCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SceneChanges, MakingAndDestroyingObjectsAndMaterialsMarksContent)
{
    TScene scene;
    scene.ClearChanges();
    auto sphere = std::make_unique<TSphere>(scene);
    EXPECT_EQ(scene.Changes(), unsigned(ChangeContent));
    scene.ClearChanges();
    // Destruction has to mark content as well, or a view would keep showing the sphere until
    // something else changed.
    sphere.reset();
    EXPECT_EQ(scene.Changes(), unsigned(ChangeContent));
    scene.ClearChanges();
    auto material = std::make_unique<TLightMaterialSource>(scene, "Labels");
    EXPECT_EQ(scene.Materials(), std::vector<TLightMaterialSource*>{material.get()});
    material.reset();
    EXPECT_TRUE(scene.Materials().empty());
    EXPECT_EQ(scene.Changes(), unsigned(ChangeContent));
}

TEST(SceneMaterials, TextureIsTheMaterialsOwnCopy)
{
    TScene scene;
    TLightMaterialSource material(scene);
    // A picture over the caller's own buffer: the material must not keep pointing into it.
    std::vector<uchar> pixels(4 * 2 * 2, 0xFF);
    {
        // A QImage made this way borrows the buffer, and an ordinary copy of it still shares those
        // bytes. Only a deep copy passes the check after the buffer is overwritten.
        QImage picture(pixels.data(), 2, 2, QImage::Format_ARGB32);
        material.SetTexture(picture);
    }
    std::fill(pixels.begin(), pixels.end(), 0);
    // The buffer now holds zeros, so a material still pointing into it would read 0 here instead
    // of opaque white.
    EXPECT_EQ(material.Texture().pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(material.TextureRevision(), 1u);
    // A null image takes the texture away and still counts as a new revision, so whoever compares
    // revisions learns that it is gone.
    material.SetTexture(QImage());
    EXPECT_TRUE(material.Texture().isNull());
    EXPECT_EQ(material.TextureRevision(), 2u);
}

// The camera does not own its target and outlives it here; the pointer must become null rather
// than dangle.
TEST(SceneCamera, LosesItsTargetWhenTheTargetIsDestroyed)
{
    TScene scene;
    TCamera camera(scene);
    auto target = std::make_unique<TDummy>(scene);
    camera.SetTarget(target.get());
    target.reset();
    EXPECT_EQ(camera.Target(), nullptr);
}

TEST(SceneFloatProperties, EveryNameReadsAndWritesItsOwnValue)
{
    struct Named {
        const char* Name;
        std::function<float(const TObject3D&)> Read;
    };
    // Each reader uses the object's ordinary accessor, independent of the lookup under test, so a
    // name wired to the wrong value shows up. A property added to the lookup needs a row here to
    // be covered.
    const Named names[] = {
        {"Position.X", [](const TObject3D& o) { return o.Position.X(); }},
        {"Position.Y", [](const TObject3D& o) { return o.Position.Y(); }},
        {"Position.Z", [](const TObject3D& o) { return o.Position.Z(); }},
        {"RotationAngle.X", [](const TObject3D& o) { return o.RotationAngle.X(); }},
        {"RotationAngle.Y", [](const TObject3D& o) { return o.RotationAngle.Y(); }},
        {"RotationAngle.Z", [](const TObject3D& o) { return o.RotationAngle.Z(); }},
        {"Scale.X", [](const TObject3D& o) { return o.Scale.X(); }},
        {"Scale.Y", [](const TObject3D& o) { return o.Scale.Y(); }},
        {"Scale.Z", [](const TObject3D& o) { return o.Scale.Z(); }},
        {"Width", [](const TObject3D& o) { return o.Width(); }},
        {"Height", [](const TObject3D& o) { return o.Height(); }},
        {"Depth", [](const TObject3D& o) { return o.Depth(); }},
    };
    for (const auto& named : names) {
        SCOPED_TRACE(named.Name);
        // A fresh scene and object for each name, so that no 42.5 is left over from an earlier row
        // to upset the count below.
        TScene scene;
        TDummy object(scene);
        const auto* property = TObject3D::FindFloatProperty(named.Name);
        ASSERT_NE(property, nullptr);
        scene.ClearChanges();
        // 42.5 is exact in single precision, which allows plain equality, and it differs from the
        // starting value of every property listed.
        property->Set(object, 42.5f);
        EXPECT_EQ(named.Read(object), 42.5f);
        EXPECT_EQ(property->Get(object), 42.5f);
        EXPECT_EQ(scene.Changes(), unsigned(ChangeTransform));
        // No other property moved.
        int at42 = 0;
        for (const auto& other : names)
            at42 += other.Read(object) == 42.5f;
        // The one match is the property just set; a second would mean that two names share storage
        // or that a write spills over.
        EXPECT_EQ(at42, 1);
    }
    // Names match whole and with their case. A group without its axis is refused, and so is
    // Visible, which the object has but not as a float.
    for (const char* unknown : {"", "Position", "position.x", "Position.W", "Visible", "Opacity"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(TObject3D::FindFloatProperty(unknown), nullptr);
    }
}

// Offsets are in ascending order because they are compared with the lines index by index. Marked
// must be a subset of them: a value without a line of its own would go unchecked.
struct TGridCase {
    const char* Name;
    float Side;
    float Frequency;
    float Marks;
    std::vector<float> Offsets;
    std::vector<float> Marked;
};

class SceneGridLines : public ::testing::TestWithParam<TGridCase> {};

TEST_P(SceneGridLines, LieInsideTheSideAndMarkWholeMultiples)
{
    constexpr float OffsetTolerance = 1e-4f;
    const TGridCase& row = GetParam();
    TScene scene;
    TGrid3D grid(scene);
    grid.SetWidth(row.Side);
    grid.SetHeight(row.Side);
    grid.SetFrequency(row.Frequency);
    grid.SetMarks(row.Marks);
    const auto lines = grid.Lines();
    // Stops the test on a mismatch, since the loop below indexes the row's offsets by the number
    // of lines.
    ASSERT_EQ(lines.size(), row.Offsets.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lines[i].Offset, row.Offsets[i], OffsetTolerance);
        const auto isExpected = [&](float m) { return std::abs(m - row.Offsets[i]) < OffsetTolerance; };
        const bool marked = std::any_of(row.Marked.begin(), row.Marked.end(), isExpected);
        EXPECT_EQ(lines[i].Marked, marked);
    }
}

// Marks is a distance, not a count of lines. With Frequency 5 and Marks 4, a line is marked where
// its offset is a multiple of both, as 20 = 4 * 5; 5, 10 and 15 are not multiples of 4. Lines stay
// strictly inside half the side: side 2 ends at 0.9, while side 2.2 reaches 1 because its edge is
// at 1.1.
const TGridCase GridCases[] = {
    // The window's grids: no line on the edges at +-25, marks at 0 and +-20.
    {"Side50Frequency5Marks4", 50, 5, 4, {-20, -15, -10, -5, 0, 5, 10, 15, 20}, {-20, 0, 20}},
    // Steps that are not exact in binary still reach their multiples.
    {"TenthsMarkEveryHalf", 2, 0.1f, 0.5f,
     {-0.9f, -0.8f, -0.7f, -0.6f, -0.5f, -0.4f, -0.3f, -0.2f, -0.1f, 0,
      0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f},
     {-0.5f, 0, 0.5f}},
    {"ThirdsMarkEveryOne", 2.2f, 1.0f / 3, 1, {-1, -2.0f / 3, -1.0f / 3, 0, 1.0f / 3, 2.0f / 3, 1}, {-1, 0, 1}},
    {"SideSmallerThanAStep", 4, 5, 4, {0}, {0}},
    {"ZeroFrequencyDrawsNothing", 50, 0, 4, {}, {}},
    {"ZeroMarksMarksTheCentreOnly", 20, 5, 0, {-5, 0, 5}, {0}},
};

INSTANTIATE_TEST_SUITE_P(Table, SceneGridLines, ::testing::ValuesIn(GridCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace

namespace {

// A text longer than a label can usefully show is cut, whole characters only, and says so.
TEST(SceneTexts, ALongTextIsCutWithAnEllipsis)
{
    TScene scene;
    TText3D text(scene);
    const QChar ellipsis(0x2026);
    // It lies outside the 16-bit range, so QString stores it as a surrogate pair, and a cut
    // between the two units would leave half a character.
    const QString star = QString::fromUtf8("\xF0\x9F\x8C\x9F"); // two UTF-16 units
    // The limit counts UTF-16 units and leaves out the ellipsis, so a cut text may be one unit
    // longer than MaxTextLength. In the last row the pair takes up the units just before and just
    // after the limit; the cut steps back by one and keeps MaxTextLength - 1 letters.
    const struct {
        const char* What;
        QString Given;
        QString Kept;
    } cases[] = {
        {"at the limit", QString(TText3D::MaxTextLength, 'a'), QString(TText3D::MaxTextLength, 'a')},
        {"one over", QString(TText3D::MaxTextLength + 1, 'a'), QString(TText3D::MaxTextLength, 'a') + ellipsis},
        {"ten million", QString(10'000'000, 'n'), QString(TText3D::MaxTextLength, 'n') + ellipsis},
        {"a pair across the limit", QString(TText3D::MaxTextLength - 1, 'a') + star + "b",
         QString(TText3D::MaxTextLength - 1, 'a') + ellipsis},
    };
    for (const auto& [what, given, kept] : cases) {
        text.SetText(given);
        EXPECT_EQ(text.Text(), kept) << what;
    }
}

} // namespace
