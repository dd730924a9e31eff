// Replacing a file whole through a temporary file beside it: what is written through, what is
// refused, what is kept, and that nothing is left behind when a write fails.
#include "catalogue/CatalogueError.h"
#include "catalogue/FileReplacement.h"
#include "catalogue/TextLineReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class FileReplacementTest : public ::testing::Test {
public:
    std::string Path(const std::string& name) const { return Folder.path().toStdString() + "/" + name; }

    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // bytes can be read as soon as this returns.
    void WriteText(const std::string& name, const std::string& text) const
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    std::string Content(const std::string& name) const { return ReadFileBytes(Path(name)); }

    unsigned ModeOf(const std::string& name) const
    {
        // stat follows links, so for a link this gives the target's mode. The check is an EXPECT
        // because the ASSERT macros cannot be used in a function that returns a value.
        struct stat status {};
        EXPECT_EQ(::stat(Path(name).c_str(), &status), 0);
        // The mask drops the file type and keeps the permission, set-id and sticky bits.
        return status.st_mode & 07777;
    }

    // The folder's entries, hidden ones included: no temporary file may stay behind.
    QStringList Entries() const
    {
        return QDir(Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }

    // GoogleTest builds a new fixture for each test, so tests never share this folder;
    // QTemporaryDir deletes it with its contents at the end.
    QTemporaryDir Folder;
};

TEST_F(FileReplacementTest, WritesAndReplacesKeepingPermissions)
{
    ReplaceFile(Path("new.txt"), "first", "the set file");
    EXPECT_EQ(Content("new.txt"), "first");
    // The umask can be read just by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the expected mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf("new.txt"), 0666u & ~mask) << "a new file gets the umask's permissions";

    ASSERT_EQ(::chmod(Path("new.txt").c_str(), 0640), 0);
    ReplaceFile(Path("new.txt"), "second", "the set file");
    EXPECT_EQ(Content("new.txt"), "second");
    EXPECT_EQ(ModeOf("new.txt"), 0640u) << "a replaced file keeps its permission bits";
    EXPECT_EQ(Entries(), QStringList({"new.txt"}));
}

TEST_F(FileReplacementTest, ALinkToARegularFileIsWrittenThroughAndKept)
{
    WriteText("target.txt", "old");
    ASSERT_EQ(::chmod(Path("target.txt").c_str(), 0600), 0);
    // A relative target is resolved from the link's own folder, not from the working directory.
    ASSERT_EQ(::symlink("target.txt", Path("link.txt").c_str()), 0);
    ReplaceFile(Path("link.txt"), "new", "the set file");

    struct stat status {};
    // lstat examines the link itself; stat would follow it and could not show whether the link had
    // been replaced by a regular file.
    ASSERT_EQ(::lstat(Path("link.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
    EXPECT_EQ(Content("target.txt"), "new");
    EXPECT_EQ(ModeOf("target.txt"), 0600u);
    EXPECT_EQ(Entries(), QStringList({"link.txt", "target.txt"}));
}

TEST_F(FileReplacementTest, WhatIsNotARegularFileIsRefusedNamingThePath)
{
    // Nobody reads from this pipe, so an ordinary blocking open for writing would hang the test
    // instead of failing.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("missing.txt", Path("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("pipe", Path("link to pipe").c_str()), 0);
    const int unixSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket");
    // The strict comparison leaves room for the terminating zero, which comes from the zeroed
    // address because copy does not write one.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Taken after the setup, so the later comparison shows just what the ReplaceFile calls
    // changed.
    const QStringList before = Entries();

    const struct {
        std::string Path;
        std::string Reason;
    } cases[] = {
        {Path("pipe"), "it is a named pipe; only a regular file can be written"},
        {Path("link to pipe"), "it is a named pipe; only a regular file can be written"},
        {Path("folder"), "it is a folder; only a regular file can be written"},
        {Path("socket"), "it is a socket; only a regular file can be written"},
        {"/dev/null", "it is a device; only a regular file can be written"},
        {Path("dangling"), "it is a symbolic link to a file that does not exist"},
        {Path("folder/"), "the name ends in \"/\", so it names a folder, not a file"},
        {Path("no such folder/set.txt"), "its folder does not exist"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            ReplaceFile(path, "text", "the set file");
            ADD_FAILURE() << "written: " << path;
        } catch (const CatalogueError& error) {
            // The message and File() carry the path as the caller gave it: for a link to a pipe
            // that is the link's name, not the pipe's.
            EXPECT_EQ(std::string(error.what()), "Cannot write the set file \"" + path + "\": " + reason);
            EXPECT_EQ(error.File(), path);
        }
    }
    ::close(unixSocket);
    EXPECT_EQ(Entries(), before) << "nothing was made or replaced";
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    // Had a temporary file been renamed over the device, this would now be a regular file.
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// A write that fails half way (here a file size limit, as a full disk would) leaves the old file as
// it was and no temporary file behind, and says which file could not be written.
TEST_F(FileReplacementTest, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    WriteText("set.txt", "old");
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write return an error
    // that the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    // Lowering the soft limit alone lets the test raise it again without privileges. 5000 bytes
    // cannot fit under 1000, so the write fails.
    limit.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string message;
    try {
        ReplaceFile(Path("set.txt"), std::string(5000, 'x'), "the set file");
    } catch (const CatalogueError& error) {
        // The message is checked after the limit and handler are restored, since both affect the
        // whole process. If nothing is thrown, it stays empty and the comparison fails.
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, "Cannot write the set file \"" + Path("set.txt") +
                           "\": the file would be larger than this system allows");
    EXPECT_EQ(Content("set.txt"), "old");
    EXPECT_EQ(Entries(), QStringList({"set.txt"}));
}

TEST_F(FileReplacementTest, NothingIsReplacedWithoutCommitAndTheBytesReadBack)
{
    WriteText("set.txt", "old");
    {
        // The inner block ends the object's life without a commit, so its destructor has to remove
        // the temporary file.
        FileReplacement file(Path("set.txt"), "the set file");
        file.Write("new ");
        file.Write("text");
        EXPECT_EQ(file.WrittenBytes(), "new text");
        EXPECT_EQ(Content("set.txt"), "old");
        // The two entries are the untouched old file and the temporary file beside it.
        EXPECT_EQ(Entries().size(), 2);
    }
    EXPECT_EQ(Content("set.txt"), "old");
    EXPECT_EQ(Entries(), QStringList({"set.txt"}));
}

} // namespace
