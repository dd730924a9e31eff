// What a person sees after Render: the shown window's pixels, read back from the display, against
// the same set drawn at start-up. Sets of more than 100 galaxies go through the progress display,
// which holds the view's repaints while it runs; the view must be drawn whole afterwards.
#include "render/SceneView.h"
#include "tests/fixtures/ShownPixels.h"
#include "tests/fixtures/WindowUnderTest.h"
#include "tests/fixtures/ShownErrorMessages.h"

#include <map>

#include <gtest/gtest.h>

namespace {

using testpixels::DifferingShare;
using testpixels::ShownView;

// Pixels brighter than the black background.
long long LitPixels(const QImage& image)
{
    long long lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(row[x]) > 40;
    }
    return lit;
}

TEST(Repaint, RenderShowsEverySetAsStartUpDrewItWhateverCameBefore)
{
    ShownErrorMessages().clear();
    FixtureDirectory directory;
    FixtureSet small;
    small.Galaxies = FixtureGalaxies(3, "Red");
    FixtureSet hundredAndOne;
    hundredAndOne.Galaxies = FixtureGalaxies(101, "Yellow");
    FixtureSet full;
    full.Galaxies = FixtureGalaxies(5800, "Green");
    FixtureSet mapped = small;
    mapped.Map = "Map";
    directory.WriteSet("Small", small);
    directory.WriteSet("Hundred and One", hundredAndOne);
    directory.WriteSet("Full", full);
    directory.WriteSet("Mapped", mapped);
    directory.WriteFile("Broken.txt", "not a set");
    directory.WriteMap("Map", 64);

    // What start-up draws for each set.
    const QStringList big = {"Hundred and One", "Full"};
    std::map<QString, QImage> atStartUp;
    for (const QString& name : big) {
        directory.WriteList({name});
        auto form = OpenWindow(directory, true);
        atStartUp[name] = ShownView(*form);
        ASSERT_GT(LitPixels(atStartUp[name]), 10000) << name.toStdString();
    }

    // The same sets rendered from the selector, after a small set, a set with a map, a failed read
    // and with the spin running.
    directory.WriteList({"Small", "Hundred and One", "Full", "Mapped", "Broken"});
    auto form = OpenWindow(directory, true);
    const struct {
        const char* Before;
        int BeforeIndex;
        bool Spin;
    } paths[] = {{"Small", 0, false}, {"Mapped", 3, false}, {"Broken", 4, false}, {"Small", 0, true}};
    for (const auto& path : paths) {
        for (int index = 0; index < big.size(); ++index) {
            SCOPED_TRACE(std::string(path.Before) + (path.Spin ? " with the spin" : "") + ", then " +
                         big[index].toStdString());
            RenderSetAt(*form, path.BeforeIndex);
            if (path.Spin) {
                QTest::mouseClick(form->BnStartAnimation, Qt::LeftButton);
                QTest::qWait(200);
            }
            RenderSetAt(*form, 1 + index);
            EXPECT_LT(DifferingShare(ShownView(*form), atStartUp[big[index]]), 0.001);
        }
    }
    EXPECT_EQ(ShownErrorMessages().size(), 2); // the broken set, each time
}

} // namespace
