// The installed helper tool: when a copy counts as valid, the install step
// that replaces it, and the check that repairs it through the elevator
// (here a script standing in for pkexec).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "support/FileContents.h"
#include "sysconfig/PrivExecInstall.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"

namespace {

using namespace sysconfig;
using testing_support::modeOf;
using testing_support::readFile;
using testing_support::writeFile;

// Checks the rules for a valid tool copy, the install step and the repair check on real files
// under a test folder. InstalledTool builds a template and an empty tool folder; its tests spoil
// one property at a time, or run the install step and look at what it left. Repair adds an
// installation description whose installer and elevator are shell scripts, so a whole repair runs
// under the current user, and a log tells whether the elevator was asked. That user's id serves as
// the expected owner throughout, and a valid copy has the template's bytes and modification time.
constexpr std::time_t kTemplateTime = 1500000000;

// Sets access and modification time to the same whole second. AT_SYMLINK_NOFOLLOW makes it act on
// a link itself, not on the link's target. A failed ASSERT returns from this helper alone, so the
// failure is recorded while the calling test goes on.
void setTime(const std::string& path, std::time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class InstalledTool : public testing::Test {
  protected:
    void SetUp() override {
        ::chmod(root.path().c_str(), 0755);
        // create_directories accepts folders that exist, which matters because one test calls
        // SetUp again in a loop.
        std::filesystem::create_directories(templateFolder());
        std::filesystem::create_directories(toolFolder());
        writeFile(templatePath(), "tool program bytes");
        ::chmod(templatePath().c_str(), 0555);
        // Comes after the write, which would set the time to now. Validity is judged against this
        // time, so it must be a known one.
        setTime(templatePath(), kTemplateTime);
    }
    std::string templateFolder() const { return root / "template"; }
    std::string toolFolder() const { return root / "libexec"; }
    std::string templatePath() const { return templateFolder() + "/vantrel"; }
    std::string toolPath() const { return toolFolder() + "/vantrel"; }

    // A copy as the install step leaves it.
    void writeValidCopy() {
        // Contents go first, since a write renews the time and, for an unprivileged process,
        // clears the setuid bit. Mode and time would be lost if they were set before it.
        writeFile(toolPath(), readFile(templatePath()));
        ::chmod(toolPath().c_str(), 04555);
        setTime(toolPath(), kTemplateTime);
    }
    bool valid() {
        // Starts as true, so a check that returned 0 without giving a verdict would fail the
        // spoiled cases. The return value is an error number and separate from the verdict:
        // finding an invalid copy is still a check that worked, hence 0 in either case.
        bool isValid = true;
        EXPECT_EQ(PrivExecCheckVantrel(templatePath(), toolPath(), ::getuid(), isValid), 0);
        return isValid;
    }

    TempFolder root;
};

TEST_F(InstalledTool, IsValidOnlyAsTheInstallStepLeavesIt) {
    struct Case {
        const char* name;
        // Breaks one property of a copy that was valid until then, so a wrong verdict points at
        // that property.
        std::function<void(const std::string& tool)> spoil;
        bool valid;
    };
    const Case cases[] = {
        {"as installed", [](const std::string&) {}, true},
        {"writable by its owner", [](const std::string& tool) { ::chmod(tool.c_str(), 04755); }, false},
        {"setuid bit lost", [](const std::string& tool) { ::chmod(tool.c_str(), 0555); }, false},
        {"other size",
         [](const std::string& tool) {
             // Eleven bytes against the template's eighteen. Mode and time are put back
             // afterwards, so the contents are what differs.
             writeFile(tool, "other bytes");
             ::chmod(tool.c_str(), 04555);
             setTime(tool, kTemplateTime);
         },
         false},
        {"same size, other time", [](const std::string& tool) { setTime(tool, kTemplateTime + 1); }, false},
        {"a link to a valid copy",
         [](const std::string& tool) {
             // The link's target is itself a valid copy, so a check that followed the link would
             // accept it.
             std::filesystem::rename(tool, tool + ".real");
             std::filesystem::create_symlink(tool + ".real", tool);
         },
         false},
        {"missing", [](const std::string& tool) { std::filesystem::remove(tool); }, false},
        {"in a folder others can write",
         [](const std::string& tool) { ::chmod(std::filesystem::path(tool).parent_path().c_str(), 0777); },
         false},
    };
    for (const Case& c : cases) {
        // The folder is rebuilt for each case, as the one before may have left a link, a second
        // file or no tool at all.
        std::filesystem::remove_all(toolFolder());
        std::filesystem::create_directories(toolFolder());
        writeValidCopy();
        c.spoil(toolPath());
        EXPECT_EQ(valid(), c.valid) << c.name;
    }
    ::chmod(toolFolder().c_str(), 0755);
    // Giving a file away needs root, so an ordinary user's run skips this part.
    if (::getuid() == 0) {
        writeValidCopy();
        ASSERT_TRUE(valid());
        ASSERT_EQ(::chown(toolPath().c_str(), 1, 0), 0);
        EXPECT_FALSE(valid()) << "owned by another user";
    }
    // A missing template is an error of the check itself, unlike a missing tool, which is an
    // ordinary invalid verdict with return value 0. The verdict must still be turned to false
    // here, for callers that look at it alone.
    bool isValid = true;
    EXPECT_EQ(PrivExecCheckVantrel(root / "none", toolPath(), ::getuid(), isValid), ENOENT);
    EXPECT_FALSE(isValid);
}

TEST_F(InstalledTool, TheInstallStepReplacesAStaleCopyWithAValidOne) {
    writeFile(toolPath(), "stale");
    ASSERT_EQ(PrivExecInstallVantrel(templatePath(), toolPath(), ::getuid()), 0);
    EXPECT_TRUE(valid());
    EXPECT_EQ(readFile(toolPath()), "tool program bytes");
    // One entry means the tool itself, with no temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(toolFolder()), {}), 1);

    // An empty folder standing in the way goes; one with contents stays.
    std::filesystem::remove(toolPath());
    std::filesystem::create_directory(toolPath());
    ASSERT_EQ(PrivExecInstallVantrel(templatePath(), toolPath(), ::getuid()), 0);
    EXPECT_TRUE(valid());
    std::filesystem::remove(toolPath());
    // The tool path was removed just before, so this relies on writeFile creating the parent
    // folder. The file inside makes the folder impossible to replace, and the install step reports
    // that error.
    writeFile(toolPath() + "/inside", "x");
    EXPECT_EQ(PrivExecInstallVantrel(templatePath(), toolPath(), ::getuid()), ENOTEMPTY);
}

TEST_F(InstalledTool, TheInstallStepNeverCopiesFromWhatOthersCanWrite) {
    // Each entry breaks one condition: 0575 lets the group write the template, 0557 lets others
    // write it, then come an open template folder, a link in the template's place and an open tool
    // folder.
    const std::function<void()> untrusted[] = {
        [&] { ::chmod(templatePath().c_str(), 0575); },
        [&] { ::chmod(templatePath().c_str(), 0557); },
        [&] { ::chmod(templateFolder().c_str(), 0777); },
        [&] {
            std::filesystem::rename(templatePath(), root / "elsewhere");
            std::filesystem::create_symlink(root / "elsewhere", templatePath());
        },
        [&] { ::chmod(toolFolder().c_str(), 0777); },
    };
    for (std::size_t i = 0; i < std::size(untrusted); ++i) {
        // Rebuilds the template that the previous round removed, with its proper mode and time.
        SetUp();
        writeFile(toolPath(), "stale");
        untrusted[i]();
        EXPECT_EQ(PrivExecInstallVantrel(templatePath(), toolPath(), ::getuid()), EPERM) << i;
        // A refusal must come before the old tool is touched, so the stale bytes are still there.
        EXPECT_EQ(readFile(toolPath()), "stale") << i;
        // Removing the whole folder also discards a changed mode or a link. The file "elsewhere"
        // exists after one of the rounds; removing a missing file is no error in the others.
        std::filesystem::remove_all(root.path() + "/template");
        std::filesystem::remove(root / "elsewhere");
        ::chmod(toolFolder().c_str(), 0755);
    }
}

// The elevator records that it ran, then answers or runs the installer.
class Repair : public InstalledTool {
  protected:
    void SetUp() override {
        InstalledTool::SetUp();
        installation.toolPath = toolPath();
        installation.templatePath = templatePath();
        installation.owner = ::getuid();
        installation.elevatorPath = root / "elevator";
        installation.installerPath = root / "installer";
        // Answers in place of the real volume flags, so the result does not depend on how the test
        // folder is mounted.
        installation.isFolderIgnoringSetUID = [](const std::string&, bool& ignoring) {
            ignoring = false;
            return 0;
        };
        // The copy is finished under another name and renamed last. Mode 4555 and the time taken
        // over by touch -r are what the validity check asks for.
        writeScript(installation.installerPath,
                    "cp '" + templatePath() + "' '" + toolPath() + ".new' && chmod 4555 '" + toolPath() +
                        ".new' && touch -r '" + templatePath() + "' '" + toolPath() + ".new' && mv '" +
                        toolPath() + ".new' '" + toolPath() + "'");
        // exec replaces the elevator's shell with the installer, so the installer's exit status
        // becomes the elevator's.
        useElevator("exec \"$@\"");
    }
    static void writeScript(const std::string& path, const std::string& body) {
        writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    void useElevator(const std::string& body) {
        // The log line comes before the body because the body may exec or exit, and nothing after
        // it would run. Appending keeps one line for each run.
        writeScript(installation.elevatorPath, "echo \"$@\" >> '" + (root / "elevated") + "'\n" + body);
    }
    std::string elevated() const { return readFile(root / "elevated"); }

    VantrelInstallation installation;
};

TEST_F(Repair, AValidCopyIsUsedWithoutAskingForAnything) {
    writeValidCopy();
    std::string path;
    EXPECT_EQ(PrivExecCopyVantrelPathAndCheck(installation, path), 0);
    EXPECT_EQ(path, toolPath());
    // With no run there is no log file, and readFile is expected to give an empty string for it.
    EXPECT_EQ(elevated(), "");
}

TEST_F(Repair, AStaleCopyIsReplacedByTheInstallerThroughTheElevator) {
    writeFile(toolPath(), "stale");
    std::string path;
    EXPECT_EQ(PrivExecCopyVantrelPathAndCheck(installation, path), 0);
    EXPECT_EQ(path, toolPath());
    // One line holding just the installer's path: the elevator ran once and was given no further
    // arguments.
    EXPECT_EQ(elevated(), installation.installerPath + "\n");
    EXPECT_TRUE(valid());
}

TEST_F(Repair, FailuresLeaveNoPath) {
    struct Case {
        const char* name;
        std::string elevator;
        bool volumeIgnoresSetUID;
        std::int32_t status;
        // Compared for emptiness alone: "" means the elevator must not have run, "x" that it must
        // have.
        const char* elevated;
        bool installerMissing = false;
    };
    // An exit status other than 126 and 127 is taken as an error number: 13 is EACCES on Linux.
    // Status 0 is not believed by itself; the copy is still stale after it, which gives EPERM. An
    // unsuitable volume or a missing installer is found before the elevator is asked, hence the
    // empty log.
    const Case cases[] = {
        {"volume without setuid", "exec \"$@\"", true, kUnsuitableToolFolderErr, ""},
        {"authentication dialog dismissed", "exit 126", false, kPrivExecAuthorizationCanceled, "x"},
        {"not authorized", "exit 127", false, kPrivExecAuthorizationDenied, "x"},
        {"installer failed", "exit 13", false, EACCES, "x"},
        {"installer did nothing", "exit 0", false, EPERM, "x"},
        // The elevator would answer 127 for it, as for a refusal.
        {"installer missing", "exec \"$@\"", false, ENOENT, "", true},
    };
    const std::string installer = installation.installerPath;
    for (const Case& c : cases) {
        std::filesystem::remove(root / "elevated");
        writeFile(toolPath(), "stale");
        useElevator(c.elevator);
        installation.installerPath = c.installerMissing ? root / "no-installer" : installer;
        installation.isFolderIgnoringSetUID = [&](const std::string& folder, bool& ignoring) {
            EXPECT_EQ(folder, toolFolder());
            ignoring = c.volumeIgnoresSetUID;
            return 0;
        };
        // Filled beforehand, so the test sees that a failure clears the path and does not merely
        // leave it alone.
        std::string path = "stale";
        EXPECT_EQ(PrivExecCopyVantrelPathAndCheck(installation, path), c.status) << c.name;
        EXPECT_EQ(path, "") << c.name;
        EXPECT_EQ(elevated().empty(), std::string(c.elevated).empty()) << c.name;
    }
}

TEST(VolumeFlags, AFolderThatDoesNotExistIsAnError) {
    // Starts as true to show that the answer is reset even when the folder cannot be examined.
    bool ignoring = true;
    EXPECT_EQ(PrivExecIsFolderIgnoringSetUID("/nonexistent-folder", ignoring), ENOENT);
    EXPECT_FALSE(ignoring);
}

}  // namespace
