// The INI reader and writer, the list, the address texts and the logs.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Sorvik/Internal.h"
#include "Sorvik/LogFiles.h"
#include "Sorvik/TrafficCounter.h"
#include "Sorvik/SDKSource/Public/IniText.h"
#include "Sorvik/ServiceLookup.h"
#include "SorvikTestSupport.h"

namespace {

using namespace sorvik_testing;
namespace ini = sorvik::ini;

// A file that cannot be opened gives an empty string, the same as an empty file. A check that some
// text is absent therefore proves little by itself, and needs a second one that other text is
// present.
std::string readAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SorvikIni, FindsSectionsAndKeysExactly) {
    // FEATURE and FEATURES both hold LogMaxSize, with 4096 and 1, so a section matched by its
    // prefix alone would show up as a wrong number. OTHER ends its first two lines with CR LF,
    // which lets the same text test both line endings.
    const std::string text =
        "[FEATURE]\nLogMaxSize=4096\nLog=1\n; Comment=9\n[FEATURES]\nLogMaxSize=1\n"
        "[OTHER]\r\nkey=with=equals\r\n key=blank\nempty=\n";
    struct Row {
        const char* section;
        const char* key;
        // An optional keeps a key with nothing after its equals sign apart from a key that is not
        // there: "empty" must give an empty string, "LogMax" no value.
        std::optional<std::string> value;
    };
    const Row rows[] = {
        {"FEATURE", "LogMaxSize", "4096"},
        {"FEATURES", "LogMaxSize", "1"},
        {"FEATURE", "Log", "1"},                 // not the first key that starts with it
        {"FEATURE", "LogMax", std::nullopt},     // a prefix of a key is no key
        {"FEAT", "LogMaxSize", std::nullopt},    // a prefix of a section is no section
        {"FEATURE", "; Comment", std::nullopt},  // comments hold no keys
        {"FEATURE", "Comment", std::nullopt},
        {"OTHER", "key", "with=equals"},          // the value runs to the line end, CR dropped
        {"OTHER", " key", "blank"},               // no blanks trimmed
        {"OTHER", "empty", ""},
        {"OTHER", "LogMaxSize", std::nullopt},    // keys of other sections are not searched
        {"MISSING", "key", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ini::findValue(text, row.section, row.key), row.value) << row.section << "/" << row.key;
    }
    // The names come in file order, and the CR after [OTHER] must not become part of the name.
    EXPECT_EQ(ini::sectionNames(text), (std::vector<std::string>{"FEATURE", "FEATURES", "OTHER"}));
}

TEST(SorvikIni, WritingReplacesInsertsOrAppends) {
    // Each row is the whole file before and after k=v is written to section S. A new key goes
    // straight under its section's header, ahead of the keys already there. A new section goes to
    // the end after a blank line, and a last line without a newline gets one first, so "[T]\nk=1"
    // becomes "[T]\nk=1\n\n[S]\nk=v\n". The rows with SS and kk would fail if names were matched
    // by prefix.
    struct Row {
        const char* before;
        const char* after;
    };
    const Row rows[] = {
        {"", "[S]\nk=v\n"},
        {"[S]\nk=old\nx=1\n", "[S]\nk=v\nx=1\n"},
        {"[S]\nx=1\n", "[S]\nk=v\nx=1\n"},
        {"[S]", "[S]\nk=v\n"},
        {"[T]\nk=1\n", "[T]\nk=1\n\n[S]\nk=v\n"},
        {"[T]\nk=1", "[T]\nk=1\n\n[S]\nk=v\n"},
        {"[SS]\nk=1\n", "[SS]\nk=1\n\n[S]\nk=v\n"},
        {"[S]\nkk=1\n", "[S]\nk=v\nkk=1\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(ini::withValue(row.before, "S", "k", "v"), row.after) << row.before;
    // Refused is what would read back as something else: a newline would start another line, a
    // closing bracket would end the section name early, and an equals sign in a key would move the
    // split. A value may hold an equals sign, because the reader splits at the first one.
    EXPECT_FALSE(ini::writable("S", "k", "two\nlines"));
    EXPECT_FALSE(ini::writable("S]", "k", "v"));
    EXPECT_FALSE(ini::writable("S", "k=", "v"));
    EXPECT_FALSE(ini::writable("", "k", "v"));
    EXPECT_TRUE(ini::writable("S", "k", "any value = fine"));
}

// Gives each test an empty working directory, since the tests pass the bare name config.ini. The
// working directory belongs to the whole process, so these tests cannot share a process with
// threads that rely on relative paths.
class SorvikConfigFile : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/sorvik-ini-XXXXXX";
        folder = ::mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        // Go back first: the folder about to be removed must not still be the process's working
        // directory, or later tests would start in one that no longer exists.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::filesystem::path previous;
};

TEST_F(SorvikConfigFile, ReadsAndWritesTheWorkingDirectorysFile) {
    // The steps of this test build on one another, each reading the file the previous write left.
    // Here there is none yet, so the caller's default comes back.
    EXPECT_EQ(VXCFG_ReadInt("FEATURE", "LogMaxSize", 77, "config.ini"), 77) << "missing file";
    EXPECT_EQ(VXCFG_WriteString("FEATURE", "LogMaxSize", "2048", "config.ini"), 1);
    EXPECT_EQ(readAll(folder + "/config.ini"), "[FEATURE]\nLogMaxSize=2048\n");
    EXPECT_EQ(VXCFG_ReadInt("FEATURE", "LogMaxSize", 77, "config.ini"), 2048);
    EXPECT_EQ(VXCFG_ReadInt("FEATURE", "Other", 77, "config.ini"), 77) << "missing key";
    EXPECT_EQ(VXCFG_WriteString("NET", "apn", "internet", "config.ini"), 1);
    // Room for three names in slots of 64 bytes. The second name therefore starts at names + 64,
    // wherever the first one ends.
    char names[3 * 64] = {};
    EXPECT_EQ(VXCFG_ReadSectionNames(names, 3, "config.ini"), 2);
    EXPECT_STREQ(names, "FEATURE");
    EXPECT_STREQ(names + 64, "NET");

    // Five bytes hold four characters and the terminator, so "internet" is cut to "inte" and the
    // call still reports success.
    char value[5];
    EXPECT_EQ(VXCFG_ReadString("NET", "apn", value, sizeof value, "config.ini"), 1);
    EXPECT_STREQ(value, "inte") << "at most size - 1 bytes";
    // A size of 0 has no room even for the terminator and counts as a failure, unlike a value that
    // is merely cut short.
    EXPECT_EQ(VXCFG_ReadString("NET", "apn", value, 0, "config.ini"), 0);
    EXPECT_EQ(VXCFG_ReadString("NET", "", value, sizeof value, "config.ini"), 0);
    EXPECT_EQ(VXCFG_ReadString(nullptr, "apn", value, sizeof value, "config.ini"), 0);
    EXPECT_EQ(VXCFG_WriteString("NET", "apn", "bad\nvalue", "config.ini"), 0);
}

TEST_F(SorvikConfigFile, WritingReplacesTheFileWholeAndLeavesNoTemporary) {
    ASSERT_EQ(VXCFG_WriteString("S", "k", "1", "config.ini"), 1);
    const std::string path = folder + "/config.ini";
    ::chmod(path.c_str(), 0640);
    // The inode number tells the two ways of writing apart: rewriting in place would keep it,
    // while a file renamed over the old one brings its own. Both files exist until the rename, so
    // the number cannot be a reused one.
    struct stat before {};
    ::stat(path.c_str(), &before);
    ASSERT_EQ(VXCFG_WriteString("S", "k", "2", "config.ini"), 1);
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file renamed into place";
    EXPECT_EQ(after.st_mode & 0777, 0640u) << "the file keeps its mode";
    // Counts the folder's entries. config.ini is the one expected, and a temporary left behind
    // would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(SorvikConfigFile, AFileBeyondTheReadersLimitIsRefused) {
    // The two lines take 10 and 13 bytes, so this file has 8123 and the one written below 8023;
    // the limit lies between them. Each stream is a temporary that closes at the end of its
    // statement, which puts the text on disk before the next call reads it.
    std::ofstream(folder + "/config.ini") << "[FEATURE]\nLogMaxSize=5\n" << std::string(8100, ';');
    EXPECT_EQ(VXCFG_ReadInt("FEATURE", "LogMaxSize", -1, "config.ini"), -1);
    // The write has to fail as well, so that a file too long to be read is not replaced by a
    // shortened one.
    EXPECT_EQ(VXCFG_WriteString("FEATURE", "LogMaxSize", "6", "config.ini"), 0);
    std::ofstream(folder + "/config.ini", std::ios::trunc) << "[FEATURE]\nLogMaxSize=5\n" << std::string(8000, ';');
    EXPECT_EQ(VXCFG_ReadInt("FEATURE", "LogMaxSize", -1, "config.ini"), 5);
}

TEST(SorvikList, KeepsHeadTailAndCountThroughEveryChange) {
    int a = 1, b = 2, c = 3;
    list_t* list = list_create();
    // The list stores pointers to these locals and does not own them, which is why the lists are
    // later destroyed without a release function. The pointer to a goes in twice, at the head and
    // in the middle, so that removing it must mend both places and leave b, c.
    for (int* value : {&a, &b, &a, &c}) list_append_node(list, list_node_create(value));
    EXPECT_EQ(list_size(list), 4);
    EXPECT_EQ(list_remove_node(list, &a), 2) << "every node holding the pointer";
    EXPECT_EQ(list_size(list), 2);
    EXPECT_EQ(list->head->data, &b);
    EXPECT_EQ(list->tail->data, &c);
    EXPECT_EQ(list_remove_node(list, &c), 1);
    EXPECT_EQ(list->tail, list->head) << "the tail follows a removed last node";
    EXPECT_EQ(list_node_at(list, 1), nullptr);
    EXPECT_EQ(list_node_at(list, -1), nullptr);

    list_t* other = list_create();
    list_append_node(other, list_node_create(&c));
    // Concatenation moves the nodes and does not copy them: the second list ends up empty but
    // still exists, and has to be destroyed separately below.
    EXPECT_EQ(list_concat(list, other), 1);
    EXPECT_EQ(list_size(list), 2);
    EXPECT_EQ(list_size(other), 0);
    EXPECT_EQ(other->head, nullptr);
    EXPECT_EQ(list_node_at(list, 1)->data, &c);

    // The removed node now belongs to the caller, who frees it with std::free; the data it points
    // to is left alone.
    list_node* head = list_remove_head(list);
    EXPECT_EQ(head->data, &b);
    std::free(head);
    EXPECT_EQ(list_size(list), 1);
    // The address of the pointer is passed so that the call can set it to null, as the last check
    // confirms.
    list_destroy(&list, nullptr);
    list_destroy(&other, nullptr);
    EXPECT_EQ(list, nullptr);
}

TEST(SorvikList, ACopyOwnsItsNodes) {
    int a = 1, b = 2;
    list_t* list = list_create();
    list_append_node(list, list_node_create(&a));
    list_append_node(list, list_node_create(&b));
    list_t* copy = list_copy(list);
    ASSERT_EQ(list_size(copy), 2);
    EXPECT_NE(copy->head, list->head);
    EXPECT_EQ(copy->head->data, &a);
    // Destroying the original first is the point of the test: a copy that shared its nodes would
    // be left pointing at freed memory.
    list_destroy(&list, nullptr);
    // The original's nodes are gone; the copy's still stand.
    EXPECT_EQ(list_node_at(copy, 1)->data, &b);
    // Static, because a lambda without captures can still reach it, where an ordinary local would
    // have to be captured.
    static int released = 0;
    list_destroy(&copy, [](list_node*) { ++released; });
    EXPECT_EQ(released, 2);
}

TEST(SorvikAddresses, TextAndAddressRoundTrip) {
    // The longest dotted address has 15 characters, so 16 bytes are enough with the terminator.
    char text[16];
    // The number has the first part of the address in its highest byte: 0x0A is 10 and the last
    // byte is 1. Socket structures use network byte order, so on a little-endian machine an
    // address taken from one needs ntohl first.
    EXPECT_EQ(IPToChar(0x0A000001u, text), 1);
    EXPECT_STREQ(text, "10.0.0.1");
    EXPECT_EQ(IPToChar(1, nullptr), 0);
    uint32_t address = 0;
    EXPECT_EQ(CharToIP("10.0.0.1", &address), 1);
    EXPECT_EQ(address, 0x0A000001u);
    // The all-zero and all-one addresses are valid here, so success must be read from the return
    // value and not from the address.
    for (const char* sample : {"192.168.1.254", "0.0.0.0", "255.255.255.255", "10.64.64.2"}) {
        ASSERT_EQ(CharToIP(sample, &address), 1);
        ASSERT_EQ(IPToChar(address, text), 1);
        EXPECT_STREQ(text, sample);
    }
    EXPECT_EQ(CharToIP(nullptr, &address), 0);
    EXPECT_EQ(CharToIP("1.2.3.4", nullptr), 0);
    char name[16];
    // A "cu." after /dev/ is dropped too, while a name without it loses just the folder.
    EXPECT_STREQ(MacTool_BSDPathToNameExt("/dev/cu.vexo-modem", name, sizeof name), "vexo-modem");
    EXPECT_STREQ(MacTool_BSDPathToNameExt("/dev/ttyUSB2", name, sizeof name), "ttyUSB2");
}

TEST(SorvikCounters, TotalsSurviveWrapsAndInterfacesMadeAnew) {
    sorvik::TrafficCounter controller;
    controller.start(0);
    // The first reading counts in full from base 0. The next, 0x10, is smaller, and the difference
    // modulo 2^32 is 0x110, so the total becomes 0xFFFFFF00 + 0x110 = 0x100000010. Repeating a
    // reading adds nothing.
    EXPECT_EQ(controller.update32(0xFFFFFF00u), 0xFFFFFF00u);
    EXPECT_EQ(controller.update32(0x10u), 0x100000010ull) << "the 32-bit word wrapped";
    EXPECT_EQ(controller.update32(0x10u), 0x100000010ull);

    sorvik::TrafficCounter interface;
    interface.start(5000);
    // 5600 less the base of 5000 gives 600. The drop to 200 is taken as a restart and not as a
    // wrap, so all 200 are added, making 800; then 300 - 200 adds another 100.
    EXPECT_EQ(interface.update64(5600), 600u) << "counted from the base";
    EXPECT_EQ(interface.update64(200), 800u) << "the interface was made anew and counts from 0";
    EXPECT_EQ(interface.update64(300), 900u);
}

TEST(SorvikInterfaces, StatisticsOfTheLoopbackInterface) {
    InterfaceStatistics statistics{};
    EXPECT_EQ(getInterfaceStatics(nullptr, &statistics), 1);
    EXPECT_EQ(getInterfaceStatics("no-such-if0", &statistics), 4);
    // A name with a path in it must be answered like an unknown interface, even though it ends in
    // the name of a real one.
    EXPECT_EQ(getInterfaceStatics("../lo", &statistics), 4);
    EXPECT_EQ(getInterfaceStatics("lo", &statistics), 0);
    char address[16];
    EXPECT_EQ(MacTool_GetIPAddress("lo", address, sizeof address), 1);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(MacTool_GetIPAddress("no-such-if0", address, sizeof address), 0);
}

TEST(SorvikServices, TheServiceOnAPortOrOfANameComesFromTheNetworkConfiguration) {
    // Must outlive the lookups: its constructor writes the configuration and points the
    // environment at it, and its destructor undoes both.
    ServiceRoot root("ttyUSB2");
    char id[8];
    EXPECT_EQ(MacTool_GetServiceIDByBSDPathExt("/dev/ttyUSB2", id, sizeof id), 1);
    EXPECT_STREQ(id, "9");
    EXPECT_EQ(MacTool_GetServiceIDByBSDName("ttyUSB2", id, sizeof id), 1);
    EXPECT_EQ(MacTool_GetServiceIDByNetworkServiceNameExt("Datacard", id, sizeof id), 1);
    EXPECT_STREQ(id, "9");
    EXPECT_EQ(MacTool_GetServiceIDByBSDName("ttyUSB3", id, sizeof id), 0);
    EXPECT_EQ(MacTool_GetServiceIDByNetworkServiceNameExt("Datacar", id, sizeof id), 0);
    // A size of 1 holds just the terminator. The call must fail and not report success with a cut
    // identifier, which could name another service.
    EXPECT_EQ(MacTool_GetServiceIDByBSDName("ttyUSB2", id, 1), 0) << "no room for the identifier";
}

TEST(SorvikLogs, LogsGoToAPrivateFolderAndNeverThroughALink) {
    LogFolder folder;
    DCLog(0, "\nInit NDIS: %d \n", 1);
    struct stat info {};
    // lstat and not stat, so that a link in place of the folder or the log would be examined
    // itself and not what it leads to.
    ASSERT_EQ(::lstat(folder.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat((folder.path() + "/ndissdk.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(readAll(folder.path() + "/ndissdk.log").find("Init NDIS: 1"), std::string::npos);

    // Lies beside the log folder, within the temporary folder that LogFolder removes. The path
    // resolves because the first DCLog call has already created the log folder.
    const std::string target = folder.path() + "/../victim";
    std::ofstream(target) << "untouched";
    ::symlink(target.c_str(), (folder.path() + "/at_read.log").c_str());
    DCLog(1, "Read AT");
    EXPECT_EQ(readAll(target), "untouched");
}

// What may sit where the logs go: a missing folder is made private; one
// found in place is used only when it is private already, and whatever is
// found keeps its mode (a privileged program must not open up or close a
// folder it was pointed at).
TEST(SorvikLogs, OnlyAPrivateFolderIsUsedAndAFolderFoundInPlaceKeepsItsMode) {
    // Gives back a function that puts a folder of this mode at the path. The chmod is needed
    // because the umask cuts the mode of a newly created folder: with 022, 0777 would become 0755.
    const auto folderOfMode = [](mode_t mode) {
        return [mode](const std::string& path) {
            std::filesystem::create_directory(path);
            ::chmod(path.c_str(), mode);
        };
    };
    const auto linkToFolderOfMode = [](mode_t mode) {
        return [mode](const std::string& path) {
            // The target sits next to the link, so the clean-up of the LogFolder removes it as
            // well.
            const std::string target = path + "-target";
            std::filesystem::create_directory(target);
            ::chmod(target.c_str(), mode);
            ::symlink(target.c_str(), path.c_str());
        };
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> place;
        bool used;
        mode_t modeAfter;  // of what the path leads to
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, true, 0700},
        {"a private folder", folderOfMode(0700), true, 0700},
        {"a folder others may read", folderOfMode(0755), false, 0755},
        {"a folder others may change", folderOfMode(0777), false, 0777},
        {"a folder of the group", folderOfMode(0770), false, 0770},
        {"a link to a private folder", linkToFolderOfMode(0700), false, 0700},
        {"a link to a folder others may read", linkToFolderOfMode(0755), false, 0755},
        {"a file", [](const std::string& path) { std::ofstream(path) << "x"; ::chmod(path.c_str(), 0644); },
         false, 0644},
    };
    for (const Case& c : cases) {
        // A fresh LogFolder creates only the parent and sets the environment, so the log path
        // itself is still free for the case to fill.
        LogFolder folder;
        c.place(folder.path());
        EXPECT_EQ(sorvik::logFolder(), c.used ? folder.path() : "") << c.name;
        const int log = sorvik::openLogFile("ndissdk.log");
        EXPECT_EQ(log >= 0, c.used) << c.name;
        if (log >= 0) ::close(log);
        struct stat info {};
        // stat follows links, so in the link cases this is the mode of the target folder, which
        // must not have been changed either.
        ASSERT_EQ(::stat(folder.path().c_str(), &info), 0) << c.name;
        EXPECT_EQ(info.st_mode & 0777, c.modeAfter) << c.name;
    }
}

TEST(SorvikLogs, TheDatedLogStartsAnewAtItsLimit) {
    LogFolder folder;
    char pattern[] = "/tmp/sorvik-cwd-XXXXXX";
    const std::string cwd = ::mkdtemp(pattern);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(cwd);
    // The limit is read from config.ini in the working directory, so the directory has to be
    // changed before the first line is logged.
    std::ofstream(cwd + "/config.ini") << "[FEATURE]\nLogMaxSize=120\n";
    sorvik::VirtualClock clock;
    // The logger's waits run on this clock, so the four of 1000 ms checked below pass without real
    // delay.
    sorvik::setLibraryClock(&clock);
    VXLOG("extra.log", 2, "first line %d", 1);
    VXLOG("extra.log", 2, "second line %d", 2);
    const std::string before = readAll(folder.path() + "/extra.log");
    EXPECT_NE(before.find("second line 2"), std::string::npos);
    VXLOG("extra.log", 2, "third line %d", 3);
    const std::string after = readAll(folder.path() + "/extra.log");
    EXPECT_EQ(after.find("first line"), std::string::npos) << "the old file was deleted first";
    // Also shows that the file exists, since readAll would give an empty text for a missing one
    // and the check above would pass.
    EXPECT_NE(after.find("third line 3"), std::string::npos);
    EXPECT_EQ(clock.elapsed(), std::chrono::milliseconds(4000)) << "one wait at start, one per line";
    // The library holds a pointer to the local clock, so it has to be taken back before the clock
    // goes out of scope.
    sorvik::setLibraryClock(nullptr);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(cwd);
}

}  // namespace
