// Installing the modem script a request names, from the tool's own folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "sysconfig/ModemScripts.h"
#include "sysconfig/SysconfigFixture.h"
#include "vantrel/ModemScriptInstall.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;
using vantrel::VantrelInstallModemScript;

// Gives each test its own source folder holding one valid script, so a refusal comes from what the
// test itself changes. The folder gets an explicit 0755 because a mode open to others would make
// the strict installs fail before the script is looked at.
class ModemScriptInstall : public testing_support::SysconfigTest {
  protected:
    void SetUp() override {
        SysconfigTest::SetUp();
        ::chmod(scripts.path().c_str(), 0755);
        writeFile(scripts / "PNGPRS", "ABORT BUSY\n'' ATZ\n");
    }
    std::string installed(const std::string& name) const {
        return readFile(sysconfig::NetPrefModemScriptsInstallFolder() + "/" + name);
    }
    TempFolder scripts;
};

TEST_F(ModemScriptInstall, CopiesTheScriptUnderItsNewNameReplacingAnEarlierCopy) {
    // An earlier file with other content shows that an install replaces the destination instead of
    // keeping it or failing.
    writeFile(sysconfig::NetPrefModemScriptsInstallFolder() + "/Datacard", "older");
    ASSERT_EQ(VantrelInstallModemScript(scripts.path(), "PNGPRS", "Datacard", false), 0);
    EXPECT_EQ(installed("Datacard"), "ABORT BUSY\n'' ATZ\n");
    EXPECT_EQ(testing_support::modeOf(sysconfig::NetPrefModemScriptsInstallFolder() + "/Datacard"), 0644u);
}

TEST_F(ModemScriptInstall, TakesOnlyAPlainFileOfTheFolder) {
    std::filesystem::create_symlink("/etc/hostname", scripts / "Link");
    // Opening a FIFO for reading normally blocks until a writer appears, so an install that did so
    // would hang here rather than fail.
    ASSERT_EQ(::mkfifo((scripts / "Fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(scripts / "Folder");
    // One byte over the limit, the smallest size that must give EFBIG.
    writeFile(scripts / "Huge", std::string(sysconfig::kMaxModemScriptBytes + 1, 'x'));
    struct Case {
        const char* source;
        const char* dest;
        std::int32_t status;
    };
    // The first five rows fail on what the source is, the last three on a name alone, which gives
    // EINVAL.
    for (const Case& c :
         {Case{"Missing", "Datacard", ENOENT}, Case{"Link", "Datacard", EPERM},
          Case{"Fifo", "Datacard", EPERM}, Case{"Folder", "Datacard", EPERM}, Case{"Huge", "Datacard", EFBIG},
          Case{"../PNGPRS", "Datacard", EINVAL}, Case{"PNGPRS", "../preferences.plist", EINVAL},
          Case{"PNGPRS", ".hidden", EINVAL}}) {
        EXPECT_EQ(VantrelInstallModemScript(scripts.path(), c.source, c.dest, false), c.status) << c.source;
    }
    EXPECT_FALSE(std::filesystem::exists(sysconfig::NetPrefModemScriptsInstallFolder() + "/Datacard"));
}

TEST_F(ModemScriptInstall, TheInstalledToolTakesNothingOthersCanWrite) {
    ::chmod((scripts / "PNGPRS").c_str(), 0664);
    EXPECT_EQ(VantrelInstallModemScript(scripts.path(), "PNGPRS", "Datacard", true), EPERM);
    ::chmod((scripts / "PNGPRS").c_str(), 0644);
    ::chmod(scripts.path().c_str(), 0777);
    // The script is back at 0644, so only the folder's 0777 can cause this refusal. The next call
    // shows that the last argument turns the check on.
    EXPECT_EQ(VantrelInstallModemScript(scripts.path(), "PNGPRS", "Datacard", true), EPERM);
    EXPECT_EQ(VantrelInstallModemScript(scripts.path(), "PNGPRS", "Datacard", false), 0);
}

}  // namespace
