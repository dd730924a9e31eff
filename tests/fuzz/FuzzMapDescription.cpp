// libFuzzer target: arbitrary bytes as a map description file, laid under a few fitted scenes and,
// where the result is small, cut out of a small picture.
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

// Cutting is exercised only up to this many pixels, to keep each run quick.
constexpr long long MaxCutPixels = 1 << 18;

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
        if (static_cast<long long>(layout.Rows) * layout.Columns <= MaxCutPixels) {
            const QImage picture = CutMapPicture(source, layout);
            Require(picture.width() == layout.Columns && picture.height() == layout.Rows);
        }
    }
    return 0;
}
