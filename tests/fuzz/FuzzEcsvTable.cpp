// libFuzzer target: arbitrary bytes as an ECSV table (the YAML header through yaml-cpp, after the
// reader's own checks of its size and depth), then turned into galaxies and a set.
#include "tests/fuzz/FuzzTableCommon.h"

#include "tables/EcsvReader.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const CatalogueTable table =
            ReadEcsvTable(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ecsv");
        fuzztables::Require(table.Format == TableFormat::Ecsv);
        fuzztables::CheckTable(table);
        fuzztables::CheckGalaxies(table);
    } catch (const TableError&) {
    }
    return 0;
}
