/*
 * Checks the log file managers against real folders: which names they accept, how new files are
 * named and created, and which files pruning deletes. Overrides of generateShortUUID and
 * sortedLogFileInfos stage name collisions and odd dates that a test could not otherwise bring
 * about. The pruning tests change the limit, call LCLog::flushLog so that work handed to the
 * logging thread is finished, and only then list the folder. The remaining tests work out the logs
 * and support folders from given environment values, then compare the defaults with the process's
 * own environment.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>

#include "LogTestSupport.h"
#include "logcore/LCLogFileManagerDefault.h"
#include "logcore/LCLogFileManagerDefaultConnections.h"
#include "logcore/LCLogsDirectory.h"

namespace {


struct NameCase {
    std::string_view name;
    bool applicationLog;
    bool connectionLog;
};

TEST(LCLogFileManagerDefaultTest, RecognisesItsFileNames) {
    // The rows mark the edges of the application pattern. Six characters must follow the hyphen,
    // so "kovalog-ABCDE" with five fails; lower-case letters fail too, while a missing extension
    // is accepted. The connections manager takes the plain "kovalog.txt" and refuses the numbered
    // one.
    const NameCase cases[] = {
        {"kovalog-ABCDEF.txt", true, false},
        {"kovalog-0A1B2C.txt", true, false},
        {"kovalog-abcdef.txt", false, false},
        {"kovalog-AB.txt", false, false},
        {"kovalog-ABCDEF", true, false},
        {"kovalog-ABCDE", false, false},
        {"kovalog.txt", false, true},
        {"kovalog.1.txt", false, false},
        {"xkovalog-ABCDEF.txt", false, false},
        {".kovalog-ABCDEF.txt.archived", false, false},
        {"", false, false},
    };
    LCLogFileManagerDefault application("/nonexistent");
    LCLogFileManagerDefaultConnections connections("/nonexistent");
    for (const auto& c : cases) {
        EXPECT_EQ(application.isLogFile(c.name), c.applicationLog) << c.name;
        EXPECT_EQ(connections.isLogFile(c.name), c.connectionLog) << c.name;
    }
    // A short name is judged by its own length, never by what follows it in memory.
    const std::string_view buffer = "kovalog-ABCDEF.txt";
    // Thirteen characters leave "kovalog-ABCDE", one digit short. The view has no terminator there
    // and the next byte is "F", so code that read past size() would see a full name.
    EXPECT_FALSE(application.isLogFile(buffer.substr(0, 13)));
}

TEST(LCLogFileManagerDefaultTest, ListsOnlyItsOwnPlainFiles) {
    TempFolder folder;
    logtest::writeFile(folder / "kovalog-ABCDEF.txt", "a");
    logtest::writeFile(folder / "kovalog.txt", "b");
    logtest::writeFile(folder / "notes.txt", "c");
    // The folder and the symbolic link both carry names the pattern accepts, so only the entry's
    // type can keep them out. The link leads to a plain file, so a check that followed links would
    // list it.
    ASSERT_EQ(::mkdir((folder / "kovalog-123456.txt").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((folder / "notes.txt").c_str(), (folder / "kovalog-654321.txt").c_str()), 0);

    LCLogFileManagerDefault manager(folder.path());
    EXPECT_EQ(manager.unsortedLogFileNames(), std::vector<std::string>{"kovalog-ABCDEF.txt"});
    EXPECT_EQ(manager.unsortedLogFilePaths(), std::vector<std::string>{folder / "kovalog-ABCDEF.txt"});
}

TEST(LCLogFileManagerDefaultTest, CreatesTheLogsFolderWithItsParents) {
    TempFolder folder;
    // All three levels are absent at the start, so making just the last one would fail for want of
    // its parents.
    LCLogFileManagerDefault manager(folder / "support/Pultaro/Logs");
    EXPECT_EQ(manager.logsDirectory(), folder / "support/Pultaro/Logs");
    struct stat facts {};
    ASSERT_EQ(::stat((folder / "support/Pultaro/Logs").c_str(), &facts), 0);
    EXPECT_TRUE(S_ISDIR(facts.st_mode));
}

// Draws names from a script, to make two draws collide.
class ScriptedNamesManager : public LCLogFileManagerDefault {
  public:
    ScriptedNamesManager(std::string folder, std::deque<std::string> names)
        : LCLogFileManagerDefault(std::move(folder)), names_(std::move(names)) {}
    // The script must hold a name for each draw: front() and pop_front() on an empty deque are
    // undefined behaviour.
    std::string generateShortUUID() override {
        auto name = names_.front();
        names_.pop_front();
        return name;
    }

  private:
    std::deque<std::string> names_;
};

TEST(LCLogFileManagerDefaultTest, NewFileNeverTakesTheNameOfAnExistingOne) {
    TempFolder folder;
    // The first creation uses one "AAAAAA". The second draws the other, finds that name taken and
    // must draw again, which gives "BBBBBB" and empties the script.
    ScriptedNamesManager manager(folder.path(), {"AAAAAA", "AAAAAA", "BBBBBB"});
    EXPECT_EQ(manager.createNewLogFile(), folder / "kovalog-AAAAAA.txt");
    logtest::writeFile(folder / "kovalog-AAAAAA.txt", "kept\n");
    EXPECT_EQ(manager.createNewLogFile(), folder / "kovalog-BBBBBB.txt");
    EXPECT_EQ(logtest::readFile(folder / "kovalog-AAAAAA.txt"), "kept\n");
    EXPECT_EQ(logtest::readFile(folder / "kovalog-BBBBBB.txt"), "");
}

TEST(LCLogFileManagerDefaultTest, GeneratedNamesAreSixUpperCaseHexDigits) {
    LCLogFileManagerDefault manager("/nonexistent");
    // A generator that dropped leading zeros would give a short name in about 1 draw of 16, so
    // fifty draws would miss it only about 4 times in 100.
    for (int i = 0; i < 50; ++i) {
        const auto name = manager.generateShortUUID();
        EXPECT_EQ(name.size(), 6u);
        EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF"), std::string::npos) << name;
    }
}

// Loggers and queued work belong to the whole process, so both ends of a test clear them. TearDown
// runs before the `folder` member is destroyed, so its flush lets pending work finish while the
// folder is still there.
class LCLogFileManagerPruningTest : public ::testing::Test {
  protected:
    void SetUp() override { logtest::resetLogging(); }
    void TearDown() override { logtest::resetLogging(); }

    // Makes `count` files one after the other, archiving each before the next,
    // and one file in use at the end; answers their names, oldest first.
    std::vector<std::string> makeFiles(LCLogFileManagerDefault& manager, int count) {
        std::vector<std::string> names;
        // Runs count + 1 times: for a count of 4, files 0 to 3 are archived and file 4 stays
        // unarchived.
        for (int i = 0; i <= count; ++i) {
            LCLogFileInfo info(manager.createNewLogFile());
            if (i < count) info.setIsArchived(true);
            names.push_back(info.fileName());
        }
        return names;
    }

    TempFolder folder;
};

TEST_F(LCLogFileManagerPruningTest, LoweringTheLimitRemovesTheOldestArchivedFilesAtOnce) {
    auto manager = std::make_shared<LCLogFileManagerDefault>(folder.path());
    const auto names = makeFiles(*manager, 4);  // 4 archived (limit 5) and the file in use
    EXPECT_EQ(manager->unsortedLogFileNames().size(), 5u);

    // The file in use does not count towards the limit: names[4] is spared, names[3] and names[2]
    // fill the two places, and names[1] and names[0] go.
    manager->setMaximumNumberOfLogFiles(2);
    LCLog::flushLog();
    EXPECT_EQ(manager->sortedLogFileNames(), (std::vector<std::string>{names[4], names[3], names[2]}));

    // The same value again prunes nothing, even with a surplus.
    LCLogFileInfo(folder / names[4]).setIsArchived(true);
    // All three files are archived now, one above the limit, so a prune here would delete names[2]
    // and leave two.
    manager->setMaximumNumberOfLogFiles(2);
    LCLog::flushLog();
    EXPECT_EQ(manager->unsortedLogFileNames().size(), 3u);

    // A changed value does prune. With no unarchived file left to spare, the single place goes to
    // the newest file.
    manager->setMaximumNumberOfLogFiles(1);
    LCLog::flushLog();
    EXPECT_EQ(manager->sortedLogFileNames(), std::vector<std::string>{names[4]});
}

// The file named by datedLatest is listed ahead of newer ones, so it also stands first in `kept`.
struct PruningCase {
    const char* name;
    std::vector<bool> archived;  // of each file in the order made; the last made is the one in use
    unsigned limit;
    std::vector<std::size_t> kept;  // indexes of the files left, newest first
    int datedLatest = -1;           // a file dated after all others, if any
};

TEST_F(LCLogFileManagerPruningTest, OnlyTheFileInUseAndTheNewestUnarchivedAreSpared) {
    // In the first case file 3 is spared and the limit of 1 keeps file 2, so files 1 and 0 go
    // although file 1 is unarchived. In the fifth, the listing runs 0, 2, 1: file 2 is spared,
    // file 0 takes the one place and file 1 goes. In the last, the listing runs 1, 2, 0 with a
    // limit of 0: file 1 is spared as the newest unarchived, file 2 as the one in use, and only
    // file 0 goes.
    const PruningCase cases[] = {
        // An older unarchived file (its mark could not be set) counts like an archived one.
        {"stale unarchived file", {true, false, true, false}, 1, {3, 2}},
        {"stale file among the kept", {true, true, false, false}, 1, {3, 2}},
        {"no file in use", {true, true, true}, 1, {2}},
        {"nothing beside the file in use", {true, false, false}, 0, {2}},
        // The file in use survives even when its date is not the latest.
        {"archived file dated after the one in use", {true, true, false}, 1, {0, 2}, 0},
        {"another process's file dated after the one in use", {true, false, false}, 0, {1, 2}, 1},
    };
    for (const auto& c : cases) {
        // A folder for each case keeps the files of one from counting in the next. The new manager
        // also starts from its default limit, so setting the case's limit is a change and prunes.
        TempFolder scratch;
        auto manager = std::make_shared<logtest::DatedLatestManager>(scratch.path());
        std::vector<std::string> names;
        for (const bool archived : c.archived) {
            LCLogFileInfo info(manager->createNewLogFile());
            info.setIsArchived(archived);
            names.push_back(info.fileName());
        }
        // The path is known only once the files are made. The sign is checked before the cast,
        // because -1 as a std::size_t would be a huge index.
        if (c.datedLatest >= 0) manager->datedLatest = scratch / names[std::size_t(c.datedLatest)];
        manager->setMaximumNumberOfLogFiles(c.limit);
        LCLog::flushLog();
        std::vector<std::string> expected;
        for (const auto index : c.kept) expected.push_back(names[index]);
        EXPECT_EQ(manager->sortedLogFileNames(), expected) << c.name;
    }
}

TEST(LCLogsDirectoryTest, FollowsTheDataHomeThenHomeThenTemporaryFolder) {
    // An absolute data home wins, with or without a trailing slash. A missing or relative one
    // gives way to .local/share under the home folder; an empty home counts as missing, and /tmp
    // is the last resort.
    const struct {
        const char* dataHome;
        const char* home;
        const char* temporary;
        const char* folder;
    } cases[] = {
        {"/data", "/home/u", "/var/tmp", "/data/App/Logs"},
        {"/data/", "/home/u", nullptr, "/data/App/Logs"},
        {nullptr, "/home/u", nullptr, "/home/u/.local/share/App/Logs"},
        {"relative/data", "/home/u", nullptr, "/home/u/.local/share/App/Logs"},
        {nullptr, nullptr, "/var/tmp", "/var/tmp/App/Logs"},
        {nullptr, "", nullptr, "/tmp/App/Logs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logcore::logsDirectory(c.dataHome, c.home, c.temporary, "App"), c.folder)
            << (c.dataHome ? c.dataHome : "-") << " " << (c.home ? c.home : "-");
    }
    // The expected path is computed from the live environment, so the check does not depend on how
    // the machine is set up. getenv answers null for an unset variable, an input the cases above
    // also use.
    EXPECT_EQ(logcore::defaultLogsDirectory(),
              logcore::logsDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("TMPDIR"),
                                     PN_BUNDLE_NAME_FOR_TEST));
}

TEST(LCLogsDirectoryTest, SupportFolderIsTheLogsFolderParent) {
    EXPECT_EQ(logcore::supportDirectory("/data/", "/home/u", nullptr, "App"), "/data/App");
    EXPECT_EQ(logcore::supportDirectory(nullptr, "/home/u", nullptr, "App"), "/home/u/.local/share/App");
    EXPECT_EQ(logcore::supportDirectory(nullptr, nullptr, nullptr, "App"), "/tmp/App");
    EXPECT_EQ(logcore::defaultSupportDirectory() + "/Logs", logcore::defaultLogsDirectory());
    EXPECT_EQ(logcore::defaultSupportDirectory(),
              logcore::supportDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                        std::getenv("TMPDIR"), PN_BUNDLE_NAME_FOR_TEST));
}

}  // namespace
