/*
 * Exercises LCLogFileInfo on real files in a scratch folder: the archived mark, renaming, removal,
 * size and dates. The mark has two carriers, an extended attribute or a hidden marker file beside
 * the log, and overriding the virtual attribute calls forces the second even where attributes
 * work. The folder listings include hidden names, so a leftover marker fails the comparison.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>

#include "LogTestSupport.h"
#include "logcore/LCLogFileInfo.h"

namespace {


// A file system that refuses extended attributes.
class NoAttributesFileInfo : public LCLogFileInfo {
  public:
    using LCLogFileInfo::LCLogFileInfo;
    bool hasExtendedAttributeWithName(const std::string&) override { return false; }
    int addExtendedAttributeWithName(const std::string&) override { return ENOTSUP; }
    int removeExtendedAttributeWithName(const std::string&) override { return ENOTSUP; }
};

// Whether the file system holding `path` takes user extended attributes.
bool takesUserAttributes(const std::string& path) {
    // ENOTSUP and EPERM count as a refusal. After another errno the answer is still true, so the
    // caller goes on to demand the attribute instead of accepting the marker file.
    if (::setxattr(path.c_str(), "user.logcore.test", "", 0, 0) != 0) return errno != ENOTSUP && errno != EPERM;
    ::removexattr(path.c_str(), "user.logcore.test");
    return true;
}

TEST(LCLogFileInfoTest, ArchivedMarkIsAnExtendedAttributeWhereTheFileSystemTakesThem) {
    TempFolder folder;
    const auto path = folder / "kovalog-ABCDEF.txt";
    logtest::writeFile(path, "line\n");
    const bool attributes = takesUserAttributes(path);
    LCLogFileInfo info(path);
    EXPECT_FALSE(info.isArchived());
    EXPECT_TRUE(info.setIsArchived(true));
    EXPECT_TRUE(info.isArchived());
    if (attributes) {
        // With a null buffer of size 0, getxattr only reports the value's length: 0 or more means
        // the attribute exists, even when empty, and -1 means failure.
        EXPECT_GE(::getxattr(path.c_str(), "user.logcore.log.archived", nullptr, 0), 0);
        EXPECT_EQ(logtest::folderNames(folder.path()), std::vector<std::string>{"kovalog-ABCDEF.txt"});
    } else {
        EXPECT_EQ(logtest::folderNames(folder.path()),
                  (std::vector<std::string>{".kovalog-ABCDEF.txt.archived", "kovalog-ABCDEF.txt"}));
    }
    EXPECT_TRUE(info.setIsArchived(false));
    // A second object cannot answer from anything `info` remembers, so the cleared mark must show
    // on disk.
    EXPECT_FALSE(LCLogFileInfo(path).isArchived());
    EXPECT_EQ(logtest::folderNames(folder.path()), std::vector<std::string>{"kovalog-ABCDEF.txt"});
}

TEST(LCLogFileInfoTest, WithoutExtendedAttributesAHiddenMarkerFileCarriesTheMark) {
    TempFolder folder;
    const auto path = folder / "kovalog-ABCDEF.txt";
    logtest::writeFile(path, "line\n");
    NoAttributesFileInfo info(path);
    info.setIsArchived(true);
    EXPECT_TRUE(info.isArchived());
    EXPECT_TRUE(LCLogFileInfo(path).isArchived());  // any reader sees it
    EXPECT_EQ(logtest::folderNames(folder.path()),
              (std::vector<std::string>{".kovalog-ABCDEF.txt.archived", "kovalog-ABCDEF.txt"}));

    // The mark travels with the file and goes with it.
    info.renameFile("kovalog-123456.txt");
    EXPECT_TRUE(info.isArchived());
    EXPECT_EQ(logtest::folderNames(folder.path()),
              (std::vector<std::string>{".kovalog-123456.txt.archived", "kovalog-123456.txt"}));
    info.removeFile();
    EXPECT_TRUE(logtest::folderNames(folder.path()).empty());
}

TEST(LCLogFileInfoTest, RenameMovesTheFileAndForgetsCachedFacts) {
    TempFolder folder;
    logtest::writeFile(folder / "a.txt", "12345");
    LCLogFileInfo info(folder / "a.txt");
    EXPECT_EQ(info.fileName(), "a.txt");
    // Name and size are asked for before the rename, so a name kept from here would fail the
    // checks after it.
    EXPECT_EQ(info.fileSize(), 5u);
    info.renameFile("b.txt");
    EXPECT_EQ(info.filePath(), folder / "b.txt");
    EXPECT_EQ(info.fileName(), "b.txt");
    EXPECT_EQ(logtest::readFile(folder / "b.txt"), "12345");
    EXPECT_TRUE(info == LCLogFileInfo(folder / "b.txt"));
}

TEST(LCLogFileInfoTest, DatesAndAgeOfAFreshFile) {
    TempFolder folder;
    logtest::writeFile(folder / "a.txt", "x");
    LCLogFileInfo info(folder / "a.txt");
    EXPECT_GE(info.age(), 0.0);
    EXPECT_LT(info.age(), 60.0);
    // The two may be equal: a file written once, straight after its creation, can carry one time
    // for both.
    EXPECT_LE(info.creationDate(), info.modificationDate());
}

}  // namespace
