// libFuzzer target: arbitrary bytes as a VOTable (XML, FIELDs, TABLEDATA and base64 BINARY and
// BINARY2 streams), then turned into galaxies and a set.
#include "tests/fuzz/FuzzTableCommon.h"

#include "tables/VoTableReader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const CatalogueTable table =
            ReadVoTable(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.vot");
        fuzztables::CheckTable(table);
        fuzztables::CheckGalaxies(table);
    } catch (const TableError&) {
    }
    return 0;
}
