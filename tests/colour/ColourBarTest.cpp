// The colour bar picture: the ramp's ends in the map's end colours at any pixel ratio, ticks and
// texts beside it, and a size that follows the pixel ratio.
#include "colour/ColourBar.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Set NEBRIVANTA_COLOUR_TEST_OUTPUT to a folder to keep the pictures for a look.
void Keep(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("NEBRIVANTA_COLOUR_TEST_OUTPUT");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Pixels in a rectangle that are much brighter than the panel: text or tick marks.
int LightPixels(const QImage& picture, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(picture.pixel(x, y)) > 128;
    return count;
}

TColourBar DistanceBar()
{
    TColourBar bar;
    bar.Name = "Distance";
    bar.Unit = "Mpc";
    bar.Range = {3.2, 87.5};
    return bar;
}

TEST(ColourBar, RampEndsHaveTheMapsEndColoursAtEveryPixelRatio)
{
    for (const double ratio : {1.0, 1.5, 2.0}) {
        for (const TColourMap map : ColourMaps) {
            for (const bool flipped : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << ColourMapName(map) << " ratio " << ratio << " flipped " << flipped);
                TColourBar bar = DistanceBar();
                bar.Map = map;
                bar.Flipped = flipped;
                const TColourBarPicture result = ColourBarPicture(bar, ratio);
                const QImage& picture = result.Picture;
                const QRect& ramp = result.Ramp;
                ASSERT_TRUE(picture.rect().contains(ramp));
                EXPECT_EQ(picture.devicePixelRatio(), ratio);
                const TAlphaColor high = ColourMapColour(map, 1, flipped);
                const TAlphaColor low = ColourMapColour(map, 0, flipped);
                for (int x = ramp.left(); x <= ramp.right(); ++x) {
                    EXPECT_EQ(picture.pixel(x, ramp.top()), high);
                    EXPECT_EQ(picture.pixel(x, ramp.bottom()), low);
                }
                // Every row between: the map at the row's place, evenly from the top to the bottom.
                int offRows = 0;
                for (int row = 0; row < ramp.height(); ++row) {
                    const double place = 1.0 - double(row) / (ramp.height() - 1);
                    offRows += picture.pixel(ramp.center().x(), ramp.top() + row) !=
                               ColourMapColour(map, place, flipped);
                }
                EXPECT_EQ(offRows, 0);
                if (map == TColourMap::Viridis && !flipped)
                    Keep(picture, QStringLiteral("colour-bar-%1x").arg(ratio));
            }
        }
    }
}

TEST(ColourBar, TicksTitleAndValuesAreDrawnBesideTheRamp)
{
    const TColourBarPicture result = ColourBarPicture(DistanceBar(), 1);
    const QImage& picture = result.Picture;
    const QRect& ramp = result.Ramp;
    // The title above the ramp, the ticks and their values to its right, nothing bright below it.
    EXPECT_GT(LightPixels(picture, QRect(0, 0, picture.width(), ramp.top() - 8)), 40);
    EXPECT_GT(LightPixels(picture, QRect(ramp.right() + 1, ramp.top(), picture.width() - ramp.right() - 1,
                                         ramp.height())),
              60);
    // Ticks at 20, 40, 60 and 80 over 3.2 .. 87.5: a bright tick mark on each of their rows.
    for (const double tick : {20.0, 40.0, 60.0, 80.0}) {
        const int row = ramp.top() + qRound((1 - (tick - 3.2) / (87.5 - 3.2)) * (ramp.height() - 1));
        EXPECT_GT(qGray(picture.pixel(ramp.right() + 2, row)), 200) << tick;
    }
    // The panel is dark and translucent, so the bar reads over the scene.
    EXPECT_LT(qAlpha(picture.pixel(2, picture.height() / 2)), 255);
    EXPECT_LT(qGray(picture.pixel(2, picture.height() / 2)), 40);
}

TEST(ColourBar, ThePictureGrowsWithThePixelRatioAndKeepsItsLogicalSize)
{
    const TColourBarPicture single = ColourBarPicture(DistanceBar(), 1);
    const TColourBarPicture twice = ColourBarPicture(DistanceBar(), 2);
    EXPECT_EQ(twice.Ramp.height(), 2 * single.Ramp.height());
    EXPECT_EQ(twice.Ramp.width(), 2 * single.Ramp.width());
    const QSizeF logical = twice.Picture.deviceIndependentSize();
    EXPECT_NEAR(logical.width(), single.Picture.width(), 4);
    EXPECT_NEAR(logical.height(), single.Picture.height(), 2);
}

// Every galaxy with the same value: the ramp still shows the map, with that one value beside it.
TEST(ColourBar, ARangeOfOneValueDrawsTheRampAndThatValue)
{
    TColourBar bar = DistanceBar();
    bar.Range = {5, 5};
    const TColourBarPicture result = ColourBarPicture(bar, 1);
    ASSERT_FALSE(result.Picture.isNull());
    EXPECT_EQ(result.Picture.pixel(result.Ramp.center().x(), result.Ramp.top()), ColourMapColour(bar.Map, 1));
    const QRect besideRamp(result.Ramp.right() + 1, result.Ramp.top() - 8,
                           result.Picture.width() - result.Ramp.right() - 1, result.Ramp.height() + 16);
    EXPECT_GT(LightPixels(result.Picture, besideRamp), 10);
}

// Tick marks in every third of the ramp as drawn: a log scale over the Local Group's distances (once
// bunched in the top third), dates a fraction of a day apart, fluxes on a square-root scale.
TEST(ColourBar, EveryThirdOfTheRampHasATickMark)
{
    const struct {
        const char* Name;
        TValueScale Scale;
        TValueRange Range;
    } rows[] = {
        {"local group by distance, log", TValueScale::Log, {26.09, 9785}},
        {"julian dates", TValueScale::Linear, {2459000.1, 2459000.5}},
        {"fluxes, square root", TValueScale::SquareRoot, {1e-15, 1e-12}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TColourBar bar = DistanceBar();
        bar.Scale = row.Scale;
        bar.Range = row.Range;
        const TColourBarPicture result = ColourBarPicture(bar, 1);
        const QRect& ramp = result.Ramp;
        for (int third = 0; third < 3; ++third) {
            const int top = ramp.top() + third * ramp.height() / 3;
            const int bottom = ramp.top() + (third + 1) * ramp.height() / 3 - 1 + (third == 2);
            int marks = 0;
            for (int y = top; y <= bottom; ++y)
                marks += qGray(result.Picture.pixel(ramp.right() + 2, y)) > 200;
            EXPECT_GT(marks, 0) << "third " << third << " from the top";
        }
    }
}

} // namespace
