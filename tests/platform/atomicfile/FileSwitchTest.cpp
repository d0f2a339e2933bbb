// Several files switched as one: what a whole switch leaves, the paths it
// refuses, and what finishing an interrupted one does with a journal that is
// not sound. Stopping a switch after each of its steps is shown on the
// dial-up commit that uses it (tests/vantrel/DialupCommitTest.cpp).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomicfile/FileSwitch.h"
#include "support/TempFolder.h"

namespace {

// Uses lstat, so a symbolic link is reported as itself and not as what it points to. EXPECT and
// not ASSERT, because ASSERT macros return without a value and need a void function; after a
// failure the caller gets a zeroed struct, and its own comparisons go on with zeros.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(FileSwitch, ReplacesAndRemovesAsOneAndLeavesNothingAside) {
    TempFolder folder;
    const std::string base = folder.path();
    std::filesystem::create_directories(base + "/sub");
    std::ofstream(base + "/same") << "unchanged";
    ::chmod((base + "/same").c_str(), 0644);
    std::ofstream(base + "/sub/old") << "goes";
    std::ofstream(base + "/sub/secret") << "before";
    // Taken before the switch: renaming a written copy into place would give the path another
    // inode even with equal contents, so the comparison further down tells a file left alone from
    // one rewritten.
    const ino_t sameInode = statOf(base + "/same").st_ino;

    atomicfile::FileSwitch change(base);
    ASSERT_TRUE(change.replace(base + "/sub/secret", "after", 0600));
    // Neither new nor deeper exists yet, so the switch has to make both folders for this file to
    // arrive.
    ASSERT_TRUE(change.replace(base + "/new/deeper/file", "made with its folders", 0644));
    ASSERT_TRUE(change.replace(base + "/same", "unchanged", 0644));
    ASSERT_TRUE(change.remove(base + "/sub/old"));
    // Removing a path that does not exist is accepted as a step and must not make the commit fail.
    ASSERT_TRUE(change.remove(base + "/never-was"));
    const atomicfile::Result result = change.commit();
    ASSERT_TRUE(result) << result.message;
    EXPECT_TRUE(result.replaced);
    EXPECT_TRUE(change.committed());

    EXPECT_EQ(TempFolder::contents(base + "/sub/secret"), "after");
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky,
    // so an unexpected special bit would fail the check as well.
    EXPECT_EQ(statOf(base + "/sub/secret").st_mode & 07777, 0600u);
    EXPECT_EQ(TempFolder::contents(base + "/new/deeper/file"), "made with its folders");
    EXPECT_EQ(statOf(base + "/new/deeper/file").st_mode & 07777, 0644u);
    EXPECT_EQ(statOf(base + "/same").st_ino, sameInode);  // already as asked: not rewritten
    EXPECT_FALSE(std::filesystem::exists(base + "/sub/old"));
    // The list is compared whole: one more name at the top level would fail it.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"new", "same", "sub"}));
}

TEST(FileSwitch, RefusesPathsThatLeaveTheBaseOrEnterItsStagingFolder) {
    TempFolder folder;
    atomicfile::FileSwitch change(folder.path());
    // Some of these stay inside the base and are refused all the same: /./file and //file are not
    // in plain form. The last one begins with the base's text, so a bare prefix comparison would
    // let it through; the base has to be followed by a slash. Both replace and remove must refuse,
    // as either could reach outside.
    for (const std::string& path :
         {folder.path(), folder.path() + "/", folder.path() + "/../escape", folder.path() + "/a/../../escape",
          folder.path() + "/./file", folder.path() + "//file", folder.path() + "/.switch",
          folder.path() + "/.switch/journal", folder.path() + "/line\nbreak", std::string("/etc/passwd"),
          folder.path() + "-sibling/file"}) {
        EXPECT_FALSE(change.replace(path, "x", 0644)) << path;
        EXPECT_FALSE(change.remove(path)) << path;
    }
    // A refused call leaves no step behind, so a caller that ignored the answer would still not
    // commit that path.
    EXPECT_TRUE(change.empty());
}

// A journal left by hand in the staging folder, with files written aside.
void leaveInterruptedSwitch(const std::string& base, const std::string& journal) {
    std::filesystem::create_directories(base + "/.switch");
    std::ofstream(base + "/.switch/journal") << journal;
    // The journal names staged files by number: "replace 0 target" moves this file over target. It
    // is written for unsound journals too, so a step carried out by mistake would show as "new" in
    // target.
    std::ofstream(base + "/.switch/0") << "new";
}

TEST(FileSwitch, FinishesFromASoundJournalAndKeepsAnUnsoundOneAside) {
    struct Case {
        const char* name;
        const char* journal;
        bool sound;
    };
    // The unsound journals carry one flaw apiece. The one without its end has two steps that are
    // fine in themselves, and still neither may be carried out, so a journal has to be judged
    // whole before its first step runs.
    const Case cases[] = {
        {"sound", "file-switch 1\nreplace 0 target\nremove gone\nend\n", true},
        {"without its end", "file-switch 1\nreplace 0 target\nremove gone\n", false},
        {"other header", "file-switch 2\nreplace 0 target\nend\n", false},
        {"climbing out", "file-switch 1\nreplace 0 ../target\nend\n", false},
        {"absolute", "file-switch 1\nremove /etc/passwd\nend\n", false},
        {"staged name not a number", "file-switch 1\nreplace ../0 target\nend\n", false},
        {"unknown step", "file-switch 1\nchmod 0 target\nend\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string base = folder.path();
        std::ofstream(base + "/target") << "old";
        std::ofstream(base + "/gone") << "old";
        leaveInterruptedSwitch(base, c.journal);

        const atomicfile::Result result = atomicfile::finishInterruptedSwitch(base);
        // An unsound journal is no failure either: keeping it aside and changing nothing else
        // counts as finished.
        EXPECT_TRUE(result) << result.message;
        EXPECT_EQ(TempFolder::contents(base + "/target"), c.sound ? "new" : "old");
        EXPECT_EQ(std::filesystem::exists(base + "/gone"), !c.sound);
        if (c.sound) {
            EXPECT_FALSE(std::filesystem::exists(base + "/.switch"));
        } else {
            // Only the damaged journal stays, for whoever looks into it.
            std::vector<std::string> kept;
            for (const auto& entry : std::filesystem::directory_iterator(base + "/.switch"))
                kept.push_back(entry.path().filename());
            // The staged file 0 must be gone as well. ASSERT, because kept[0] is read next and an
            // empty list has no such element.
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(kept[0].starts_with("journal.damaged-")) << kept[0];
        }
        // Finishing again changes nothing.
        EXPECT_TRUE(atomicfile::finishInterruptedSwitch(base));
        EXPECT_EQ(TempFolder::contents(base + "/target"), c.sound ? "new" : "old");
    }
}

}  // namespace
