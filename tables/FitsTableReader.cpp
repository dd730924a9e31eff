// Reading a FITS table: cfitsio opens the bytes as a file in memory, finds the first table HDU and
// reads it column by column, scalar columns in blocks of rows.
#include "tables/FitsTableReader.h"
#include "catalogue/NumberText.h"
#include "catalogue/TextExcerpt.h"

#include <fitsio.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#if !defined(NEBRIVANTA_CFITSIO_SONAME)
#define NEBRIVANTA_CFITSIO_SONAME "libcfitsio.so.10" // Debian 12's
#endif

namespace {

// cfitsio brings some thirty-five libraries with it (curl, gnutls, Kerberos, LDAP...): linked, they
// were loaded and relocated at every start of the program, before main, for the few tables that
// are FITS. It is loaded when the first FITS table is read instead, and kept to the end. The
// functions are cfitsio's own (fitsio.h names them through macros, remapped below).
struct TFitsLibrary {
    decltype(&::ffclos) Close = nullptr;
    decltype(&::ffcmsg) ClearMessages = nullptr;
    decltype(&::ffomem) OpenMemory = nullptr;
    decltype(&::ffthdu) HduCount = nullptr;
    decltype(&::ffmahd) MoveToHdu = nullptr;
    decltype(&::ffgerr) StatusText = nullptr;
    decltype(&::ffgmsg) NextMessage = nullptr;
    decltype(&::ffgkys) KeyText = nullptr;
    decltype(&::ffgncl) ColumnCount = nullptr;
    decltype(&::ffgnrwll) RowCount = nullptr;
    decltype(&::ffghadll) HduAddresses = nullptr;
    decltype(&::ffgky) Key = nullptr;
    decltype(&::ffeqtyll) ColumnType = nullptr;
    decltype(&::ffgtclll) StoredColumnType = nullptr;
    decltype(&::ffgdesll) Descriptor = nullptr;
    decltype(&::ffgcf) ColumnWithNulls = nullptr;
    decltype(&::ffgcvs) TextColumn = nullptr;
    decltype(&::ffgcx) BitColumn = nullptr;
    decltype(&::ffgcv) Column = nullptr;
};

// The library, loaded on the first call; nullptr when it cannot be (the reason in loadError).
const TFitsLibrary* LoadedFits(std::string& loadError)
{
    static std::string error;
    static const TFitsLibrary* library = []() -> const TFitsLibrary* {
        void* handle = ::dlopen(NEBRIVANTA_CFITSIO_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = ::dlerror();
            error = reason ? reason : "not found";
            return nullptr;
        }
        static TFitsLibrary functions;
        bool complete = true;
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            if (!function) {
                complete = false;
                error = std::string("it lacks ") + name;
            }
        };
        find(functions.Close, "ffclos");
        find(functions.ClearMessages, "ffcmsg");
        find(functions.OpenMemory, "ffomem");
        find(functions.HduCount, "ffthdu");
        find(functions.MoveToHdu, "ffmahd");
        find(functions.StatusText, "ffgerr");
        find(functions.NextMessage, "ffgmsg");
        find(functions.KeyText, "ffgkys");
        find(functions.ColumnCount, "ffgncl");
        find(functions.RowCount, "ffgnrwll");
        find(functions.HduAddresses, "ffghadll");
        find(functions.Key, "ffgky");
        find(functions.ColumnType, "ffeqtyll");
        find(functions.StoredColumnType, "ffgtclll");
        find(functions.Descriptor, "ffgdesll");
        find(functions.ColumnWithNulls, "ffgcf");
        find(functions.TextColumn, "ffgcvs");
        find(functions.BitColumn, "ffgcx");
        find(functions.Column, "ffgcv");
        return complete ? &functions : nullptr;
    }();
    loadError = error;
    return library;
}

// Only ever called once LoadedFits has succeeded (FitsReader::Read checks it first).
const TFitsLibrary& Fits()
{
    std::string unused;
    // Dereferences without a test, so none of the macros below may be used before LoadedFits has
    // given a library. After the first call this costs little more than reading a static.
    return *LoadedFits(unused);
}

} // namespace

#undef fits_close_file
#undef fits_clear_errmsg
#undef fits_open_memfile
#undef fits_get_num_hdus
#undef fits_movabs_hdu
#undef fits_get_errstatus
#undef fits_read_errmsg
#undef fits_read_key_str
#undef fits_get_num_cols
#undef fits_get_num_rowsll
#undef fits_get_hduaddrll
#undef fits_read_key
#undef fits_get_eqcoltypell
#undef fits_get_coltypell
#undef fits_read_descriptll
#undef fits_read_colnull
#undef fits_read_col_str
#undef fits_read_col_bit
#undef fits_read_col
#define fits_close_file Fits().Close
#define fits_clear_errmsg Fits().ClearMessages
#define fits_open_memfile Fits().OpenMemory
#define fits_get_num_hdus Fits().HduCount
#define fits_movabs_hdu Fits().MoveToHdu
#define fits_get_errstatus Fits().StatusText
#define fits_read_errmsg Fits().NextMessage
#define fits_read_key_str Fits().KeyText
#define fits_get_num_cols Fits().ColumnCount
#define fits_get_num_rowsll Fits().RowCount
#define fits_get_hduaddrll Fits().HduAddresses
#define fits_read_key Fits().Key
#define fits_get_eqcoltypell Fits().ColumnType
#define fits_get_coltypell Fits().StoredColumnType
#define fits_read_descriptll Fits().Descriptor
#define fits_read_colnull Fits().ColumnWithNulls
#define fits_read_col_str Fits().TextColumn
#define fits_read_col_bit Fits().BitColumn
#define fits_read_col Fits().Column

namespace {

// Rows read at once from a scalar column.
constexpr LONGLONG RowsPerBlock = 4096;
// Headers and data alike are padded to whole records, so each HDU begins at a multiple of this
// size.
constexpr std::size_t RecordBytes = 2880;
// Elements of one vector cell; longer vectors are refused.
constexpr LONGLONG MaxVectorElements = 4096;

// A record of 2880 bytes holds 36 cards.
constexpr std::size_t CardBytes = 80;
// Headers longer than this many records are refused (a real table's header is a few records).
constexpr std::size_t MaxHeaderRecords = 1000;

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Reads a card's value as a whole number, leaving out the comment after a slash: " 2880 / bytes"
// gives 2880 and "-32" gives -32. An empty value, a lone sign, a quote or a decimal point gives
// nullopt, which CheckHeaders reports as an impossible size.
std::optional<long long> CardInteger(std::string_view value)
{
    value = Trimmed(value.substr(0, value.find('/')));
    if (value.empty() || value.size() > 19)
        return std::nullopt;
    long long number = 0;
    std::size_t i = value.front() == '+' || value.front() == '-' ? 1 : 0;
    if (i == value.size())
        return std::nullopt;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9')
            return std::nullopt;
        number = number * 10 + (value[i] - '0');
    }
    return value.front() == '-' ? -number : number;
}

// The text of a quoted card value ('It''s' gives It's), without its trailing spaces; nullopt for a
// value that is no string.
std::optional<std::string> CardString(std::string_view value)
{
    value = Trimmed(value);
    if (!value.starts_with('\''))
        return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == '\'') {
            if (i + 1 < value.size() && value[i + 1] == '\'') {
                text += '\'';
                ++i;
                continue;
            }
            break;
        }
        text += value[i];
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A real number as a card gives one: a finite value (1E400 is none), written as a number, not
// as a string.
bool IsFiniteCardNumber(std::string_view value)
{
    value = Trimmed(value.substr(0, value.find('/')));
    if (value.empty() || value.size() > 30)
        return false;
    std::string text(value);
    for (char& c : text)
        if (c == 'D' || c == 'd')
            c = 'E'; // FITS writes double-precision exponents with D
    const std::optional<double> number = ParseFloat(text);
    return number && std::isfinite(*number);
}

// Whether a TFORMn value begins as a column format does: a repeat count of digits (no sign), then a
// type letter of a binary or an ASCII table. The count may not be more bits than the file holds.
bool IsColumnFormat(std::string_view format, std::size_t fileBytes)
{
    std::size_t digits = 0;
    unsigned long long repeat = 0;
    while (digits < format.size() && format[digits] >= '0' && format[digits] <= '9') {
        repeat = repeat * 10 + static_cast<unsigned>(format[digits] - '0');
        if (++digits > 12)
            return false;
    }
    return digits < format.size() && std::string_view("LXBIJKAEDCMPQF").find(format[digits]) != std::string_view::npos &&
           repeat <= 8ull * fileBytes;
}

// Why a header card could make cfitsio misread or overrun its own fixed buffers, or empty when it is
// a card as the FITS standard has it: printable ASCII, a keyword of capitals, digits, "-" and "_",
// and a value that is a closed quoted string of at most 68 characters or a short number or logical.
// (cfitsio 4.2 copies an unquoted 70-character TTYPE value into a 70-byte buffer, and a TFORM into
// ten bytes, without checking.)
std::string CardProblem(std::string_view card)
{
    // Where char is signed, bytes from 128 up are negative and fail the first comparison; where it
    // is unsigned they fail the second.
    for (char c : card)
        if (c < 32 || c > 126)
            return "a header card holds a character that is not printable ASCII";
    const std::string_view keyword = Trimmed(card.substr(0, 8));
    // A blank keyword passes, as there is nothing to look at, but a space inside a keyword is
    // refused.
    for (char c : keyword)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return "a header card's keyword " + QuotedExcerpt(keyword) + " is not a FITS keyword";
    std::string_view value;
    // Cards without a value, such as END or an ordinary COMMENT, are done after the two checks
    // above. Reading card[8] needs at least nine characters; CheckHeaders pads a card to 80 before
    // it calls.
    if (card[8] == '=')
        value = card.substr(9);
    else if (keyword == "HIERARCH" && card.find('=') != std::string_view::npos)
        value = card.substr(card.find('=') + 1);
    else
        return {};
    value = Trimmed(value);
    if (value.starts_with('\'')) {
        // i walks the card while length counts characters of the value, a doubled quote being one:
        // for 'it''s' length ends at 4, with i on the closing quote.
        std::size_t length = 0;
        std::size_t i = 1;
        for (;; ++i, ++length) {
            if (i >= value.size())
                return "the value of " + QuotedExcerpt(keyword) + " is a string without its closing quote";
            if (value[i] == '\'') {
                if (i + 1 < value.size() && value[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                break;
            }
        }
        std::size_t content = length;
        while (content > 0 && value[content] == ' ')
            --content; // trailing spaces do not count
        // This can happen within an 80-character card: when the quote follows the "=" at once, 71
        // characters are left, and 69 of them may stand between the quotes.
        if (content > 68)
            return "the value of " + QuotedExcerpt(keyword) + " is longer than a FITS string may be";
        // Measured without the padding around it, so a one-letter format filled up with spaces
        // counts as one character; ten or more are refused.
        if (keyword.starts_with("TFORM") && Trimmed(value.substr(1, length)).size() > 9)
            return "the value of " + QuotedExcerpt(keyword) + " is longer than a column format may be";
        if (keyword.starts_with("TNULL") && Trimmed(value.substr(1, length)).size() > 19)
            return "the value of " + QuotedExcerpt(keyword) + " is longer than a null value may be";
        return {};
    }
    // Only the length up to the comment is judged here. Whether a size is a number at all is found
    // when CheckHeaders reads it with CardInteger.
    if (Trimmed(value.substr(0, value.find('/'))).size() > 30)
        return "the value of " + QuotedExcerpt(keyword) + " is neither a string nor a number";
    return {};
}

// Walks the HDUs as cfitsio will, header by header, and throws when a header holds a card that
// CardProblem refuses or sizes that cannot be true of a file this long. Past the end of the bytes
// there are no more HDUs.
void CheckHeaders(std::string_view bytes, const std::string& tablePath)
{
    if (!bytes.starts_with("SIMPLE  ="))
        throw TableError(QuotedText(tablePath) + " is not a FITS file: it does not begin with \"SIMPLE  =\"");
    std::size_t start = 0;
    int hdu = 0;
    while (start + RecordBytes <= bytes.size() + RecordBytes - 1 && start < bytes.size()) {
        ++hdu;
        const auto fail = [&](const std::string& why) {
            throw TableError(QuotedText(tablePath) + ", HDU " + std::to_string(hdu) +
                             ": the header is damaged: " + why);
        };
        long long bitpix = 8, naxis = 0, pcount = 0, gcount = 1, product = 1;
        bool ended = false;
        std::size_t position = start;
        for (std::size_t record = 0; !ended; ++record) {
            if (record == MaxHeaderRecords)
                fail("it has no END card in its first " + std::to_string(MaxHeaderRecords) + " records");
            if (position >= bytes.size())
                return; // a header cut off: cfitsio refuses it itself
            for (std::size_t card = 0; card < RecordBytes / CardBytes && !ended;
                 ++card, position += CardBytes) {
                if (position >= bytes.size())
                    fail("the file ends inside it");
                std::string text(bytes.substr(position, CardBytes));
                text.resize(CardBytes, ' ');
                if (const std::string problem = CardProblem(text); !problem.empty())
                    fail(problem);
                const std::string_view keyword = Trimmed(std::string_view(text).substr(0, 8));
                const std::string_view value = std::string_view(text).substr(9);
                const auto integer = [&] {
                    const std::optional<long long> number = CardInteger(value);
                    if (!number || *number < -64 ||
                        static_cast<unsigned long long>(std::llabs(*number)) > bytes.size() + 64)
                        fail("the value of " + QuotedExcerpt(keyword) + " is no size a file of " +
                             std::to_string(bytes.size()) + " bytes can have");
                    return *number;
                };
                if (keyword == "END") {
                    ended = true;
                } else if ((keyword == "XTENSION" || keyword == "SIMPLE") && position != start) {
                    // cfitsio would read on into the next HDU as this one's header, and find no table.
                    fail("it has no END card: the next HDU's header begins inside it, in its record " +
                         std::to_string(record + 1) + "; the file was damaged, write it again");
                } else if (keyword == "BITPIX") {
                    bitpix = integer();
                } else if (keyword == "NAXIS") {
                    naxis = integer();
                } else if (keyword.starts_with("NAXIS")) {
                    const long long size = integer();
                    if (size < 0)
                        fail("the value of " + QuotedExcerpt(keyword) + " is negative");
                    if (size != 0 && product > static_cast<long long>(bytes.size()) / size)
                        fail("its data would be larger than the file");
                    product *= size;
                } else if (keyword == "PCOUNT") {
                    pcount = integer();
                } else if (keyword == "GCOUNT") {
                    gcount = integer();
                } else if (keyword == "TFIELDS") {
                    // cfitsio makes room for this many columns before it reads one.
                    const std::optional<long long> count = CardInteger(value);
                    if (!count || *count < 0 || *count > 999)
                        fail("the value of \"TFIELDS\" is no number of columns (0 to 999): " +
                             QuotedExcerpt(Trimmed(value.substr(0, value.find('/')))));
                } else if (keyword == "THEAP" || keyword.starts_with("TBCOL")) {
                    if (integer() < 0)
                        fail("the value of " + QuotedExcerpt(keyword) + " is negative");
                } else if (keyword.starts_with("TFORM")) {
                    const std::optional<std::string> format = CardString(value);
                    if (!format || !IsColumnFormat(*format, bytes.size()))
                        fail("the value of " + QuotedExcerpt(keyword) + " is no column format: " +
                             QuotedExcerpt(Trimmed(value.substr(0, value.find('/')))));
                } else if (keyword.starts_with("TSCAL") || keyword.starts_with("TZERO")) {
                    // cfitsio takes a scale it cannot read as 1, and an offset as 0, saying nothing.
                    if (!IsFiniteCardNumber(value))
                        fail("the value of " + QuotedExcerpt(keyword) + " is no finite number: " +
                             QuotedExcerpt(Trimmed(value.substr(0, value.find('/')))));
                }
            }
            position = start + (record + 1) * RecordBytes;
        }
        if (naxis == 0)
            product = 0;
        const long long bytesPerValue = std::llabs(bitpix) / 8;
        if (pcount < 0 || gcount < 0 || bytesPerValue == 0)
            fail("its BITPIX, PCOUNT or GCOUNT cannot be true");
        const long double data = static_cast<long double>(bytesPerValue) * static_cast<long double>(gcount) *
                                 (static_cast<long double>(pcount) + static_cast<long double>(product));
        if (data > static_cast<long double>(bytes.size()))
            fail("its data would be larger than the file");
        start = position + (static_cast<std::size_t>(data) + RecordBytes - 1) / RecordBytes * RecordBytes;
    }
}

// How a column is kept: cfitsio's type code to read it with, the type of its values, and whether
// its cells are arrays.
struct ColumnPlan {
    int Type = 0;        // cfitsio's equivalent type (scaled columns as their scaled type)
    bool Variable = false;
    LONGLONG Repeat = 1; // elements of a fixed cell
    LONGLONG Width = 0;  // characters of each string
    bool StoresFloats = false; // the column holds floating-point numbers: NaN is its null, no TNULL
    ValueType Values = ValueType::Text;
    int ReadType = 0; // the cfitsio type code values are read as
};

// The type a numeric column's values are kept in, and the cfitsio type they are read as.
std::pair<ValueType, int> KeptType(int type)
{
    switch (type) {
    case TBYTE:
        return {ValueType::UInt8, TBYTE};
    case TSBYTE:
        return {ValueType::Int8, TSBYTE};
    case TSHORT:
        return {ValueType::Int16, TSHORT};
    case TUSHORT:
        return {ValueType::UInt16, TUSHORT};
    case TINT:
    case TLONG: // "J": 32 bits, whatever C's long is
        return {ValueType::Int32, TINT};
    case TUINT:
    case TULONG:
        return {ValueType::UInt32, TUINT};
    case TLONGLONG:
        return {ValueType::Int64, TLONGLONG};
    case TFLOAT:
        return {ValueType::Float32, TFLOAT};
    case TCOMPLEX:
        return {ValueType::ComplexFloat32, TCOMPLEX};
    case TDBLCOMPLEX:
        return {ValueType::ComplexFloat64, TDBLCOMPLEX};
    default: // TDOUBLE, and TULONGLONG as the nearest double
        return {ValueType::Float64, TDOUBLE};
    }
}

class FitsReader {
public:
    // cfitsio reads whole 2880-byte records. A file of whole records (as FITS files are) is handed
    // to it as it is; the bytes of any other are copied into a buffer padded with zeros to a whole
    // record, so that it never reads past them.
    FitsReader(std::string_view bytes, const std::string& tablePath, std::size_t maxBytes)
        : Bytes(bytes.size()), BufferSize((bytes.size() + RecordBytes - 1) / RecordBytes * RecordBytes),
          TablePath(tablePath), MaxBytes(maxBytes)
    {
        if (bytes.size() % RecordBytes == 0 && !bytes.empty()) {
            Data = bytes.data();
        } else {
            Buffer.assign(std::max<std::size_t>(BufferSize, RecordBytes), '\0');
            std::copy(bytes.begin(), bytes.end(), Buffer.begin());
            Data = Buffer.data();
        }
        Table.Path = tablePath;
        Table.Format = TableFormat::Fits;
    }

    ~FitsReader()
    {
        // Runs when Read throws as well. The closing status is dropped, because a destructor has
        // nobody to report it to.
        if (File != nullptr) {
            int status = 0;
            fits_close_file(File, &status);
        }
        // cfitsio keeps one list of messages for all files, so it is emptied for the next read.
        // Without the test, a file refused by CheckHeaders would have the library loaded here, or
        // a null one dereferenced.
        if (Loaded)
            fits_clear_errmsg();
    }

    CatalogueTable Read()
    {
        CheckHeaders(std::string_view(Data, Bytes), TablePath);
        std::string loadError;
        if (!LoadedFits(loadError))
            throw TableError(QuotedText(TablePath) + " cannot be read: FITS tables need the cfitsio library (" +
                             NEBRIVANTA_CFITSIO_SONAME + "), which could not be loaded: " + loadError);
        Loaded = true;
        int status = 0;
        // READONLY: cfitsio reads the buffer in place and never writes to it or grows it.
        void* buffer = const_cast<char*>(Data);
        std::size_t bufferSize = Buffer.empty() ? Bytes : BufferSize;
        fits_open_memfile(&File, "table.fits", READONLY, &buffer, &bufferSize, 0, nullptr, &status);
        Check(status, "cannot be opened as a FITS file");

        int hduCount = 0;
        fits_get_num_hdus(File, &hduCount, &status);
        Check(status, "cannot be read as a FITS file");
        for (int hdu = 1; hdu <= hduCount; ++hdu) {
            int type = 0;
            fits_movabs_hdu(File, hdu, &type, &status);
            Check(status, "HDU " + std::to_string(hdu) + " cannot be read");
            if (type == BINARY_TBL || type == ASCII_TBL) {
                Table.Hdu = hdu;
                Table.FormatText = type == BINARY_TBL ? "FITS binary table" : "FITS ASCII table";
                ReadTable();
                return std::move(Table);
            }
        }
        throw TableError(QuotedText(TablePath) + " holds no table: none of its " + std::to_string(hduCount) +
                         " HDUs is a binary or ASCII table");
    }

private:
    std::string Where() const
    {
        return QuotedText(TablePath) + (Table.Hdu > 0 ? ", HDU " + std::to_string(Table.Hdu) : "");
    }

    // Throws for a cfitsio failure, with cfitsio's own first message where it has one.
    void Check(int status, const std::string& what) const
    {
        if (status == 0)
            return;
        char text[FLEN_ERRMSG] = {};
        fits_get_errstatus(status, text);
        std::string reason = text;
        char detail[FLEN_ERRMSG] = {};
        // Takes the oldest message off cfitsio's list, the one nearest the cause. The others are
        // then cleared so that they cannot be quoted for a later failure.
        if (fits_read_errmsg(detail) && detail[0] != '\0')
            reason += " (" + std::string(detail) + ")";
        fits_clear_errmsg();
        throw TableError(Where() + ": " + what + ": " + reason);
    }

    std::string Keyword(const std::string& name)
    {
        char value[FLEN_VALUE] = {};
        // A status of its own, because an absent keyword is ordinary here and gives an empty text,
        // not an error. The message cfitsio leaves about it is cleared as well, or the next Check
        // would quote it as its reason.
        int status = 0;
        fits_read_key_str(File, name.c_str(), value, nullptr, &status);
        fits_clear_errmsg();
        if (status != 0)
            return {};
        std::string text = value;
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }

    ColumnPlan PlanOf(int column)
    {
        ColumnPlan plan;
        int status = 0;
        fits_get_eqcoltypell(File, column, &plan.Type, &plan.Repeat, &plan.Width, &status);
        int stored = 0;
        LONGLONG repeat = 0, width = 0;
        fits_get_coltypell(File, column, &stored, &repeat, &width, &status);
        Check(status, "column " + std::to_string(column) + " cannot be read");
        plan.Variable = plan.Type < 0;
        plan.Type = std::abs(plan.Type);
        stored = std::abs(stored);
        plan.StoresFloats = stored == TFLOAT || stored == TDOUBLE || stored == TCOMPLEX || stored == TDBLCOMPLEX;
        if (plan.Type == TSTRING)
            plan.Values = ValueType::Text;
        else if (plan.Type == TLOGICAL)
            plan.Values = ValueType::Boolean;
        else if (plan.Type == TBIT)
            plan.Values = ValueType::Bit;
        else
            std::tie(plan.Values, plan.ReadType) = KeptType(plan.Type);
        return plan;
    }

    static bool IsScalarNumber(const ColumnPlan& plan)
    {
        return !plan.Variable && plan.Repeat == 1 && plan.Type != TSTRING && plan.Type != TLOGICAL &&
               plan.Type != TBIT && plan.Type != TCOMPLEX && plan.Type != TDBLCOMPLEX;
    }

    // What the column's values take for all rows, at most.
    std::size_t BytesOf(const ColumnPlan& plan, LONGLONG rowCount) const
    {
        const auto rows = static_cast<std::size_t>(rowCount);
        const std::size_t flags = (rows + 7) / 8 * 2;
        if (plan.Variable)
            return rows * sizeof(std::uint32_t) + flags; // the elements are counted with the heap
        const auto repeat = static_cast<std::size_t>(std::max<LONGLONG>(plan.Repeat, 0));
        if (plan.Values == ValueType::Text)
            return rows * (repeat + repeat / std::max<std::size_t>(1, static_cast<std::size_t>(plan.Width)) +
                           sizeof(std::uint32_t)) +
                   flags;
        if (plan.Values == ValueType::Bit)
            return (rows * repeat + 7) / 8 + flags;
        return rows * repeat * ColumnValues::ElementBytes(plan.Values) + flags;
    }

    void ReadTable()
    {
        int status = 0;
        int columnCount = 0;
        LONGLONG rowCount = 0;
        fits_get_num_cols(File, &columnCount, &status);
        fits_get_num_rowsll(File, &rowCount, &status);
        Check(status, "the table's size cannot be read");
        if (columnCount < 0 || static_cast<std::size_t>(columnCount) > MaxTableColumns)
            throw TableError(Where() + ": the table has " + std::to_string(columnCount) +
                             " columns; the most a table may have is " + std::to_string(MaxTableColumns));
        if (rowCount < 0 || static_cast<unsigned long long>(rowCount) > MaxTableRows ||
            static_cast<unsigned long long>(rowCount) * static_cast<unsigned long long>(columnCount) >
                MaxTableCells)
            throw TableError(Where() + ": the table has " + std::to_string(rowCount) +
                             " rows, more than can be read: the limit is " + std::to_string(MaxTableRows) +
                             " rows and " + std::to_string(MaxTableCells) + " values");

        // The rows and the heap must lie within the file: a cut-off file is refused, not read as zeros.
        LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
        fits_get_hduaddrll(File, &headerStart, &dataStart, &dataEnd, &status);
        LONGLONG rowBytes = 0, heapBytes = 0;
        fits_read_key(File, TLONGLONG, "NAXIS1", &rowBytes, nullptr, &status);
        fits_read_key(File, TLONGLONG, "PCOUNT", &heapBytes, nullptr, &status);
        Check(status, "the table's size cannot be read");
        const long double needed = static_cast<long double>(dataStart) +
                                   static_cast<long double>(rowBytes) * static_cast<long double>(rowCount) +
                                   static_cast<long double>(heapBytes);
        if (rowBytes < 0 || heapBytes < 0 || needed > static_cast<long double>(Bytes))
            throw TableError(Where() + ": the file ends inside the table's data: it is " +
                             std::to_string(Bytes) + " bytes long, and its " + std::to_string(rowCount) +
                             " rows end beyond that");

        // What the values will take, known from the header: refused before any is read. Variable
        // arrays hold at most the heap's bytes, as texts or as values (a bit as a byte at most).
        std::vector<ColumnPlan> plans;
        std::size_t bytes = static_cast<std::size_t>(rowCount) * sizeof(int) + 8 * static_cast<std::size_t>(heapBytes);
        for (int column = 1; column <= columnCount; ++column) {
            plans.push_back(PlanOf(column));
            bytes += BytesOf(plans.back(), rowCount);
        }
        if (!Table.TakeBytes(bytes, MaxBytes))
            throw TableError(Where() + ": " + TooLargeText(MaxBytes));

        Table.Columns.resize(static_cast<std::size_t>(columnCount));
        for (LONGLONG row = 0; row < rowCount; ++row)
            Table.AddRow(static_cast<int>(row + 1));
        for (int column = 1; column <= columnCount; ++column) {
            TableColumn& meta = Table.Columns[static_cast<std::size_t>(column - 1)];
            const std::string number = std::to_string(column);
            meta.Name = Keyword("TTYPE" + number);
            if (meta.Name.empty())
                meta.Name = "column " + number;
            meta.Unit = Keyword("TUNIT" + number);
            meta.Ucd = Keyword("TUCD" + number);
            meta.Description = Keyword("TCOMM" + number);
        }
        // The table's celestial frame, as a WCS header declares it (RADECSYS is its older spelling).
        for (const char* system : {"RADESYS", "RADECSYS"})
            if (Table.Frame.System.empty())
                Table.Frame = {Keyword(system), Keyword("EQUINOX"), system};
        if (Table.Frame.Equinox.empty() && !Table.Frame.System.empty())
            Table.Frame.Equinox = Keyword("EPOCH");
        for (int column = 1; column <= columnCount; ++column)
            ReadColumn(column, plans[static_cast<std::size_t>(column - 1)], rowCount);
    }

    void ReadColumn(int column, const ColumnPlan& plan, LONGLONG rowCount)
    {
        TableColumn& meta = Table.Columns[static_cast<std::size_t>(column - 1)];
        if (IsScalarNumber(plan)) {
            meta.Kind = ColumnKind::Number;
            Table.Values.emplace_back(plan.Values, false);
            ReadScalarColumn(column, plan, rowCount);
            return;
        }
        meta.Kind = ColumnKind::Text;
        const bool fixedArray = !plan.Variable && plan.Type != TSTRING;
        Table.Values.emplace_back(plan.Values, plan.Variable || plan.Repeat != 1 || plan.Type == TSTRING,
                                  fixedArray ? static_cast<std::size_t>(plan.Repeat) : 0);
        for (LONGLONG row = 1; row <= rowCount; ++row) {
            LONGLONG count = plan.Repeat;
            if (plan.Variable) {
                LONGLONG offset = 0;
                int status = 0;
                fits_read_descriptll(File, column, row, &count, &offset, &status);
                CheckRow(status, row, column);
            }
            ReadVectorCell(column, plan, row, count);
        }
    }

    // Returns before any text is put together, since it is called for each row or block and the
    // message is wanted only on failure.
    void CheckRow(int status, LONGLONG row, int column) const
    {
        if (status == 0)
            return;
        Check(status, "row " + std::to_string(row) + ", column " +
                          QuotedExcerpt(Table.Columns[static_cast<std::size_t>(column - 1)].Name) +
                          " cannot be read");
    }

    template <class Number>
    static void AppendScalar(ColumnValues& values, Number value, bool missing)
    {
        values.AppendElements(&value, 1, missing);
    }

    // A block of rows of a scalar column, into its values. Floating-point columns are read as
    // they are (cfitsio would flag a NaN and an infinity alike as a null: the value tells which);
    // integer ones with their TNULL as a null.
    void ReadScalarColumn(int column, const ColumnPlan& plan, LONGLONG rowCount)
    {
        ColumnValues& values = Table.Values.back();
        std::vector<double> doubles;
        std::vector<LONGLONG> integers;
        std::vector<char> nulls;
        for (LONGLONG first = 1; first <= rowCount; first += RowsPerBlock) {
            const LONGLONG count = std::min(RowsPerBlock, rowCount - first + 1);
            const auto size = static_cast<std::size_t>(count);
            nulls.assign(size, 0);
            int anyNull = 0;
            int status = 0;
            const bool integer = plan.ReadType != TFLOAT && plan.ReadType != TDOUBLE;
            if (integer) {
                integers.assign(size, 0);
                fits_read_colnull(File, TLONGLONG, column, first, 1, count, integers.data(), nulls.data(),
                                  &anyNull, &status);
            } else if (plan.StoresFloats) {
                doubles.assign(size, 0);
                double noCheck = 0; // a null value of 0: cfitsio checks nothing
                fits_read_col(File, TDOUBLE, column, first, 1, count, &noCheck, doubles.data(), &anyNull,
                              &status);
            } else {
                doubles.assign(size, 0);
                fits_read_colnull(File, TDOUBLE, column, first, 1, count, doubles.data(), nulls.data(),
                                  &anyNull, &status);
            }
            CheckRow(status, first, column);
            for (std::size_t i = 0; i < size; ++i) {
                if (nulls[i] != 0) {
                    values.AppendBlank();
                    continue;
                }
                if (!integer) {
                    if (plan.Values == ValueType::Float32)
                        AppendScalar(values, static_cast<float>(doubles[i]), std::isnan(doubles[i]));
                    else
                        AppendScalar(values, doubles[i], std::isnan(doubles[i]));
                    continue;
                }
                const LONGLONG v = integers[i];
                switch (plan.Values) {
                case ValueType::UInt8:
                    AppendScalar(values, static_cast<std::uint8_t>(v), false);
                    break;
                case ValueType::Int8:
                    AppendScalar(values, static_cast<std::int8_t>(v), false);
                    break;
                case ValueType::Int16:
                    AppendScalar(values, static_cast<std::int16_t>(v), false);
                    break;
                case ValueType::UInt16:
                    AppendScalar(values, static_cast<std::uint16_t>(v), false);
                    break;
                case ValueType::Int32:
                    AppendScalar(values, static_cast<std::int32_t>(v), false);
                    break;
                case ValueType::UInt32:
                    AppendScalar(values, static_cast<std::uint32_t>(v), false);
                    break;
                default:
                    AppendScalar(values, static_cast<std::int64_t>(v), false);
                    break;
                }
            }
        }
    }

    void ReadVectorCell(int column, const ColumnPlan& plan, LONGLONG row, LONGLONG count)
    {
        ColumnValues& values = Table.Values.back();
        if (count < 0 || count > MaxVectorElements * (plan.Type == TSTRING ? 16 : 1))
            throw TableError(Where() + ", row " + std::to_string(row) + ", column " +
                             QuotedExcerpt(Table.Columns[static_cast<std::size_t>(column - 1)].Name) +
                             ": a value of " + std::to_string(count) + " elements is more than can be read");
        int status = 0;
        int anyNull = 0;
        const auto size = static_cast<std::size_t>(count);
        if (plan.Type == TSTRING) {
            std::string written;
            if (count > 0) {
                // A fixed string column holds repeat / width strings of width characters; a variable
                // one a single string of count characters.
                const LONGLONG length = plan.Width > 0 && plan.Width <= count ? plan.Width : count;
                const LONGLONG strings = std::max<LONGLONG>(1, count / length);
                std::vector<std::vector<char>> buffers(
                    static_cast<std::size_t>(strings),
                    std::vector<char>(static_cast<std::size_t>(length) + 1, '\0'));
                std::vector<char*> pointers;
                for (auto& buffer : buffers)
                    pointers.push_back(buffer.data());
                char empty[] = "";
                fits_read_col_str(File, column, row, 1, strings, empty, pointers.data(), &anyNull, &status);
                CheckRow(status, row, column);
                for (std::size_t i = 0; i < pointers.size(); ++i) {
                    std::string text(pointers[i]);
                    while (!text.empty() && text.back() == ' ')
                        text.pop_back();
                    if (i > 0)
                        written += ' ';
                    written += text;
                }
            }
            values.AppendText(written, written.empty());
            return;
        }
        if (plan.Type == TLOGICAL || plan.Type == TBIT) {
            std::vector<char> elements(size, 0), nulls(size, 0);
            if (count > 0 && plan.Type == TLOGICAL)
                fits_read_colnull(File, TLOGICAL, column, row, 1, count, elements.data(), nulls.data(),
                                  &anyNull, &status);
            else if (count > 0)
                fits_read_col_bit(File, column, row, 1, count, elements.data(), &status);
            CheckRow(status, row, column);
            if (plan.Type == TBIT) {
                std::vector<std::uint8_t> packed((size + 7) / 8, 0);
                for (std::size_t i = 0; i < size; ++i)
                    if (elements[i])
                        packed[i / 8] = static_cast<std::uint8_t>(packed[i / 8] | (0x80u >> (i % 8)));
                values.AppendBits(packed.data(), size, size == 0);
                return;
            }
            for (std::size_t i = 0; i < size; ++i)
                elements[i] = nulls[i] ? '\0' : elements[i] ? 'T' : 'F';
            values.AppendElements(elements.data(), size, size == 0 || (size == 1 && nulls[0]));
            return;
        }
        // Numbers as they are: a null element reads as its stored value (or a NaN).
        const std::size_t elementBytes = ColumnValues::ElementBytes(plan.Values);
        std::vector<char> elements(size * elementBytes, 0);
        if (count > 0) {
            char noCheck[16] = {}; // a null value of 0: cfitsio checks nothing
            fits_read_col(File, plan.ReadType, column, row, 1, count, noCheck, elements.data(), &anyNull, &status);
            CheckRow(status, row, column);
        }
        values.AppendElements(elements.data(), size, size == 0);
    }

    std::size_t Bytes; // the file's own length
    std::size_t BufferSize;
    std::vector<char> Buffer; // the file padded to whole records, where it is not
    const char* Data = nullptr;
    const std::string& TablePath;
    std::size_t MaxBytes;
    fitsfile* File = nullptr;
    bool Loaded = false; // cfitsio is loaded: its calls may be made
    CatalogueTable Table;
};

} // namespace

CatalogueTable ReadFitsTable(std::string_view bytes, const std::string& tablePath, std::size_t maxBytes)
{
    return FitsReader(bytes, tablePath, maxBytes).Read();
}
