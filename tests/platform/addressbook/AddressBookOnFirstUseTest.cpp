// The desktop's book loaded at first use, when its plugin cannot be loaded:
// an unavailable, empty book and one clear report, never a crash. (The book
// loaded from a working plugin is held to every book's contract in
// AddressBookContractTest.)

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>

#include "platform/addressbook/AddressBookOnFirstUse.h"
#include "platform/addressbook/AddressBookPlugin.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/TempFolder.h"

namespace {

TEST(AddressBookOnFirstUse, APluginThatCannotBeLoadedLeavesTheBookUnavailableAndSaysWhyOnce) {
    struct Case {
        const char* what;
        const char* pluginContent;  // null for no plugin at all
    };
    for (const Case& c : {Case{"missing", nullptr}, Case{"damaged", "\x7f" "ELF but nothing more"}}) {
        SCOPED_TRACE(c.what);
        TempFolder plugins;
        if (c.pluginContent)
            TempFolder::write(plugins.file(platform::kAddressBookPluginFile), c.pluginContent);
        platform::FakeScheduler scheduler;
        QStringList problems;
        platform::AddressBookOnFirstUse book(scheduler, plugins.path(),
                                             [&](const QString& problem) { problems << problem; });
        QSignalSpy changes(&book, &platform::AddressBook::changed);
        EXPECT_FALSE(book.opened());
        EXPECT_TRUE(problems.isEmpty()) << "nothing is tried before the first use";

        EXPECT_FALSE(book.isAvailable());
        EXPECT_TRUE(book.opened());
        platform::Person ana;
        ana.firstName = QStringLiteral("Ana");
        ana.phones = {{platform::kMobilePhoneLabel, QStringLiteral("5512345678")}};
        EXPECT_TRUE(book.add(ana).isEmpty());
        ana.id = QStringLiteral("1");
        EXPECT_FALSE(book.change(ana));
        EXPECT_FALSE(book.remove(ana.id));
        EXPECT_TRUE(book.people().empty());
        EXPECT_TRUE(book.search(QString()).empty());
        scheduler.advance(std::chrono::minutes(1));
        EXPECT_EQ(changes.count(), 0);

        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(QStringLiteral("cannot be loaded"))) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].contains(QString::fromStdString(plugins.file(platform::kAddressBookPluginFile))))
            << problems[0].toStdString();
    }
}

}  // namespace
