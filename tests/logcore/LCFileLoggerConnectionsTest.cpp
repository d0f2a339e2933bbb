/*
 * Tests the log of connection events from two sides: the formatter that numbers the lines is
 * called directly, and the file logger is driven through the real LCLog queue into a temp folder.
 * In the fixture tests a record goes from a macro to the logging thread, which writes it to
 * kovalog.txt, and the test flushes before it reads the file back. The activation switch is shared
 * between test and logging thread, so a mutex guards it.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "LogTestSupport.h"
#include "logcore/LCFileLogger.h"
#include "logcore/LCFileLoggerConnections.h"
#include "logcore/LCLogFileFormatterDefaultConnections.h"
#include "logcore/LCLogFileManagerDefault.h"
#include "logcore/LCLogMacros.h"

namespace {

using logtest::lines;
using logtest::readFile;

// The groups are number, year, month name, day and message. The number is open-ended above eight
// digits because the counter may outgrow its padding, and the month is anything but a hyphen
// because its name depends on the locale.
const std::regex kConnectionLine(R"((\d{8,}) \| (\d{4})-([^-]+)-(\d\d) \d\d:\d\d:\d\d\.\d{3} \| (.*))");

TEST(LCLogFileFormatterDefaultConnectionsTest, NumbersLinesFromOneWithAtLeastEightDigits) {
    LCLogFileFormatterDefaultConnections formatter;
    const LCLogMessage message("WWAN user disconnection", 32, 32, 0, __FILE__, __func__, 1);
    std::vector<std::string> numbers;
    // Each call uses up one number, so the order of the expectations below matters. The line stays
    // in a local because std::smatch holds iterators into it.
    auto numberOf = [&] {
        std::smatch match;
        const auto line = *formatter.formatLogMessage(message);
        EXPECT_TRUE(std::regex_match(line, match, kConnectionLine)) << line;
        EXPECT_EQ(match[5], "WWAN user disconnection");
        return match[1].str();
    };
    EXPECT_EQ(numberOf(), "00000001");
    EXPECT_EQ(numberOf(), "00000002");
    EXPECT_EQ(numberOf(), "00000003");
    // The counter is the next number to be printed, not the last one used: setting 99,999,999
    // prints exactly that, and the call after it grows to nine digits instead of wrapping.
    formatter.setCounter(99'999'999);
    EXPECT_EQ(numberOf(), "99999999");
    EXPECT_EQ(numberOf(), "100000000");
}

TEST(LCLogFileFormatterDefaultConnectionsTest, DateCarriesTheFullMonthName) {
    LCLogFileFormatterDefaultConnections formatter;
    const LCLogMessage message("x", 32, 32, 0, __FILE__, __func__, 1);
    const auto line = *formatter.formatLogMessage(message);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(message.timestamp);
    std::tm local{};
    localtime_r(&seconds, &local);
    char month[64];
    std::strftime(month, sizeof month, "%B", &local);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, kConnectionLine)) << line;
    EXPECT_EQ(match[3], month);
    EXPECT_EQ(std::stoi(match[2]), local.tm_year + 1900);
}

class LCFileLoggerConnectionsTest : public ::testing::Test {
  protected:
    void SetUp() override { logtest::resetLogging(); }
    // The activation switch captures this fixture, so no logger may stay registered once the test
    // is over.
    void TearDown() override { logtest::resetLogging(); }

    // Without logsFolder the logger writes to the fixture's own folder, which a default argument
    // could not name because it is a non-static member.
    std::shared_ptr<LCFileLoggerConnections> addConnectionLog(std::uint64_t maximumFileSize = 1'048'576,
                                                              const std::string& logsFolder = {}) {
        auto manager = std::make_shared<LCLogFileManagerDefaultConnections>(logsFolder.empty() ? folder.path()
                                                                                               : logsFolder);
        manager->setMaximumNumberOfLogFiles(1);
        auto logger = std::make_shared<LCFileLoggerConnections>(manager);
        logger->setMaximumFileSize(maximumFileSize);
        logger->setActivationSwitch([this] {
            std::lock_guard lock(mutex);
            return activateConnectionLog;
        });
        LCLog::addLogger(logger);
        return logger;
    }

    void setSwitch(std::optional<std::string> value) {
        LCLog::flushLog();  // records before this point saw the old value
        // Locked only after the flush: holding the mutex while waiting would block the logging
        // thread in the switch, and the flush would never return.
        std::lock_guard lock(mutex);
        activateConnectionLog = std::move(value);
    }

    // (number, message) of each line of a connection log file.
    static std::vector<std::pair<long long, std::string>> entriesOf(const std::string& path) {
        std::vector<std::pair<long long, std::string>> entries;
        for (const auto& line : lines(readFile(path))) {
            std::smatch match;
            EXPECT_TRUE(std::regex_match(line, match, kConnectionLine)) << line;
            entries.emplace_back(std::stoll(match[1]), match[5]);
        }
        return entries;
    }

    std::string logPath() const { return folder / "kovalog.txt"; }
    std::string archivedPath() const { return folder / "kovalog.1.txt"; }

    TempFolder folder;
    std::mutex mutex;
    // nullopt means the setting is absent, which counts as on.
    std::optional<std::string> activateConnectionLog;
};

TEST_F(LCFileLoggerConnectionsTest, TakesOnlyConnectionEventsWhichTheApplicationLogAlsoGets) {
    auto applicationLog =
        std::make_shared<LCFileLogger>(std::make_shared<LCLogFileManagerDefault>(folder.path()));
    LCLog::addLogger(applicationLog);
    addConnectionLog();
    LC_LOG_VERBOSE("verbose");
    LC_LOG_INFO("information");
    LC_LOG_WARN("warning");
    LC_LOG_ERROR("error");
    LC_LOG_CONNECTION("WWAN device model: %s", "E220");
    // Level 32 with flag 8: the record is still taken, so the level decides and not the flag.
    LCLog::log(false, 32, 8, 0, __FILE__, __func__, __LINE__, "level 32 with another flag");
    LCLog::flushLog();

    using Entries = std::vector<std::pair<long long, std::string>>;
    EXPECT_EQ(entriesOf(logPath()),
              (Entries{{1, "WWAN device model: E220"}, {2, "level 32 with another flag"}}));
    const auto applicationFiles =
        std::make_shared<LCLogFileManagerDefault>(folder.path())->unsortedLogFilePaths();
    // One file only: the default manager does not count kovalog.txt, which lies in the same
    // folder, as one of its own.
    ASSERT_EQ(applicationFiles.size(), 1u);
    EXPECT_EQ(lines(readFile(applicationFiles[0])).size(), 6u);
}

TEST_F(LCFileLoggerConnectionsTest, OnlyExactlyNOSwitchesItOffAndNumberingRestartsAfterwards) {
    addConnectionLog();
    LC_LOG_CONNECTION("unset");
    setSwitch("YES");
    LC_LOG_CONNECTION("yes");
    setSwitch("no");
    LC_LOG_CONNECTION("lower-case no");
    setSwitch("NO");
    LC_LOG_CONNECTION("switched off");
    LC_LOG_CONNECTION("still off");
    setSwitch(std::nullopt);
    LC_LOG_CONNECTION("back on");
    LC_LOG_CONNECTION("and on");
    LCLog::flushLog();

    using Entries = std::vector<std::pair<long long, std::string>>;
    // Unset, YES and no leave the log on and count 1 to 3. The two records under NO are dropped,
    // and the first one after it starts again at 1 in the same file.
    EXPECT_EQ(entriesOf(logPath()),
              (Entries{{1, "unset"}, {2, "yes"}, {3, "lower-case no"}, {1, "back on"}, {2, "and on"}}));
}

TEST_F(LCFileLoggerConnectionsTest, ContinuesTheExistingFileAtItsEnd) {
    logtest::writeFile(logPath(), "00000007 | 2024-January-02 03:04:05.006 | earlier launch\n");
    addConnectionLog();
    LC_LOG_CONNECTION("this launch");
    LCLog::flushLog();

    using Entries = std::vector<std::pair<long long, std::string>>;
    // Numbers count per logger, not per file: the old line ends at 7, yet the new one gets 1.
    EXPECT_EQ(entriesOf(logPath()), (Entries{{7, "earlier launch"}, {1, "this launch"}}));
    EXPECT_EQ(logtest::folderNames(folder.path()), std::vector<std::string>{"kovalog.txt"});
}

TEST_F(LCFileLoggerConnectionsTest, StaysBoundedWithOneArchivedCopy) {
    // Lines are 59 to 65 bytes long (month names differ), so files hold 16 or 17
    // lines and the 40th line never ends a file.
    constexpr std::uint64_t kLimit = 1000;
    addConnectionLog(kLimit);
    for (int i = 0; i < 40; ++i) LC_LOG_CONNECTION("Response AT: 'OK' %02d", i);
    LCLog::flushLog();

    EXPECT_EQ(logtest::folderNames(folder.path()),
              (std::vector<std::string>{"kovalog.1.txt", "kovalog.txt"}));
    EXPECT_LT(readFile(logPath()).size(), kLimit);
    EXPECT_GE(readFile(archivedPath()).size(), kLimit);
    const auto archived = entriesOf(archivedPath());
    const auto current = entriesOf(logPath());
    ASSERT_FALSE(current.empty());
    // Numbering runs on across the roll and the newest lines are all kept.
    EXPECT_EQ(archived.back().first + 1, current.front().first);
    EXPECT_EQ(current.back(), std::make_pair(40LL, std::string("Response AT: 'OK' 39")));
}

TEST_F(LCFileLoggerConnectionsTest, AnOversizedFileAtLaunchBecomesTheArchivedCopy) {
    const std::string old(2000, 'x');
    logtest::writeFile(logPath(), old + "\n");
    logtest::writeFile(archivedPath(), "older archive\n");
    addConnectionLog(1000);
    LC_LOG_CONNECTION("fresh");
    LCLog::flushLog();

    // The 2001-byte file takes the archive's place, and the older archive's text is gone.
    EXPECT_EQ(readFile(archivedPath()), old + "\n");
    using Entries = std::vector<std::pair<long long, std::string>>;
    EXPECT_EQ(entriesOf(logPath()), (Entries{{1, "fresh"}}));
    EXPECT_FALSE(LCLogFileInfo(logPath()).isArchived());
}

TEST_F(LCFileLoggerConnectionsTest, FolderAndFileAreTheUsersOnlyWhateverTheUmask) {
    // A umask of 0 strips nothing, so the modes below must come from the logger itself.
    logtest::ScopedUmask umask(0);
    const std::string logs = folder / "support/Logs";
    addConnectionLog(1'048'576, logs);
    LC_LOG_CONNECTION("WWAN user disconnection");
    LCLog::flushLog();
    EXPECT_EQ(logtest::modeOf(logs), 0700u);
    EXPECT_EQ(logtest::modeOf(logs + "/kovalog.txt"), 0600u);
}

TEST_F(LCFileLoggerConnectionsTest, UnusableFolderLosesTheRecordsWithoutAWord) {
    // A path below a regular file can't be created, even by root, whom missing permissions would
    // not stop.
    logtest::writeFile(folder / "blocker", "a file where the folder should be");
    auto console = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(console);
    addConnectionLog(1'048'576, folder / "blocker/Logs");
    LC_LOG_CONNECTION("WWAN user disconnection");
    LC_LOG_CONNECTION("WWAN user cancel connection");
    LCLog::flushLog();
    LCLog::flushLog();  // reports the logging thread might have queued

    EXPECT_EQ(console->messages(),
              (std::vector<std::string>{"WWAN user disconnection", "WWAN user cancel connection"}));
    EXPECT_EQ(logtest::folderNames(folder.path()), std::vector<std::string>{"blocker"});
}

}  // namespace
