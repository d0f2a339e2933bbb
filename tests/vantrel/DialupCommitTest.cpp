// A dial-up request stopped after each write or rename of its commit, by a
// step that fails or by a helper that stops dead there: once the next writer
// has taken the lock, the account in the store, the secret store and the PPP
// daemon's files all come from the request before or all from this one, the
// status tells a saved configuration from one not saved, and nothing
// written for the moment survives the next commit.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "DialupAccount.h"
#include "platform/atomicfile/FileSwitch.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/SysconfigFixture.h"
#include "sysconfig/SysconfigStatus.h"
#include "vantrel/ToolProc.h"

namespace {

using namespace vantrel;
using namespace vantrel_testing;
using atomicfile::SwitchHookAnswer;
using atomicfile::SwitchStep;

const DialupAccount kBefore = appliedAccount("alpha", "pw-alpha", true);
const DialupAccount kAfter = appliedAccount("beta", "pw-beta", false);

const char* nameOf(SwitchStep step) {
    switch (step) {
        case SwitchStep::WrittenAside: return "written aside";
        case SwitchStep::Journaled: return "journal";
        case SwitchStep::Renamed: return "renamed";
        case SwitchStep::Removed: return "removed";
    }
    return "?";
}

// Answers `answer` at the `stopAt`th step of the switches that follow
// (counted from 1) and lets every other step through; remembers what the
// stopped step was.
class StepStopper {
  public:
    StepStopper(int stopAt, SwitchHookAnswer answer) {
        atomicfile::setSwitchHookForTests([this, stopAt, answer](SwitchStep step, const std::string& path) {
            if (++seen_ != stopAt) return SwitchHookAnswer::Continue;
            stopped_ = step;
            stoppedPath_ = path;
            return answer;
        });
    }
    ~StepStopper() { atomicfile::setSwitchHookForTests(nullptr); }
    bool stopped() const { return stopped_.has_value(); }
    SwitchStep step() const { return *stopped_; }
    const std::string& path() const { return stoppedPath_; }

  private:
    int seen_ = 0;
    std::optional<SwitchStep> stopped_;
    std::string stoppedPath_;
};

class DialupCommit : public testing_support::SysconfigTest {
  protected:
    void SetUp() override {
        SysconfigTest::SetUp();
        testing_support::writeFile(scripts / "PNGPRS", testing_support::shippedScript("PNGPRS"));
        config.privileged = false;
        config.scriptsFolder = scripts.path();
        config.isModemPort = [](const std::string&) { return true; };
    }
    std::int32_t request(const DialupAccount& account) {
        plist::Dictionary response;
        return ToolProc(config, accountRequest("ttyUSB0", account.login, account.storedSecret, account.resolverFile),
                        response);
    }
    // The root as the account `kBefore` left it, made once and copied.
    void startFromTheAccountBefore() {
        std::filesystem::remove_all(root.path());
        if (!std::filesystem::exists(applied / "preferences.plist")) {
            std::filesystem::create_directories(root.path());
            writeStore(root.path(), "ttyUSB0");
            ASSERT_EQ(request(kBefore), 0);
            std::filesystem::copy(root.path(), applied.path(), std::filesystem::copy_options::recursive);
        } else {
            std::filesystem::copy(applied.path(), root.path(), std::filesystem::copy_options::recursive);
        }
        ASSERT_EQ(dialupAccountIn(root.path()), kBefore);
    }
    // What the next writer does first.
    void recover() {
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), netprefs::kOK) << store.lastError();
    }

    TempFolder scripts;
    TempFolder applied;
    VantrelConfig config;
};

TEST_F(DialupCommit, StoppedAfterAnyStepLeavesOneRequestsAccountWhole) {
    struct Row {
        std::string stop;
        std::int32_t status;
        DialupAccount account;
    };
    std::vector<Row> table;
    for (const SwitchHookAnswer answer : {SwitchHookAnswer::Fail, SwitchHookAnswer::Abandon}) {
        const bool fails = answer == SwitchHookAnswer::Fail;
        for (int stopAt = 1;; ++stopAt) {
            startFromTheAccountBefore();
            std::int32_t status;
            bool stopped;
            SwitchStep step{};
            std::string where;
            {
                const StepStopper stopper(stopAt, answer);
                status = request(kAfter);
                stopped = stopper.stopped();
                if (stopped) {
                    step = stopper.step();
                    where = std::filesystem::path(stopper.path()).filename();
                }
            }
            if (!stopped) {
                // Past the last step: the request went through whole.
                EXPECT_EQ(status, 0);
                EXPECT_EQ(dialupAccountIn(root.path()), kAfter);
                EXPECT_GT(stopAt, 8) << "a commit of the store, the secret store and four files";
                break;
            }
            const std::string stop = std::string(fails ? "fail" : "stop") + " at step " + std::to_string(stopAt) +
                                     " (" + nameOf(step) + " " + where + ")";
            SCOPED_TRACE(stop);
            // The journal in place is the commit point; a failure to put it in
            // place takes it back.
            const bool made = step == SwitchStep::Renamed || step == SwitchStep::Removed ||
                              (step == SwitchStep::Journaled && !fails);
            if (fails) {
                if (made) {
                    EXPECT_EQ(status, sysconfig::kSavedNotAppliedErr);
                } else {
                    EXPECT_NE(status, 0);
                    EXPECT_NE(status, sysconfig::kSavedNotAppliedErr);
                }
            }
            // A recovery stopped in its turn is finished by the one after it.
            if (!fails && made) {
                const StepStopper stopper(1, SwitchHookAnswer::Abandon);
                netprefs::Store store(root.path());
                EXPECT_NE(store.lock(true), netprefs::kOK);
            }
            recover();
            const DialupAccount account = dialupAccountIn(root.path());
            EXPECT_EQ(account, made ? kAfter : kBefore);
            EXPECT_TRUE(temporariesUnder(root.path()).empty());
            table.push_back({stop, status, account});
        }
    }
    // Nothing a stopped request wrote survives the next one, nor what a
    // killed writer of one of the files alone left beside it.
    for (const char* leftover :
         {".secrets.plist.new-AbC123", "ppp/.pultaro-9.secrets.new-AbC123", ".preferences.plist.new-AbC123",
          "modem-scripts/.Datacard-PNGPRS.new-AbC123", "modem-scripts/.Older-PNGPRS.new-AbC123"}) {
        testing_support::writeFile(root / leftover, "half written");
    }
    EXPECT_EQ(request(kBefore), 0);
    EXPECT_EQ(dialupAccountIn(root.path()), kBefore);
    EXPECT_TRUE(temporariesUnder(root.path()).empty());

    std::ostringstream shown;
    shown << "stop | status | (login, stored secret, pppd user, pppd password, resolver) after recovery\n";
    for (const Row& row : table) shown << row.stop << " | " << row.status << " | " << row.account << "\n";
    std::cout << shown.str();
}

TEST_F(DialupCommit, ASavedRequestWhoseFilesCantAllBeWrittenSaysSoAndKeepsNoOldFiles) {
    startFromTheAccountBefore();
    // Another dial-up service of the current set whose password the secret
    // store lacks can't be rendered; the request's own settings are saved
    // with the files of its own service.
    {
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), netprefs::kOK);
        plist::Dictionary other = pppService("Other modem", "ttyUSB1");
        other.insert_or_assign("Modem", plist::Dictionary{{"ConnectionScript", plist::Value("Datacard-PNGPRS")}});
        other.insert_or_assign("PPP", plist::Dictionary{{"AuthName", plist::Value("other")},
                                                        {"AuthPassword", plist::Value("4")},
                                                        {"AuthPasswordEncryption", plist::Value("Keychain")}});
        store.edit().find("NetworkServices")->set("4", other);
        store.edit().find("Sets")->find("1")->find("Network")->find("Service")->set("4", link("4"));
        ASSERT_EQ(store.commit(), netprefs::kOK);
    }
    testing::internal::CaptureStderr();
    const std::int32_t status = request(kAfter);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, sysconfig::kSavedNotAppliedErr);
    EXPECT_EQ(dialupAccountIn(root.path()), kAfter);
    EXPECT_FALSE(std::filesystem::exists(sysconfig::PppPathsForService(root.path(), "4").options));
    EXPECT_NE(errors.find("saved but not applied"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(kAfter.storedSecret), std::string::npos) << errors;
}

}  // namespace
