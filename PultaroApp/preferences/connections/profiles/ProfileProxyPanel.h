#pragma once
// The profile editor's advanced proxy panel: a proxy for each of HTTP,
// HTTPS, FTP, SOCKS, RTSP and Gopher, one proxy for all of them, the
// addresses that bypass the proxy, and passive FTP. It edits the editor's
// working copy; OK and Cancel are the editor's to decide (closing the panel
// is Cancel). Window-modal over the editor's sheet.

#include <QDialog>
#include <array>
#include <functional>

#include "PultaroApp/preferences/connections/profiles/ProfileDraftBindings.h"
#include "PultaroApp/regional/profiles/KVSubProfileFields.h"
#include "sysconfig/ProxyProtocols.h"

class QCheckBox;
class QLineEdit;

namespace pn {

class ProfileProxyPanel final : public QDialog {
    Q_OBJECT
  public:
    using Localize = std::function<QString(const QString&)>;

    ProfileProxyPanel(KVSubProfileFields& draft, const Localize& localize, QWidget* parent);

    // Shows the working copy and applies the same-proxy rule.
    void refresh();
    // With one proxy for all protocols only the HTTP proxy can be typed.
    void changeSameProxyProtocols();

    QCheckBox* sameProxyCheckBoxButton() const { return sameProxy_; }
    // In the order of sysconfig::kProxyProtocols (HTTP first).
    QLineEdit* addressField(std::size_t protocol) const { return addresses_[protocol]; }
    QLineEdit* portField(std::size_t protocol) const { return ports_[protocol]; }

  signals:
    void saveRequested();
    void discardRequested();

  protected:
    void reject() override;

  private:
    ProfileDraftBindings bindings_;
    std::array<QLineEdit*, sysconfig::kProxyProtocolCount> addresses_{};
    std::array<QLineEdit*, sysconfig::kProxyProtocolCount> ports_{};
    QCheckBox* sameProxy_ = nullptr;
};

}  // namespace pn
