// libFuzzer target: arbitrary bytes as a FITS file (header cards and table rows) through cfitsio,
// then turned into galaxies and a set.
#include "tests/fuzz/FuzzTableCommon.h"

#include "tables/FitsTableReader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const CatalogueTable table =
            ReadFitsTable(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.fits");
        fuzztables::CheckTable(table);
        fuzztables::CheckGalaxies(table);
    } catch (const TableError&) {
    }
    return 0;
}
