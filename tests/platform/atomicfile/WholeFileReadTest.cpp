// Reading a file whole: everything up to its end, within a bound, and the
// descriptor closed whichever way the read ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/WholeFileRead.h"
#include "support/TempFolder.h"

namespace {

TEST(WholeFileRead, ReadsPastOneBufferAndAppendsToWhatIsThere) {
    TempFolder folder;
    const std::string path = folder.file("large");
    // The file is 200003 bytes long with its different ending, so a read that stopped early would
    // lose "end" visibly. The text starts as "start" to show that reading appends and does not
    // overwrite.
    const std::string content(200000, 'x');
    ASSERT_TRUE(atomicfile::replaceFile(path, content + "end", 0600));
    const atomicfile::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(fd.get(), 0);
    std::string text = "start";
    EXPECT_EQ(atomicfile::readToEnd(fd.get(), text), 0);
    EXPECT_EQ(text, "start" + content + "end");
}

TEST(WholeFileRead, RefusesToGrowBeyondTheBound) {
    TempFolder folder;
    const std::string path = folder.file("bounded");
    ASSERT_TRUE(atomicfile::replaceFile(path, "0123456789", 0600));
    // The bound is inclusive: ten bytes fit a limit of 10, while a limit of 9 is one too few and
    // answers EFBIG. What the text holds after a refusal is left open here.
    for (const auto& [limit, expected] : {std::pair{std::size_t{10}, 0}, std::pair{std::size_t{9}, EFBIG}}) {
        const atomicfile::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(fd.get(), 0);
        std::string text;
        EXPECT_EQ(atomicfile::readToEnd(fd.get(), text, limit), expected) << "limit " << limit;
        if (expected == 0) {
            EXPECT_EQ(text, "0123456789");
        }
    }
}

TEST(WholeFileRead, ClosesTheDescriptorItOwnsAndAnswersTheReadError) {
    int raw = -1;
    {
        // A folder opens for reading but cannot be read, which gives a read error without any
        // special setup, also for root.
        const atomicfile::Descriptor fd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        raw = fd.get();
        ASSERT_GE(raw, 0);
        std::string text;
        EXPECT_EQ(atomicfile::readToEnd(fd.get(), text), EISDIR);
        EXPECT_EQ(text, "");
    }
    errno = 0;
    // Asking for the flags of a closed number fails with EBADF. This holds because nothing opens a
    // descriptor between the end of the block and this call, which could hand out the same number
    // again.
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
