// Whole-file replacement: the new file's mode and content, what a failed
// replacement leaves behind, the leftovers of killed writers, and folders.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomicfile/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

// The mask drops the file-type bits and keeps the permissions with the setuid, setgid and sticky
// bits. If stat fails, the zeroed struct yields 0 besides the failed expectation.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(AtomicFile, ReplacesWithExactlyTheModeAndLeavesNoTemporary) {
    // Under this umask a plain creation with 0644 would end as 0600, since 077 clears the group
    // and other bits. The umask belongs to the whole process, hence the restoring at the end.
    const mode_t previous = ::umask(077);  // the mode argument wins over the umask
    for (const unsigned mode : {0644u, 0600u, 0640u, 0755u}) {
        TempFolder folder;
        const std::string path = folder.file("target");
        // The old file has mode 0600, so a replacement that copied the old mode instead of using
        // the argument would fail for the other three modes.
        ASSERT_TRUE(atomicfile::replaceFile(path, "old", 0600));
        const atomicfile::Result result = atomicfile::replaceFile(path, "new content", mode);
        EXPECT_EQ(result.error, 0) << result.message;
        EXPECT_TRUE(result.replaced);
        EXPECT_EQ(result.message, "");
        EXPECT_EQ(TempFolder::contents(path), "new content");
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"target"});
    }
    ::umask(previous);
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string path = folder.file("settings.plist");
    ASSERT_TRUE(atomicfile::replaceFile(path, "old", 0644));

    // A file-size limit makes the write of the bigger content fail half-way,
    // also for root, for whom a read-only folder is no obstacle.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return EFBIG,
    // which is the error expected below.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone; the hard limit stays, so even an unprivileged process can raise
    // it back afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 bytes against a limit of 4096: the temporary can take the beginning of the content
    // but not all of it.
    const atomicfile::Result result = atomicfile::replaceFile(path, std::string(100000, 'n'), 0644);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.error, EFBIG);
    EXPECT_FALSE(result.replaced);
    EXPECT_NE(result.message.find("cannot write"), std::string::npos) << result.message;
    EXPECT_EQ(TempFolder::contents(path), "old");
    // The listing shows hidden names too, so a half-written temporary left behind would appear
    // here.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.plist"});
}

TEST(AtomicFile, ReportsTheStepThatFailedAndLeavesTheFolderAsItWas) {
    TempFolder folder;
    std::filesystem::create_directories(folder.file("occupied/inside"));
    // The two cases fail at opposite ends of the work: the first before a temporary exists, the
    // second at the rename, after it has been written. The expected messages are beginnings,
    // because a temporary's random suffix and the system's error text cannot be known beforehand.
    const struct {
        std::string path;
        int error;
        std::string message;
    } cases[] = {
        {folder.file("no/such/folder/x"), ENOENT,
         "cannot create a temporary file in " + folder.file("no/such/folder") + ": "},
        // A folder cannot be renamed over, so the temporary has to go again.
        {folder.file("occupied"), EISDIR, "cannot rename " + folder.file(".occupied.new-")},
    };
    for (const auto& c : cases) {
        const atomicfile::Result result = atomicfile::replaceFile(c.path, "content", 0644);
        EXPECT_EQ(result.error, c.error) << c.path;
        EXPECT_FALSE(result.replaced) << c.path;
        // rfind with position 0 looks at the start of the string alone, so this tests for a
        // prefix.
        EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << result.message;
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"occupied"}) << c.path;
    }
}

TEST(AtomicFile, RemovesOnlyTheTargetsLeftoverTemporaries) {
    TempFolder folder;
    // A leftover is named by a dot, the target's name, ".new-" and six characters. "abc" is three
    // characters short, and "store.plist.new-abc123" lacks the leading dot, so both stay.
    const std::vector<std::string> kept = {
        ".store.plist.new-abc",     // not a name the writer makes
        ".other.plist.new-abc123",  // another file's
        "store.plist",
        "store.plist.new-abc123",
    };
    for (const auto& name : kept) TempFolder::write(folder.file(name), "x");
    TempFolder::write(folder.file(".store.plist.new-abc123"), "half-written");

    atomicfile::removeLeftoverTemporaries(folder.file("store.plist"));
    std::vector<std::string> expected = kept;
    // entries() is compared in sorted order, while `kept` is listed by reason.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected);
}

TEST(AtomicFile, RemovesTheLeftoverTemporariesOfEveryFileOfAFolder) {
    TempFolder folder;
    const std::vector<std::string> kept = {
        ".hidden",
        ".new-abc123",              // names no target
        ".store.plist.new-abc",     // not a name the writer makes
        "Datacard",
        "Datacard.new-abc123",      // a visible file of that name is someone's own
    };
    for (const auto& name : kept) TempFolder::write(folder.file(name), "x");
    // The suffixes cover lower and upper case, digits and the underscore, and the targets include
    // a one-letter name. None of the targets exists here: a leftover goes whether or not its file
    // is there.
    for (const char* leftover : {".store.plist.new-abc123", ".Datacard.new-Xy9_0z", ".a.new-000000"}) {
        TempFolder::write(folder.file(leftover), "half-written");
    }

    atomicfile::removeEveryLeftoverTemporary(folder.path());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected);
    atomicfile::removeEveryLeftoverTemporary(folder.file("missing"));  // nothing to do, no failure
}

TEST(AtomicFile, MakeFoldersCreatesMissingParents) {
    TempFolder folder;
    TempFolder::write(folder.file("file"), "x");
    // The order counts: the first case creates a/b/c, and the next two find their folders already
    // there, one with a trailing slash. The result is an errno value, 0 for success. A plain file
    // in the way gives ENOTDIR both as the last part of the path and as a parent, and an empty
    // path gives ENOENT.
    const struct {
        std::string folder;
        int error;
    } cases[] = {
        {folder.file("a/b/c"), 0},
        {folder.file("a/b"), 0},  // already there
        {folder.file("a/b/c/"), 0},
        {folder.file("file"), ENOTDIR},
        {folder.file("file/below"), ENOTDIR},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(atomicfile::makeFolders(c.folder), c.error) << c.folder;
        if (c.error == 0) {
            EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << c.folder;
        }
    }
}

}  // namespace
