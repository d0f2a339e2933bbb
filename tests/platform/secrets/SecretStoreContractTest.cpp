// What every secret store does, for the in-memory store, the 0600 file and
// the desktop's secret service (gnome-keyring in a private session).

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "KeyringPrivateSession.h"
#include "platform/plugins/PluginLibrary.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "platform/secrets/LibsecretStore.h"
#include "platform/secrets/SecretStoreChoice.h"
#include "support/TempFolder.h"

namespace {

using platform::SecretKey;
using platform::SecretStore;

const SecretKey kPortal{QStringLiteral("web-sign-on"), QStringLiteral("portal")};

// Runs each TEST_P below once per kind of store, named by the parameter. The cases reach the store
// only through the SecretStore interface, so they can hold nothing that is true of one kind alone.
class SecretStoreContract : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        if (kind == QLatin1String("memory")) {
            store = std::make_unique<platform::InMemorySecretStore>();
        } else if (kind == QLatin1String("file")) {
            // The "support" folder is not made here; the file store makes it at the first secret
            // it keeps.
            store = std::make_unique<platform::FileSecretStore>(QString::fromStdString(folder / "support"));
        } else {
            // instance() starts the private session on its first use and points the environment at
            // it, so it has to come before any LibsecretStore talks to the bus. A skip in SetUp
            // also keeps the test body from running.
            const QString missing = KeyringPrivateSession::instance().missing();
            if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
            store = std::make_unique<platform::LibsecretStore>();
            // Cases share the keyring: each starts with nothing under its keys.
            store->clear(kPortal);
            // These two keys are the ones the first case stores and does not clear at its end.
            store->clear({kPortal.service, QStringLiteral("other")});
            store->clear({QStringLiteral("other"), kPortal.account});
        }
    }

    // Declared before the store, so it is destroyed after it and the file store does not outlive
    // its folder.
    TempFolder folder;
    std::unique_ptr<SecretStore> store;
};

TEST_P(SecretStoreContract, KeepsReplacesAndForgetsOneSecretPerKey) {
    EXPECT_FALSE(store->lookup(kPortal).has_value());
    // Accents, quotes and markup characters must come back unchanged, whatever format the store
    // keeps them in.
    ASSERT_TRUE(store->store(kPortal, QStringLiteral("Portal"), QStringLiteral("contraseña \"1\" & <2>")))
        << store->lastProblem().toStdString();
    EXPECT_EQ(store->lookup(kPortal), QStringLiteral("contraseña \"1\" & <2>"));

    // The same account of another service, and another account of the same service, stay apart.
    const SecretKey otherAccount{kPortal.service, QStringLiteral("other")};
    // Each of the other keys shares one half with kPortal, so a store that matched on the service
    // or the account alone would overwrite or return the wrong secret.
    const SecretKey otherService{QStringLiteral("other"), kPortal.account};
    ASSERT_TRUE(store->store(otherAccount, QStringLiteral("Portal"), QStringLiteral("b")));
    ASSERT_TRUE(store->store(otherService, QStringLiteral("Other"), QStringLiteral("c")));
    ASSERT_TRUE(store->store(kPortal, QStringLiteral("Portal"), QStringLiteral("replaced")));
    EXPECT_EQ(store->lookup(kPortal), QStringLiteral("replaced"));
    EXPECT_EQ(store->lookup(otherAccount), QStringLiteral("b"));
    EXPECT_EQ(store->lookup(otherService), QStringLiteral("c"));

    EXPECT_TRUE(store->clear(kPortal));
    EXPECT_FALSE(store->lookup(kPortal).has_value());
    // Clearing one key must leave its neighbours alone.
    EXPECT_EQ(store->lookup(otherAccount), QStringLiteral("b"));
    // Forgetting what is not there is no failure.
    EXPECT_TRUE(store->clear(kPortal));
    EXPECT_TRUE(store->lastProblem().isEmpty());
}

TEST_P(SecretStoreContract, AnEmptySecretIsKeptAsEmptyNotAsMissing) {
    ASSERT_TRUE(store->store(kPortal, QStringLiteral("Portal"), QString()));
    // lookup() returns an optional, and one without a value is not equal to an empty string, so a
    // store that treats an empty secret as missing fails here.
    EXPECT_EQ(store->lookup(kPortal), QString());
}

// SetUp knows "memory" and "file" by name and takes any other value for the secret service.
INSTANTIATE_TEST_SUITE_P(Stores, SecretStoreContract, ::testing::Values("memory", "file", "service"));

TEST(SecretStoreChoice, TheServiceIsChosenWhenOneAnswers) {
    const QString missing = KeyringPrivateSession::instance().missing();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    TempFolder folder;
    const platform::ChosenSecretStore chosen =
        platform::chooseSecretStore(QString::fromStdString(folder.path()), platform::pluginsFolder());
    // The service's store comes from its plugin, loaded now.
    EXPECT_TRUE(chosen.description.startsWith(QStringLiteral("the desktop's secret service")))
        << chosen.description.toStdString();
    ASSERT_TRUE(chosen.store->store(kPortal, QStringLiteral("Portal"), QStringLiteral("through the plugin")));
    // A separate LibsecretStore, made directly and not through the plugin, finds the secret; so it
    // reached the keyring and is not just held by the chosen store.
    EXPECT_EQ(platform::LibsecretStore().lookup(kPortal), QStringLiteral("through the plugin"));
    // With the service in use, no secrets file may appear in the folder.
    EXPECT_TRUE(folder.entries().empty());
    // The keyring lives as long as the test program, so what a test leaves there would be seen by
    // those after it.
    chosen.store->clear(kPortal);
}

// A start without the service kept the password in the file; a later start
// that finds the service leaves no clear-text copy there.
TEST(SecretStoreChoice, TheFilesSecretsMoveIntoTheServiceOnceItAnswers) {
    const QString missing = KeyringPrivateSession::instance().missing();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    platform::LibsecretStore service;
    const SecretKey held{kPortal.service, QStringLiteral("held")};
    // Sets up the two situations of a move: kPortal will be only in the file, while "held" is in
    // both places with different values.
    service.clear(kPortal);
    ASSERT_TRUE(service.store(held, QStringLiteral("Portal"), QStringLiteral("the service's")));
    TempFolder folder;
    const QString support = QString::fromStdString(folder / "support");
    {
        // This store is gone before the choice is made, so the choice can find the secrets only on
        // the disk.
        platform::FileSecretStore file(support);
        ASSERT_TRUE(file.store(kPortal, QStringLiteral("Portal"), QStringLiteral("from the file")));
        ASSERT_TRUE(file.store(held, QStringLiteral("Portal"), QStringLiteral("older copy")));
    }

    // The move happens within the choice itself; the test does not call moveInto().
    const platform::ChosenSecretStore chosen = platform::chooseSecretStore(support, platform::pluginsFolder());
    ASSERT_TRUE(chosen.description.startsWith(QStringLiteral("the desktop's secret service")))
        << chosen.description.toStdString();
    EXPECT_EQ(chosen.store->lookup(kPortal), QStringLiteral("from the file"));
    EXPECT_EQ(chosen.store->lookup(held), QStringLiteral("the service's")) << "the service's own is kept";
    // A new file store, so the answers show what is left on the disk after the move.
    platform::FileSecretStore file(support);
    EXPECT_FALSE(file.lookup(kPortal).has_value());
    EXPECT_FALSE(file.lookup(held).has_value());
    service.clear(kPortal);
    service.clear(held);
}

}  // namespace
