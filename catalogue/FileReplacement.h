// The one way the programs write a file: the new content goes to a temporary file of its own in the
// target's folder, and only once it is whole and on the disk does it take the target's place, so a
// failure never leaves a half-written file and nothing is written through a name planted beside the
// target. POSIX and standard C++ only.
#pragma once

#include <string>
#include <string_view>

// Replaces the file at a path, whole or not at all.
//
// The constructor settles what is replaced and makes the temporary file: a regular file or a new
// name is replaced itself; a symbolic link to a regular file is followed (its target is replaced,
// the link stays); a folder, a named pipe, a device, a socket, a link to a missing file and a name
// ending in "/" are refused. The temporary file is created exclusively, never through a link, with
// a random name beside the file to be replaced. Commit() flushes it to the disk, gives it the
// replaced file's permission bits (a new file gets the umask's) and renames it over that file.
// Every failure throws CatalogueError with a message in the user's terms that names the path as
// given ("Cannot write the set file "x.txt": the disk is full"), and the temporary file is removed
// on every failure and by the destructor unless Commit() succeeded.
class FileReplacement {
public:
    // path: bytes as the file system knows the name; what: how messages name the file ("the set file").
    FileReplacement(std::string path, std::string what);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends bytes to the temporary file.
    void Write(std::string_view bytes);
    // What the temporary file holds now, read back from the disk's copy.
    std::string WrittenBytes() const;
    void Commit();

    // The file that Commit() replaces: the path given, or the file a link given leads to.
    const std::string& ReplacedPath() const { return Replaced; }

private:
    [[noreturn]] void Fail(const std::string& reason) const;
    [[noreturn]] void FailWithErrno(int error) const;
    void Discard() noexcept;

    std::string Path;      // as given
    std::string What;      // "the set file", "the picture"
    std::string Replaced;  // the file replaced
    std::string Temporary; // empty once renamed or removed
    int Descriptor = -1;
    bool Exists = false;   // Replaced exists: its mode is kept
    unsigned Mode = 0;     // its permission bits
};

// Writes bytes to path through a FileReplacement.
void ReplaceFile(const std::string& path, std::string_view bytes, const std::string& what);

// The reason of a failed file operation in the user's terms ("the disk is full").
std::string FileErrorReason(int error);
