// The one error type of the catalogue: every failure (a file that cannot be opened, a bad number, a
// broken map description) is thrown as this, carrying the message the user sees and, where known,
// the file and the line at fault.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(const std::string& message, std::string file = {}, int line = 0)
        : std::runtime_error(message), FileName(std::move(file)), LineNumber(line)
    {
    }

    // The file at fault, empty when the message alone tells it.
    const std::string& File() const { return FileName; }
    // The 1-based line of File() at fault, 0 when no line is to blame.
    int Line() const { return LineNumber; }

    // The same message, placed at file and line unless it already names a file.
    CatalogueError PlacedAt(const std::string& file, int line) const
    {
        return FileName.empty() ? CatalogueError(what(), file, line) : *this;
    }

private:
    std::string FileName;
    int LineNumber = 0;
};
