/*
 * Runs the settings against real files in a temporary folder and checks both what they answer and
 * what reaches the disk. A value set goes into memory and from there into one property list file,
 * at once by default or on a later scheduler turn after gatherWritesOn. The fake scheduler lets a
 * test move time by hand, and a second Defaults opened on the same folder and domain shows what
 * was really written. Failures go to a problem handler, whose messages the fixture collects.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>

#include "platform/defaults/Defaults.h"
#include "platform/defaults/SettingsFile.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/TempFolder.h"

namespace {

using platform::Defaults;
using plist::Value;

// GoogleTest builds a new fixture for each test, so the folder and the list start empty. A
// Defaults made in a test body is destroyed before the fixture, so a last write from its
// destructor still finds both.
class DefaultsTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::vector<std::string> problems;

    // The handler holds a pointer to the fixture, so it must not be called after the test is over.
    Defaults::ProblemHandler recorder() {
        return [this](const std::string& p) { problems.push_back(p); };
    }
    std::string settingsFile() const { return folder.file("com.example.test.plist"); }
};

TEST_F(DefaultsTest, ValuesKeepTheirTypeAcrossSaving) {
    // The pairs that could be confused are here on purpose: false beside the text NO, and a whole
    // number beside a real.
    const std::pair<const char*, Value> values[] = {
        {"flagNo", Value(false)},
        {"textNo", Value("NO")},
        {"count", Value(12)},
        {"ratio", Value(0.75)},
        {"blob", Value(plist::Data{1, 2, 3})},
        {"when", Value(plist::Date{std::chrono::sys_days{std::chrono::year{2020} / 5 / 17}})},
        {"list", Value(plist::Array{Value("a"), Value(1)})},
        {"table", Value(plist::Dictionary{{"inner", Value(true)}})},
    };
    {
        // The block ends the first instance before the second opens, so the values below can come
        // from nowhere but the file.
        Defaults defaults(folder.path(), "com.example.test", recorder());
        for (const auto& [key, v] : values) EXPECT_TRUE(defaults.set(key, v)) << key;
    }
    Defaults reopened(folder.path(), "com.example.test", recorder());
    for (const auto& [key, v] : values) EXPECT_EQ(reopened.value(key), v) << key;
    EXPECT_TRUE(problems.empty());
    struct stat st {};
    ASSERT_EQ(::stat(settingsFile().c_str(), &st), 0);
    // Settings may be private, so neither group nor others get any access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DefaultsTest, BooleanNoAndTextNoStayApart) {
    Defaults defaults(folder.path(), "com.example.test");
    defaults.set("flag", false);
    defaults.set("text", "NO");
    EXPECT_EQ(defaults.value("flag"), Value(false));
    EXPECT_EQ(defaults.value("text"), Value("NO"));
    EXPECT_EQ(defaults.string("flag"), std::nullopt);  // a boolean is never read as a text
    EXPECT_EQ(defaults.string("text"), "NO");
    EXPECT_EQ(defaults.boolean("flag"), false);
    // Conversion goes one way: the text NO can be read as a boolean, but the boolean is not handed
    // out as a text.
    EXPECT_EQ(defaults.boolean("text"), false);
    const std::string file = TempFolder::contents(settingsFile());
    // One tab of indentation places the key directly under the root dictionary; the two values are
    // told apart by their elements, <false/> and <string>.
    EXPECT_NE(file.find("<key>flag</key>\n\t<false/>"), std::string::npos) << file;
    EXPECT_NE(file.find("<key>text</key>\n\t<string>NO</string>"), std::string::npos) << file;
}

TEST_F(DefaultsTest, TypedReadsConvertOnlyWhatIsMeant) {
    Defaults defaults = Defaults::inMemory();
    struct Case {
        // For the three reads below, nullopt means that the stored value does not convert, not
        // that the key is missing.
        Value stored;
        std::optional<bool> boolean;
        std::optional<std::int64_t> integer;
        std::optional<double> real;
    };
    // Reals lose their fraction when read as an integer, so 2.9 gives 2, while 1e300 does not fit
    // 64 bits and gives nothing. Texts are stricter: "42" is an integer, but "1.5" is a real and
    // is not cut to 1. Boolean words are taken in any of the cases shown, yet "1.5" and "maybe"
    // are no booleans, although the number 2.9 is true.
    const Case cases[] = {
        {Value(true), true, 1, 1.0},
        {Value(false), false, 0, 0.0},
        {Value(0), false, 0, 0.0},
        {Value(-3), true, -3, -3.0},
        {Value(2.9), true, 2, 2.9},
        {Value(1e300), true, std::nullopt, 1e300},
        {Value(std::numeric_limits<double>::quiet_NaN()), std::nullopt, std::nullopt,
         std::numeric_limits<double>::quiet_NaN()},
        {Value("YES"), true, std::nullopt, std::nullopt},
        {Value("no"), false, std::nullopt, std::nullopt},
        {Value("True"), true, std::nullopt, std::nullopt},
        {Value("0"), false, 0, 0.0},
        {Value("42"), true, 42, 42.0},
        {Value("1.5"), std::nullopt, std::nullopt, 1.5},
        {Value("maybe"), std::nullopt, std::nullopt, std::nullopt},
        {Value(plist::Data{1}), std::nullopt, std::nullopt, std::nullopt},
        {Value(plist::Array{}), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plist::writeXml(c.stored));
        defaults.set("k", c.stored);
        const auto r = defaults.real("k");
        EXPECT_EQ(defaults.boolean("k"), c.boolean);
        EXPECT_EQ(defaults.integer("k"), c.integer);
        // Presence is compared apart from the number, because comparing the optionals directly
        // would fail for NaN, which is not equal to itself as a double.
        EXPECT_EQ(r.has_value(), c.real.has_value());
        if (r && c.real) {
            EXPECT_EQ(Value(*r), Value(*c.real));  // NaN equals NaN here
        }
    }
    defaults.set("k", plist::Array{Value(1)});
    EXPECT_EQ(defaults.array("k"), plist::Array{Value(1)});
    EXPECT_EQ(defaults.dictionary("k"), std::nullopt);
    EXPECT_EQ(defaults.string("missing"), std::nullopt);
    EXPECT_EQ(defaults.boolean("missing"), std::nullopt);
}

TEST_F(DefaultsTest, RegisteredDefaultsLieBeneathStoredValuesAndAreNeverWritten) {
    Defaults defaults(folder.path(), "com.example.test");
    defaults.registerDefaults({{"connectAtLaunch", Value(true)}, {"limit", Value(100)}});
    // A second registration merges by key: limit goes from 100 to 200 while connectAtLaunch from
    // the first stays.
    defaults.registerDefaults({{"limit", Value(200)}});
    EXPECT_EQ(defaults.boolean("connectAtLaunch"), true);
    EXPECT_EQ(defaults.integer("limit"), 200);
    EXPECT_FALSE(defaults.hasStoredValue("connectAtLaunch"));

    EXPECT_TRUE(defaults.set("connectAtLaunch", false));
    EXPECT_EQ(defaults.boolean("connectAtLaunch"), false);
    EXPECT_TRUE(defaults.hasStoredValue("connectAtLaunch"));
    // Removing a stored value uncovers the registered one again; it does not leave the key without
    // an answer.
    EXPECT_TRUE(defaults.remove("connectAtLaunch"));
    EXPECT_EQ(defaults.boolean("connectAtLaunch"), true);
    EXPECT_FALSE(defaults.hasStoredValue("connectAtLaunch"));
    // Removing a key that was not stored is a success, as the wanted state is already there.
    EXPECT_TRUE(defaults.remove("never-set"));

    EXPECT_TRUE(defaults.set("other", 1));
    const plist::ReadResult file = plist::readXmlFile(settingsFile());
    ASSERT_TRUE(file) << file.error;
    // The whole root is compared, so a registered default that slipped into the file would fail
    // here.
    EXPECT_EQ(*file.value, Value(plist::Dictionary{{"other", Value(1)}}));
}

TEST_F(DefaultsTest, CorruptFileIsSetAsideAndReported) {
    // Content is a std::string because one case holds a NUL, at which a plain C string would end.
    // Its length is given as 30: 22 characters up to </plist>, the NUL, and 7 for <junk/>.
    const std::pair<std::string, const char*> cases[] = {
        {"<plist><dict><key>a</key></dict>", "malformed XML"},
        {"<plist><array/></plist>", "its root is not a dictionary"},
        {"<?xml version=\"1.0\" encoding=\"koi8-r\"?><plist><dict/></plist>", "declares the encoding"},
        {"", "no root element"},
        {std::string("<plist><dict/></plist>\0<junk/>", 30), "a NUL character"},
        // The problem is logged: a damaged file's values never appear in it.
        {"<plist><dict><key>Password</key><date>hunter2</date></dict></plist>", "bad date"},
        {"<plist><dict><key>Password</key><string>hunter2&#1;</string></dict></plist>", "bad character"},
    };
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(reason);
        TempFolder::write(settingsFile(), content);
        problems.clear();
        Defaults defaults(folder.path(), "com.example.test", recorder());

        // One report per damaged file, with the reason and the new name in the same message.
        // ASSERT, because problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(reason), std::string::npos) << problems[0];
        EXPECT_EQ(problems[0].find("hunter2"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("set aside as " + settingsFile() + ".corrupt-"), std::string::npos)
            << problems[0];
        const auto entries = folder.entries();
        ASSERT_EQ(entries.size(), 1u);
        // The stamp comes from the real clock, so just the beginning of the name can be compared;
        // rfind with position 0 tests for a prefix.
        EXPECT_EQ(entries[0].rfind("com.example.test.plist.corrupt-", 0), 0u) << entries[0];
        // The damaged file is kept byte for byte, so whatever is still readable in it can be
        // recovered.
        EXPECT_EQ(TempFolder::contents(folder.file(entries[0])), content);

        // Starts empty and saves anew beside the kept file.
        EXPECT_EQ(defaults.value("a"), std::nullopt);
        EXPECT_TRUE(defaults.set("a", 1));
        EXPECT_EQ(*plist::readXmlFile(settingsFile()).value, Value(plist::Dictionary{{"a", Value(1)}}));
        // Makes room for the next case, which expects to find one entry in the folder.
        std::filesystem::remove(folder.file(entries[0]));
    }
}

TEST_F(DefaultsTest, SettingAsideNeverReplacesAnEarlierCorruptFile) {
    // Midnight on purpose: the time must appear in the stamp as 000000 and not be left out.
    const auto now =
        std::chrono::system_clock::time_point{std::chrono::sys_days{std::chrono::year{2024} / 3 / 9}};
    std::vector<std::string> asides;
    for (const char* content : {"first", "second", "third"}) {
        TempFolder::write(settingsFile(), content);
        std::string error;
        asides.push_back(platform::setAside(settingsFile(), now, error));
        EXPECT_EQ(error, "");
    }
    const std::string base = settingsFile() + ".corrupt-20240309T000000Z";
    EXPECT_EQ(asides, (std::vector<std::string>{base, base + "-2", base + "-3"}));
    EXPECT_EQ(TempFolder::contents(base), "first");
    EXPECT_EQ(TempFolder::contents(base + "-3"), "third");
}

TEST_F(DefaultsTest, UnreadableFileIsNeverOverwritten) {
    // A folder where the file should be cannot be read, also by root.
    std::filesystem::create_directory(settingsFile());
    TempFolder::write(settingsFile() + "/keep", "precious");
    // Unlike a damaged file, one that cannot be read may be perfectly good, so it is not set aside
    // and the instance stops writing altogether.
    Defaults defaults(folder.path(), "com.example.test", recorder());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("kept in memory only"), std::string::npos) << problems[0];

    // The answer tells whether the change was saved, not whether it was taken: the value is in
    // memory although set returns false.
    EXPECT_FALSE(defaults.set("a", 1));
    EXPECT_EQ(defaults.integer("a"), 1);  // still answered for this session
    EXPECT_EQ(TempFolder::contents(settingsFile() + "/keep"), "precious");
}

// Something other than a file in the settings file's place fails at once,
// is left where it is and is never written over.
TEST_F(DefaultsTest, AFifoOrDeviceInPlaceOfTheFileIsNeverWaitedOn) {
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so either
    // would hang a reader that did not first make sure of a regular file.
    for (const std::string& target : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(target);
        // The second round has to clear the link left by the first. In the first round there is
        // nothing to remove, which std::filesystem::remove answers with false and not with an
        // error.
        std::filesystem::remove(settingsFile());
        std::filesystem::create_symlink(target, settingsFile());
        problems.clear();
        Defaults defaults(folder.path(), "com.example.test", recorder());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("not a regular file; changes to these settings are kept in memory only"),
                  std::string::npos)
            << problems[0];
        EXPECT_FALSE(defaults.set("a", 1));
        // The link is still there, so it was neither set aside nor replaced by a file renamed over
        // it.
        EXPECT_TRUE(std::filesystem::is_symlink(settingsFile()));
    }
}

TEST_F(DefaultsTest, AFileTooLargeToBeOursIsSetAsideUnread) {
    TempFolder::write(settingsFile(), "<plist><dict/></plist>");
    // One byte over the bound, 8388609 for a limit of 8388608; the file grows by zero bytes. The
    // message must give the size as the reason and not the zeros, which shows that the bound is
    // checked before the content is parsed.
    std::filesystem::resize_file(settingsFile(), plist::kMaxFileBytes + 1);
    Defaults defaults(folder.path(), "com.example.test", recorder());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("larger than 8388608 bytes; set aside as"), std::string::npos) << problems[0];
    // Once the large file is set aside its name is free, so saving works here, unlike after a file
    // that could not be read.
    EXPECT_TRUE(defaults.set("a", 1));
}

TEST_F(DefaultsTest, FailedWriteIsReportedAndTheValueKept) {
    // An ordinary file where a parent folder is needed makes creating the folder fail for root
    // too, which removed permissions would not.
    const std::string blocked = folder.file("not-a-folder");
    TempFolder::write(blocked, "");
    Defaults defaults(blocked + "/pultaro", "com.example.test", recorder());
    EXPECT_FALSE(defaults.set("a", "x"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot create the settings folder"), std::string::npos) << problems[0];
    // The failed save does not take the change back; the session goes on with the new value.
    EXPECT_EQ(defaults.string("a"), "x");
}

TEST_F(DefaultsTest, RefusesValuesASettingsFileCannotCarry) {
    Defaults defaults(folder.path(), "com.example.test", recorder());
    ASSERT_TRUE(defaults.set("name", "ok"));
    Value deep(true);
    // Wraps a boolean in kMaxDepth arrays, the deepest value that is still accepted alone.
    for (int i = 0; i < plist::kMaxDepth; ++i) deep = Value(plist::Array{std::move(deep)});
    const std::pair<std::string, Value> refused[] = {
        {"name", Value("escape\x1B")},
        {"bad\x01key", Value(1)},
        {"name", deep},  // fits alone, one level too deep under the root dictionary
    };
    for (const auto& [key, v] : refused) {
        EXPECT_FALSE(defaults.set(key, v));
    }
    EXPECT_EQ(problems.size(), 3u);
    // A refused value is not kept in memory either, unlike one whose write failed: the former "ok"
    // still answers, both here and after reopening.
    EXPECT_EQ(defaults.string("name"), "ok");
    EXPECT_EQ(defaults.value("bad\x01key"), std::nullopt);
    Defaults reopened(folder.path(), "com.example.test");
    EXPECT_EQ(reopened.string("name"), "ok");
}

TEST_F(DefaultsTest, InMemorySettingsNeverTouchDisk) {
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    // The standard folder points into the temporary one by now, so a write gone astray would show
    // up among its entries below.
    Defaults defaults = Defaults::inMemory();
    EXPECT_EQ(defaults.path(), "");
    EXPECT_TRUE(defaults.set("a", 1));
    EXPECT_TRUE(defaults.remove("a"));
    EXPECT_TRUE(defaults.set("b", 2));
    EXPECT_EQ(defaults.integer("b"), 2);
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(DefaultsTest, FindsTheSettingsFolder) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        std::string expected;
    };
    // A relative or empty XDG_CONFIG_HOME counts as not set, so all three of the last rows lead to
    // .config under the home folder. The folder pultaro is added in either case.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/pultaro"},
        {"relative/cfg", "/home/u", "/home/u/.config/pultaro"},
        {"", "/home/u", "/home/u/.config/pultaro"},
        {nullptr, "/home/u", "/home/u/.config/pultaro"},
    };
    for (const auto& c : cases) {
        // A null pointer must not be given to setenv, so an absent variable is unset instead.
        c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(Defaults::standardFolder(), c.expected);
    }
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    // The constructor without a folder takes the standard one. The variable points to the
    // temporary folder again first, so that the real settings of the user stay out of reach.
    EXPECT_EQ(Defaults("com.example.test").path(), folder.path() + "/pultaro/com.example.test.plist");
}

TEST_F(DefaultsTest, RejectsDomainsThatAreNotPlainFileNames) {
    // The domain becomes the file name, so a slash would lead out of the folder or into another
    // one. An empty name or one with a leading dot would give a hidden file. The constructor
    // throws, as there is no path it could work with.
    for (const char* domain : {"", "../escape", "a/b", ".hidden"}) {
        EXPECT_THROW(Defaults(folder.path(), domain), std::invalid_argument) << domain;
    }
}

}  // namespace

namespace {

// Temporaries a writer killed between writing and renaming leaves beside the
// settings file: the next open removes them, and so does the next write.
TEST_F(DefaultsTest, TemporariesOfAKilledWriterGoAtTheNextOpenAndTheNextWrite) {
    // The name is a dot, the settings file's name, .new- and a suffix. The match has to be on the
    // full file name, so that the temporary of another domain in the same folder stays.
    const auto leaveTemporary = [&](const char* suffix) {
        const std::string path = folder.file(std::string(".com.example.test.plist.new-") + suffix);
        std::ofstream(path) << "<plist>half";
        return path;
    };
    // May belong to another program that is writing at this moment; removing it would make that
    // program's rename fail.
    const std::string other = folder.file(".other.plist.new-AbC123");
    std::ofstream(other) << "someone else's";

    const std::string atOpen = leaveTemporary("AbC123");
    Defaults defaults(folder.path(), "com.example.test", recorder());
    // The cleaning happens in the constructor, also when there is no settings file yet, as here.
    EXPECT_FALSE(std::filesystem::exists(atOpen));

    const std::string atWrite = leaveTemporary("XyZ789");
    ASSERT_TRUE(defaults.set("limit", Value(5)));
    EXPECT_FALSE(std::filesystem::exists(atWrite));
    EXPECT_TRUE(std::filesystem::exists(other));
    // Leftovers are ordinary after a killed writer and are cleared without a report.
    EXPECT_TRUE(problems.empty());
}

}  // namespace

namespace {

// Counts the times a file in `folder` named `name` is replaced (renamed into
// place), as any other process watching the folder would see it.
class ReplacementCounter {
  public:
    // Watches for names moved into the folder, so creating and filling a temporary does not count,
    // and the rename over the settings file does. The descriptor does not block, which lets take()
    // stop when no event is left.
    ReplacementCounter(const std::string& folder, std::string name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0)
            throw std::runtime_error("inotify unavailable");
    }
    // The object owns the descriptor; a copy would close the same number a second time, hence no
    // copying below.
    ~ReplacementCounter() { ::close(fd_); }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    // Replacements since the last call.
    int take() {
        int count = 0;
        // The buffer is read as inotify_event records, so it needs their alignment, which a char
        // array does not have by itself.
        alignas(inotify_event) char buffer[4096];
        // The kernel hands out whole events, so none is split between two reads. With nothing
        // waiting the read answers -1 and the loop ends.
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // The name is padded with NULs up to len, so it is compared as a C string; an
                // event with len 0 carries no name to compare.
                if (event->len > 0 && name_ == event->name) ++count;
                // Records differ in length: the next begins after the fixed part and the padded
                // name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

  private:
    int fd_;
    std::string name_;
};

TEST_F(DefaultsTest, AChangeThatLeavesTheValuesAsTheyAreWritesNothing) {
    const plist::Dictionary table{{"inner", Value(1)}};
    {
        Defaults first(folder.path(), "com.example.test");
        ASSERT_TRUE(first.set("limit", 5));
        ASSERT_TRUE(first.set("table", table));
    }
    // Made after the first instance is gone, so the writes that prepared the file are not counted.
    ReplacementCounter replacements(folder.path(), "com.example.test.plist");
    Defaults defaults(folder.path(), "com.example.test", recorder());
    struct Step {
        const char* what;
        std::function<bool()> change;
        int written;
    };
    // The steps build on one another and must stay in this order. The number 5 and the real 5.0
    // differ in type and so count as a change, written once; removing limit writes because the
    // steps before left it stored. Without a scheduler the write happens inside the call, so it
    // can be counted right after.
    const Step steps[] = {
        {"the value read from the file", [&] { return defaults.set("limit", 5); }, 0},
        {"an equal dictionary", [&] { return defaults.set("table", table); }, 0},
        {"the same number as a real", [&] { return defaults.set("limit", 5.0); }, 1},
        {"that real again", [&] { return defaults.set("limit", 5.0); }, 0},
        {"a key never stored removed", [&] { return defaults.remove("never"); }, 0},
        {"a stored key removed", [&] { return defaults.remove("limit"); }, 1},
        {"a new key", [&] { return defaults.set("other", "x"); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(step.change());
        EXPECT_EQ(replacements.take(), step.written);
    }
    EXPECT_TRUE(problems.empty());
}

TEST_F(DefaultsTest, GatheredWritesReplaceTheFileOncePerIntervalAndKeepEveryValue) {
    // Declared before the settings, so it is destroyed after them and is still there when they go.
    platform::FakeScheduler scheduler;
    ReplacementCounter replacements(folder.path(), "com.example.test.plist");
    Defaults defaults(folder.path(), "com.example.test", recorder());
    defaults.gatherWritesOn(scheduler);
    ASSERT_TRUE(defaults.set("gone", 1));
    // No write came shortly before this one, so it needs no waiting and goes out on the next turn.
    // It also starts the interval that the burst below has to wait for.
    scheduler.runPending();
    ASSERT_EQ(replacements.take(), 1);

    // A burst right after a write: nothing reaches the file until the
    // interval since that write has passed, then everything does at once.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(defaults.set("count", i));
    EXPECT_TRUE(defaults.set("name", "modem"));
    EXPECT_TRUE(defaults.remove("gone"));
    // One millisecond short of the interval: the file must still be the old one, which the next
    // instance proves by finding "gone" in it.
    scheduler.advance(Defaults::kMinimumWriteInterval - std::chrono::milliseconds(1));
    EXPECT_EQ(replacements.take(), 0);
    EXPECT_EQ(Defaults(folder.path(), "com.example.test").integer("gone"), 1);
    scheduler.advance(std::chrono::milliseconds(1));
    // Twelve changes, ten of them to count, came down to one replacement.
    EXPECT_EQ(replacements.take(), 1);
    {
        // What a start after a crash right now would read.
        Defaults after(folder.path(), "com.example.test");
        EXPECT_EQ(after.integer("count"), 9);
        EXPECT_EQ(after.string("name"), "modem");
        EXPECT_FALSE(after.hasStoredValue("gone"));
    }

    // A turn that only sets what is there writes nothing.
    EXPECT_TRUE(defaults.set("count", 9));
    scheduler.runPending();
    EXPECT_EQ(replacements.take(), 0);

    // Nor do changes undone before their write came.
    EXPECT_TRUE(defaults.set("count", 10));
    EXPECT_TRUE(defaults.setRebuildable("name", "other"));
    EXPECT_TRUE(defaults.set("count", 9));
    EXPECT_TRUE(defaults.setRebuildable("name", "modem"));
    scheduler.advance(Defaults::kRebuildableDelay);
    EXPECT_TRUE(defaults.flush());
    EXPECT_EQ(replacements.take(), 0);
    EXPECT_TRUE(problems.empty());
}

// A value kept up to date every second, as the history's totals are while
// traffic flows, beside an ordinary setting changed now and then.
TEST_F(DefaultsTest, ASteadyStreamOfChangesReplacesTheFileOnlyNowAndThen) {
    platform::FakeScheduler scheduler;
    ReplacementCounter replacements(folder.path(), "com.example.test.plist");
    Defaults defaults(folder.path(), "com.example.test", recorder());
    defaults.gatherWritesOn(scheduler);
    struct Case {
        const char* what;
        bool rebuildable;
        int ordinaryEvery;  // seconds between changes of an ordinary setting; 0 for none
        int replacements;   // in 60 s
    };
    // Six replacements in 60 seconds means one about every ten. In the last row ordinary changes
    // come at seconds 20, 40 and 60; each goes out on a later step, and the one at 60 has no later
    // step in the loop, so two are counted. The totals go out with those and need no write of
    // their own.
    const Case cases[] = {
        {"rebuildable totals alone wait for their delay", true, 0, 1},
        {"ordinary settings every second wait for the interval", false, 0, 6},
        {"rebuildable totals ride along with ordinary changes", true, 20, 2},
    };
    // Runs on through all the cases, so a total is never equal to the one before it; an equal one
    // would be no change and would spoil the counts.
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With nothing waiting and a minute gone since, neither a pending write nor a running
        // interval carries over from the case before. The take() after it throws away the events
        // of this flush.
        defaults.flush();
        scheduler.advance(std::chrono::minutes(1));  // a quiet spell between cases
        replacements.take();
        int replaced = 0;
        for (int i = 1; i <= 60; ++i, ++second) {
            scheduler.advance(std::chrono::seconds(1));
            const plist::Value total(second);
            EXPECT_TRUE(c.rebuildable ? defaults.setRebuildable("total", total) : defaults.set("total", total));
            // The first test also keeps a zero from reaching the remainder, which would be a
            // division by zero.
            if (c.ordinaryEvery && i % c.ordinaryEvery == 0) EXPECT_TRUE(defaults.set("choice", i));
            // Read every step: the kernel merges like events not read yet.
            replaced += replacements.take();
        }
        EXPECT_EQ(replaced, c.replacements);
        // Nothing is lost: what is left is written when asked to.
        EXPECT_TRUE(defaults.flush());
        // The counter has moved past the last total stored: after the first case it stands at 60
        // and the file must hold 59.
        EXPECT_EQ(Defaults(folder.path(), "com.example.test").integer("total"), second - 1);
    }
    EXPECT_TRUE(problems.empty());
}

TEST_F(DefaultsTest, HeldWritesWaitForTheReleaseThenReachTheFileTogether) {
    platform::FakeScheduler scheduler;
    ReplacementCounter replacements(folder.path(), "com.example.test.plist");
    Defaults defaults(folder.path(), "com.example.test", recorder());
    defaults.gatherWritesOn(scheduler);
    defaults.holdWrites();
    EXPECT_TRUE(defaults.set("dockOrder", "sms"));
    EXPECT_TRUE(defaults.set("roaming", true));
    // Far longer than the six-per-minute pace of gathered writes, so it is the hold that keeps the
    // file unchanged, not the interval.
    scheduler.advance(std::chrono::minutes(1));
    EXPECT_EQ(replacements.take(), 0) << "held";

    defaults.releaseWrites();
    EXPECT_EQ(replacements.take(), 0) << "on the next turn, not within the release";
    // The file is replaced from the scheduler, so whoever releases the hold does not wait for the
    // disk.
    scheduler.runPending();
    EXPECT_EQ(replacements.take(), 1);
    const Defaults after(folder.path(), "com.example.test");
    EXPECT_EQ(after.string("dockOrder"), "sms");
    EXPECT_EQ(after.boolean("roaming"), true);

    // Released, changes are gathered as before; a release with nothing held changes nothing.
    defaults.releaseWrites();
    EXPECT_TRUE(defaults.set("roaming", false));
    scheduler.advance(Defaults::kMinimumWriteInterval);
    EXPECT_EQ(replacements.take(), 1);

    // A flush while held writes at once, and leaves nothing for the release.
    defaults.holdWrites();
    EXPECT_TRUE(defaults.set("roaming", true));
    EXPECT_TRUE(defaults.flush());
    EXPECT_EQ(replacements.take(), 1);
    defaults.releaseWrites();
    scheduler.advance(Defaults::kMinimumWriteInterval);
    // The flush has already written the change, so the release finds nothing different from the
    // file and does not replace it again.
    EXPECT_EQ(replacements.take(), 0);
    EXPECT_TRUE(problems.empty());
}

TEST_F(DefaultsTest, ChangesNotWrittenYetReachTheFileWhenTheSettingsGo) {
    // Outside the block, because it must outlive the settings that leave a task with it.
    platform::FakeScheduler scheduler;
    {
        Defaults defaults(folder.path(), "com.example.test");
        defaults.gatherWritesOn(scheduler);
        defaults.set("last", "before exit");
        // The destructor must write this too, although its delay has not passed: after it nobody
        // is left to do so.
        defaults.setRebuildable("total", 7);
    }
    const Defaults after(folder.path(), "com.example.test");
    EXPECT_EQ(after.string("last"), "before exit");
    EXPECT_EQ(after.integer("total"), 7);
    // Has to come after the block: the task is still queued, and it must notice that its settings
    // are gone and not reach into a destroyed object.
    scheduler.runPending();  // the write left for the settings that went is skipped
}

TEST_F(DefaultsTest, AGatheredWriteThatFailsIsReportedAndTriedAgain) {
    const std::string blocked = folder.file("not-a-folder");
    TempFolder::write(blocked, "");
    platform::FakeScheduler scheduler;
    Defaults defaults(blocked + "/pultaro", "com.example.test", recorder());
    defaults.gatherWritesOn(scheduler);
    // True although the folder cannot be made: with gathering, set answers before the write is
    // tried, so a later failure reaches the caller through the problem handler alone.
    EXPECT_TRUE(defaults.set("a", "x"));
    scheduler.runPending();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot create the settings folder"), std::string::npos) << problems[0];

    std::filesystem::remove(blocked);
    // The value equals the one in memory, so a check against memory alone would skip it. The
    // failed write has to stay owed, so that this call leads to another attempt.
    EXPECT_TRUE(defaults.set("a", "x"));  // unchanged, but never written
    scheduler.runPending();
    EXPECT_EQ(Defaults(blocked + "/pultaro", "com.example.test").string("a"), "x");
    // The second attempt succeeded, so the count still stands at the one report from before.
    EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
