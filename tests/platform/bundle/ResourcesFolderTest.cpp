#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/bundle/ResourcesFolder.h"

namespace {

TEST(ResourcesFolder, EnvironmentOverridesTheSourceTree) {
    const char* set = std::getenv("PULTARO_RESOURCES");
    const std::optional<std::string> saved = set ? std::optional<std::string>(set) : std::nullopt;
    ::setenv("PULTARO_RESOURCES", "/opt/pultaro-test/", 1);
    EXPECT_EQ(platform::resourcesFolder(), "/opt/pultaro-test");
    // A relative path is not taken: it would depend on the working folder.
    ::setenv("PULTARO_RESOURCES", "operators/latam", 1);
    EXPECT_EQ(platform::resourcesFolder(), std::string(PN_SOURCE_DIR) + "/operators/latam");
    ::unsetenv("PULTARO_RESOURCES");
    EXPECT_EQ(platform::resourcesFolder(), std::string(PN_SOURCE_DIR) + "/operators/latam");
    if (saved) ::setenv("PULTARO_RESOURCES", saved->c_str(), 1);
}

}  // namespace
