// The 0600 file of a desktop without a secret service, and the choice of it.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/plugins/PluginLibrary.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "platform/secrets/SecretServicePlugin.h"
#include "platform/secrets/SecretStoreChoice.h"
#include "platform/secrets/SecretStoreOnFirstUse.h"
#include "support/TempFolder.h"

namespace {

using platform::FileSecretStore;
using platform::SecretKey;

const SecretKey kPortal{QStringLiteral("web-sign-on"), QStringLiteral("portal")};

// Permission bits of the path itself, without the file type. lstat does not follow a link, and a
// path that cannot be read gives 0, which matches none of the modes expected here.
unsigned modeOf(const std::string& path) {
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) return 0;
    return facts.st_mode & 07777;
}

// The stream is a temporary, so the file is closed and its bytes written out before the function
// returns.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }

TEST(FileSecretStore, TheFileIsTheUsersAloneInAFolderOnlyTheUserEnters) {
    TempFolder root;
    const std::string folder = root / "support";
    // An older build made the folder open to others; the store closes it.
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    // With no umask, the modes checked below can come only from the store. Under a umask of 077, a
    // file created with 0666 would look like 0600 by luck.
    const mode_t before = ::umask(0);
    FileSecretStore store(QString::fromStdString(folder));
    const bool kept = store.store(kPortal, QStringLiteral("Portal"), QStringLiteral("s3cret"));
    ::umask(before);
    // Asserted only after the umask is back, because a failing ASSERT leaves the test at once and
    // the open umask would reach later tests.
    ASSERT_TRUE(kept) << store.lastProblem().toStdString();
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(store.path().toStdString()), 0600u);
    // Replaced whole: no temporary left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST(FileSecretStore, AMissingFolderIsMadeWithItsParents) {
    TempFolder root;
    FileSecretStore store(QString::fromStdString(root / "data/Pultaro Norvane Latam"));
    ASSERT_TRUE(store.store(kPortal, QStringLiteral("Portal"), QStringLiteral("x")));
    EXPECT_EQ(modeOf(root / "data/Pultaro Norvane Latam"), 0700u);
    // A second store object does the look-up, so the value must have come from the disk and not
    // from the first object's memory.
    EXPECT_EQ(FileSecretStore(QString::fromStdString(root / "data/Pultaro Norvane Latam")).lookup(kPortal),
              QStringLiteral("x"));
}

// What is found in the file's place: what a look-up answers, and whether a
// store may then replace it.
TEST(FileSecretStore, WhatIsFoundInTheFilesPlace) {
    // One thing found at the secrets file's path, with the answers expected of lookup() and of a
    // store() after it. Damaged content reads as no secret and may be replaced; an oversized file
    // or a link also reads as none, but is left alone.
    struct Case {
        const char* what;
        std::string content;  // empty: a link to another file instead
        std::optional<QString> found;
        bool storeWorks;
    };
    // Also the content of the link's target, so a look-up that followed the link would find "kept"
    // and fail the case.
    const std::string valid =
        R"({"secrets":[{"service":"web-sign-on","account":"portal","label":"P","secret":"kept"}]})";
    // The limits are passed by as little as shows the rule: one character more than kLongestValue,
    // and valid JSON padded with kLargestFile spaces. Trailing spaces are allowed in JSON, so only
    // the size can be the reason to turn that file down.
    const Case cases[] = {
        {"valid", valid, QStringLiteral("kept"), true},
        {"not JSON", "\x01\x02garbage", std::nullopt, true},
        {"a secret that is no text", R"({"secrets":[{"service":"web-sign-on","account":"portal","secret":7}]})",
         std::nullopt, true},
        {"a secret too long", R"({"secrets":[{"service":"web-sign-on","account":"portal","secret":")" +
                                  std::string(FileSecretStore::kLongestValue + 1, 'a') + "\"}]}",
         std::nullopt, true},
        {"larger than a secrets file", valid + std::string(FileSecretStore::kLargestFile, ' '), std::nullopt, false},
        {"a link", "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that no case sees what the store wrote in the one
        // before.
        TempFolder root;
        FileSecretStore store(QString::fromStdString(root.path()));
        const std::string path = store.path().toStdString();
        if (c.content.empty()) {
            writeFile(root / "elsewhere", valid);
            std::filesystem::create_symlink(root / "elsewhere", path);
        } else {
            writeFile(path, c.content);
        }
        // The look-up comes first because a store that works replaces the content under test.
        EXPECT_EQ(store.lookup(kPortal), c.found) << c.what;
        EXPECT_EQ(store.store(kPortal, QStringLiteral("P"), QStringLiteral("new")), c.storeWorks) << c.what;
        if (c.content.empty()) {
            // A refused store must neither replace the link nor write through it, so both the link
            // and its target's bytes are compared.
            EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.what;
            std::ifstream target(root / "elsewhere");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), valid) << c.what;
        }
    }
}

TEST(FileSecretStore, RefusesValuesLongerThanItReads) {
    TempFolder root;
    FileSecretStore store(QString::fromStdString(root.path()));
    // The limit itself is allowed: kLongestValue + 1 characters are refused here, exactly
    // kLongestValue are taken at the end.
    EXPECT_FALSE(store.store(kPortal, QStringLiteral("P"), QString(FileSecretStore::kLongestValue + 1, u'a')));
    EXPECT_FALSE(store.lastProblem().isEmpty());
    // The problem is text to be shown or logged, so it must not quote the refused secret.
    EXPECT_FALSE(store.lastProblem().contains(QStringLiteral("aaaa")));
    EXPECT_TRUE(store.store(kPortal, QStringLiteral("P"), QString(FileSecretStore::kLongestValue, u'a')));
}

// Tests run as root: a folder handed to "nobody" stands for another user's.
TEST(FileSecretStore, AnotherUsersFolderIsNotUsed) {
    TempFolder root;
    const std::string folder = root / "support";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    // Giving a folder away needs root's rights; without them the test stops here. The mode is
    // already 0700, so the owner is the only thing left for the store to object to.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    FileSecretStore store(QString::fromStdString(folder));
    EXPECT_FALSE(store.store(kPortal, QStringLiteral("P"), QStringLiteral("s3cret")));
    EXPECT_TRUE(store.lastProblem().contains(QStringLiteral("another user"))) << store.lastProblem().toStdString();
    // The refusal comes before anything is written: no secrets file appears and the folder keeps
    // its mode.
    EXPECT_FALSE(std::filesystem::exists(folder + "/Secrets.json"));
    EXPECT_EQ(modeOf(folder), 0700u);
}

// What the file holds goes to the service, and leaves the file once the
// service holds it; what the service cannot take stays.
TEST(FileSecretStore, MovesItsSecretsIntoAService) {
    const SecretKey held{kPortal.service, QStringLiteral("held")};
    TempFolder root;
    FileSecretStore file(QString::fromStdString(root.path()));
    ASSERT_TRUE(file.store(kPortal, QStringLiteral("Portal"), QStringLiteral("from the file")));
    ASSERT_TRUE(file.store(held, QStringLiteral("Portal"), QStringLiteral("older copy")));

    platform::InMemorySecretStore down;
    down.setFails(true);
    // A service that fails takes nothing, so the count is 0, the problem is told and the file
    // keeps its copy. Removing an entry before the service holds it would lose the secret.
    EXPECT_EQ(file.moveInto(down), 0);
    EXPECT_FALSE(file.lastProblem().isEmpty());
    EXPECT_EQ(file.lookup(kPortal), QStringLiteral("from the file"));

    platform::InMemorySecretStore service;
    // The service already has a value of its own under this key, which must win over the file's
    // older copy.
    service.store(held, QStringLiteral("Portal"), QStringLiteral("the service's"));
    // Both entries count although only one is copied: kPortal is new to the service, while "held"
    // just leaves the file because the service has its own.
    EXPECT_EQ(file.moveInto(service), 2);
    EXPECT_EQ(service.lookup(kPortal), QStringLiteral("from the file"));
    EXPECT_EQ(service.labelOf(kPortal), QStringLiteral("Portal"));
    EXPECT_EQ(service.lookup(held), QStringLiteral("the service's"));
    EXPECT_FALSE(file.lookup(kPortal).has_value());
    EXPECT_FALSE(file.lookup(held).has_value());
    // The raw bytes are searched because a failed look-up alone would not prove that the clear
    // text is gone from the disk.
    std::ifstream in(file.path().toStdString());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).find("from the file"), std::string::npos);
    // Nothing left: nothing to do, nothing written.
    EXPECT_EQ(file.moveInto(service), 0);
    // A count of 0 also came from the failing service above; the empty problem is what tells
    // "nothing to move" from "could not move".
    EXPECT_TRUE(file.lastProblem().isEmpty());
}

// The store is chosen at the first secret asked for, once, not when made.
TEST(SecretStoreOnFirstUse, ChoosesAtTheFirstCallOnly) {
    int choices = 0;
    // Points into the store that the wrapper owns, so the test can look behind the wrapper. It is
    // null until the first secret is asked for and valid only while `store` lives.
    platform::InMemorySecretStore* made = nullptr;
    platform::SecretStoreOnFirstUse store([&] {
        ++choices;
        auto chosen = std::make_unique<platform::InMemorySecretStore>();
        made = chosen.get();
        return chosen;
    });
    EXPECT_EQ(choices, 0);
    EXPECT_TRUE(store.lastProblem().isEmpty());
    EXPECT_FALSE(store.lookup(kPortal).has_value());
    EXPECT_EQ(choices, 1);
    ASSERT_TRUE(store.store(kPortal, QStringLiteral("P"), QStringLiteral("x")));
    EXPECT_EQ(made->lookup(kPortal), QStringLiteral("x"));
    // A failure of the chosen store comes through the wrapper, with its problem text, and does not
    // lead to a second choice.
    made->setFails(true);
    EXPECT_FALSE(store.clear(kPortal));
    EXPECT_FALSE(store.lastProblem().isEmpty());
    EXPECT_EQ(choices, 1);
}

// Its own suite: ctest runs it in a process where nothing reached a session bus before.
TEST(SecretStoreChoiceWithoutService, TheFileIsChosenAndSaysWhy) {
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A copy, because the pointer from getenv may no longer hold the old value after setenv. An
    // empty optional means the variable was not set, which is restored by unsetting it.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    TempFolder root;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus")).c_str(), 1);
    const platform::ChosenSecretStore chosen =
        platform::chooseSecretStore(QString::fromStdString(root / "support"), platform::pluginsFolder());
    // The environment is put back before the assertions, since a failing ASSERT would return and
    // leave the whole process pointing at the missing bus.
    if (saved)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The choice comes back as the general store type; the cast shows which kind it is. The object
    // still belongs to `chosen`.
    auto* file = dynamic_cast<FileSecretStore*>(chosen.store.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), QString::fromStdString(root / "support/Secrets.json"));
    EXPECT_TRUE(chosen.description.contains(file->path())) << chosen.description.toStdString();
}

// The service's plugin missing or damaged: the file serves, and the
// description (which goes to the log) says what is wrong with the plugin.
TEST(SecretStoreChoiceWithoutPlugin, TheFileIsChosenAndThePluginsProblemTold) {
    struct Case {
        const char* what;
        const char* pluginContent;  // null for no plugin at all
    };
    for (const Case& c : {Case{"missing", nullptr}, Case{"damaged", "not a shared library"}}) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        const std::string plugins = root / "plugins";
        std::filesystem::create_directories(plugins);
        // The plugins folder exists in both cases. "damaged" puts plain text under the plugin's
        // file name, so the file is found but cannot be loaded as a library.
        if (c.pluginContent) TempFolder::write(plugins + "/" + platform::kSecretServicePluginFile, c.pluginContent);
        const platform::ChosenSecretStore chosen =
            platform::chooseSecretStore(QString::fromStdString(root / "support"), plugins);
        auto* file = dynamic_cast<FileSecretStore*>(chosen.store.get());
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(chosen.description.contains(QStringLiteral("cannot be loaded")))
            << chosen.description.toStdString();
        EXPECT_TRUE(chosen.description.contains(QString::fromStdString(plugins))) << chosen.description.toStdString();
        // The fallback has to work as a store, not just be of the right type; its "support" folder
        // does not exist until this call.
        EXPECT_TRUE(chosen.store->store(kPortal, QStringLiteral("Portal"), QStringLiteral("kept")));
        EXPECT_EQ(chosen.store->lookup(kPortal), QStringLiteral("kept"));
    }
}

}  // namespace
