// servicesctl: developer commands for the operator services.
//
//   servicesctl hotspot-login --landing URL --imsi IMSI --mac MAC --partner SUFFIX...
//
// Exit status: the command's, or 64 for an unknown command.

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "HotspotLoginCommand.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = application.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("hotspot-login")) return runHotspotLogin(args, out, err);
    err << "usage: servicesctl hotspot-login ...\n";
    return 64;
}
