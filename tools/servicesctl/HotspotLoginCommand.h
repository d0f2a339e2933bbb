#pragma once
// `servicesctl hotspot-login`: runs the hotspot login's blocking route
// against a given landing page and prints each step, for whoever checks a
// hotspot or the partner's portal by hand. Nothing is stored: the defaults
// it reads and writes are in memory only.

#include <QStringList>
#include <QTextStream>

// 0 when logged in (or no login is needed), 1 when not, 64 for a usage error.
int runHotspotLogin(const QStringList& args, QTextStream& out, QTextStream& err);
