// Setting a damaged file aside: the stamped name, the numbered names when it
// is taken, never replacing an earlier file, and failures.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomicfile/SetAside.h"
#include "support/TempFolder.h"

namespace {

// A fixed time handed to the calls makes the stamp predictable: 2024-03-09 13:05:07 UTC becomes
// 20240309T130507Z, with single digits padded by a zero.
const auto kMarch9 =
    std::chrono::system_clock::time_point{std::chrono::sys_days{std::chrono::year{2024} / 3 / 9}} +
    std::chrono::hours{13} + std::chrono::minutes{5} + std::chrono::seconds{7};

TEST(SetAside, RenamesToTheTagAndTheUtcTime) {
    TempFolder folder;
    const std::string path = folder.file("settings.plist");
    TempFolder::write(path, "damaged");
    const atomicfile::AsideResult result = atomicfile::setAside(path, "corrupt", kMarch9);
    ASSERT_TRUE(result) << result.message;
    // Success leaves the error at 0 and the message empty, so a caller can test either one.
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.path, path + ".corrupt-20240309T130507Z");
    // One entry in the whole folder shows a rename and not a copy: the old name is gone and
    // nothing else was made.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.plist.corrupt-20240309T130507Z"});
    EXPECT_EQ(TempFolder::contents(result.path), "damaged");
}

TEST(SetAside, NumbersTheNameWhenTakenAndNeverReplacesAnEarlierFile) {
    TempFolder folder;
    const std::string path = folder.file("store");
    std::vector<std::string> asides;
    // The three calls share one time and so ask for the same name. The first gets it plain, and
    // counting goes on from 2: -2 for the second, -3 for the third.
    for (const char* content : {"first", "second", "third"}) {
        TempFolder::write(path, content);
        const atomicfile::AsideResult result = atomicfile::setAside(path, "damaged", kMarch9);
        ASSERT_TRUE(result) << result.message;
        asides.push_back(result.path);
    }
    const std::string base = path + ".damaged-20240309T130507Z";
    EXPECT_EQ(asides, (std::vector<std::string>{base, base + "-2", base + "-3"}));
    // The contents show which file got which name; the list of names alone would not reveal that
    // an earlier file had been replaced.
    EXPECT_EQ(TempFolder::contents(base), "first");
    EXPECT_EQ(TempFolder::contents(base + "-2"), "second");
    EXPECT_EQ(TempFolder::contents(base + "-3"), "third");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SetAside, SkipsANameTakenByAFolder) {
    TempFolder folder;
    const std::string path = folder.file("profiles.xml");
    const std::string base = path + ".unreadable-20240309T130507Z";
    // A file cannot be renamed over a folder, so this name has to count as taken and lead on to
    // -2, and not end the call with an error.
    std::filesystem::create_directory(base);
    TempFolder::write(base + "/keep", "earlier");
    TempFolder::write(path, "damaged");
    const atomicfile::AsideResult result = atomicfile::setAside(path, "unreadable", kMarch9);
    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(result.path, base + "-2");
    EXPECT_EQ(TempFolder::contents(base + "/keep"), "earlier");
    EXPECT_EQ(TempFolder::contents(base + "-2"), "damaged");
}

TEST(SetAside, MovesASymbolicLinkItselfNotItsTarget) {
    TempFolder folder;
    const std::string target = folder.file("elsewhere");
    TempFolder::write(target, "kept");
    const std::string path = folder.file("store");
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    // Moving the target instead would take away a file at some other place, which the path merely
    // refers to.
    const atomicfile::AsideResult result = atomicfile::setAside(path, "damaged", kMarch9);
    ASSERT_TRUE(result) << result.message;
    EXPECT_TRUE(std::filesystem::is_symlink(result.path));
    EXPECT_EQ(TempFolder::contents(target), "kept");
    // symlink_status looks at the name itself, so a link left behind would be found even if its
    // target were missing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

TEST(SetAside, CompanionsGoAlongUnderTheNewName) {
    TempFolder folder;
    const std::string path = folder.file("Expenses.db");
    TempFolder::write(path, "store");
    TempFolder::write(path + "-wal", "log");
    // There is no -shm file here, and a companion that does not exist is no error. The suffix goes
    // after the stamp, so the moved log is still named as the moved store's path plus -wal, which
    // is how SQLite looks for it.
    const atomicfile::AsideResult result =
        atomicfile::setAsideWithCompanions(path, "damaged", {"-wal", "-shm"}, kMarch9);
    ASSERT_TRUE(result) << result.message;
    const std::string base = path + ".damaged-20240309T130507Z";
    EXPECT_EQ(result.path, base);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"Expenses.db.damaged-20240309T130507Z",
                                                           "Expenses.db.damaged-20240309T130507Z-wal"}));
    EXPECT_EQ(TempFolder::contents(base + "-wal"), "log");
}

// A store set aside without its log would leave the log to the next store
// opened at the path: everything goes back as it was.
TEST(SetAside, ACompanionThatCannotGoIsReportedAndEverythingStaysInPlace) {
    TempFolder folder;
    const std::string path = folder.file("Expenses.db");
    const std::string base = path + ".damaged-20240309T130507Z";
    TempFolder::write(path, "store");
    TempFolder::write(path + "-shm", "shared");
    TempFolder::write(path + "-wal", "log");
    // Takes the name the log would move to, while the store's own new name stays free. The answer
    // is a failure and not a try at -2.
    TempFolder::write(base + "-wal", "earlier");
    // The companion that can move is listed before the one that cannot. If they go in that order,
    // -shm has already moved when -wal fails, so the checks below also cover bringing it back.
    const atomicfile::AsideResult result =
        atomicfile::setAsideWithCompanions(path, "damaged", {"-shm", "-wal"}, kMarch9);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_EQ(result.path, "");
    // The message has to name the companion that stood in the way, since the store's path alone
    // would not tell what to clear.
    EXPECT_NE(result.message.find(path + "-wal"), std::string::npos) << result.message;
    EXPECT_EQ(TempFolder::contents(base + "-wal"), "earlier");
    EXPECT_EQ(TempFolder::contents(path), "store");
    EXPECT_EQ(TempFolder::contents(path + "-shm"), "shared");
    EXPECT_EQ(TempFolder::contents(path + "-wal"), "log");
    // Neither new name may exist afterwards: a copy left there would make the next attempt skip a
    // name for nothing.
    EXPECT_FALSE(std::filesystem::exists(base));
    EXPECT_FALSE(std::filesystem::exists(base + "-shm"));
}

TEST(SetAside, AMissingFileIsReportedAndNothingIsCreated) {
    TempFolder folder;
    const std::string path = folder.file("missing");
    const atomicfile::AsideResult result = atomicfile::setAside(path, "corrupt", kMarch9);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, ENOENT);
    // The path stays empty on failure, so it cannot be mistaken for the name of a file kept aside.
    EXPECT_EQ(result.path, "");
    EXPECT_NE(result.message.find(path), std::string::npos) << result.message;
    EXPECT_TRUE(folder.entries().empty());
}

}  // namespace
