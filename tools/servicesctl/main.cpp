// servicesctl: the services' readers of outside files run headless, for
// support and scripts.
//
//   servicesctl SUBCOMMAND ARGUMENTS...
//
// Exit status: 0 when the input is taken, 1 when it is refused, 64 for a
// usage error. Each subcommand is one entry of the table below.

#include <QCoreApplication>
#include <QTextStream>

#include "FavouriteCommand.h"
#include "FeedCommand.h"
#include "HotspotLoginCommand.h"
#include "HotspotsCommand.h"
#include "Subcommand.h"

namespace {

using servicesctl::Subcommand;

int runHotspotLoginCommand(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runHotspotLogin(arguments, out, err);
}

constexpr Subcommand kSubcommands[] = {
    {"feed", "FILE [SINCE]", "the items the news window shows of a feed, those it leaves out on the standard error",
     servicesctl::runFeedCommand},
    {"hotspots", "FILE ZONE", "the hotspot-list reader's verdict and counts", servicesctl::runHotspotsCommand},
    {"favourite", "FILE", "the favourite import's verdict", servicesctl::runFavouriteCommand},
    {"hotspot-login", "--landing URL --imsi IMSI --mac MAC --partner SUFFIX...",
     "the hotspot login's blocking route against a landing page, each step printed", runHotspotLoginCommand},
};

int usage() {
    QString text = QStringLiteral("usage:");
    for (const Subcommand& each : kSubcommands) {
        text += QStringLiteral("\n  servicesctl %1 %2\n      %3")
                    .arg(QLatin1String(each.name), QLatin1String(each.arguments), QLatin1String(each.summary));
    }
    servicesctl::printError(text);
    return servicesctl::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) return usage();
    const QString name = arguments.takeFirst();
    for (const Subcommand& each : kSubcommands) {
        if (name != QLatin1String(each.name)) continue;
        const int status = each.run(arguments);
        return status == servicesctl::kUsage ? usage() : status;
    }
    return usage();
}
