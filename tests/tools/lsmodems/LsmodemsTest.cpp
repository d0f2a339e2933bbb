// lsmodems against a simulated modem's device directory written here.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace {

// Built on the compile-time PN_SOURCE_DIR macro, so the child reads the operator table from the
// source tree, not from an installed copy.
const std::string kTable = std::string(PN_SOURCE_DIR) + "/operators/latam/WWANDevices.plist";

// lsmodems as a child with the simulated modem's directory and its output on a pipe.
class Lsmodems {
  public:
    // The pipe is made before the fork so that both processes hold it; the parent keeps the read
    // end and the child the write end. The object then owns the child and the descriptor until its
    // destructor runs.
    Lsmodems(const std::string& directory, bool watch) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        // The child's stdout becomes the pipe, while stderr still goes where the test's does.
        // Without watch, the null in place of "--watch" ends the argument list early. If execl
        // fails, _exit leaves at once with 127, so the child never runs on into the tests as a
        // second copy.
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::setenv("PULTARO_SIMULATED_MODEM", directory.c_str(), 1);
            ::execl(LSMODEMS_PATH, "lsmodems", "--table", kTable.c_str(), watch ? "--watch" : nullptr,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent's copy of the write end must be closed by now. While it stayed open, read()
        // could not report end of file after the child exits, and readUntil would use up its turns
        // waiting.
        fd_ = out[0];
    }
    ~Lsmodems() {
        // Zero is excluded as well: exitStatus() leaves it after reaping the child, and kill(0,
        // ...) would signal the test's own process group.
        if (pid_ > 0) {  // never -1: that would signal every process
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(fd_);
    }
    // Everything printed until a line containing `until` (or the end, or 10 s).
    std::string readUntil(const std::string& until) {
        // A turn waits at most 100 ms in poll, so 100 turns give the 10 s bound. A turn that reads
        // data ends sooner but still counts.
        for (int turn = 0; turn < 100; ++turn) {
            // The buffer is searched before polling, so lines left over from an earlier call can
            // satisfy this one without waiting.
            if (auto at = buffer_.find(until); at != std::string::npos) {
                const auto end = buffer_.find('\n', at);
                // A match whose line is still unfinished is not returned; reading goes on until
                // the newline arrives. Whatever follows that newline stays in buffer_ for the next
                // call.
                if (end != std::string::npos) {
                    std::string taken = buffer_.substr(0, end + 1);
                    buffer_.erase(0, end + 1);
                    return taken;
                }
            }
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got <= 0) break;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
        return std::exchange(buffer_, {});
    }
    // Waits without a limit and sends no signal, so it suits a child that ends by itself, not one
    // left watching. Gives -1 if the child was already reaped or died from a signal.
    int exitStatus() {
        int status = 0;
        if (pid_ <= 0) return -1;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
};

class LsmodemsTest : public testing::Test {
  protected:
    // The port links are made before the description that names them, so a reader of device.plist
    // finds its ports in place.
    void SetUp() override {
        std::filesystem::create_directories(dir());
        std::filesystem::permissions(dir(), std::filesystem::perms::owner_all);
        link("ttySIM0");
        link("ttySIM1");
        describe({0, 1});
    }
    std::string dir() const { return folder_.path() + "/modem"; }
    void link(const std::string& name) { std::filesystem::create_symlink("/dev/null", dir() + "/" + name); }
    // The decimal ids are those the listing prints in hex: 4617 is 1209 and 31236 is 7a04.
    // Interface numbers equal the digit in the port name, so {0, 1} describes ttySIM0 and ttySIM1.
    void describe(const std::vector<int>& interfaces) {
        std::string ports;
        for (int i : interfaces)
            ports += "<dict><key>name</key><string>ttySIM" + std::to_string(i) +
                     "</string><key>interface</key><integer>" + std::to_string(i) + "</integer></dict>";
        TempFolder::write(dir() + "/.new",
                          "<plist version=\"1.0\"><dict><key>idVendor</key><integer>4617</integer>"
                          "<key>idProduct</key><integer>31236</integer><key>family</key><string>halden</string>"
                          "<key>serial</key><string>SIM77</string><key>ports</key><array>" +
                              ports + "</array></dict></plist>");
        // Renaming within one directory replaces the old description in a single step, so a
        // watching lsmodems cannot read a half-written one.
        std::filesystem::rename(dir() + "/.new", dir() + "/device.plist");
    }

    TempFolder folder_;
};

}  // namespace

TEST_F(LsmodemsTest, ListsTheSimulatedModemWithItsPortsAndRoles) {
    Lsmodems run(dir(), false);
    // The marker is a byte the listing is not expected to hold, so reading goes on until the child
    // closes its output. Draining the pipe before exitStatus() also keeps the child from blocking
    // on a full one.
    const std::string out = run.readUntil("\x04");  // everything
    EXPECT_EQ(run.exitStatus(), 0);
    EXPECT_NE(out.find("IOSerialBSDClient " + dir() + "/ttySIM0 usb 1209:7a04 interface 0 [modem]"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("KVHaldenWWANDevice \"Simulated modem (halden)\" complete, "
                       "root simulated:SIM77\n"
                       "    data " + dir() + "/ttySIM0\n"
                       "    control " + dir() + "/ttySIM1\n"),
              std::string::npos)
        << out;
}

TEST_F(LsmodemsTest, WatchFollowsALatePortAndTheUnplug) {
    Lsmodems run(dir(), true);
    // Waiting for the control line makes sure the first state has been reported before the
    // directory changes; otherwise the new port could simply be part of the first listing.
    ASSERT_NE(run.readUntil("    control").find("complete"), std::string::npos);

    link("ttySIM2");
    describe({0, 1, 2});
    const std::string late = run.readUntil("    legacy-data");
    EXPECT_NE(late.find("+ IOSerialBSDClient " + dir() + "/ttySIM2 usb 1209:7a04 interface 2 [modem]"),
              std::string::npos)
        << late;

    // Only the description goes; the links stay. The unplug is therefore seen through device.plist
    // alone.
    std::filesystem::remove(dir() + "/device.plist");
    const std::string gone = run.readUntil("  none");
    EXPECT_NE(gone.find("- IOSerialBSDClient " + dir() + "/ttySIM0"), std::string::npos) << gone;
    EXPECT_EQ(gone.find("pending"), std::string::npos) << "an unplugged modem leaves nothing behind";
}
