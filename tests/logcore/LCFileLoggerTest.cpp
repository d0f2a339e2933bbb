/*
 * Runs LCFileLogger against real files and checks which file a record ends up in. A record travels
 * from a macro through the LCLog queue to the logging thread, where the logger continues a file
 * found in the folder or starts a new one, and archives it once it is too big or too old. Archived
 * files keep their name and are told apart by a mark on the file. The age tests move the logging
 * thread's clock instead of waiting, and the fixture sets it back after each test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "LogTestSupport.h"
#include "logcore/LCFileLogger.h"
#include "logcore/LCLogFileManagerDefault.h"
#include "logcore/LCLogMacros.h"

namespace {

using logtest::lines;
using logtest::readFile;
using logtest::RecordingLogger;

// Two spaces part the date from the message, and the milliseconds follow a colon. Group 1 is the
// message.
const std::regex kDatedLine(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d:\d{3}  (.*))");

class LCFileLoggerTest : public ::testing::Test {
  protected:
    void SetUp() override { logtest::resetLogging(); }
    void TearDown() override {
        logtest::resetLogging();
        // The clock is shared by the whole process: hours added by one test would make the next
        // test's files look old.
        LCLog::loggingThread().resetClock();
    }

    // Keeps the manager in the fixture so that logFiles() asks the one the logger uses. The limit
    // of 1 counts archived files beside the one in use, so up to two files stay.
    std::shared_ptr<LCFileLogger> addFileLogger(const std::string& logsFolder,
                                                std::uint64_t maximumFileSize = 1'000'000) {
        manager = std::make_shared<LCLogFileManagerDefault>(logsFolder);
        manager->setMaximumNumberOfLogFiles(1);
        auto logger = std::make_shared<LCFileLogger>(manager);
        logger->setMaximumFileSize(maximumFileSize);
        LCLog::addLogger(logger);
        return logger;
    }

    // Visible log files, newest first.
    std::vector<std::string> logFiles() {
        // Files are made and written on the logging thread, so the list could be stale without
        // this.
        LCLog::flushLog();
        return manager->sortedLogFilePaths();
    }

    // The message of each line, checking the date in front of it.
    static std::vector<std::string> messagesOf(const std::string& path) {
        std::vector<std::string> messages;
        for (const auto& line : lines(readFile(path))) {
            std::smatch match;
            EXPECT_TRUE(std::regex_match(line, match, kDatedLine)) << line;
            messages.push_back(match[1]);
        }
        return messages;
    }

    TempFolder folder;
    std::shared_ptr<LCLogFileManagerDefault> manager;
};

TEST_F(LCFileLoggerTest, WritesEveryRecordAsADatedLine) {
    addFileLogger(folder.path());
    LC_LOG_VERBOSE("verbose");
    LC_LOG_WARN("ends with a line feed\n");
    LC_LOG_CONNECTION("connection event");
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(messagesOf(files[0]),
              (std::vector<std::string>{"verbose", "ends with a line feed", "connection event"}));
    EXPECT_EQ(std::filesystem::path(files[0]).filename().string().size(), 18u);  // kovalog-XXXXXX.txt
}

// The logs tell what the user did and with whom: the folder and every file
// are the user's only, whatever the umask, also a file an older build made.
TEST_F(LCFileLoggerTest, FolderAndFilesAreTheUsersOnlyWhateverTheUmask) {
    // 0 strips nothing and would leave too much open; 0277 strips the owner's write bit as well
    // and would turn 0600 into 0400. Both must give the same modes.
    for (const mode_t mask : {mode_t{0}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        logtest::ScopedUmask umask(mask);
        const std::string logs = folder / ("support-" + std::to_string(mask) + "/Logs");
        addFileLogger(logs);
        LC_LOG_VERBOSE("new file");
        auto files = logFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(logtest::modeOf(logs), 0700u);
        EXPECT_EQ(logtest::modeOf(files[0]), 0600u);
        // The first logger must be gone before the modes are loosened, so that the next one meets
        // the file as a new launch would.
        logtest::resetLogging();

        ::chmod(logs.c_str(), 0755);
        ::chmod(files[0].c_str(), 0644);
        addFileLogger(logs);
        LC_LOG_VERBOSE("continued");
        files = logFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(messagesOf(files[0]), (std::vector<std::string>{"new file", "continued"}));
        // Continuing a file tightens it again, from 0755 and 0644 back to the user only.
        EXPECT_EQ(logtest::modeOf(logs), 0700u);
        EXPECT_EQ(logtest::modeOf(files[0]), 0600u);
        logtest::resetLogging();
    }
}

TEST_F(LCFileLoggerTest, ErrorIsInTheFileWhenTheCallReturns) {
    addFileLogger(folder.path());
    LC_LOG_VERBOSE("before");
    LC_LOG_ERROR("broken");
    // logFiles() would flush and hide a missing wait. The earlier record is written too, since
    // records are delivered in order.
    const auto names = manager->unsortedLogFilePaths();  // no flush
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(messagesOf(names[0]), (std::vector<std::string>{"before", "broken"}));
}

TEST_F(LCFileLoggerTest, RollsAtTheSizeLimitAndKeepsOnlyTheNewestArchivedFile) {
    constexpr std::uint64_t kLimit = 200;
    auto logger = addFileLogger(folder.path(), kLimit);
    EXPECT_EQ(logger->maximumFileSize(), kLimit);
    // Each line is 33 bytes, so the seventh brings a file to 231 and rolls it. Of 40 lines, 29 to
    // 35 end up archived, 36 to 40 are current and the older files are pruned.
    for (int i = 1; i <= 40; ++i) LC_LOG_VERBOSE("line %02d", i);

    const auto files = logFiles();
    ASSERT_EQ(files.size(), 2u);
    LCLogFileInfo current(files[0]), archived(files[1]);
    EXPECT_FALSE(current.isArchived());
    EXPECT_TRUE(archived.isArchived());

    // The archived file ends with the line that took it to the limit; the file in
    // use goes on with the very next line and ends with the last one.
    const auto archivedText = readFile(files[1]);
    EXPECT_GE(archivedText.size(), kLimit);
    EXPECT_LT(archivedText.size() - lines(archivedText).back().size() - 1, kLimit);
    const auto older = messagesOf(files[1]);
    const auto newer = messagesOf(files[0]);
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(newer.back(), "line 40");
    EXPECT_EQ(std::stoi(older.back().substr(5)) + 1, std::stoi(newer.front().substr(5)));
}

struct LaunchCase {
    const char* name;
    std::string content;
    bool archived;
    std::chrono::seconds age;  // of the file when the launch comes
    bool continued;
};

// GoogleTest finds this by argument-dependent lookup and would otherwise print the struct's raw
// bytes.
void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.name; }

class LCFileLoggerLaunchTest : public LCFileLoggerTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LCFileLoggerLaunchTest, ContinuesOnlyAnUnarchivedFileBelowTheLimit) {
    const auto& c = GetParam();
    const auto old = folder / "kovalog-ABCDEF.txt";
    logtest::writeFile(old, c.content);
    if (c.archived) LCLogFileInfo(old).setIsArchived(true);
    // Ages the file by moving the clock on. This must happen before the first record makes the
    // logger choose between the old file and a new one.
    LCLog::loggingThread().advanceClock(c.age);

    addFileLogger(folder.path(), 100);
    LC_LOG_VERBOSE("new launch");
    const auto files = logFiles();
    // In the small case 33 bytes plus a 36-byte line make 69, below the limit of 100, so the new
    // line doesn't roll the file either.
    if (c.continued) {
        ASSERT_EQ(files, std::vector<std::string>{old});
        const auto text = readFile(old);
        EXPECT_EQ(text.substr(0, c.content.size()), c.content);
        EXPECT_EQ(messagesOf(old).back(), "new launch");
    } else {
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[1], old);
        EXPECT_EQ(readFile(old), c.content);
        EXPECT_TRUE(LCLogFileInfo(old).isArchived());
        EXPECT_EQ(messagesOf(files[0]), std::vector<std::string>{"new launch"});
    }
}

// The 23 and 25 hour cases lie on either side of the logger's default age limit. The last argument
// turns each name into part of the test's name, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LCFileLoggerLaunchTest,
    ::testing::Values(
        LaunchCase{"small", "2024/01/02 03:04:05:006  earlier\n", false, std::chrono::hours(23), true},
        LaunchCase{"archived", "2024/01/02 03:04:05:006  earlier\n", true, std::chrono::seconds(0), false},
        LaunchCase{"oversized", std::string(120, 'x') + "\n", false, std::chrono::seconds(0), false},
        LaunchCase{"old", "2024/01/02 03:04:05:006  earlier\n", false, std::chrono::hours(25), false}),
    [](const auto& launch) { return std::string(launch.param.name); });

TEST_F(LCFileLoggerTest, ContinuedFileSurvivesPruningWhenAnotherFileIsDatedLater) {
    const auto continued = folder / "kovalog-ABCDEF.txt";
    logtest::writeFile(continued, "2024/01/02 03:04:05:006  earlier\n");
    auto dated = std::make_shared<logtest::DatedLatestManager>(folder.path());
    manager = dated;
    LCLog::addLogger(std::make_shared<LCFileLogger>(manager));
    LC_LOG_VERBOSE("first");
    LCLog::flushLog();

    // Another process starts its own file, dated after ours; pruning to none
    // beside the files in use must leave ours.
    const auto others = folder / "kovalog-123456.txt";
    logtest::writeFile(others, "");
    dated->datedLatest = others;
    // Set only after datedLatest: once the limit is 0 a pruning may start, and it must already see
    // the other file as the newest.
    manager->setMaximumNumberOfLogFiles(0);
    LC_LOG_VERBOSE("second");
    LCLog::flushLog();
    EXPECT_EQ(messagesOf(continued), (std::vector<std::string>{"earlier", "first", "second"}));
}

TEST_F(LCFileLoggerTest, UnwritableFolderLosesOnlyTheFileAndIsReportedOnce) {
    logtest::writeFile(folder / "blocker", "a file where the folder should be");
    auto console = std::make_shared<RecordingLogger>();
    LCLog::addLogger(console);
    addFileLogger(folder / "blocker/Logs");
    for (int i = 0; i < 5; ++i) LC_LOG_VERBOSE("record %d", i);
    LC_LOG_ERROR("still running");
    LCLog::flushLog();
    LCLog::flushLog();  // reports queued by the logging thread itself

    EXPECT_EQ(console->countContaining("record"), 5u);
    EXPECT_EQ(console->countContaining("still running"), 1u);
    EXPECT_EQ(console->countContaining("Error creating logsDirectory"), 1u);
}

// Takes write permission away from a folder and one file in it, for this
// process; as root, by running as an unprivileged user meanwhile, since root
// writes whatever the permissions say.
class ReadOnlyFiles {
  public:
    // The modes go first, because the process could no longer change root's files after giving up
    // its rights. seteuid works on the whole process, so the logging thread, which does the
    // writing, is held back too.
    ReadOnlyFiles(std::string folder, std::string file) : folder_(std::move(folder)), file_(std::move(file)) {
        ::chmod(file_.c_str(), 0444);
        ::chmod(folder_.c_str(), 0555);
        if (::geteuid() == 0) dropped_ = ::seteuid(kNobody) == 0;  // the saved user stays root
    }
    ~ReadOnlyFiles() {
        // Root comes back before the modes are restored, for the same reason.
        if (dropped_) ::seteuid(0);
        ::chmod(folder_.c_str(), 0755);
        ::chmod(file_.c_str(), 0644);
    }

  private:
    static constexpr uid_t kNobody = 65534;
    std::string folder_;
    std::string file_;
    bool dropped_ = false;
};

TEST_F(LCFileLoggerTest, FileThatCannotBeMarkedIsReportedOnceAndGivenUp) {
    // Too big to continue, so the logger archives it, which fails; and no new
    // file can be made beside it. The report is a record for the same logger,
    // which must not start the same attempt again.
    const auto old = folder / "kovalog-ABCDEF.txt";
    const std::string content(500, 'x');
    logtest::writeFile(old, content);
    auto console = std::make_shared<RecordingLogger>();
    LCLog::addLogger(console);
    {
        ReadOnlyFiles readOnly(folder.path(), old);
        addFileLogger(folder.path(), 100);
        LC_LOG_VERBOSE("first");
        // A report is queued behind the flush during which it arose, so a single flush could miss
        // it; five rounds would also expose an attempt that keeps repeating itself.
        for (int i = 0; i < 5; ++i) LCLog::flushLog();
        LC_LOG_VERBOSE("second");
        for (int i = 0; i < 5; ++i) LCLog::flushLog();
    }
    EXPECT_EQ(console->countContaining("LCLogFileInfo: setxattr"), 1u);
    // The two records and one report: the failed creation of a new file adds none of its own.
    EXPECT_EQ(console->messages().size(), 3u);
    EXPECT_EQ(readFile(old), content);
    EXPECT_EQ(logtest::folderNames(folder.path()), std::vector<std::string>{"kovalog-ABCDEF.txt"});
}

// Caps the size of files this process writes, as a full disk would.
class FileSizeCap {
  public:
    // By default SIGXFSZ ends the process; ignored, it lets write() fail with EFBIG instead. Only
    // the soft limit is lowered, because an unprivileged process may raise it again up to the hard
    // limit.
    explicit FileSizeCap(rlim_t bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() { lift(); }
    void lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

TEST_F(LCFileLoggerTest, FullDiskKeepsEarlierLinesAndLaterLinesStartCleanly) {
    addFileLogger(folder.path());
    auto console = std::make_shared<RecordingLogger>();
    LCLog::addLogger(console);
    LC_LOG_VERBOSE("first line");
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    const auto before = readFile(files[0]);
    {
        // The file holds 36 bytes, so the cap is 46: ten bytes of the next line fit, just its
        // date, and the rest fails. The third line finds no room at all.
        FileSizeCap cap(before.size() + 10);  // room for part of one more line
        LC_LOG_VERBOSE("second line");
        LC_LOG_VERBOSE("third line");
        LCLog::flushLog();
        LCLog::flushLog();  // the report, which cannot be written either
    }
    LC_LOG_VERBOSE("fourth line");
    LCLog::flushLog();

    const auto text = readFile(files[0]);
    EXPECT_EQ(text.substr(0, before.size()), before);
    const auto all = lines(text);
    // The fourth record has to open a new line itself, as the fragment has no line feed; otherwise
    // only two lines would be found.
    ASSERT_EQ(all.size(), 3u) << text;
    EXPECT_EQ(all[1].size(), 10u);  // the cut-off part of "second line"
    std::smatch match;
    ASSERT_TRUE(std::regex_match(all[2], match, kDatedLine)) << all[2];
    EXPECT_EQ(match[1], "fourth line");
    EXPECT_EQ(console->countContaining("Error writing"), 1u);
}

TEST_F(LCFileLoggerTest, LinesOfConcurrentThreadsNeverMix) {
    addFileLogger(folder.path(), 100'000'000);
    const std::string padding(200, '.');
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([t, &padding] {
            for (int i = 0; i < 500; ++i) LC_LOG_VERBOSE("thread %d line %03d %s", t, i, padding.c_str());
        });
    }
    for (auto& producer : producers) producer.join();
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    // regex_match covers the whole message, so a piece of another thread's line anywhere in it
    // fails.
    const std::regex whole("thread [0-3] line \\d{3} \\.{200}");
    const auto messages = messagesOf(files[0]);
    EXPECT_EQ(messages.size(), 2000u);
    for (const auto& message : messages) ASSERT_TRUE(std::regex_match(message, whole)) << message;
}

TEST_F(LCFileLoggerTest, AgeLimitRollsTheFileWhenItsTimerFires) {
    using namespace std::chrono_literals;
    auto logger = addFileLogger(folder.path());
    logger->setRollingFrequency(3600);
    EXPECT_DOUBLE_EQ(logger->rollingFrequency(), 3600);
    LC_LOG_VERBOSE("young");
    const auto first = logFiles();
    ASSERT_EQ(first.size(), 1u);

    // Virtual time: the margins leave minutes for the test's own running time.
    LCLog::loggingThread().advanceClock(3000s);
    EXPECT_FALSE(LCLogFileInfo(first[0]).isArchived());
    // 3000 s leave the file 600 s short of its limit; 700 more make 3700 and pass it. No flush is
    // needed before the check, since the timer has run when advanceClock returns.
    LCLog::loggingThread().advanceClock(700s);
    EXPECT_TRUE(LCLogFileInfo(first[0]).isArchived());
    EXPECT_EQ(logFiles(), first);  // nothing new until the next record

    LC_LOG_VERBOSE("next");
    const auto after = logFiles();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1], first[0]);
    EXPECT_EQ(messagesOf(after[0]), std::vector<std::string>{"next"});
}

TEST_F(LCFileLoggerTest, LoweringTheRollingFrequencyBelowTheFileAgeRollsAtOnce) {
    using namespace std::chrono_literals;
    auto logger = addFileLogger(folder.path());
    LC_LOG_VERBOSE("one");
    const auto first = logFiles();
    ASSERT_EQ(first.size(), 1u);
    LCLog::loggingThread().advanceClock(120s);
    // The file is already 120 s old. No record follows, so the roll must come from the change
    // itself.
    logger->setRollingFrequency(60);
    LCLog::flushLog();
    EXPECT_TRUE(LCLogFileInfo(first[0]).isArchived());
}

TEST_F(LCFileLoggerTest, RollLogFileArchivesAtOnce) {
    auto logger = addFileLogger(folder.path());
    LC_LOG_VERBOSE("one");
    // The roll takes its place in the queue between the two records, so neither lands in the wrong
    // file.
    logger->rollLogFile();
    LC_LOG_VERBOSE("two");
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(messagesOf(files[0]), std::vector<std::string>{"two"});
    EXPECT_EQ(messagesOf(files[1]), std::vector<std::string>{"one"});
    EXPECT_TRUE(LCLogFileInfo(files[1]).isArchived());
}

}  // namespace
