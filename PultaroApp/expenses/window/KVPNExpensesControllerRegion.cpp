// How the expenses window dresses for the region: its banner, logo, titles,
// the wording of the home network and the tooltips that differ by region,
// and the pages shown instead of the window for prepaid SIMs.

#include <QUrl>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/foundation/system/WebAddress.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace {
// Read only when no modem answers for itself; a missing entry counts as not prepaid.
const char* const kLastImsiPrepaidKey = "ultimaIMSIRegistradoisPrePay";
const char* const kMobileBroadbandNumberKey = "billing_mobile_broadband_number";
}  // namespace

// logo() is the exact negation of this, so a region added here also loses its logo.
bool KVPNExpensesController::usesTraditionalBanner() const {
    const QString zone = subzone();
    return zone == QLatin1String("gb") || zone == QLatin1String("cz") || services_.regional.isDE();
}

bool KVPNExpensesController::logo() const { return !usesTraditionalBanner(); }

QString KVPNExpensesController::bannerTitle() const {
    return subzone() == QLatin1String("gb") ? tr_("window.expenses.cabecera2.gb") : windowTitle();
}

// The two spellings differ in their first letter's case, so the first two branches cannot be
// merged.
QString KVPNExpensesController::localSMSSent() const {
    const QString zone = subzone();
    if (zone == QLatin1String("gb") || zone == QLatin1String("cz")) return QStringLiteral("Kyra");
    if (services_.regional.isDE()) return QStringLiteral("kyra");
    return QStringLiteral("Norvane");
}

QString KVPNExpensesController::resetHistoryTooltip() const {
    return subzone() == QLatin1String("gb") ? QString() : tr_("expenses.reset.button.tooltip");
}

// The reverse of resetHistoryTooltip: here "gb" alone gets a text, and there it alone gets an
// empty string.
QString KVPNExpensesController::sessionTooltip() const {
    return subzone() == QLatin1String("gb") ? tr_("expenses.session.tooltip") : QString();
}

QString KVPNExpensesController::helpLinkTooltip() const { return tr_("dock.window.help.tooltip2"); }

QString KVPNExpensesController::settingsLinkTooltip() const { return tr_("dock.window.settings.tooltip2"); }

// isDE() is asked first, so it wins over whatever the subzone says.
QString KVPNExpensesController::historyNameTraffic() const {
    const QString zone = subzone();
    if (services_.regional.isDE()) return tr_("window.historic.label.local.traffic.de");
    if (zone == QLatin1String("cz")) return tr_("window.historic.label.local.traffic");
    if (zone == QLatin1String("gb")) return tr_("window.historic.label.local.traffic.uk");
    return tr_("window.historic.label.local.norvane.traffic");
}

bool KVPNExpensesController::isUkPrepaid() const {
    // The modem's own word when there is a modem, else what it said last.
    if (KVNetworkDevice* modem = wwan()) {
        // QObject::property gives an invalid QVariant when the property does not exist, which
        // keeps "not known" apart from "false". A modem that reports false is believed even if the
        // stored flag is true.
        const QVariant prepaid = modem->property("isPrepaid");
        if (prepaid.isValid()) return prepaid.toBool();
    }
    return services_.defaults.boolean(kLastImsiPrepaidKey).value_or(false);
}

QString KVPNExpensesController::ukPrepaidAddress() const {
    QString address = tr_("kyrauk.prepaid.url");
    // A missing number becomes an empty string and so takes the same path as a blank one.
    const QString number =
        QString::fromStdString(services_.defaults.string(kMobileBroadbandNumberKey).value_or(std::string()));
    // Without both an actual expense and a non-blank number, the translated address goes out bare.
    // With them, a stored " 12+3 " adds "?DMPN=12%2B3". The query is appended as it is, so the
    // translated address must not carry one already.
    if (services_.manager.actualexpense() != nullptr && !number.trimmed().isEmpty()) {
        // The stored number goes into the address encoded, never as address syntax.
        address += QStringLiteral("?DMPN=") + QString::fromLatin1(QUrl::toPercentEncoding(number.trimmed()));
    }
    return address;
}

void KVPNExpensesController::openWebAddress(const QString& address) {
    // Strict parsing leaves a malformed address invalid, where Qt's tolerant mode would try to
    // repair it.
    const QUrl url(address, QUrl::StrictMode);
    if (!pn::isWebAddress(url)) {
        LC_LOG_WARN("Expenses: not a web address, not opened");
        return;
    }
    // An unset callback means nothing is opened, and nothing is logged. The fully encoded form
    // keeps the percent escapes made by ukPrepaidAddress.
    if (services_.openUrl) services_.openUrl(url.toString(QUrl::FullyEncoded));
}
