/*
 * Writes property lists to real files and reads them back, checking the file mode, the replacing
 * of an older file and the error texts. A write returns an empty string on success and a message
 * otherwise, while a read returns either a value or an error. The refused writes are made over an
 * existing file, which must keep its old content.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/plist/PropertyList.h"
#include "support/TempFolder.h"

namespace {

using plist::Value;

const Value kOld(plist::Dictionary{{"version", Value("old")}});
const Value kNew(plist::Dictionary{{"version", Value("new")}, {"bulk", Value(plist::Data(100000, 7))}});

// The mask drops the file type from the mode, so the result compares directly with 0644. EXPECT is
// used because ASSERT cannot return from a function with a value.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(PropertyListFile, WritesReadsAndReplaces) {
    TempFolder folder;
    const std::string path = folder.file("settings.plist");
    const mode_t previous = ::umask(077);  // the mode argument wins over the umask
    ASSERT_EQ(plist::writeXmlFile(path, kOld), "");
    ::umask(previous);
    // Under umask 077 a plain create would have turned 0644 into 0600.
    EXPECT_EQ(modeOf(path), 0644u);
    // Replacing sets the mode given now; the old file's 0644 is not carried over.
    ASSERT_EQ(plist::writeXmlFile(path, kNew, 0600), "");
    EXPECT_EQ(modeOf(path), 0600u);

    const plist::ReadResult r = plist::readXmlFile(path);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(*r.value, kNew);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.plist"});  // no temporary left
}

TEST(PropertyListFile, RefusesWhatCannotBeWrittenFaithfully) {
    TempFolder folder;
    const std::string path = folder.file("settings.plist");
    ASSERT_EQ(plist::writeXmlFile(path, kOld), "");
    // XML 1.0 has no way to write U+0007. The message names the entry by its path, /k.
    const std::string error = plist::writeXmlFile(path, Value(plist::Dictionary{{"k", Value("bell\a")}}));
    EXPECT_NE(error.find("\"/k\": character U+0007"), std::string::npos) << error;
    EXPECT_EQ(*plist::readXmlFile(path).value, kOld);
    // Nor a document the reader would refuse for its size: the file read
    // last stays rather than one that could never be read back.
    const Value bulky(plist::Dictionary{{"bulk", Value(plist::Data(plist::kMaxFileBytes * 3 / 4 + 1, 7))}});
    // Base64 makes four characters of three bytes: 6291457 bytes become 8388612 characters, over
    // the limit before any tag is added.
    const std::string tooLarge = plist::writeXmlFile(path, bulky);
    EXPECT_NE(tooLarge.find("larger than 8388608 bytes"), std::string::npos) << tooLarge;
    EXPECT_EQ(*plist::readXmlFile(path).value, kOld);
}

TEST(PropertyListFile, ReportsFilesThatCannotBeUsed) {
    TempFolder folder;
    TempFolder::write(folder.file("broken.plist"), "<plist><integer>x</integer></plist>");
    // What follows a NUL would go unseen by the parser.
    TempFolder::write(folder.file("nul.plist"), std::string("<plist><true/></plist>\0<junk", 28));
    const std::string large = folder.file("large.plist");
    TempFolder::write(large, "<plist><true/></plist>");
    // Grows the file to one byte over the limit. The added part reads as NULs, yet the size is the
    // error expected below.
    ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(plist::kMaxFileBytes) + 1), 0);
    // A FIFO in a settings file's place: reading it must not wait for a writer.
    const std::string fifo = folder.file("fifo.plist");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* message;
    };
    // The document in nul.plist is 22 characters long, which puts the NUL in column 23.
    const Case cases[] = {
        {folder.file("missing.plist"), "No such file"},
        {folder.path(), "not a regular file"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},  // would never end
        {large, "larger than 8388608 bytes"},
        {folder.file("nul.plist"), "nul.plist: a NUL character at line 1, column 23"},
        {folder.file("broken.plist"), "broken.plist: bad integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const plist::ReadResult r = plist::readXmlFile(c.path);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    // Missing parent folders are not created; the write fails at its first step.
    const std::string error = plist::writeXmlFile(folder.file("no/such/folder/x.plist"), kOld);
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

}  // namespace
