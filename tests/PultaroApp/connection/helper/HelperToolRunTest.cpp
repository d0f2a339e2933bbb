// A dial-up request made from a profile and run as the application runs it:
// the installed tool checked against its template and put back through the
// elevator (a script standing in for pkexec), then the real tool built with
// its system root in the build tree. That root is shared with the tool's own
// suites, so each run holds a lock on it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QVariantMap>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "PultaroApp/connection/helper/DeveloperHelperTool.h"
#include "PultaroApp/connection/helper/DialupToolRequest.h"
#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/regional/profiles/KVSubProfilev2.h"
#include "support/FileContents.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/SysconfigStatus.h"
#include "vantrel/VantrelTestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;

// Both paths are fixed by the build, so the tool that runs writes below kRoot and not into the
// system's own configuration.
const std::string kTool = VANTREL_TESTROOT_TOOL;
const std::string kRoot = VANTREL_TESTROOT_SYSTEM;
const QString kPassword = QStringLiteral("pa55-w0rd!");

QVariantMap connectionRequest() {
    KVSubProfileFields f;
    f.apn = QStringLiteral("internet.operator.example");
    f.login = QStringLiteral("web");
    f.password = kPassword;
    KVSubProfilev2 sub;
    sub.setFields(f);
    QVariantMap request = sub.asDictionary();
    // The installed name differs from the script's own name here, so the two keys cannot be mixed
    // up unnoticed. Fields that are not set keep the defaults of KVSubProfileFields.
    request.insert(QStringLiteral("modemScript"), QStringLiteral("Datacard-PNGPRS"));
    request.insert(QStringLiteral("originalModemScript"),
                   QStringLiteral(PN_SOURCE_DIR "/operators/latam/modem-scripts/PNGPRS"));
    request.insert(QStringLiteral("technology"), QStringLiteral("WWAN"));
    request.insert(QStringLiteral("name"), QStringLiteral("Operator internet"));
    return request;
}

// Writes a shell script with its execute bits set, so it can be started directly by path, as the
// installer and the elevator are.
void writeScript(const std::string& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
}

class HelperToolRun : public testing::Test {
  protected:
    void SetUp() override {
        // The lock file lies beside the root and not in it, because resetStore deletes the whole
        // root. O_CLOEXEC keeps the descriptor out of the programs started by a test; a child that
        // inherited it would go on holding the lock after TearDown has closed it here.
        lock = ::open((kRoot + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0);
        // Waits until another holder lets go, so suites that run at the same time take turns with
        // the shared root.
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);

        // The template beside the working copy's folder, both closed to others.
        const std::string templatePath = installFolder / "template/vantrel";
        std::filesystem::create_directories(installFolder / "libexec");
        std::filesystem::create_directories(installFolder / "template");
        std::filesystem::copy_file(kTool, templatePath);
        ::chmod(templatePath.c_str(), 0555);
        installation.templatePath = templatePath;
        // Only the path is set; no tool exists there yet. The first checked run in a test
        // therefore finds it missing and has to go through the elevator.
        installation.toolPath = installFolder / "libexec/vantrel";
        // The expected owner is the user running the tests, so the installer script below can
        // produce a matching setuid copy without any privileges.
        installation.owner = ::getuid();
        installation.installerPath = installFolder / "installer";
        installation.elevatorPath = installFolder / "elevator";
        // Reports that the folder honours the setuid bit: the return value 0 means the question
        // could be answered, and the answer itself goes into the reference. Single cases replace
        // this function to fake a failure or an unsuitable folder.
        installation.isFolderIgnoringSetUID = [](const std::string&, bool& ignoring) {
            ignoring = false;
            return 0;
        };
        const std::string tool = installation.toolPath;
        // Builds the copy under a ".new" name and renames it last, so the tool's path never holds
        // a half-made file. The mode is set after the content is written, since writing can clear
        // the setuid bit, and touch -r copies the template's times. The && chain stops at the
        // first failure, before the rename.
        writeScript(installation.installerPath, "cp '" + templatePath + "' '" + tool +
                                                    ".new' && chmod 4555 '" + tool + ".new' && touch -r '" +
                                                    templatePath + "' '" + tool + ".new' && mv '" + tool +
                                                    ".new' '" + tool + "'");
    }
    // Closing the descriptor releases the lock.
    void TearDown() override { ::close(lock); }

    // Starts from an empty root, so that services, secrets and rendered files of an earlier run or
    // case cannot influence the next one. The new store is written for the port "lo", which the
    // requests also name.
    void resetStore() {
        std::filesystem::remove_all(kRoot);
        std::filesystem::create_directories(kRoot);
        vantrel_testing::writeStore(kRoot, "lo");
    }
    // Raw bytes rather than parsed content: even a rewrite that left the same settings would count
    // as a change.
    static std::string storeBytes() { return readFile(kRoot + "/preferences.plist"); }
    // Each start adds a line to "elevated" before the body runs. It has to come first, because a
    // body may exit, kill its shell or replace it with exec.
    void useElevator(const std::string& body) {
        writeScript(installation.elevatorPath, "echo run >> '" + (installFolder / "elevated") + "'\n" + body);
    }
    // One line is written per start, so the number of line breaks is the number of times the
    // elevator ran.
    int timesElevated() const {
        const std::string runs = readFile(installFolder / "elevated");
        return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
    }

    int lock = -1;
    TempFolder installFolder;
    sysconfig::VantrelInstallation installation;
};

TEST_F(HelperToolRun, RepairsTheToolThenWritesTheServiceWithTheClearPassword) {
    resetStore();
    // exec replaces the script with the command it was given, here the installer, so the
    // elevator's exit status is that of the installer itself.
    useElevator("exec \"$@\"");
    const pn::DialupToolRequest made = pn::makeDialupToolRequest(connectionRequest(), QStringLiteral("lo"));
    ASSERT_TRUE(made);

    // One call covers the whole path: the missing tool is noticed, the elevator runs the
    // installer, and the new copy then carries out the request. A 0 means that all of it
    // succeeded.
    ASSERT_EQ(pn::runInHelperTool(made.request, installation), 0);
    EXPECT_EQ(timesElevated(), 1);
    const plist::Value prefs = vantrel_testing::storedContent(kRoot);
    const plist::Value* account = vantrel_testing::at(prefs, {"NetworkServices", "9", "PPP", "AuthName"});
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(*account->asString(), "web");
    // The password belongs in the secrets file of service 9, in clear. Finding it there also shows
    // that the encoded form of the profile was undone on the way.
    const std::string secrets = readFile(sysconfig::PppPathsForService(kRoot, "9").secrets);
    EXPECT_NE(secrets.find(kPassword.toStdString()), std::string::npos);

    // Now valid, the copy is used as it is.
    ASSERT_EQ(pn::runInHelperTool(made.request, installation), 0);
    // Still 1 after two runs: the second must neither repair again nor ask for authorization.
    EXPECT_EQ(timesElevated(), 1);
}

// The developer setting names a copy of the tool, honoured only beside a
// simulated modem and only for a plain executable named by an absolute path.
TEST_F(HelperToolRun, TheDeveloperSettingRunsItsCopyUncheckedAndOnlyBesideASimulatedModem) {
    const std::string plainFile = installFolder / "plain";
    writeFile(plainFile, "not a program");
    // A working program in every respect but its setuid bit, so that bit alone is the reason for
    // its refusal.
    const std::string setuidCopy = installFolder / "setuid-copy";
    std::filesystem::copy_file(kTool, setuidCopy);
    ::chmod(setuidCopy.c_str(), 04755);
    struct Case {
        const char* name;
        const char* modem;  // PULTARO_SIMULATED_MODEM, none: unset
        std::string helper;
        bool honoured;
    };
    // The first row is the only one that meets every condition; each other row breaks one of them,
    // so a check that got lost shows up under its own name.
    const Case cases[] = {
        {"beside a simulated modem", "/run/modem", kTool, true},
        {"without a simulated modem", nullptr, kTool, false},
        {"with an empty simulated modem", "", kTool, false},
        {"a relative path", "/run/modem", "vantrel_testroot", false},
        {"a missing file", "/run/modem", "/nonexistent/vantrel", false},
        {"a file that is no program", "/run/modem", plainFile, false},
        {"a setuid program", "/run/modem", setuidCopy, false},
    };
    // The environment belongs to the whole process, so each row sets or unsets both variables and
    // nothing carries over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.modem) ::setenv("PULTARO_SIMULATED_MODEM", c.modem, 1); else ::unsetenv("PULTARO_SIMULATED_MODEM");
        ::setenv(pn::kSimulatedHelperVariable, c.helper.c_str(), 1);
        // An honoured setting comes back exactly as written; otherwise the answer is nullopt and
        // not an empty path.
        EXPECT_EQ(pn::developerHelperTool(), c.honoured ? std::optional<std::string>(c.helper) : std::nullopt);
    }

    // Honoured: the copy runs the request; the installed tool is neither
    // checked nor repaired (there is none here, and no elevator).
    ::setenv("PULTARO_SIMULATED_MODEM", "/run/modem", 1);
    ::setenv(pn::kSimulatedHelperVariable, kTool.c_str(), 1);
    resetStore();
    const pn::DialupToolRequest made = pn::makeDialupToolRequest(connectionRequest(), QStringLiteral("lo"));
    ASSERT_TRUE(made);
    EXPECT_EQ(pn::runInHelperTool(made.request, installation), 0);
    EXPECT_EQ(timesElevated(), 0);
    EXPECT_FALSE(std::filesystem::exists(installation.toolPath));
    // The service in the store proves that the copy really ran, since a 0 alone could also come
    // from a run that did nothing.
    EXPECT_NE(vantrel_testing::at(vantrel_testing::storedContent(kRoot), {"NetworkServices", "9", "PPP"}), nullptr);

    ::unsetenv("PULTARO_SIMULATED_MODEM");
    ::unsetenv(pn::kSimulatedHelperVariable);
}

TEST_F(HelperToolRun, ASavedConfigurationThatCantBeAppliedIsAnErrorOfItsOwn) {
    resetStore();
    // The secret store lost the password of another dial-up service of the
    // current set: that service can't be rendered, the request is saved.
    {
        // The inner block ends the store object's life before the tool opens the same preferences.
        netprefs::Store store(kRoot);
        ASSERT_EQ(store.lock(true), 0);
        plist::Dictionary other = vantrel_testing::pppService("Other modem", "lo");
        other.insert_or_assign("Modem", plist::Dictionary{{"ConnectionScript", plist::Value("PNGPRS")}});
        // With "Keychain" as its encryption, AuthPassword holds a reference, "4", and not the
        // password. No secret is stored under it here, which is what makes this service impossible
        // to render.
        other.insert_or_assign("PPP", plist::Dictionary{{"AuthName", plist::Value("other")},
                                                        {"AuthPassword", plist::Value("4")},
                                                        {"AuthPasswordEncryption", plist::Value("Keychain")}});
        store.edit().find("NetworkServices")->set("4", other);
        // A service counts for the current set only through a link in that set, so the entry in
        // NetworkServices alone would not bring about the failure.
        store.edit().find("Sets")->find("1")->find("Network")->find("Service")->set("4", vantrel_testing::link("4"));
        ASSERT_EQ(store.commit(), 0);
    }
    useElevator("exec \"$@\"");
    const pn::DialupToolRequest made = pn::makeDialupToolRequest(connectionRequest(), QStringLiteral("lo"));
    ASSERT_TRUE(made);
    // The status has to differ from a plain failure, because the store has already changed. The
    // checks below confirm that service 9 was saved with its login.
    EXPECT_EQ(pn::runInHelperTool(made.request, installation), pn::kHelperToolSavedNotApplied);
    const plist::Value prefs = vantrel_testing::storedContent(kRoot);
    const plist::Value* account = vantrel_testing::at(prefs, {"NetworkServices", "9", "PPP", "AuthName"});
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(*account->asString(), "web");
}

// A tool that can neither run nor be repaired is answered with why, apart
// from what the tool itself refuses.
TEST_F(HelperToolRun, FailsWithoutChangingAnythingWhenTheRepairOrTheToolSaysNo) {
    struct Case {
        const char* name;
        const char* elevator;
        // Alters the installation for one row; empty where the elevator's answer or the port alone
        // makes the case.
        std::function<void(sysconfig::VantrelInstallation&)> arrange;
        QString port;
        std::int32_t status;
    };
    // Rows with a plain "exit" never start the installer, so the tool stays missing and the
    // elevator's status decides the answer: 126 is read as a dismissed dialog and 127 as a
    // refusal. "exit 0" claims success without a tool, which must be noticed by checking again.
    // The last row repairs the tool properly and fails only on the port.
    const Case cases[] = {
        {"dialog dismissed", "exit 126", {}, QStringLiteral("lo"), pn::kHelperToolRepairCancelled},
        {"authorization refused", "exit 127", {}, QStringLiteral("lo"), pn::kHelperToolRepairRefused},
        // The installer's own error (EIO) can't be told from the check's.
        {"the installer fails", "exit 5", {}, QStringLiteral("lo"), pn::kHelperToolUnusable},
        {"the installer ends by a signal", "kill -KILL $$", {}, QStringLiteral("lo"), pn::kHelperToolRepairFailed},
        // The elevator answers 127 for a program it can't run, as for a refusal.
        {"no installer", "exec \"$@\"",
         [this](sysconfig::VantrelInstallation& i) { i.installerPath = installFolder / "no-installer"; },
         QStringLiteral("lo"), pn::kHelperToolMissing},
        {"the check fails otherwise", "exec \"$@\"",
         [](sysconfig::VantrelInstallation& i) {
             i.isFolderIgnoringSetUID = [](const std::string&, bool&) { return EIO; };
         },
         QStringLiteral("lo"), pn::kHelperToolUnusable},
        {"the repair leaves the tool unusable",
         "exit 0",
         {},
         QStringLiteral("lo"),
         pn::kHelperToolRepairFailed},
        {"no template", "exec \"$@\"",
         [](sysconfig::VantrelInstallation& i) { i.templatePath = "/nonexistent/template/vantrel"; },
         QStringLiteral("lo"), pn::kHelperToolMissing},
        {"no elevator", "exec \"$@\"",
         [this](sysconfig::VantrelInstallation& i) { i.elevatorPath = installFolder / "no-elevator"; },
         QStringLiteral("lo"), pn::kHelperToolMissing},
        {"a folder that ignores the setuid bit", "exec \"$@\"",
         [](sysconfig::VantrelInstallation& i) {
             // The question is answered without an error, but the answer is yes, so this must be
             // told apart from the row where the check itself returns EIO.
             i.isFolderIgnoringSetUID = [](const std::string&, bool& ignoring) {
                 ignoring = true;
                 return 0;
             };
         },
         QStringLiteral("lo"), pn::kHelperToolUnsuitableFolder},
        {"request refused by the tool",
         "exec \"$@\"",
         {},
         QStringLiteral("nonexistent0"),
         sysconfig::kParamErr},
    };
    for (const Case& c : cases) {
        resetStore();
        const std::string before = storeBytes();
        // A copy left by an earlier row would pass the check and the elevator would not be asked,
        // so each row starts without a tool.
        std::filesystem::remove(installation.toolPath);
        useElevator(c.elevator);
        // Works on a copy, so that a changed path or check does not reach the rows that follow.
        sysconfig::VantrelInstallation tried = installation;
        // Calling an empty function would throw, and several rows have none.
        if (c.arrange) c.arrange(tried);
        // Even "nonexistent0" gets through here: the application does not look the port up, so
        // that refusal comes from the tool.
        const pn::DialupToolRequest made = pn::makeDialupToolRequest(connectionRequest(), c.port);
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(pn::runInHelperTool(made.request, tried), c.status) << c.name;
        // Holds for every row, including the one where the tool ran and refused: a failed run may
        // leave no trace in the preferences.
        EXPECT_EQ(storeBytes(), before) << c.name;
    }
}

}  // namespace
