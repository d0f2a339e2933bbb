// The one ordered list of services: by the user's "defaultdockOrder", the
// services it does not name last in the order they came, sorted again on
// every insertion and removal.

#include <gtest/gtest.h>

#include "PultaroApp/services/KVServiceManager.h"
#include "platform/defaults/Defaults.h"

namespace {

class NamedService final : public KVService {
  public:
    explicit NamedService(QString uid) : uid_(std::move(uid)) {}
    QString uid() const override { return uid_; }
    void run() override {}

  private:
    QString uid_;
};

class ServiceListTest : public testing::Test {
  protected:
    void setOrder(const QStringList& order) {
        plist::Array array;
        for (const QString& uid : order) array.emplace_back(uid.toStdString());
        defaults.set("defaultdockOrder", plist::Value(std::move(array)));
    }
    void add(const QStringList& uids) {
        for (const QString& uid : uids) manager.addService(std::make_shared<NamedService>(uid));
    }
    QStringList uids() const {
        QStringList list;
        for (const auto& service : manager.services()) list << service->uid();
        return list;
    }

    platform::Defaults defaults = platform::Defaults::inMemory();
    KVServiceManager manager{defaults};
};

TEST_F(ServiceListTest, KnownOrderFirstUnknownOnesLastInTheOrderTheyCame) {
    const struct {
        QStringList order;
        QStringList added;
        QStringList listed;
    } cases[] = {
        {{"sms", "favorites"}, {"favorites", "web", "sms"}, {"sms", "favorites", "web"}},
        {{"sms", "favorites"}, {"zeta", "favorites", "alpha", "sms", "mid"}, {"sms", "favorites", "zeta", "alpha", "mid"}},
        {{}, {"c", "a", "b"}, {"c", "a", "b"}},
        {{"wifi", "guardis", "sms"}, {"sms", "guardis"}, {"guardis", "sms"}},
    };
    for (const auto& c : cases) {
        setOrder(c.order);
        KVServiceManager fresh(defaults);
        for (const QString& uid : c.added) fresh.addService(std::make_shared<NamedService>(uid));
        QStringList listed;
        for (const auto& service : fresh.services()) listed << service->uid();
        EXPECT_EQ(listed, c.listed) << qPrintable(c.added.join(','));
    }
}

TEST_F(ServiceListTest, ManyUnknownServicesStayInTheOrderTheyCame) {
    // More than a small sort's handful, so that an unstable sort would show;
    // the names run backwards so that no name order passes for arrival.
    setOrder({"sms", "favorites"});
    QStringList unknown;
    for (int i = 24; i > 0; --i) unknown << QStringLiteral("svc%1").arg(i, 2, 10, QLatin1Char('0'));
    QStringList added = unknown;
    added.insert(5, QStringLiteral("favorites"));
    added.insert(17, QStringLiteral("sms"));
    add(added);
    EXPECT_EQ(uids(), QStringList({"sms", "favorites"}) + unknown);
}

TEST_F(ServiceListTest, WithoutAStoredOrderTheListKeepsTheOrderOfArrival) {
    add({"web", "sms", "favorites"});
    EXPECT_EQ(uids(), (QStringList{"web", "sms", "favorites"}));
    EXPECT_TRUE(manager.sortDescriptor().order().isEmpty());
}

TEST_F(ServiceListTest, InsertionAndRemovalSortAgainWithTheOrderStoredThen) {
    setOrder({"sms", "favorites", "web"});
    add({"web", "favorites"});
    manager.insertService(std::make_shared<NamedService>(QStringLiteral("sms")), 2);
    EXPECT_EQ(uids(), (QStringList{"sms", "favorites", "web"})) << "an insertion at the end is sorted to its place";

    setOrder({"web", "sms"});
    manager.removeService(1);
    EXPECT_EQ(uids(), (QStringList{"web", "sms"})) << "a removal re-reads the order";
    manager.removeService(7);
    EXPECT_EQ(uids(), (QStringList{"web", "sms"})) << "no service there: nothing removed";
    manager.insertService(nullptr, 0);
    EXPECT_EQ(manager.services().size(), 2u);
}

TEST_F(ServiceListTest, TheOrderIgnoresEntriesThatAreNotIdentifiers) {
    defaults.set("defaultdockOrder",
                 plist::Value(plist::Array{plist::Value("sms"), plist::Value(std::int64_t{3}), plist::Value("web")}));
    EXPECT_EQ(manager.sortDescriptor().order(), (QStringList{"sms", "web"}));
    defaults.set("defaultdockOrder", plist::Value("sms,web"));
    EXPECT_TRUE(manager.sortDescriptor().order().isEmpty()) << "not a list: no order";
}

TEST_F(ServiceListTest, ServicesByIdentifier) {
    add({"web", "sms"});
    const auto byId = manager.servicesById();
    EXPECT_EQ(byId.keys(), (QStringList{"sms", "web"}));
    EXPECT_EQ(byId.value(QStringLiteral("sms")), manager.services()[1]);
}

TEST(ArraySortDescriptor, ComparesByPositionWithAbsentOnesPastTheEnd) {
    const KVArraySortDecriptor descriptor({"sms", "favorites"});
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"sms", "favorites", -1}, {"favorites", "sms", 1}, {"sms", "sms", 0},
        {"web", "sms", 1},        {"sms", "web", -1},      {"web", "help", 0},
    };
    for (const auto& c : cases) {
        const int result = descriptor.compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

}  // namespace
