/*
 * Tests the check that keeps notification names in shared constants instead of string literals.
 * The first group hands text and paths straight to the parts of the check: the reader that splits
 * code from literals, the test for a literal in the name argument, and the choice of files. The
 * second group runs the whole check over a small source tree written to a temporary folder, first
 * untouched, then with one piece of code appended, and compares the faults found. The last test
 * runs the command line tool on such a tree and looks at its exit code.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tools/layercheck/NameScan.h"
#include "tools/layercheck/NotificationNames.h"

namespace {

using layercheck::NameFault;

TEST(NotificationNameRule, ReadsTheLiteralsOfTheCodeOnly) {
    // The quote in '"' must not open a string, nor the digit separator in 1'000 a character
    // literal, or the literals after them would be read out of step. In the raw string the inner
    // )" does not close it, because its delimiter makes the closing mark )x".
    const std::string text =
        "// \"InAComment\"\n"
        "/* \"InABlock\"\n \"StillInIt\" */ f(\"First\");\n"
        "char q = '\"'; int n = 1'000; g(u\"Second\", \"with \\\"escapes\\\"\");\n"
        "const char* raw = R\"x(a \"quoted\" )\" text)x\"; h(\"Third\");\n";
    const layercheck::SourceText source = layercheck::readSource(text);
    std::vector<std::pair<int, std::string>> found;
    for (const layercheck::StringLiteral& literal : source.literals) found.emplace_back(literal.line, literal.text);
    const std::vector<std::pair<int, std::string>> expected = {{3, "First"},
                                                               {4, "Second"},
                                                               {4, "with \\\"escapes\\\""},
                                                               {5, "a \"quoted\" )\" text"},
                                                               {5, "Third"}};
    EXPECT_EQ(found, expected);
    // The code keeps the length and the line breaks of the text even where comments are taken out,
    // so an offset or line found in it also holds for the original.
    EXPECT_EQ(source.code.size(), text.size());
    EXPECT_EQ(source.code.find("InAComment"), std::string::npos);
    EXPECT_EQ(std::count(source.code.begin(), source.code.end(), '\n'), 5);
}

TEST(NotificationNameRule, KnowsALiteralHandedToTheCentreAsTheName) {
    struct Case {
        const char* codeBefore;  // up to the opening quote
        bool passedAsName;
    };
    // The name is the first argument of post and the second of addObserver, so the same wrapper
    // after one more comma is no longer the name. The brackets in deviceManager_.get() must not
    // upset that count. Whole words decide: "recenter" and "posted" merely contain the words
    // looked for.
    const Case cases[] = {
        {"services_.center.post(", true},
        {"center.post(QStringLiteral(", true},
        {"rig.center().postSoon(QLatin1String(", true},
        {"services_.center->post(u", true},
        {"env_.notifications.addObserver(\n        this, QStringLiteral(", true},
        {"center_.addObserver(deviceManager_.get(), ", true},
        {"model.notifications.post(", true},
        // Not the name: user info, a sender, a fixture's own post, another object's post.
        {"center.post(kPNDeviceRegistered, QStringLiteral(", false},
        {"center.addObserver(this, kName, QStringLiteral(", false},
        {"f.post(QStringLiteral(", false},
        {"post(QStringLiteral(", false},
        {"network_->post(", false},
        {"recenter.post(", false},
        {"center.posted(", false},
    };
    for (const Case& c : cases) EXPECT_EQ(layercheck::isPassedAsName(c.codeBefore), c.passedAsName) << c.codeBefore;
}

TEST(NotificationNameRule, ChecksTheCodeThatCanIncludeTheNames) {
    EXPECT_TRUE(layercheck::isNotificationHeader("PultaroApp/modem/device/KVWWANDeviceNotifications.h"));
    EXPECT_FALSE(layercheck::isNotificationHeader("tests/PultaroApp/shell/FakeNotifications.h"));
    EXPECT_FALSE(layercheck::isNotificationHeader("platform/notifications/Notification.h"));

    // Tests, fakes, tools and benches count as well as the application, since a literal there
    // would keep the old spelling when a constant changes.
    for (const char* file : {"PultaroApp/shell/dock/KVDockWindowController.cpp", "tests/PultaroApp/shell/DockTest.cpp",
                             "tests/fakes/FakeWWANDevice.h", "tests/e2e/RoadTest.cpp", "tools/uishot/DockScenes.cpp",
                             "bench/dock/DockWindowBench.cpp"}) {
        EXPECT_TRUE(layercheck::isCheckedForNameLiterals(file)) << file;
    }
    // The headers themselves, and code that cannot include them (the centre's own tests use names of their own).
    for (const char* file : {"PultaroApp/modem/device/KVWWANDeviceNotifications.h",
                             "tests/platform/notifications/NotificationCenterTest.cpp", "platform/power/Power.cpp"}) {
        EXPECT_FALSE(layercheck::isCheckedForNameLiterals(file)) << file;
    }
}

// A small tree whose names are each spelled once; each case plants one
// misspelling in a fresh copy of it.
class NamesTree {
  public:
    // Holds near misses that must stay without a fault: a constant whose literal sits on the next
    // line, a name inside a comment, a longer literal that starts with a name, a fixture's own
    // post, and a defined name posted from tests/platform, which is not covered. The line counts
    // matter to the tests below: Dock.cpp and Modem.cpp have four lines, ToastTest.cpp has one.
    NamesTree() {
        write("PultaroApp/modem/ModemNotifications.h",
              "#pragma once\n#include <QString>\n\n"
              "inline const QString kModemReady = QStringLiteral(\"ModemReady\");\n"
              "inline const QString kModemGone =\n    QStringLiteral(\"ModemGone\");\n");
        write("PultaroApp/modem/Modem.cpp",
              "#include \"PultaroApp/modem/ModemNotifications.h\"\n"
              "// Posts \"ModemReady\" once the SIM answers.\n"
              "void Modem::ready() { center_.post(kModemReady, senderOf(this)); }\n"
              "void Modem::log() { logger.write(QStringLiteral(\"ModemReady after PIN\")); }\n");
        write("PultaroApp/shell/Dock.cpp",
              "#include \"PultaroApp/modem/ModemNotifications.h\"\n"
              "void Dock::awake() {\n"
              "    center.addObserver(this, kModemGone, {}, [this](const Notification&) { hide(); });\n"
              "}\n");
        write("tests/PultaroApp/shell/ToastTest.cpp", "TEST(Toast, Shows) { f.post(QStringLiteral(\"a\")); }\n");
        write("tests/platform/CenterTest.cpp", "TEST(Center, Posts) { center.post(\"ModemReady\"); }\n");
    }

    // Makes the parent folders first, so a case can name a file in a folder the tree does not have
    // yet. It is const because it changes the disk and no member, which lets the tests hold a
    // const tree.
    void write(const std::string& file, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(folder_.file(file)).parent_path());
        TempFolder::write(folder_.file(file), text);
    }
    void append(const std::string& file, const std::string& text) const {
        write(file, TempFolder::contents(folder_.file(file)) + text);
    }
    std::vector<NameFault> check() const { return layercheck::checkNotificationNames(folder_.path()); }
    const std::string& path() const { return folder_.path(); }

  private:
    TempFolder folder_;
};

TEST(NotificationNameTree, PassesATreeThatSpellsEachNameOnce) {
    const std::vector<NameFault> faults = NamesTree().check();
    // The message is built only when the expectation fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(faults.empty()) << faults.front().file << ":" << faults.front().line << ": " << faults.front().reason;
}

TEST(NotificationNameTree, FindsEachPlantedNameLiteral) {
    struct Case {
        const char* file;
        const char* planted;
        int line;  // where the fault shows, in `file`
        const char* name;
    };
    const Case cases[] = {
        // A subscriber spelling a defined name: in a list, through a helper, in a test.
        {"PultaroApp/shell/Dock.cpp", "const QString names[] = {QStringLiteral(\"ModemGone\")};\n", 5, "ModemGone"},
        {"PultaroApp/shell/Dock.cpp", "void Dock::more() { observe(\"ModemReady\", [] {}); }\n", 5, "ModemReady"},
        {"tests/PultaroApp/shell/ToastTest.cpp", "TEST(Dock, Hides) { rig.center.post(u\"ModemGone\"); }\n", 2,
         "ModemGone"},
        // A name of its own handed straight to the centre, posted or observed.
        {"PultaroApp/modem/Modem.cpp", "void Modem::off() { services_.center.post(QStringLiteral(\"ModemOff\")); }\n",
         5, "ModemOff"},
        {"PultaroApp/shell/Dock.cpp",
         "void Dock::more() {\n    center.addObserver(\n        this, QStringLiteral(\"DockMoved\"), {}, {});\n}\n", 7,
         "DockMoved"},
        // A second constant of the same name, in another area's header.
        {"PultaroApp/shell/Dock.cpp", "inline const QString kGone = QStringLiteral(\"ModemGone\");\n", 5, "ModemGone"},
        {"PultaroApp/shell/ShellNotifications.h", "inline const QString kGone = QStringLiteral(\"ModemGone\");\n", 1,
         "ModemGone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        // A new tree for each case keeps an earlier plant from adding to the count.
        const NamesTree tree;
        tree.append(c.file, c.planted);
        const std::vector<NameFault> faults = tree.check();
        // Exactly one fault shows that the plant is found once and the rest of the tree stays
        // quiet. It has to be an ASSERT, because front() below needs an element.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults.front().file, c.file);
        EXPECT_EQ(faults.front().line, c.line);
        EXPECT_EQ(faults.front().name, c.name);
    }
}

TEST(NotificationNameTree, TheCommandFailsOnAPlantedNameAndPassesWithout) {
    const NamesTree tree;
    // The single quotes keep a path with spaces in one argument. Only standard output is dropped,
    // so error output still reaches the test log.
    const std::string command = std::string(PN_LAYERCHECK) + " --source '" + tree.path() +
                                "' --qt-widgets-headers '" + PN_QT_WIDGETS_HEADERS + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    tree.append("PultaroApp/shell/Dock.cpp", "void Dock::turnOn() { center.post(QStringLiteral(\"ModemReady\")); }\n");
    // system() returns a wait status, not the exit code, so the code has to be taken out of it.
    // Asking for exactly 1 tells a reported fault from a shell that could not find the command,
    // which gives 127.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
}

}  // namespace
