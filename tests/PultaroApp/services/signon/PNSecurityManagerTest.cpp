// The web sign-on manager: its settings, when it asks, and what a launch opens.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/services/signon/PNSecurityManager.h"
#include "logcore/LogTestSupport.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "support/TempFolder.h"

namespace {

using pn::signon::LoginPasswordAnswer;
using pn::signon::LoginPasswordPrompt;

// The address carries an ampersand and quotes on purpose, so that it must be escaped before it can
// stand in an attribute of the page.
const QUrl kTarget(QStringLiteral("https://portal.example/mi-cuenta?from=app&x=\"1\""));
const QUrl kLoginAddress(QStringLiteral("https://portal.example/login"));

// Answers each question with the next scripted answer (none: cancel), and keeps the prompts.
class ScriptedAsker final : public pn::signon::LoginPasswordAsker {
  public:
    std::optional<LoginPasswordAnswer> ask(const LoginPasswordPrompt& prompt) override {
        prompts.push_back(prompt);
        // An exhausted script means cancel, so a question a test did not expect opens nothing
        // instead of hanging.
        if (answers.empty()) return std::nullopt;
        std::optional<LoginPasswordAnswer> next = answers.front();
        // Removed once used, so a second question never gets the same answer again.
        answers.erase(answers.begin());
        return next;
    }
    std::vector<std::optional<LoginPasswordAnswer>> answers;
    std::vector<LoginPasswordPrompt> prompts;
};

// Everything a manager works with lives in the fixture, and make() can be called repeatedly: a
// second manager finds the settings, secrets and pages left by the first, as a later run of the
// application would. Pages go to a temporary folder and time moves only through the fake
// scheduler.
class SecurityManager : public ::testing::Test {
  protected:
    std::unique_ptr<PNSecurityManager> make() {
        // Translated texts come back as the key in angle brackets, so a test can tell a message
        // that went through the translation from a bare key. Failures are collected instead of
        // shown.
        auto manager = std::make_unique<PNSecurityManager>(PNSecurityManager::Services{
            defaults, secrets, workspace, scheduler, QStringLiteral(PN_SOURCE_DIR "/operators/latam"), runtimeFolder,
            [](const QString& key) { return QStringLiteral("<%1>").arg(key); },
            [this](const QString& message) { failures.push_back(message); }});
        manager->setAsker(&asker);
        return manager;
    }
    // Writes to the stores directly, not through a manager. An empty password is stored as an
    // empty entry, not removed, and the write counts as a store call, so tests that compare
    // storeCalls() take their starting count after this.
    void storeCredentials(const QString& login, const QString& password, bool ask = false) {
        defaults.set(PNSecurityManager::kLoginKey, login.toStdString());
        defaults.set(PNSecurityManager::kAskPasswordKey, ask);
        secrets.store(PNSecurityManager::passwordKey(), QStringLiteral("label"), password);
    }
    std::string pageFolder() const { return runtime / "pultaro-signon"; }
    // Reads the whole file; one that cannot be opened gives an empty string, so a search in it
    // finds nothing.
    static std::string contentOf(const QString& path) {
        std::ifstream in(path.toStdString());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder runtime;
    // Kept apart from `runtime` so a test can hand the manager another folder. It is read when
    // make() is called, so it has to be changed before that.
    QString runtimeFolder = QString::fromStdString(runtime.path());
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::InMemorySecretStore secrets;
    platform::RecordingWorkspace workspace;
    platform::FakeScheduler scheduler;
    ScriptedAsker asker;
    std::vector<QString> failures;
};

TEST_F(SecurityManager, SeedsItsDefaultsOnlyWhenAbsent) {
    {
        auto manager = make();
        EXPECT_EQ(defaults.boolean(PNSecurityManager::kEnabledKey), true);
        EXPECT_EQ(defaults.string(PNSecurityManager::kLoginKey), std::string());
        EXPECT_EQ(defaults.boolean(PNSecurityManager::kAskPasswordKey), false);
        // The password has no default seeded: it must not appear among the settings.
        EXPECT_FALSE(defaults.hasStoredValue("securityManagerPassword"));
    }
    // Each value is the opposite of, or differs from, its seed, so a second manager that seeded
    // again would be noticed.
    defaults.set(PNSecurityManager::kEnabledKey, false);
    defaults.set(PNSecurityManager::kLoginKey, std::string("ana"));
    defaults.set(PNSecurityManager::kAskPasswordKey, true);
    auto manager = make();
    EXPECT_FALSE(manager->enabled());
    EXPECT_EQ(manager->login(), QStringLiteral("ana"));
    EXPECT_TRUE(manager->askPassword());
}

TEST_F(SecurityManager, AsksWhenToldToOrWhenTheLoginOrPasswordIsMissing) {
    struct Case {
        bool askEveryTime;
        const char* login;
        const char* password;
        bool asks;
    };
    // Only the first row goes without a question: both values present and not told to ask. The
    // second shows that the setting wins over complete credentials, and the others that one
    // missing value is enough.
    const Case cases[] = {
        {false, "ana", "pw", false}, {true, "ana", "pw", true}, {false, "", "pw", true},
        {false, "ana", "", true},    {false, "", "", true},
    };
    for (const Case& c : cases) {
        storeCredentials(QString::fromLatin1(c.login), QString::fromLatin1(c.password), c.askEveryTime);
        // A new manager for each row, because a manager keeps a password once it has read it and
        // would carry it into the next row.
        EXPECT_EQ(make()->shouldAskPassword(), c.asks) << c.askEveryTime << " '" << c.login << "' '" << c.password << "'";
    }
}

TEST_F(SecurityManager, TheSettingsKeepThePasswordInTheSecretStoreOnly) {
    auto manager = make();
    manager->setLogin(QStringLiteral("ana"));
    manager->setPassword(QStringLiteral("s3cret"));
    manager->setAskPassword(true);
    EXPECT_EQ(defaults.string(PNSecurityManager::kLoginKey), std::string("ana"));
    EXPECT_EQ(defaults.boolean(PNSecurityManager::kAskPasswordKey), true);
    EXPECT_EQ(secrets.lookup(PNSecurityManager::passwordKey()), QStringLiteral("s3cret"));
    EXPECT_EQ(secrets.labelOf(PNSecurityManager::passwordKey()), QStringLiteral("<signon.keyring.label>"));
    // A second manager has read nothing yet, so its value can only come from the secret store.
    EXPECT_EQ(make()->password(), QStringLiteral("s3cret"));
    // An emptied password is forgotten.
    manager->setPassword(QString());
    // The entry itself must be gone; an entry holding an empty string would fail this.
    EXPECT_FALSE(secrets.lookup(PNSecurityManager::passwordKey()).has_value());
    // A store that cannot keep it says so.
    secrets.setFails(true);
    manager->setPassword(QStringLiteral("other"));
    // Exactly one message in the whole test: the successful store and the removal before it
    // reported nothing.
    EXPECT_EQ(failures, std::vector<QString>{QStringLiteral("<signon.error.password.notkept>")});
}

TEST_F(SecurityManager, SignOnOffOpensTheLoginAddressWhenGivenElseTheTarget) {
    storeCredentials(QStringLiteral("ana"), QStringLiteral("pw"));
    defaults.set(PNSecurityManager::kEnabledKey, false);
    auto manager = make();
    // Usable credentials are stored, so it is the disabled setting alone that keeps the manager
    // from writing a page. The address opens as a plain URL.
    manager->launchSecureUrl(kTarget, kLoginAddress);
    manager->launchSecureUrl(kTarget, std::nullopt);
    EXPECT_EQ(workspace.openedUrls(), (QList<QUrl>{kLoginAddress, kTarget}));
    EXPECT_TRUE(workspace.openedFiles().isEmpty());
    EXPECT_TRUE(asker.prompts.empty());
}

TEST_F(SecurityManager, StoredCredentialsOpenANewPageHoldingTheFourValuesEscaped) {
    // The login tries to close its attribute and open a script. The password already contains an
    // entity, which must be escaped once more to reach the form unchanged.
    storeCredentials(QStringLiteral("\"><script>x</script>"), QStringLiteral("p&amp;'w"));
    auto manager = make();
    manager->launchSecureUrl(kTarget, kLoginAddress);
    EXPECT_TRUE(asker.prompts.empty());
    ASSERT_EQ(workspace.openedFiles().size(), 1);
    const QString page = workspace.openedFiles().front();
    EXPECT_TRUE(page.startsWith(QString::fromStdString(pageFolder()) + QStringLiteral("/pnform")));
    const std::string content = contentOf(page);
    // Two encodings meet here: the quotes become %22 as part of the URL, and the ampersand becomes
    // &amp; as part of the HTML.
    const std::string address = "https://portal.example/mi-cuenta?from=app&amp;x=%221%22";
    EXPECT_NE(content.find("action=\"" + address + "\""), std::string::npos);
    EXPECT_NE(content.find("value=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""), std::string::npos);
    // The typed &amp; becomes &amp;amp; and the apostrophe &#39;, so the browser decodes them back
    // to exactly what was stored.
    EXPECT_NE(content.find("value=\"p&amp;amp;&#39;w\""), std::string::npos);
    EXPECT_NE(content.find("name=\"destination\" value=\"" + address + "\""), std::string::npos);
    EXPECT_EQ(content.find("<script>x"), std::string::npos);
    struct stat facts {};
    ASSERT_EQ(::stat(page.toUtf8().constData(), &facts), 0);
    // The mask keeps the setuid, setgid and sticky bits as well, so the mode must be exactly read
    // and write for the owner.
    EXPECT_EQ(facts.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(pageFolder().c_str(), &facts), 0);
    // The folder is closed to other users too, so they cannot even list the pages.
    EXPECT_EQ(facts.st_mode & 07777, 0700u);

    // The next launch removes the page before it writes its own.
    manager->launchSecureUrl(kTarget, std::nullopt);
    ASSERT_EQ(workspace.openedFiles().size(), 2);
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_TRUE(QFile::exists(workspace.openedFiles().back()));
    EXPECT_TRUE(failures.empty());
}

// The credentials are posted to the target: only to an https one. What is
// refused is said once, and nothing is written or opened.
TEST_F(SecurityManager, OnlyAnHttpsTargetGetsASignOnPage) {
    struct Case {
        const char* target;
        bool signOn;
        bool opens;
    };
    // Upper-case HTTP is refused like the lower-case form. The last row opens although it is plain
    // http: with sign-on off no credentials are sent.
    const Case cases[] = {
        {"https://portal.example/cuenta", true, true},
        {"http://portal.example/cuenta", true, false},
        {"file:///tmp/cuenta.html", true, false},
        {"HTTP://portal.example/cuenta", true, false},
        {"http://portal.example/cuenta", false, false},
    };
    storeCredentials(QStringLiteral("ana"), QStringLiteral("pw"));
    for (const Case& c : cases) {
        defaults.set(PNSecurityManager::kEnabledKey, c.signOn);
        failures.clear();
        // A sign-on page is counted as an opened file and a plain address as an opened URL; the
        // sum covers both ways of opening, and the lists grow from row to row.
        const qsizetype openedBefore = workspace.openedFiles().size() + workspace.openedUrls().size();
        auto manager = make();  // takes the pages of the case before
        manager->launchSecureUrl(QUrl(QString::fromLatin1(c.target)), std::nullopt);
        // The folder may not have been created, and is_empty throws for a missing path, so
        // existence is tested first.
        const bool wrote = std::filesystem::exists(pageFolder()) && !std::filesystem::is_empty(pageFolder());
        // Opening alone is not writing: the last row opens its address but leaves no page.
        EXPECT_EQ(wrote, c.opens && c.signOn) << c.target;
        EXPECT_EQ(workspace.openedFiles().size() + workspace.openedUrls().size() - openedBefore, c.opens ? 1 : 0)
            << c.target;
        EXPECT_EQ(failures, c.opens ? std::vector<QString>{} : std::vector<QString>{QStringLiteral("<signon.error.nothttps>")})
            << c.target;
        EXPECT_TRUE(asker.prompts.empty()) << c.target;
        if (wrote) {
            // The page itself lets its form go to https addresses only.
            const std::string page = contentOf(workspace.openedFiles().back());
            EXPECT_NE(page.find("form-action https:\""), std::string::npos);
            // The colon matters: "https:" does not contain "http:", so only a plain http address
            // would be found.
            EXPECT_EQ(page.find("http:"), std::string::npos);
        }
    }
}

// A page holds the password in clear: it goes a minute after it was opened.
TEST_F(SecurityManager, AnOpenedPageIsRemovedAMinuteLater) {
    storeCredentials(QStringLiteral("ana"), QStringLiteral("pw"));
    auto manager = make();
    manager->launchSecureUrl(kTarget, std::nullopt);
    ASSERT_EQ(workspace.openedFiles().size(), 1);
    const QString first = workspace.openedFiles()[0];
    // Half of the first page's minute. Its removal would be due 30 s after the second launch.
    scheduler.advance(std::chrono::seconds(30));
    // A second sign-on takes the first page now and gives its own a full minute.
    manager->launchSecureUrl(kTarget, std::nullopt);
    ASSERT_EQ(workspace.openedFiles().size(), 2);
    const QString second = workspace.openedFiles()[1];
    EXPECT_FALSE(QFile::exists(first));
    // 59 s after the second launch, so 89 s after the first. The first page's timer would have
    // fired meanwhile, and the second page must have survived it.
    scheduler.advance(std::chrono::seconds(59));
    EXPECT_TRUE(QFile::exists(second));
    // The 60th second of the second page.
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // A manager gone before its minute leaves no timer behind it.
    manager->launchSecureUrl(kTarget, std::nullopt);
    // The launch above armed a removal that has not run. Destroying the manager must cancel it, or
    // the scheduler would later call into a dead object.
    manager.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// A locked or unreachable store is asked again rather than taken as "no password".
TEST_F(SecurityManager, AFailedPasswordLookupIsTriedAgain) {
    storeCredentials(QStringLiteral("ana"), QStringLiteral("pw"));
    auto manager = make();
    secrets.setFails(true);
    // The failure reads as an empty password for the caller but must not be remembered as the
    // result.
    EXPECT_EQ(manager->password(), QString());
    secrets.setFails(false);
    EXPECT_EQ(manager->password(), QStringLiteral("pw"));
    // Once read, it is not read again.
    secrets.setFails(true);
    // The store fails again, so the value can only be the one kept from the successful read.
    EXPECT_EQ(manager->password(), QStringLiteral("pw"));
}

TEST_F(SecurityManager, AMissingPasswordIsAskedWithTheLoginFilledAndTheFocusOnThePassword) {
    storeCredentials(QStringLiteral("ana"), QString());
    // Counted after storeCredentials, which has already made a store call of its own.
    const int storesBefore = secrets.storeCalls();
    asker.answers.push_back(LoginPasswordAnswer{QStringLiteral("ana"), QStringLiteral("typed"), false});
    auto manager = make();
    manager->launchSecureUrl(kTarget, std::nullopt);
    ASSERT_EQ(asker.prompts.size(), 1u);
    EXPECT_EQ(asker.prompts[0].login, QStringLiteral("ana"));
    EXPECT_EQ(asker.prompts[0].password, QString());
    EXPECT_EQ(asker.prompts[0].focus, LoginPasswordPrompt::Focus::Password);
    // Ticked because the stored setting is not to ask every time; the answer scripted above
    // unticks it.
    EXPECT_TRUE(asker.prompts[0].remember);
    ASSERT_EQ(workspace.openedFiles().size(), 1);
    // The typed password is used for this page although it is not kept.
    EXPECT_NE(contentOf(workspace.openedFiles()[0]).find("value=\"typed\""), std::string::npos);
    // Not remembered: nothing stored, the next launch asks again.
    EXPECT_EQ(secrets.storeCalls(), storesBefore);
    // Still the empty entry made by storeCredentials: neither replaced by the typed password nor
    // removed.
    EXPECT_EQ(secrets.lookup(PNSecurityManager::passwordKey()), QString());
    // The script is used up, so this question is cancelled; what counts is that it was asked.
    manager->launchSecureUrl(kTarget, std::nullopt);
    EXPECT_EQ(asker.prompts.size(), 2u);
}

TEST_F(SecurityManager, PromptsFollowTheStoredSettings) {
    struct Case {
        const char* login;
        const char* password;
        bool askEveryTime;
        LoginPasswordPrompt expected;
    };
    using Focus = LoginPasswordPrompt::Focus;
    // The tick is the reverse of the ask-every-time setting. A missing login takes the focus even
    // when a password is stored, and that password is prefilled. When asked every time, the stored
    // password is left out of the prompt.
    const Case cases[] = {
        {"", "", false, {QString(), QString(), true, Focus::Login}},
        {"", "pw", false, {QString(), QStringLiteral("pw"), true, Focus::Login}},
        {"ana", "pw", true, {QStringLiteral("ana"), QString(), false, Focus::Password}},
    };
    for (const Case& c : cases) {
        storeCredentials(QString::fromLatin1(c.login), QString::fromLatin1(c.password), c.askEveryTime);
        // The prompts of the row before are dropped so that index 0 is this row's.
        asker.prompts.clear();
        // With no scripted answers the question is cancelled, so only the prompt is under test.
        make()->askLoginPass();
        ASSERT_EQ(asker.prompts.size(), 1u) << c.login << c.password;
        const LoginPasswordPrompt& p = asker.prompts[0];
        EXPECT_EQ(p.login, c.expected.login);
        EXPECT_EQ(p.password, c.expected.password) << c.login << c.password;
        EXPECT_EQ(p.remember, c.expected.remember);
        EXPECT_EQ(p.focus, c.expected.focus);
    }
}

TEST_F(SecurityManager, RememberingStoresTheAnswerAndStopsAsking) {
    storeCredentials(QStringLiteral("ana"), QStringLiteral("old"), /*ask=*/true);
    // Both values differ from the stored ones, so the checks below can tell the answer from what
    // was there.
    asker.answers.push_back(LoginPasswordAnswer{QStringLiteral("bea"), QStringLiteral("new"), true});
    auto manager = make();
    manager->launchSecureUrl(kTarget, std::nullopt);
    EXPECT_EQ(defaults.string(PNSecurityManager::kLoginKey), std::string("bea"));
    // Remembering also switches off ask-every-time; otherwise the stored password would never be
    // used without a question.
    EXPECT_EQ(defaults.boolean(PNSecurityManager::kAskPasswordKey), false);
    EXPECT_EQ(secrets.lookup(PNSecurityManager::passwordKey()), QStringLiteral("new"));
    manager->launchSecureUrl(kTarget, std::nullopt);
    // Still one question after two launches. Another would have been cancelled by the empty
    // script, and the second page would be missing.
    EXPECT_EQ(asker.prompts.size(), 1u);
    EXPECT_EQ(workspace.openedFiles().size(), 2);
}

TEST_F(SecurityManager, ACancelOpensNothingAndChangesNothing) {
    storeCredentials(QStringLiteral("ana"), QStringLiteral("pw"), /*ask=*/true);
    const int storesBefore = secrets.storeCalls();
    auto manager = make();
    manager->launchSecureUrl(kTarget, kLoginAddress);
    EXPECT_EQ(asker.prompts.size(), 1u);
    EXPECT_TRUE(workspace.openedFiles().isEmpty());
    // The login address was given, yet a cancel does not fall back to opening it.
    EXPECT_TRUE(workspace.openedUrls().isEmpty());
    EXPECT_EQ(secrets.storeCalls(), storesBefore);
    EXPECT_EQ(defaults.string(PNSecurityManager::kLoginKey), std::string("ana"));
    EXPECT_EQ(defaults.boolean(PNSecurityManager::kAskPasswordKey), true);
    EXPECT_TRUE(failures.empty());
    // Without anyone to ask, the same.
    manager->setAsker(nullptr);
    manager->launchSecureUrl(kTarget, kLoginAddress);
    EXPECT_TRUE(workspace.openedFiles().isEmpty());
}

TEST_F(SecurityManager, WithoutAUsableRuntimeFolderNothingIsWrittenAndTheUserIsTold) {
    storeCredentials(QStringLiteral("ana"), QStringLiteral("pw"));
    // An unset folder and a relative one are both refused; a relative path would depend on the
    // directory the application was started from.
    for (const QString& folder : {QString(), QStringLiteral("relative/run")}) {
        // Has to come before make(), which passes the folder to the manager.
        runtimeFolder = folder;
        failures.clear();
        make()->launchSecureUrl(kTarget, std::nullopt);
        EXPECT_EQ(failures, std::vector<QString>{QStringLiteral("<signon.error.runtimefolder>")});
    }
    EXPECT_TRUE(workspace.openedFiles().isEmpty());
    // No fallback to the bare target either: the launch ends with the message.
    EXPECT_TRUE(workspace.openedUrls().isEmpty());
}

TEST_F(SecurityManager, PagesOfEarlierRunsGoAtCreationAndQuitOthersStay) {
    // Set up as an earlier run would have left it: the folder, its owner-only mode and some files,
    // before a manager exists.
    std::filesystem::create_directory(pageFolder());
    ::chmod(pageFolder().c_str(), 0700);
    // Only the first name has both the prefix and the .html ending. The second lacks the ending
    // and the third the prefix, so both must survive.
    for (const char* name : {"pnformOLD001.html", "pnformOLD002", "bookmarks.html"})
        std::ofstream(pageFolder() + "/" + name) << "x";
    storeCredentials(QStringLiteral("ana"), QStringLiteral("pw"));
    auto manager = make();
    EXPECT_FALSE(std::filesystem::exists(pageFolder() + "/pnformOLD001.html"));
    EXPECT_TRUE(std::filesystem::exists(pageFolder() + "/pnformOLD002"));
    EXPECT_TRUE(std::filesystem::exists(pageFolder() + "/bookmarks.html"));

    manager->launchSecureUrl(kTarget, std::nullopt);
    ASSERT_EQ(workspace.openedFiles().size(), 1);
    // The new page has not reached its minute, so this call is what removes it, without the
    // scheduler moving.
    manager->removeOldTemporalFiles();
    EXPECT_FALSE(QFile::exists(workspace.openedFiles()[0]));
}

TEST_F(SecurityManager, ThePasswordNeverReachesTheLog) {
    // Reset here and again at the end, so the recorder sees only this test's lines and is not left
    // attached for the next one.
    logtest::resetLogging();
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    storeCredentials(QStringLiteral("ana"), QStringLiteral("Sup3rSecret"));
    {
        // The scope ends the manager before the flush, so anything it logs while going is searched
        // as well.
        auto manager = make();
        manager->launchSecureUrl(kTarget, std::nullopt);
        // The failing path is taken too, since an error message is a likely place for a value to
        // slip into the log.
        secrets.setFails(true);
        manager->setPassword(QStringLiteral("Sup3rSecret2"));
        manager->launchSecureUrl(kTarget, std::nullopt);
    }
    LCLog::flushLog();
    // Without this, an empty log would satisfy the next check and prove nothing.
    EXPECT_GT(recorder->countContaining("(SEC)"), 0u) << "the launches were logged";
    // The second password begins with the first, so one search covers both.
    EXPECT_EQ(recorder->countContaining("Sup3rSecret"), 0u);
    logtest::resetLogging();
}

TEST_F(SecurityManager, HelpOpensTheUserDetailsOfItsHelpPage) {
    // Built by hand instead of with make(): the help page's folder comes from a translated text,
    // and the bracketed keys of make() would not give a usable name.
    auto manager = std::make_unique<PNSecurityManager>(PNSecurityManager::Services{
        defaults, secrets, workspace, scheduler, QStringLiteral(PN_SOURCE_DIR "/operators/latam"), runtimeFolder,
        [](const QString& key) { return key == QLatin1String("file.window.help") ? QStringLiteral("help") : key; },
        {}});
    manager->showHelp();
    ASSERT_EQ(workspace.openedUrls().size(), 1);
    EXPECT_TRUE(workspace.openedUrls()[0].path().endsWith(QLatin1String("/help/kova_060.htm")));
    // The section is checked as the URL's fragment, apart from the path: had it been joined to the
    // file name, its # could be encoded and the page not found.
    EXPECT_EQ(workspace.openedUrls()[0].fragment(), QStringLiteral("user_details"));
}

}  // namespace
