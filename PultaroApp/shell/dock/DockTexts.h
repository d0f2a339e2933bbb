#pragma once
// The dock window's rules that turn state into texts, picture names and
// looks, as plain functions.

#include <QString>
#include <functional>

#include "PultaroApp/shell/dock/ConnectButtonMachine.h"  // the looks of the connect button

namespace pn::dock {

using Localize = std::function<QString(const QString&)>;

// Each word with a capital first letter ("status.connected" texts).
QString capitalized(const QString& text);

// The technology label of a modem technology code, and whether the code is
// one of the fast ones (shown as UMTS until a WWAN link is up).
QString technologyLabel(int code, const Localize& localize);
bool isFastTechnology(int code);
// The strings key of a cable link's name, wherever it is shown.
QString lanTextKey(bool isKyraUK);
// The localised HSDPA and HSUPA labels both read "HSDPA".
QString transformTechLabelString(const QString& label, const Localize& localize);

// The strings key of the signal word for a level of 0 to 5.
QString signalWordKey(int level);
// "0%d_icn_cobertura_3G".
QString signalImageName(int level);

// The logo frame after `current` ("logo-girando_NN"), wrapping after `lastFrame`.
QString nextLogoFrame(const QString& current, int lastFrame);

// Bars of the expenses button for the alert amount and the use, in MB.
int levelIndicatorCalcs(int amount, double used);

// The help link's text: the address, cut to 64 characters and "..." from 66 on.
QString helpLinkText(const QString& url);

// The tile picture for the unread count and the connection state.
QString tileImageName(int unread, const QString& subZone, bool isDE, bool connected,
                      const QString& bundleIcon);

// The strings key of a look's title, and its background picture.
QString connectTitleKey(ConnectLook look, bool germanZone);
QString connectImageName(ConnectLook look);

}  // namespace pn::dock
