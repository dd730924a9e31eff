// libFuzzer target: arbitrary bytes as a map description file, laid under a few fitted scenes and
// cut out of a small picture, up to the largest picture the preparation makes (the seeds
// near-limit-* reach it: 8000 and 8192 pixels a side, and 8193, which is refused).
#include "catalogue/BackgroundMap.h"
#include "catalogue/CatalogueError.h"

#include <QImage>

#include <cmath>
#include <cstdint>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Scenes of very different sizes and units: a grid of 25 kpc around the Sun, a single galaxy, a
// wide light-year scene off-centre, and a tiny astronomical-unit one.
constexpr SceneFitState Scenes[] = {
    {-10, 10, -10, 10, 0, 1, 2, kpc},
    {0, 0, 0, 0, 0, 0, 40, pc},
    {-1e6, 1e6, -3e5, 2e5, -5, 5, 2e-5, ly},
    {-0.001, 0.002, 0.5, 0.5005, 0, 0, 13333.333333333334, AU},
};


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QImage source = [] {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(1, 2, 3));
        return picture;
    }();

    BackgroundMapDescription description;
    try {
        description = ParseBackgroundMapDescription(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz-map.txt");
    } catch (const CatalogueError&) {
        return 0;
    }
    Require(description.Side >= 1);
    Require(std::isfinite(description.Scale) && description.Scale > 0);

    for (const SceneFitState& scene : Scenes) {
        BackgroundMapLayout layout;
        try {
            layout = ComputeBackgroundMapLayout(scene, description, "fuzz-map.txt");
        } catch (const CatalogueError&) {
            continue;
        }
        Require(layout.Rows >= 1 && layout.Rows <= MaxMapPictureSide);
        Require(layout.Columns >= 1 && layout.Columns <= MaxMapPictureSide);
        Require(layout.Padding >= 0 && layout.Padding <= MaxMapPictureSide);
        const QImage picture = CutMapPicture(source, layout);
        Require(picture.width() == layout.Columns && picture.height() == layout.Rows);
    }
    return 0;
}
