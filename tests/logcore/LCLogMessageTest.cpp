/*
 * Checks the texts LCLogMessage derives from the place a record was logged: the bare source file
 * name, the thread number in hexadecimal and the optional method name.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "logcore/LCLogMessage.h"

namespace {

struct FileNameCase {
    const char* file;
    const char* fileName;
};

// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// FileNameCase; failures then show the path.
void PrintTo(const FileNameCase& c, std::ostream* out) { *out << '"' << c.file << '"'; }

class LCLogMessageFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(LCLogMessageFileNameTest, IsTheBareNameOfTheSourceFile) {
    const LCLogMessage message("text", 15, 8, 0, GetParam().file, "f", 1);
    EXPECT_EQ(message.fileName(), GetParam().fileName);
}

// Only the last extension goes, so "archive.tar.gz" keeps "archive.tar", and the dot in the folder
// "v1.2" leaves "Makefile" whole.
INSTANTIATE_TEST_SUITE_P(Paths, LCLogMessageFileNameTest,
                         ::testing::Values(FileNameCase{"/src/modem/KVWWANDevice.mm", "KVWWANDevice"},
                                           FileNameCase{"KVWWANDevice.mm", "KVWWANDevice"},
                                           FileNameCase{"/src/modem/KVWWANDevice", "KVWWANDevice"},
                                           FileNameCase{"KVWWANDevice", "KVWWANDevice"},
                                           FileNameCase{"/src/v1.2/Makefile", "Makefile"},
                                           FileNameCase{"/src/archive.tar.gz", "archive.tar"},
                                           FileNameCase{"", ""}));

TEST(LCLogMessageTest, DerivedTextsOfTheSite) {
    const LCLogMessage message("text", 15, 8, 0, "/a/b.cpp", "connectToProfile", 7);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", message.machThreadID);
    EXPECT_EQ(message.threadID(), hex);
    EXPECT_EQ(message.methodName(), "connectToProfile");

    // A null function gives no method name at all, whereas a null file gives an empty one.
    const LCLogMessage anonymous("text", 15, 8, 0, nullptr, nullptr, 0);
    EXPECT_FALSE(anonymous.methodName().has_value());
    EXPECT_EQ(anonymous.fileName(), "");
}

}  // namespace
