// What a person sees after Render: the shown window's pixels, read back from the display, against
// the same set drawn at start-up. Sets of more than 100 galaxies go through the progress display,
// which holds the view's repaints while it runs; the view must be drawn whole afterwards.
#include "render/SceneView.h"
#include "tests/viewer/fixtures/WindowUnderTest.h"
#include "tests/viewer/ShownErrorMessages.h"

#include <QElapsedTimer>
#include <QScreen>

#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

namespace {

// The 3D view's part of the window (below the toolbar strip, whose focus marks and progress
// display differ between the two ways of getting there), as the display shows it, once two reads
// in a row agree.
QImage ShownView(TForm1& form)
{
    const QRect area(0, 100, form.width(), form.height() - 100);
    QImage last;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QTest::qWait(150);
        QImage now = form.screen()->grabWindow(form.winId()).toImage().copy(area);
        if (now == last)
            break;
        last = std::move(now);
    }
    return last.convertToFormat(QImage::Format_RGB32);
}

// Share of pixels that differ by more than a few levels in any channel.
double DifferingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    long long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(qRed(rowA[x]) - qRed(rowB[x])) > 8 || std::abs(qGreen(rowA[x]) - qGreen(rowB[x])) > 8 ||
                std::abs(qBlue(rowA[x]) - qBlue(rowB[x])) > 8)
                ++differing;
        }
    }
    return double(differing) / double(a.width() * a.height());
}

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
