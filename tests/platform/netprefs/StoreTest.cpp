// The store file: default content, round trip, damaged files, staleness,
// locking, and what two processes or a killed writer leave behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/netprefs/FinishesInChild.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/StoppedLockHolder.h"
#include "platform/netprefs/Store.h"
#include "platform/netprefs/StoreFile.h"
#include "support/FileContents.h"

namespace {

using testing_support::finishesInChildAndHolds;
using testing_support::modeOf;
using testing_support::readFile;
using testing_support::writeFile;

// The iterator gives names in no set order and includes those that start with a dot, so callers
// look at counts or prefixes and not at positions.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& name : filesIn(folder)) {
        if (name.starts_with(prefix)) found.push_back(name);
    }
    return found;
}

// Loading without a file succeeds and yields default content, in which `CurrentSet` is the path
// "/Sets/1" and "Sets" really has an entry "1". The second half commits a change under the lock
// and compares the whole content as read by a fresh store.
TEST(Store, MissingFileReadsAsOneCurrentSetAndCommitsRoundTrip) {
    TempFolder root;
    netprefs::Store store(root.path());
    ASSERT_EQ(store.load(), netprefs::kOK);
    const plist::Value* current = store.content().find("CurrentSet");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(*current->asString(), "/Sets/1");
    EXPECT_NE(store.content().find("Sets")->find("1"), nullptr);

    ASSERT_EQ(store.lock(true), netprefs::kOK);
    store.edit().set("Marker", plist::Value("written"));
    ASSERT_EQ(store.commit(), netprefs::kOK);
    store.unlock();

    netprefs::Store again(root.path());
    ASSERT_EQ(again.load(), netprefs::kOK);
    EXPECT_EQ(again.content(), store.content());
    EXPECT_EQ(modeOf(store.filePath()), 0644u);
    // Only the owner may take the lock, so no other user can stall a writer.
    EXPECT_EQ(modeOf(store.lockPath()), 0600u);
}

TEST(Store, ContentTheFileCannotCarryIsRefusedBeforeWriting) {
    TempFolder root;
    netprefs::Store store(root.path());
    ASSERT_EQ(store.lock(true), netprefs::kOK);
    // The literal is split so that the `b` isn't taken as a further digit of the hex escape. XML
    // 1.0 can't carry the character 0x01, and the refusal must come before any store file appears.
    store.edit().set("Bad", plist::Value(std::string("a\x01"
                                                     "b")));
    EXPECT_EQ(store.commit(), netprefs::kInvalidArgument);
    EXPECT_FALSE(std::filesystem::exists(store.filePath()));
}

// The content is made by the case that uses it: a table of values would build
// every multi-megabyte case at start-up, in every process of the test program.
struct DamagedCase {
    const char* name;
    std::string (*bytes)();
};

class DamagedStore : public testing::TestWithParam<DamagedCase> {};

// Each case goes through three stores: a reader that reports the damage and leaves the bytes
// alone, a writer that moves the file away and commits default content, and a last reader that
// finds a sound store.
TEST_P(DamagedStore, IsReportedKeptAsideAndNeverWrittenOver) {
    const std::string bytes = GetParam().bytes();
    TempFolder root;
    netprefs::Store reader(root.path());
    writeFile(reader.filePath(), bytes);

    // A reader only reports; it has no lock to move the file with.
    EXPECT_EQ(reader.load(), netprefs::kDamaged);
    EXPECT_EQ(readFile(reader.filePath()), bytes);

    netprefs::Store writer(root.path());
    // `kDamaged` from `lock` is not a failure to lock: the lock is held, the bad file has been
    // moved and the store holds default content. A caller that treats each status but `kOK` as
    // "not locked" would keep the lock without knowing it.
    EXPECT_EQ(writer.lock(true), netprefs::kDamaged);
    EXPECT_TRUE(writer.isLocked());
    EXPECT_FALSE(std::filesystem::exists(writer.filePath()));
    const auto aside = namesStartingWith(root.path(), "preferences.plist.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(root / aside[0]), bytes);
    EXPECT_EQ(writer.content(), netprefs::defaultStoreContent());

    // The commit creates the store file anew, as its path was free. The copy set aside must stay
    // byte for byte the same, which is checked again at the end.
    ASSERT_EQ(writer.commit(), netprefs::kOK);
    writer.unlock();
    netprefs::Store after(root.path());
    EXPECT_EQ(after.load(), netprefs::kOK);
    EXPECT_EQ(readFile(root / aside[0]), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStore,
    testing::Values(DamagedCase{"NotXml", [] { return std::string("\x01\xff garbage <plist"); }},
                    DamagedCase{
                        "Truncated",
                        [] {
                            return std::string(
                                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Sets</key>");
                        }},
                    DamagedCase{"RootNotDictionary",
                                [] { return std::string("<plist version=\"1.0\"><array/></plist>"); }},
                    DamagedCase{"BytesAfterANul",
                                [] {
                                    // The explicit length keeps the NUL and what follows it: 36
                                    // bytes of valid plist, the NUL and 5 more bytes are 42. A
                                    // parser that stopped at the NUL would accept this file.
                                    return std::string("<plist version=\"1.0\"><dict/></plist>\0<junk", 42);
                                }},
                    DamagedCase{"TooLarge",
                                [] {
                                    // The text value is exactly as long as the limit, so the
                                    // surrounding tags alone make the file too large; nothing else
                                    // is wrong with it.
                                    return "<plist version=\"1.0\"><dict><key>x</key><string>" +
                                           std::string(netprefs::kMaxStoreBytes, 'a') +
                                           "</string></dict></plist>";
                                }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Store, APipeInTheFilesPlaceIsDamagedNotWaitedOn) {
    TempFolder root;
    netprefs::Store store(root.path());
    ASSERT_EQ(::mkfifo(store.filePath().c_str(), 0644), 0);
    // The load runs in a child process because opening a FIFO with no writer would normally block.
    // What the child's store learns stays in the child, so the parent's store is still unread for
    // the next check, and the pipe is still in place.
    EXPECT_TRUE(finishesInChildAndHolds([&] { return store.load() == netprefs::kDamaged; }));
    // A writer sets it aside and starts from the default content.
    EXPECT_TRUE(finishesInChildAndHolds(
        [&] { return store.lock(true) == netprefs::kDamaged && store.commit() == netprefs::kOK; }));
    // The pipe was moved by a child, but a change to the folder is visible to every process, so
    // the parent can count it.
    EXPECT_EQ(namesStartingWith(root.path(), "preferences.plist.damaged-").size(), 1u);
}

// No call to `lock` is made here. The commit has to deal with the damaged file by itself, moving
// it away before the new content takes its path.
TEST(Store, DamagedFileReadWithoutLockIsSetAsideBeforeACommit) {
    TempFolder root;
    netprefs::Store store(root.path());
    writeFile(store.filePath(), "not a store");
    ASSERT_EQ(store.load(), netprefs::kDamaged);
    store.edit().set("Marker", plist::Value(1));
    ASSERT_EQ(store.commit(), netprefs::kOK);
    const auto aside = namesStartingWith(root.path(), "preferences.plist.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(root / aside[0]), "not a store");
}

// `early` reads before `other` commits and then edits its old copy. Writing that copy would
// silently drop the key "Other", so both `commit` and `lock` refuse, and a refused `lock` leaves
// the lock free. The last store proves that only the first change reached the file.
TEST(Store, CommitOfAnOutdatedReadIsRefusedAsStale) {
    TempFolder root;
    netprefs::Store early(root.path());
    ASSERT_EQ(early.load(), netprefs::kOK);

    netprefs::Store other(root.path());
    ASSERT_EQ(other.lock(true), netprefs::kOK);
    other.edit().set("Other", plist::Value(1));
    ASSERT_EQ(other.commit(), netprefs::kOK);
    other.unlock();

    early.edit().set("Early", plist::Value(1));
    EXPECT_EQ(early.commit(), netprefs::kStale);
    EXPECT_EQ(early.lock(true), netprefs::kStale);
    EXPECT_FALSE(early.isLocked());

    netprefs::Store check(root.path());
    ASSERT_EQ(check.load(), netprefs::kOK);
    EXPECT_NE(check.content().find("Other"), nullptr);
    EXPECT_EQ(check.content().find("Early"), nullptr);
}

// The counterpart of the stale case: `early` has read an outdated store but edited nothing, so
// there is no change to lose and `lock` can simply take over the newer content.
TEST(Store, LockRereadsWhatOthersCommitted) {
    TempFolder root;
    netprefs::Store early(root.path());
    ASSERT_EQ(early.load(), netprefs::kOK);
    netprefs::Store other(root.path());
    // `other` is edited without a load or a lock before it, and its commit must still succeed on a
    // root that has no store file.
    other.edit().set("Other", plist::Value(1));
    ASSERT_EQ(other.commit(), netprefs::kOK);

    ASSERT_EQ(early.lock(true), netprefs::kOK);
    EXPECT_NE(early.content().find("Other"), nullptr);
}

// The writer's root ends in two slashes and the reader's in none, yet both must arrive at the same
// file.
TEST(Store, ARootWithATrailingSlashIsTheSameRoot) {
    TempFolder root;
    netprefs::Store writer(root.path() + "//");
    ASSERT_EQ(writer.load(), netprefs::kOK);
    writer.edit().set("Written", plist::Value(true));
    ASSERT_EQ(writer.commit(), netprefs::kOK);

    netprefs::Store reader(root.path());
    ASSERT_EQ(reader.load(), netprefs::kOK);
    EXPECT_NE(reader.content().find("Written"), nullptr);
}

TEST(Store, LockWithoutWaitingIsBusyWhileAnotherHoldsIt) {
    TempFolder root;
    // Both stores live in one process, so the lock has to shut out another object of the same
    // process too, not just other processes.
    netprefs::Store holder(root.path()), other(root.path());
    ASSERT_EQ(holder.lock(true), netprefs::kOK);
    EXPECT_EQ(other.lock(false), netprefs::kPrefsBusy);
    holder.unlock();
    EXPECT_EQ(other.lock(false), netprefs::kOK);
}

// The holder is stopped rather than ended, so its lock stays taken for as long as the test wants.
// One store asks for the lock directly, the other needs it for a commit, and both must give up
// once their patience has run out.
TEST(Store, AStoppedHolderMakesLockingAndCommittingBusyOnceThePatienceIsOver) {
    TempFolder root;
    testing_support::StoppedLockHolder holder(root.path());
    ASSERT_TRUE(holder.holds());
    constexpr std::chrono::milliseconds kPatience{200};
    netprefs::Store locking(root.path()), committing(root.path());
    locking.setLockPatience(kPatience);
    committing.setLockPatience(kPatience);
    // This load succeeds while another process holds the lock, so readers don't wait for writers.
    ASSERT_EQ(committing.load(), netprefs::kOK);
    committing.edit().set("Written", plist::Value(true));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(locking.lock(true), netprefs::kPrefsBusy);
    EXPECT_FALSE(locking.isLocked());
    EXPECT_EQ(committing.commit(), netprefs::kPrefsBusy);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The two attempts run one after the other and each waits its full 200 ms, so at least 400 ms
    // must pass. The generous upper bound only tells a limited wait from an endless one on a slow
    // machine.
    EXPECT_GE(waited, 2 * kPatience);
    EXPECT_LT(waited, std::chrono::seconds(5));

    // The lock goes with its holder, and the change waiting for it is kept.
    holder.end();
    // The edit made before the failed commit is still there, so no second `edit` is needed. This
    // commit also has to release the lock it took, or the `lock` call after it would be busy.
    EXPECT_EQ(committing.commit(), netprefs::kOK);
    EXPECT_EQ(locking.lock(true), netprefs::kOK);
    EXPECT_NE(locking.content().find("Written"), nullptr);
}

// Adds `count` keys "<tag>-<i>" under "Written", one locked commit each.
void writeKeys(const std::string& root, const std::string& tag, int count) {
    for (int i = 0; i < count; ++i) {
        // A new store for each key means that each round reads the file under the lock before
        // adding to it. Without that, one process would write back content that lacks the other's
        // latest key.
        netprefs::Store store(root);
        if (store.lock(true) != netprefs::kOK) return;
        plist::Value& content = store.edit();
        // The dictionary is created only if absent; setting it each time would wipe the keys both
        // processes had written so far.
        if (content.find("Written") == nullptr) content.set("Written", plist::Dictionary{});
        // Keys look like "child-0" or "parent-59". The tag keeps the two writers' keys apart, so
        // an overwritten commit shows up as a missing key.
        content.find("Written")->set(tag + "-" + std::to_string(i), plist::Value(i));
        if (store.commit() != netprefs::kOK) return;
    }
}

// Parent and child each add 60 keys with different tags, so 120 must be there at the end.
// `writeKeys` returns quietly when a step fails, and the final count is what reveals it.
TEST(Store, TwoProcessesWritingAtOnceLoseNothing) {
    TempFolder root;
    constexpr int kEach = 60;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeKeys(root.path(), "child", kEach);
        ::_exit(0);
    }
    writeKeys(root.path(), "parent", kEach);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    netprefs::Store store(root.path());
    ASSERT_EQ(store.load(), netprefs::kOK);
    const plist::Dictionary* written = store.content().find("Written")->asDictionary();
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->size(), 2u * kEach);
}

// In each of 10 rounds a child commits without end until it is killed at an arbitrary moment. The
// file must then load and hold a complete payload, from either the last finished commit or the one
// before the kill took effect.
TEST(Store, WriterKilledAtAnyMomentLeavesAWholeStore) {
    TempFolder root;
    // A large payload widens the window in which the kill lands mid-write.
    const std::string payload(128 * 1024, 'p');
    for (int round = 0; round < 10; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The loop has no end of its own; the child leaves it by SIGKILL or by `_exit` after a
            // failed step. Each pass opens a new store, so it also reads back what the previous
            // pass wrote.
            for (std::int64_t generation = 0;; ++generation) {
                netprefs::Store store(root.path());
                if (store.lock(true) != netprefs::kOK) ::_exit(1);
                store.edit().set("Generation", plist::Value(generation));
                store.edit().set("Payload", plist::Value(payload));
                if (store.commit() != netprefs::kOK) ::_exit(1);
                // The byte is sent once, after the first commit, so the parent never kills a child
                // before "Generation" and "Payload" exist in the file.
                if (generation == 0) {
                    const char byte = 'r';
                    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
                }
            }
        }
        ::close(ready[1]);
        char byte;
        // The parent has closed its own write end. If the child exits early, the read returns 0
        // instead of blocking, and the assertion fails at once.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        netprefs::Store store(root.path());
        ASSERT_EQ(store.load(), netprefs::kOK) << "round " << round << ": " << store.lastError();
        // Which generation survived depends on when the kill landed, so only its presence as an
        // integer is checked. The payload is the same in each generation and can be compared in
        // full.
        EXPECT_TRUE(store.content().find("Generation")->asInteger().has_value());
        EXPECT_EQ(*store.content().find("Payload")->asString(), payload);
    }
    // The next writer clears what killed writers left half-made.
    netprefs::Store store(root.path());
    // A killed child can't release its lock itself, so taking it here also shows that the lock
    // ends with its process.
    ASSERT_EQ(store.lock(true), netprefs::kOK);
    ASSERT_EQ(store.commit(), netprefs::kOK);
    EXPECT_TRUE(namesStartingWith(root.path(), ".preferences.plist.new-").empty());
}

}  // namespace
