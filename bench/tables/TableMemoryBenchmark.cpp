// Writes each table, reads it in a child process (fork) and takes the child's peak resident memory
// (getrusage), so that one reading's memory does not hide another's. Prints each peak, then the
// largest as the figure table_250mb_peak_mb against its budget of 700 MB.
#include "tables/CatalogueTable.h"

#include <QByteArray>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double BudgetMegabytes = 700;
// Used by the BINARY2 and FITS writers; the TABLEDATA file takes its size from the cell limit
// instead.
constexpr std::size_t TargetFileBytes = 265'000'000;

void WriteFile(const std::string& path, const std::function<void(std::ofstream&)>& write)
{
    // The stream closes when this returns, so the file is complete before main takes its size and
    // the child reads it.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    write(file);
}

// A BINARY2 stream of rows of one array field of rowBytes bytes each, enough rows for the file to
// be about TargetFileBytes; badAtEnd puts a character that is no base64 at its end.
void WriteBinary2(std::ofstream& file, const std::string& field, std::size_t rowBytes, bool badAtEnd)
{
    file << "<?xml version=\"1.0\"?>\n<VOTABLE version=\"1.4\"><RESOURCE><TABLE>\n" << field
         << "\n<DATA><BINARY2><STREAM encoding=\"base64\">\n";
    // Base64 turns 3 bytes into 4 characters, hence the 3/4, and each row carries one flag byte
    // before its data. With rowBytes 199 that is 198,750,000 / 200 = 993,750 rows, unless
    // MaxTableRows is lower.
    const std::size_t rows = std::min<std::size_t>(MaxTableRows, TargetFileBytes * 3 / 4 / (rowBytes + 1));
    // Rows in groups of three bytes' worth, so that each group's base64 stands alone.
    QByteArray group;
    for (std::size_t row = 0; row < rows; ++row) {
        group.append('\0'); // no null flag
        for (std::size_t i = 0; i < rowBytes; ++i)
            group.append(static_cast<char>((row + i) * 37));
        if (group.size() >= 3 * 4096 || row + 1 == rows) {
            // Only a multiple of three bytes encodes without '=' padding, which may stand only at
            // the very end of the stream. With 200-byte rows a group is written at 62 rows: 12,400
            // bytes, of which 12,399 go out and one stays for the next group. The last row flushes
            // whatever is left, padded if need be.
            const qsizetype whole = row + 1 == rows ? group.size() : group.size() / 3 * 3;
            file << group.left(whole).toBase64().toStdString() << "\n";
            group.remove(0, whole);
        }
    }
    // The bad characters follow all the rows, so the whole stream before them is good base64.
    if (badAtEnd)
        file << "!!!!\n";
    file << "</STREAM></BINARY2></DATA></TABLE></RESOURCE></VOTABLE>\n";
}

void WriteTableData(std::ofstream& file)
{
    constexpr int Columns = 10;
    file << "<?xml version=\"1.0\"?>\n<VOTABLE version=\"1.4\"><RESOURCE><TABLE>\n";
    for (int c = 0; c < Columns; ++c)
        file << "<FIELD name=\"c" << c << "\" datatype=\"char\" arraysize=\"16\"/>\n";
    file << "<DATA><TABLEDATA>\n";
    // As many rows as the cell limit allows. Each row takes 260 bytes: ten cells of 16 characters
    // with 9 of tags, and 10 for the row's own tags and line end.
    const std::size_t rows = MaxTableCells / Columns;
    std::string row;
    for (std::size_t r = 0; r < rows; ++r) {
        row = "<TR>";
        for (int c = 0; c < Columns; ++c) {
            // Sixteen characters, G and C with seven digits each, and the terminating null.
            char text[17];
            std::snprintf(text, sizeof text, "G%07zuC%07d", r, c);
            row += "<TD>";
            row += text;
            row += "</TD>";
        }
        row += "</TR>\n";
        file << row;
    }
    file << "</TABLEDATA></DATA></TABLE></RESOURCE></VOTABLE>\n";
}

// An 80-character FITS header card: the keyword padded to 8 characters, then "= " and the value.
// The final resize pads with spaces, and would cut a longer card.
std::string Card(const std::string& keyword, const std::string& value)
{
    std::string card = keyword;
    card.resize(8, ' ');
    card += "= " + value;
    card.resize(80, ' ');
    return card;
}

// Right-aligns the value in 20 characters, so that on a card it ends in column 30, as FITS fixed
// format asks: 512 becomes 17 spaces and "512".
std::string Number(long long value)
{
    std::string text = std::to_string(value);
    return std::string(20 - std::min<std::size_t>(20, text.size()), ' ') + text;
}

void WriteHeader(std::ofstream& file, std::vector<std::string> cards)
{
    std::string end = "END";
    end.resize(80, ' ');
    cards.push_back(end);
    std::string header;
    for (const std::string& card : cards)
        header += card;
    // FITS headers fill whole blocks of 2880 bytes, padded with spaces: 11 cards make 880 bytes,
    // rounded up to 2880.
    header.resize((header.size() + 2879) / 2880 * 2880, ' ');
    file << header;
}

void WriteFitsBits(std::ofstream& file)
{
    constexpr long long RowBytes = 512; // 4096X
    const long long rows = static_cast<long long>(TargetFileBytes) / RowBytes;
    // Replacing the last character of the number field puts the logical T in column 30. NAXIS 0
    // means no data here, so the table extension follows at once.
    WriteHeader(file, {Card("SIMPLE", Number(0).replace(19, 1, "T")), Card("BITPIX", Number(8)), Card("NAXIS", Number(0)),
                       Card("EXTEND", Number(0).replace(19, 1, "T"))});
    WriteHeader(file, {Card("XTENSION", "'BINTABLE'"), Card("BITPIX", Number(8)), Card("NAXIS", Number(2)),
                       Card("NAXIS1", Number(RowBytes)), Card("NAXIS2", Number(rows)), Card("PCOUNT", Number(0)),
                       Card("GCOUNT", Number(1)), Card("TFIELDS", Number(1)), Card("TTYPE1", "'flags'"),
                       Card("TFORM1", "'4096X'")});
    std::string row(RowBytes, '\0');
    for (long long r = 0; r < rows; ++r) {
        for (long long i = 0; i < RowBytes; ++i)
            row[static_cast<std::size_t>(i)] = static_cast<char>((r + i) * 37);
        file << row;
    }
    const long long data = rows * RowBytes;
    // The data is also padded to a whole block: 517,578 rows make 264,999,936 bytes, 2496 past a
    // block's end, so 384 zeros follow. The outer remainder gives 0 rather than 2880 when the data
    // already fits.
    file << std::string(static_cast<std::size_t>((2880 - data % 2880) % 2880), '\0');
}

struct Case {
    const char* Name;
    const char* FileName;
    std::function<void(std::ofstream&)> Write;
};

// The child's peak resident memory in MB, or a negative number when the child failed.
double PeakOfReading(const std::string& path, bool refusalExpected)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Exit code 0 means the reading ended as expected, whether in a table or a refusal; 2
        // means the opposite happened.
        int code = 0;
        try {
            const CatalogueTable table = ReadCatalogueTable(path);
            std::printf("  read %zu rows of %zu columns, %.1f MB of values\n", table.RowCount(), table.Columns.size(),
                        static_cast<double>(table.HeldBytes()) / (1 << 20));
            code = refusalExpected ? 2 : 0;
        } catch (const TableError& error) {
            std::printf("  refused: %.200s\n", error.what());
            code = refusalExpected ? 0 : 2;
        }
        // _Exit flushes no streams and runs no exit handlers, so the child's lines must be flushed
        // by hand.
        std::fflush(stdout);
        std::_Exit(code);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child alone, where RUSAGE_CHILDREN would give the largest of
    // all children so far. A child ended by a signal, as by an uncaught exception, counts as
    // failed too.
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

} // namespace

int main()
{
    // mkdtemp writes the final name into this array and returns a pointer to it, so it must be
    // writable and outlive folder.
    char folderTemplate[] = "/tmp/nebrivanta-bench-tables-XXXXXX";
    const char* folder = ::mkdtemp(folderTemplate);
    if (folder == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // The row size passed must match the declared field: 1592 bits are 199 bytes, 50 floats are
    // 200.
    const Case cases[] = {
        {"BINARY2 bit arrays", "bits.vot",
         [](std::ofstream& f) { WriteBinary2(f, "<FIELD name=\"b\" datatype=\"bit\" arraysize=\"1592\"/>", 199, false); }},
        {"BINARY2 unsigned byte arrays", "bytes.vot",
         [](std::ofstream& f) { WriteBinary2(f, "<FIELD name=\"u\" datatype=\"unsignedByte\" arraysize=\"199\"/>", 199, false); }},
        {"BINARY2 float arrays", "floats.vot",
         [](std::ofstream& f) { WriteBinary2(f, "<FIELD name=\"f\" datatype=\"float\" arraysize=\"50\"/>", 200, false); }},
        {"BINARY2 stream that is no base64", "bad-base64.vot",
         [](std::ofstream& f) { WriteBinary2(f, "<FIELD name=\"f\" datatype=\"float\" arraysize=\"50\"/>", 200, true); }},
        {"FITS 4096X column", "bits.fits", WriteFitsBits},
        {"TABLEDATA of 10 million 16-character cells", "cells.vot", WriteTableData},
    };
    double largest = 0;
    bool failed = false;
    for (const Case& c : cases) {
        const std::string path = std::string(folder) + "/" + c.FileName;
        WriteFile(path, c.Write);
        std::ifstream size(path, std::ios::binary | std::ios::ate);
        std::printf("%s: %.0f MB file\n", c.Name, static_cast<double>(size.tellg()) / 1e6);
        // Text still buffered at the fork would be copied into the child and printed twice.
        std::fflush(stdout);
        const double peak = PeakOfReading(path, std::string(c.FileName) == "bad-base64.vot");
        // Removed before the next case, so that only one of these large files is on disk at a
        // time.
        std::remove(path.c_str());
        if (peak < 0) {
            std::printf("  the reading did not end as it should\n");
            // The remaining cases still run, but the figure is then withheld and the exit code is
            // 1.
            failed = true;
            continue;
        }
        std::printf("  peak %.1f MB\n", peak);
        largest = std::max(largest, peak);
    }
    ::rmdir(folder);
    if (failed) {
        std::fprintf(stderr, "figure table_250mb_peak_mb not measured: a reading failed\n");
        return 1;
    }
    std::printf("figure table_250mb_peak_mb %.1f MB budget <= %.0f %s\n", largest, BudgetMegabytes,
                largest <= BudgetMegabytes ? "ok" : "over");
    return 0;
}
