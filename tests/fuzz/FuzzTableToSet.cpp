// libFuzzer target: arbitrary bytes as a catalogue table through nebrivanta-make-set's conversion:
// read by the tables library as a delimited table, turned into a set, written as set text and read
// back with the set reader. The first byte chooses the options (skipping bad rows, the data system, the units), the
// rest is the table. A refusal is fine; a set that was made must read back as it was written.
#include "catalogue/CatalogueError.h"
#include "catalogue/GalaxySetReader.h"
#include "tables/DelimitedText.h"
#include "catalogue/GalaxySetWriter.h"
#include "tools/TableToSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Stops the run on a broken promise; libFuzzer saves the input that did it.
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

MakeSetOptions OptionsFrom(std::uint8_t choice)
{
    MakeSetOptions options;
    options.SkipBadRows = (choice & 1) != 0;
    if (choice & 2)
        options.RightAscensionUnit = (choice & 4) ? AngleUnitMark::Hours : AngleUnitMark::Degrees;
    if (choice & 8)
        options.DataSystem = static_cast<CoordinateSystem>((choice >> 4) % 3);
    if (choice & 64)
        options.DisplaySystem = static_cast<CoordinateSystem>((choice >> 4) % 3);
    options.NoClass = (choice & 128) != 0;
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const MakeSetOptions options = OptionsFrom(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    TableConversion conversion;
    try {
        const CatalogueTable table = ReadDelimitedText(text, "fuzz.csv");
        Require(table.Rows.size() <= MaxTableRows);
        for (const TableRecord& row : table.Rows)
            Require(row.Cells.size() == table.Columns.size());
        conversion = TableToSet(table, "fuzz", options);
    } catch (const TableError&) {
        return 0;
    } catch (const MakeSetError&) {
        return 0;
    }
    const SetFileContents& contents = conversion.Contents;
    Require(!contents.Galaxies.empty() && contents.Galaxies.size() <= static_cast<std::size_t>(GalaxyCapacity));

    const std::string written = GalaxySetText(contents);
    const auto set = std::make_unique<GalaxySet>();
    try {
        ReadGalaxySetFromText(written, "fuzz.txt", "./", *set);
    } catch (const CatalogueError&) {
        Require(false); // made, but not readable
    }
    Require(set->GalaxyCount == static_cast<int>(contents.Galaxies.size()));
    Require(set->LegendCount == static_cast<int>(contents.Legend.size()));
    for (std::size_t i = 0; i < contents.Galaxies.size(); ++i) {
        Require(set->Names[i] == contents.Galaxies[i].Name);
        Require(set->RecordsAsRead[i].FirstAngle == contents.Galaxies[i].FirstAngle);
    }
    return 0;
}
