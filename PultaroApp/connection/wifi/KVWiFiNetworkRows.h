#pragma once
// The rows of a Wi-Fi scan as the network manager and the available-networks
// window read them, and the signal level of an RSSI.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "platform/wifi/WifiBackend.h"

// 0 for an RSSI of 0; otherwise from q = 100 - |RSSI|: 5 above 48, 4 above
// 24, 3 above 16, 2 above 10, 1 above 1, else 0.
int normalizeRSSI(int rssi);
// The themed image of a signal level: "0%d_icn_cobertura_WiFi".
QString signalImageName(int level);
// "Kyra UK Wi-Fi" for the operator's hotspot "Harbourzone"; any other SSID as
// its text.
QString aliasForSSID(const QByteArray& ssid);

struct KVWiFiRowContext {
    QObject* device = nullptr;
    bool connected = false;  // the device is on this network
    QString zone;            // the application's zone, for the tooltip texts
};

// "name" (the SSID's text), "ssid" and "network" (the raw SSID), "technology",
// "signal", "signalImage", "securityType", "securityMode" (image name),
// "tooltip" (the connection status with the security, as text), "tooltipSecurity"
// (a text key), "isConnected", "alias", "device".
QVariantMap networkRow(const platform::WifiNetwork& network, const KVWiFiRowContext& context);
