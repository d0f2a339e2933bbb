// The folder of the sign-on pages: where it may be, how pages are written in
// it and which files are removed from it.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "PultaroApp/services/signon/SignOnFolder.h"
#include "support/TempFolder.h"

namespace {

using namespace pn::signon;

// Uses lstat, so a link is described itself and not what it points to. The mask 07777 drops the
// file type and keeps the permission bits with setuid, setgid and sticky. A path that cannot be
// read gives 0, which fails the comparisons with 0700 and 0600 below.
unsigned modeOf(const std::string& path) {
    struct stat facts {};
    return ::lstat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

QString qs(const std::string& path) { return QString::fromStdString(path); }

TEST(SignOnFolder, IsMadeForTheUserAloneInTheRuntimeFolder) {
    TempFolder runtime;
    // The runtime folder is passed with a trailing slash. The result is compared below as text, so
    // a doubled slash in it would fail the case.
    const SignOnFolder folder = signOnFolder(qs(runtime.path() + "/"));
    ASSERT_TRUE(folder.problem.isEmpty()) << folder.problem.toStdString();
    EXPECT_EQ(folder.path, qs(runtime / "pultaro-signon"));
    EXPECT_EQ(modeOf(runtime / "pultaro-signon"), 0700u);
}

TEST(SignOnFolder, AnUnusableRuntimeFolderIsRefusedWithoutFallingBack) {
    TempFolder root;
    std::ofstream(root / "file") << "x";
    // Each chmod after a create_directory sets the exact bits, since the mode a new folder gets
    // goes through the umask. 01777 is writable by everyone with the sticky bit, as /tmp usually
    // is.
    std::filesystem::create_directory(root / "shared");
    ::chmod((root / "shared").c_str(), 01777);
    // This runtime folder is acceptable in itself, ours and 0700, so only the link inside it can
    // be the cause of the refusal. The link leads to a real folder, so a check that followed it
    // would find a folder there.
    std::filesystem::create_directory(root / "taken");
    ::chmod((root / "taken").c_str(), 0700);
    std::filesystem::create_symlink(root / "shared", root / "taken/pultaro-signon");
    // Tests run as root: what is handed to "nobody" stands for another user's.
    std::filesystem::create_directory(root / "others");
    ::chmod((root / "others").c_str(), 0700);
    // Giving a folder away needs root. Without it the failure is recorded, but the case goes on
    // with a folder that is still ours.
    if (::chown((root / "others").c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
    std::filesystem::create_directory(root / "ours");
    ::chmod((root / "ours").c_str(), 0700);
    // Here the runtime folder and the inner folder's mode are both right. The inner folder's owner
    // is the one thing left to refuse.
    std::filesystem::create_directory(root / "ours/pultaro-signon");
    ::chmod((root / "ours/pultaro-signon").c_str(), 0700);
    if (::chown((root / "ours/pultaro-signon").c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
    struct Case {
        const char* what;
        QString runtime;
    };
    const Case cases[] = {
        {"unset", QString()},
        {"relative", QStringLiteral("run/user")},
        {"missing", qs(root / "missing")},
        {"a file", qs(root / "file")},
        {"open to others", qs(root / "shared")},
        {"a link at our folder's name", qs(root / "taken")},
        {"another user's", qs(root / "others")},
        {"another user's folder at our folder's name", qs(root / "ours")},
    };
    for (const Case& c : cases) {
        const SignOnFolder folder = signOnFolder(c.runtime);
        EXPECT_TRUE(folder.path.isEmpty()) << c.what;
        EXPECT_FALSE(folder.problem.isEmpty()) << c.what;
    }
    // Root could write in both folders, so a missing entry shows that the refusal came before
    // anything was made, not that making it failed.
    EXPECT_FALSE(std::filesystem::exists(root / "shared/pultaro-signon"));
    EXPECT_FALSE(std::filesystem::exists(root / "others/pultaro-signon"));
}

TEST(SignOnFolder, EachPageIsANewFileForTheUserAlone) {
    TempFolder folder;
    // With a umask of 0 the 0600 checked below has to come from the writer itself. Under a mask of
    // 077, a file created with 0666 would pass too. The old mask is put back before the first
    // ASSERT, because a failed ASSERT leaves the function and later tests would inherit the open
    // mask.
    const mode_t before = ::umask(0);
    QString problem;
    const QString first = writeSignOnPage(qs(folder.path()), QStringLiteral("<p>ñ</p>"), &problem);
    const QString second = writeSignOnPage(qs(folder.path()), QStringLiteral("<p>2</p>"), &problem);
    ::umask(before);
    ASSERT_FALSE(first.isEmpty()) << problem.toStdString();
    ASSERT_FALSE(second.isEmpty()) << problem.toStdString();
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        const QString name = path.section(u'/', -1);
        // sizeof counts the closing null of the literal, hence the minus 1: 6 for "pnform", 6
        // varying characters and 5 for ".html" make 17.
        EXPECT_TRUE(name.startsWith(QLatin1String("pnform")) && name.endsWith(QLatin1String(".html")) &&
                    name.size() == int(sizeof("pnformXXXXXX.html") - 1))
            << name.toStdString();
        EXPECT_EQ(modeOf(path.toStdString()), 0600u);
    }
    // Read back as raw bytes, so the ñ also checks that the page is written in the encoding of
    // this source's literal.
    std::ifstream in(first.toStdString());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<p>ñ</p>");
    EXPECT_EQ(folder.entries().size(), 2u) << "no temporary left";
}

TEST(SignOnFolder, RemovesOnlyTheRegularPnformHtmlFilesOfItsOwnFolder) {
    TempFolder root;
    const std::string folder = root / "pultaro-signon";
    std::filesystem::create_directory(folder);
    // Two of the five names have both the prefix and the ending. Each of the others lacks one of
    // them, or the dot and ending altogether.
    for (const char* name : {"pnformAAAAAA.html", "pnformBBBBBB.html", "pnformCCCCCC", "notes.html", "pnform.txt"})
        std::ofstream(folder + "/" + name) << "x";
    // A link that looks like a page, to a page elsewhere that must survive.
    std::ofstream(root / "pnformTARGET.html") << "keep";
    std::filesystem::create_symlink(root / "pnformTARGET.html", folder + "/pnformLINKED.html");
    // A folder of that name, with a page inside: no walk into it.
    std::filesystem::create_directory(folder + "/pnformDIR.html");
    std::ofstream(folder + "/pnformDIR.html/pnformINNER.html") << "x";

    EXPECT_EQ(removeSignOnPages(qs(folder)), 2);

    std::vector<std::string> left;
    // A directory_iterator promises no order, so the names are sorted before they are compared. In
    // byte order "pnform.txt" comes before "pnformCCCCCC", because the dot sorts before letters.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.html", "pnform.txt", "pnformCCCCCC", "pnformDIR.html",
                                              "pnformLINKED.html"}));
    EXPECT_TRUE(std::filesystem::exists(folder + "/pnformDIR.html/pnformINNER.html"));
    std::ifstream target(root / "pnformTARGET.html");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "keep");
    // With no folder named, or one that does not exist, the count is 0: there is nothing to
    // remove, and the caller need not check first.
    EXPECT_EQ(removeSignOnPages(QString()), 0);
    EXPECT_EQ(removeSignOnPages(qs(root / "missing")), 0);
}

}  // namespace
