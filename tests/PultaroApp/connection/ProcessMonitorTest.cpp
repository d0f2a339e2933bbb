// The process monitor over a process folder laid out as /proc, and once over
// the real one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "PultaroApp/connection/KVProcessMonitor.h"
#include "PultaroApp/connection/ProcessTable.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/TempFolder.h"

namespace {

// Records each report as "name pid", in order of arrival. The callback holds a pointer to this
// object, which must be alive whenever the monitor calls it.
struct Detections {
    KVProcessMonitor::Detection recorder() {
        return [this](const QString& name, qint64 pid) {
            seen.push_back(name.toStdString() + " " + std::to_string(pid));
        };
    }
    std::vector<std::string> seen;
};

// Gives each test its own process folder and a scheduler whose time moves only when the test
// advances it, so no test waits for real seconds.
class ProcessMonitorTest : public testing::Test {
  protected:
    // A process as /proc shows it; `realUid`/`effectiveUid` default to the user's.
    void addProcess(int pid, const std::string& command, const std::string& commandLine = {},
                    std::optional<uid_t> realUid = {}, std::optional<uid_t> effectiveUid = {}) {
        const std::string folder = proc_.file(std::to_string(pid));
        std::filesystem::create_directories(folder);
        const uid_t real = realUid.value_or(user_);
        // The effective user follows the real one unless given, so passing only realUid makes a
        // process wholly another user's.
        const uid_t effective = effectiveUid.value_or(real);
        // The Uid line holds four numbers in the order real, effective, saved and file system; the
        // last two repeat the effective one here.
        TempFolder::write(folder + "/status", "Name:\t" + command + "\nState:\tS (sleeping)\nUid:\t" +
                                                  std::to_string(real) + "\t" + std::to_string(effective) +
                                                  "\t" + std::to_string(effective) + "\t" +
                                                  std::to_string(effective) + "\n");
        TempFolder::write(folder + "/comm", command + "\n");
        // Arguments in cmdline each end in a zero byte, so the default is the command alone with
        // that byte.
        TempFolder::write(folder + "/cmdline",
                          commandLine.empty() ? command + std::string(1, '\0') : commandLine);
    }

    const uid_t user_ = ::getuid();
    const uid_t otherUser_ = ::getuid() + 1000;
    TempFolder proc_;
    platform::FakeScheduler scheduler_;
};

}  // namespace

TEST_F(ProcessMonitorTest, MatchesTheWholeNameOfTheUsersOwnProcessesOnly) {
    addProcess(100, "portal-login");
    addProcess(110, "portal-login-2");                       // longer: a prefix of nothing
    addProcess(120, "portal-login", {}, otherUser_);         // another user's
    addProcess(130, "portal-login", {}, user_, otherUser_);  // runs as another user
    // Linux cuts the name in comm to 15 characters, which is exactly "captive-network", so
    // processes 140 and 150 differ only in their command lines. The explicit lengths keep the zero
    // bytes; without them the string would end at the first one.
    addProcess(140, "captive-network", std::string("/usr/libexec/captive-network-assistant\0--quiet\0", 48));
    addProcess(150, "captive-network", std::string("/opt/captive-network\0", 21));
    std::filesystem::create_directories(proc_.file("self"));  // not a process number
    std::filesystem::create_directories(proc_.file("160"));   // ended while read: no files

    const struct {
        const char* watched;
        bool running;
        const char* why;
    } cases[] = {
        {"portal-login", true, "the user's own process"},
        {"portal-log", false, "a prefix of a name is no name"},
        {"portal-login-2-x", false, "nor is a longer name"},
        {"captive-network-assistant", true, "a long name, through the program's own name"},
        {"captive-network", true, "the cut name of a process that was started as it"},
        {"captive-network-assistant-2", false, "a long name that only shares the cut part"},
        {"", false, "an empty name watches nothing"},
    };
    // Each case gets a new monitor over the same folder, so no result carries over from the case
    // before.
    for (const auto& c : cases) {
        KVProcessMonitor monitor(QString::fromUtf8(c.watched), scheduler_, proc_.path());
        EXPECT_EQ(monitor.isProcessRunning(), c.running) << c.why;
    }

    KVProcessMonitor monitor(QStringLiteral("portal-login"), scheduler_, proc_.path());
    ASSERT_TRUE(monitor.obtainFreshProcessList());
    // The six are 100 to 150, other users' processes included; "self" and the empty folder 160
    // don't count.
    EXPECT_EQ(monitor.numberOfProcesses(), 6);
    // Processes 120 and 130 bear the same name and have higher numbers, yet neither may replace
    // 100 in the map.
    EXPECT_EQ(monitor.processesByName()->at(QStringLiteral("portal-login")), 100)
        << "never the identifier of another user's process of that name";
}

TEST_F(ProcessMonitorTest, TellsTheDelegateEveryFiveSecondsWhileTheProcessRuns) {
    addProcess(300, "portal-login");
    addProcess(40, "other");
    KVProcessMonitor monitor(QStringLiteral("portal-login"), scheduler_, proc_.path());
    Detections detections;
    monitor.setOnDetection(detections.recorder());

    // One millisecond short of the interval nothing may be reported; the next step completes the
    // 5000 and brings the first report.
    scheduler_.advance(std::chrono::milliseconds(4999));
    EXPECT_TRUE(detections.seen.empty());
    scheduler_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(detections.seen, std::vector<std::string>{"portal-login 300"});

    // Process 300 is still there, so two processes match, but the interval adds a single report,
    // as the count of two further down confirms.
    addProcess(400, "portal-login");  // started again: the one read last
    scheduler_.advance(std::chrono::seconds(5));
    EXPECT_EQ(detections.seen.back(), "portal-login 400");

    std::filesystem::remove_all(proc_.file("300"));
    std::filesystem::remove_all(proc_.file("400"));
    // Two more intervals pass with only "other" left in the folder, and the count stays at two.
    scheduler_.advance(std::chrono::seconds(10));
    EXPECT_EQ(detections.seen.size(), 2u);

    // With the folder itself gone the read fails, which differs from a list without a match: there
    // is no map at all.
    std::filesystem::remove_all(proc_.path());
    EXPECT_FALSE(monitor.obtainFreshProcessList());
    EXPECT_FALSE(monitor.processesByName()) << "a failed read leaves no list: nothing runs";
}

// An in-memory store without the setting gives an empty name, and a monitor made with it must not
// even schedule a check.
TEST_F(ProcessMonitorTest, AnEmptySettingWatchesNothingAndReadsNothing) {
    auto defaults = platform::Defaults::inMemory();
    EXPECT_EQ(KVProcessMonitor::captiveNetworkProcessName(defaults), "");
    KVProcessMonitor idle(KVProcessMonitor::captiveNetworkProcessName(defaults), scheduler_, proc_.path());
    EXPECT_EQ(scheduler_.pendingCount(), 0u);

    defaults.set(KVProcessMonitor::kCaptiveNetworkProcessNameKey, plist::Value("portal-login"));
    KVProcessMonitor watching(KVProcessMonitor::captiveNetworkProcessName(defaults), scheduler_,
                              proc_.path());
    EXPECT_EQ(watching.processName(), "portal-login");
    // The idle monitor still exists here, so the single pending entry belongs to the watching one.
    EXPECT_EQ(scheduler_.pendingCount(), 1u);
}

// Called without a folder, the function reads the real /proc, where the test's own process is one
// entry sure to exist.
TEST(ProcessTable, FindsThisVeryProcessInProc) {
    const auto table = readProcessTable();
    ASSERT_TRUE(table);
    const auto self = std::find_if(table->begin(), table->end(),
                                   [](const ProcessRecord& r) { return r.pid == ::getpid(); });
    ASSERT_NE(self, table->end());
    EXPECT_EQ(self->realUid, ::getuid());
    EXPECT_FALSE(self->name.empty());
    // A folder listing promises no order of its own, so the ascending process numbers are checked
    // separately.
    EXPECT_TRUE(std::is_sorted(table->begin(), table->end(),
                               [](const auto& a, const auto& b) { return a.pid < b.pid; }));
}
