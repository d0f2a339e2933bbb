/*
 * Checks how the path of the installation file is chosen and how a relative path is resolved
 * against the folder of the program. The choice gets its candidates and a callback that answers
 * whether a file exists; the callback looks into a set in the table, so the result does not depend
 * on the machine running the test. The path step is tested alone as well, since the choice among
 * installations rests on it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/bundle/InstalledFiles.h"

namespace {

struct Choice {
    const char* name;
    const char* environment;
    std::string program;
    std::set<std::string> files;  // those that exist
    std::string expected;
    // Rows that leave this out get the default. Programs in /usr/bin need one step more to reach
    // /etc: from /usr/bin, ../../etc is /etc, while ../etc would be /usr/etc.
    std::string relative = "../etc/pultaro/install.plist";  // from the programs' folder, as configured
};

// The installation file: the one named in the environment, else the one the
// program's own installation holds, else the system's.
TEST(InstallPreferencesFile, ProgramsOwnInstallationBeforeTheSystems) {
    const std::string staged = "/tmp/stage/usr/local/etc/pultaro/install.plist";
    const std::string system = platform::kSystemInstallPreferences;
    // The path from the environment is not in the set of files and still wins, so it is taken
    // without asking whether it exists. The system's path is likewise the answer when no file
    // exists at all. A relative program path is passed over even though the file beside it is in
    // the set, as it would depend on the working folder.
    const Choice choices[] = {
        {"environment first", "/home/dev/install.plist", "/tmp/stage/usr/local/bin/pultaro", {staged},
         "/home/dev/install.plist"},
        {"relative environment ignored", "install.plist", "/tmp/stage/usr/local/bin/pultaro", {staged}, staged},
        {"staged installation", nullptr, "/tmp/stage/usr/local/bin/pultaro", {staged, system}, staged},
        {"installed under /usr: /etc's", nullptr, "/usr/bin/pultaro", {system}, system,
         "../../etc/pultaro/install.plist"},
        {"unpacked package", nullptr, "/tmp/x/usr/bin/pultaro", {"/tmp/x/etc/pultaro/install.plist", system},
         "/tmp/x/etc/pultaro/install.plist", "../../etc/pultaro/install.plist"},
        {"build tree", nullptr, "/src/pultaro/build/default/PultaroApp/pultaro", {system}, system},
        {"program unknown", nullptr, "", {staged}, system},
        {"relative program path", nullptr, "usr/local/bin/pultaro", {"usr/local/etc/pultaro/install.plist"}, system},
        {"none at all", nullptr, "/opt/other/bin/pultaro", {}, system},
    };
    for (const Choice& choice : choices) {
        const platform::InstallPreferencesCandidates candidates{choice.environment, choice.program, choice.relative};
        const auto isFile = [&](const std::string& path) { return choice.files.count(path) != 0; };
        EXPECT_EQ(platform::chooseInstallPreferencesFile(candidates, isFile), choice.expected) << choice.name;
    }
}

TEST(BesideProgram, StepsOutOfTheProgramsFolder) {
    EXPECT_EQ(platform::besideProgram("/usr/bin/pultaro", "../../etc/pultaro/install.plist"),
              "/etc/pultaro/install.plist");
    // The slash at the end is dropped, so callers can append "/" and a name.
    EXPECT_EQ(platform::besideProgram("/opt/p/bin/pultaro", "../lib/x86_64-linux-gnu/pultaro/"),
              "/opt/p/lib/x86_64-linux-gnu/pultaro");
    // A program without a folder in its path, or an empty relative path, gives an empty answer and
    // not a guess.
    EXPECT_EQ(platform::besideProgram("pultaro", "../lib"), "");
    EXPECT_EQ(platform::besideProgram("/usr/bin/pultaro", ""), "");
}

}  // namespace
