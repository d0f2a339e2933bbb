// The "prepay" service is on the dock only while a prepaid SIM is ready in a
// present modem.
#include <gtest/gtest.h>

#include "PultaroApp/services/prepay/de/KVPrepayDEService.h"
#include "platform/defaults/Defaults.h"

namespace {

using pn::prepay::KVPrepayDEService;

TEST(PrepayDEService, ShowsOnlyForAPrepaidSimInAPresentModem) {
    // The service is built with a localizer that returns each key unchanged, so name() can be
    // compared with the key itself, and with a callback that counts how often the window was asked
    // for.
    platform::Defaults defaults = platform::Defaults::inMemory();
    int shown = 0;
    KVPrepayDEService service(
        {{defaults, [](const QString& key) { return key; }}, [&] { ++shown; }, nullptr, {}}, true);
    EXPECT_EQ(service.uid(), QStringLiteral("prepay"));
    EXPECT_EQ(service.name(), QStringLiteral("service.prepay.name.de"));
    EXPECT_EQ(service.dockImage().name, QStringLiteral("prepay"));
    EXPECT_TRUE(service.hidden()) << "until a prepaid SIM is ready";
    EXPECT_FALSE(service.userInstallable());

    // One service goes through all the rows, so their order matters: the third puts it back on the
    // dock, so that the empty optional in the fourth has something to hide.
    const struct {
        std::optional<bool> prepaid;
        bool onDock;
    } cases[] = {{true, true}, {false, false}, {true, true}, {std::nullopt, false}};
    for (const auto& c : cases) {
        service.devicePinReady(c.prepaid);
        EXPECT_EQ(!service.hidden(), c.onDock);
        EXPECT_EQ(service.userInstallable(), c.onDock);
    }
    // The last row left the service hidden. It has to be shown again before the two device changes
    // can differ: true keeps it, false hides it.
    service.devicePinReady(true);
    service.wwanDeviceChanged(true);
    EXPECT_FALSE(service.hidden()) << "another modem still there";
    service.wwanDeviceChanged(false);
    EXPECT_TRUE(service.hidden());
    EXPECT_FALSE(service.userInstallable());

    // run() still reaches the callback although the service is hidden by now.
    service.run();
    EXPECT_EQ(shown, 1);
}

}  // namespace
