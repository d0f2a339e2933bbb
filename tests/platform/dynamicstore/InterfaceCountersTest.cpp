// Reading an interface's counters from a folder laid out as the kernel's.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dynamicstore/InterfaceCounters.h"
#include "support/TempFolder.h"

using platform::InterfaceCounters;
using platform::readInterfaceCounters;

namespace {

// The other three counters default to 2, 3 and 4, all different, so a reader that swapped two
// files would fail the comparison. An existing folder is fine for create_directories, which lets
// one name be written again.
void writeCounters(const TempFolder& root, const std::string& name, const std::string& rxBytes,
                   const std::string& txBytes = "2\n") {
    const std::string folder = root.file(name + "/statistics");
    std::filesystem::create_directories(folder);
    TempFolder::write(folder + "/rx_bytes", rxBytes);
    TempFolder::write(folder + "/tx_bytes", txBytes);
    TempFolder::write(folder + "/rx_packets", "3\n");
    TempFolder::write(folder + "/tx_packets", "4\n");
}

}  // namespace

TEST(InterfaceCounters, ReadsSixtyFourBitCountersAndRefusesAnythingElse) {
    TempFolder root;
    writeCounters(root, "eth0", "18446744073709551615\n");
    // The received byte count is 2^64 - 1, the largest value that fits; the first refused case
    // below is one more.
    EXPECT_EQ(readInterfaceCounters("eth0", root.path()),
              (InterfaceCounters{18446744073709551615u, 2, 3, 4}));

    // Only rx_bytes is bad in each case, so a refusal can come from nothing else. One bad counter
    // refuses the whole reading.
    const struct {
        const char* rxBytes;
        const char* why;
    } refused[] = {{"18446744073709551616\n", "beyond 64 bits"},
                   {"-1\n", "negative"},
                   {"12 \n", "trailing blank"},
                   {"\n", "empty"},
                   {"0x10\n", "not decimal"},
                   {"123456789012345678901234567890123\n", "too long"}};
    for (const auto& r : refused) {
        writeCounters(root, "bad0", r.rxBytes);
        EXPECT_FALSE(readInterfaceCounters("bad0", root.path())) << r.why;
    }

    EXPECT_FALSE(readInterfaceCounters("gone0", root.path())) << "an interface that vanished";
    // eth0 was readable above, so the missing file alone causes the refusal; there is no partial
    // result with a zero in its place.
    std::filesystem::remove(root.file("eth0/statistics/tx_packets"));
    EXPECT_FALSE(readInterfaceCounters("eth0", root.path())) << "a counter missing";
}

TEST(InterfaceCounters, NamesThatCouldLeaveTheFolderAreNotInterfaceNames) {
    // A name becomes a path component, so separators and dot names are refused. The long one has
    // 17 characters, more than the 15 that IFNAMSIZ leaves beside the terminator; enx001122334455
    // below has exactly 15 and passes.
    for (const char* name : {"", ".", "..", "../eth0", "eth0/..", "a-name-of-sixteen", "eth 0", "eth\t0"})
        EXPECT_FALSE(platform::isInterfaceName(name)) << '"' << name << '"';
    for (const char* name : {"eth0", "wlp2s0", "enx001122334455", "veth-a.1@"})
        EXPECT_TRUE(platform::isInterfaceName(name)) << name;
}
