/*
 * Checks the choice of the resources folder twice: once through the real environment variable, and
 * once through a table whose callback answers which folders exist. The order it holds to is an
 * absolute path from the environment, the copy beside the program, the source tree, then the
 * installed place. The first test changes the variable for the whole process and puts it back at
 * the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "platform/bundle/ResourcesFolder.h"

namespace {

TEST(ResourcesFolder, EnvironmentOverridesTheSourceTree) {
    const char* set = std::getenv("PULTARO_RESOURCES");
    // Copied into a string, because setenv and unsetenv may invalidate the pointer that getenv
    // returned.
    const std::optional<std::string> saved = set ? std::optional<std::string>(set) : std::nullopt;
    ::setenv("PULTARO_RESOURCES", "/opt/pultaro-test/", 1);
    EXPECT_EQ(platform::resourcesFolder(), "/opt/pultaro-test");
    // A relative path is not taken: it would depend on the working folder.
    ::setenv("PULTARO_RESOURCES", "operators/latam", 1);
    EXPECT_EQ(platform::resourcesFolder(), std::string(PN_SOURCE_DIR) + "/operators/latam");
    ::unsetenv("PULTARO_RESOURCES");
    EXPECT_EQ(platform::resourcesFolder(), std::string(PN_SOURCE_DIR) + "/operators/latam");
    // If the variable was not set before, the unsetenv above has already brought that state back.
    if (saved) ::setenv("PULTARO_RESOURCES", saved->c_str(), 1);
}

struct Choice {
    const char* name;
    const char* environment;
    std::string program;
    std::set<std::string> folders;  // those that exist
    std::string expected;
};

TEST(ResourcesFolder, InstalledCopyBesideTheProgramComesBeforeTheSourceTree) {
    const std::string source = "/src/pultaro/operators/latam";
    const std::string staged = "/tmp/stage/usr/local/share/pultaro";
    const std::string installed = "/usr/local/share/pultaro";
    // The folder beside the program comes from its path: /tmp/stage/usr/local/bin with
    // ../share/pultaro is /tmp/stage/usr/local/share/pultaro. In the build tree row both the
    // source and the installed folder exist and the source wins. When nothing exists the installed
    // place is still answered, so the result is not empty.
    const Choice choices[] = {
        {"environment first", "/opt/res/", "/tmp/stage/usr/local/bin/pultaro", {staged, source}, "/opt/res"},
        {"relative environment ignored", "res", "/tmp/stage/usr/local/bin/pultaro", {staged, source}, staged},
        {"staged installation", nullptr, "/tmp/stage/usr/local/bin/pultaro", {staged, source, installed}, staged},
        {"build tree", nullptr, "/src/pultaro/build/default/PultaroApp/pultaro", {source, installed}, source},
        {"program unknown", nullptr, "", {source}, source},
        {"relative program path", nullptr, "usr/local/bin/pultaro", {"usr/local/share/pultaro", source}, source},
        {"nothing found", nullptr, "/opt/other/bin/pultaro", {}, installed},
    };
    for (const Choice& choice : choices) {
        const platform::ResourcesCandidates candidates{choice.environment, choice.program, "../share/pultaro",
                                                       source, installed};
        const auto isFolder = [&](const std::string& path) { return choice.folders.count(path) != 0; };
        EXPECT_EQ(platform::chooseResourcesFolder(candidates, isFolder), choice.expected) << choice.name;
    }
}

}  // namespace
