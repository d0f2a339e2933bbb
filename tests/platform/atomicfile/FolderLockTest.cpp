// The folder lock of whole-file writers: a holder that never lets go (stopped,
// say) makes the next writer go on without the lock after its patience
// instead of waiting for ever.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include "platform/atomicfile/FolderLock.h"
#include "support/TempFolder.h"

TEST(FolderLock, IsGivenUpAfterItsPatienceWhileAnotherHoldsIt) {
    TempFolder folder;
    const int holder = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    const auto start = std::chrono::steady_clock::now();
    {
        const atomicfile::FolderLock lock(folder.path(), std::chrono::milliseconds(100));
        EXPECT_FALSE(lock.held());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    ::close(holder);
    const atomicfile::FolderLock lock(folder.path(), std::chrono::milliseconds(100));
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(atomicfile::FolderLock(folder.path() + "/missing").held());
}
