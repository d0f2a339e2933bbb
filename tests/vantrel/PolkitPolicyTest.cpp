// The authority's policy as `cmake --install` puts it: well-formed XML for
// the action the tool asks about, allowed in the active local session and
// with an administrator's password everywhere else.

#include <gtest/gtest.h>

#include <cstdlib>
#include <pugixml.hpp>
#include <string>

#include "support/FileContents.h"
#include "sysconfig/PrivExecAuthority.h"

namespace {

TEST(PolkitPolicy, IsInstalledForTheToolsActionWithItsDefaults) {
    TempFolder prefix;
    const std::string install = std::string("'") + PN_CMAKE_COMMAND + "' --install '" + PN_BINARY_DIR +
                                "' --prefix '" + prefix.path() + "' --component polkit > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);

    pugi::xml_document policy;
    const std::string path = prefix / "share/polkit-1/actions/com.pultaro.norvane.policy";
    const pugi::xml_parse_result parsed =
        policy.load_file(path.c_str(), pugi::parse_default | pugi::parse_doctype);
    ASSERT_TRUE(parsed) << path << ": " << parsed.description();

    const pugi::xml_node action =
        policy.child("policyconfig")
            .find_child_by_attribute("action", "id", sysconfig::kPrivExecChangeNetworkAction);
    ASSERT_TRUE(action);
    EXPECT_FALSE(std::string(action.child_value("description")).empty());
    EXPECT_FALSE(std::string(action.child_value("message")).empty());
    const pugi::xml_node defaults = action.child("defaults");
    EXPECT_STREQ(defaults.child_value("allow_active"), "yes");
    EXPECT_STREQ(defaults.child_value("allow_inactive"), "auth_admin");
    EXPECT_STREQ(defaults.child_value("allow_any"), "auth_admin");
}

}  // namespace
