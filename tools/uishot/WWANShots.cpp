/*
 * Builds the modem and network dialogs over preview classes with fixed answers, puts them into
 * chosen states and hands their pictures to the caller's save function. The PIN and PUK windows
 * are simply shown and drawn. The carrier search, the networks window and the password prompt are
 * run by calls of their own, so a zero-delay timer is queued beforehand to take the picture from
 * the event loop and then close the window. render() makes the image, and the `shot` lambda saves
 * it and keeps the overall result.
 */
#include "tools/uishot/WWANShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/shell/wwan/AvailableNetworksSource.h"
#include "PultaroApp/shell/wwan/AvailableNetworksWindow.h"
#include "PultaroApp/shell/wwan/KVCarrierSearchWindowController.h"
#include "PultaroApp/shell/wwan/KVSimCodeDialogs.h"
#include "PultaroApp/shell/wwan/KVWWANModem.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"
#include "PultaroApp/shell/wwan/SimCodes.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tools/uishot/SampleText.h"

namespace uishot {

namespace {

// A modem that answers its operator scan at once with three operators.
class PreviewModem final : public KVWWANModem {
  public:
    QObject* deviceObject() const override { return nullptr; }
    QString name() const override { return sampleText("Preview modem", "Módem de muestra"); }
    int pinStatus() const override { return KVWWANDevice::kPinStatusReady; }
    int pinEnabledStatus() const override { return KVWWANDevice::kPinLockOn; }
    bool isRadioEnabled() const override { return true; }
    bool hasActiveLink() const override { return false; }
    int lastConnectionStatus() const override { return 0; }
    int networkTechnology() const override { return 2; }
    int networkRegistrationStatus() const override { return KVWWANDevice::kRegistrationHome; }
    bool activateDeviceControl() override { return true; }
    void updatePinStatus() override {}
    void updatePinEnabledStatus() override {}
    void updateRadioStatus() override {}
    // Calls `done` before returning, so the caller gets its answer inside its own call. An empty
    // `done` would throw.
    void turnOnDevice(std::function<void(bool)> done) override { done(true); }
    void turnOffDevice() override {}
    bool disconnect() override { return true; }
    void hibernate() override {}
    void wake() override {}
    void wake2() override {}
    void updateDevice() override {}
    int sendPin(const QString&) override { return KVWWANDevice::kPinStatusReady; }
    int sendPuk(const QString&, const QString&) override { return KVWWANDevice::kPinStatusReady; }
    int sendEnablePinCode(const QString&) override { return KVWWANDevice::kPinStatusReady; }
    int sendDisablePinCode(const QString&) override { return KVWWANDevice::kPinStatusReady; }
    int sendChangeOldPinCommand(const QString&, const QString&) override { return KVWWANDevice::kPinStatusReady; }
    bool setDomainMode(int) override { return true; }
    int sendchangeNetworkTechnologySelectionMode(int) override { return 0; }
    bool supportsNetworkTechnologySelectionMode(int) const override { return true; }
    int updateNetworkinfo() override { return 0; }
    void updateNetworkRegistrationStatus() override {}
    void updateNetworkRegistrationStatusInitialized(int) override {}
    void restartNetworkRegistrationStatus() override {}
    void updateContractInfo(int, const QString&) override {}
    bool sendchangeToCarrierCommand(const std::optional<QVariantMap>&) override { return true; }
    // The scan answers when answerScan() is called, as a modem answers later.
    void searchCarriers(CarrierScanHandler handler) override { pendingScan_ = std::move(handler); }
    // Takes the handler out and clears the member before calling it. A handler that starts a new
    // scan from inside the call can then store its successor without losing it, and a second
    // answerScan() with no new scan does nothing. The explicit nullptr is needed because a move
    // alone need not leave the source empty.
    void answerScan() {
        auto handler = std::move(pendingScan_);
        pendingScan_ = nullptr;
        // The text has the form of a modem's reply to AT+COPS=?, where the first field of an entry
        // is the operator's status: 2 is the current one, 1 available and 3 forbidden. The three
        // entries thus give one operator of each kind, and the text goes through the application's
        // own parser.
        if (handler)
            handler(pn::answers::parseOperatorList(QStringLiteral(
                "+COPS: (2,\"Norvane\",\"NV\",\"99901\",7),(1,\"Other Net\",\"ON\",\"99902\",2),"
                "(3,\"Barred Net\",\"BN\",\"99903\",0)")));
    }

  private:
    CarrierScanHandler pendingScan_;
};

// Answers true to a modal alert without showing one, since a real one would wait for a click and
// hold up the run.
class SilentAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString&, const QString&, const QString&, const QString&) override { return true; }
    void presentErrorAndTerminate(const Error&) override {}
};

class PreviewNetworks final : public AvailableNetworksSource {
  public:
    // Answers within the call, so the window has its rows before requestNetworks() returns and no
    // timer or scheduler is needed.
    void requestNetworks(std::shared_ptr<KVAvailableNetworksWindowController> window) override {
        auto wwan = [](const QString& name, bool connected) {
            return QVariantMap{{"name", name}, {"technology", "WWAN"}, {"isConnected", connected}};
        };
        auto wifi = [](const QString& name, int security) {
            return QVariantMap{{"name", name}, {"alias", name}, {"technology", "WI-FI"}, {"securityType", security},
                               {"isConnected", false}};
        };
        // One list mixes the technologies: two WWAN rows, two Wi-Fi rows and a wired one. Only the
        // first row is marked connected. The wired row leaves out "isConnected", and a missing key
        // in a QVariantMap reads as false.
        const QVariantList rows{wwan("Norvane Internet", true), wwan("Norvane Empresas", false),
                                wifi("Casa-5G", 3), wifi("Cafe Central", 0),
                                QVariantMap{{"name", sampleText("Wired connection", "Conexión cableada")}, {"technology", "LAN"}}};
        // Both results get the same rows, the one without "ForTool" first.
        window->availableNetworkSearchFinishedWithResult(rows);
        window->availableNetworkSearchFinishedWithResultForTool(rows);
    }
    int connectToProfile(const QVariantMap&) override { return 1; }
    bool isWiFiPowered() const override { return true; }
    bool wifiHasActiveLink() const override { return false; }
    // Agrees with the rows of requestNetworks(), where a WWAN row is connected and no Wi-Fi row
    // is. Change the two together, or the window is told contradictory things.
    bool wwanHasActiveLink() const override { return true; }
    bool wwanIsRoaming() const override { return false; }
    void disconnectTechnology(const QString&) override {}
    QString appNameTabLabel() const override { return QStringLiteral("Pultaro Norvane"); }
};

// The image has size times scale in pixels: a 400 by 300 window at scale 2 gives 800 by 600. The
// device pixel ratio is set before drawing, so the window still paints in its own 400 by 300
// coordinates and fills the image. The fill is needed because a new QImage holds undefined pixels.
// The window is left hidden afterwards.
QImage render(QWidget& window, qreal scale) {
    window.show();
    QApplication::processEvents();
    QImage image((QSizeF(window.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(window.palette().window().color());
    window.render(&image);
    window.hide();
    return image;
}

// Finds the field by its object name, so the strings passed here must match the names the dialogs
// give their fields. With no match nothing is typed and the shot is still taken.
void typeInto(QWidget& window, const char* field, const QString& text) {
    if (auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(field))) edit->setText(text);
}

}  // namespace

bool renderWWANShots(qreal scale, const std::function<bool(const QString& name, const QImage& image)>& save) {
    // These are shared by the windows below and are declared first, so they are destroyed last,
    // after the controllers that were given them.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center(scheduler);
    platform::Defaults defaults = platform::Defaults::inMemory();
    SilentAlerts alerts;
    bool saved = true;
    // save() stands to the left of && so that it runs even after an earlier failure. If the first
    // save fails and the second works, the second gives true && false, and the result stays false
    // while the remaining pictures are still written.
    auto shot = [&](const char* name, QWidget& window) { saved = save(QString::fromLatin1(name), render(window, scale)) && saved; };

    KVAskPinWindowController askPin(center, &alerts);
    typeInto(*askPin.window(), "_pinField", QStringLiteral("12"));
    // The plain picture comes before the one with the error, as nothing here takes a message away
    // again. The PUK and change-PIN windows follow the same order.
    shot("ask-pin.png", *askPin.window());
    askPin.setErrorMessage(pn::localizedText(kWrongPinError));
    shot("ask-pin-error.png", *askPin.window());

    KVInsertPukWindowController puk(center, &alerts);
    typeInto(*puk.window(), "_pukField", QStringLiteral("12345678"));
    shot("insert-puk.png", *puk.window());
    puk.setErrorMessage(pn::localizedText("dialog.alert.insertpin.format.error"));
    shot("insert-puk-error.png", *puk.window());

    KVActivatePinWindowController activate(pn::localizedText("dialog.disable.pin.msg"), true, center, &alerts);
    shot("activate-pin.png", *activate.window());

    KVChangePinWindowController change(center, &alerts);
    shot("change-pin.png", *change.window());
    change.setErrorMessage(pn::localizedText(pn::kPinLengthError));
    shot("change-pin-error.png", *change.window());

    // The carrier dialog during its scan, then with the operators found.
    KVCarrierSearchWindowController carriers(scheduler, center, &alerts);
    // Kept as a PreviewModem, because answerScan() is not part of the KVWWANModem interface.
    auto modem = std::make_shared<PreviewModem>();
    // Queued before runForDevice(), since the callback can only run once an event loop turns. The
    // progress picture must be taken before answerScan() delivers the operators, and reject() then
    // closes the dialog so that the run can go on.
    QTimer::singleShot(0, carriers.window(), [&] {
        shot("carrier-search-progress.png", *carriers.window());
        modem->answerScan();
        shot("carrier-search-list.png", *carriers.window());
        carriers.window()->reject();
    });
    carriers.runForDevice(modem);

    AvailableNetworksServices services{std::make_shared<PreviewNetworks>(), scheduler, center, defaults, alerts,
                                       {}, {}, {}, {}, {}, nullptr};
    // Has to be set before the services are moved into the window on the next step.
    services.zone.isLATAM = true;
    AvailableNetworksWindow networks(std::move(services));
    QTimer::singleShot(0, networks.window(), [&] {
        networks.selectRow(0);
        shot("available-networks.png", *networks.window());
        // render() has hidden the window, so it is shown again before cancel() ends the run.
        networks.window()->show();
        networks.cancel();
    });
    networks.runModal();

    // A second set is needed because the first was moved from. Its zone keeps the default values.
    AvailableNetworksServices promptServices{std::make_shared<PreviewNetworks>(), scheduler, center, defaults,
                                             alerts, {}, {}, {}, {}, {}, nullptr};
    // Repeats the name and security type of the "Casa-5G" row in PreviewNetworks.
    const QVariantMap wifi{{"name", "Casa-5G"}, {"technology", "WI-FI"}, {"securityType", 3}};
    AvailableNetworksWindow passwordPrompt(std::move(promptServices), wifi);
    QDialog* prompt = passwordPrompt.askPasswordWindow();
    // The prompt is fetched first so that the timer can be tied to it: were the dialog destroyed,
    // the callback would not run. It fires during networkPassword() and closes the prompt with
    // reject(), so the typed password is not accepted.
    QTimer::singleShot(0, prompt, [&] {
        typeInto(*prompt, "newPasswordField", QStringLiteral("secret"));
        shot("network-password.png", *prompt);
        prompt->reject();
    });
    passwordPrompt.networkPassword();
    return saved;
}

}  // namespace uishot
