#pragma once
// The rules of the available-networks window over the network manager's
// rows ("name", "technology", "isConnected", "securityType", "alias",
// "tooltip"): the rows shown, the Wi-Fi rows kept from the last scan that saw
// Wi-Fi, the connect button, and the text of the password prompt.

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace pn {

inline const QString kRowName = QStringLiteral("name");
inline const QString kRowTechnology = QStringLiteral("technology");
inline const QString kRowIsConnected = QStringLiteral("isConnected");
inline const QString kRowSecurityType = QStringLiteral("securityType");
inline const QString kRowAlias = QStringLiteral("alias");
inline const QString kRowTooltip = QStringLiteral("tooltip");

bool isWiFiRow(const QVariantMap& row);
// Keeps the order; a Wi-Fi row stays only with an alias not seen before.
QVariantList removeDuplicateWifisFrom(const QVariantList& rows);
bool existsWiFiProfiles(const QVariantList& rows);
// The first row of `rows` with the name, if any.
std::optional<QVariantMap> rowNamed(const QVariantList& rows, const QString& name);

// The Wi-Fi rows of the last list that had any. A scan may miss every Wi-Fi
// network once; the list then keeps the cached Wi-Fi rows beside its fresh
// other rows. A second miss in a row means they are out of range, and the
// fresh list shows as it is; so does every list while Wi-Fi is off.
class WiFiRowCache {
  public:
    static constexpr int kToleratedMisses = 1;
    QVariantList listFor(const QVariantList& fresh, bool wifiPowered);
    const QVariantList& cachedRows() const { return wifiRows_; }

  private:
    QVariantList wifiRows_;
    int misses_ = 0;
};

struct ConnectButtonState {
    QString titleKey;  // "button.label.conect" or "button.label.disconect"
    bool enabled = true;
};
// A connected row offers to disconnect; only a modem row can be (Wi-Fi and the
// cable are left to the system).
ConnectButtonState connectButtonStateFor(const QVariantMap& row);

// The prompt's label: "window.dialog.ask.network.password" filled with the
// row's name in quotes and, for a Wi-Fi row, its security; empty name without a row.
QString networkPasswordText(const std::optional<QVariantMap>& row);

}  // namespace pn
