/*
 * One snapshot of the connection and the zone's style go in; localised text, colours, image names
 * and timings come out, without a widget being touched or state being kept. The tooltips, the
 * status line and the progress display switch on the same DockConnection value, so they agree as
 * long as the caller passes facts gathered at one moment. candidateLine alone depends on an
 * earlier call, and its caller carries that memory by handing the returned state back in.
 */
#include "PultaroApp/shell/dock/DockConnectionView.h"

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "PultaroApp/shell/dock/DockTexts.h"

namespace pn::dock {

using namespace std::chrono_literals;

// The sentence picked by the level has a place for the technology, which is filled with the
// transformed label. Level -1, used without a modem, goes through signalWordKey like any other.
QString signalText(int level, const QString& techLabel, const Localize& localize) {
    return fillLocalizedFormat(localize(signalWordKey(level)),
                               {transformTechLabelString(techLabel, localize)});
}

QString connectButtonTooltip(const DockConnectionFacts& facts, const DockZoneStyle& zone,
                             const Localize& localize) {
    if (zone.gb) return {};
    switch (facts.connection) {
        case DockConnection::Connecting:
            return fillLocalizedFormat(
                localize(QStringLiteral("dock.window.button.cancel.connect.tooltip.text")), {facts.profile});
        case DockConnection::Linked:
            // The button ends the modem's link also beside a followed Wi-Fi or cable link.
            if (facts.modemLinked)
                return localize(QStringLiteral("dock.window.button.disconnect.tooltip.text"));
            // Whatever is not a cable link gets the Wi-Fi text, while statusTooltip falls back to
            // the cable text.
            if (facts.technology == KVLANTechnology)
                return localize(QStringLiteral("dock.window.status.tooltip.connectedLAN.text"));
            return localize(QStringLiteral("dock.window.status.tooltip.connected.WiFi.text"));
        case DockConnection::Disconnecting:
            return fillLocalizedFormat(
                localize(QStringLiteral("dock.window.button.disconnecting.tooltip.text")), {facts.profile});
        case DockConnection::Idle:
            return localize(QStringLiteral("dock.window.button.connect.tooltip.text2"));
    }
    // Each of the four states returns above, so only a value outside the enum gets here. Without a
    // default case the compiler can warn when a state is added.
    return {};
}

namespace {

// A modem link's tooltip: the figures, or in zone gb a word on the technology.
QString wwanLinkTooltip(const DockConnectionFacts& facts, const DockZoneStyle& zone,
                        const Localize& localize) {
    // The comparisons below use the raw label, comma included, not the transformed one. "3,5G+"
    // gives the hsdpa text, while a label not listed gives an empty tooltip.
    const QString& label = facts.techLabel;
    if (!zone.gb)
        return fillLocalizedFormat(
            localize(QStringLiteral("dock.window.button.connected.status.tooltip.text")),
            {facts.profile, signalText(facts.signalLevel, label, localize), label,
             pn::speedText(facts.speed)});
    if (label == QLatin1String("GPRS"))
        return localize(QStringLiteral("dock.window.status.tooltip.gprs.text"));
    if (label == QLatin1String("3G")) return localize(QStringLiteral("dock.window.status.tooltip.3g.text"));
    if (label == QLatin1String("3,5G") || label == QLatin1String("3,5G+"))
        return localize(QStringLiteral("dock.window.status.tooltip.hsdpa.text"));
    if (label == QLatin1String("EDGE"))
        return localize(QStringLiteral("dock.window.status.tooltip.edge.text"));
    return {};
}

}  // namespace

// A link is described by the followed device, unlike on the button. With the modem linked beside a
// followed Wi-Fi link, this speaks of Wi-Fi while the button's tooltip offers to disconnect.
QString statusTooltip(const DockConnectionFacts& facts, const DockZoneStyle& zone, const Localize& localize) {
    switch (facts.connection) {
        case DockConnection::Connecting:
            return fillLocalizedFormat(
                localize(QStringLiteral("dock.window.button.connecting.status.tooltip.text")),
                {facts.profile, signalText(facts.signalLevel, facts.techLabel, localize),
                 transformTechLabelString(facts.techLabel, localize)});
        case DockConnection::Linked:
            if (facts.technology == KVWWANTechnology) return wwanLinkTooltip(facts, zone, localize);
            if (facts.technology == KVWIFITechnology)
                return localize(QStringLiteral("dock.window.status.tooltip.connectedwifi.text"));
            return localize(QStringLiteral("dock.window.status.tooltip.connectedLAN.text"));
        case DockConnection::Disconnecting:
            return fillLocalizedFormat(
                localize(QStringLiteral("dock.window.button.disconnecting.status.tooltip.text")),
                {facts.profile});
        case DockConnection::Idle:
            // The label is tested so that the sentence is never filled with an empty technology;
            // without one the plain disconnected text serves.
            if (zone.daxFamily && zone.gb && !facts.techLabel.isEmpty())
                return fillLocalizedFormat(
                    localize(QStringLiteral("dock.window.button.disconnected.status.tooltipUK.text")),
                    {facts.techLabel});
            return localize(QStringLiteral("dock.window.button.disconnected.status.tooltip.text"));
    }
    return {};
}

// Built in two layers: link up or down sets text, colour and image, then a change under way
// overrides part of them. The image is never overridden, so a link going down still shows
// led_conectado if it was up.
StatusLine statusLine(const DockConnectionFacts& facts, const DockZoneStyle& zone, const Localize& localize) {
    StatusLine line{};
    line.shown = true;
    // This reads linked, not connection, because a link can be up while an attempt runs.
    if (facts.linked) {
        const QString connected = localize(QStringLiteral("status.connected"));
        line.text = zone.capitalizesConnected ? capitalized(connected) : connected;
        line.colour = StatusColour::Connected;
        line.image = QStringLiteral("led_conectado");
    } else {
        line.text = capitalized(localize(QStringLiteral("status.disconnected")));
        line.colour = StatusColour::Disconnected;
        line.image = QStringLiteral("led_desconectado");
    }
    if (facts.connection == DockConnection::Disconnecting) {
        line.text = capitalized(localize(QStringLiteral("status.disconnecting")));
        line.colour = StatusColour::Busy;
        line.shown = !zone.daxFamily;
    } else if (facts.connection == DockConnection::Connecting) {
        // Without capitalizesConnecting only the colour changes: an attempt with no link up reads
        // as disconnected, in the Busy colour.
        line.colour = StatusColour::Busy;
        if (zone.capitalizesConnecting)
            line.text = capitalized(localize(QStringLiteral("status.connecting")));
    }
    // False during an attempt even if the modem's link is up, so the speed refresh does not write
    // over the text chosen here.
    line.speedOwnsText = facts.connection == DockConnection::Linked && facts.monitoredIsModem;
    return line;
}

// Idle and linked give the default value, with busy false and an interval of zero, so a caller has
// to look at busy before starting a timer.
ConnectionProgress connectionProgress(DockConnection connection) {
    switch (connection) {
        case DockConnection::Connecting:
            return {true, QStringLiteral("status.connecting"), 1200ms};
        case DockConnection::Disconnecting:
            return {true, QStringLiteral("status.disconnecting"), 600ms};
        case DockConnection::Idle:
        case DockConnection::Linked:
            break;
    }
    return {};
}

// After a failed attempt the first call gets Connecting as remembered, shows the profile and
// returns Disconnecting; the next gets Disconnecting and shows the hint. After a link that was up,
// the hint comes at once.
CandidateLine candidateLine(bool modemLinked, DockConnection connection, DockConnection remembered) {
    if (modemLinked) return {true, DockConnection::Linked};
    if (connection == DockConnection::Connecting || connection == DockConnection::Disconnecting)
        return {true, connection};
    // The first look after an attempt still names the profile tried.
    if (remembered == DockConnection::Connecting) return {true, DockConnection::Disconnecting};
    return {false, remembered};
}

}  // namespace pn::dock
