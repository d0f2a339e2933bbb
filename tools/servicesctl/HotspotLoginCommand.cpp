/*
 * Turns option and value pairs into NimbusSettings, runs one blocking login with them and reports
 * its steps and result. Values are checked as they are met, but required options only after the
 * loop, so the options may come in any order. Usage errors go to err, while the login's outcome
 * goes to out.
 */
#include "HotspotLoginCommand.h"

#include <QFile>
#include <QSslCertificate>
#include <QUrl>
#include <optional>

#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSyncLogin.h"
#include "platform/defaults/Defaults.h"

namespace {

constexpr int kUsage = 64;

int usage(QTextStream& err, const QString& problem) {
    err << "servicesctl hotspot-login: " << problem << "\n"
        << "usage: servicesctl hotspot-login --landing URL --imsi IMSI --mac MAC --partner HOST-SUFFIX...\n"
        << "                                 [--ca PEM-FILE] [--timeout SECONDS]\n";
    err.flush();
    return kUsage;
}

}  // namespace

int runHotspotLogin(const QStringList& args, QTextStream& out, QTextStream& err) {
    pn::hotspots::NimbusSettings settings;
    QString imsi;
    QString mac;
    bool landingGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        // Every option takes a value, so one check before the name is looked at serves them all.
        if (i + 1 >= args.size()) return usage(err, QStringLiteral("%1 needs a value").arg(option));
        const QString value = args[++i];
        if (option == QLatin1String("--landing")) {
            // Strict parsing leaves a malformed address invalid instead of correcting it; the
            // check after the loop then refuses it.
            settings.landingPage = QUrl(value, QUrl::StrictMode);
            landingGiven = true;
        } else if (option == QLatin1String("--imsi")) {
            imsi = value;
        } else if (option == QLatin1String("--mac")) {
            // Holds the converted form, not the text as typed. If the conversion gives empty text,
            // the check below treats the MAC as not given.
            mac = pn::hotspots::passwordFromMac(value);
        } else if (option == QLatin1String("--partner")) {
            // Takes one suffix each time, so the option is repeated for several.
            settings.partnerHostSuffixes << value;
        } else if (option == QLatin1String("--ca")) {
            const QList<QSslCertificate> authorities = QSslCertificate::fromPath(value, QSsl::Pem);
            if (authorities.isEmpty()) return usage(err, QStringLiteral("no certificate in %1").arg(value));
            // Starts from the default configuration so that the given authorities join the default
            // ones. It is set up only once, which lets a second --ca add to the first.
            if (!settings.ssl) settings.ssl = QSslConfiguration::defaultConfiguration();
            settings.ssl->addCaCertificates(authorities);
        } else if (option == QLatin1String("--timeout")) {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            // Accepts 1 to 600 seconds: 600 passes, 0 and 601 do not. The one value then sets both
            // time-outs.
            if (!ok || seconds <= 0 || seconds > 600) return usage(err, QStringLiteral("a bad time-out"));
            settings.requestTimeout = settings.registrationTimeout = std::chrono::seconds(seconds);
        } else {
            return usage(err, QStringLiteral("unknown option %1").arg(option));
        }
    }
    if (!landingGiven || !pn::hotspots::webAddress(settings.landingPage.toString()))
        return usage(err, QStringLiteral("a landing page address (http or https) is needed"));
    if (imsi.isEmpty() || mac.isEmpty()) return usage(err, QStringLiteral("the IMSI and the MAC are needed"));
    if (settings.partnerHostSuffixes.isEmpty())
        return usage(err, QStringLiteral("at least one partner host suffix is needed"));

    platform::Defaults defaults = platform::Defaults::inMemory();
    pn::hotspots::NimbusSyncLogin login(settings, defaults, nullptr);
    // Flushes after each step so that progress is visible while login() blocks.
    login.setStepReport([&out](const QString& step) {
        out << step << "\n";
        out.flush();
    });
    Error error;
    const bool loggedIn = login.login(imsi, mac, &error);
    if (loggedIn) {
        out << "result: logged in (or no login needed)\n";
    } else {
        out << "result: not logged in";
        // An empty domain means there are no error details to print.
        if (!error.domain.isEmpty()) out << " (" << error.domain << " " << error.code << ": " << error.localizedDescription() << ")";
        out << "\n";
    }
    out.flush();
    return loggedIn ? 0 : 1;
}
