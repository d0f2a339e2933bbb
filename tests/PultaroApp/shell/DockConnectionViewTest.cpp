// The dock's connection state and what the dock shows for it: one state from
// the road's flags, and for each state the connect button, its tooltip, the
// status line with its tooltip, the progress display and the candidate line.

#include <gtest/gtest.h>

#include <QHash>
#include <ostream>

#include "PultaroApp/shell/dock/ConnectButtonMachine.h"
#include "PultaroApp/shell/dock/DockConnectionView.h"

// Each test feeds a table of inputs to free functions that take a state, a set of facts and a zone
// style and give back plain values, so no dock window is built. dockConnection folds three flags
// into one state, and the button, tooltip, status, progress and candidate functions go on from
// that state. kLocalize takes the place of the strings table, while facts and zoneStyle build the
// inputs. The candidate line has a memory: each call needs the state returned by the call before
// it. PrintTo sits in the global namespace beside QString, where gtest finds it by argument lookup
// and prints readable text when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

using namespace pn::dock;
using namespace std::chrono_literals;

namespace {

// Keys come back marked, formats fill in their arguments: a text that did not
// come from the strings table, or lost an argument, shows.
const Localize kLocalize = [](const QString& key) {
    // Built once, on the first call. Each %@ takes one argument and the bars keep the arguments
    // apart, so a swapped or dropped one changes the text: Movil, good (HSDPA) and HSDPA give
    // "dialling Movil|good (HSDPA)|HSDPA".
    static const QHash<QString, QString> formats = {
        {QStringLiteral("dock.window.button.cancel.connect.tooltip.text"), QStringLiteral("cancel %@")},
        {QStringLiteral("dock.window.button.disconnecting.tooltip.text"), QStringLiteral("ending %@")},
        {QStringLiteral("dock.window.button.connecting.status.tooltip.text"),
         QStringLiteral("dialling %@|%@|%@")},
        {QStringLiteral("dock.window.button.connected.status.tooltip.text"),
         QStringLiteral("up %@|%@|%@|%@")},
        {QStringLiteral("dock.window.button.disconnecting.status.tooltip.text"),
         QStringLiteral("going down %@")},
        {QStringLiteral("dock.window.button.disconnected.status.tooltipUK.text"),
         QStringLiteral("idle on %@")},
        {QStringLiteral("dock.window.signal.value.good"), QStringLiteral("good (%@)")},
        {QStringLiteral("device.tech.label.hsdpa"), QStringLiteral("HSDPA+")},
        {QStringLiteral("status.connected"), QStringLiteral("connected")},
        {QStringLiteral("status.connecting"), QStringLiteral("connecting now")},
    };
    // A key without an entry above comes back in angle brackets, so status.disconnected is
    // expected as "<status.disconnected>" in the tables below.
    return formats.value(key, QLatin1Char('<') + key + QLatin1Char('>'));
};

constexpr auto Idle = DockConnection::Idle;
constexpr auto Connecting = DockConnection::Connecting;
constexpr auto Linked = DockConnection::Linked;
constexpr auto Disconnecting = DockConnection::Disconnecting;

// Four bools in a row compile in any order, so count them when adding a case: zoneStyle(false,
// false, false, true) sets capitalizesConnecting alone.
DockZoneStyle zoneStyle(bool gb, bool daxFamily, bool capitalizesConnected = false,
                        bool capitalizesConnecting = false) {
    DockZoneStyle zone;
    zone.gb = gb;
    zone.daxFamily = daxFamily;
    zone.capitalizesConnected = capitalizesConnected;
    zone.capitalizesConnecting = capitalizesConnecting;
    return zone;
}

// Derives the link flags from the state and the technology so that they agree with each other.
// Linked with WWAN sets both linked and modemLinked; Linked with LAN sets linked but leaves
// modemLinked false, and an empty technology does not count as the modem. A test that needs a
// mixed situation changes the fields afterwards.
DockConnectionFacts facts(DockConnection connection, const QString& technology = QStringLiteral("WWAN")) {
    DockConnectionFacts f;
    f.connection = connection;
    f.linked = connection == Linked;
    f.monitoredIsModem = technology == QLatin1String("WWAN");
    f.modemLinked = f.linked && f.monitoredIsModem;
    f.technology = technology;
    f.profile = QStringLiteral("Movil");
    // The label has a plus sign, yet the expected texts have HSDPA without it in the signal part
    // and while connecting; only the linked and idle texts tell HSDPA+.
    f.techLabel = QStringLiteral("HSDPA+");
    // Level 4 is expected to read as "good", and the speed of 2048 as "2.0 Mbits/s" in the tooltip
    // of a linked modem.
    f.signalLevel = 4;
    f.speed = 2048;
    return f;
}

// When several flags are set, disconnecting beats connecting and connecting beats linked:
// connecting and linked together give Connecting, with the Cancel look. modemLinked has no part in
// the state; it only decides between Connect and Disconnect for a Linked dock. The last value of
// the button state is false just in the two Disconnecting rows.
TEST(DockConnectionView, OneStateFromTheRoadAndTheButtonForIt) {
    const struct {
        bool monitored, connecting, disconnecting, linked, modemLinked;
        DockConnection connection;
        ConnectButtonState button;
    } cases[] = {
        {true, true, false, false, true, Connecting, {ConnectLook::Cancel, Connecting, true}},
        {true, false, true, true, true, Disconnecting, {ConnectLook::Cancel, Disconnecting, false}},
        // A cancelled attempt winding down: the link going down wins.
        {true, true, true, false, true, Disconnecting, {ConnectLook::Cancel, Disconnecting, false}},
        {true, true, false, true, true, Connecting, {ConnectLook::Cancel, Connecting, true}},
        {true, false, false, true, true, Linked, {ConnectLook::Disconnect, Linked, true}},
        // Beside a Wi-Fi or cable link the button connects the modem, or ends its link.
        {true, false, false, true, false, Linked, {ConnectLook::Connect, Linked, true}},
        {true, false, false, true, true, Linked, {ConnectLook::Disconnect, Linked, true}},
        {true, false, false, false, true, Idle, {ConnectLook::Connect, Idle, true}},
        // Without a followed device the button stays ready to connect.
        {false, true, false, false, false, Connecting, {ConnectLook::Connect, Idle, true}},
    };
    for (const auto& c : cases) {
        const DockConnection connection = dockConnection(c.connecting, c.disconnecting, c.linked);
        EXPECT_EQ(connection, c.connection) << c.connecting << c.disconnecting << c.linked;
        // The computed state goes in here, not the expected one, so the two functions are tested
        // as the chain they form; a wrong state can fail both checks.
        EXPECT_EQ(connectButtonState(connection, c.monitored, c.modemLinked), c.button)
            << c.monitored << c.connecting << c.disconnecting << c.linked << c.modemLinked;
    }
}

// The technology matters in the Linked rows: a WWAN link tells profile, signal, technology and
// speed, while WI-FI and LAN links have fixed texts of their own. Connecting and Disconnecting
// name the profile.
TEST(DockConnectionView, TooltipsForEachStateAndLink) {
    const struct {
        DockConnection connection;
        const char* technology;
        bool gb;
        const char* button;
        const char* status;
    } cases[] = {
        {Idle, "", false, "<dock.window.button.connect.tooltip.text2>",
         "<dock.window.button.disconnected.status.tooltip.text>"},
        {Connecting, "WWAN", false, "cancel Movil", "dialling Movil|good (HSDPA)|HSDPA"},
        {Linked, "WWAN", false, "<dock.window.button.disconnect.tooltip.text>",
         "up Movil|good (HSDPA)|HSDPA+|2.0 Mbits/s"},
        {Linked, "WI-FI", false, "<dock.window.status.tooltip.connected.WiFi.text>",
         "<dock.window.status.tooltip.connectedwifi.text>"},
        {Linked, "LAN", false, "<dock.window.status.tooltip.connectedLAN.text>",
         "<dock.window.status.tooltip.connectedLAN.text>"},
        {Disconnecting, "WWAN", false, "ending Movil", "going down Movil"},
        // Zone gb: no button tooltip, and a modem link tells only its technology.
        {Linked, "WWAN", true, "", ""},
        {Connecting, "WWAN", true, "", "dialling Movil|good (HSDPA)|HSDPA"},
    };
    for (const auto& c : cases) {
        const DockConnectionFacts f = facts(c.connection, QString::fromLatin1(c.technology));
        const DockZoneStyle zone = zoneStyle(c.gb, false);
        EXPECT_EQ(connectButtonTooltip(f, zone, kLocalize), QString::fromUtf8(c.button))
            << static_cast<int>(c.connection) << c.technology << c.gb;
        EXPECT_EQ(statusTooltip(f, zone, kLocalize), QString::fromUtf8(c.status))
            << static_cast<int>(c.connection) << c.technology << c.gb;
    }

    // The modem connected beside a followed cable: the button ends the
    // modem's link, the status line tells the cable's.
    DockConnectionFacts besideACable = facts(Linked, QStringLiteral("LAN"));
    // facts leaves this false for LAN, so the second link has to be set by hand. The button then
    // follows modemLinked and the status tooltip follows the technology.
    besideACable.modemLinked = true;
    EXPECT_EQ(connectButtonTooltip(besideACable, zoneStyle(false, false), kLocalize),
              QStringLiteral("<dock.window.button.disconnect.tooltip.text>"));
    EXPECT_EQ(statusTooltip(besideACable, zoneStyle(false, false), kLocalize),
              QStringLiteral("<dock.window.status.tooltip.connectedLAN.text>"));

    // Zone gb names a modem link's technology by its label.
    DockConnectionFacts gprs = facts(Linked);
    // The label decides here: with HSDPA+ the same zone gives an empty status tooltip, as the
    // table above expects, while GPRS has a text.
    gprs.techLabel = QStringLiteral("GPRS");
    EXPECT_EQ(statusTooltip(gprs, zoneStyle(true, false), kLocalize),
              QStringLiteral("<dock.window.status.tooltip.gprs.text>"));
    // Idle in the dax family's gb zone names the technology still registered.
    EXPECT_EQ(statusTooltip(facts(Idle), zoneStyle(true, true), kLocalize), QStringLiteral("idle on HSDPA+"));
    DockConnectionFacts unregistered = facts(Idle);
    // With no label there is nothing to name, and the tooltip falls back to the plain disconnected
    // text that Idle has outside this zone.
    unregistered.techLabel.clear();
    EXPECT_EQ(statusTooltip(unregistered, zoneStyle(true, true), kLocalize),
              QStringLiteral("<dock.window.button.disconnected.status.tooltip.text>"));
}

// A connecting dock still reads as disconnected and only the Busy colour tells it apart, unless
// the zone sets capitalizesConnecting. Then "connecting now" is shown as "Connecting Now", with
// each word raised, not just the first.
TEST(DockConnectionView, StatusLineForEachState) {
    // speedOwnsText is expected only for a modem link, not for Wi-Fi. shown is false in one case,
    // a dax zone while disconnecting, though text, colour and image are still filled in. The image
    // is led_conectado for Linked and led_desconectado for the other states.
    const struct {
        const char* what;
        DockConnectionFacts facts;
        DockZoneStyle zone;
        const char* text;
        StatusColour colour;
        const char* image;
        bool shown;
        bool speedOwnsText;
    } cases[] = {
        {"idle",
         facts(Idle),
         {},
         "<status.disconnected>",
         StatusColour::Disconnected,
         "led_desconectado",
         true,
         false},
        {"modem linked",
         facts(Linked),
         {},
         "connected",
         StatusColour::Connected,
         "led_conectado",
         true,
         true},
        {"modem linked, capitals", facts(Linked), zoneStyle(false, false, true), "Connected",
         StatusColour::Connected, "led_conectado", true, true},
        {"Wi-Fi linked",
         facts(Linked, QStringLiteral("WI-FI")),
         {},
         "connected",
         StatusColour::Connected,
         "led_conectado",
         true,
         false},
        {"connecting",
         facts(Connecting),
         {},
         "<status.disconnected>",
         StatusColour::Busy,
         "led_desconectado",
         true,
         false},
        {"connecting, said", facts(Connecting), zoneStyle(false, false, false, true), "Connecting Now",
         StatusColour::Busy, "led_desconectado", true, false},
        {"disconnecting",
         facts(Disconnecting),
         {},
         "<status.disconnecting>",
         StatusColour::Busy,
         "led_desconectado",
         true,
         false},
        {"disconnecting, dax", facts(Disconnecting), zoneStyle(false, true), "<status.disconnecting>",
         StatusColour::Busy, "led_desconectado", false, false},
    };
    for (const auto& c : cases) {
        const StatusLine line = statusLine(c.facts, c.zone, kLocalize);
        EXPECT_EQ(line.text, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(line.colour, c.colour) << c.what;
        EXPECT_EQ(line.image, QString::fromUtf8(c.image)) << c.what;
        EXPECT_EQ(line.shown, c.shown) << c.what;
        EXPECT_EQ(line.speedOwnsText, c.speedOwnsText) << c.what;
    }
}

// The text is a key still to be localized, so it is compared without the marks of kLocalize.
// Disconnecting runs at half the interval of connecting, 600 ms against 1200 ms.
TEST(DockConnectionView, ProgressOnlyWhileSomethingIsUnderWay) {
    EXPECT_FALSE(connectionProgress(Idle).busy);
    EXPECT_FALSE(connectionProgress(Linked).busy);
    const ConnectionProgress connecting = connectionProgress(Connecting);
    EXPECT_TRUE(connecting.busy);
    EXPECT_EQ(connecting.textKey, QStringLiteral("status.connecting"));
    EXPECT_EQ(connecting.interval, 1200ms);
    const ConnectionProgress disconnecting = connectionProgress(Disconnecting);
    EXPECT_TRUE(disconnecting.busy);
    EXPECT_EQ(disconnecting.textKey, QStringLiteral("status.disconnecting"));
    EXPECT_EQ(disconnecting.interval, 600ms);
}

TEST(DockConnectionView, CandidateLineNamesTheProfileOnceMoreAfterAnAttempt) {
    // A run of the modem's states, each with the line it shows.
    const struct {
        // The order of the rows matters, as each depends on the one before. Counting from 0, step
        // 2 is Idle right after Connecting and still shows the profile; step 3 is Idle again and
        // does not. Idle after Disconnecting, step 6, shows nothing. At step 7 the modem is linked
        // while Connecting, and step 8 shows that such an attempt earns no extra turn.
        bool modemLinked;
        DockConnection connection;
        bool showsProfile;
    } run[] = {
        {false, Idle, false}, {false, Connecting, true}, {false, Idle, true},
        {false, Idle, false}, {true, Linked, true},      {false, Disconnecting, true},
        {false, Idle, false}, {true, Connecting, true},  {false, Idle, false},
    };
    DockConnection remembered = Idle;
    int step = 0;
    for (const auto& s : run) {
        const CandidateLine line = candidateLine(s.modemLinked, s.connection, remembered);
        EXPECT_EQ(line.showsProfile, s.showsProfile) << "step " << step;
        // Without handing this on, each call would see Idle as the state before, and the Idle of
        // step 2 could not be told from that of step 3.
        remembered = line.remembered;
        ++step;
    }
}

}  // namespace
