// The installed udev rule of the switcher, read as udev reads it: every line
// well formed, and the rule run over device events starts the installed
// switcher, with a command line it accepts, for the modems in their other mode
// only; and, where udevadm has "verify" (not Debian 12's), as udevadm reads it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileContents.h"
#include "support/TempFolder.h"
#include "tessup/SwitchCommandLine.h"

namespace {

// One comparison or assignment of a rule line. ATTR{idVendor}=="1209" becomes key ATTR, attribute
// idVendor, op == and value 1209.
struct Item {
    std::string key;
    std::string attribute;  // inside the braces of ATTR{...} and ENV{...}
    std::string op;
    std::string value;
};
using RuleLine = std::vector<Item>;

// These are the keys the reader below understands, not all that udev has; ENV is in both sets
// because its operator decides its role. A new match key also needs a branch in matches, which
// reads whatever it does not know as ATTR.
const std::set<std::string> kMatchKeys = {"ACTION", "SUBSYSTEM", "ATTR", "ENV"};
const std::set<std::string> kActionKeys = {"RUN", "GOTO", "LABEL", "ENV"};

bool isMatch(const Item& item) { return item.op == "==" || item.op == "!="; }

// The rule lines of `text`, or a description of the first fault.
std::vector<RuleLine> parseRules(const std::string& text, std::string& fault) {
    // Takes one item with its comma off the front of the text: group 1 is the key, 3 the name in
    // braces, 4 the operator, 5 the value. A value with a backslash or an inner quote does not
    // match and so becomes a fault.
    static const std::regex itemPattern(
        R"re(^\s*([A-Z_]+)(\{([A-Za-z0-9_]+)\})?\s*(==|!=|\+=|:=|=)\s*"([^"\\]*)"\s*(,|$))re");
    std::vector<RuleLine> lines;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        RuleLine rule;
        std::string rest = line;
        std::smatch m;
        while (!rest.empty() && std::regex_search(rest, m, itemPattern)) {
            Item item{m[1], m[3], m[4], m[5]};
            const bool known = isMatch(item) ? kMatchKeys.count(item.key) : kActionKeys.count(item.key);
            const bool needsAttribute = item.key == "ATTR" || item.key == "ENV";
            // Braces must be there for ATTR and ENV and absent for the rest: both ATTR=="1" and
            // ACTION{a}=="add" are faults.
            if (!known || needsAttribute != !item.attribute.empty() ||
                ((item.key == "GOTO" || item.key == "LABEL") && item.op != "=")) {
                fault = "line " + std::to_string(number) + ": " + item.key + item.op;
                return {};
            }
            rule.push_back(item);
            rest = m.suffix();
        }
        if (!rest.empty() || rule.empty()) {
            fault = "line " + std::to_string(number) + " does not parse: " + line;
            return {};
        }
        lines.push_back(rule);
    }
    return lines;
}

struct Event {
    std::string action;
    std::string subsystem;
    std::map<std::string, std::string> env;
    std::map<std::string, std::string> attributes;
};

// A missing key reads as empty, so in matches a != against a non-empty value holds for it.
std::string lookUp(const std::map<std::string, std::string>& values, const std::string& key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

bool matches(const Item& item, const Event& event) {
    const std::string actual = item.key == "ACTION"      ? event.action
                               : item.key == "SUBSYSTEM" ? event.subsystem
                               : item.key == "ENV"       ? lookUp(event.env, item.attribute)
                                                         : lookUp(event.attributes, item.attribute);
    // The value add|change is met by add as well as by change. Alternatives are compared letter by
    // letter, without udev's patterns.
    bool any = false;
    std::istringstream alternatives(item.value);
    for (std::string alternative; std::getline(alternatives, alternative, '|');)
        any = any || alternative == actual;
    // == wants one equal alternative and != wants none: for a|b and an actual c, any is false, so
    // == fails and != holds.
    return (item.op == "==") == any;
}

// Expands $env{...} and $attr{...} as udev does; nullopt for anything else after a "$" or "%".
std::optional<std::string> substitute(const std::string& text, const Event& event) {
    static const std::regex placeholder(R"(\$(env|attr)\{([A-Za-z0-9_]+)\})");
    std::string result;
    auto begin = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
        result.append(begin, (*it)[0].first);
        result += (*it)[1] == "env" ? lookUp(event.env, (*it)[2]) : lookUp(event.attributes, (*it)[2]);
        begin = (*it)[0].second;
    }
    result.append(begin, text.cend());
    // The search covers the substituted values too, so a $ or % that comes from the event also
    // gives nullopt.
    if (result.find_first_of("$%") != std::string::npos) return std::nullopt;
    return result;
}

// The programs the rules start for `event`, in order.
std::vector<std::string> programsRunFor(const std::vector<RuleLine>& rules, const Event& event) {
    std::vector<std::string> programs;
    std::string jumpingTo;
    for (const RuleLine& rule : rules) {
        // After a GOTO, lines are passed over up to the matching LABEL, which has to be the first
        // item of its line; with no such label further on, nothing more runs. parseRules stores no
        // empty line, so rule[0] exists.
        if (!jumpingTo.empty()) {
            if (rule[0].key == "LABEL" && rule[0].value == jumpingTo) jumpingTo.clear();
            continue;
        }
        // The tests of a line are judged together before its first action, wherever they stand in
        // it; a line without tests applies to every event.
        bool all = true;
        for (const Item& item : rule)
            if (isMatch(item)) all = all && matches(item, event);
        if (!all) continue;
        for (const Item& item : rule) {
            if (item.key == "GOTO") jumpingTo = item.value;
            if (item.key == "RUN") {
                const auto command = substitute(item.value, event);
                // Kept as an entry rather than dropped, so that the caller's count and comparison
                // show it.
                programs.push_back(command ? *command : "<unknown substitution in " + item.value + ">");
            }
        }
    }
    return programs;
}

std::vector<std::string> splitWords(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The zeros in front matter: a test below expects bus 3 and address 12, so 012 must be read as
// decimal, not as octal 10.
Event usbDeviceAdded(const char* vendor, const char* product) {
    return {"add",
            "usb",
            {{"DEVTYPE", "usb_device"}, {"BUSNUM", "003"}, {"DEVNUM", "012"}},
            {{"idVendor", vendor}, {"idProduct", product}}};
}

class InstalledUdevRule : public testing::Test {
  protected:
    void SetUp() override {
        // CMake puts an absolute destination outside --prefix, so installing here would write to
        // the machine itself and not to the temporary folder.
        if (std::filesystem::path(PN_UDEV_RULES_DIR).is_absolute() ||
            std::filesystem::path(PN_TESSUP_SWITCH_DIR).is_absolute())
            GTEST_SKIP() << "installs outside any prefix";
        const std::string install = std::string("'") + PN_CMAKE_COMMAND + "' --install '" + PN_BINARY_DIR +
                                    "' --prefix '" + prefix_.path() + "' --component tessup > /dev/null";
        ASSERT_EQ(std::system(install.c_str()), 0);
        const std::string path = prefix_ / PN_UDEV_RULES_DIR "/40-pultaro-tessup.rules";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        std::string fault;
        rules_ = parseRules(testing_support::readFile(path), fault);
        // No rules means a fault, or a file with nothing but blanks and comments; in that second
        // case the message is empty.
        ASSERT_FALSE(rules_.empty()) << fault;
    }

    TempFolder prefix_;
    std::vector<RuleLine> rules_;
};

TEST_F(InstalledUdevRule, EveryLineIsWellFormedAndEveryJumpHasItsLabelFurtherOn) {
    // Holds the labels jumped to and not yet met. A label that stands above its GOTO erases
    // nothing, so the name stays and the test fails.
    std::set<std::string> pending;
    for (const RuleLine& rule : rules_) {
        for (const Item& item : rule) {
            if (item.key == "GOTO") pending.insert(item.value);
            if (item.key == "LABEL") {
                EXPECT_EQ(rule.size(), 1u) << "a label stands alone";
                pending.erase(item.value);
            }
            if (isMatch(item)) {
                EXPECT_EQ(item.value.find_first_of("*?["), std::string::npos) << item.value;
            }
        }
    }
    EXPECT_TRUE(pending.empty()) << *pending.begin();
}

TEST_F(InstalledUdevRule, StartsTheInstalledSwitcherForTheModemInItsOtherModeOnly) {
    const std::vector<std::string> programs = programsRunFor(rules_, usbDeviceAdded("1209", "7a0f"));
    ASSERT_EQ(programs.size(), 1u);
    const std::vector<std::string> words = splitWords(programs[0]);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], PN_TESSUP_SWITCH_INSTALLED);
    EXPECT_TRUE(std::filesystem::path(words[0]).is_absolute());

    // These are views into words, which must therefore outlive them.
    const std::vector<std::string_view> arguments(words.begin() + 1, words.end());
    const auto parsed = tessup::parseSwitchArguments(arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_FALSE(parsed.options->dryRun);
    EXPECT_EQ(tessup::describeSelection(parsed.options->device), "1209:7a0f at bus 3 address 12");

    // Each event differs from the accepted one in one respect: action, device type, subsystem,
    // product or vendor.
    Event removed = usbDeviceAdded("1209", "7a0f");
    removed.action = "remove";
    Event anInterface = usbDeviceAdded("1209", "7a0f");
    anInterface.env["DEVTYPE"] = "usb_interface";
    Event aTerminal = usbDeviceAdded("1209", "7a0f");
    aTerminal.subsystem = "tty";
    for (const Event& other : {removed, anInterface, aTerminal, usbDeviceAdded("1209", "7a00"),
                               usbDeviceAdded("1209", "7a04"), usbDeviceAdded("12d1", "7a0f")})
        EXPECT_TRUE(programsRunFor(rules_, other).empty())
            << other.action << " " << other.subsystem << " " << lookUp(other.attributes, "idProduct");
}

TEST_F(InstalledUdevRule, PassesUdevadmVerifyWhereThereIsOne) {
    // An older udevadm rejects the unknown verb and exits with a failure, which is what selects
    // the skip.
    if (std::system("udevadm verify --help > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "this udevadm has no verify (systemd 253 and later have)";
    const std::string verify = "udevadm verify '" + prefix_ / PN_UDEV_RULES_DIR "/40-pultaro-tessup.rules'";
    EXPECT_EQ(std::system(verify.c_str()), 0);
}

TEST_F(InstalledUdevRule, InstallsTheSwitcherBesideIt) {
    struct stat facts {};
    const std::string program = prefix_ / PN_TESSUP_SWITCH_DIR "/tessup-switch";
    ASSERT_EQ(::stat(program.c_str(), &facts), 0) << program;
    EXPECT_TRUE(facts.st_mode & S_IXOTH);
    // udev already runs the program as root, so it needs no set-user-ID bit, which on a file owned
    // by root would hand root to any user who starts it.
    EXPECT_FALSE(facts.st_mode & S_ISUID);
    EXPECT_EQ(std::filesystem::path(PN_TESSUP_SWITCH_INSTALLED).filename(), "tessup-switch");
}

}  // namespace
