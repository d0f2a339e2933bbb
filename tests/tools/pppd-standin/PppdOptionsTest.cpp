// The stand-in's reading of the PPP daemon's options: words split as the
// daemon splits them, and the options files the network configuration
// renders.

#include <gtest/gtest.h>

#include <map>

#include "PppdOptions.h"

namespace {

using pppd_standin::PppdApplyWords;
using pppd_standin::PppdOptions;
using pppd_standin::PppdSplitWords;
using Words = std::vector<std::string>;

TEST(PppdWords, SplitAsTheDaemonSplitsThem) {
    // In the chat case the double quotes hold the command together, and the single quotes inside
    // stay in it for the shell that runs it. In the user case a backslash keeps the next character
    // as it is, so the quoted a\"b\\c comes out as a"b\c.
    const std::pair<std::string, Words> cases[] = {
        {"noauth\nnovj  defaultroute", {"noauth", "novj", "defaultroute"}},
        {"# comment\nnoauth # trailing\n", {"noauth"}},
        {"connect \"/usr/sbin/chat -v -f '/x y.chat'\"", {"connect", "/usr/sbin/chat -v -f '/x y.chat'"}},
        {"user \"a\\\"b\\\\c\"", {"user", "a\"b\\c"}},
        {"logfile '/var/log/ppp.log'", {"logfile", "/var/log/ppp.log"}},
        {"a\\ b", {"a b"}},
        {"", {}},
    };
    for (const auto& [text, words] : cases) {
        EXPECT_EQ(PppdSplitWords(text), words) << text;
    }
    // An open quote gives no list at all, which differs from the empty list of the empty text
    // above.
    EXPECT_EQ(PppdSplitWords("user \"open"), std::nullopt);
}

TEST(PppdWords, ReadTheRenderedOptionsAndTheCommandLine) {
    const std::map<std::string, std::string> files = {
        {"/root/ppp/peers/pultaro-9",
         "# Written by the network configuration\n/root/dev/ttySIM0\n460800\nnoauth\nnoipdefault\n"
         "connect \"/usr/sbin/chat -v -f '/root/ppp/pultaro-9.chat'\"\n"
         "file \"/root/ppp/pultaro-9.secrets\"\nusepeerdns\nipparam 9\nip-up-script \"/root/link-up\"\n"
         "ip-down-script \"/root/link-down\"\ndefaultroute\nnovj\n"
         "logfile \"/root/log/ppp.log\"\n"},
        {"/root/ppp/pultaro-9.secrets", "user \"web\"\npassword \"pa55\"\n"},
    };
    // Serves the map above in place of the disk; an unknown path gives none, as a file that can't
    // be read does.
    auto read = [&](const std::string& path) -> std::optional<std::string> {
        auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    };
    PppdOptions options;
    std::string error;
    // The peer file is applied where "file" stands, before linkname, unit and nodetach, and pulls
    // in the secrets file one level deeper. Both fill the same options object. The password has no
    // field there, yet its value must still be stepped over.
    ASSERT_TRUE(PppdApplyWords({"file", "/root/ppp/peers/pultaro-9", "linkname", "pultaro-9", "unit", "3",
                                "nodetach"},
                               options, read, error))
        << error;
    EXPECT_EQ(options.device, "/root/dev/ttySIM0");
    EXPECT_EQ(options.speed, 460800);
    EXPECT_EQ(options.connect, "/usr/sbin/chat -v -f '/root/ppp/pultaro-9.chat'");
    EXPECT_EQ(options.user, "web");
    EXPECT_EQ(options.linkname, "pultaro-9");
    EXPECT_EQ(options.unit, 3);
    EXPECT_EQ(options.logfile, "/root/log/ppp.log");
    EXPECT_TRUE(options.nodetach);
    EXPECT_TRUE(options.defaultRoute) << "defaultroute in the peer file";
    EXPECT_TRUE(options.usePeerDns);
    EXPECT_EQ(options.ipparam, "9");
    EXPECT_EQ(options.ipUpScript, "/root/link-up");
    EXPECT_EQ(options.ipDownScript, "/root/link-down");

    const std::pair<const char*, Words> refused[] = {
        {"missing file", {"file", "/nowhere"}},
        {"option without its value", {"linkname"}},
        {"unit not a number", {"unit", "x"}},
        {"negative unit", {"unit", "-1"}},
    };
    // Each case gets fresh options, since a refused call keeps what it had applied before the
    // error.
    for (const auto& [name, words] : refused) {
        PppdOptions ignored;
        EXPECT_FALSE(PppdApplyWords(words, ignored, read, error)) << name;
    }
    // A file that names itself stops at the nesting bound.
    auto loop = [](const std::string&) -> std::optional<std::string> { return "file /self\n"; };
    PppdOptions ignored;
    // Each round reads /self again one level deeper: the calls at depths 0 to 3 read it, the one
    // at depth 4 refuses, and its false is passed up through the others.
    EXPECT_FALSE(PppdApplyWords({"file", "/self"}, ignored, loop, error));
}

}  // namespace
