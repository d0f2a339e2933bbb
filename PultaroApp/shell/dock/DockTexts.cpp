/*
 * Maps the dock's state (technology code, signal level, expenses, unread messages, connect look)
 * to texts, strings keys and picture names. Nothing is kept between calls, so each result depends
 * on the arguments alone. Functions given a Localize return looked-up text, while those ending in
 * Key return a key that the caller still has to look up.
 */
#include "PultaroApp/shell/dock/DockTexts.h"

#include <QStringList>

namespace pn::dock {

QString capitalized(const QString& text) {
    QString result = text;
    bool atWordStart = true;
    for (QChar& c : result) {
        if (c.isSpace()) {
            atWordStart = true;
        } else {
            // The rest of a word is lowered too, so "LTE network" becomes "Lte Network". Only
            // white space starts a word: "pre-paid" gives "Pre-paid".
            c = atWordStart ? c.toUpper() : c.toLower();
            atWordStart = false;
        }
    }
    return result;
}

QString technologyLabel(int code, const Localize& localize) {
    switch (code) {
        case 0:
            return localize(QStringLiteral("device.tech.label.gprs"));
        case 10:
            return localize(QStringLiteral("device.tech.label.umts"));
        case 20:
            return localize(QStringLiteral("device.tech.label.hsdpa"));
        case 30:
            return localize(QStringLiteral("device.tech.label.hsupa"));
        case 40:
            return localize(QStringLiteral("device.tech.label.hspa"));
        case 60:
            return localize(QStringLiteral("HSPA+"));  // the modem's own label key
        case 50:
            return localize(QStringLiteral("device.tech.label.edge"));
        case 70:
            return localize(QStringLiteral("DC-HSPA+"));
        case 80:
            return localize(QStringLiteral("LTE"));
        default:
            // An unknown code gives a null string without calling localize.
            return {};
    }
}

QString lanTextKey(bool isKyraUK) {
    return isKyraUK ? QStringLiteral("dock.window.lan.text.kyrauk") : QStringLiteral("dock.window.lan.text");
}

bool isFastTechnology(int code) { return code == 20 || code == 30 || code == 40 || code == 60 || code == 70; }

QString transformTechLabelString(const QString& label, const Localize& localize) {
    // The comparison is on localised text, not on codes, so the label must come from the same
    // language as localize answers in. The result is the fixed text "HSDPA", not a lookup.
    if (label == localize(QStringLiteral("device.tech.label.hsdpa")) ||
        label == localize(QStringLiteral("device.tech.label.hsupa")))
        return QStringLiteral("HSDPA");
    return label;
}

QString signalWordKey(int level) {
    switch (level) {
        case 0:
            return QStringLiteral("dock.window.signal.value.verypoor");
        case 1:
            return QStringLiteral("dock.window.signal.value.poor");
        case 2:
        case 3:
            return QStringLiteral("dock.window.signal.value.normal");
        case 4:
            return QStringLiteral("dock.window.signal.value.good");
        case 5:
            return QStringLiteral("dock.window.signal.value.verygood");
        default:
            return QStringLiteral("dock.window.signal.value.unknown");
    }
}

// The leading zero is literal and the level is not checked: 3 gives "03_icn_cobertura_3G".
QString signalImageName(int level) { return QStringLiteral("0%1_icn_cobertura_3G").arg(level); }

QString nextLogoFrame(const QString& current, int lastFrame) {
    bool ok = false;
    const int n = current.right(2).toInt(&ok);
    // With lastFrame 12, "logo-girando_07" leads to 08 and "logo-girando_12" back to 01. A name
    // without a readable number also starts at 01. Padding to two digits keeps the name readable
    // by right(2) on the next call.
    const int next = ok && n >= 1 && n < lastFrame ? n + 1 : 1;
    return QStringLiteral("logo-girando_%1").arg(next, 2, 10, QLatin1Char('0'));
}

int levelIndicatorCalcs(int amount, double used) {
    if (amount == 0 || used == 0.0) return 0;
    const double a = amount;
    // For an amount of 200, a use from 2 to 20 gives one bar, where the division below would give
    // 0 for anything under 20. A use of 50 gives 2, a use of 1 gives 0. The result is not capped:
    // 300 gives 15.
    if (a / 100 <= used && used <= a / 10) return 1;
    return static_cast<int>(used * 10 / a);
}

QString helpLinkText(const QString& url) {
    if (url.size() >= 66) return url.left(64) + QStringLiteral("...");
    return url;
}

QString tileImageName(int unread, const QString& subZone, bool isDE, bool connected,
                      const QString& bundleIcon) {
    // The subzone is compared case-sensitively, in lower case.
    const bool kyra = subZone == QLatin1String("gb") || isDE || subZone == QLatin1String("cz");
    if (unread > 0) {
        // Unread messages without a subzone take the plain zone's pictures.
        if (kyra)
            return connected ? QStringLiteral("kyrauk_icon_con_sisms.icns")
                             : QStringLiteral("kyrauk_icon_dis_sisms.icns");
        return connected ? QStringLiteral("conect_sms.icns") : QStringLiteral("icon_noconect_sms.icns");
    }
    // This test comes before isDE, so without unread messages an empty subzone gets the disabled
    // picture even when isDE is set.
    if (subZone.isEmpty()) return bundleIcon + QStringLiteral("disabled.icns");
    if (subZone == QLatin1String("gb"))
        return connected ? QStringLiteral("kyrauk_icon_con_nosms.icns")
                         : QStringLiteral("kyrauk_icon_dis_nosms.icns");
    if (isDE || subZone == QLatin1String("cz")) return QStringLiteral("kyra_icon.icns");
    return connected ? QStringLiteral("icon_conect.icns") : QStringLiteral("icon_noconect.icns");
}

QString connectTitleKey(ConnectLook look, bool germanZone) {
    const QString prefix = germanZone ? QStringLiteral("button.label.") : QStringLiteral("buttonDock.label.");
    switch (look) {
        case ConnectLook::Connect:
            return prefix + QStringLiteral("conect");
        case ConnectLook::Cancel:
            return prefix + QStringLiteral("cancel");
        case ConnectLook::Disconnect:
            return prefix + QStringLiteral("disconect");
    }
    // Reached only by a value outside the three looks. Without a default case, compilers can warn
    // when a new look is not handled.
    return {};
}

QString connectImageName(ConnectLook look) {
    return look == ConnectLook::Connect ? QStringLiteral("connect-button-background.png")
                                        : QStringLiteral("disconnect-button-background");
}

}  // namespace pn::dock
