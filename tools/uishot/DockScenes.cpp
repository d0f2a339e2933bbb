/*
 * Walks a dock window through the states of a modem's life and pictures each one. The rig's fakes
 * stand in for the modem, settings, expenses and scheduler: a step sets their fields, announces
 * the change by a property name or a notification, and then takes the picture. The states follow
 * on from one another in a single dock, so a step must undo what later pictures should not show. A
 * second dock under another zone's theme comes last, as it replaces the shared theme manager.
 */
#include "tools/uishot/DockScenes.h"

#include <QMenu>
#include <QPainter>
#include <QWidget>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/shell/contracts/KVDockableProxy.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "fakes/FakeDockCollaborators.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SampleText.h"

namespace uishot {

namespace {

using namespace std::chrono_literals;

QImage render(QWidget& widget, qreal scale) { return renderWidget(widget, scale, QColor(0xd8, 0xdc, 0xe0)); }

// The SMS entry as the service shows it: its picture with the unread count.
class SmsDockItem final : public KVDockable {
  public:
    QString uid() const override { return QStringLiteral("sms"); }
    // No scene here presses the entry, so there is nothing to run.
    void run() override {}
    ImageRef dockImage() const override { return ImageRef{QStringLiteral("sms-normal"), true}; }
    QString badge() const override { return badge_; }
    // Holds one handler; a later call replaces the earlier one.
    void observeChanges(std::function<void()> handler) override { changed_ = std::move(handler); }
    // The text is stored before the handler is called, so a handler that reads badge() gets the
    // new value. Without a handler the text is just kept.
    void setBadge(const QString& badge) {
        badge_ = badge;
        if (changed_) changed_();
    }

  private:
    QString badge_;
    std::function<void()> changed_;
};

// The window with a panel of it below, on one picture.
QImage stacked(const QImage& top, const QImage& bottom, qreal scale) {
    // Image sizes count device pixels, so the gap of 12 has to be multiplied by the scale: 24
    // pixels at scale 2.
    QImage image(std::max(top.width(), bottom.width()), top.height() + bottom.height() + int(12 * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(0xd8, 0xdc, 0xe0));
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), top);
    // With the pixel ratio set, the painter counts in logical units, hence the division. At scale
    // 2 a top of 600 pixels puts the bottom picture at 312, which is pixel 624.
    painter.drawImage(QPointF(0, top.height() / scale + 12), bottom);
    // Ended before the return, so that no painter is active on the image when it is handed out.
    painter.end();
    return image;
}

// The kyrauk zone's layout while a connection starts: its own title box,
// profile line, signal meter and flip-book indicator.
void renderKyraUKScene(QList<std::pair<QString, QImage>>& scenes, qreal scale) {
    pn::ThemeSettings settings = pn::ThemeSettings::fromBuild();
    settings.zone = QStringLiteral("kyrauk");
    settings.subZone = QStringLiteral("gb");
    // Installed before the rig makes its dock, so that the dock is built under this zone's theme.
    pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(settings));
    dockfakes::DockRig rig;
    // A missing key gives an empty text here, not the key.
    rig.localize = [](const QString& key) {
        return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(QString());
    };
    rig.expenses.usedLabel = rig.localize(QStringLiteral("expenses.dock.simple.text"));
    rig.regional.zoneName = QStringLiteral("kyrauk");
    rig.regional.subZoneName = QStringLiteral("gb");
    // The texts and zone names have to be in the rig by now, since the dock is made from them.
    rig.make();
    auto& dock = *rig.dock;
    dock.regionalInfoAvailable();
    dock.composeTitleBar();
    dock.window()->show();
    QMenu menu;
    menu.addAction(sampleText("Turn off", "Apagar"));
    // The source keeps a pointer to this local menu; the dock is destroyed at the end of the
    // function, before the menu goes.
    rig.source.menu = &menu;
    rig.modem.carrier = QStringLiteral("Kyra UK");
    rig.defaults.set("KOVAIsConnected3G", false);
    rig.source.plug(&rig.modem);
    rig.center.post(kPNDeviceRegistered);
    // The fake's fields are set by hand, so the change is announced by hand too, under the
    // property's name.
    rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    rig.source.isConnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    // Moves the fake clock on by 1.2 seconds without waiting, so the animation is caught at the
    // same point on each run.
    rig.scheduler.advance(std::chrono::milliseconds(1200));
    scenes.append({QStringLiteral("kyrauk-connecting"), render(*dock.window(), scale)});
    dock.window()->hide();
    // The dock goes before the theme manager it was built under is removed on the next line.
    rig.dock.reset();
    pn::KVThemeManager::installShared(nullptr);
}

}  // namespace

QList<std::pair<QString, QImage>> renderDockScenes(qreal scale) {
    QList<std::pair<QString, QImage>> scenes;
    dockfakes::DockRig rig;
    rig.localize = [](const QString& key) {
        return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(QString());
    };
    rig.expenses.usedLabel = rig.localize(QStringLiteral("expenses.dock.simple.text"));
    rig.modem.infoText = pn::fillLocalizedFormat(rig.localize(QStringLiteral("window.dock.help.device.info.text")),
                                                 {rig.modem.model, QStringLiteral("Averon"),
                                                  QStringLiteral("11.608"), QStringLiteral("353456789012345")});
    // Made only after the localizer, the label and the modem's details are filled in.
    rig.make();
    auto& dock = *rig.dock;
    dock.regionalInfoAvailable();
    dock.composeTitleBar();
    // Kept in a local variable as well as in the dock, because the unread scene changes its badge
    // later.
    const auto sms = std::make_shared<SmsDockItem>();
    dock.addDockable(sms);
    for (const char* uid : {"contacts", "prepay", "selfcare", "help", "settings"}) {
        const QString id = QString::fromLatin1(uid);
        // Contacts, help and settings have pictures with their own names; for prepay and selfcare
        // the picture is named like the entry.
        const QString picture = id == QLatin1String("contacts")   ? QStringLiteral("contacts-normal")
                                : id == QLatin1String("help")     ? QStringLiteral("help-normal")
                                : id == QLatin1String("settings") ? QStringLiteral("settings-normal")
                                                                  : id;
        dock.addDockable(std::make_shared<KVDockableProxy>(
            id, ImageRef{picture, id != QLatin1String("settings")}, std::function<void()>{}));
    }
    dock.window()->show();
    // Called after the entries are added and the window is shown, so that it works from the final
    // set.
    dock.updateMoreButton();
    const auto shoot = [&](const QString& name) {
        // Work queued by the preceding steps runs first, so the picture shows their outcome and
        // not the state before.
        rig.scheduler.runPending();
        scenes.append({name, render(*dock.window(), scale)});
    };
    // Nothing has been plugged in yet, which makes this the state without a device.
    shoot(QStringLiteral("no-device"));

    // The modem is there and asks for its PIN: radio off, not registered.
    rig.modem.radio = false;
    rig.modem.technology = -1;
    rig.modem.carrier.clear();
    rig.modem.pin = 10;
    // Plugged in after its fields are set, so the dock meets a modem that is already in the PIN
    // state.
    rig.source.plug(&rig.modem);
    shoot(QStringLiteral("pin-asked"));

    rig.modem.radio = true;
    rig.modem.pin = 30;
    rig.modem.technology = 20;
    rig.modem.carrier = QStringLiteral("Norvane AR");
    rig.defaults.set("KOVAIsConnected3G", false);
    // Posted after the radio, technology and carrier are set, so that whoever reads them on this
    // notice finds the registered state.
    rig.center.post(kPNDeviceRegistered);
    rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    shoot(QStringLiteral("registered"));

    // A cable holds the default route: the dock follows it and the button dials the modem.
    dockfakes::FakeDevice cable(QStringLiteral("eth0"), KVLANTechnology);
    cable.linked = true;
    // The monitored device is now a local of this function; it is pointed back at the modem's link
    // right after the picture.
    rig.source.monitored = &cable;
    rig.source.changed(QStringLiteral("monitorizedDevice"));
    shoot(QStringLiteral("beside-cable"));
    rig.source.monitored = &rig.modem.link;
    rig.source.changed(QStringLiteral("monitorizedDevice"));

    rig.source.isConnecting = true;
    rig.source.changed(QStringLiteral("connecting"));
    // The fake clock moves on 2.5 seconds, so that timed steps of the connecting state take place
    // before the picture.
    rig.scheduler.advance(2500ms);
    shoot(QStringLiteral("connecting"));

    // Going online touches several fields at once: connecting ends, the link is up, and the speed
    // and total get values. All are set first, then each property is announced, so no listener
    // sees a half-changed state.
    rig.source.isConnecting = false;
    rig.modem.link.linked = true;
    rig.defaults.set("KOVAIsConnected3G", true);
    rig.expenses.speed = QStringLiteral(" - 1.4 Mbits/s");
    rig.expenses.total = 412;
    rig.source.speed = 1434;
    rig.source.changed(QStringLiteral("connecting"));
    rig.source.changed(QStringLiteral("wwanDevice.hasActiveLink"));
    rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    rig.center.post(kNotificationTrafficAlertChanged);
    // Gives timed updates two seconds of fake time to show the new speed and total.
    rig.scheduler.advance(2000ms);
    shoot(QStringLiteral("connected"));

    // Three messages came in and are not read yet.
    sms->setBadge(QStringLiteral("3"));
    shoot(QStringLiteral("sms-unread"));
    // The badge is cleared so that the pictures from here on do not carry it.
    sms->setBadge({});

    rig.modem.roaming = true;
    rig.modem.carrier = sampleText("Telefonica de Espana Roaming Partner Network", "Red de roaming de Telefónica de España");
    rig.center.post(kPNDeviceRegistered);
    rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    shoot(QStringLiteral("roaming"));

    // Error: the modem was pulled out and the user pressed connect.
    rig.modem.link.linked = false;
    rig.modem.roaming = false;
    // With the device taken away first, the connect request below has no modem to dial and ends in
    // the panel pictured here.
    rig.source.plug(nullptr);
    dock.connectOrDisconnect();
    rig.scheduler.runPending();
    QWidget* panel = dock.outlet(QStringLiteral("canntConnectPanel"));
    panel->adjustSize();
    // The panel takes its natural size but at least 420 in width; a wider one is left as it is.
    panel->resize(std::max(panel->width(), 420), panel->height());
    scenes.append(
        {QStringLiteral("error"), stacked(render(*dock.window(), scale), render(*panel, scale), scale)});
    // Hidden so that it is out of the way before the help panel is opened.
    panel->hide();

    // The help panel with the modem's details.
    rig.source.plug(&rig.modem);
    dock.showHelp();
    QWidget* help = dock.outlet(QStringLiteral("showHelpPanel"));
    scenes.append({QStringLiteral("help"), render(*help, scale)});
    dock.closeHelp();
    dock.window()->hide();
    // This dock is destroyed before the next scene, which swaps the shared theme manager and
    // removes its own at the end.
    rig.dock.reset();
    renderKyraUKScene(scenes, scale);
    return scenes;
}

}  // namespace uishot
