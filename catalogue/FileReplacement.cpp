// Replacing a file through an exclusively created temporary file beside it and a rename.
#include "catalogue/FileReplacement.h"

#include "catalogue/CatalogueError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another name is tried only when the chosen one is already taken; any other error ends the
// attempts at once.
constexpr int TemporaryNameTries = 16;

// "sets/a.txt" gives "sets", "a.txt" gives "." and "/a.txt" gives "/". Without the slash == 0
// case, a file in the root would get an empty folder name, which stat cannot find.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The generator is seeded once per thread, so threads share no state. The suffix only makes a
// clash unlikely; the exclusive open in the constructor is what detects one.
std::string RandomSuffix()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 12; ++i)
        suffix += Digits[generator() % 36];
    return suffix;
}

// The kind of a file that is not a regular one, for a message.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

} // namespace

std::string FileErrorReason(int error)
{
    switch (error) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file would be larger than this system allows";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case ENOENT: return "its folder does not exist";
    case ENOTDIR: return "a part of its path is not a folder";
    case ENAMETOOLONG: return "the name is too long";
    case EIO: return "the disk reported an input/output error";
    default: return std::strerror(error);
    }
}

// Descriptor and Temporary are set only just before the constructor returns. If it throws earlier,
// the destructor does not run, and there is no temporary file to remove yet.
FileReplacement::FileReplacement(std::string path, std::string what) : Path(std::move(path)), What(std::move(what))
{
    if (Path.empty())
        Fail("no file name was given");
    if (Path.ends_with('/'))
        Fail("the name ends in \"/\", so it names a folder, not a file");

    Replaced = Path;
    struct stat status {};
    // lstat looks at the link itself, where stat would follow it. When lstat fails, Replaced stays
    // as given and the stat below sorts out the reason.
    if (::lstat(Path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        // A link is written through: the file it leads to is replaced and the link stays.
        char* resolved = ::realpath(Path.c_str(), nullptr);
        if (!resolved)
            Fail("it is a symbolic link to a file that does not exist");
        // With the resolved path in Replaced, the temporary file lands beside the real file and
        // the rename hits that file instead of the link. realpath allocated the buffer, so it is
        // freed here.
        Replaced = resolved;
        std::free(resolved);
    }
    // ENOENT is the one failure let through: it means a new name, and Exists stays false so that
    // Commit() leaves the mode alone.
    if (::stat(Replaced.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            Fail("it is " + KindOf(status.st_mode) + "; only a regular file can be written");
        Exists = true;
        // Keeps the permission, set-ID and sticky bits and drops the file type: 0100644 becomes
        // 0644.
        Mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        FailWithErrno(errno);
    }

    const std::string folder = FolderOf(Replaced);
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0)
        FailWithErrno(errno);
    if (!S_ISDIR(folderStatus.st_mode))
        Fail("\"" + folder + "\" is not a folder");

    // Hidden, and short enough for any file system whatever the target's name.
    const std::string base = "." + FileNameOf(Replaced).substr(0, 200) + ".";
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        // For "sets/a.txt" this gives "sets/.a.txt.", twelve random characters and ".tmp"; the
        // name part is at most 218 bytes. The root folder is replaced by an empty text so that the
        // path does not begin with two slashes.
        const std::string candidate = (folder == "/" ? "" : folder) + "/" + base + RandomSuffix() + ".tmp";
        // A new file gets the umask's permissions; a replaced one its own bits, given at Commit().
        const int descriptor = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      Exists ? 0600 : 0666);
        if (descriptor >= 0) {
            Descriptor = descriptor;
            Temporary = candidate;
            return;
        }
        if (errno != EEXIST)
            FailWithErrno(errno);
    }
    FailWithErrno(EEXIST);
}

FileReplacement::~FileReplacement()
{
    Discard();
}

// Can be called repeatedly: the reset descriptor and the emptied name turn a second call into a
// no-op, so a failing method may call it before the destructor does. close and unlink can change
// errno, so callers save the error first.
void FileReplacement::Discard() noexcept
{
    if (Descriptor >= 0)
        ::close(Descriptor);
    Descriptor = -1;
    if (!Temporary.empty())
        ::unlink(Temporary.c_str());
    Temporary.clear();
}

void FileReplacement::Fail(const std::string& reason) const
{
    throw CatalogueError("Cannot write " + What + " \"" + Path + "\": " + reason, Path);
}

void FileReplacement::FailWithErrno(int error) const
{
    Fail(FileErrorReason(error));
}

// write may take only part of the bytes, so the loop drops what was taken and continues with the
// rest. After a failure the temporary file is gone and every later Write() is refused.
void FileReplacement::Write(std::string_view bytes)
{
    if (Descriptor < 0)
        Fail("it was already written");
    while (!bytes.empty()) {
        const ssize_t written = ::write(Descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A result of 0 for a non-empty request makes no progress and would repeat forever, so it
        // is reported as a full disk.
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            Discard();
            FailWithErrno(error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// pread takes its own offset and leaves the file position alone, so a Write() after this call
// still appends at the end. A read error throws but keeps the temporary file, which the destructor
// removes.
std::string FileReplacement::WrittenBytes() const
{
    if (Descriptor < 0)
        Fail("it was already written");
    std::string bytes;
    char buffer[1 << 16];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(Descriptor, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            FailWithErrno(errno);
        if (count == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

// The order matters: mode and content are settled and flushed before the rename, so the target's
// name never leads to content that has not been synced.
void FileReplacement::Commit()
{
    if (Descriptor < 0)
        Fail("it was already written");
    // The error arrives by value, so errno is read before Discard() can overwrite it.
    const auto failNow = [this](int error) {
        Discard();
        FailWithErrno(error);
    };
    if (Exists && ::fchmod(Descriptor, Mode) != 0)
        failNow(errno);
    // Written errors of a full disk or a network file system may only show here.
    if (::fsync(Descriptor) != 0)
        failNow(errno);
    // The member is cleared before closing so that Discard(), after a failed close, does not close
    // the same number again; by then it could belong to another file.
    const int descriptor = Descriptor;
    Descriptor = -1;
    if (::close(descriptor) != 0)
        failNow(errno);
    // Both names are in one folder, so the rename replaces the old file in a single step, and a
    // reader finds either the old content or the new.
    if (::rename(Temporary.c_str(), Replaced.c_str()) != 0)
        failNow(errno);
    Temporary.clear();
    // The rename itself on the disk; a folder that cannot be synced changes nothing already done.
    const int folder = ::open(FolderOf(Replaced).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// If Write() or Commit() throws, the destructor of file still runs and leaves no temporary file
// behind.
void ReplaceFile(const std::string& path, std::string_view bytes, const std::string& what)
{
    FileReplacement file(path, what);
    file.Write(bytes);
    file.Commit();
}
